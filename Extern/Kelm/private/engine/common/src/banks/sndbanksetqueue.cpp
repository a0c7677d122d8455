// The bank-set requests: queued by name, committed into bank requests (a bank shared by several sets is
// counted, loaded by the first and unloaded by the last), then watched in the active list until every
// member has arrived or left.
#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbankscheme.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndlist.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"

#include <cstdio>

namespace
{
constexpr std::int32_t kLoad = 0;
constexpr std::int32_t kUnload = 1;

struct SetRequest
{
    std::int32_t kind;
    SndBankSet* set;
    bool operator==(const SetRequest&) const = default;
};

// Sets whose requests are committed and whose banks are still awaited; uncommitted requests wait
// in the list below.
SndList<SndBankSet*> g_active;
SndList<SetRequest> g_requests;

SndBankSet* Named(const char* name)
{
    SndBankSet* set = SND_FindBankSet(name);
    if (set == nullptr)
    {
        SND_fn_vDisplayErrorEx(8, "BankSet not found.", 3);
    }
    return set;
}

// Moves the set to its pending state and queues the request; if no node can be had, the old state
// comes back. Mode 0 commits at once, together with every other request still queued. Any other
// mode leaves the request for a later commit, so that several sets can be counted together.
SndBankSet* Request(SndBankSet* set, std::int32_t kind, std::int32_t state, std::int32_t mode)
{
    const std::int32_t previous = set->state;
    set->state = state;
    if (!g_requests.Append({kind, set}))
    {
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        set->state = previous;
        return nullptr;
    }
    if (mode == 0)
    {
        SND_fn_vCommitBankSetRequestsSnd();
    }
    return set;
}

void InvalidSetStatus(const SndBankSet* set)
{
    char text[96];
    std::snprintf(text, sizeof text, "Invalid load status for BankSet %s.", set->name);
    SND_fn_vDisplayError(8, text);
}

// Puts an unload request into the member's unload handle.
void UnloadMember(SndBankSetMember& member)
{
    member.loadHandle = nullptr;
    member.unloadHandle = SND_fn_hUnLoadBankSnd(member.bankName);
    if (member.unloadHandle == nullptr)
    {
        SND_fn_vDisplayError(8, "Error while unloading a bank of a BankSet.");
    }
}

// After a member failed, the set gives back its share of every member. The set then stays "load failed"
// so that a waiter sees a final answer.
void ReleaseMembers(SndBankSet* set)
{
    for (std::uint32_t m = 0; m < set->memberCount; ++m)
    {
        SndBankSetMember& member = set->members[m];
        SndBank* bank = SND_fn_pstFindBankSnd(member.bankName, 0);
        if (bank == nullptr || bank->setCount <= 0)
        {
            continue;
        }
        // With counts of 2 and 1 for two members, the first falls to 1 and its bank stays for the
        // other set, while the second falls to 0 and its bank is unloaded.
        if (bank->setCount == 1)
        {
            UnloadMember(member);
        }
        --bank->setCount;
    }
    set->state = SND_kBankSetLoadFailed;
}

// True when the set needs no more watching. A settled member's handle is cleared so that later
// passes skip it. The first failure gives the whole set back without waiting for the members after
// it.
bool CheckLoaded(SndBankSet* set)
{
    for (std::uint32_t m = 0; m < set->memberCount; ++m)
    {
        SndBankSetMember& member = set->members[m];
        if (member.loadHandle == nullptr)
        {
            continue;
        }
        const std::int32_t status = SND_fn_eGetBankLoadStatusSnd(member.loadHandle);
        if (status == 2)
        {
            return false;
        }
        member.loadHandle = nullptr;
        if (status != 3)
        {
            ReleaseMembers(set);
            return true;
        }
    }
    set->state = SND_kBankSetLoaded;
    return true;
}

// Only status 1 holds the set back. A bank asked for again in the meantime answers neither 1 nor
// 2: its handle stays, but the set still becomes unloaded.
bool CheckUnloaded(SndBankSet* set)
{
    for (std::uint32_t m = 0; m < set->memberCount; ++m)
    {
        SndBankSetMember& member = set->members[m];
        if (member.unloadHandle == nullptr)
        {
            continue;
        }
        const std::int32_t status = SND_fn_eGetBankUnLoadStatusSnd(member.unloadHandle);
        if (status == 1)
        {
            return false;
        }
        if (status == 2)
        {
            member.unloadHandle = nullptr;
        }
    }
    set->state = SND_kBankSetUnloaded;
    return true;
}

// Step 2 of the commit for one member: the summed change meets the bank's set count.
void ApplyChange(SndBankSetMember& member)
{
    SndBank* bank = SND_fn_pstFindBankSnd(member.bankName, 0);
    if (bank == nullptr || bank->pendingSetChange == 0)
    {
        return;
    }
    std::int32_t change = bank->pendingSetChange;
    const std::int32_t count = bank->setCount;
    if (change < 0 && -change > count)
    {
        // Keeps the count from falling below zero: count 1 with change -2 becomes change -1 and
        // ends at 0.
        change = -count;
    }
    if (count < change)
    {
        member.unloadHandle = nullptr;
        member.loadHandle = SND_fn_hLoadBankSnd(member.bankName, 0);
        if (member.loadHandle == nullptr)
        {
            SND_fn_vDisplayError(8, "Error while loading a bank of a BankSet.");
        }
    }
    else if (count + change == 0)
    {
        UnloadMember(member);
    }
    bank->setCount = count + change;
    bank->pendingSetChange = 0;
}

// A synchronous wait: the set's status stays at pending while the bank loading works.
std::int32_t WaitWhile(const SndBankSet* set, std::int32_t (*status)(const SndBankSet*), std::int32_t pending)
{
    std::int32_t answer;
    while ((answer = status(set)) == pending)
    {
        SND_ProcessPatiently(&SND_fn_vProcessBankSets);
    }
    return answer;
}
} // namespace

