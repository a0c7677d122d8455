// Operating-system file errors as the Base library's file exceptions, with fixed messages.
#pragma once

#include <cstdint>

class FileDescriptor;

namespace cvn
{
// Throws for the thread's last error.
[[noreturn]] void RaiseFileError(const FileDescriptor& descriptor);
// Throws for the given Windows error number.
[[noreturn]] void ThrowFileError(std::uint32_t osError, const FileDescriptor& descriptor);
} // namespace cvn
