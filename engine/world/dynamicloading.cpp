/*
 * Swaps the worlds held in the super world when another world list is requested. The main thread
 * records a list key and hands over turns; ThreadBody notices the difference and LoadWOL collects
 * the list's keys, purges, loads and merges, parking itself at yield points on the way.
 * FinishSwitch, on the requesting side, then exchanges the two key sets and activates the new
 * worlds. The sets, the state map and most flags carry no lock of their own: they rely on one of
 * the two threads waiting while the other runs, so code that touches them must keep to that
 * alternation.
 */
#include "engine/world/dynamicloading.h"
#include "engine/display/texpass.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aidynfunc.h"
#include "engine/ai/airun.h"
#include "engine/base/arrayregister.h"
#include "engine/base/engclock.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loaderlock.h"
#include "engine/loading/speedmode.h"
#include "engine/world/broadphase.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/shellhooks.h"
#include "engine/world/streamingyield.h"
#include "engine/world/textblocks.h"
#include "engine/world/world.h"
#include "engine/world/worlddrop.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldload.h"
#include "engine/world/worldsetup.h"
#include "engine/world/worldtables.h"
#include "platform/clock.h"
#include "platform/handle.h"
#include "platform/sync.h"

#include <new>
#include <utility>

DynamicLoading* g_DynamicLoading = nullptr;

namespace
{
constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;
constexpr std::int64_t kCompactionPeriod = 60000000;
// Purging waits this many hand-overs between taking worlds out and freeing them.
constexpr int kPurgeHandOvers = 4;

// -1: one millisecond of the performance counter.
std::int64_t g_timeSlice = -1;
// Counter value at which the loader's present turn is used up; renewed whenever a turn begins.
std::int64_t g_deadline = 0;

std::int64_t Now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

void RenewDeadline()
{
    g_deadline = Now() + DynamicLoading::TimeSlice();
}

void Yield(const char* name, std::uint32_t step)
{
    DynamicLoading::YieldIfTimeUp(name, 0, step);
}

bool IsVariantItem(std::uint32_t key)
{
    return key == WOR_VARIANT_ITEM_A || key == WOR_VARIANT_ITEM_B;
}
} // namespace

// The states are walked before the new keys. With states 10 merged, 20 to purge and 30 loaded, new
// keys 20 and 40, and streaming off: 10 is marked 3 and goes to deactivate, 20 returns to merged,
// 30 is left as it is and 40 goes to toLoad.
DYN_ListPlan DYN_PlanList(const DYN_KeySet& newKeys, DYN_StateMap& states, const DYN_KeySet& current, bool streaming)
{
    DYN_ListPlan plan;
    for (auto it = states.begin(); it != states.end();)
    {
        const std::uint32_t key = it->first;
        if (newKeys.count(key))
        {
            if (it->second == DYN_STATE_PURGE)
            {
                it->second = DYN_STATE_MERGED;
            }
            ++it;
        }
        else if (it->second == DYN_STATE_PURGE)
        {
            // The entry goes away here, so the caller must free the world: the state map no longer
            // leads to it.
            plan.destroy.push_back(key);
            it = states.erase(it);
        }
        else
        {
            // While streaming, the list in play may still use the world. It stays merged until
            // FinishSwitch has exchanged the sets and marks it itself.
            if (it->second == DYN_STATE_MERGED && !(streaming && current.count(key)))
            {
                it->second = DYN_STATE_PURGE;
                plan.deactivate.push_back(key);
            }
            ++it;
        }
    }
    for (std::uint32_t key : newKeys)
    {
        // A key with an entry in any state is not loaded again; one still in state 0 is picked up
        // by the next merge.
        if (!states.count(key))
        {
            plan.toLoad.push_back(key);
        }
    }
    return plan;
}

DynamicLoading::DynamicLoading(WOR_World* superWorld) : m_superWorld(superWorld) {}

DynamicLoading::~DynamicLoading() = default;

DynamicLoading* DynamicLoading::Create(WOR_World* superWorld)
{
    void* block = MEM_GetDefaultAllocator()->Malloc(sizeof(DynamicLoading));
    if (!block)
    {
        return nullptr;
    }
    // Built in place in an allocator block, so it must be torn down by an explicit destructor call
    // and MEM_Free, as here and in Destroy, and not by delete.
    auto* loader = new (block) DynamicLoading(superWorld);
    if (!loader->StartThread())
    {
        loader->~DynamicLoading();
        MEM_Free(block);
        return nullptr;
    }
    return loader;
}