// A failed set, or one still unloading, may be loaded again. The returned set is the handle for
// the status calls; null means that no request was queued.
extern "C" SndBankSet* SND_fn_hLoadBankSetSnd(const char* name, std::int32_t mode)
{
    SND_M_LOCK_SOUND();
    SndBankSet* set = Named(name);
    if (set == nullptr)
    {
        return nullptr;
    }
    if (set->state == SND_kBankSetLoading || set->state == SND_kBankSetLoaded)
    {
        SND_fn_vDisplayError(8, "Warning: BankSet already loaded or is being loaded.");
        return nullptr;
    }
    return Request(set, kLoad, SND_kBankSetLoading, mode);
}

extern "C" SndBankSet* SND_fn_hUnLoadBankSetSnd(const char* name, std::int32_t mode)
{
    SND_M_LOCK_SOUND();
    SndBankSet* set = Named(name);
    if (set == nullptr)
    {
        return nullptr;
    }
    if (set->state == SND_kBankSetUnloading || set->state == SND_kBankSetUnloaded)
    {
        SND_fn_vDisplayError(8, "BankSet not loaded.");
        return nullptr;
    }
    // A failed set gave its members back when it failed: giving them back again would take another set's
    // banks away.
    if (set->state == SND_kBankSetLoadFailed)
    {
        set->state = SND_kBankSetUnloaded;
        return set;
    }
    return Request(set, kUnload, SND_kBankSetUnloading, mode);
}

// Makes sure of the records, sums the changes per bank, then applies the sums. Summing first lets
// opposite requests cancel out before a bank is touched, whatever their order. Callers may already
// hold the sound lock and the bank calls take it again, so it has to allow nesting.
extern "C" void SND_fn_vCommitBankSetRequestsSnd()
{
    SND_M_LOCK_SOUND();
    if (SND_GetBankScheme() != 2 || g_requests.head == nullptr)
    {
        return;
    }
    // Every member's bank record exists before any change is counted: a commit that stops on a failed
    // creation leaves its requests queued, and the next commit must not count them a second time.
    for (SndListNode<SetRequest>* node = g_requests.head; node != nullptr; node = node->next)
    {
        const SndBankSet* set = node->value.set;
        for (std::uint32_t m = 0; m < set->memberCount; ++m)
        {
            if (SND_fn_pstFindBankSnd(set->members[m].bankName, 1) == nullptr)
            {
                SND_fn_vDisplayError(8, "Error while loading a bank of a BankSet.");
                return;
            }
        }
    }
    for (SndListNode<SetRequest>* node = g_requests.head; node != nullptr; node = node->next)
    {
        const SndBankSet* set = node->value.set;
        for (std::uint32_t m = 0; m < set->memberCount; ++m)
        {
            SND_fn_pstFindBankSnd(set->members[m].bankName, 0)->pendingSetChange +=
                node->value.kind == kLoad ? 1 : -1;
        }
    }
    while (g_requests.head != nullptr)
    {
        SndBankSet* set = g_requests.head->value.set;
        for (std::uint32_t m = 0; m < set->memberCount; ++m)
        {
            ApplyChange(set->members[m]);
        }
        // A set asked to unload while its load is still watched is already listed. One entry is
        // enough, because the set's state selects the check.
        if (!g_active.Contains(set) && !g_active.Append(set))
        {
            SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        }
        g_requests.Remove(g_requests.head);
    }
}

