// The one place where the layer opens or creates a file: Windows access rights and dispositions on a Linux
// path, with the read-only attribute enforced and the test hook that makes the next creation fail.
#pragma once

#include "platform/wintypes.h"

#include <string>

// A descriptor, or -1 with the last error set. On success the last error is ERROR_ALREADY_EXISTS when
// CREATE_ALWAYS or OPEN_ALWAYS found the file, else ERROR_SUCCESS.
int PLAT_OpenNative(const std::string& nativePath, DWORD desiredAccess, DWORD creationDisposition,
                    DWORD flagsAndAttributes);
// True once after PLAT_FailNextCreate, with the last error set to the asked error.
bool PLAT_TakeInjectedCreateFailure();