void DynamicLoading::Destroy(DynamicLoading* loader)
{
    if (!loader)
    {
        return;
    }
    loader->Shutdown();
    loader->~DynamicLoading();
    MEM_Free(loader);
}

bool DynamicLoading::StartThread()
{
    // Both semaphores start at 0, so the new thread blocks until the first RunLoader; the maximum
    // of 1 means that a turn cannot be stored twice.
    m_mainSema = CreateSemaphoreA(nullptr, 0, 1, "DynamicLoading_MainSema");
    m_loaderSema = CreateSemaphoreA(nullptr, 0, 1, "DynamicLoading_LoaderSema");
    if (m_mainSema && m_loaderSema)
    {
        m_thread = CreateThread(nullptr, PLAT_kLoaderThreadStackSize, ThreadMain, this, 0, &m_threadId);
    }
    if (m_thread)
    {
        return true;
    }
    // Reached only without a thread, so nobody can be waiting on the handles closed here.
    for (HANDLE* handle : {&m_mainSema, &m_loaderSema})
    {
        if (*handle)
        {
            CloseHandle(*handle);
            *handle = nullptr;
        }
    }
    return false;
}

DWORD DynamicLoading::ThreadMain(void* parameter)
{
    static_cast<DynamicLoading*>(parameter)->ThreadBody();
    return 0;
}

void DynamicLoading::ThreadBody()
{
    WaitForSingleObject(m_loaderSema, INFINITE);
    for (;;)
    {
        // The yield comes before the test for work, so the very first turn hands straight back.
        // Callers that need a finished list therefore loop, as RunToIdle does.
        YieldToMain();
        if (m_stop)
        {
            break;
        }
        if (HasWork())
        {
            LoadWOL();
            // Set only after the whole list is through; a list parked at a yield point keeps this
            // at 0. The synchronous flag, which the merge leaves set, is cleared with it.
            m_idle = 1;
            m_synchronous = 0;
            MEM_CompactRegisteredArrays();
            ENG_NextCompactionTime = TIM_Clock.gameTime + kCompactionPeriod;
        }
    }
    // Lets the main thread's last RunLoader return; without it that wait would not end.
    ReleaseSemaphore(m_mainSema, 1, nullptr);
}

bool DynamicLoading::IsLoaderThread() const
{
    return m_thread && GetCurrentThreadId() == m_threadId;
}

void DynamicLoading::YieldToMain()
{
    // Release first, then wait: the other thread is blocked on its own semaphore, and waiting
    // first would leave both asleep. RunLoader is the mirror image.
    ReleaseSemaphore(m_mainSema, 1, nullptr);
    WaitForSingleObject(m_loaderSema, INFINITE);
}

void DynamicLoading::RunLoader()
{
    ReleaseSemaphore(m_loaderSema, 1, nullptr);
    WaitForSingleObject(m_mainSema, INFINITE);
}

void DynamicLoading::YieldNow()
{
    // The main thread may remove objects and look up addresses while the load is parked: the loader lock
    // goes with the turn.
    const int depth = LOA_ReleaseLockForYield();
    ++m_yieldCount;
    if (m_dropping)
    {
        ++ENG_WorldGeneration;
    }
    YieldToMain();
    // Counted from the moment the turn comes back, so that the main thread's frame is not charged
    // to the loader's slice.
    RenewDeadline();
    LOA_RetakeLockAfterYield(depth);
}

bool DynamicLoading::HasWork() const
{
    // With loading disallowed a differing request does not count as work, which lets RunToIdle end
    // instead of looping on a list that would not be started.
    return m_enabled && m_requestedList != m_currentList;
}

void DynamicLoading::YieldIfTimeUp(const char* name, int kind, std::uint32_t step)
{
    DynamicLoading* loader = g_DynamicLoading;
    // Shared loading and freeing code calls this from other threads too, so each condition that
    // rules out a hand-over is a plain return. The synchronous flag is what lets a forced load run
    // through without giving frames away.
    if (!loader || !loader->m_streaming || loader->m_synchronous || !loader->m_yieldSwitches[1] ||
        !loader->IsLoaderThread())
    {
        return;
    }
    if (Now() < g_deadline)
    {
        return;
    }
    loader->YieldNow();
}

void DynamicLoading::SetTimeSlice(std::int64_t ticks)
{
    g_timeSlice = ticks;
}

