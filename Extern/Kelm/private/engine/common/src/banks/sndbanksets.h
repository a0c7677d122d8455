// The project's bank sets: named groups of banks that the game loads and unloads together. The project
// load copies them once; every set starts unloaded with no request in progress.
#pragma once

#include <cstddef>
#include <cstdint>

struct SndBank;

inline constexpr std::size_t SND_kBankSetNameSize = 36;
inline constexpr std::size_t SND_kStoredBankSetSize = 48;
inline constexpr std::size_t SND_kStoredBankSetMemberSize = 44;
inline constexpr std::int32_t SND_kBankSetUnloaded = 5;

struct SndBankSetMember
{
    char bankName[SND_kBankSetNameSize];
    SndBank* loadHandle;
    SndBank* unloadHandle;
};

struct SndBankSet
{
    char name[SND_kBankSetNameSize];
    std::int32_t state;
    SndBankSetMember* members;
    std::uint32_t memberCount;
};

// Load statuses: 2 pending, 3 loaded, 1 failed; unload statuses: 1 pending, 2 unloaded; 0 invalid.
inline constexpr std::int32_t SND_kBankSetLoading = 1;
inline constexpr std::int32_t SND_kBankSetLoaded = 2;
inline constexpr std::int32_t SND_kBankSetLoadFailed = 3;
inline constexpr std::int32_t SND_kBankSetUnloading = 4;

extern "C"
{
// Mode 0 commits at once; mode 1 only queues (the caller commits). Null after a report when the name is
// unknown or the set already is in (or out of) memory.
SndBankSet* SND_fn_hLoadBankSetSnd(const char* name, std::int32_t mode);
SndBankSet* SND_fn_hUnLoadBankSetSnd(const char* name, std::int32_t mode);
void SND_fn_vCommitBankSetRequestsSnd();
// The per-frame step of the bank loading.
std::int32_t SND_fn_lPollBankSetLoadSnd();
std::int32_t SND_fn_bIsBankLoadBusySnd();
std::int32_t SND_fn_eGetBankSetLoadStatusSnd(const SndBankSet* set);
std::int32_t SND_fn_eGetBankSetUnLoadStatusSnd(const SndBankSet* set);
std::int32_t SND_fn_bLoadBankSetSyncSnd(const char* name);
std::int32_t SND_fn_bUnLoadBankSetSyncSnd(const char* name);
void SND_fn_vProcessBankSets();
// The language reload of scheme 2: every loaded set unloaded and loaded again, synchronously.
std::int32_t SND_fn_bReloadAllBankSets();
// Replaces the copy with count stored sets; each set's member list (offset at +40, count at +44) lies in
// the data block, checked by the caller.
void SND_fn_vLoadBankSets(const std::uint8_t* stored, std::uint32_t count, const std::uint8_t* dataBlock);
void SND_fn_vFreeBankSets();
}

// 1: the project lists no sets, banks are asked for one by one; 2: it has sets.
std::int32_t SND_GetBankScheme();
std::uint32_t SND_GetBankSetCount();
// The set of that name (compared without regard to case), or null.
SndBankSet* SND_FindBankSet(const char* name);
SndBankSet* SND_GetBankSet(std::uint32_t index);
// Forgets the queued set requests and the active sets (their sets are about to be freed).
void SND_ClearBankSetRequests();
