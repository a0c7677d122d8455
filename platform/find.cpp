/*
 * Takes a folder search as one snapshot: FindFirstFileA splits the path, reads the whole folder,
 * keeps the names that match the wildcard and sorts their records into a FindObject. That object
 * is the handle, and FindNextFileA only moves its position on, so files made or deleted after the
 * search began do not change its results. FindClose ends the search.
 */
#include "platform/find.h"

#include "platform/fileerror.h"
#include "platform/filemode.h"
#include "platform/handle.h"
#include "platform/pathmodel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace
{
class FindObject final : public KernelObject
{
public:
    std::vector<WIN32_FIND_DATAA> entries;
    // Index of the entry to hand out next; entries.size() once the search is used up.
    std::size_t next = 0;
};

// "*" any run of characters, "?" exactly one; both texts already folded.
bool MatchGlob(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0, n = 0;
    // Only the last star is retried, each time taking one more character. With "*ab" on "aab" the
    // star first takes nothing, "b" then fails against the second "a", so matching restarts at
    // resumeAt 1 and succeeds.
    std::size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            starAt = p++;
            resumeAt = n;
        }
        else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n]))
        {
            ++p;
            ++n;
        }
        else if (starAt != std::string_view::npos)
        {
            p = starAt + 1;
            n = ++resumeAt;
        }
        else
        {
            return false;
        }
    }
    // The name is used up, so only stars, which can match nothing, may remain.
    while (p < pattern.size() && pattern[p] == '*')
    {
        ++p;
    }
    return p == pattern.size();
}

// Letters compared without regard to case, as names are folded (platform/pathmodel.h).
bool MatchesWildcard(std::string_view pattern, std::string_view name)
{
    const std::string foldedPattern = PLAT_FoldName(pattern);
    const std::string foldedName = PLAT_FoldName(name);
    const std::string_view folded(foldedPattern);
    // The second try drops the last two characters: "save.*" is tried as "save", and "*.*" as "*",
    // which accepts names without a dot.
    return MatchGlob(folded, foldedName) ||
           (folded.ends_with(".*") && MatchGlob(folded.substr(0, folded.size() - 2), foldedName));
}

FILETIME ToFileTime(const timespec& time)
{
    constexpr LONGLONG kSecondsFrom1601To1970 = 11644473600LL;
    // The offset is added while the seconds are still signed, so a time between 1601 and 1970 is
    // positive before the cast. 1970-01-01 gives 116444736000000000 ticks.
    const ULONGLONG ticks = static_cast<ULONGLONG>(time.tv_sec + kSecondsFrom1601To1970) * 10000000ULL +
                            static_cast<ULONGLONG>(time.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

WIN32_FIND_DATAA MakeEntry(const std::string& name, const struct stat& info)
{
    WIN32_FIND_DATAA entry{};
    entry.dwFileAttributes = PLAT_AttributesOfMode(info.st_mode);
    entry.ftCreationTime = ToFileTime(info.st_ctim);
    entry.ftLastAccessTime = ToFileTime(info.st_atim);
    entry.ftLastWriteTime = ToFileTime(info.st_mtim);
    const ULONGLONG size = S_ISDIR(info.st_mode) ? 0 : static_cast<ULONGLONG>(info.st_size);
    entry.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    entry.nFileSizeLow = static_cast<DWORD>(size);
    // Fits with its terminator only because FindFirstFileA skips names of MAX_PATH characters or
    // more.
    std::memcpy(entry.cFileName, name.c_str(), name.size() + 1);
    return entry;
}

// Splits "folder\pattern": returns the folder to list (as Windows text) and leaves the pattern.
std::string SplitPattern(std::string_view path, std::string_view& pattern)
{
    const std::size_t cut = path.find_last_of("\\/");
    if (cut != std::string_view::npos)
    {
        // The separator stays with the folder, so "\*.sav" lists "\" and not an empty path. The
        // pattern is a view into the caller's text.
        pattern = path.substr(cut + 1);
        return std::string(path.substr(0, cut + 1));
    }
    if (path.size() >= 2 && path[1] == ':')
    {
        pattern = path.substr(2);
        return std::string(path.substr(0, 2)); // the drive's current folder
    }
    pattern = path;
    return ".";
}
} // namespace

HANDLE FindFirstFileA(LPCSTR fileName, WIN32_FIND_DATAA* findData)
{
    if (!fileName || !findData)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string_view pattern;
    const std::string folderText = SplitPattern(fileName, pattern);
    std::string folder;
    if (!PLAT_ToNativePath(folderText.c_str(), folder))
    {
        return INVALID_HANDLE_VALUE;
    }
    if (pattern.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir)
    {
        // The folder itself is missing, whatever exists above it.
        PLAT_SetFileError(errno == ENOENT ? ENOTDIR : errno, folder);
        return INVALID_HANDLE_VALUE;
    }
    const bool root = folder.find_first_not_of('/') == std::string::npos;
    std::vector<std::pair<std::string, WIN32_FIND_DATAA>> found;
    while (const dirent* entry = readdir(dir))
    {
        const std::string_view name = entry->d_name;
        if ((root && (name == "." || name == "..")) || name.size() >= MAX_PATH || !MatchesWildcard(pattern, name))
        {
            continue;
        }
        struct stat info;
        // A link is described by its target; when that cannot be reached, the second call
        // describes the link itself, so a dangling link is still listed. An entry deleted since
        // readdir fails both and is left out.
        if (fstatat(dirfd(dir), entry->d_name, &info, 0) != 0 &&
            fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            continue;
        }
        found.emplace_back(PLAT_FoldName(entry->d_name), MakeEntry(entry->d_name, info));
    }
    closedir(dir);
    if (found.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Names that differ only in case, such as "A.txt" and "a.txt", share a folded key, so their
    // exact bytes decide and the order does not depend on readdir.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) {
                  return a.first != b.first ? a.first < b.first
                                            : std::strcmp(a.second.cFileName, b.second.cFileName) < 0;
              });
    auto* search = new FindObject;
    for (const auto& [key, entry] : found)
    {
        search->entries.push_back(entry);
    }
    *findData = search->entries[search->next++];
    return search;
}

BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData)
{
    FindObject* search = PLAT_HandleAs<FindObject>(findFile);
    if (!search)
    {
        return FALSE;
    }
    if (search->next == search->entries.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *findData = search->entries[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    // Checked first so that a handle of another kind is not closed here.
    if (!PLAT_HandleAs<FindObject>(findFile))
    {
        return FALSE;
    }
    return CloseHandle(findFile);
}
