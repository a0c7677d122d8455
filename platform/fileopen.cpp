#include "platform/fileopen.h"

#include "platform/fileerror.h"
#include "platform/filemode.h"
#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The injected failures: the creations to let through first, then those to fail. `armed` keeps the lock off
// every opening while nothing is injected.
struct InjectedCreates
{
    std::mutex mutex;
    std::atomic<bool> armed{false};
    DWORD error = ERROR_SUCCESS;
    unsigned letThrough = 0;
    unsigned failing = 0;
};

InjectedCreates& Injected()
{
    static InjectedCreates injected;
    return injected;
}

// No file of Windows opens as these do: a named pipe blocks the opening until a writer comes (and a close
// signal would not end that wait), a socket cannot be opened at all.
bool IsPipeOrSocket(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISSOCK(mode);
}

int Fail(DWORD error)
{
    SetLastError(error);
    return -1;
}
} // namespace

void PLAT_FailNextCreate(DWORD error)
{
    PLAT_FailCreates(error, 0, error == ERROR_SUCCESS ? 0 : 1);
}

void PLAT_FailCreates(DWORD error, unsigned letThrough, unsigned failing)
{
    InjectedCreates& injected = Injected();
    std::lock_guard lock(injected.mutex);
    injected.error = error;
    injected.letThrough = letThrough;
    injected.failing = failing;
    injected.armed = failing > 0;
}

bool PLAT_TakeInjectedCreateFailure()
{
    InjectedCreates& injected = Injected();
    if (!injected.armed.load(std::memory_order_relaxed))
    {
        return false;
    }
    std::lock_guard lock(injected.mutex);
    if (injected.failing == 0)
    {
        return false;
    }
    if (injected.letThrough > 0)
    {
        --injected.letThrough;
        return false;
    }
    injected.armed = --injected.failing > 0;
    SetLastError(injected.error);
    return true;
}

int PLAT_OpenToRead(const std::string& nativePath)
{
    int fd;
    do
    {
        // Non-blocking, since a pipe may have the name; Linux ignores the flag for regular files, so it
        // stays.
        fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int PLAT_OpenRegularToRead(const std::string& nativePath, std::uint64_t& size)
{
    const int fd = PLAT_OpenToRead(nativePath);
    if (fd < 0)
    {
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    {
        SetLastError(ERROR_SUCCESS);
        size = static_cast<std::uint64_t>(info.st_size);
        return fd;
    }
    close(fd);
    errno = 0;
    return -1;
}

int PLAT_OpenNative(const std::string& nativePath, DWORD desiredAccess, DWORD creationDisposition,
                    DWORD flagsAndAttributes)
{
    if (PLAT_TakeInjectedCreateFailure())
    {
        return -1;
    }
    const bool read = desiredAccess & GENERIC_READ;
    const bool write = desiredAccess & GENERIC_WRITE;
    const bool truncate = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING ||
        (creationDisposition == TRUNCATE_EXISTING && !write))
    {
        return Fail(ERROR_INVALID_PARAMETER);
    }

    const bool noLinks = flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT;
    // Truncating needs a writable descriptor even when the caller asked only to read.
    const bool writable = write || truncate;
    const int access = O_CLOEXEC | O_NONBLOCK | (noLinks ? O_NOFOLLOW : 0) |
                       (read && writable ? O_RDWR
                        : writable       ? O_WRONLY
                                         : O_RDONLY);
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // A save mostly creates a file that is not there yet: an exclusive creation then answers at once, since a
    // file it makes is new and regular. Anything else takes the general path below.
    if (creationDisposition != TRUNCATE_EXISTING && creationDisposition != OPEN_EXISTING)
    {
        int fd;
        do
        {
            fd = open(nativePath.c_str(), access | O_CREAT | O_EXCL, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0)
        {
            SetLastError(ERROR_SUCCESS);
            return fd;
        }
    }

    struct stat info;
    const bool exists = (noLinks ? lstat(nativePath.c_str(), &info) : stat(nativePath.c_str(), &info)) == 0;
    if (!exists &&
        (errno != ENOENT || creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING))
    {
        PLAT_SetFileError(errno, nativePath);
        return -1;
    }
    if (exists)
    {
        if (creationDisposition == CREATE_NEW)
        {
            return Fail(ERROR_FILE_EXISTS);
        }
        // Root could write anyway: the read-only attribute is the layer's own rule.
        if (S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode) || IsPipeOrSocket(info.st_mode) ||
            ((write || truncate) && PLAT_IsReadOnlyMode(info.st_mode)))
        {
            return Fail(ERROR_ACCESS_DENIED);
        }
    }

    int flags = access;
    switch (creationDisposition)
    {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        break;
    }
    int fd;
    do
    {
        // Non-blocking, in case a pipe took the file's place since the test above.
        fd = open(nativePath.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        PLAT_SetFileError(errno, nativePath);
        return -1;
    }
    // Linux ignores the non-blocking flag for regular files, so it is cleared only on the others.
    if (fstat(fd, &info) != 0 || IsPipeOrSocket(info.st_mode) ||
        (!S_ISREG(info.st_mode) && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
    {
        close(fd);
        return Fail(ERROR_ACCESS_DENIED);
    }
    const bool found = exists && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    SetLastError(found ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return fd;
}
