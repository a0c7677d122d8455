// The one place where the layer opens or creates a file: Windows access rights and dispositions on a Linux
// path, with the read-only attribute enforced and the test hook that makes the next creation fail.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <string>

// A descriptor, or -1 with the last error set. On success the last error is ERROR_ALREADY_EXISTS when
// CREATE_ALWAYS or OPEN_ALWAYS found the file, else ERROR_SUCCESS.
int PLAT_OpenNative(const std::string& nativePath, DWORD desiredAccess, DWORD creationDisposition,
                    DWORD flagsAndAttributes);
// The file at the path opened to read, whatever it is (without waiting for a pipe's writer); -1 otherwise,
// errno telling why.
int PLAT_OpenToRead(const std::string& nativePath);
// The file at the path opened to read when it is a regular file (through links), in two system calls, with
// its size then; -1 otherwise, errno telling why the opening failed (0 when it found something else there).
int PLAT_OpenRegularToRead(const std::string& nativePath, std::uint64_t& size);
// True once after PLAT_FailNextCreate, with the last error set to the asked error.
bool PLAT_TakeInjectedCreateFailure();
