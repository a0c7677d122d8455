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

extern "C"
{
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
