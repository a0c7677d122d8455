/*
 * Queues load requests against a small archive and checks which callbacks a resolve runs, in what
 * order, and what lands in the out pointers. The callbacks write to one shared log, and Load gives
 * one engine block per position, so tests can compare call counts, keys and addresses. The fixture
 * empties the log and opens the archive before a test body runs; the body then queues with
 * LOA_AddLoadRequest and serves the queue with LOA_Resolve. The later tests replace engine hooks
 * to observe a resolve from its middle: at a yield point, during a nested loader run, or against a
 * second thread.
 */
#include "engine/loading/loadrequest.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loaderlock.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "tests/engine/loading/loader_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <utility>
#include <vector>

using namespace tvm_tools;

namespace loadrequest_test
{
// One run of a callback. The key is the one being resolved at that moment, which tells two
// requests apart even when their keys share a position.
struct Call
{
    std::uint32_t key;
    std::uint32_t position;
};

// A callback is handed only a position, so what it sees is collected in this static log. The log
// outlives a test, which is why SetUp has to clear it.
std::vector<Call>& Calls()
{
    static std::vector<Call> calls;
    return calls;
}

// One engine block per position, made on the first load of that position.
std::map<std::uint32_t, void*>& Blocks()
{
    // Unlike the call log, this map is not emptied by SetUp, so a position keeps the same block
    // from one test to the next.
    static std::map<std::uint32_t, void*> blocks;
    return blocks;
}

void* Load(std::uint32_t position)
{
    Calls().push_back({LOA_GetResolvingKey(), position});
    // operator[] inserts a null entry for a new position, and the reference lets the allocation
    // below fill that entry in place.
    void*& block = Blocks()[position];
    if (!block)
    {
        block = MEM_GetDefaultAllocator()->MallocOrThrow(16);
    }
    return block;
}

// Logs its run as Load does but gives null, for the case of a loader that has no result.
void* LoadNothing(std::uint32_t position)
{
    Calls().push_back({LOA_GetResolvingKey(), position});
    return nullptr;
}

// Static, because the request that writes here is served after the callback that queued it has
// returned.
void* s_queued = nullptr;

// Queues one more request from inside a callback.
void* LoadAndQueue(std::uint32_t position)
{
    // Load logs this call first, so the log shows the queueing callback ahead of the request it
    // adds.
    void* block = Load(position);
    LOA_AddLoadRequest(0x01000003, &s_queued, Load, 0);
    return block;
}

class ResolveTest : public LoaderTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the archive opened below relies on the fixture
        // being ready.
        LoaderTest::SetUp();
        Calls().clear();
        BigArchive archive;
        // Three items stand behind five keys: one key shares a position with another, and one has
        // no data at all.
        archive.items = {{Bytes("one"), false}, {Bytes("two"), false}, {Bytes("three"), false}};
        archive.fatBlocks = {{{0x01000001, ItemTarget(0)},
                              {0x01000002, ItemTarget(1)},
                              {0x01000003, ItemTarget(2)},
                              {0x01000004, ItemTarget(0)}, // shares item 0's position
                              {0x01000005, {TargetKind::NoData, 0}}}};
        // A fatal failure in SetUp keeps the test body from running, so no test resolves without
        // an open archive.
        ASSERT_TRUE(Open(archive));
    }

    // Turns an item's index into its position in the archive, which is the number a callback
    // receives.
    std::uint32_t Position(std::size_t item) const { return m_layout.itemPositions[item]; }
};

TEST_F(ResolveTest, OnePositionIsLoadedOnceForEveryRequestAndKeyThatNamesIt)
{
    void* a = nullptr;
    void* b = nullptr;
    void* c = nullptr;
    // This request does the loading. The second finds the position already recorded, and the third
    // reaches the same position through another key, so the log holds one call, made under the
    // first key.
    LOA_AddLoadRequest(0x01000001, &a, Load, 0);
    LOA_AddLoadRequest(0x01000001, &b, Load, 0);
    LOA_AddLoadRequest(0x01000004, &c, Load, 0);
    LOA_Resolve();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].key, 0x01000001u);
    EXPECT_EQ(Calls()[0].position, Position(0));
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(LOA_GetPositionOfAddress(a), Position(0));
}