extern "C" void SND_fn_vProcessBankSets()
{
    SND_M_LOCK_SOUND();
    // The queue runs first, so the sets are checked against the bank states of this same pass.
    SND_fn_vProcessBankQueue();
    for (SndListNode<SndBankSet*>* node = g_active.head; node != nullptr;)
    {
        SndBankSet* set = node->value;
        const bool settled = set->state == SND_kBankSetLoading     ? CheckLoaded(set)
                             : set->state == SND_kBankSetUnloading ? CheckUnloaded(set)
                                                                   : false;
        node = settled ? g_active.Remove(node) : node->next;
    }
}

// Scheme 1 serves the bank queue directly and scheme 2 goes through the sets; other schemes do
// nothing. The result is 0 in every case.
extern "C" std::int32_t SND_fn_lPollBankSetLoadSnd()
{
    if (SND_GetBankScheme() == 1)
    {
        SND_fn_vProcessBankQueue();
    }
    else if (SND_GetBankScheme() == 2)
    {
        SND_fn_vProcessBankSets();
    }
    return 0;
}

extern "C" std::int32_t SND_fn_bIsBankLoadBusySnd()
{
    SND_M_LOCK_SOUND();
    if (SND_GetBankScheme() == 1)
    {
        return SND_IsBankQueueEmpty() ? 0 : 1;
    }
    // A set request counts as busy only once it is committed; requests still waiting for a commit
    // are not seen here.
    return SND_GetBankScheme() == 2 && g_active.head != nullptr ? 1 : 0;
}

// Uses the numbers of the bank load status: 2 pending, 3 loaded, 1 failed.
extern "C" std::int32_t SND_fn_eGetBankSetLoadStatusSnd(const SndBankSet* set)
{
    SND_M_LOCK_SOUND();
    if (set == nullptr)
    {
        SND_fn_vDisplayError(8, "Invalid sound bank handle.");
        return SND_kStatusInvalid;
    }
    switch (set->state)
    {
    case SND_kBankSetLoading:
        return 2;
    case SND_kBankSetLoaded:
        return 3;
    case SND_kBankSetLoadFailed:
        return 1;
    default:
        InvalidSetStatus(set);
        return SND_kStatusInvalid;
    }
}

// Answers 1 while pending and 2 once unloaded. A set whose load failed is invalid here until an
// unload call turns it into unloaded.
extern "C" std::int32_t SND_fn_eGetBankSetUnLoadStatusSnd(const SndBankSet* set)
{
    SND_M_LOCK_SOUND();
    if (set == nullptr)
    {
        SND_fn_vDisplayError(8, "Invalid sound bank handle.");
        return SND_kStatusInvalid;
    }
    switch (set->state)
    {
    case SND_kBankSetUnloading:
        return 1;
    case SND_kBankSetUnloaded:
        return 2;
    default:
        InvalidSetStatus(set);
        return SND_kStatusInvalid;
    }
}

// A set already loaded or loading gives no handle, so the answer is then 0.
extern "C" std::int32_t SND_fn_bLoadBankSetSyncSnd(const char* name)
{
    const SndBankSet* set = SND_fn_hLoadBankSetSnd(name, 0);
    return set != nullptr && WaitWhile(set, &SND_fn_eGetBankSetLoadStatusSnd, 2) == 3 ? 1 : 0;
}

extern "C" std::int32_t SND_fn_bUnLoadBankSetSyncSnd(const char* name)
{
    const SndBankSet* set = SND_fn_hUnLoadBankSetSnd(name, 0);
    return set != nullptr && WaitWhile(set, &SND_fn_eGetBankSetUnLoadStatusSnd, 1) == 2 ? 1 : 0;
}

extern "C" std::int32_t SND_fn_bReloadAllBankSets()
{
    SND_fn_vCommitBankSetRequestsSnd();
    while (g_active.head != nullptr)
    {
        SND_ProcessPatiently(&SND_fn_vProcessBankSets);
    }
    SndList<SndBankSet*> unloaded;
    // All loaded sets go before any comes back. A bank shared by two of them is unloaded only when
    // its count falls from 2 through 1 to 0; reloading set by set would stop at 1 and never read
    // the bank again.
    for (std::uint32_t i = 0; SndBankSet* set = SND_GetBankSet(i); ++i)
    {
        if (set->state == SND_kBankSetLoaded && SND_fn_bUnLoadBankSetSyncSnd(set->name))
        {
            unloaded.Append(set);
        }
    }
    bool reloaded = true;
    for (SndListNode<SndBankSet*>* node = unloaded.head; node != nullptr; node = node->next)
    {
        // The load stands before the && so that a failed set does not keep the later ones from
        // being loaded.
        reloaded = SND_fn_bLoadBankSetSyncSnd(node->value->name) != 0 && reloaded;
    }
    unloaded.Clear();
    return reloaded ? 1 : 0;
}

// Forgets the watched sets and uncommitted requests without finishing them; set states and bank
// counts stay as they are.
void SND_ClearBankSetRequests()
{
    g_active.Clear();
    g_requests.Clear();
}
