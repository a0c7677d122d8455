/*
 * Runs the background world loader in small steps and checks that the worlds end up as a
 * synchronous load would leave them. Tests load a first list, request another in the background,
 * and give the loader frames with Resume until it is done or parked in the middle of a load;
 * FinishSwitch then completes the change of list. In between, the main thread interferes with new
 * requests, resets, removals, lookups or a resolve of its own. The loader, the super world, the
 * loaded worlds and the clock are globals, so the order of these calls matters throughout.
 */
#include "engine/ai/aiglobals.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aiscript.h"
#include "engine/base/engclock.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderlock.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/sound/soundcallbacks.h"
#include "engine/world/dynamicloading.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/liveobjects.h"
#include "engine/world/soundobjects.h"
#include "engine/world/world.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldload.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"
#include "tests/engine/world/worldlist_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/fake_clock.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace wlfix;

namespace streaming_test
{
using Keys = std::vector<std::uint32_t>;

// What the super world holds, independent of the order the worlds came in.
std::vector<std::string> Contents()
{
    std::vector<std::string> objects;
    WOR_Table_ForEach(&g_SuperWorld->allObjects, [&](OBJ_GameObject* o) { objects.push_back(Describe(o)); });
    // Sorted but not made unique, so an object merged twice still shows up as a difference.
    std::sort(objects.begin(), objects.end());
    return objects;
}

// Adds ways to step the loader to the world list fixture. Both stepping helpers give up after a
// fixed number of frames, so a loader that makes no progress fails a test instead of hanging it.
class StreamingTest : public WorldListTest
{
protected:
    // The loader yields at every yield point: the fake counter stands still and the slice is zero.
    void StartYieldingEverywhere()
    {
        StartSuperWorld(true);
        DynamicLoading::SetTimeSlice(0);
    }
    // Gives the loader frames until it has loaded and merged what was asked for; false when it never does.
    bool RunFrames(int most = 100000)
    {
        for (int i = 0; i < most; ++i)
        {
            // Idle alone is not enough, since a request that has not been taken up yet may also
            // leave the loader idle; the current list must be the requested one.
            if (g_DynamicLoading->IsIdle() &&
                g_DynamicLoading->CurrentListKey() == g_DynamicLoading->RequestedListKey())
            {
                return true;
            }
            g_DynamicLoading->Resume();
        }
        return false;
    }
    // Gives the loader frames until a load is parked in the middle of a resolve.
    bool ParkInALoad()
    {
        for (int i = 0; i < 100000; ++i)
        {
            // Tested before each Resume, so the load stays parked for the caller once it is found
            // so.
            if (LOA_LoadParked())
            {
                return true;
            }
            g_DynamicLoading->Resume();
        }
        return false;
    }
    // A member of the fixture, so the fake clock is in place from before SetUp until after
    // TearDown.
    FakeClockScope m_clock;
};

TEST_F(StreamingTest, AThreadedLoadYieldingEverywhereGivesTheSynchronousResult)
{
    StartSuperWorld(false);
    WOR_VariantItem = 0;
    WOR_LoadWorldList(nullptr, kListA, 0);
    WOR_RequestWorldList(kListB);
    const Keys syncKeys = LoadedWorldKeys();
    const std::vector<std::string> syncContents = Contents();
    ENG_ResetWorlds();
    // The reset ends the use of the loaded worlds array, so it is set up again before the second
    // run. The results of the first run are copies and outlive the reset.
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);

    StartYieldingEverywhere();
    WOR_LoadWorldList(nullptr, kListA, 0);
    g_DynamicLoading->RequestInBackground(kListB, 1);
    ASSERT_TRUE(RunFrames());
    // Proves the load really was interrupted; otherwise two unbroken loads would be compared.
    EXPECT_GT(g_DynamicLoading->YieldCount(), 10u);
    // The frames have loaded and merged the new list; this call completes the switch, and with
    // false the worlds it no longer needs go at once.
    g_DynamicLoading->FinishSwitch(kListB, false);
    EXPECT_EQ(LoadedWorldKeys(), syncKeys);
    EXPECT_EQ(Contents(), syncContents);
    EXPECT_EQ(g_DynamicLoading->CurrentSet(), (DYN_KeySet{kW2, kW3, kVariantA, kVariantB}));
}

TEST_F(StreamingTest, ANewRequestAbortsTheLoadAndTheLoaderGoesOnToTheNewList)
{
    StartYieldingEverywhere();
    WOR_LoadWorldList(nullptr, kListSelf, 0);
    g_DynamicLoading->RequestInBackground(kListA, 1);
    ASSERT_TRUE(ParkInALoad());
    // Arrives while the load for kListA is half done. Only the last list may count afterwards: one
    // world with one object, and nothing left of the abandoned load.
    g_DynamicLoading->RequestInBackground(kListMissing, 1);
    ASSERT_TRUE(RunFrames());
    EXPECT_EQ(g_DynamicLoading->MergedListKey(), kListMissing);
    g_DynamicLoading->FinishSwitch(kListMissing, false);
    EXPECT_EQ(LoadedWorldKeys(), (Keys{kW3}));
    EXPECT_EQ(WOR_Table_Count(&g_SuperWorld->allObjects), 1u);
}

