// Windows error numbers for failed file calls, as the callers tell them apart: a missing file (2) from a
// missing folder on the way to it (3), "already exists" as the call reports it (80 for files, 183 for
// folders and renames), no room (39) and the rest.
#pragma once

#include "platform/wintypes.h"

#include <string>

// The Windows error for the errno of a failed call on the Linux path (the path matters only for ENOENT).
DWORD PLAT_FileErrorFromErrno(int error, const std::string& nativePath, DWORD existsError);
// Sets the thread's last error to that number.
void PLAT_SetFileError(int error, const std::string& nativePath, DWORD existsError = ERROR_FILE_EXISTS);
