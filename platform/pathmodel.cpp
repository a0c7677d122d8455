#include "platform/pathmodel.h"

#include "platform/namecache.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Adds the components of a path to the list, applying "." and ".." as Windows does: on the text.
void AddComponents(std::string_view path, std::vector<std::string>& components)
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
            if (!components.empty())
            {
                components.pop_back();
            }
        }
        else if (!part.empty() && part != ".")
        {
            components.emplace_back(part);
        }
        start = end + 1;
    }
}

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

std::string Join(const std::vector<std::string>& components)
{
    std::string path;
    for (const std::string& component : components)
    {
        path += '/';
        path += component;
    }
    return path.empty() ? "/" : path;
}

// Follows the components on disk: the exact name first, then a name that differs only in ASCII case.
std::string ResolveOnDisk(const std::vector<std::string>& components)
{
    std::string exact = Join(components);
    if (Exists(exact))
    {
        return exact;
    }
    // Most paths that miss name a file of a folder that exists as written: only the last name is searched.
    if (components.size() > 1)
    {
        const std::string parent = exact.substr(0, exact.size() - components.back().size() - 1);
        if (Exists(parent))
        {
            const std::optional<std::string> real = PLAT_FindFoldedName(parent, components.back());
            return parent + '/' + (real ? *real : components.back());
        }
    }
    std::string path;
    bool onDisk = true;
    for (const std::string& component : components)
    {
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
// The components of the path as written, from the root; false, with the last error set, when the path names
// no place. trailing tells whether it ends with a separator.
bool Components(LPCSTR windowsPath, std::vector<std::string>& components, bool& trailing)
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
    if (path.empty() || !IsSeparator(path.front()))
    {
        char current[PATH_MAX];
        if (!getcwd(current, sizeof current))
        {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
        AddComponents(current, components);
    }
    AddComponents(path, components);
    trailing = !path.empty() && IsSeparator(path.back());
    return true;
}

bool ToNative(LPCSTR windowsPath, std::string& nativePath, bool onDisk)
{
    std::vector<std::string> components;
    bool trailing = false;
    if (!Components(windowsPath, components, trailing))
    {
        return false;
    }
    nativePath = onDisk ? ResolveOnDisk(components) : Join(components);
    if (trailing && nativePath != "/")
    {
        nativePath += '/';
    }
    return true;
}
} // namespace

bool PLAT_ToNativePath(LPCSTR windowsPath, std::string& nativePath)
{
    return ToNative(windowsPath, nativePath, true);
}

bool PLAT_ToWrittenNativePath(LPCSTR windowsPath, std::string& nativePath)
{
    return ToNative(windowsPath, nativePath, false);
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
