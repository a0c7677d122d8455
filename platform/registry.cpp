/*
 * Answers the registry calls from a text file that is parsed afresh for each open and each query,
 * so no parsed data is shared between calls. Opening turns a handle and a sub-key into one
 * normalised path, checks it against the parsed keys and hands out a heap object holding that
 * path; a query looks the path up again in a new parse. What lasts between calls is the set of
 * live handles, guarded by its mutex, against which a handle is checked before it is read or
 * deleted.
 */
#include "platform/registry.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>

struct RegistryKey
{
    std::string path; // lower case, components joined by backslashes
};

namespace
{
constexpr const char* kRootName = "hkey_local_machine";

struct Store
{
    std::set<std::string> keys;
    std::map<std::string, std::map<std::string, std::string>> values;
};

struct OpenKeys
{
    std::mutex lock;
    std::set<const RegistryKey*> live;
};

OpenKeys& TheOpenKeys()
{
    static OpenKeys keys;
    return keys;
}

std::string Lower(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
    {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Appends the backslash-separated names to a key path; empty names are skipped.
std::string JoinKeyPath(std::string path, const std::string& names)
{
    std::size_t start = 0;
    // start may equal the size, as it does for empty names or after a trailing backslash; that
    // round finds an empty name, adds nothing, and end + 1 then ends the loop.
    while (start <= names.size())
    {
        std::size_t end = names.find('\\', start);
        if (end == std::string::npos)
        {
            end = names.size();
        }
        const std::string name = Lower(Trim(names.substr(start, end - start)));
        if (!name.empty())
        {
            path += path.empty() ? name : '\\' + name;
        }
        start = end + 1;
    }
    return path;
}

std::string StorePath()
{
    if (const char* path = std::getenv("TVM_REGISTRY_FILE"))
    {
        return path;
    }
    // A relative or empty directory is passed over: XDG_CONFIG_HOME gives way to HOME, and without
    // a usable HOME the empty result means no file.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
    {
        return std::string(config) + "/TalvanOfMeravo/registry";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
    {
        return std::string(home) + "/.config/TalvanOfMeravo/registry";
    }
    return {};
}

// Read at each use: the game reads one value once, and a test may rewrite the file between runs.
Store ReadStore()
{
    Store store;
    const std::string path = StorePath();
    if (path.empty())
    {
        return store;
    }
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::string key;
    bool inKey = false;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#')
        {
            continue;
        }
        if (trimmed.front() == '[' && trimmed.back() == ']')
        {
            key = JoinKeyPath({}, trimmed.substr(1, trimmed.size() - 2));
            // A header such as [] names no key, so the value lines after it are ignored until a
            // header with a name comes.
            inKey = !key.empty();
            // A key implies every key above it.
            for (std::string above = key; !above.empty();)
            {
                store.keys.insert(above);
                const std::size_t cut = above.rfind('\\');
                above.resize(cut == std::string::npos ? 0 : cut);
            }
            continue;
        }
        // Works on the untrimmed line, so spaces around the text stay in the value; splitting at
        // the first equals sign lets the text contain more of them.
        const std::size_t equals = line.find('=');
        if (inKey && equals != std::string::npos)
        {
            // The first definition of a value wins.
            store.values[key].emplace(Lower(Trim(line.substr(0, equals))), line.substr(equals + 1));
        }
    }
    return store;
}

// The path of an open key, or false when the handle is not an open key.
bool KeyPath(HKEY key, std::string* path)
{
    // The predefined root is a constant, not an object, so it is answered before the set is
    // searched and is never dereferenced.
    if (key == HKEY_LOCAL_MACHINE)
    {
        *path = kRootName;
        return true;
    }
    OpenKeys& open = TheOpenKeys();
    // The path is copied while the lock is held, so the caller's copy outlives a close on another
    // thread.
    std::lock_guard<std::mutex> hold(open.lock);
    if (!open.live.count(key))
    {
        return false;
    }
    *path = key->path;
    return true;
}
} // namespace

// A null or empty sub-key opens another handle to the same key, if the file lists it. options and
// access have no effect.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    if (!result)
    {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    std::string path;
    if (!KeyPath(key, &path))
    {
        return ERROR_INVALID_HANDLE;
    }
    path = JoinKeyPath(path, subKey ? subKey : "");
    if (!ReadStore().keys.count(path))
    {
        return ERROR_FILE_NOT_FOUND;
    }
    auto* opened = new RegistryKey{path};
    OpenKeys& open = TheOpenKeys();
    std::lock_guard<std::mutex> hold(open.lock);
    open.live.insert(opened);
    *result = opened;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (data && !size)
    {
        return ERROR_INVALID_PARAMETER;
    }
    std::string path;
    if (!KeyPath(key, &path))
    {
        return ERROR_INVALID_HANDLE;
    }
    const Store store = ReadStore();
    const auto values = store.values.find(path);
    if (values == store.values.end())
    {
        return ERROR_FILE_NOT_FOUND;
    }
    const auto value = values->second.find(Lower(valueName ? valueName : ""));
    if (value == values->second.end())
    {
        return ERROR_FILE_NOT_FOUND;
    }
    if (type)
    {
        *type = REG_SZ;
    }
    const std::string& text = value->second;
    // Counts the terminating zero: "abc" needs 4 bytes.
    const DWORD needed = static_cast<DWORD>(text.size() + 1);
    if (!size)
    {
        return ERROR_SUCCESS;
    }
    // The caller's capacity is read before the needed size overwrites it. The size is thus
    // reported on success and on ERROR_MORE_DATA alike, and a short buffer is left untouched.
    const DWORD capacity = *size;
    *size = needed;
    if (!data)
    {
        return ERROR_SUCCESS;
    }
    if (capacity < needed)
    {
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, text.c_str(), needed);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE)
    {
        return ERROR_SUCCESS;
    }
    OpenKeys& open = TheOpenKeys();
    std::lock_guard<std::mutex> hold(open.lock);
    // The set decides before the delete: a handle already closed is no longer in it and gets
    // ERROR_INVALID_HANDLE.
    if (!open.live.erase(key))
    {
        return ERROR_INVALID_HANDLE;
    }
    delete key;
    return ERROR_SUCCESS;
}
