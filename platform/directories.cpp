/*
 * Win32-style calls for folders, the current folder and drives, carried out with POSIX calls. The
 * folder calls that take a path convert it with PLAT_ToNativePath first, and a failed system call
 * hands its errno to PLAT_SetFileError before FALSE or 0 goes back. The two drive queries never
 * touch the file system; they answer from fixed rules in which C is the only drive.
 */
#include "platform/directories.h"

#include "platform/devicenames.h"
#include "platform/fileerror.h"
#include "platform/fileopen.h"
#include "platform/pathmodel.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security)
{
    std::string path;
    if (!PLAT_ToNativePath(pathName, path) || PLAT_TakeInjectedCreateFailure())
    {
        return FALSE;
    }
    // To a POSIX file system a device name is an ordinary name, so without this test mkdir would
    // create the folder.
    if (PLAT_IsDeviceName(path))
    {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    if (mkdir(path.c_str(), 0777) != 0)
    {
        PLAT_SetFileError(errno, path, ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR pathName)
{
    std::string path;
    if (!PLAT_ToNativePath(pathName, path))
    {
        return FALSE;
    }
    if (rmdir(path.c_str()) != 0)
    {
        // POSIX lets rmdir report a folder that is not empty as EEXIST.
        PLAT_SetFileError(errno == EEXIST ? ENOTEMPTY : errno, path);
        return FALSE;
    }
    return TRUE;
}

BOOL SetCurrentDirectoryA(LPCSTR pathName)
{
    std::string path;
    if (!PLAT_ToNativePath(pathName, path))
    {
        return FALSE;
    }
    if (chdir(path.c_str()) != 0)
    {
        PLAT_SetFileError(errno, path);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    char current[PATH_MAX];
    if (!getcwd(current, sizeof current))
    {
        PLAT_SetFileError(errno, {});
        return 0;
    }
    const std::string path = PLAT_ToWindowsPath(current);
    // The size needed counts the terminator, the length on success does not: for a path of 6
    // characters a buffer of 6 stays untouched and 7 comes back, while a buffer of 7 is filled and
    // 6 comes back.
    if (!buffer || bufferLength <= path.size())
    {
        return static_cast<DWORD>(path.size() + 1);
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

DWORD GetLogicalDrives()
{
    return DWORD{1} << ('c' - 'a');
}

UINT GetDriveTypeA(LPCSTR rootPathName)
{
    if (!rootPathName)
    {
        return DRIVE_FIXED;
    }
    const std::string_view root(rootPathName);
    // Only a bare root matches: "C:" and "c:/" do, "C:\dir" does not.
    const bool driveC = root.size() >= 2 && PLAT_FoldAscii(root[0]) == 'c' && root[1] == ':' &&
                        (root.size() == 2 || (root.size() == 3 && (root[2] == '\\' || root[2] == '/')));
    return driveC ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}
