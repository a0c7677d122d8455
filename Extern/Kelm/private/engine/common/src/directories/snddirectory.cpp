/*
 * Keeps the master, partial, language and soft directories in one shared record. Master and
 * partial paths are normalised to the platform's separator before they are stored, and a partial
 * one is accepted only once a master is set. Setters write under the shared state lock, taken
 * after the sound lock where both are used. Most readers work on the snapshot from
 * SND_GetDirectories, so that lock is already released when they compare, copy or report. Changing
 * the language through SND_fn_vSetCurrentLanguage can also reload localised data.
 */
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"

#include "Extern/Kelm/private/engine/common/src/directories/sndsharedlock.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndfile.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"

#include <cstring>
#include <optional>

namespace
{
// Paths longer than this leave no room for a language folder within the 256 bytes of a path.
constexpr std::size_t kLongestLanguageBase = 243;

// The fixed arrays keep a constant address, which lets the soft and language getters return
// pointers straight into them.
struct Directories
{
    char master[SND_kDirectorySize];
    std::vector<std::string> partials;
    char language[SND_kLanguageSize];
    char soft[SND_kDirectorySize];
};

Directories g_directories{};

std::string Stored(const char* path)
{
    // Reads no further than 255 characters, which with a terminator fill the 256 bytes of a stored
    // directory. A longer path is cut, and Normalised then refuses it unless the cut happens to
    // end on a separator.
    return std::string(path, strnlen(path, SND_kDirectorySize - 1));
}

// Every '/' and '\' becomes the separator; empty when the path lacks its final separator.
std::optional<std::string> Normalised(const char* path)
{
    const char separator = SND_fn_cGetDirectorySeparator();
    std::string copy = Stored(path);
    for (char& c : copy)
    {
        if (c == '/' || c == '\\')
        {
            c = separator;
        }
    }
    // The empty test comes first because back() on an empty string is undefined.
    if (copy.empty() || copy.back() != separator)
    {
        return std::nullopt;
    }
    return copy;
}

bool Same(const std::string& a, const char* b)
{
    return SND_fn_lStriCmp(a.c_str(), b) == 0;
}

enum class Match
{
    No,
    Yes,
    TooLong,
};

// The directory itself, or its language sub-folder when a language is set.
Match MatchDirectory(const std::string& directory, const std::string& language, const char* path)
{
    if (Same(directory, path))
    {
        return Match::Yes;
    }
    if (language.empty())
    {
        return Match::No;
    }
    // The longest base that passes, 243 characters, plus a language of 8 and a separator makes
    // 252, so the terminator still fits in 256 bytes.
    if (directory.size() > kLongestLanguageBase)
    {
        return Match::TooLong;
    }
    return Same(directory + language + SND_fn_cGetDirectorySeparator(), path) ? Match::Yes : Match::No;
}

void Report47(const char* text)
{
    SND_fn_vDisplayError(47, text);
}
} // namespace

extern "C" void SND_fn_vSetMasterDirectory(const char* path)
{
    if (path == nullptr)
    {
        Report47("Error in SND_fn_vSetMasterDirectory : Game send us a NULL pointer string");
        return;
    }
    const std::optional<std::string> copy = Normalised(path);
    if (!copy)
    {
        Report47("Error in SND_fn_vSetMasterDirectory : path string must include final \\ or /.");
        return;
    }
    SND_M_LOCK_SOUND();
    SndSharedStateLock lock;
    // Clearing the whole array first supplies the terminator: the copy is at most 255 characters
    // long and is written without one.
    std::memset(g_directories.master, 0, sizeof g_directories.master);
    std::memcpy(g_directories.master, copy->data(), copy->size());
}

extern "C" std::int32_t SND_fn_bGetMasterDirectory(char* buffer, std::uint32_t size)
{
    if (buffer == nullptr)
    {
        Report47("Error in SND_fn_vGetMasterDirectory : the function receive a NULL pointer string");
        return 0;
    }
    SND_M_LOCK_SOUND();
    const std::string master = SND_GetDirectories().master;
    SND_fn_vStrncpy(buffer, master.c_str(), size);
    return 1;
}

extern "C" void SND_fn_vAddPartialDirectory(const char* path)
{
    if (path == nullptr)
    {
        Report47("Error in SndFile:SND_fn_vAddPartialDirectory : Game send us a NULL pointer string");
        return;
    }
    // An empty master means that none was set, or that SND_fn_vPurgeAllDirectories has cleared it
    // since.
    if (SND_GetDirectories().master.empty())
    {
        Report47("Error in SndFile:SND_fn_vAddPartialDirectory : Game has not set the Master Directory.");
        return;
    }
    const std::optional<std::string> copy = Normalised(path);
    if (!copy)
    {
        Report47("Error in SND_fn_vAddPartialDirectory : path string must include final \\ or /.");
        return;
    }
    SND_M_LOCK_SOUND();
    // A directory already known is dropped without a report. That includes the current language
    // sub-folder of a known one: with "data\" stored and the language "french", adding
    // "data\french\" does nothing. The test takes the shared state lock itself, so it runs before
    // that lock is taken below, while the sound lock held across both steps keeps the answer valid
    // until the insertion.
    if (SND_fn_bIsDataDirectory(copy->c_str()))
    {
        return;
    }
    SndSharedStateLock lock;
    g_directories.partials.push_back(*copy);
}

