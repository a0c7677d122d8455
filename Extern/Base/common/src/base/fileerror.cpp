/*
 * Turns a Windows error number into one of three file exception types. ThrowFileError looks the
 * number up in a fixed table whose rows give the type, kind and message, and falls back to a
 * generic row when none matches. RaiseFileError feeds it the calling thread's last error.
 */
#include "Extern/Base/common/src/base/fileerror.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/filedescriptor.h"
#include "Extern/Base/common/src/base/filedevice.h"

#include "platform/wintypes.h"

namespace
{
enum class Thrown
{
    File,
    NotFound,
    Exists,
};

struct ErrorRow
{
    std::uint32_t osError;
    Thrown thrown;
    int kind;
    const char* message;
};

// The kind is more than text: FileManager::OpenResolved creates missing folders only for kind 2,
// so a missing file (1) and a missing folder (2) have to stay apart.
constexpr ErrorRow kErrors[] = {
    {ERROR_FILE_NOT_FOUND, Thrown::NotFound, 1, "File not found"},
    {ERROR_PATH_NOT_FOUND, Thrown::NotFound, 2, "Path not found"},
    {ERROR_TOO_MANY_OPEN_FILES, Thrown::File, 4, "Too many open files"},
    {ERROR_ACCESS_DENIED, Thrown::File, 5, "Access denied"},
    {ERROR_NOT_READY, Thrown::File, 7, "Device not ready"},
    {ERROR_HANDLE_DISK_FULL, Thrown::File, 6, "Disk is full"},
    {ERROR_FILE_EXISTS, Thrown::Exists, 0, "File already exists"},
    {ERROR_ALREADY_EXISTS, Thrown::Exists, 0, "File already exists"},
};
constexpr ErrorRow kUnknown = {0, Thrown::File, 9, "Unknown error"};
} // namespace

namespace cvn
{
// Call it straight after the failing operation, since another Windows call in between may replace
// the last error.
void RaiseFileError(const FileDescriptor& descriptor)
{
    ThrowFileError(GetLastError(), descriptor);
}

void ThrowFileError(std::uint32_t osError, const FileDescriptor& descriptor)
{
    const ErrorRow* row = &kUnknown;
    for (const ErrorRow& candidate : kErrors)
    {
        if (candidate.osError == osError)
        {
            row = &candidate;
        }
    }
    FileDevice* device = descriptor.GetDevice();
    switch (row->thrown)
    {
    case Thrown::NotFound:
        throw FileNotFoundException(row->message, descriptor.virtualPath, descriptor.nativePath, device,
                                    row->kind, osError);
    case Thrown::Exists:
        throw FileExistsException(row->message, descriptor.virtualPath, descriptor.nativePath, device,
                                  row->kind, osError);
    case Thrown::File:
        break;
    }
    // Rows marked File and kUnknown end here. The caller's osError is passed on, because
    // kUnknown's own number is 0.
    throw FileException(row->message, descriptor.virtualPath, descriptor.nativePath, device, row->kind,
                        osError);
}
} // namespace cvn