// The worlds the main actor is in are the merged worlds whose tables hold him, whichever load merged them; the
// list is rebuilt once the frame's clock has moved, and the silenced-object test answers from it.
TEST_F(StreamingTest, TheMainActorsWorldsAreTheMergedWorldsThatHoldHim)
{
    // The clock is global, so its value is put back at the end for later tests.
    const std::int64_t savedNow = TIM_Clock.now;
    // Copies the ids out, so that each comparison works on its own list and not on the engine's
    // storage.
    const auto ids = []
    {
        int count = 0;
        const std::uint32_t* list = ENG_MainActorWorldIds(&count);
        return Keys(list, list + count);
    };
    // Asks through the callback registered for characters: 1 means silenced, 0 means heard.
    const auto silenced = [](const OBJ_GameObject* object)
    { return SNDG_TypeCallbacks(SNDG_kCharacterType).objects.audibility(reinterpret_cast<SndObject>(object), 1); };
    StartYieldingEverywhere();
    WOR_LoadWorldList(nullptr, kListA, 0);
    OBJ_GameObject* inW1 = LoadedObject(ObjectKey(kW1));
    OBJ_GameObject* inW2 = LoadedObject(ObjectKey(kW2));
    ASSERT_NE(inW1, nullptr);
    ASSERT_NE(inW2, nullptr);
    ++TIM_Clock.now;
    EXPECT_EQ(ids(), Keys{}) << "no main actor";
    AI_GlobalObjects[0] = inW1;
    ++TIM_Clock.now;
    EXPECT_EQ(ids(), (Keys{kW1})) << "merged by the synchronous load";
    EXPECT_EQ(silenced(inW2), 1) << "a world he is not in";
    // The actor changes but the clock does not, so the old list is still the answer until the next
    // increment.
    AI_GlobalObjects[0] = inW2;
    EXPECT_EQ(ids(), (Keys{kW1})) << "the clock has not moved";
    ++TIM_Clock.now;
    EXPECT_EQ(ids(), (Keys{kW2}));
    EXPECT_EQ(silenced(inW1), 1);
    WOR_World* ownWorld = inW1->world;
    // Borrows the other world's pointer to show that the answer depends on the object's world. It
    // is put back afterwards, because the object still belongs to the tables of its own world.
    inW1->world = inW2->world;
    EXPECT_EQ(silenced(inW1), 0) << "an object of a world he is in";
    inW1->world = ownWorld;
    g_DynamicLoading->RequestInBackground(kListB, 1);
    ASSERT_TRUE(RunFrames());
    g_DynamicLoading->FinishSwitch(kListB, false);
    OBJ_GameObject* inW3 = LoadedObject(ObjectKey(kW3));
    ASSERT_NE(inW3, nullptr);
    AI_GlobalObjects[0] = inW3;
    ++TIM_Clock.now;
    EXPECT_EQ(ids(), (Keys{kW3})) << "merged by the streaming loader";
    EXPECT_EQ(silenced(inW2), 1);
    // Being in slot 1 does not make an object heard: the main actor is the one in slot 0, and he
    // is in kW3.
    AI_GlobalObjects[1] = inW2;
    EXPECT_EQ(silenced(inW2), 1) << "global slot 1";
    // Emptied so that no global still points at these objects when their worlds are freed.
    AI_GlobalObjects[0] = nullptr;
    AI_GlobalObjects[1] = nullptr;
    ++TIM_Clock.now;
    EXPECT_EQ(ids(), Keys{});
    TIM_Clock.now = savedNow;
}

TEST_F(StreamingTest, ResettingTheWorldsJoinsTheThreadAndFreesEverything)
{
    // A first round warms what stays for the archive's life (the speed-mode windows, the read buffers).
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // Taken before anything is set up, so the round is measured from its first allocation to
        // the end of the reset.
        const AllocBalance balance;
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        StartYieldingEverywhere();
        WOR_LoadWorldList(nullptr, kListA, 0);
        g_DynamicLoading->RequestInBackground(kListB, 1);
        // The reset comes while a load is half done, so it has to end the loader and also give
        // back what that load had taken so far.
        ASSERT_TRUE(ParkInALoad());
        ENG_ResetWorlds();
        EXPECT_EQ(g_DynamicLoading, nullptr);
        EXPECT_EQ(g_SuperWorld, nullptr);
        if (round == 1)
        {
            EXPECT_TRUE(balance.AtStart());
        }
    }
}

