// Saved games of the current profile: "SaveN.SAV" in the profile's folder, a 40-byte header ("SAV4", place,
// progress, play seconds, local time, CRC-32 and size of the data) then the game's data block. A save is
// written under a temporary name and renamed over its target, so a failed save never costs the previous one;
// a load verifies the block before it hands it over.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <string>

inline constexpr std::uint32_t PCHD_SAVE_HEADER_SIZE = 40;
inline constexpr std::uint32_t PCHD_SAVE_DATA_SIZE = 51740;

// The last save error.
enum : std::uint32_t
{
    PCHD_SAVE_OK = 0,
    PCHD_SAVE_WRITE_FAILED = 1,
    PCHD_SAVE_READ_ONLY = 2,
    PCHD_SAVE_READ_FAILED = 3,
    PCHD_SAVE_INVALID_DATA = 4,
};

struct PCHD_SaveHeader
{
    std::int32_t place;
    std::int32_t progress;
    std::uint32_t playSeconds;
    SYSTEMTIME time;
    std::uint32_t check;
    std::uint32_t size;
};

struct PCHD_SaveEntry
{
    PCHD_SaveHeader header;
    std::string path;
};

// Lists the current profile's folder unless a list exists.
void PCHD_BuildSaveList();
void PCHD_FreeSaveList();
// The live entries; 0 while no list exists.
int PCHD_GetSaveCount();
// Index-based calls take live indices (0..count-1); any other index, or a call while no list exists, fails
// with a log line.
bool PCHD_GetSaveInfo(int index, std::int32_t* place, std::int32_t* progress, std::uint32_t* playSeconds,
                      SYSTEMTIME* time);
bool PCHD_DeleteSave(int index);
void PCHD_RemoveSaveEntry(int index);
// Index -1 writes a new "SaveN.SAV", the first N for which no file exists.
bool PCHD_SaveGame(int index, std::int32_t place, std::int32_t progress, const void* data, std::uint32_t size);
// The destination is written only when the whole block was read and verified.
bool PCHD_LoadGame(int index, void* destination, std::uint32_t size);
std::uint32_t PCHD_GetLastSaveError();

// The AI save natives' results: entry 0 the last save, 3 the last load; 0 none yet, 1 succeeded, 2 failed.
// Entries 1, 2, 4 and 5, the storage operations of other platforms, report 1 (done) from the start.
void APP_ClearSaveStatus();
void APP_SetSaveStatus(int index, std::uint8_t succeeded);
std::uint32_t APP_GetSaveStatus(int index);
// The word itself, which the AI's save natives write and read; null outside the table.
std::uint32_t* APP_SaveStatusWord(int index);
void APP_SetSavePlace(std::int32_t place);
std::int32_t APP_GetSavePlace();
