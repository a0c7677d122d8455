/*
 * Keeps the bank records and a first-in, first-out queue of load and unload requests. A request
 * call queues work and moves the bank's state; repeated polls then step the loader or unloader for
 * the request at the head until it ends. State and queue must agree, so an opposite request
 * cancels, aborts or follows the earlier one depending on the state. The load, unload, status and
 * poll calls take the sound lock; the other functions leave that to their caller.
 */
#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbankfile.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbankscheme.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndlist.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"

#include <cstring>

namespace
{
constexpr std::int32_t kLoad = 0;
constexpr std::int32_t kUnload = 1;

struct BankRequest
{
    std::int32_t kind;
    SndBank* bank;
    bool operator==(const BankRequest&) const = default;
};

SndList<SndBank*> g_banks;
SndList<BankRequest> g_queue;
// Counts the steps that got something done; a synchronous wait compares it before and after a pass
// to decide whether to sleep.
std::uint64_t g_work = 0;

// Queues the request; when no node can be had, reports and answers false (the caller puts the state back).
bool Queue(std::int32_t kind, SndBank* bank)
{
    if (g_queue.Append({kind, bank}))
    {
        return true;
    }
    SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
    return false;
}

// True when the loader has ended and the request can go. Reading that result turns the loader
// idle, so the next load request enters the idle case and starts it.
bool StepLoader(BankFileLoader& loader, SndBank* bank)
{
    switch (loader.Poll())
    {
    case SND_kLoaderIdle:
        loader.Start(bank);
        bank->state = SND_kBankLoading;
        loader.Step();
        return false;
    case SND_kLoaderBusy:
        loader.Step();
        return false;
    case SND_kLoaderFailed:
        // An abort also ends as failed, so the state tells the cases apart: loading is a real
        // failure, unloading means an unload call aborted the load, and reloading means a new load
        // was queued after that abort.
        bank->state = bank->state == SND_kBankLoading     ? SND_kBankLoadFailed
                      : bank->state == SND_kBankUnloading ? SND_kBankUnloaded
                      : bank->state == SND_kBankReloading ? SND_kBankLoadQueued
                                                          : bank->state;
        return true;
    default:
        bank->state = SND_kBankLoaded;
        bank->dataLoaded = 1;
        SND_fn_vBindSoundTextures();
        return true;
    }
}

bool StepUnloader(BankUnloader& unloader, SndBank* bank)
{
    switch (unloader.Poll())
    {
    case 0:
        unloader.Start(bank);
        bank->state = SND_kBankUnloading;
        unloader.Step();
        return false;
    case 1:
        unloader.Step();
        return false;
    default:
        // A load asked for during the unload has its own request in the queue, so the bank then
        // waits for that one.
        bank->state = bank->state == SND_kBankReloading ? SND_kBankLoadQueued : SND_kBankUnloaded;
        bank->dataLoaded = 0;
        SND_fn_vBindSoundTextures();
        return true;
    }
}

bool StepLoad(SndBank* bank)
{
    BankFileLoader& loader = *SND_GetBankLoader();
    const std::uint64_t progress = loader.Progress();
    const bool finished = StepLoader(loader, bank);
    // A step that only waited for the disk is not counted; the last step counts even if the
    // progress stood still.
    if (finished || loader.Progress() != progress)
    {
        ++g_work;
    }
    return finished;
}

bool StepUnload(SndBank* bank)
{
    ++g_work;
    return StepUnloader(*SND_GetBankUnloader(), bank);
}

bool LoaderWorksOn(const SndBank* bank)
{
    const BankFileLoader* loader = SND_GetBankLoader();
    return loader != nullptr && loader->WorksOn(bank);
}
} // namespace

