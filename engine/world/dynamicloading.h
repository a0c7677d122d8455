// The world streaming loader: a thread that loads the worlds of a requested world list while the game
// goes on, strictly alternating with the main thread through two semaphores. The main thread hands over
// once per frame; the loader runs for one time slice of the performance counter, passing yield points in
// the loading and freeing code, and hands back. Its key sets say which worlds the current and the next
// list name, and its map of world key to state which are loaded (0), merged into the super world (1) or
// to be purged (3).
#pragma once

#include "platform/wintypes.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct WOR_World;

inline constexpr int DYN_STATE_LOADED = 0;
inline constexpr int DYN_STATE_MERGED = 1;
inline constexpr int DYN_STATE_PURGE = 3;

using DYN_KeySet = std::set<std::uint32_t>;
using DYN_StateMap = std::map<std::uint32_t, int>;

// What the walk of a new list's keys against the loaded-world map decides: keys to load, worlds to
// deactivate (now marked for purging) and worlds to destroy at once (their entries are erased).
struct DYN_ListPlan
{
    std::vector<std::uint32_t> toLoad;
    std::vector<std::uint32_t> deactivate;
    std::vector<std::uint32_t> destroy;
};

// A key named again goes from 3 to 1; a merged key no longer named goes to 3 unless the current set
// still names it (in streaming mode); a key already at 3 and no longer named is destroyed; state 0 stays;
// a new key not in the map is to load.
DYN_ListPlan DYN_PlanList(const DYN_KeySet& newKeys, DYN_StateMap& states, const DYN_KeySet& current, bool streaming);

class DynamicLoading
{
public:
    // Null when the loader or its thread cannot be made.
    static DynamicLoading* Create(WOR_World* superWorld);
    // Shuts down and frees the loader.
    static void Destroy(DynamicLoading* loader);

    // The yield point of the loading and freeing code: on the loader thread, once the time slice is
    // used up, gives the frame back to the main thread. The name, kind and step only identify the caller.
    static void YieldIfTimeUp(const char* name, int kind, std::uint32_t step);
    // Performance-counter ticks per slice (one millisecond unless a test sets it).
    static void SetTimeSlice(std::int64_t ticks);
    static std::int64_t TimeSlice();

    // Main thread: runs the loader until it has finished the requested list.
    void RunToIdle();
    // Main thread: one slice for the loader, unless it is idle with nothing requested.
    void Resume();
    // The synchronous request: loads the list, completes the switch, returns its main world or null.
    WOR_World* Request(std::uint32_t listKey);
    // Asks for a list in the background (a zone the actor is near).
    void RequestInBackground(std::uint32_t listKey, int switchFlag);
    void FinishSwitch(std::uint32_t listKey, bool switched);
    // A world that the first synchronous load merged.
    void MarkLoaded(std::uint32_t worldKey);
    // The list that the first synchronous load merged becomes the loader's current one.
    void AdoptList(std::uint32_t listKey, std::uint32_t mainWorldKey);
    void Shutdown();
    // Loader thread: waits until the reader has data, giving the frame back meanwhile.
    void WaitForRead();
    // The load-allowed flag: the loader loads only while it is set.
    void SetLoadAllowed(bool allowed);

    bool IsIdle() const { return m_idle != 0; }
    bool IsLoaderThread() const;
    bool Streaming() const { return m_streaming != 0; }
    std::uint32_t CurrentListKey() const { return m_currentList; }
    std::uint32_t MergedListKey() const { return m_mergedList; }
    std::uint32_t RequestedListKey() const { return m_requestedList; }
    std::uint32_t MainWorldKey() const { return m_mainWorldKey; }
    const DYN_StateMap& States() const { return m_states; }
    const DYN_KeySet& CurrentSet() const { return *m_current; }
    // The second yield switch.
    bool YieldSwitch() const { return m_yieldSwitches[1] != 0; }
    // Both yield switches: the first follows the switch flag of the list being loaded.
    bool YieldSwitchesOn() const { return m_yieldSwitches[0] && m_yieldSwitches[1]; }
    void SetYieldSwitch(bool on) { m_yieldSwitches[1] = on ? 1 : 0; }
    // The hand-overs made by the loader since the last list began (yield points that gave the frame back).
    std::uint32_t YieldCount() const { return m_yieldCount; }

private:
    explicit DynamicLoading(WOR_World* superWorld);
    ~DynamicLoading();
    bool StartThread();
    static DWORD ThreadMain(void* parameter);
    void ThreadBody();
    // Loader thread: give the frame to the main thread and wait for the next turn.
    void YieldToMain();
    // Main thread: give the turn to the loader and wait until it hands back.
    void RunLoader();
    void YieldNow();
    bool HasWork() const;
    void LoadWOL();
    void ManageList();
    void PurgeLoadedWorlds(bool all);
    int LoadWorlds();
    void MergeLoadedWorlds();
    void RemoveAndDestroy(std::uint32_t worldKey);
    void DropWorld(WOR_World* world);

    std::uint32_t m_currentList = 0xFFFFFFFFu;
    std::uint32_t m_mergedList = 0xFFFFFFFFu;
    std::uint32_t m_requestedList = 0xFFFFFFFFu;
    std::uint32_t m_mainWorldKey = 0xFFFFFFFFu;
    DYN_KeySet m_toLoad;
    DYN_KeySet m_sets[2];
    DYN_KeySet* m_current = &m_sets[0];
    DYN_KeySet* m_previous = &m_sets[1];
    WOR_World* m_superWorld;
    HANDLE m_mainSema = nullptr;
    HANDLE m_loaderSema = nullptr;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    // Read by the loading-screen player's thread.
    std::atomic<std::int32_t> m_idle{1};
    std::int32_t m_streaming = 1;
    std::int32_t m_synchronous = 0;
    std::int32_t m_stop = 0;
    // Written by the loading-screen player's thread.
    std::atomic<std::int32_t> m_enabled{0};
    std::int32_t m_yieldSwitches[2] = {1, 1};
    std::int32_t m_switchFlag = 0;
    std::uint32_t m_yieldCount = 0;
    // The previous set holds a list that the loader has collected and no switch has taken yet.
    bool m_collected = false;
    // A world's objects are being freed.
    bool m_dropping = false;
    DYN_StateMap m_states;
};

// The loader of the super world; null when worlds do not stream.
extern DynamicLoading* g_DynamicLoading;

// Creates the loader for the super world when the loader's streaming flag is set, and installs it.
void WOR_CreateLoader(WOR_World* superWorld);

// The loader's engine hooks (loaderhooks.h): the yield point, and the run to idle that a resolve or a
// pass over a bin asks for on any other thread than the loader's.
void DYN_YieldPoint(const char* name, std::uint32_t number, std::uint32_t zero);
void DYN_RunLoaderToIdle();
