/*
 * Builds candidate paths from the directory snapshot and a file name, and picks the first that
 * exists. The table of contents is asked first: a listed name is sought only in its known place,
 * an unlisted one with and without the language folder. Names that could leave the data
 * directories are refused before any file is tested. Failures in the two resolving functions go
 * through one report that also fills the output. SND_fn_bLoadDataInMem stands apart and opens the
 * name exactly as given.
 */
#include "Extern/Kelm/private/engine/common/src/directories/sndfilename.h"

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndtoc.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndfile.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace
{
constexpr std::size_t kPathLength = SND_kDirectorySize - 1;

// Adds no separator after the directory, which must already end in one: "data\", "french" and
// "a.bnk" give "data\french\a.bnk", and without a language "data\a.bnk".
std::string Joined(const std::string& directory, const std::string& language, const char* name)
{
    std::string path = directory;
    if (!language.empty())
    {
        path += language;
        path += SND_fn_cGetDirectorySeparator();
    }
    return path + name;
}

bool Exists(const std::string& path)
{
    // Keeps the copy below within its array: 255 characters and the terminator fill the 256 bytes
    // exactly.
    if (path.size() > kPathLength)
    {
        return false;
    }
    char copy[SND_kDirectorySize];
    std::memcpy(copy, path.c_str(), path.size() + 1);
    return SND_fn_bTestFileExistSnd(copy) != 0;
}

void Output(const char* text, char* output, std::uint32_t size)
{
    std::memset(output, 0, size);
    // Below 2, the unsigned size - 2 would wrap round to a huge length. With a size of 10, at most
    // 8 characters are copied and the last two bytes stay zero.
    if (size >= 2)
    {
        std::memcpy(output, text, strnlen(text, size - 2));
    }
}

void NotFound(const char* name, char* output, std::uint32_t size)
{
    char text[400];
    std::snprintf(text, sizeof text, "File %s cannot be found in any DataDirectory", name);
    SND_fn_vDisplayErrorEx(12, text, 3);
    Output(SND_IsContainedName(name) ? name : "", output, size);
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The first candidate that exists, trying each partial directory, then the master, with or without the
// language folder.
std::optional<std::string> FirstExisting(const SndDirectories& directories, const char* name,
                                         bool partials, bool master, const std::string& language)
{
    if (partials)
    {
        for (const std::string& partial : directories.partials)
        {
            const std::string path = Joined(partial, language, name);
            if (Exists(path))
            {
                return path;
            }
        }
    }
    const std::string path = Joined(directories.master, language, name);
    if (master && Exists(path))
    {
        return path;
    }
    return std::nullopt;
}
} // namespace

bool SND_IsContainedName(const char* name)
{
    // The test for an empty name comes before name[1], which would lie past its terminator.
    if (IsSeparator(name[0]) || (name[0] != 0 && name[1] == ':'))
    {
        return false;
    }
    // Checks the name one component at a time, so only a component that is exactly ".." is
    // refused: "x/../y" fails, while "a..b" and "..." pass. An empty name has no components and
    // passes.
    for (const char* part = name; *part;)
    {
        const char* end = part;
        while (*end && !IsSeparator(*end))
        {
            ++end;
        }
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
        {
            return false;
        }
        // Steps over the separator, or stays on the terminator, which ends the loop.
        part = *end ? end + 1 : end;
    }
    return true;
}

extern "C" std::int32_t SND_fn_bBuildDataPath(const char* directory, const char* name, std::int32_t withLanguage,
                                              char* output)
{
    const std::string language = withLanguage ? std::string(SND_fn_szGetCurrentLangDirectory()) : std::string();
    const std::string path = Joined(std::string(directory, strnlen(directory, kPathLength)), language, name);
    // Checked before the copy, so a path that is too long leaves the output untouched. The output
    // needs room for 256 bytes, as no size is passed in.
    if (path.size() > kPathLength)
    {
        return 0;
    }
    std::memcpy(output, path.c_str(), path.size() + 1);
    return 1;
}

extern "C" void SND_fn_vResolveFileName(const char* name, char* output, std::uint32_t size)
{
    // Cleared before the name is read, so the name must not lie in the output buffer.
    std::memset(output, 0, size);
    if (name == nullptr)
    {
        return;
    }
    if (!SND_IsContainedName(name))
    {
        NotFound(name, output, size);
        return;
    }
    const std::int32_t known = SND_fn_lFindInSndToc(name);
    const SndDirectories directories = SND_GetDirectories();
    std::optional<std::string> found;
    if (known == SND_kSndTocLocalised || known == SND_kSndTocCommon)
    {
        const std::string language = known == SND_kSndTocLocalised ? directories.language : std::string();
        // A listed file is tested for in the partial directories only, where a copy overrides the
        // master's.
        found = FirstExisting(directories, name, true, false, language);
        if (!found)
        {
            // The table lists the file, so the master's path is taken as the last resort without
            // testing that it exists.
            found = Joined(directories.master, language, name);
        }
    }
    else if (known == SND_kSndTocUnknown)
    {
        // For an unlisted name, both forms are tried in the partial directories before the master.
        // With partial "patch\", master "data\" and language "french", the order for "a" is
        // "patch\a", "patch\french\a", "data\a", "data\french\a".
        const std::string& language = directories.language;
        found = FirstExisting(directories, name, true, false, "");
        if (!found && !language.empty())
        {
            found = FirstExisting(directories, name, true, false, language);
        }
        if (!found)
        {
            found = FirstExisting(directories, name, false, true, "");
        }
        if (!found && !language.empty())
        {
            found = FirstExisting(directories, name, false, true, language);
        }
    }
    // The length is tested again here because the master path of a listed file has not gone
    // through Exists, which refuses long paths.
    if (!found || found->size() > kPathLength)
    {
        NotFound(name, output, size);
        return;
    }
    Output(found->c_str(), output, size);
}

extern "C" void SND_fn_vResolveInMasterDirectory(const char* name, char* output, std::uint32_t size)
{
    std::memset(output, 0, size);
    if (name == nullptr)
    {
        return;
    }
    const std::string path = Joined(SND_GetDirectories().master, "", name);
    // The name is judged before Exists runs, so no file outside the directory is probed.
    if (!SND_IsContainedName(name) || !Exists(path))
    {
        NotFound(name, output, size);
        return;
    }
    Output(path.c_str(), output, size);
}

extern "C" std::int32_t SND_fn_bFileNameExist(const char* name)
{
    if (name == nullptr || !SND_IsContainedName(name))
    {
        return 0;
    }
    const SndDirectories directories = SND_GetDirectories();
    // The master is tried first, unlike in SND_fn_vResolveFileName; the order cannot change a yes
    // or no answer.
    return FirstExisting(directories, name, false, true, "") || FirstExisting(directories, name, true, false, "")
               ? 1
               : 0;
}

extern "C" std::int32_t SND_fn_bLoadDataInMem(void* buffer, std::uint32_t count, const char* name,
                                              std::uint32_t offset)
{
    // A name over 255 characters is refused, since the copy below would cut it and could open a
    // different file.
    if (buffer == nullptr || name == nullptr || std::strlen(name) > kPathLength)
    {
        return 0;
    }
    char copy[SND_kDirectorySize];
    std::snprintf(copy, sizeof copy, "%s", name);
    SndFileHandle* file = SND_fn_hOpenFileReadSnd(copy);
    if (file == SND_kInvalidFileHandle)
    {
        return 0;
    }
    // The read runs only if the seek landed on the offset. A short read gives 0 but may have
    // filled part of the buffer, and the file is closed in either case.
    const bool whole = SND_fn_ulSeekFileSnd(file, static_cast<std::int32_t>(offset), 0) == offset &&
                       SND_fn_ulReadFileSnd(file, count, buffer) == count;
    SND_fn_vCloseFileSnd(file);
    return whole ? 1 : 0;
}
