/*
 * Translates errno values into Windows error numbers through one switch. Only ENOENT needs a
 * further look at the disk, to tell a missing file from a missing folder.
 */
#include "platform/fileerror.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{
// Whether the folder that would hold the path exists.
bool ParentFolderExists(const std::string& nativePath)
{
    std::string path = nativePath;
    // "a/b/" must give the parent "a", not "a/b"; the size test keeps a lone "/" from becoming
    // empty.
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos)
    {
        // A bare name lies in the current folder, which is taken to exist. An empty path also ends
        // here, so ENOENT without a path becomes ERROR_FILE_NOT_FOUND.
        return true;
    }
    // For "/x" the cut is 0 and the substring would be empty, a path stat cannot find.
    const std::string parent = cut == 0 ? "/" : path.substr(0, cut);
    struct stat info;
    return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

DWORD PLAT_FileErrorFromErrno(int error, const std::string& nativePath, DWORD existsError)
{
    switch (error)
    {
    case ENOENT:
        return ParentFolderExists(nativePath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return existsError;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_HANDLE_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EIO:
        return ERROR_NOT_READY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

void PLAT_SetFileError(int error, const std::string& nativePath, DWORD existsError)
{
    SetLastError(PLAT_FileErrorFromErrno(error, nativePath, existsError));
}
