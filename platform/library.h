// Libraries loaded by name. The program loads none: the optional helpers it would look for (the stack
// walker of the crash report, the sound debugger) are absent, and the features that need them stay off.
#pragma once

#include "platform/wintypes.h"

using FARPROC = void (*)();

inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// NULL with ERROR_MOD_NOT_FOUND, whatever the name.
HMODULE LoadLibraryA(LPCSTR name);
// NULL with ERROR_PROC_NOT_FOUND: no module has functions to find.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// FALSE with ERROR_INVALID_HANDLE: no module was loaded.
BOOL FreeLibrary(HMODULE module);
