/*
 * Maps the read-only attribute to file permission bits and back; only the owner's write bit is
 * tested.
 */
#include "platform/filemode.h"

#include "platform/files.h"

#include <cerrno>
#include <sys/stat.h>

DWORD PLAT_AttributesOfMode(mode_t mode)
{
    const DWORD kind = S_ISDIR(mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    return kind | (PLAT_IsReadOnlyMode(mode) ? FILE_ATTRIBUTE_READONLY : 0);
}

bool PLAT_IsReadOnlyMode(mode_t mode)
{
    return (mode & S_IWUSR) == 0;
}

int PLAT_SetReadOnly(const std::string& nativePath, bool readOnly)
{
    struct stat info;
    if (stat(nativePath.c_str(), &info) != 0)
    {
        return errno;
    }
    const mode_t bits = info.st_mode & 07777;
    // Setting clears all three write bits, but clearing restores only the owner's: 0666 becomes
    // 0444, then 0644.
    const mode_t mode = readOnly ? (bits & ~mode_t{S_IWUSR | S_IWGRP | S_IWOTH}) : (bits | S_IWUSR);
    return chmod(nativePath.c_str(), mode) == 0 ? 0 : errno;
}