TEST_F(ResolveTest, OnlyIfLoadedTakesLoadedDataAndNeverLoads)
{
    // Starts as a non-null value, so the null expected below proves that the resolve wrote it.
    void* before = &before;
    LOA_AddLoadRequest(0x01000002, &before, Load, LOA_kOnlyIfLoaded);
    LOA_Resolve();
    EXPECT_EQ(before, nullptr);
    EXPECT_TRUE(Calls().empty());

    void* loaded = nullptr;
    void* after = nullptr;
    LOA_AddLoadRequest(0x01000002, &loaded, Load, 0);
    // Both requests wait in the same queue. The first has recorded its block by the time this one
    // is served, so the flag finds loaded data.
    LOA_AddLoadRequest(0x01000002, &after, Load, LOA_kOnlyIfLoaded);
    LOA_Resolve();
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_NE(loaded, nullptr);
    EXPECT_EQ(after, loaded);
}

TEST_F(ResolveTest, DoNotRecordLoadsEveryTime)
{
    void* a = nullptr;
    // The result of the first request is not recorded, so the second finds nothing and calls the
    // loader again, although key and out pointer are the same.
    LOA_AddLoadRequest(0x01000002, &a, Load, LOA_kDoNotRecord);
    LOA_AddLoadRequest(0x01000002, &a, Load, LOA_kDoNotRecord);
    LOA_Resolve();
    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_EQ(LOA_GetLoadedAddress(Position(1)), LOA_kNone);
}

TEST_F(ResolveTest, RequestsQueuedByACallbackAreServedAfterTheEarlierOnes)
{
    void* a = nullptr;
    void* b = nullptr;
    // While key 0x01000001 is served, its callback queues 0x01000003 behind the waiting
    // 0x01000002, hence the order 1, 2, 3 in the log. One resolve serves the added request too.
    LOA_AddLoadRequest(0x01000001, &a, LoadAndQueue, 0);
    LOA_AddLoadRequest(0x01000002, &b, Load, 0);
    LOA_Resolve();
    ASSERT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls()[0].key, 0x01000001u);
    EXPECT_EQ(Calls()[1].key, 0x01000002u);
    EXPECT_EQ(Calls()[2].key, 0x01000003u);
    EXPECT_NE(s_queued, nullptr);
    EXPECT_EQ(LOA_GetResolvingKey(), LOA_kNone);
}

TEST_F(ResolveTest, KeysWithoutDataUseUpTheirRequestAndLeaveTheOutPointer)
{
    int marker;
    void* absent = &marker;
    void* noData = &marker;
    // This key is in no FAT block and asks for a report, which gives the one diagnostic expected
    // below. The next key is in the FAT but has no data, and adds no message.
    LOA_AddLoadRequest(0x01000099, &absent, Load, LOA_kReportMissingKey);
    LOA_AddLoadRequest(0x01000005, &noData, Load, 0);
    LOA_Resolve();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(absent, &marker);
    EXPECT_EQ(noData, &marker);
    EXPECT_EQ(Hooks().diagnostics, (std::vector<std::string>{"Key does not exists (1000099)"}));
}

