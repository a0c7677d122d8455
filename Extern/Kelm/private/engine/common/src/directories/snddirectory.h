// The data directories: the master directory (the last resort of every search), partial directories
// searched before it in the order they were added, the language sub-folder of localised files, and the
// soft directory (the folder of the library's own files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t SND_kDirectorySize = 256;
inline constexpr std::size_t SND_kLanguageSize = 9;

extern "C"
{
void SND_fn_vSetMasterDirectory(const char* path);
std::int32_t SND_fn_bGetMasterDirectory(char* buffer, std::uint32_t size);
void SND_fn_vAddPartialDirectory(const char* path);
void SND_fn_vRemovePartialDirectory(const char* path);
std::int32_t SND_fn_bGetOnePartialDirectory(std::uint32_t index, char* buffer, std::uint32_t size);
// The partial directories plus one: the master counts.
std::uint32_t SND_fn_ulGetNumberOfPartialDirectory();
void SND_fn_vPurgeAllDirectories();
std::int32_t SND_fn_bIsDataDirectory(const char* path);
void SND_fn_vSetSoftDirectory(const char* path);
const char* SND_fn_szGetSoftDirectory();
// At most 8 characters, stored without reloading anything.
void SND_fn_vSetCurrentLangDirectory(const char* name);
const char* SND_fn_szGetCurrentLangDirectory();
// A change from one language to another reloads the project's localised data.
void SND_fn_vSetCurrentLanguage(const char* name);
}

// A copy of the directories taken under their lock, for searches that test files (a call out) after it.
struct SndDirectories
{
    std::string master;
    std::string language;
    std::vector<std::string> partials;
};
SndDirectories SND_GetDirectories();
