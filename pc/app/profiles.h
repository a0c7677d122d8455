// Player profiles on disk: one folder per profile under "<base>\TVMSBProfiles", each holding "Profile.DAT"
// and the saved games; the shared "DefaultProfile.DAT" and "SafeProfile.DAT" in the root folder. A profile
// file is "TVM4", a 22-byte UTF-16 name, then chunks {type, size, CRC-32 of the body} of the settings
// groups. Every file is written under a temporary name, flushed and renamed over its target in one step, so
// a failed or interrupted save leaves the previous file as it was.
#pragma once

#include "platform/handle.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

inline constexpr int PCHD_PROFILE_NAME_LENGTH = 10;
inline constexpr std::uint32_t PCHD_HEADER_SIZE = 26;
inline constexpr std::uint32_t PCHD_CHUNK_HEADER_SIZE = 12;

// Chunk types; each is also its bit in a chunk mask.
inline constexpr std::uint32_t PCHD_CHUNK_INPUT = 1;
inline constexpr std::uint32_t PCHD_CHUNK_VIDEO = 2;
inline constexpr std::uint32_t PCHD_CHUNK_AUDIO = 4;
inline constexpr std::uint32_t PCHD_CHUNK_GAME = 8;
inline constexpr std::uint32_t PCHD_CHUNK_FEATURES = 16;
inline constexpr std::uint32_t PCHD_MASK_ALL = 0xFFFFFFFFu;
inline constexpr std::uint32_t PCHD_MASK_DEFAULT_PROFILE = PCHD_CHUNK_VIDEO | PCHD_CHUNK_AUDIO;

struct PCHD_ProfileEntry
{
    WCHAR name[PCHD_PROFILE_NAME_LENGTH + 1];
    std::string folder; // the folder it was found or created in
};

// The known profiles, in the order found or created. Names match without regard to case.
class PCHD_ProfileList
{
public:
    PCHD_ProfileList() = default;
    virtual ~PCHD_ProfileList();
    PCHD_ProfileList(const PCHD_ProfileList&) = delete;
    PCHD_ProfileList& operator=(const PCHD_ProfileList&) = delete;

    PCHD_ProfileEntry* Find(const WCHAR* name) const;
    void Append(PCHD_ProfileEntry* entry);
    // Takes the entry out of the list and frees it.
    void Remove(PCHD_ProfileEntry* entry);
    void Clear();
    std::size_t Count() const { return m_entries.size(); }
    const std::list<PCHD_ProfileEntry*>& Entries() const { return m_entries; }

private:
    std::list<PCHD_ProfileEntry*> m_entries;
};

extern PCHD_ProfileList g_ProfileList;

// Why a load failed: the file could not be opened or read, or it was read and found damaged.
enum class PCHD_LoadFailure
{
    None,
    Unreadable,
    Invalid,
};

// "folder\name".
std::string PCHD_JoinPath(const std::string& folder, const char* name);
bool PCHD_CanOpenForReading(const std::string& path);
const char* PCHD_GetProfilesRoot();
const char* PCHD_GetProfileFolder(const WCHAR* name);
// True for a name that can be one plain folder: 1..10 characters of the code page, no "." or "..", no
// path separators, colons or control characters.
bool PCHD_IsPlainProfileName(const WCHAR* name);
bool PCHD_CreateProfileFolder(const WCHAR* name);
void PCHD_EnumerateProfiles();
bool PCHD_WriteChunks(std::uint32_t mask, HANDLE file);
bool PCHD_SaveProfileFile(std::uint32_t mask, const char* path, const WCHAR* name);
// The chunks of a profile file read whole from its start (header included; fileSize is the size it had), in
// one piece.
bool PCHD_ParseChunks(const std::uint8_t* bytes, std::size_t length, std::uint64_t fileSize, std::uint32_t mask);
bool PCHD_LoadProfileFile(const char* path, std::uint32_t mask, PCHD_LoadFailure* failure = nullptr);
bool PCHD_LoadProfile(const WCHAR* name, PCHD_LoadFailure* failure = nullptr);
bool PCHD_SaveProfile(const WCHAR* name, bool removeOnFailure);
bool PCHD_ResolveProfile(const WCHAR* name);
bool PCHD_DeleteProfile(const WCHAR* name);
// Deletes the saves, the profile files and stale temporary files of the folder.
bool PCHD_DeleteProfileFiles(const std::string& folder);
// 0 created, 4 the folder could not be created, 5 the profile file could not be written.
int PCHD_CreateNewProfile(const WCHAR* name);
bool PCHD_SaveDefaultProfile();
void PCHD_LoadDefaultProfile();
void PCHD_LoadSafeProfile();
bool PCHD_ForEachFile(const std::function<bool(const char* path)>& callback, const char* folder, const char* pattern);