std::int64_t DynamicLoading::TimeSlice()
{
    // An override of 0 is valid and makes the deadline pass at once, so each active yield point
    // hands over.
    if (g_timeSlice >= 0)
    {
        return g_timeSlice;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // At a counter frequency of 10,000,000 per second this is 10,000 ticks.
    return frequency.QuadPart / 1000;
}

void DynamicLoading::RunToIdle()
{
    // On the loader thread this would wait for a turn that only the same thread could give back.
    if (!m_thread || m_stop || IsLoaderThread())
    {
        return;
    }
    m_synchronous = 1;
    // Both tests are needed: a list parked halfway already has its key in m_currentList, so
    // HasWork is false while m_idle is still 0; a list not yet begun is the reverse.
    while (!m_idle || HasWork())
    {
        RunLoader();
    }
    m_synchronous = 0;
}

void DynamicLoading::Resume()
{
    if (!m_thread || m_stop || IsLoaderThread() || (m_idle && !HasWork()))
    {
        return;
    }
    RunLoader();
}

WOR_World* DynamicLoading::Request(std::uint32_t listKey)
{
    // Switched off and flushed before the loader runs, and switched on again only after the switch
    // is complete, so the frees of a synchronous change are not deferred.
    OBJ_SetDeferredVisualDeletion(false);
    OBJ_FlushDeferredVisuals(1);
    RunToIdle();
    // Set after the running list has finished. With streaming off the plan spares no world on
    // account of the current set, the merge adds its worlds to that set, and purging also removes
    // generated objects.
    m_streaming = 0;
    WOR_ResetVisualCaches(m_superWorld);
    const bool differs = listKey != m_currentList;
    if (differs)
    {
        m_current->clear();
        m_previous->clear();
        m_requestedList = listKey;
        m_switchFlag = 1;
        if (m_thread && !m_stop)
        {
            RunLoader();
        }
        RunToIdle();
    }
    FinishSwitch(listKey, differs);
    OBJ_SetDeferredVisualDeletion(true);
    m_streaming = 1;
    return WOR_FindLoadedWorld(m_mainWorldKey);
}

void DynamicLoading::RequestInBackground(std::uint32_t listKey, int switchFlag)
{
    // Only records the wish. An idle loader finds it on its next turn; a busy one stops loading
    // after the world in hand, merges what it has and then starts over with this key.
    m_requestedList = listKey;
    m_switchFlag = switchFlag;
}

void DynamicLoading::FinishSwitch(std::uint32_t listKey, bool switched)
{
    // First finishes a list that is under way, then checks whether that was the wanted one; if
    // another list was merged, the wanted one is requested and run as well.
    if (!m_idle)
    {
        TIM_Clock.repeatDelta = true;
        RunToIdle();
    }
    if (listKey != m_mergedList)
    {
        m_requestedList = listKey;
        TIM_Clock.repeatDelta = true;
        RunToIdle();
    }
    WOR_SwitchSoundBanks(m_mergedList, !m_streaming);
    // Only a list the loader has just collected takes the place of the current one: completing the
    // same switch twice must not swap the lists back.
    if (m_collected)
    {
        // With current {1, 2} and collected {2, 3}, a background switch ends with current {2, 3}:
        // world 1 is marked and purged below, 2 stays merged and 3 is activated.
        std::swap(m_current, m_previous);
        m_collected = false;
        for (std::uint32_t key : *m_previous)
        {
            if (m_current->count(key))
            {
                continue;
            }
            // After a synchronous change a leftover world is merely deactivated; after a
            // background one it is marked so that the purge below frees it.
            if (switched)
            {
                WOR_SetWorldActive(WOR_FindLoadedWorld(key), false);
            }
            else if (auto it = m_states.find(key); it != m_states.end())
            {
                it->second = DYN_STATE_PURGE;
            }
        }
        if (!switched)
        {
            m_previous->clear();
            PurgeLoadedWorlds(false);
        }
    }
    for (std::uint32_t key : *m_current)
    {
        WOR_SetWorldActive(WOR_FindLoadedWorld(key), true);
    }
    ENG_InitEventsPending = 1;
}

void DynamicLoading::MarkLoaded(std::uint32_t worldKey)
{
    // State and set go together: the plan reads the state to decide whether to load, and the set
    // to decide what a streaming change must spare.
    m_states[worldKey] = DYN_STATE_MERGED;
    m_current->insert(worldKey);
}

void DynamicLoading::AdoptList(std::uint32_t listKey, std::uint32_t mainWorldKey)
{
    // With all three keys equal, HasWork is false and FinishSwitch finds this list already merged,
    // so nothing is loaded twice.
    m_currentList = listKey;
    m_mergedList = listKey;
    m_requestedList = listKey;
    m_mainWorldKey = mainWorldKey;
}

void DynamicLoading::Shutdown()
{
    if (!m_thread)
    {
        return;
    }
    // Cleared before the run to idle, so that a list already begun is completed but a merely
    // requested one is not started.
    m_enabled = 0;
    RunToIdle();
    m_stop = 1;
    RunLoader();
    m_streaming = 0;
    // A thread that had never been given a turn spends the one above on reaching its first yield
    // and needs this second one to see m_stop. One that has already left its loop ignores it.
    ReleaseSemaphore(m_loaderSema, 1, nullptr);
    WaitForSingleObject(m_thread, INFINITE);
    for (HANDLE* handle : {&m_thread, &m_mainSema, &m_loaderSema})
    {
        // The thread has ended by now, so its semaphores can go. The null thread handle makes a
        // later Shutdown, such as the one in Destroy, return at once.
        CloseHandle(*handle);
        *handle = nullptr;
    }
    // The synchronous requests switched the ring on. The loader's end switches it off and frees what it
    // holds, so that the objects of the worlds freed next free their visuals at once and no visual outlives
    // the worlds (or the engine's close) in the ring.
    OBJ_SetDeferredVisualDeletion(false);
    OBJ_FlushDeferredVisuals(1);
    m_sets[0].clear();
    m_sets[1].clear();
    PurgeLoadedWorlds(true);
    m_states.clear();
    m_toLoad.clear();
}

void DynamicLoading::WaitForRead()
{
    if (!IsLoaderThread() || !m_streaming || m_synchronous)
    {
        return;
    }
    // The reader fills its buffers on its own thread; a frame given back lets it bring the first block.
    YieldNow();
    // YieldNow renews the deadline before it retakes the loader lock; renewing again keeps any
    // wait for that lock out of the slice.
    RenewDeadline();
}

void DynamicLoading::SetLoadAllowed(bool allowed)
{
    m_enabled = allowed ? 1 : 0;
}

void DynamicLoading::LoadWOL()
{
    m_yieldCount = 0;
    // Fixed once for the whole pass. A request that arrives at a yield does not alter this list
    // but makes HasWork true again, so ThreadBody runs another pass.
    m_currentList = m_requestedList;
    m_yieldSwitches[0] = m_switchFlag;
    m_idle = 0;
    RenewDeadline();
    ManageList();
    Yield("LoadWOL", 1);
    PurgeLoadedWorlds(false);
    Yield("LoadWOL", 2);
    LoadWorlds();
    Yield("LoadWOL", 3);
    // Runs even when LoadWorlds stopped early. The plan leaves state 0 alone, so a world left
    // unmerged would not be purged by a later list that does not name it.
    MergeLoadedWorlds();
}

void DynamicLoading::ManageList()
{
    // Until the switch, the previous set is where the new list is gathered; the current set goes
    // on describing the worlds in play.
    m_previous->clear();
    m_collected = true;
    if (WOR_VariantItem != 0)
    {
        for (std::uint32_t key : {WOR_VARIANT_ITEM_A, WOR_VARIANT_ITEM_B})
        {
            if (auto it = m_states.find(key); it != m_states.end() && WOR_VariantItem != key)
            {
                // Marked before the plan is made: if the new set leaves this world out, the plan
                // destroys it in this pass instead of just deactivating it.
                it->second = DYN_STATE_PURGE;
            }
        }
    }
    if (const WOR_WorldTableEntry* entry = WOR_FindWorldTableEntry(m_currentList))
    {
        for (std::uint32_t i = 0; i < entry->count; ++i)
        {
            if (WOR_IsVariantItemTaken(entry->keys[i]))
            {
                m_previous->insert(entry->keys[i]);
            }
        }
        // The last key names the main world: for keys 5, 7, 9 it is 9, even if the variant test
        // above kept 9 out of the set. An empty list has none.
        m_mainWorldKey = entry->count ? entry->keys[entry->count - 1] : kNoKey;
    }
    else
    {
        LOA_BeginSpeedMode(m_currentList);
        WaitForRead();
        LOA_SetAnyKeyFetch(1);
        m_mainWorldKey = WOR_ReadWorldList(m_currentList, m_previous, 1);
        LOA_SetAnyKeyFetch(0);
        LOA_EndSpeedMode();
        // A variant-item world that the variant item does not take is not part of the list (without a
        // variant item neither is), so that a loaded one is purged.
        for (std::uint32_t key : {WOR_VARIANT_ITEM_A, WOR_VARIANT_ITEM_B})
        {
            if (!WOR_IsVariantItemTaken(key))
            {
                m_previous->erase(key);
            }
        }
    }
    Yield("ManageList", 0);
    Yield("ManageList", 1);
    DYN_ListPlan plan = DYN_PlanList(*m_previous, m_states, *m_current, m_streaming != 0);
    for (std::uint32_t key : plan.deactivate)
    {
        WOR_SetWorldActive(WOR_FindLoadedWorld(key), false);
    }
    for (std::uint32_t key : plan.destroy)
    {
        RemoveAndDestroy(key);
        Yield("ManageList", 3);
    }
    // Replaced as a whole, so keys left over from an interrupted list are not loaded unless this
    // plan names them again.
    m_toLoad.clear();
    m_toLoad.insert(plan.toLoad.begin(), plan.toLoad.end());
}

void DynamicLoading::RemoveAndDestroy(std::uint32_t worldKey)
{
    if (WOR_World* world = WOR_FindLoadedWorld(worldKey))
    {
        WOR_RemoveWorld(m_superWorld, world);
        DropWorld(world);
    }
}

void DynamicLoading::DropWorld(WOR_World* world)
{
    // The key caches (and what follows the same generation) hold the world's objects' words. The drop's
    // yields give the main thread frames while the objects are freed one by one: the generation moves at
    // each of them (YieldNow) and once more at the end, so that no frame follows a word of a freed object.
    m_dropping = true;
    WOR_DropWorld(world);
    m_dropping = false;
    ++ENG_WorldGeneration;
}

void DynamicLoading::PurgeLoadedWorlds(bool all)
{
    // Collected first and freed in a second pass, because erasing an entry from the state map
    // inside the walk over it would invalidate the loop's iterator.
    std::vector<std::pair<std::uint32_t, WOR_World*>> doomed;
    for (const auto& [key, state] : m_states)
    {
        if (!all && state != DYN_STATE_PURGE)
        {
            continue;
        }
        WOR_World* world = WOR_FindLoadedWorld(key);
        if (!world)
        {
            continue;
        }
        // A world that was never merged has nothing in the super world to take out.
        if (state != DYN_STATE_LOADED)
        {
            WOR_RemoveWorld(m_superWorld, world);
        }
        Yield("PurgeLoadedWorlds", 1);
        doomed.emplace_back(key, world);
    }
    if (m_streaming && !m_synchronous && IsLoaderThread())
    {
        // Calls YieldNow directly, so these frames are given away even with time left on the
        // slice. The worlds are out of the super world by then but their memory still exists.
        for (int i = 0; i < kPurgeHandOvers; ++i)
        {
            YieldNow();
        }
        RenewDeadline();
    }
    for (const auto& [key, world] : doomed)
    {
        Yield("PurgeLoadedWorlds", 1);
        DropWorld(world);
        Yield("PurgeLoadedWorlds", 2);
        m_states.erase(key);
    }
    if (!m_streaming && m_superWorld)
    {
        // Gathered before removal, since taking objects out during the walk would change the table
        // being walked. This part is skipped while streaming, so a background change keeps
        // generated objects.
        std::vector<OBJ_GameObject*> spawned;
        WOR_Table_ForEach(&m_superWorld->allObjects,
                          [&](OBJ_GameObject* object)
                          {
                              if (object->identityFlags & OBJ_ID_GENERATED)
                              {
                                  spawned.push_back(object);
                              }
                          });
        for (OBJ_GameObject* object : spawned)
        {
            // Out of its broad phase too: while a script's drop holds it, it is freed only later.
            WOR_RemoveObject(m_superWorld, object);
            WOR_BroadPhase_Remove(object, m_superWorld);
            WOR_DropSpawnedObject(object);
        }
    }
}

int DynamicLoading::LoadWorlds()
{
    Yield("LoadWorlds", 0);
    const std::vector<std::uint32_t> keys(m_toLoad.begin(), m_toLoad.end());
    for (std::uint32_t key : keys)
    {
        // Variant worlds the present settings do not take are passed over without an entry in the
        // state map, so a later list that names them can still load them.
        if (!WOR_IsVariantKeyTaken(key) || !WOR_IsVariantItemTaken(key))
        {
            continue;
        }
        WOR_World* world = WOR_FindLoadedWorld(key);
        if (!world && BIG_GetFilePos(key) != kNoKey)
        {
            LOA_BeginSpeedMode(key);
            WaitForRead();
            world = WOR_LoadWorldForMerge(key);
            Yield("LoadWorlds", 1);
            TEX_LoadPendingTextures(ENG_DisplayContext, world);
            LOA_EndSpeedMode();
            Yield("LoadWorlds", 2);
            // A world that fails to load is left out; the rest of the list goes on.
            if (world)
            {
                m_states[key] = DYN_STATE_LOADED;
            }
        }
        if (world && IsVariantItem(key))
        {
            WOR_SetWorldActive(world, true);
        }
        // Tested after each world, so a new request waits for at most the world in hand. The early
        // return also skips the texts of a main world that is about to be replaced.
        if (m_requestedList != m_currentList)
        {
            return 1;
        }
    }
    if (WOR_World* main = WOR_FindLoadedWorld(m_mainWorldKey))
    {
        TXT_CurrentWorldListKey = main->textListKey;
        TXT_LoadWorldTexts(main->textListKey);
    }
    return 0;
}

void DynamicLoading::MergeLoadedWorlds()
{
    std::vector<WOR_World*> variants;
    for (auto& [key, state] : m_states)
    {
        if (state != DYN_STATE_LOADED)
        {
            continue;
        }
        WOR_World* world = WOR_FindLoadedWorld(key);
        if (!world)
        {
            continue;
        }
        if (IsVariantItem(key))
        {
            variants.push_back(world);
        }
        MergeWorld(m_superWorld, world);
        Yield("MergeLoadedWorlds", 1);
        state = DYN_STATE_MERGED;
        // While streaming, the current set must keep naming the old list until FinishSwitch
        // exchanges the sets. A synchronous request has emptied it, so it is filled here.
        if (!m_streaming)
        {
            m_current->insert(key);
        }
    }
    m_mergedList = m_currentList;
    // From here until ThreadBody clears it, the timed yield points do nothing, so they cannot give
    // the main thread a frame with worlds merged but not yet resolved.
    m_synchronous = 1;
    WOR_ResolveAfterLoad(m_superWorld);
    AI_FixDynFunctions();
    // Before the variant worlds' start events run, so that their functions see the merged worlds' keys.
    ++ENG_WorldGeneration;
    // The event loop is the outer one: the objects of all variant worlds get event 5 before any of
    // them gets event 4.
    for (int event : {5, 4})
    {
        for (WOR_World* world : variants)
        {
            WOR_Table_ForEach(&world->allObjects, [&](OBJ_GameObject* object) { AI_RaiseEvent(object, event); });
        }
    }
    m_superWorld->broadPhaseRebuild = 1;
}

void WOR_CreateLoader(WOR_World* superWorld)
{
    if (!LOA_SpeedModeEnabled || g_DynamicLoading)
    {
        return;
    }
    g_DynamicLoading = DynamicLoading::Create(superWorld);
    if (g_DynamicLoading)
    {
        // Called after the global is set, so the shell's hook can already reach the loader through
        // it.
        ENG_CallShell(ENG_GetShellHooks().loaderCreated);
    }
}

bool DynamicLoading_YieldSwitch()
{
    return !g_DynamicLoading || g_DynamicLoading->YieldSwitch();
}

bool DynamicLoading_RemovalsYield()
{
    // Without a loader this is false, while the query above is true: there is no thread that could
    // take turns.
    return g_DynamicLoading && g_DynamicLoading->YieldSwitchesOn();
}

void DynamicLoading_SetYieldSwitch(bool on)
{
    if (g_DynamicLoading)
    {
        g_DynamicLoading->SetYieldSwitch(on);
    }
}

void DYN_YieldPoint(const char* name, std::uint32_t number, std::uint32_t zero)
{
    // Fits the hook's signature to the yield point: the kind is fixed at 0 and the third argument
    // is dropped.
    DynamicLoading::YieldIfTimeUp(name, 0, number);
}

void DYN_RunLoaderToIdle()
{
    // A thread inside the loader lock would keep the loader from taking it back.
    if (g_DynamicLoading && !g_DynamicLoading->IsLoaderThread() && !LOA_HoldsLock())
    {
        g_DynamicLoading->RunToIdle();
    }
}