TEST_F(StreamingTest, ResettingAfterASynchronousRequestLeavesNoVisualQueuedAndFreesLaterOnesAtOnce)
{
    StartYieldingEverywhere();
    WOR_LoadWorldList(nullptr, kListA, 0);
    WOR_RequestWorldList(kListMissing);
    OBJ_GameObject* loaded = LoadedObject(ObjectKey(kW3));
    ASSERT_NE(loaded, nullptr);
    // A copy is a generated object: the reset's purge removes it, its visual going to the ring.
    OBJ_GameObject_Duplicate(g_SuperWorld, loaded, 1, 0, nullptr);
    ENG_ResetWorlds();
    EXPECT_EQ(OBJ_DeferredVisualCount(), 0);
    // The flags give the object a visual and mark it as generated, like the copy above whose
    // visual went to the ring.
    OBJ_GameObject_Remove(OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL | OBJ_ID_GENERATED), 0);
    EXPECT_EQ(OBJ_DeferredVisualCount(), 0) << "with no loader, a removal frees its visual at once";
}

TEST_F(StreamingTest, TheMainThreadRemovesObjectsAndLooksUpAddressesWhileALoadIsParked)
{
    StartYieldingEverywhere();
    WOR_LoadWorldList(nullptr, kListA, 0);
    OBJ_GameObject* spawned = OBJ_GameObject_Create(0);
    WOR_AddObject(g_SuperWorld, spawned, spawned->identityFlags);
    g_DynamicLoading->RequestInBackground(kListC, 1);
    ASSERT_TRUE(ParkInALoad());
    // A parked load must not keep the lock: the main thread goes on to remove objects and look up
    // addresses while the loader gets no frames.
    EXPECT_FALSE(LOA_HoldsLock());
    WOR_RemoveObject(g_SuperWorld, spawned);
    OBJ_GameObject_Remove(spawned, 0);
    // kW1 came with the first list and is still loaded here, so its file position is found; it
    // goes only when the switch to kListC finishes.
    EXPECT_NE(LOA_GetLoadedAddressOfKind(BIG_GetFilePos(kW1), WOR_LoadWorldFile), LOA_kNone);
    ASSERT_TRUE(RunFrames());
    g_DynamicLoading->FinishSwitch(kListC, false);
    EXPECT_EQ(LoadedWorldKeys(), (Keys{kW2, kW3}));
}

TEST_F(StreamingTest, AResolveOnTheMainThreadFirstLetsTheParkedLoadFinish)
{
    StartYieldingEverywhere();
    WOR_LoadWorldList(nullptr, kListA, 0);
    g_DynamicLoading->RequestInBackground(kListC, 1);
    ASSERT_TRUE(ParkInALoad());
    // The test gives no frames after parking, so this call alone carries the load through to the
    // merge.
    LOA_Resolve();
    EXPECT_FALSE(LOA_LoadParked());
    EXPECT_TRUE(g_DynamicLoading->IsIdle());
    EXPECT_EQ(g_DynamicLoading->MergedListKey(), kListC);
}

// A compiled function's cache of one object key, filled again when the world generation moves.
struct CachedObject
{
    std::uint32_t key;
    // A start value that makes the first call to Object look the key up.
    std::uint32_t stamp = 0xFFFFFFFFu;
    std::uint32_t word = 0;
    OBJ_GameObject* Object()
    {
        // The stamp is passed by address so it can follow the world generation; until that moves
        // again, the stored word is used without a lookup.
        if (AI_NeedsResolve(&stamp))
        {
            word = AI_ResolveKey(40, key);
        }
        // A failed lookup is cached as well and comes back as null, so a dropped object is not
        // searched for on each call.
        return word == LOA_kNone ? nullptr : ADDR32_ToPtrAs<OBJ_GameObject>(word);
    }
};

