/*
 * Turns the settings in effect into profile files and back. Saving builds the whole file in
 * memory, header first and then one chunk per settings group, and puts it in place by a rename;
 * loading reads a file in one piece, checks it and hands the chunks chosen by a mask to the input
 * manager or the settings manager. Loading, saving, resolving and deleting by name all look the
 * profile up in g_ProfileList, so it must be listed first, as PCHD_EnumerateProfiles and
 * PCHD_CreateNewProfile do.
 */
#include "pc/app/profiles.h"

#include "Extern/Base/common/src/base/exception.h"
#include "engine/base/crc32.h"
#include "engine/base/memorybuffer.h"
#include "pc/app/gamesettings.h"
#include "pc/app/inputmanager.h"
#include "pc/app/log.h"
#include "pc/app/replacefile.h"
#include "pc/app/shell.h"
#include "platform/codepage.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "platform/find.h"
#include "platform/widetext.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr char kMagic[4] = {'T', 'V', 'M', '4'};
constexpr const char* kProfileFile = "Profile.DAT";
// The temporary name used by PCHD_SaveProfile. A copy still there afterwards comes from a save
// that ended before the rename, and PCHD_LoadProfile tries it before Profile.DAT.
constexpr const char* kNewProfileFile = "Profile.DA1";
constexpr const char* kTemporarySuffix = ".tmp";
// Larger than any profile the game writes, so that one read takes a whole file.
constexpr std::uint64_t kExpectedFileSize = 4096;
// Gives both the order in which chunks are written and the set of types accepted on loading. A new
// chunk type needs an entry here as well as a case in SaveChunkBody and LoadChunkBody.
constexpr std::uint32_t kChunkOrder[] = {PCHD_CHUNK_INPUT, PCHD_CHUNK_VIDEO, PCHD_CHUNK_AUDIO, PCHD_CHUNK_GAME,
                                         PCHD_CHUNK_FEATURES};

// Closes the handle on every path.
struct FileCloser
{
    HANDLE file;
    ~FileCloser()
    {
        if (file != INVALID_HANDLE_VALUE)
        {
            CloseHandle(file);
        }
    }
};