extern "C" void SND_fn_vRemovePartialDirectory(const char* path)
{
    if (path == nullptr)
    {
        return;
    }
    SND_M_LOCK_SOUND();
    SndSharedStateLock lock;
    std::vector<std::string>& partials = g_directories.partials;
    for (auto entry = partials.begin(); entry != partials.end(); ++entry)
    {
        if (Same(*entry, path))
        {
            // Erasing invalidates the iterator, so the loop must end here; one call removes one
            // entry at most.
            partials.erase(entry);
            return;
        }
    }
}

extern "C" std::int32_t SND_fn_bGetOnePartialDirectory(std::uint32_t index, char* buffer, std::uint32_t size)
{
    if (buffer == nullptr)
    {
        SND_fn_vDisplayError(8, "Invalid string pointer.");
        return 0;
    }
    SND_M_LOCK_SOUND();
    const SndDirectories directories = SND_GetDirectories();
    // Indexes cover the partial directories alone. With two of them, 0 and 1 are valid, although
    // SND_fn_ulGetNumberOfPartialDirectory answers 3 because it counts the master.
    if (index >= directories.partials.size())
    {
        SND_fn_vDisplayError(
            8, "Partial directory element number is bigger than current number of PArtial directories.");
        return 0;
    }
    SND_fn_vStrncpy(buffer, directories.partials[index].c_str(), size);
    return 1;
}

extern "C" std::uint32_t SND_fn_ulGetNumberOfPartialDirectory()
{
    SND_M_LOCK_SOUND();
    SndSharedStateLock lock;
    return static_cast<std::uint32_t>(g_directories.partials.size()) + 1;
}

extern "C" void SND_fn_vPurgeAllDirectories()
{
    // Declared before the locks so that it is destroyed after them: the swap hands it the old
    // entries, and their memory is released once both locks are gone. The language and soft
    // directories are kept.
    std::vector<std::string> partials;
    SND_M_LOCK_SOUND();
    SndSharedStateLock lock;
    std::memset(g_directories.master, 0, sizeof g_directories.master);
    partials.swap(g_directories.partials);
}

extern "C" std::int32_t SND_fn_bIsDataDirectory(const char* path)
{
    if (path == nullptr)
    {
        return 0;
    }
    SND_M_LOCK_SOUND();
    const SndDirectories directories = SND_GetDirectories();
    Match match = MatchDirectory(directories.master, directories.language, path);
    // Goes on only while nothing has matched. A directory too long to take a language folder also
    // ends the search; it is reported below and the answer is 0.
    for (std::size_t i = 0; match == Match::No && i < directories.partials.size(); ++i)
    {
        match = MatchDirectory(directories.partials[i], directories.language, path);
    }
    if (match == Match::TooLong)
    {
        SND_fn_vDisplayError(10, "Invalid size of path.");
    }
    return match == Match::Yes ? 1 : 0;
}

// Set by the library's start before its mutexes exist: the directory lock alone guards it.
extern "C" void SND_fn_vSetSoftDirectory(const char* path)
{
    SndSharedStateLock lock;
    // Null is stored as an empty directory.
    SND_fn_vStrncpy(g_directories.soft, path ? path : "", sizeof g_directories.soft);
}

extern "C" const char* SND_fn_szGetSoftDirectory()
{
    // Points at the live record, not a copy: the text changes under the caller at the next
    // SND_fn_vSetSoftDirectory, so a caller that needs the old value must copy it.
    return g_directories.soft;
}

extern "C" void SND_fn_vSetCurrentLangDirectory(const char* name)
{
    SndSharedStateLock lock;
    std::memset(g_directories.language, 0, sizeof g_directories.language);
    if (name != nullptr)
    {
        // The cleared last byte stays as the terminator: "French-Canadian" is stored as
        // "French-C".
        std::memcpy(g_directories.language, name, strnlen(name, SND_kLanguageSize - 1));
    }
}

extern "C" const char* SND_fn_szGetCurrentLangDirectory()
{
    return g_directories.language;
}

extern "C" void SND_fn_vSetCurrentLanguage(const char* name)
{
    if (name == nullptr)
    {
        return;
    }
    SND_M_LOCK_SOUND();
    // Copied before the change, since the setter below overwrites the stored name and the reload
    // decision needs the old one.
    const std::string previous = SND_GetDirectories().language;
    // Case is ignored, so going from "French" to "french" neither stores the new spelling nor
    // reloads.
    if (Same(previous, name))
    {
        return;
    }
    SND_fn_vSetCurrentLangDirectory(name);
    // The first language set after none only records the name. The reload runs after the new
    // language is stored, so that it finds the new folder, and outside the shared state lock.
    if (!previous.empty())
    {
        SND_fn_vReloadLocalisedDataSnd();
    }
}

SndDirectories SND_GetDirectories()
{
    SndSharedStateLock lock;
    // The returned copy is complete before the lock's destructor runs, so its fields all belong to
    // the same moment.
    return {Stored(g_directories.master), std::string(g_directories.language), g_directories.partials};
}