// The list holds the record's pointer, so the record keeps its address and serves as the bank's
// handle until the banks are cleared.
extern "C" SndBank* SND_fn_pstFindBankSnd(const char* name, std::int32_t create)
{
    for (SndListNode<SndBank*>* node = g_banks.head; node != nullptr; node = node->next)
    {
        if (SND_fn_lStriCmp(node->value->name, name) == 0)
        {
            return node->value;
        }
    }
    if (!create)
    {
        return nullptr;
    }
    auto* bank = static_cast<SndBank*>(SND_TryAllocSnd(sizeof(SndBank)));
    if (bank == nullptr || !g_banks.Append(bank))
    {
        if (bank != nullptr)
        {
            SND_fn_vFreeSnd(bank);
        }
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        return nullptr;
    }
    std::memset(static_cast<void*>(bank), 0, sizeof *bank);
    SND_fn_vStrncpy(bank->name, name, sizeof bank->name);
    bank->state = SND_kBankUnloaded;
    return bank;
}

extern "C" SndBank* SND_fn_hLoadBankSnd(const char* name, std::int32_t keepCopies)
{
    SND_M_LOCK_SOUND();
    SndBank* bank = SND_fn_pstFindBankSnd(name, 1);
    if (bank == nullptr)
    {
        SND_fn_vDisplayErrorEx(8, "Bank not found.", 3);
        return nullptr;
    }
    bank->keepCopies = keepCopies;
    switch (bank->state)
    {
    case SND_kBankLoadFailed:
    case SND_kBankUnloaded:
        if (!Queue(kLoad, bank))
        {
            return nullptr;
        }
        bank->state = SND_kBankLoadQueued;
        return bank;
    // The unload has not begun, so dropping its request is enough and nothing is read again.
    case SND_kBankUnloadQueued:
        SND_fn_vRemoveBankRequest(bank, kUnload);
        bank->state = SND_kBankLoaded;
        return bank;
    // A running unload is not taken back: the load queues behind it, and the reloading state makes
    // its end lead on to that load.
    case SND_kBankUnloading:
        if (!Queue(kLoad, bank))
        {
            return nullptr;
        }
        bank->state = SND_kBankReloading;
        return bank;
    default:
        SND_fn_vDisplayError(8, "Warning: Bank is already loaded or is being loaded.");
        return nullptr;
    }
}

extern "C" SndBank* SND_fn_hUnLoadBankSnd(const char* name)
{
    SND_M_LOCK_SOUND();
    SndBank* bank = SND_fn_pstFindBankSnd(name, 0);
    if (bank == nullptr)
    {
        SND_fn_vDisplayErrorEx(8, "Invalid bank", 3);
        return nullptr;
    }
    switch (bank->state)
    {
    case SND_kBankLoadQueued:
        SND_fn_vRemoveBankRequest(bank, kLoad);
        bank->state = SND_kBankUnloaded;
        return bank;
    case SND_kBankLoading:
        // The abort takes further steps, so the load request stays queued to drive them; the
        // loader's failed result then turns unloading into unloaded.
        if (LoaderWorksOn(bank))
        {
            SND_GetBankLoader()->Abort();
            bank->state = SND_kBankUnloading;
            return bank;
        }
        // The loader has finished: its last step completes the load, then the unload is queued.
        StepLoad(bank);
        SND_fn_vRemoveBankRequest(bank, kLoad);
        if (!Queue(kUnload, bank))
        {
            return nullptr;
        }
        bank->state = SND_kBankUnloadQueued;
        return bank;
    case SND_kBankLoaded:
        if (!Queue(kUnload, bank))
        {
            return nullptr;
        }
        bank->state = SND_kBankUnloadQueued;
        return bank;
    // A failed load has already freed what it made, so only the state changes.
    case SND_kBankLoadFailed:
        bank->state = SND_kBankUnloaded;
        return bank;
    // Takes back only the load that was to follow; the unload or abort under way carries on.
    case SND_kBankReloading:
        SND_fn_vRemoveBankRequest(bank, kLoad);
        bank->state = SND_kBankUnloading;
        return bank;
    default:
        SND_fn_vDisplayError(8, "Warning: Bank is already unloaded or is being unloaded.");
        return nullptr;
    }
}

