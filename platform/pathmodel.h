// The Windows path model over the Linux tree. "\" and "/" both separate components, drive C: (either case)
// is the Linux root, a path without a leading separator starts at the current folder, "." and ".." are
// applied to the text as Windows does, and each component is matched against the real names on disk: the
// exact name first, then a name equal without regard to ASCII case. Components that match nothing are kept
// as written, so that new files get the caller's spelling.
#pragma once

#include "platform/wintypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// The Linux path of a Windows path. False, with the last error set, when the path names no place: NULL
// (ERROR_INVALID_PARAMETER), empty or on a drive other than C: (ERROR_PATH_NOT_FOUND). A trailing separator
// is kept.
bool PLAT_ToNativePath(LPCSTR windowsPath, std::string& nativePath);
// What the resolution of a path learnt of its last name, which spares the caller a look of its own.
struct PLAT_PathSeen
{
    // The status of the file there, when the name was found as written and is no link: what stat tells.
    std::optional<struct stat> status;
    // No entry of the folder, which is there, has the name in any case.
    bool missing = false;
};
// The same, telling what it saw (nothing for a path that ends with a separator).
bool PLAT_ToNativePath(LPCSTR windowsPath, std::string& nativePath, PLAT_PathSeen& seen);
// The same path with every component as written, without looking at the disk: what the model gives when the
// names exist as written.
bool PLAT_ToWrittenNativePath(LPCSTR windowsPath, std::string& nativePath);
// "C:" and the Linux path with backslashes ("C:\" for the root).
std::string PLAT_ToWindowsPath(const std::string& nativePath);

// ASCII case folding.
char PLAT_FoldAscii(char c);
// Names on disk are UTF-8. Folding lowers the ASCII capitals and the Latin-1 capitals the game's own
// lower-casing knows (U+00C0..U+00CF, U+00D1..U+00D6, U+00D8..U+00DD), each as its whole two-byte sequence;
// every other byte is kept, so the length never changes. The file manager's virtual paths and the
// case-insensitive name resolution both fold this way, so they meet on real mixed-case names.
std::string PLAT_FoldName(std::string_view name);
// The way file names and INI names are compared: equal once folded.
bool PLAT_EqualNoCase(std::string_view a, std::string_view b);