TEST_F(StreamingTest, AnObjectCachedFromADroppedWorldIsLookedUpAgainBeforeTheNextFrame)
{
    // The world goes in a list change streamed frame by frame, or at the end of the switch.
    for (const bool streamed : {true, false})
    {
        SCOPED_TRACE(streamed ? "streamed" : "at the switch");
        ENG_ResetWorlds();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
        StartYieldingEverywhere();
        WOR_LoadWorldList(nullptr, kListA, 0);
        CachedObject cached{ObjectKey(kW1)};
        ASSERT_TRUE(OBJ_IsLive(cached.Object()));
        const auto frames = [&]
        {
            // Steps like RunFrames, but asks for the cached object after each frame, since a stale
            // address might show only between two frames. Null is accepted, as the world may
            // already be gone; any other answer must be a live object. A failed ASSERT leaves only
            // this lambda.
            for (int i = 0; i < 100000 && !(g_DynamicLoading->IsIdle() &&
                                            g_DynamicLoading->CurrentListKey() == g_DynamicLoading->RequestedListKey());
                 ++i)
            {
                g_DynamicLoading->Resume();
                OBJ_GameObject* object = cached.Object();
                ASSERT_TRUE(!object || OBJ_IsLive(object)) << "frame " << i;
            }
        };
        g_DynamicLoading->RequestInBackground(kListC, 1);
        frames();
        g_DynamicLoading->FinishSwitch(kListC, streamed);
        if (streamed)
        {
            ASSERT_TRUE(OBJ_IsLive(cached.Object())) << "kept, inactive, until the next change";
            // With a streamed switch kW1 outlives the change, so a second change of list is needed
            // to drop it. Both ways then end with the world gone and the cache answering null.
            g_DynamicLoading->RequestInBackground(kListMissing, 1);
            frames();
            g_DynamicLoading->FinishSwitch(kListMissing, false);
        }
        EXPECT_EQ(WOR_FindLoadedWorld(kW1), nullptr);
        EXPECT_EQ(cached.Object(), nullptr);
    }
}

TEST_F(StreamingTest, ARequestWaitsUntilLoadingIsAllowed)
{
    StartYieldingEverywhere();
    g_DynamicLoading->SetLoadAllowed(false);
    WOR_LoadWorldList(nullptr, kListA, 0);
    g_DynamicLoading->RequestInBackground(kListMissing, 1);
    // Twenty frames without permission must change nothing: the first list stays current and kW3
    // is not loaded.
    for (int i = 0; i < 20; ++i)
    {
        g_DynamicLoading->Resume();
    }
    EXPECT_EQ(g_DynamicLoading->CurrentListKey(), kListA);
    EXPECT_EQ(WOR_FindLoadedWorld(kW3), nullptr);
    // The request was kept, so permission alone sets it going, without asking again.
    g_DynamicLoading->SetLoadAllowed(true);
    ASSERT_TRUE(RunFrames());
    EXPECT_NE(WOR_FindLoadedWorld(kW3), nullptr);
}

TEST_F(StreamingTest, ShuttingDownWithARequestThatMayNotLoadReturns)
{
    StartYieldingEverywhere();
    g_DynamicLoading->SetLoadAllowed(false);
    WOR_LoadWorldList(nullptr, kListA, 0);
    g_DynamicLoading->RequestInBackground(kListMissing, 1);
    // Lets the loader meet the request it may not serve. The reset must then return instead of
    // waiting for a load that cannot start.
    g_DynamicLoading->Resume();
    ENG_ResetWorlds();
    EXPECT_EQ(g_DynamicLoading, nullptr);
}

TEST_F(StreamingTest, ASynchronousRequestThroughTheLoaderLoadsItsWorlds)
{
    StartYieldingEverywhere();
    WOR_LoadWorldList(nullptr, kListA, 0);
    // Needs no frames and no FinishSwitch from the test: on return the new list's main world is
    // loaded and the worlds of kListA are gone.
    WOR_World* main = WOR_RequestWorldList(kListMissing);
    EXPECT_EQ(main, WOR_FindLoadedWorld(kW3));
    EXPECT_EQ(LoadedWorldKeys(), (Keys{kW3}));
}

TEST_F(StreamingTest, TheFrameCompactsOnlyAtTheCompactionTimeWithTheLoaderIdle)
{
    StartYieldingEverywhere();
    // The engine clock waits for the counter to move.
    PLAT_SetFakeClockReadStep(1000000);
    WOR_LoadWorldList(nullptr, kListA, 0);
    struct Case
    {
        const char* name;
        std::int64_t gameTime;
        bool busy;
        bool compacts;
    };
    // The time is inclusive: 59000000 is too early and 60000000 compacts. The parked row comes
    // last because its load stays parked until the frames at the end of the test.
    const Case cases[] = {
        {"before the time", 59000000, false, false},
        {"at the time", 60000000, false, true},
        {"at the time with a load parked", 60000000, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.busy)
        {
            g_DynamicLoading->RequestInBackground(kListC, 1);
            ASSERT_TRUE(ParkInALoad());
        }
        // Set again for each case, because a compaction moves it on.
        ENG_NextCompactionTime = 60000000;
        TIM_Clock.gameTime = c.gameTime;
        ENG_Frame();
        if (c.compacts)
        {
            // A compaction puts the next one at least 60000000 later, here at 120000000 or beyond;
            // an unchanged time means that none took place.
            EXPECT_GE(ENG_NextCompactionTime, c.gameTime + 60000000);
        }
        else
        {
            EXPECT_EQ(ENG_NextCompactionTime, 60000000);
        }
    }
    // Finishes the load parked by the last case before the fixture is torn down.
    ASSERT_TRUE(RunFrames());
}

} // namespace streaming_test
