/*
 * Owns the one loader and the one unloader that the bank queue steps, from the scheme's start to
 * its end. Its synchronous operations do no loading themselves: they queue requests by bank name
 * and run the queue until the bank's status is no longer pending. Teardown has a fixed order:
 * unload the banks, stop the loader, free the records, then destroy the loader and unloader.
 */
#include "Extern/Kelm/private/engine/common/src/banks/sndbankscheme.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbankfile.h"
#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "platform/clock.h"

#include <new>

namespace
{
struct Scheme
{
    bool initialised;
    BankFileLoader* loader;
    BankUnloader* unloader;
};

Scheme g_scheme{false, nullptr, nullptr};
SndBank* g_bankBeingLoaded = nullptr;

template <class T> T* Create()
{
    void* memory = SND_TryAllocSnd(sizeof(T));
    return memory != nullptr ? new (memory) T{} : nullptr;
}

// Counterpart of Create: the memory came from the sound allocator, so the destructor is called by
// hand. The pointer is nulled, which makes a second call harmless.
template <class T> void Destroy(T*& object)
{
    if (object != nullptr)
    {
        object->~T();
        SND_fn_vFreeSnd(object);
        object = nullptr;
    }
}

// Requests the bank's unload and serves the queue until it ends: true when it ended unloaded.
bool UnloadNow(SndBank* bank)
{
    if (SND_fn_hUnLoadBankSnd(bank->name) == nullptr)
    {
        return false;
    }
    while (SND_fn_eGetBankUnLoadStatusSnd(bank) == 1)
    {
        SND_ProcessPatiently(&SND_fn_vProcessBankQueue);
    }
    return SND_fn_eGetBankUnLoadStatusSnd(bank) == 2;
}
} // namespace

extern "C" std::int32_t SND_fn_bInitBankSchemeSnd()
{
    SND_ClearBanks();
    // Stays set even when the allocation below fails, so the unload also checks the loader pointer
    // before it uses the queue.
    g_scheme.initialised = true;
    g_scheme.loader = Create<BankFileLoader>();
    g_scheme.unloader = Create<BankUnloader>();
    if (g_scheme.loader == nullptr || g_scheme.unloader == nullptr)
    {
        SND_fn_vDisplayErrorEx(10, "Problem while Allocating memory.", 3);
        Destroy(g_scheme.loader);
        Destroy(g_scheme.unloader);
        return 0;
    }
    return 1;
}

extern "C" std::int32_t SND_fn_bUnLoadBankSchemeSnd()
{
    SND_M_LOCK_SOUND();
    if (!g_scheme.initialised)
    {
        SND_fn_vDisplayError(8, "ERROR: Cannot unload project, project has not been initialized yet.");
        return 0;
    }
    bool unloaded = true;
    for (std::size_t i = 0; SndBank* bank = SND_GetBank(i); ++i)
    {
        const bool gone = !bank->dataLoaded && (bank->state == SND_kBankUnloadQueued ||
                                                bank->state == SND_kBankUnloading || bank->state == SND_kBankUnloaded);
        if (!gone && g_scheme.loader != nullptr)
        {
            // UnloadNow stands before the && so that one failure does not keep the remaining banks
            // from being unloaded.
            unloaded = UnloadNow(bank) && unloaded;
        }
    }
    SND_fn_vFreeBankSets();
    if (g_scheme.loader != nullptr)
    {
        // The loop skips a bank whose aborted load is still ending (unloading, no data loaded).
        // The loader may still use that record, so it has to end before the records are freed.
        g_scheme.loader->Stop();
    }
    SND_ClearBanks();
    Destroy(g_scheme.loader);
    Destroy(g_scheme.unloader);
    g_scheme.initialised = false;
    return unloaded ? 1 : 0;
}

extern "C" std::int32_t SND_fn_bReloadAllBanks()
{
    // Requests already queued are served first, so that each bank starts the loop in a settled
    // state.
    while (!SND_IsBankQueueEmpty())
    {
        SND_ProcessPatiently(&SND_fn_vProcessBankQueue);
    }
    bool reloaded = true;
    for (std::size_t i = 0; SndBank* bank = SND_GetBank(i); ++i)
    {
        UnloadNow(bank);
        if (SND_fn_hLoadBankSnd(bank->name, 0) == nullptr)
        {
            reloaded = false;
            continue;
        }
        while (SND_fn_eGetBankLoadStatusSnd(bank) == 2)
        {
            SND_fn_vProcessBankQueue();
        }
        reloaded = SND_fn_eGetBankLoadStatusSnd(bank) == 3 && reloaded;
    }
    return reloaded ? 1 : 0;
}

BankFileLoader* SND_GetBankLoader()
{
    return g_scheme.loader;
}

BankUnloader* SND_GetBankUnloader()
{
    return g_scheme.unloader;
}

SndBank* SND_GetBankBeingLoaded()
{
    return g_bankBeingLoaded;
}

void SND_SetBankBeingLoaded(SndBank* bank)
{
    g_bankBeingLoaded = bank;
}

void SND_ProcessPatiently(void (*process)())
{
    const std::uint64_t before = SND_BankWork();
    process();
    // A load step that only waited for the disk leaves the counter alone and leads to the sleep;
    // unload steps always count, so they run without pauses.
    if (SND_BankWork() == before)
    {
        Sleep(1);
    }
}
