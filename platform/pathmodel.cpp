#include "platform/pathmodel.h"

#include "platform/namecache.h"

#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Adds the components of a path to the joined path ("/a/b", empty for the root), applying "." and ".." as
// Windows does: on the text.
void AddComponents(std::string_view path, std::string& joined)
{
    std::size_t start = 0;
    while (start <= path.size())
    {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
        {
            ++end;
        }
        const std::string_view part = path.substr(start, end - start);
        if (part == "..")
        {
            joined.erase(std::min(joined.size(), joined.rfind('/')));
        }
        else if (!part.empty() && part != ".")
        {
            joined += '/';
            joined += part;
        }
        start = end + 1;
    }
}

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Follows the components of the joined path on disk: the exact name first, then a name that differs only
// in ASCII case.
std::string ResolveOnDisk(const std::string& joined, PLAT_PathSeen& seen)
{
    const std::string exact = joined.empty() ? "/" : joined;
    struct stat info;
    if (lstat(exact.c_str(), &info) == 0)
    {
        if (!S_ISLNK(info.st_mode))
        {
            seen.status = info;
        }
        return exact;
    }
    // Most paths that miss name a file of a folder that exists as written: only the last name is searched.
    // The search tells whether that folder is there, often from its kept listing without a look at the disk.
    const std::size_t last = joined.rfind('/');
    if (last != std::string::npos && last > 0)
    {
        const std::string parent = joined.substr(0, last);
        const std::string name = joined.substr(last + 1);
        bool folderFound = false;
        const std::optional<std::string> real = PLAT_FindFoldedName(parent, name, &folderFound);
        if (folderFound)
        {
            seen.missing = !real;
            return parent + '/' + (real ? *real : name);
        }
    }
    std::string path;
    bool onDisk = true;
    for (std::size_t start = 1; start < joined.size();)
    {
        const std::size_t end = std::min(joined.size(), joined.find('/', start));
        const std::string component = joined.substr(start, end - start);
        start = end + 1;
        const std::string folder = path.empty() ? "/" : path;
        path += '/';
        if (onDisk && !Exists(path + component))
        {
            const std::optional<std::string> real = PLAT_FindFoldedName(folder, component);
            onDisk = real.has_value();
            path += onDisk ? *real : component;
            continue;
        }
        path += component;
    }
    return path.empty() ? "/" : path;
}
} // namespace

char PLAT_FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string PLAT_FoldName(std::string_view name)
{
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(folded[i]);
        const unsigned char next = i + 1 < folded.size() ? static_cast<unsigned char>(folded[i + 1]) : 0;
        // U+00C0..U+00FF are 0xC3 followed by 0x80..0xBF; the small letter is 0x20 above its capital.
        if (c == 0xC3 && next >= 0x80 && next <= 0xBF)
        {
            if (next <= 0x8F || (next >= 0x91 && next <= 0x96) || (next >= 0x98 && next <= 0x9D))
            {
                folded[i + 1] = static_cast<char>(next + 0x20);
            }
            ++i;
            continue;
        }
        folded[i] = PLAT_FoldAscii(folded[i]);
    }
    return folded;
}

bool PLAT_EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && PLAT_FoldName(a) == PLAT_FoldName(b);
}

namespace
{
// The path as written, from the root, joined ("/a/b", empty for the root); false, with the last error set,
// when the path names no place. trailing tells whether it ends with a separator.
bool WrittenPath(LPCSTR windowsPath, std::string& joined, bool& trailing)
{
    if (!windowsPath)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string_view path(windowsPath);
    if (path.empty())
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (path.size() >= 2 && path[1] == ':')
    {
        if (PLAT_FoldAscii(path[0]) != 'c')
        {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
        path.remove_prefix(2);
    }
    joined.clear();
    joined.reserve(path.size() + 1);
    if (path.empty() || !IsSeparator(path.front()))
    {
        char current[PATH_MAX];
        if (!getcwd(current, sizeof current))
        {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
        AddComponents(current, joined);
    }
    AddComponents(path, joined);
    trailing = !path.empty() && IsSeparator(path.back());
    return true;
}

// The path resolved on disk when seen is given, else as written.
bool ToNative(LPCSTR windowsPath, std::string& nativePath, PLAT_PathSeen* seen)
{
    std::string joined;
    bool trailing = false;
    if (!WrittenPath(windowsPath, joined, trailing))
    {
        return false;
    }
    if (seen)
    {
        *seen = {};
        nativePath = ResolveOnDisk(joined, *seen);
    }
    else
    {
        nativePath = joined.empty() ? "/" : std::move(joined);
    }
    if (trailing && nativePath != "/")
    {
        nativePath += '/';
        if (seen)
        {
            *seen = {};
        }
    }
    return true;
}
} // namespace

bool PLAT_ToNativePath(LPCSTR windowsPath, std::string& nativePath)
{
    PLAT_PathSeen seen;
    return ToNative(windowsPath, nativePath, &seen);
}

bool PLAT_ToNativePath(LPCSTR windowsPath, std::string& nativePath, PLAT_PathSeen& seen)
{
    return ToNative(windowsPath, nativePath, &seen);
}

bool PLAT_ToWrittenNativePath(LPCSTR windowsPath, std::string& nativePath)
{
    return ToNative(windowsPath, nativePath, nullptr);
}

std::string PLAT_ToWindowsPath(const std::string& nativePath)
{
    std::string path = "C:" + nativePath;
    for (char& c : path)
    {
        if (c == '/')
        {
            c = '\\';
        }
    }
    return path;
}
