/*
 * Keeps named objects on two levels: files in a private runtime folder let processes share a name
 * and a small mapped record, and a table of weak references lets one process find its own living
 * objects. A take checks the folder, turns the name into a file name, locks the folder's guard
 * file, then opens and locks the object's file. A file lock, not the file's existence, says
 * whether a name is in use, so files left behind by ended processes do no harm. Failures in the
 * takes and folder lookups are reported through SetLastError with an empty or null result.
 */
#include "platform/named_object.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// A signal can interrupt a blocking flock before the lock is granted, so EINTR starts the wait
// again; other errors go back to the caller with errno intact.
int PLAT_FlockRetrying(int fd, int operation)
{
    int result;
    do
    {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

namespace
{
// Leaves room for the kind's suffix within the 255 bytes of a file name.
constexpr std::size_t kMaximumSafeNameLength = 240;

DWORD ErrorFromErrno(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

// Sets the error and gives the empty string that callers test for, so a failure fits in one return
// statement.
std::string FailWith(DWORD error)
{
    SetLastError(error);
    return {};
}

// The default folder is shared with other users' processes in /tmp: it must be a real folder (not a link)
// of this user that grants none of the forbidden mode bits, or someone could plant files or links in it.
// Why it is not, or "".
std::string OwnFolderProblem(const std::string& path, mode_t forbidden)
{
    struct stat info
    {
    };
    if (lstat(path.c_str(), &info) != 0)
    {
        return std::strerror(errno);
    }
    if (S_ISLNK(info.st_mode))
    {
        return "it is a symbolic link";
    }
    if (!S_ISDIR(info.st_mode))
    {
        return "it is not a folder";
    }
    if (info.st_uid != geteuid())
    {
        return "it belongs to another user";
    }
    if ((info.st_mode & forbidden) != 0)
    {
        char text[64];
        std::snprintf(text, sizeof text, "other users may write to it (mode %04o)",
                      static_cast<unsigned>(info.st_mode & 07777));
        return text;
    }
    return {};
}

// Serialises takes of names between processes: testing whether anyone holds a name and taking it is then
// one step, and turning the first holder's exclusive lock into a shared one cannot let another in.
class FolderGuard
{
public:
    explicit FolderGuard(const std::string& folder)
        : m_fd(open((folder + "/.guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (m_fd >= 0 && PLAT_FlockRetrying(m_fd, LOCK_EX) != 0)
        {
            // Saved before close, which may overwrite errno.
            m_error = errno;
            close(m_fd);
            m_fd = -1;
        }
        else if (m_fd < 0)
        {
            m_error = errno;
        }
    }
    ~FolderGuard()
    {
        if (m_fd >= 0)
        {
            // Closing the descriptor releases the lock; the guard file itself stays in the folder
            // for the next take.
            close(m_fd);
        }
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

    bool Held() const { return m_fd >= 0; }
    int Error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
};

// Weak references: the table finds an object while someone else owns it but never keeps it alive.
struct NamedTable
{
    std::mutex lock;
    std::map<std::string, std::weak_ptr<void>> objects;
};
} // namespace

// A chosen folder may be readable by others but not writable, while the default one must be fully
// private: mode 0755 passes the mask 022 (0755 & 022 = 0) but fails 077 (0755 & 077 = 055).
PLAT_RuntimeFolderCheck PLAT_CheckRuntimeDirectory()
{
    const char* chosen = std::getenv("TVM_RUNTIME_DIR");
    if (chosen && *chosen)
    {
        if (chosen[0] != '/')
        {
            return {chosen, "it is not an absolute path"};
        }
        std::error_code ignored;
        std::filesystem::create_directories(chosen, ignored);
        // Another user able to write there could plant names or links.
        return {chosen, OwnFolderProblem(chosen, 022)};
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        (runtime && runtime[0] == '/') ? std::string(runtime) + "/tvm" : "/tmp/tvm-" + std::to_string(geteuid());
    // The result is not needed: the folder usually exists already, and a real failure shows up in
    // the check that follows.
    mkdir(folder.c_str(), 0700);
    return {folder, OwnFolderProblem(folder, 077)};
}

std::string PLAT_RuntimeDirectory()
{
    const PLAT_RuntimeFolderCheck check = PLAT_CheckRuntimeDirectory();
    if (check.problem.empty())
    {
        return check.folder;
    }
    struct stat info
    {
    };
    // lstat runs again because the check returns only text; its errno is read on the next line, so
    // no other call may come between. A relative path skips lstat and ends as access denied.
    const bool missing = check.folder[0] == '/' && lstat(check.folder.c_str(), &info) != 0;
    return FailWith(missing ? ErrorFromErrno(errno) : ERROR_ACCESS_DENIED);
}

// Must run before the working directory changes, since a relative folder is resolved against it.
// If that fails the variable stays relative, and the folder check refuses it.
void PLAT_MakeRuntimeDirectoryAbsolute()
{
    const char* chosen = std::getenv("TVM_RUNTIME_DIR");
    if (chosen && *chosen && chosen[0] != '/')
    {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
        if (!error)
        {
            setenv("TVM_RUNTIME_DIR", absolute.c_str(), 1);
        }
    }
}

// Bytes other than ASCII letters, digits, '_' and '-' become '%' and two hex digits: "a\b" gives
// "a%5Cb", as '\' is 0x5C. '%' is escaped too, so different names never share a file, and with '/'
// and '.' escaped a name cannot leave the folder or imitate a suffix. The result is empty when it
// exceeds 240 characters: 80 escaped bytes fit, 81 do not.
std::string PLAT_SafeObjectFileName(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string safe;
    for (const char c : name)
    {
        // Unsigned, so that bytes above 127 give a table index from 0 to 15 below.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '_' || byte == '-')
        {
            safe += c;
        }
        else
        {
            safe += '%';
            safe += kHex[byte >> 4];
            safe += kHex[byte & 15];
        }
    }
    return safe.size() <= kMaximumSafeNameLength ? safe : std::string();
}

// The guard is held until return, so the test for other holders, the reset of a stale record and
// the shared lock appear to other takers as one step. *existed is written only on success.
std::unique_ptr<SharedName> SharedName::Take(const char* kind, const std::string& name, Mode mode,
                                             std::size_t recordBytes, bool* existed)
{
    const std::string folder = PLAT_RuntimeDirectory();
    if (folder.empty())
    {
        return nullptr;
    }
    const std::string safe = PLAT_SafeObjectFileName(name);
    if (safe.empty())
    {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    FolderGuard guard(folder);
    if (!guard.Held())
    {
        SetLastError(ErrorFromErrno(guard.Error()));
        return nullptr;
    }
    const std::string path = folder + "/" + safe + "." + kind;
    // O_CLOEXEC matters for the lock as well: flock belongs to the open file, so a program started
    // with an inherited descriptor would keep the name held.
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (mode == Mode::CreateOrOpen ? O_CREAT : 0);
    const int fd = open(path.c_str(), flags, 0600);
    if (fd < 0)
    {
        SetLastError(errno == ENOENT && mode == Mode::OpenExisting ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
        return nullptr;
    }
    auto fail = [fd](DWORD error) -> std::unique_ptr<SharedName>
    {
        close(fd);
        SetLastError(error);
        return nullptr;
    };

    // Living holders keep a shared lock, so an exclusive one is granted only when there are none.
    // The lock goes with each open, so a second take within the same process also finds the name
    // held.
    const bool heldElsewhere = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (heldElsewhere && errno != EWOULDBLOCK)
    {
        return fail(ErrorFromErrno(errno));
    }
    if (!heldElsewhere)
    {
        // A file nobody holds is left from an ended holder: its record is stale.
        if (mode == Mode::OpenExisting)
        {
            return fail(ERROR_FILE_NOT_FOUND);
        }
        if (ftruncate(fd, 0) != 0)
        {
            return fail(ErrorFromErrno(errno));
        }
        // The record's blocks are reserved now: a sparse file on a full file system would fault (SIGBUS)
        // on the first store into the mapping instead of failing here.
        if (recordBytes > 0)
        {
            // Returns the error number itself instead of setting errno. After the truncation, the
            // reserved bytes read as zeros, so a new record starts zeroed.
            const int reserved = posix_fallocate(fd, 0, static_cast<off_t>(recordBytes));
            if (reserved != 0)
            {
                return fail(ErrorFromErrno(reserved));
            }
        }
    }
    if (PLAT_FlockRetrying(fd, LOCK_SH) != 0)
    {
        return fail(ErrorFromErrno(errno));
    }
    void* record = nullptr;
    if (recordBytes > 0)
    {
        struct stat info
        {
        };
        // Another holder may have made the file with a smaller record; touching mapped pages past
        // its end would raise SIGBUS.
        if (fstat(fd, &info) != 0 || static_cast<std::size_t>(info.st_size) < recordBytes)
        {
            return fail(ERROR_INVALID_FUNCTION);
        }
        record = mmap(nullptr, recordBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (record == MAP_FAILED)
        {
            return fail(ErrorFromErrno(errno));
        }
    }
    *existed = heldElsewhere;
    return std::unique_ptr<SharedName>(new SharedName(fd, record, recordBytes));
}

SharedName::~SharedName()
{
    if (m_record)
    {
        munmap(m_record, m_bytes);
    }
    // Drops this holder's shared lock. The file remains, and once the last holder has gone the
    // next take treats it as stale.
    close(m_fd);
}

// make runs with the table locked, so two threads cannot both create the same name, and make must
// not call this function itself: the mutex is not recursive.
std::shared_ptr<void> PLAT_FindOrMakeNamed(const char* kind, const std::string& name,
                                           const std::function<std::shared_ptr<void>()>& make, bool* found)
{
    static NamedTable* table = new NamedTable;
    std::lock_guard guard(table->lock);
    const std::string key = std::string(kind) + '/' + name;
    if (std::shared_ptr<void> living = table->objects[key].lock())
    {
        *found = true;
        return living;
    }
    *found = false;
    // Also removes the empty entry the lookup above has just inserted, so a failed make leaves
    // nothing behind.
    std::erase_if(table->objects, [](const auto& entry) { return entry.second.expired(); });
    std::shared_ptr<void> made = make();
    if (made)
    {
        table->objects[key] = made;
    }
    return made;
}