// Answers 2 while a load is queued or running, 3 when loaded and 1 when failed; states on the
// unload side are reported as invalid.
extern "C" std::int32_t SND_fn_eGetBankLoadStatusSnd(const SndBank* bank)
{
    SND_M_LOCK_SOUND();
    if (bank == nullptr)
    {
        SND_fn_vDisplayError(8, "Invalid sound bank handle.");
        return SND_kStatusInvalid;
    }
    switch (bank->state)
    {
    case SND_kBankLoadQueued:
    case SND_kBankLoading:
    case SND_kBankReloading:
        return 2;
    case SND_kBankLoaded:
        return 3;
    case SND_kBankLoadFailed:
        return 1;
    default:
        SND_fn_vDisplayError(8, "Invalid load status.");
        return SND_kStatusInvalid;
    }
}

// Answers 1 while the unload is queued or running and 2 once unloaded; other states are reported
// as invalid.
extern "C" std::int32_t SND_fn_eGetBankUnLoadStatusSnd(const SndBank* bank)
{
    SND_M_LOCK_SOUND();
    if (bank == nullptr)
    {
        SND_fn_vDisplayError(8, "Invalid sound bank handle.");
        return SND_kStatusInvalid;
    }
    switch (bank->state)
    {
    case SND_kBankUnloadQueued:
    case SND_kBankUnloading:
        return 1;
    case SND_kBankUnloaded:
        return 2;
    default:
        SND_fn_vDisplayError(8, "Invalid load status.");
        return SND_kStatusInvalid;
    }
}

// A finished request is removed and the next one starts in the same call; the first step that
// leaves its request unfinished ends the call, which spreads a load over many polls.
extern "C" void SND_fn_vProcessBankQueue()
{
    SND_M_LOCK_SOUND();
    while (g_queue.head != nullptr)
    {
        const BankRequest request = g_queue.head->value;
        const bool finished = request.kind == kLoad ? StepLoad(request.bank) : StepUnload(request.bank);
        if (!finished)
        {
            return;
        }
        g_queue.Remove(g_queue.head);
    }
}

extern "C" void SND_fn_vRemoveBankRequest(SndBank* bank, std::int32_t kind)
{
    // Read from the state, so callers must remove before they change it. While reloading, two
    // equal load entries can be queued: the aborted load that the loader is still ending and the
    // load asked for afterwards. One has to stay to keep stepping the loader.
    const bool once = kind == kLoad && bank->state == SND_kBankReloading;
    for (SndListNode<BankRequest>* node = g_queue.head; node != nullptr;)
    {
        if (node->value.bank == bank && node->value.kind == kind)
        {
            node = g_queue.Remove(node);
            if (once)
            {
                return;
            }
            continue;
        }
        node = node->next;
    }
}

SndBank* SND_GetBank(std::size_t index)
{
    SndListNode<SndBank*>* node = g_banks.head;
    for (; node != nullptr && index != 0; --index)
    {
        node = node->next;
    }
    return node != nullptr ? node->value : nullptr;
}

std::uint64_t SND_BankWork()
{
    return g_work;
}

bool SND_IsBankQueueEmpty()
{
    return g_queue.head == nullptr;
}

// Drops the requests without running them, so the loader must not be at work on a bank here.
// Handles to the freed records become invalid.
void SND_ClearBanks()
{
    g_queue.Clear();
    while (g_banks.head != nullptr)
    {
        SndBank* bank = g_banks.head->value;
        if (bank->events != nullptr)
        {
            SND_fn_vFreeSnd(bank->events);
        }
        if (bank->eventsCopy != nullptr)
        {
            SND_fn_vFreeSnd(bank->eventsCopy);
        }
        SND_fn_vFreeSnd(bank);
        g_banks.Remove(g_banks.head);
    }
}
