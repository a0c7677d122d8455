/*
 * Lists the current profile's save files and saves, loads, describes and deletes them by index.
 * Building the list reads just the header of each file, and a removed entry leaves an empty slot
 * until the list is freed. A successful save or load drops the list, as do the failures that go
 * through FailSave, so it must be built again before the next index-based call. The reason for a
 * failure stays behind in the last error, while the status table is separate state that saving and
 * loading here do not fill in.
 */
#include "pc/app/savegames.h"

#include "engine/base/crc32.h"
#include "engine/base/engclock.h"
#include "pc/app/log.h"
#include "pc/app/menumanager.h"
#include "pc/app/profilefrontend.h"
#include "pc/app/replacefile.h"
#include "platform/clock.h"
#include "platform/files.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace
{
// Four raw characters without a terminator, so that sizeof kMagic is exactly the four bytes at the
// start of the header.
constexpr char kMagic[4] = {'S', 'A', 'V', '4'};
// Appended to the full target path, so Save3.SAV is first written as Save3.SAV.tmp in the same
// folder, and the rename never has to cross volumes.
constexpr const char* kTemporarySuffix = ".tmp";
constexpr int kStatusEntries = 6;

// Emptied slots stay, so that indices count live entries only.
std::optional<std::vector<std::unique_ptr<PCHD_SaveEntry>>> g_saveList;
std::uint32_t g_lastSaveError = PCHD_SAVE_OK;
// Entries 1, 2, 4 and 5 are storage operations this platform has nothing to wait for (the profile and
// storage checks of the start-up, the space check): done from the start. The start-up waits for them.
std::uint32_t g_saveStatus[kStatusEntries] = {0, 1, 1, 0, 1, 1};
// -1 until a place is set. PCHD_SaveGame does not read it: the place stored in a save is the one
// passed to that call.
std::int32_t g_savePlace = -1;

// Closes the handle on every path.
struct FileCloser
{
    // May be INVALID_HANDLE_VALUE after a failed open; the destructor then has nothing to close.
    HANDLE file;
    ~FileCloser()
    {
        if (file != INVALID_HANDLE_VALUE)
        {
            CloseHandle(file);
        }
    }
};

// Copies bytes instead of casting the pointer, because a position inside a byte buffer carries no
// alignment guarantee for T. The caller must make sure that offset + sizeof value lies inside the
// buffer.
template <class T> void Put(std::uint8_t* bytes, std::size_t offset, T value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}

template <class T> T Get(const std::uint8_t* bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Fills exactly 40 bytes: the magic at 0, three 32-bit values at 4, 8 and 12, eight 16-bit time
// fields from 16 (the last, the milliseconds, at 16 + 2 * 7 = 30), the checksum at 32 and the size
// at 36. Writing field by field keeps the file layout independent of how the compiler lays out the
// struct. DecodeHeader must mirror every change made here.
void EncodeHeader(const PCHD_SaveHeader& header, std::uint8_t* bytes)
{
    std::memcpy(bytes, kMagic, sizeof kMagic);
    Put(bytes, 4, header.place);
    Put(bytes, 8, header.progress);
    Put(bytes, 12, header.playSeconds);
    const WORD time[8] = {header.time.wYear, header.time.wMonth,  header.time.wDayOfWeek, header.time.wDay,
                          header.time.wHour, header.time.wMinute, header.time.wSecond,    header.time.wMilliseconds};
    for (int field = 0; field < 8; ++field)
    {
        Put(bytes, 16 + 2 * field, time[field]);
    }
    Put(bytes, 32, header.check);
    Put(bytes, 36, header.size);
}

// False when the magic is not "SAV4".
bool DecodeHeader(const std::uint8_t* bytes, PCHD_SaveHeader* header)
{
    // The fields are filled before the magic is compared, so after a false result they hold
    // whatever the file contained and must not be used. The buffer must hold all 40 bytes.
    header->place = Get<std::int32_t>(bytes, 4);
    header->progress = Get<std::int32_t>(bytes, 8);
    header->playSeconds = Get<std::uint32_t>(bytes, 12);
    WORD* time[8] = {&header->time.wYear, &header->time.wMonth,  &header->time.wDayOfWeek, &header->time.wDay,
                     &header->time.wHour, &header->time.wMinute, &header->time.wSecond,    &header->time.wMilliseconds};
    for (int field = 0; field < 8; ++field)
    {
        *time[field] = Get<WORD>(bytes, 16 + 2 * field);
    }
    header->check = Get<std::uint32_t>(bytes, 32);
    header->size = Get<std::uint32_t>(bytes, 36);
    return std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

// ReadFile also succeeds when the file ends early, so the byte count is compared too; a file
// shorter than the header is turned down this way.
bool ReadExactly(HANDLE file, void* data, DWORD size)
{
    DWORD got = 0;
    return ReadFile(file, data, size, &got, nullptr) && got == size;
}

bool WriteExactly(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

// The entry of a live index; null, with a log line, for any other index or while no list exists.
PCHD_SaveEntry* LiveEntry(const char* caller, int index)
{
    if (g_saveList && index >= 0)
    {
        int live = 0;
        for (const std::unique_ptr<PCHD_SaveEntry>& entry : *g_saveList)
        {
            // The counter moves only on filled slots, because && skips the increment for an empty
            // one. With the slots A, empty, C, index 1 passes A at count 0, skips the gap and
            // returns C.
            if (entry && live++ == index)
            {
                return entry.get();
            }
        }
    }
    APP_LogPrintf("[Error] %s() - Invalid save index (%d)\n", caller, index);
    return nullptr;
}

// Adds the file to the list, which must already exist, when its header can be read, has the magic
// and states PCHD_SAVE_DATA_SIZE. Other files are skipped without a log line. The data block is
// not looked at, so a listed save can still fail its checksum in PCHD_LoadGame.
void TakeIfSave(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    FileCloser closer{file};
    std::uint8_t bytes[PCHD_SAVE_HEADER_SIZE];
    auto entry = std::make_unique<PCHD_SaveEntry>();
    if (file != INVALID_HANDLE_VALUE && ReadExactly(file, bytes, sizeof bytes) && DecodeHeader(bytes, &entry->header) &&
        entry->header.size == PCHD_SAVE_DATA_SIZE)
    {
        entry->path = path;
        g_saveList->push_back(std::move(entry));
    }
}

bool IsReadOnly(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the read-only bit included. Without the first test
    // a file that does not exist yet would count as read-only, and no new save could be written.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// Freeing the list destroys its entries, so a caller must not use an entry pointer after this. It
// returns false so that callers can fail in one statement.
bool FailSave(std::uint32_t error)
{
    PCHD_FreeSaveList();
    g_lastSaveError = error;
    return false;
}

// The format must take exactly one string, the path.
bool FailLoad(const char* format, const std::string& path, std::uint32_t error)
{
    APP_LogPrintf(format, path.c_str());
    return FailSave(error);
}
} // namespace

void PCHD_BuildSaveList()
{
    if (g_saveList)
    {
        return;
    }
    // The list exists from here on even without a profile. It then stays empty, and later calls
    // return early until PCHD_FreeSaveList is called.
    g_saveList.emplace();
    // The saves live in the folder where the current profile was found, whatever its name.
    if (const PCHD_ProfileEntry* profile = PROF_GetCurrentProfile())
    {
        PCHD_ForEachFile(
            [](const char* path)
            {
                TakeIfSave(path);
                return true;
            },
            profile->folder.c_str(), "Save*.SAV");
    }
}

void PCHD_FreeSaveList()
{
    g_saveList.reset();
}

int PCHD_GetSaveCount()
{
    int live = 0;
    if (g_saveList)
    {
        for (const std::unique_ptr<PCHD_SaveEntry>& entry : *g_saveList)
        {
            live += entry ? 1 : 0;
        }
    }
    return live;
}

bool PCHD_GetSaveInfo(int index, std::int32_t* place, std::int32_t* progress, std::uint32_t* playSeconds,
                      SYSTEMTIME* time)
{
    // With an invalid index the four outputs are left untouched.
    const PCHD_SaveEntry* entry = LiveEntry("PCHD_GetSaveInfo", index);
    if (!entry)
    {
        return false;
    }
    *place = entry->header.place;
    *progress = entry->header.progress;
    *playSeconds = entry->header.playSeconds;
    *time = entry->header.time;
    return true;
}

bool PCHD_DeleteSave(int index)
{
    const PCHD_SaveEntry* entry = LiveEntry("PCHD_DeleteSave", index);
    if (!entry || !DeleteFileA(entry->path.c_str()))
    {
        return false;
    }
    // The entry goes only after the file is gone, so a file that could not be deleted stays
    // listed.
    PCHD_RemoveSaveEntry(index);
    return true;
}

// Empties the slot and leaves the file on disk alone. The live indices above it move down by one:
// after index 1 of 0 to 3 is removed, the former 2 is found at 1.
void PCHD_RemoveSaveEntry(int index)
{
    if (const PCHD_SaveEntry* entry = LiveEntry("PCHD_RemoveSaveEntry", index))
    {
        for (std::unique_ptr<PCHD_SaveEntry>& slot : *g_saveList)
        {
            if (slot.get() == entry)
            {
                slot.reset();
            }
        }
    }
}

bool PCHD_SaveGame(int index, std::int32_t place, std::int32_t progress, const void* data, std::uint32_t size)
{
    g_lastSaveError = PCHD_SAVE_OK;
    if (g_ZelMenuManager)
    {
        // The save page sets this flag so that closing it does not free the list the index refers
        // to. It is cleared before the first check, so a failed save does not leave it set.
        g_ZelMenuManager->saveRequested = false;
    }
    std::string target;
    if (index != -1)
    {
        const PCHD_SaveEntry* entry = LiveEntry("PCHD_SaveGame", index);
        if (!entry)
        {
            // Failures up to the profile check set the error but keep the list; the later ones
            // drop it through FailSave.
            g_lastSaveError = PCHD_SAVE_WRITE_FAILED;
            return false;
        }
        target = entry->path;
    }
    const PCHD_ProfileEntry* profile = PROF_GetCurrentProfile();
    if (!profile || !PCHD_ResolveProfile(profile->name))
    {
        g_lastSaveError = PCHD_SAVE_WRITE_FAILED;
        return false;
    }
    // A new save takes the first free name: a save that exists but cannot be read is still a save.
    for (unsigned int n = 0; target.empty(); ++n)
    {
        // An overwrite comes with its target already set and never enters this loop. With
        // Save0.SAV and Save2.SAV present, n = 0 is taken and n = 1 yields Save1.SAV.
        const std::string candidate = PCHD_JoinPath(profile->folder, ("Save" + std::to_string(n) + ".SAV").c_str());
        if (GetFileAttributesA(candidate.c_str()) == INVALID_FILE_ATTRIBUTES)
        {
            target = candidate;
        }
    }
    // The rename would replace a read-only file; the save must not.
    if (IsReadOnly(target))
    {
        APP_LogPrintf("[Error] PCHD_SaveGame() - Unable to create the file ('%s')\n", target.c_str());
        return FailSave(PCHD_SAVE_READ_ONLY);
    }
    PCHD_SaveHeader header{};
    header.place = place;
    header.progress = progress;
    header.playSeconds = TIM_GetPlayTimeSeconds();
    GetLocalTime(&header.time);
    // The checksum covers the data block alone, not the header, and PCHD_LoadGame computes it over
    // the same bytes. TakeIfSave later lists the file only if size is PCHD_SAVE_DATA_SIZE.
    header.check = g_Crc32Table.Update(data, size);
    header.size = size;
    const APP_ReplaceResult result = APP_WriteReplacing(
        target + kTemporarySuffix, target,
        [&](HANDLE file)
        {
            std::uint8_t bytes[PCHD_SAVE_HEADER_SIZE];
            EncodeHeader(header, bytes);
            if (!WriteExactly(file, bytes, sizeof bytes))
            {
                APP_LogPrintf("[Error] PCHD_SaveGame() - Unable to write the file header ('%s')\n", target.c_str());
                return false;
            }
            if (!WriteExactly(file, data, size))
            {
                APP_LogPrintf("[Error] PCHD_SaveGame() - Unable to write the file data ('%s')\n", target.c_str());
                return false;
            }
            return true;
        });
    // The writer has already logged its own failures, so only a temporary file that was not
    // created still gets a line here. A failed flush or rename shows up in the error code alone.
    if (result == APP_ReplaceResult::NotCreated)
    {
        APP_LogPrintf("[Error] PCHD_SaveGame() - Unable to create the file ('%s')\n", target.c_str());
    }
    if (result != APP_ReplaceResult::Replaced)
    {
        return FailSave(PCHD_SAVE_WRITE_FAILED);
    }
    // The list no longer matches the disk: a file was added or the header of an existing one has
    // changed. The next build reads the headers again.
    PCHD_FreeSaveList();
    return true;
}

bool PCHD_LoadGame(int index, void* destination, std::uint32_t size)
{
    g_lastSaveError = PCHD_SAVE_OK;
    if (g_ZelMenuManager)
    {
        g_ZelMenuManager->loadRequested = false;
    }
    const PCHD_SaveEntry* entry = LiveEntry("PCHD_LoadGame", index);
    if (!entry)
    {
        g_lastSaveError = PCHD_SAVE_READ_FAILED;
        return false;
    }
    const std::string path = entry->path;
    // Header and data in one read, into a buffer of this module: a damaged save must not reach the caller's
    // block. A size too large for one read still opens the file, reading nothing.
    const std::uint64_t wanted = std::uint64_t{PCHD_SAVE_HEADER_SIZE} + size;
    // The sum is made in 64 bits because it can pass the 32-bit limit: 0xFFFFFFF0 + 40 is
    // 0x100000018, which is caught here, whereas in 32 bits it would wrap to 24.
    const std::uint64_t taken = wanted > 0xFFFFFFFFu ? 0 : wanted;
    PLAT_FileStart file;
    const PLAT_ReadStartResult result = PLAT_ReadFileStart(path.c_str(), taken, taken, taken, file);
    if (result == PLAT_ReadStartResult::NotOpened)
    {
        return FailLoad("[Error] PCHD_LoadGame() - Unable to open '%s'\n", path, PCHD_SAVE_READ_FAILED);
    }
    if (wanted > 0xFFFFFFFFu)
    {
        return FailLoad("[Error] PCHD_LoadGame() - Invalid game data size ('%s')\n", path, PCHD_SAVE_INVALID_DATA);
    }
    const std::uint8_t* bytes = file.bytes.get();
    const std::size_t got = file.length;
    const bool read = result == PLAT_ReadStartResult::Read;
    PCHD_SaveHeader header{};
    // The checks run from the outside in, so that each one reads only bytes known to be there: 40
    // bytes for the header, then the magic, the stated size, the full length and last the
    // checksum. A cut-off file whose header is intact therefore counts as a read failure, not as
    // invalid data.
    if (got < PCHD_SAVE_HEADER_SIZE)
    {
        return FailLoad("[Error] PCHD_LoadGame() - Error while reading the file header ('%s')\n", path,
                        PCHD_SAVE_READ_FAILED);
    }
    if (!DecodeHeader(bytes, &header))
    {
        return FailLoad("[Error] PCHD_LoadGame() - Invalid save game file ('%s')\n", path, PCHD_SAVE_INVALID_DATA);
    }
    if (header.size != size)
    {
        return FailLoad("[Error] PCHD_LoadGame() - Invalid game data size ('%s')\n", path, PCHD_SAVE_INVALID_DATA);
    }
    const std::uint8_t* block = bytes + PCHD_SAVE_HEADER_SIZE;
    if (!read || got < wanted)
    {
        return FailLoad("[Error] PCHD_LoadGame() - Error while reading the saved buffer ('%s')\n", path,
                        PCHD_SAVE_READ_FAILED);
    }
    if (g_Crc32Table.Update(block, size) != header.check)
    {
        return FailLoad("[Error] PCHD_LoadGame() - Invalid game data ('%s')\n", path, PCHD_SAVE_INVALID_DATA);
    }
    std::memcpy(destination, block, size);
    PCHD_FreeSaveList();
    return true;
}

std::uint32_t PCHD_GetLastSaveError()
{
    return g_lastSaveError;
}

void APP_ClearSaveStatus()
{
    g_saveStatus[0] = 0;
    g_saveStatus[3] = 0;
}

void APP_SetSaveStatus(int index, std::uint8_t succeeded)
{
    // Any nonzero value is stored as 1 and zero as 2, so that a failure differs from 0, which
    // means no result yet. An index outside the table is ignored.
    if (index >= 0 && index < kStatusEntries)
    {
        g_saveStatus[index] = succeeded ? 1 : 2;
    }
}

std::uint32_t APP_GetSaveStatus(int index)
{
    // An index outside the table reads as 0, the same as no result yet.
    return index >= 0 && index < kStatusEntries ? g_saveStatus[index] : 0;
}

// The pointer stays valid for the whole run, since the table is static. A write through it
// bypasses the 1 or 2 mapping of APP_SetSaveStatus.
std::uint32_t* APP_SaveStatusWord(int index)
{
    return index >= 0 && index < kStatusEntries ? &g_saveStatus[index] : nullptr;
}

void APP_SetSavePlace(std::int32_t place)
{
    g_savePlace = place;
}

std::int32_t APP_GetSavePlace()
{
    return g_savePlace;
}
