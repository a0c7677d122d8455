#include "platform/files.h"

#include "platform/fileerror.h"
#include "platform/filemode.h"
#include "platform/fileopen.h"
#include "platform/namecache.h"
#include "platform/pathmodel.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace
{
class FileObject final : public KernelObject
{
public:
    FileObject(int fd, bool canRead, bool canWrite, std::optional<std::uint64_t> fixedSize)
        : fd(fd), canRead(canRead), canWrite(canWrite), fixedSize(fixedSize)
    {
    }
    ~FileObject() override { close(fd); }

    const int fd;
    const bool canRead;
    const bool canWrite;
    // A handle that only reads and shares no writing sees a file that nobody writes while it is open, so
    // the size found at the opening stays its size.
    const std::optional<std::uint64_t> fixedSize;
};

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// Bytes left before the injected disk-full failure; negative while none is set.
long long g_writesLeft = -1;
bool g_dieBeforeReplace = false;

bool SizeOf(const FileObject& object, LONGLONG& size)
{
    if (object.fixedSize)
    {
        size = static_cast<LONGLONG>(*object.fixedSize);
        return true;
    }
    struct stat info;
    if (fstat(object.fd, &info) != 0)
    {
        PLAT_SetFileError(errno, {});
        return false;
    }
    size = info.st_size;
    return true;
}

// Moves the file position; fits32 asks that the new position fit in 32 bits.
bool Seek(HANDLE file, LONGLONG distance, DWORD moveMethod, bool fits32, LONGLONG& position)
{
    FileObject* object = PLAT_HandleAs<FileObject>(file);
    if (!object)
    {
        return false;
    }
    LONGLONG base = 0;
    if (moveMethod == FILE_CURRENT)
    {
        base = lseek(object->fd, 0, SEEK_CUR);
        if (base < 0)
        {
            PLAT_SetFileError(errno, {});
            return false;
        }
    }
    else if (moveMethod == FILE_END)
    {
        if (!SizeOf(*object, base))
        {
            return false;
        }
    }
    else if (moveMethod != FILE_BEGIN)
    {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (__builtin_add_overflow(base, distance, &position) || (fits32 && position > LONGLONG{0xFFFFFFFF}))
    {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (position < 0)
    {
        return Fail(ERROR_NEGATIVE_SEEK);
    }
    if (lseek(object->fd, position, SEEK_SET) < 0)
    {
        PLAT_SetFileError(errno, {});
        return false;
    }
    return true;
}

bool SizeOf(HANDLE file, LONGLONG& size)
{
    FileObject* object = PLAT_HandleAs<FileObject>(file);
    return object && SizeOf(*object, size);
}

// Moves count bytes between the buffer and the file until all are moved, reading meets the end of the file
// or an error comes; *moved follows the progress. A write that moves nothing means the disk is full.
BOOL Transfer(HANDLE file, char* buffer, DWORD count, LPDWORD moved, LPOVERLAPPED overlapped, bool writing)
{
    if (moved)
    {
        *moved = 0;
    }
    FileObject* object = PLAT_HandleAs<FileObject>(file);
    if (!object)
    {
        return FALSE;
    }
    if (overlapped)
    {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (!(writing ? object->canWrite : object->canRead))
    {
        return Fail(ERROR_ACCESS_DENIED);
    }
    DWORD done = 0;
    while (done < count)
    {
        const ssize_t step =
            writing ? write(object->fd, buffer + done, count - done) : read(object->fd, buffer + done, count - done);
        if (step < 0 && errno == EINTR)
        {
            continue;
        }
        if (step < 0 || (step == 0 && writing))
        {
            PLAT_SetFileError(step < 0 ? errno : ENOSPC, {});
            return FALSE;
        }
        if (step == 0)
        {
            break;
        }
        done += static_cast<DWORD>(step);
        if (moved)
        {
            *moved = done;
        }
    }
    return TRUE;
}

enum class Opening
{
    Opened,
    Failed,
    Undecided,
};

// Opening an existing file to read is the common case, and its name is mostly written as it is on disk: the
// name as written is opened at once, and a miss searches only its folder for the name in another case, as
// the path model does. Undecided when the path model and the general opening must answer. Without size the
// name as written is opened whatever it is, and the caller finds out what it opened.
Opening OpenToReadAsWritten(LPCSTR fileName, DWORD desiredAccess, DWORD flagsAndAttributes, int& fd,
                            std::optional<std::uint64_t>* size)
{
    std::string path;
    if (!PLAT_ToWrittenNativePath(fileName, path))
    {
        return Opening::Failed;
    }
    if (PLAT_TakeInjectedCreateFailure())
    {
        return Opening::Failed;
    }
    std::uint64_t found = 0;
    fd = size ? PLAT_OpenRegularToRead(path, found) : PLAT_OpenToRead(path);
    if (fd >= 0)
    {
        if (size)
            *size = found;
        return Opening::Opened;
    }
    if (errno != ENOENT || path.back() == '/')
    {
        return Opening::Undecided;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    bool folderFound = false;
    const std::optional<std::string> real = PLAT_FindFoldedName(folder, path.substr(slash + 1), &folderFound);
    if (real)
    {
        fd = PLAT_OpenNative(path.substr(0, slash + 1) + *real, desiredAccess, OPEN_EXISTING, flagsAndAttributes);
        return fd >= 0 ? Opening::Opened : Opening::Failed;
    }
    if (folderFound)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return Opening::Failed;
    }
    return Opening::Undecided;
}
} // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile)
{
    int fd = -1;
    std::optional<std::uint64_t> size;
    const bool toRead = creationDisposition == OPEN_EXISTING && desiredAccess == GENERIC_READ &&
                        !(flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT);
    const Opening quick =
        toRead ? OpenToReadAsWritten(fileName, desiredAccess, flagsAndAttributes, fd, &size) : Opening::Undecided;
    if (quick == Opening::Failed)
    {
        return INVALID_HANDLE_VALUE;
    }
    if (quick == Opening::Undecided)
    {
        std::string path;
        if (!PLAT_ToNativePath(fileName, path))
        {
            return INVALID_HANDLE_VALUE;
        }
        fd = PLAT_OpenNative(path, desiredAccess, creationDisposition, flagsAndAttributes);
    }
    if (fd < 0)
    {
        return INVALID_HANDLE_VALUE;
    }
    return new FileObject(fd, desiredAccess & GENERIC_READ, desiredAccess & GENERIC_WRITE,
                          shareMode & FILE_SHARE_WRITE ? std::nullopt : size);
}

namespace
{
// One positioned read, again when a signal interrupts it; -1 with errno on failure.
ssize_t ReadAt(int fd, std::uint8_t* buffer, std::uint64_t count, std::uint64_t offset)
{
    ssize_t step;
    do
    {
        step = pread(fd, buffer, count, static_cast<off_t>(offset));
    } while (step < 0 && errno == EINTR);
    return step;
}

PLAT_ReadStartResult ReadFailed(int error)
{
    PLAT_SetFileError(error, {});
    return PLAT_ReadStartResult::ReadFailed;
}

PLAT_ReadStartResult NotAFile()
{
    SetLastError(ERROR_ACCESS_DENIED);
    return PLAT_ReadStartResult::NotOpened;
}

PLAT_ReadStartResult ReadStart(int fd, std::uint64_t expected, std::uint64_t limit, std::uint64_t head,
                               PLAT_FileStart& file)
{
    // One byte more than expected, so that a file of the expected size is seen whole by the read stopping
    // short.
    const std::uint64_t first = std::min(expected, limit) + 1;
    file.bytes.reset(new std::uint8_t[first]);
    file.length = 0;
    const ssize_t step = ReadAt(fd, file.bytes.get(), first, 0);
    if (step < 0)
    {
        return errno == EISDIR || errno == ESPIPE ? NotAFile() : ReadFailed(errno);
    }
    file.length = static_cast<std::size_t>(step);
    if (file.length > 0 && file.length < first)
    {
        file.size = file.length;
        return PLAT_ReadStartResult::Read;
    }
    struct stat info;
    if (fstat(fd, &info) != 0)
    {
        return ReadFailed(errno);
    }
    if (!S_ISREG(info.st_mode))
    {
        return NotAFile();
    }
    file.size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t wanted = file.size > limit ? head : file.size;
    if (wanted > first)
    {
        std::unique_ptr<std::uint8_t[]> larger(new std::uint8_t[wanted]);
        std::memcpy(larger.get(), file.bytes.get(), file.length);
        file.bytes = std::move(larger);
    }
    while (file.length < wanted)
    {
        const ssize_t more = ReadAt(fd, file.bytes.get() + file.length, wanted - file.length, file.length);
        if (more < 0)
        {
            return ReadFailed(errno);
        }
        if (more == 0)
        {
            break;
        }
        file.length += static_cast<std::size_t>(more);
    }
    file.length = static_cast<std::size_t>(std::min<std::uint64_t>(file.length, wanted));
    return PLAT_ReadStartResult::Read;
}
} // namespace

PLAT_ReadStartResult PLAT_ReadFileStart(LPCSTR fileName, std::uint64_t expected, std::uint64_t limit,
                                        std::uint64_t head, PLAT_FileStart& file)
{
    int fd = -1;
    const Opening quick = OpenToReadAsWritten(fileName, GENERIC_READ, 0, fd, nullptr);
    if (quick == Opening::Failed)
    {
        return PLAT_ReadStartResult::NotOpened;
    }
    if (quick == Opening::Undecided)
    {
        // The path model and the general opening answer, as in CreateFileA.
        std::string path;
        if (!PLAT_ToNativePath(fileName, path))
        {
            return PLAT_ReadStartResult::NotOpened;
        }
        fd = PLAT_OpenNative(path, GENERIC_READ, OPEN_EXISTING, 0);
        if (fd < 0)
        {
            return PLAT_ReadStartResult::NotOpened;
        }
    }
    const PLAT_ReadStartResult result = ReadStart(fd, expected, limit, head, file);
    close(fd);
    return result;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    return Transfer(file, static_cast<char*>(buffer), bytesToRead, bytesRead, overlapped, false);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    // Writing only reads the buffer. The failure injection lets the first bytes through, then answers
    // a full disk.
    DWORD allowed = bytesToWrite;
    if (g_writesLeft >= 0 && g_writesLeft < static_cast<long long>(bytesToWrite))
    {
        allowed = static_cast<DWORD>(g_writesLeft);
    }
    DWORD done = 0;
    const BOOL moved =
        Transfer(file, const_cast<char*>(static_cast<const char*>(buffer)), allowed, &done, overlapped, true);
    if (bytesWritten)
    {
        *bytesWritten = done;
    }
    if (!moved)
    {
        return FALSE;
    }
    if (g_writesLeft >= 0)
    {
        g_writesLeft -= done;
        if (done < bytesToWrite)
        {
            return Fail(ERROR_DISK_FULL);
        }
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    FileObject* object = PLAT_HandleAs<FileObject>(file);
    if (!object)
    {
        return FALSE;
    }
    if (fsync(object->fd) != 0)
    {
        PLAT_SetFileError(errno, {});
        return FALSE;
    }
    return TRUE;
}

void PLAT_FailWritesAfter(long long bytes)
{
    g_writesLeft = bytes;
}

void PLAT_DieBeforeNextReplace()
{
    g_dieBeforeReplace = true;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod)
{
    const LONGLONG move =
        distanceHigh
            ? static_cast<LONGLONG>((ULONGLONG{static_cast<DWORD>(*distanceHigh)} << 32) | static_cast<DWORD>(distance))
            : distance;
    LONGLONG position = 0;
    if (!Seek(file, move, moveMethod, distanceHigh == nullptr, position))
    {
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
    {
        *distanceHigh = static_cast<LONG>(position >> 32);
    }
    // A position whose low part looks like the failure value tells success through the last error.
    if (static_cast<DWORD>(position) == INVALID_SET_FILE_POINTER)
    {
        SetLastError(ERROR_SUCCESS);
    }
    return static_cast<DWORD>(position);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod)
{
    LONGLONG position = 0;
    if (!Seek(file, distance.QuadPart, moveMethod, false, position))
    {
        return FALSE;
    }
    if (newPosition)
    {
        newPosition->QuadPart = position;
    }
    return TRUE;
}

BOOL SetEndOfFile(HANDLE file)
{
    FileObject* object = PLAT_HandleAs<FileObject>(file);
    if (!object)
    {
        return FALSE;
    }
    if (!object->canWrite)
    {
        return Fail(ERROR_ACCESS_DENIED);
    }
    const off_t position = lseek(object->fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate(object->fd, position) != 0)
    {
        PLAT_SetFileError(errno, {});
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh)
{
    LONGLONG size = 0;
    if (!SizeOf(file, size))
    {
        return INVALID_FILE_SIZE;
    }
    if (fileSizeHigh)
    {
        *fileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size) >> 32);
    }
    if (static_cast<DWORD>(size) == INVALID_FILE_SIZE)
    {
        SetLastError(ERROR_SUCCESS);
    }
    return static_cast<DWORD>(size);
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* fileSize)
{
    LONGLONG size = 0;
    if (!fileSize)
    {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (!SizeOf(file, size))
    {
        return FALSE;
    }
    fileSize->QuadPart = size;
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR fileName)
{
    std::string path;
    PLAT_PathSeen seen;
    if (!PLAT_ToNativePath(fileName, path, seen))
    {
        return INVALID_FILE_ATTRIBUTES;
    }
    if (seen.missing)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info;
    if (!seen.status && stat(path.c_str(), &info) != 0)
    {
        PLAT_SetFileError(errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    return PLAT_AttributesOfMode(seen.status ? seen.status->st_mode : info.st_mode);
}

bool PLAT_NameExists(LPCSTR fileName)
{
    std::string path;
    if (!PLAT_ToWrittenNativePath(fileName, path))
    {
        return false;
    }
    const std::size_t slash = path.find_last_of('/');
    if (slash + 1 < path.size())
    {
        bool folderFound = false;
        if (PLAT_FindFoldedName(slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1), &folderFound))
        {
            return true;
        }
        if (folderFound)
        {
            return false;
        }
    }
    // A folder not written as it is on disk, or a path ending in a separator: the path model answers.
    return GetFileAttributesA(fileName) != INVALID_FILE_ATTRIBUTES;
}

BOOL SetFileAttributesA(LPCSTR fileName, DWORD attributes)
{
    std::string path;
    if (!PLAT_ToNativePath(fileName, path))
    {
        return FALSE;
    }
    if (const int error = PLAT_SetReadOnly(path, attributes & FILE_ATTRIBUTE_READONLY))
    {
        PLAT_SetFileError(error, path);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR fileName)
{
    std::string path;
    if (!PLAT_ToNativePath(fileName, path))
    {
        return FALSE;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
    {
        PLAT_SetFileError(errno, path);
        return FALSE;
    }
    if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && PLAT_IsReadOnlyMode(info.st_mode)))
    {
        return Fail(ERROR_ACCESS_DENIED);
    }
    if (unlink(path.c_str()) != 0)
    {
        PLAT_SetFileError(errno, path);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileA(LPCSTR existingFileName, LPCSTR newFileName)
{
    std::string from, to;
    if (!PLAT_ToNativePath(existingFileName, from) || !PLAT_ToNativePath(newFileName, to))
    {
        return FALSE;
    }
    struct stat info;
    if (lstat(from.c_str(), &info) != 0)
    {
        PLAT_SetFileError(errno, from);
        return FALSE;
    }
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    {
        return TRUE;
    }
    if (errno == EINVAL)
    {
        // File systems without the no-replace rename: look first, then rename.
        if (lstat(to.c_str(), &info) == 0)
        {
            return Fail(ERROR_ALREADY_EXISTS);
        }
        if (rename(from.c_str(), to.c_str()) == 0)
        {
            return TRUE;
        }
    }
    PLAT_SetFileError(errno, to, ERROR_ALREADY_EXISTS);
    return FALSE;
}

BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags)
{
    if (!(flags & MOVEFILE_REPLACE_EXISTING))
    {
        return MoveFileA(existingFileName, newFileName);
    }
    std::string from, to;
    PLAT_PathSeen target;
    if (!PLAT_ToNativePath(existingFileName, from) || !PLAT_ToNativePath(newFileName, to, target))
    {
        return FALSE;
    }
    if (g_dieBeforeReplace)
    {
        _exit(99);
    }
    // A POSIX rename ignores the target's mode; the system refuses to replace a read-only file.
    struct stat info;
    if (!target.missing && !target.status && stat(to.c_str(), &info) == 0)
    {
        target.status = info;
    }
    if (target.status && (S_ISDIR(target.status->st_mode) || !(target.status->st_mode & S_IWUSR)))
    {
        return Fail(ERROR_ACCESS_DENIED);
    }
    if (rename(from.c_str(), to.c_str()) != 0)
    {
        PLAT_SetFileError(errno, from);
        return FALSE;
    }
    if (flags & MOVEFILE_WRITE_THROUGH)
    {
        // The new name is in place but may not outlast a power cut: a folder that cannot be flushed fails
        // the call, so that a caller does not take the replacement for a finished one.
        const std::size_t slash = to.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash);
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || fsync(fd) != 0)
        {
            PLAT_SetFileError(errno, folder);
            if (fd >= 0)
            {
                close(fd);
            }
            return FALSE;
        }
        close(fd);
    }
    return TRUE;
}

void PLAT_PrefetchFile(HANDLE file, std::uint64_t offset, std::uint64_t length)
{
    FileObject* object = PLAT_HandleAs<FileObject>(file);
    if (!object)
    {
        return;
    }
    // Where the system's own read-ahead has already brought the range's start in, it is reading ahead
    // at least as far: a hint would only redo that work in smaller pieces, slowing every read after it.
    char first;
    iovec probe{&first, 1};
    if (preadv2(object->fd, &probe, 1, static_cast<off_t>(offset), RWF_NOWAIT) == 1)
    {
        return;
    }
    posix_fadvise(object->fd, static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_WILLNEED);
}
