// The registry, reduced to what the game reads: string values under HKEY_LOCAL_MACHINE, kept in a small
// text file. The file is named by TVM_REGISTRY_FILE (set but empty: no file), else it is
// "$XDG_CONFIG_HOME/TalvanOfMeravo/registry" (or "$HOME/.config/TalvanOfMeravo/registry"). A missing file is
// an empty registry. Its lines:
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Maker\Product]    a key (its parent keys exist too)
//   Name=text                                        a string value of the key above
//   ; or # at the start of a line                    a comment
// Key and value names match without regard to case; the text after "=" is kept as it is.
#pragma once

#include "platform/wintypes.h"

struct RegistryKey;
using HKEY = RegistryKey*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LPBYTE = BYTE*;

inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr DWORD REG_SZ = 1;
inline constexpr LONG ERROR_MORE_DATA = 234;

// Opens a sub-key (one name, or several separated by backslashes) of an open key. ERROR_FILE_NOT_FOUND
// when it does not exist, ERROR_INVALID_HANDLE for a key that is not open.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Reads a string value with its terminating zero. With no data buffer only the size is given;
// ERROR_MORE_DATA and the needed size when the buffer is too small; ERROR_FILE_NOT_FOUND when absent.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegCloseKey(HKEY key);
