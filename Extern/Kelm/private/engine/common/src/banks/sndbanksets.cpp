/*
 * Copies the project's stored bank sets into one block of sound memory and looks them up by index
 * or name. A load runs in two passes, the first counting members to size the block, the second
 * filling it. It frees the previous copy first, so a pointer obtained from a lookup does not
 * outlive the next load or free. Loading and freeing take the sound lock, the nested free taking
 * it again; the lookups take none.
 */
#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"

#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"

#include <cstring>

namespace
{
struct BankSets
{
    SndBankSet* sets; // one allocation: the sets, then every set's members in set order
    std::uint32_t count;
    std::int32_t scheme;
};

BankSets g_bankSets{nullptr, 0, 1};

std::uint32_t Word(const std::uint8_t* at)
{
    // The stored bytes may lie at any alignment, so the value is copied out rather than read
    // through a cast pointer.
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A stored name may fill its bytes without a terminator: it is cut to leave one.
void CopyName(char (&name)[SND_kBankSetNameSize], const std::uint8_t* stored)
{
    std::memset(name, 0, sizeof name);
    std::memcpy(name, stored, SND_kBankSetNameSize - 1);
}
} // namespace

extern "C" void SND_fn_vLoadBankSets(const std::uint8_t* stored, std::uint32_t count, const std::uint8_t* dataBlock)
{
    SND_M_LOCK_SOUND();
    SND_fn_vFreeBankSets();
    if (stored == nullptr || count == 0)
    {
        return;
    }
    std::size_t members = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        members += Word(stored + SND_kStoredBankSetSize * i + 44);
    }
    const std::size_t bytes = sizeof(SndBankSet) * count + sizeof(SndBankSetMember) * members;
    auto* sets = static_cast<SndBankSet*>(SND_fn_pvMallocSnd(bytes));
    std::memset(static_cast<void*>(sets), 0, bytes);
    // Runs on through all sets without a reset: with sets of 3 and 1 members, the second set's
    // list starts at member 3 of the 4 allocated.
    auto* member = reinterpret_cast<SndBankSetMember*>(sets + count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint8_t* entry = stored + SND_kStoredBankSetSize * i;
        SndBankSet& set = sets[i];
        CopyName(set.name, entry);
        set.state = SND_kBankSetUnloaded;
        set.memberCount = Word(entry + 44);
        // An empty set gets null, as the running pointer would be the next set's first member or
        // the end of the block.
        set.members = set.memberCount != 0 ? member : nullptr;
        const std::uint8_t* storedMember = dataBlock + Word(entry + 40);
        for (std::uint32_t m = 0; m < set.memberCount; ++m, ++member)
        {
            CopyName(member->bankName, storedMember + SND_kStoredBankSetMemberSize * m);
        }
    }
    g_bankSets = {sets, count, 2};
}

extern "C" void SND_fn_vFreeBankSets()
{
    SND_M_LOCK_SOUND();
    SND_ClearBankSetRequests();
    if (g_bankSets.sets != nullptr)
    {
        SND_fn_vFreeSnd(g_bankSets.sets);
    }
    g_bankSets = {nullptr, 0, 1};
}

std::int32_t SND_GetBankScheme()
{
    return g_bankSets.scheme;
}

std::uint32_t SND_GetBankSetCount()
{
    return g_bankSets.count;
}

SndBankSet* SND_GetBankSet(std::uint32_t index)
{
    // Also covers the state with no sets, where the count is 0 and every index gives null.
    return index < g_bankSets.count ? &g_bankSets.sets[index] : nullptr;
}

SndBankSet* SND_FindBankSet(const char* name)
{
    for (std::uint32_t i = 0; name != nullptr && i < g_bankSets.count; ++i)
    {
        if (SND_fn_lStriCmp(g_bankSets.sets[i].name, name) == 0)
        {
            return &g_bankSets.sets[i];
        }
    }
    return nullptr;
}