TEST_F(ResolveTest, KeysZeroAndNoneQueueNothingAndWriteNull)
{
    int marker;
    void* zero = &marker;
    void* none = &marker;
    LOA_AddLoadRequest(0, &zero, Load, 0);
    LOA_AddLoadRequest(LOA_kNone, &none, Load, 0);
    LOA_AddLoadRequest(0, nullptr, Load, 0);
    // Checked before the resolve: for these two keys the null is written while queueing, whereas
    // an absent key leaves its out pointer alone.
    EXPECT_EQ(zero, nullptr);
    EXPECT_EQ(none, nullptr);
    LOA_Resolve();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ResolveTest, NullResultIsNotRecordedAndIsTriedAgain)
{
    int marker;
    void* a = &marker;
    // The null result does reach the out pointer, but the position stays unrecorded, so the second
    // resolve runs the callback again and the log counts two.
    LOA_AddLoadRequest(0x01000002, &a, LoadNothing, 0);
    LOA_Resolve();
    EXPECT_EQ(a, nullptr);
    LOA_AddLoadRequest(0x01000002, &a, LoadNothing, 0);
    LOA_Resolve();
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(ResolveTest, TwentyThousandQueuedRequestsAreAllServedInOrder)
{
    // More than the ring's first 5000 entries: it grows instead of dropping requests.
    constexpr std::uint32_t kCount = 20000;
    // Sized in full beforehand, since the queue holds pointers to the elements and a reallocation
    // would leave them dangling.
    std::vector<void*> out(kCount, nullptr);
    for (std::uint32_t i = 0; i < kCount; ++i)
    {
        // Without LOA_kDoNotRecord the three keys would be loaded once each, and the log would
        // show 3 calls instead of 20000.
        LOA_AddLoadRequest(0x01000001 + i % 3, &out[i], Load, LOA_kDoNotRecord);
    }
    LOA_Resolve();
    ASSERT_EQ(Calls().size(), kCount);
    for (std::uint32_t i = 0; i < kCount; ++i)
    {
        ASSERT_EQ(Calls()[i].key, 0x01000001 + i % 3) << i;
        ASSERT_EQ(out[i], Blocks()[Position(i % 3)]) << i;
    }
}

TEST_F(ResolveTest, EachServedRequestPassesTheYieldPointWithTheLockHeld)
{
    // Static so that the hook, a lambda without captures, can reach it.
    static std::vector<bool> held;
    LOA_EngineHooks hooks = LOA_GetEngineHooks();
    hooks.yieldPoint = [](const char* name, std::uint32_t number, std::uint32_t zero)
    {
        Hooks().yields.push_back({name, number, zero});
        held.push_back(LOA_HoldsLock());
    };
    LOA_SetEngineHooks(hooks);
    void* a = nullptr;
    LOA_AddLoadRequest(0x01000001, &a, Load, 0);
    // No data stands behind this key and no callback runs for it, yet serving it passes the yield
    // point as well.
    LOA_AddLoadRequest(0x01000099, &a, Load, 0);
    LOA_Resolve();
    ASSERT_EQ(Hooks().yields.size(), 2u);
    EXPECT_EQ(Hooks().yields[0].name, "LOA_Resolve");
    EXPECT_EQ(Hooks().yields[0].number, 0x01000001u);
    EXPECT_EQ(Hooks().yields[1].number, 0x01000099u);
    EXPECT_EQ(Hooks().yields[1].zero, 0u);
    EXPECT_EQ(held, (std::vector<bool>{true, true}));
}

TEST_F(ResolveTest, NoYieldWhileTheStreamingFlagIsClear)
{
    // With the flag at 0 a resolve passes no yield point, so the recorded list stays empty.
    LOA_SpeedModeEnabled = 0;
    void* a = nullptr;
    LOA_AddLoadRequest(0x01000001, &a, Load, 0);
    LOA_Resolve();
    EXPECT_TRUE(Hooks().yields.empty());
}

// The streaming loader, run to idle, resolves its own requests and with them whatever the ring holds: a
// request another thread queues must wait until the loader has finished, so the loader never serves it.
TEST_F(ResolveTest, ARequestQueuedWhileTheLoaderHasWorkIsServedByItsOwnThread)
{
    struct Loader
    {
        bool hasWork = true;
        bool inside = false;
        std::vector<std::uint32_t> servedInside;
        void* own = nullptr;
    };
    static Loader loader;
    // The object is static so that lambdas without captures can use it, and it is set afresh here
    // because a static keeps its state between runs of the test.
    loader = {};
    static auto record = [](std::uint32_t position) -> void*
    {
        if (loader.inside)
        {
            loader.servedInside.push_back(LOA_GetResolvingKey());
        }
        return Load(position);
    };
    LOA_EngineHooks hooks = LOA_GetEngineHooks();
    hooks.runLoaderToIdle = []
    {
        // Clears the flag before the nested calls below. If they enter this hook again it returns
        // at once instead of recursing without end.
        if (!std::exchange(loader.hasWork, false))
        {
            return;
        }
        loader.inside = true;
        LOA_AddLoadRequest(0x01000002, &loader.own, record, 0);
        LOA_Resolve();
        loader.inside = false;
    };
    LOA_SetEngineHooks(hooks);
    void* mine = nullptr;
    LOA_AddLoadRequest(0x01000001, &mine, record, 0);
    LOA_Resolve();
    // Had the test's own request been in the ring when the loader ran, 0x01000001 would be in this
    // list too.
    EXPECT_EQ(loader.servedInside, (std::vector<std::uint32_t>{0x01000002}));
    EXPECT_NE(mine, nullptr);
    EXPECT_NE(loader.own, nullptr);
    hooks.runLoaderToIdle = nullptr;
    LOA_SetEngineHooks(hooks);
}

TEST_F(ResolveTest, TwoThreadsResolvingNeverRunCallbacksAtOnce)
{
    static std::atomic<int> inside{0};
    static std::atomic<bool> overlapped{false};
    static LOA_LoaderCallback busy = [](std::uint32_t) -> void*
    {
        // fetch_add returns the value before the addition: 0 means no other callback is running,
        // and 1 means the other thread is inside one.
        if (inside.fetch_add(1) != 0)
        {
            overlapped = true;
        }
        // Gives the other thread a chance to run while this one is still inside, which makes an
        // overlap likelier to show.
        std::this_thread::yield();
        inside.fetch_sub(1);
        // A null result is not recorded, so later rounds call the callback again instead of
        // finding the position loaded.
        return nullptr;
    };
    // Free threads, not the engine's strictly alternating pair: no yield point, which would report the
    // other thread's wait for the lock.
    LOA_EngineHooks hooks = LOA_GetEngineHooks();
    hooks.yieldPoint = nullptr;
    LOA_SetEngineHooks(hooks);
    auto work = []
    {
        for (int round = 0; round < 200; ++round)
        {
            LOA_AddLoadRequest(0x01000001 + round % 3, nullptr, busy, 0);
            LOA_AddLoadRequest(0x01000002, nullptr, busy, 0);
            LOA_Resolve();
        }
    };
    std::thread other(work);
    work();
    // The flag is read only after both threads have finished their rounds.
    other.join();
    EXPECT_FALSE(overlapped.load());
}

#ifndef NDEBUG
TEST_F(ResolveTest, AskingForTheLockWhileItsHolderYieldsIsReported)
{
    // In this style the death test's child starts the program anew and runs this test from its
    // beginning, instead of carrying on from a fork of a process that has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LOA_EngineHooks hooks = LOA_GetEngineHooks();
    // The main thread queueing a request while the loader thread is suspended in a resolve would wait
    // for ever; debug builds stop there instead.
    hooks.yieldPoint = [](const char*, std::uint32_t, std::uint32_t)
    {
        std::thread main([] { LOA_AddLoadRequest(0x01000002, nullptr, Load, 0); });
        // The yielding thread waits here with the lock held while the new thread asks for it, so
        // without the debug check neither could go on.
        main.join();
    };
    LOA_SetEngineHooks(hooks);
    LOA_AddLoadRequest(0x01000001, nullptr, Load, 0);
    EXPECT_DEATH(LOA_Resolve(), "loader lock asked for during a yield");
}
#endif

TEST_F(ResolveTest, CallbackResultOutsideEngineMemoryEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Recorded addresses live in 32-bit words: a large block of the C heap (mapped above 4 GB) cannot be one.
    LOA_AddLoadRequest(
        0x01000001, nullptr, [](std::uint32_t) -> void* { return new char[std::size_t{1} << 20]; }, 0);
    // The callback runs only inside the resolve, so the process ends there, when the address is to
    // be recorded, and not while queueing.
    EXPECT_DEATH(LOA_Resolve(), "does not fit in a 32-bit field");
}

} // namespace loadrequest_test