std::string AnsiName(const WCHAR* name)
{
    char ansi[PCHD_PROFILE_NAME_LENGTH + 1] = {};
    PLAT_WideToAnsi(name, ansi, sizeof ansi);
    return ansi;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WriteAll(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

// The default profile (mask exactly 6) stores one video value differently.
void SaveChunkBody(std::uint32_t type, std::uint32_t mask, MemoryWriteBuffer* buffer)
{
    // Without a settings manager the settings groups write nothing; the buffer stays empty and
    // AppendChunks then leaves the chunk out of the file.
    GameSettingsMgr* settings = APP_GetSettingsManager();
    switch (type)
    {
    case PCHD_CHUNK_INPUT:
        g_InputManager.SaveData(buffer);
        break;
    case PCHD_CHUNK_VIDEO:
        if (settings)
            settings->SaveVideoData(buffer, mask == PCHD_MASK_DEFAULT_PROFILE);
        break;
    case PCHD_CHUNK_AUDIO:
        if (settings)
            settings->SaveAudioData(buffer);
        break;
    case PCHD_CHUNK_GAME:
        if (settings)
            settings->SaveGameSettingsData(buffer);
        break;
    case PCHD_CHUNK_FEATURES:
        if (settings)
            settings->SaveFeaturesData(buffer);
        break;
    default:
        break;
    }
}

void LoadChunkBody(std::uint32_t type, MemoryReadBuffer* buffer)
{
    GameSettingsMgr* settings = APP_GetSettingsManager();
    switch (type)
    {
    case PCHD_CHUNK_INPUT:
        g_InputManager.LoadData(buffer);
        break;
    case PCHD_CHUNK_VIDEO:
        if (settings)
            settings->LoadVideoData(buffer);
        break;
    case PCHD_CHUNK_AUDIO:
        if (settings)
            settings->LoadAudioData(buffer);
        break;
    case PCHD_CHUNK_GAME:
        if (settings)
            settings->LoadGameSettingsData(buffer);
        break;
    case PCHD_CHUNK_FEATURES:
        if (settings)
            settings->LoadFeaturesData(buffer);
        break;
    default:
        break;
    }
}

// Needed beside the mask test: PCHD_MASK_ALL has every bit set, so a foreign type such as 32 would
// pass mask & type on its own.
bool IsChunkType(std::uint32_t type)
{
    for (std::uint32_t known : kChunkOrder)
    {
        if (known == type)
            return true;
    }
    return false;
}

// Takes apart the chunks after the header; with apply, hands the selected ones to their readers; with quiet,
// logs nothing (a verification).
bool ParseChunks(const std::uint8_t* bytes, std::size_t length, std::uint64_t fileSize, std::uint32_t mask, bool apply,
                 bool quiet)
{
    auto fail = [quiet](const char* line)
    {
        if (!quiet)
            APP_LogPrintf("%s", line);
        return false;
    };
    // A file of 26 bytes or fewer has no chunks, which is valid here: nothing is loaded. The
    // header itself is checked by ReadProfileFile.
    if (fileSize <= PCHD_HEADER_SIZE)
    {
        return true;
    }
    const std::uint64_t rest = fileSize - PCHD_HEADER_SIZE;
    if (rest > 0xFFFFFFFFu)
    {
        return fail("[Error] PCHD_ParseChunks() - Chunk is not valid\n");
    }
    if (length < PCHD_HEADER_SIZE)
    {
        return fail("[Error] PCHD_ParseChunks() - Error while reading a chunk header\n");
    }
    const std::uint8_t* chunks = bytes + PCHD_HEADER_SIZE;
    // rest is what the file should hold after the header, got is what was read. For a 46-byte file
    // with one 8-byte body both are 20: the chunk header moves position to 12, the body moves it
    // to 20, and the loop ends.
    const std::uint64_t got = length - PCHD_HEADER_SIZE;
    MemoryReadBuffer body;
    MemoryReadBuffer_Clear(&body);
    // The buffer lives on the stack; this pointer serves only to call MemoryReadBuffer_Release on
    // every return and when a reader throws.
    std::unique_ptr<MemoryReadBuffer, void (*)(MemoryReadBuffer*)> release(&body, MemoryReadBuffer_Release);
    for (std::uint64_t position = 0; position < rest;)
    {
        // position is advanced only after a check against got, so this unsigned subtraction cannot
        // wrap.
        if (got - position < PCHD_CHUNK_HEADER_SIZE)
        {
            return fail("[Error] PCHD_ParseChunks() - Error while reading a chunk header\n");
        }
        std::uint32_t header[3] = {};
        // Bodies can have any length, so a header may start at an unaligned address; copying
        // avoids reading it through a misaligned pointer.
        std::memcpy(header, chunks + position, sizeof header);
        const std::uint32_t type = header[0];
        const std::uint32_t chunkSize = header[1];
        position += PCHD_CHUNK_HEADER_SIZE;
        if (chunkSize == 0)
        {
            continue;
        }
        // Tested against rest first, then against got: a size beyond the end of the file means a
        // damaged chunk, one beyond the bytes read means a short read.
        if (chunkSize > rest - position)
        {
            return fail("[Error] PCHD_ParseChunks() - Chunk is not valid\n");
        }
        if (chunkSize > got - position)
        {
            return fail("[Error] PCHD_ParseChunks() - Error while reading a chunk\n");
        }
        const std::uint8_t* block = chunks + position;
        // Compared before the type is looked at, so damage in an unknown or unselected chunk fails
        // the file too. Chunks are applied as the loop goes, so those before a bad one have
        // already reached their readers when false is returned.
        if (g_Crc32Table.Update(block, chunkSize) != header[2])
        {
            return fail("[Error] PCHD_ParseChunks() - Chunk is not valid\n");
        }
        position += chunkSize;
        if (apply && IsChunkType(type) && (mask & type))
        {
            MemoryReadBuffer_Set(&body, block, chunkSize);
            LoadChunkBody(type, &body);
        }
    }
    return true;
}

// The selected chunks, each behind its header (type, size, check), in the order of kChunkOrder: the file is
// written with one call.
void AppendChunks(std::uint32_t mask, std::vector<std::uint8_t>& image)
{
    MemoryWriteBuffer buffer;
    MemoryWriteBuffer_Clear(&buffer);
    std::unique_ptr<MemoryWriteBuffer, void (*)(MemoryWriteBuffer*)> release(&buffer, MemoryWriteBuffer_Release);
    for (std::uint32_t type : kChunkOrder)
    {
        if (!(mask & type))
        {
            continue;
        }
        MemoryWriteBuffer_Reset(&buffer);
        SaveChunkBody(type, mask, &buffer);
        if (buffer.length == 0)
        {
            continue;
        }
        // Three 32-bit values make the 12 bytes of PCHD_CHUNK_HEADER_SIZE, in the order
        // ParseChunks reads them. The check covers the body alone. A 20-byte body therefore adds
        // 32 bytes to the image.
        const std::uint32_t header[3] = {type, buffer.length, g_Crc32Table.Update(buffer.data, buffer.length)};
        const auto* headerBytes = reinterpret_cast<const std::uint8_t*>(header);
        image.insert(image.end(), headerBytes, headerBytes + sizeof header);
        image.insert(image.end(), buffer.data, buffer.data + buffer.length);
    }
}

// Opens the file and reads it whole, then checks the header. A file too large for one read is refused by the
// chunk check; its header is still read.
bool ReadProfileFile(const char* path, bool quiet, PCHD_LoadFailure* failure, PLAT_FileStart& file)
{
    auto fail = [&](const char* line, PCHD_LoadFailure why)
    {
        if (!quiet)
            APP_LogPrintf("%s", line);
        *failure = why;
        return false;
    };
    switch (PLAT_ReadFileStart(path, kExpectedFileSize, 0xFFFFFFFFu, PCHD_HEADER_SIZE, file))
    {
    case PLAT_ReadStartResult::NotOpened:
        return fail("[Error] PCHD_LoadProfileFile() - Unable to open the profile file\n", PCHD_LoadFailure::Unreadable);
    case PLAT_ReadStartResult::ReadFailed:
        return fail("[Error] PCHD_LoadProfileFile() - Unable to read the profile file header\n",
                    PCHD_LoadFailure::Unreadable);
    case PLAT_ReadStartResult::Read:
        break;
    }
    // The length test comes first, so memcmp does not run on a file shorter than the header. The
    // name stored behind the magic is not compared with anything.
    if (file.length < PCHD_HEADER_SIZE || std::memcmp(file.bytes.get(), kMagic, sizeof kMagic) != 0)
    {
        return fail("[Error] PCHD_LoadProfileFile() - Invalid profile file\n", PCHD_LoadFailure::Invalid);
    }
    return true;
}

// Reads the file when it is there and verifies whole (header, every chunk header and check), quietly.
bool ReadWhole(const std::string& path, PLAT_FileStart& file)
{
    PCHD_LoadFailure failure = PCHD_LoadFailure::None;
    // Mask 0 and apply false make this a dry run: every check is done but no reader is called, so
    // a damaged newer copy changes no setting before PCHD_LoadProfile turns to Profile.DAT.
    return PLAT_NameExists(path.c_str()) && ReadProfileFile(path.c_str(), true, &failure, file) &&
           ParseChunks(file.bytes.get(), file.length, file.size, 0, false, true);
}

// Hands the selected chunks of a file read whole to their readers.
bool ApplyProfileFile(const PLAT_FileStart& file, std::uint32_t mask, PCHD_LoadFailure& why)
{
    bool parsed = false;
    try
    {
        parsed = PCHD_ParseChunks(file.bytes.get(), file.length, file.size, mask);
    }
    catch (const cvn::MemoryException&)
    {
        // A chunk too large to hold: the file is damaged, which must not end the start-up.
        APP_LogPrintf("[Error] PCHD_ParseChunks() - Chunk is not valid\n");
    }
    if (!parsed)
    {
        APP_LogPrintf("[Error] PCHD_LoadProfileFile() - Error while reading the file\n");
        why = PCHD_LoadFailure::Invalid;
    }
    return parsed;
}

// Writes the whole profile file under the temporary name, flushed, then renames it over the target. On
// failure only the temporary file is removed; the target stays as it was.
bool SaveReplacing(std::uint32_t mask, const std::string& temporary, const std::string& target, const WCHAR* name)
{
    const APP_ReplaceResult result =
        APP_WriteReplacing(temporary, target,
                           [mask, name](HANDLE file)
                           {
                               // The vector starts as 26 zero bytes: the magic fills 0 to 3, the
                               // name 4 to 25, and AppendChunks adds the chunks behind them.
                               std::vector<std::uint8_t> image(PCHD_HEADER_SIZE);
                               std::memcpy(image.data(), kMagic, sizeof kMagic);
                               WCHAR copied[PCHD_PROFILE_NAME_LENGTH + 1] = {};
                               PLAT_WideCopy(copied, PCHD_PROFILE_NAME_LENGTH + 1, name);
                               std::memcpy(image.data() + sizeof kMagic, copied, sizeof copied);
                               AppendChunks(mask, image);
                               return WriteAll(file, image.data(), static_cast<DWORD>(image.size()));
                           });
    if (result == APP_ReplaceResult::NotCreated)
    {
        APP_LogPrintf("[Error] PCHD_SaveProfileFile() - Unable to create the profile file [%u]\n",
                      static_cast<unsigned int>(GetLastError()));
    }
    return result == APP_ReplaceResult::Replaced;
}

// Keeps the text behind the pointers returned by PCHD_GetProfilesRoot (0) and
// PCHD_GetProfileFolder (1). The next call of the same function rewrites it, so a result that is
// to be kept must be copied; PCHD_GetProfileFolder rewrites the root's text as well.
std::string& PathBuffer(int which)
{
    static std::string buffers[2];
    return buffers[which];
}
} // namespace

std::string PCHD_JoinPath(const std::string& folder, const char* name)
{
    return folder + "\\" + name;
}

// Really opens the file instead of asking for its attributes, so a folder, a file without read
// access or one held open for writing elsewhere gives false.
bool PCHD_CanOpenForReading(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    FileCloser closer{file};
    return file != INVALID_HANDLE_VALUE;
}

PCHD_ProfileList::~PCHD_ProfileList()
{
    Clear();
}

// Gives the first match or null. The entry still belongs to the list, and the pointer is good
// until Remove or Clear frees it.
PCHD_ProfileEntry* PCHD_ProfileList::Find(const WCHAR* name) const
{
    for (PCHD_ProfileEntry* entry : m_entries)
    {
        if (PLAT_WideCompareNoCase(entry->name, name) == 0)
        {
            return entry;
        }
    }
    return nullptr;
}

// Takes ownership of an entry made with new. Duplicates are not looked for; PCHD_EnumerateProfiles
// does that with Find before it appends.
void PCHD_ProfileList::Append(PCHD_ProfileEntry* entry)
{
    m_entries.push_back(entry);
}

void PCHD_ProfileList::Remove(PCHD_ProfileEntry* entry)
{
    m_entries.remove(entry);
    delete entry;
}

void PCHD_ProfileList::Clear()
{
    for (PCHD_ProfileEntry* entry : m_entries)
    {
        delete entry;
    }
    m_entries.clear();
}

const char* PCHD_GetProfilesRoot()
{
    std::string& root = PathBuffer(0);
    root = std::string(APP_GetProfileBaseFolder()) + "\\TVMSBProfiles";
    return root.c_str();
}

const char* PCHD_GetProfileFolder(const WCHAR* name)
{
    std::string& folder = PathBuffer(1);
    folder = PCHD_JoinPath(PCHD_GetProfilesRoot(), AnsiName(name).c_str());
    return folder.c_str();
}

bool PCHD_IsPlainProfileName(const WCHAR* name)
{
    const std::size_t length = PLAT_WideLength(name);
    if (length == 0 || length > PCHD_PROFILE_NAME_LENGTH)
    {
        return false;
    }
    // The folder is made from the ANSI form, so that form is compared: "." would lead to the root
    // folder itself and ".." to its parent.
    const std::string ansi = AnsiName(name);
    if (ansi == "." || ansi == "..")
    {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i)
    {
        const WCHAR c = name[i];
        if (c < 0x20 || c == '\\' || c == '/' || c == ':' || c == 0x7F)
        {
            return false;
        }
    }
    return true;
}

bool PCHD_CreateProfileFolder(const WCHAR* name)
{
    if (!PCHD_IsPlainProfileName(name))
    {
        return false;
    }
    // CreateDirectoryA makes only the last folder of a path, so the root must be there before the
    // profile's own folder.
    const std::string root = PCHD_GetProfilesRoot();
    if (!Exists(root) && !CreateDirectoryA(root.c_str(), nullptr))
    {
        return false;
    }
    const std::string folder = PCHD_GetProfileFolder(name);
    return Exists(folder) || CreateDirectoryA(folder.c_str(), nullptr);
}

void PCHD_EnumerateProfiles()
{
    const std::string root = PCHD_GetProfilesRoot();
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((root + "\\*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
    {
        return;
    }
    do
    {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || std::strcmp(found.cFileName, ".") == 0 ||
            std::strcmp(found.cFileName, "..") == 0)
        {
            continue;
        }
        WCHAR name[PCHD_PROFILE_NAME_LENGTH + 1] = {};
        PLAT_AnsiToWide(found.cFileName, name, PCHD_PROFILE_NAME_LENGTH + 1);
        const std::string folder = PCHD_JoinPath(root, found.cFileName);
        // Names already listed are skipped, so a second run adds only new folders. A folder with
        // only Profile.DA1 counts too, since PCHD_LoadProfile can take the profile from that copy.
        if (g_ProfileList.Find(name) || !(PCHD_CanOpenForReading(PCHD_JoinPath(folder, kProfileFile)) ||
                                          PCHD_CanOpenForReading(PCHD_JoinPath(folder, kNewProfileFile))))
        {
            continue;
        }
        auto* entry = new PCHD_ProfileEntry{};
        std::memcpy(entry->name, name, sizeof name);
        // The path uses the name found on disk, not one rebuilt from the converted wide name, so
        // later loads and saves reach this very folder.
        entry->folder = folder;
        g_ProfileList.Append(entry);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

bool PCHD_WriteChunks(std::uint32_t mask, HANDLE file)
{
    std::vector<std::uint8_t> image;
    AppendChunks(mask, image);
    return WriteAll(file, image.data(), static_cast<DWORD>(image.size()));
}

bool PCHD_SaveProfileFile(std::uint32_t mask, const char* path, const WCHAR* name)
{
    return SaveReplacing(mask, std::string(path) + kTemporarySuffix, path, name);
}

bool PCHD_LoadProfileFile(const char* path, std::uint32_t mask, PCHD_LoadFailure* failure)
{
    PCHD_LoadFailure ignored = PCHD_LoadFailure::None;
    PCHD_LoadFailure& why = failure ? *failure : ignored;
    why = PCHD_LoadFailure::None;
    PLAT_FileStart file;
    return ReadProfileFile(path, false, &why, file) && ApplyProfileFile(file, mask, why);
}

bool PCHD_ParseChunks(const std::uint8_t* bytes, std::size_t length, std::uint64_t fileSize, std::uint32_t mask)
{
    return ParseChunks(bytes, length, fileSize, mask, true, false);
}

bool PCHD_LoadProfile(const WCHAR* name, PCHD_LoadFailure* failure)
{
    // In safe mode the mask below becomes 0xFFFFFFFD: the video chunk is still checked but not
    // applied, so the video settings in effect stay.
    PCHD_ProfileEntry* entry = g_ProfileList.Find(name);
    if (!entry)
    {
        APP_LogPrintf("[Error] PCHD_LoadProfile() - Unable to find the profile in the profile entries\n");
        if (failure)
            *failure = PCHD_LoadFailure::Unreadable;
        return false;
    }
    // A newer copy left by an interrupted save is taken only when it is whole, as it was read then.
    const std::uint32_t mask = APP_IsSafeMode() ? PCHD_MASK_ALL & ~PCHD_CHUNK_VIDEO : PCHD_MASK_ALL;
    PCHD_LoadFailure ignored = PCHD_LoadFailure::None;
    PCHD_LoadFailure& why = failure ? *failure : ignored;
    why = PCHD_LoadFailure::None;
    PLAT_FileStart newer;
    const bool loaded = ReadWhole(PCHD_JoinPath(entry->folder, kNewProfileFile), newer)
                            ? ApplyProfileFile(newer, mask, why)
                            : PCHD_LoadProfileFile(PCHD_JoinPath(entry->folder, kProfileFile).c_str(), mask, &why);
    if (!loaded)
    {
        APP_LogPrintf("[Error] PCHD_LoadProfile() - PCHD_LoadProfileFile() failed\n");
        return false;
    }
    return true;
}

bool PCHD_SaveProfile(const WCHAR* name, bool removeOnFailure)
{
    PCHD_ProfileEntry* entry = g_ProfileList.Find(name);
    if (!entry)
    {
        APP_LogPrintf("[Error] PCHD_SaveProfile() - Unable to find the profile in the profile entries\n");
        return false;
    }
    // A folder found on disk may have a name that PCHD_CreateProfileFolder refuses, so an existing
    // entry folder is enough.
    if (!PCHD_CreateProfileFolder(name) && !Exists(entry->folder))
    {
        APP_LogPrintf("[Error] PCHD_SaveProfile() - Unable to create the profile directory\n");
        return false;
    }
    if (SaveReplacing(PCHD_MASK_ALL, PCHD_JoinPath(entry->folder, kNewProfileFile),
                      PCHD_JoinPath(entry->folder, kProfileFile), name))
    {
        return true;
    }
    // Deletes the files and the folder but not the list entry, which the caller still has to take
    // out, as PCHD_CreateNewProfile does.
    if (removeOnFailure)
    {
        PCHD_DeleteProfile(name);
    }
    APP_LogPrintf("[Error] PCHD_SaveProfile() - Unable to write the profile file\n");
    return false;
}

bool PCHD_ResolveProfile(const WCHAR* name)
{
    PCHD_ProfileEntry* entry = g_ProfileList.Find(name);
    if (!entry)
    {
        APP_LogPrintf("[Error] PCHD_ResolveProfile() - Unable to find the profile in the profile entries\n");
        return false;
    }
    // Being able to open the file is enough; its content is not checked here. Otherwise a new file
    // is written from the settings in effect.
    if (PCHD_CanOpenForReading(PCHD_JoinPath(entry->folder, kProfileFile)))
    {
        return true;
    }
    return PCHD_CreateProfileFolder(name) && PCHD_SaveProfile(name, false);
}

bool PCHD_DeleteProfileFiles(const std::string& folder)
{
    // Saved games go first and Profile.DAT last: when a saved game cannot be deleted, the profile
    // file is still there and PCHD_EnumerateProfiles still finds the folder.
    const bool savesDeleted =
        PCHD_ForEachFile([](const char* path) { return DeleteFileA(path) != FALSE; }, folder.c_str(), "Save*.SAV");
    if (!savesDeleted)
    {
        return false;
    }
    // Temporary files left by an interrupted save.
    PCHD_ForEachFile([](const char* path) { return DeleteFileA(path) != FALSE; }, folder.c_str(),
                     (std::string("*") + kTemporarySuffix).c_str());
    for (const char* file : {kNewProfileFile, kProfileFile})
    {
        const std::string path = PCHD_JoinPath(folder, file);
        if (PCHD_CanOpenForReading(path) && !DeleteFileA(path.c_str()))
        {
            return false;
        }
    }
    return true;
}

bool PCHD_DeleteProfile(const WCHAR* name)
{
    PCHD_ProfileEntry* entry = g_ProfileList.Find(name);
    if (!entry)
    {
        APP_LogPrintf("[Warning] PCHD_DeleteProfile() - Profile was not found\n");
        return false;
    }
    // RemoveDirectoryA removes only an empty folder, so any other file left in it gives false
    // although the profile's own files are gone. The list entry is left to the caller.
    return PCHD_DeleteProfileFiles(entry->folder) && RemoveDirectoryA(entry->folder.c_str());
}

int PCHD_CreateNewProfile(const WCHAR* name)
{
    if (!PCHD_CreateProfileFolder(name))
    {
        APP_LogPrintf("[Error] PCHD_CreateNewProfile() - Path creation failed\n");
        return 4;
    }
    auto* entry = new PCHD_ProfileEntry{};
    PLAT_WideCopy(entry->name, PCHD_PROFILE_NAME_LENGTH + 1, name);
    entry->folder = PCHD_GetProfileFolder(name);
    // Listed before the save, because PCHD_SaveProfile finds the folder through the list.
    g_ProfileList.Append(entry);
    if (PCHD_SaveProfile(name, true))
    {
        return 0;
    }
    // The failed save left the entry in the list, so the pointer is still valid here.
    g_ProfileList.Remove(entry);
    return 5;
}

bool PCHD_SaveDefaultProfile()
{
    // The root folder must exist already; it is not created here.
    const std::string path = PCHD_JoinPath(PCHD_GetProfilesRoot(), "DefaultProfile.DAT");
    if (!PCHD_SaveProfileFile(PCHD_MASK_DEFAULT_PROFILE, path.c_str(), u"Default"))
    {
        APP_LogPrintf("[Error] Error while writing the default profile\n");
        return false;
    }
    return true;
}

void PCHD_LoadDefaultProfile()
{
    const std::string path = PCHD_JoinPath(PCHD_GetProfilesRoot(), "DefaultProfile.DAT");
    // Safe mode takes only the audio chunk and leaves the video settings alone.
    const std::uint32_t mask = APP_IsSafeMode() ? PCHD_CHUNK_AUDIO : PCHD_MASK_DEFAULT_PROFILE;
    if (!PCHD_LoadProfileFile(path.c_str(), mask))
    {
        APP_LogPrintf("[Error] Error while loading the default profile\n");
        // A missing file ends here too, so the next load finds one written from the settings in
        // effect.
        PCHD_SaveDefaultProfile();
    }
}

void PCHD_LoadSafeProfile()
{
    const std::string path = PCHD_JoinPath(PCHD_GetProfilesRoot(), "SafeProfile.DAT");
    // Takes the video chunk only. Unlike the default profile, this file is not written anew when
    // it cannot be loaded.
    if (!PCHD_LoadProfileFile(path.c_str(), PCHD_CHUNK_VIDEO))
    {
        APP_LogPrintf("[Error] Error while loading the safe mode profile\n");
    }
}

bool PCHD_ForEachFile(const std::function<bool(const char* path)>& callback, const char* folder, const char* pattern)
{
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(PCHD_JoinPath(folder, pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
    {
        // No match counts as success, so deleting the saved games of a profile that has none
        // passes.
        return true;
    }
    bool result = true;
    do
    {
        const bool isFile = !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        if (isFile && !callback(PCHD_JoinPath(folder, found.cFileName).c_str()))
        {
            // Left by break and not by return, so that FindClose below still runs.
            result = false;
            break;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return result;
}
