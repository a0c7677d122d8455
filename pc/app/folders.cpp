/*
 * Supplies the current folder and the base folder for profiles, each looked up on the first call
 * and then kept. The base folder is a registry value if that names an existing folder, else the
 * current folder. Because both are function statics, a later change of the current directory does
 * not alter them and the returned pointers stay good.
 */
#include "pc/app/shell.h"

#include "platform/directories.h"
#include "platform/files.h"
#include "platform/registry.h"

#include <cstring>
#include <string>

namespace
{
constexpr const char* kProfileKeys[] = {"SOFTWARE", "Corvane", "Talvan of Meravo Shadow Beneath", "1.00.999"};
constexpr DWORD kProfilePathBytes = 1024;

std::string ReadCurrentDir()
{
    std::string folder(MAX_PATH, '\0');
    for (;;)
    {
        const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
        if (length == 0)
        {
            return {};
        }
        // On success the length excludes the terminating zero, so it is below the size. If the
        // buffer is too small, it is the size needed including the zero, and the loop tries again
        // with that.
        if (length < folder.size())
        {
            folder.resize(length);
            break;
        }
        folder.resize(length);
    }
    // A drive root comes with a backslash, other folders without; cutting it gives callers one
    // form.
    if (!folder.empty() && folder.back() == '\\')
    {
        folder.pop_back();
    }
    return folder;
}

// The registry value, or empty when a key is missing or the value is no string.
std::string ReadProfilesPath()
{
    HKEY opened[std::size(kProfileKeys)] = {};
    std::size_t count = 0;
    HKEY parent = HKEY_LOCAL_MACHINE;
    // Each key is opened below the previous one; count records how many must be closed again.
    for (const char* name : kProfileKeys)
    {
        if (RegOpenKeyExA(parent, name, 0, KEY_READ, &opened[count]) != ERROR_SUCCESS)
        {
            break;
        }
        parent = opened[count++];
    }
    std::string value;
    if (count == std::size(kProfileKeys))
    {
        char buffer[kProfilePathBytes] = {};
        DWORD type = REG_SZ;
        DWORD size = sizeof buffer;
        if (RegQueryValueExA(parent, "Profiles_Path", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
        {
            // A registry string may be stored without its terminating zero.
            buffer[sizeof buffer - 1] = '\0';
            value = buffer;
        }
        else
        {
            value = APP_GetCurrentDir();
        }
    }
    while (count > 0)
    {
        RegCloseKey(opened[--count]);
    }
    return value;
}

bool IsFolder(const std::string& path)
{
    // The failure value has the directory bit set too, so it must be ruled out first.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
} // namespace

const char* APP_GetCurrentDir()
{
    static const std::string folder = ReadCurrentDir();
    return folder.c_str();
}

const char* APP_GetProfileBaseFolder()
{
    static const std::string folder = []
    {
        const std::string value = ReadProfilesPath();
        return !value.empty() && IsFolder(value) ? value : std::string(APP_GetCurrentDir());
    }();
    return folder.c_str();
}
