// The per-thread block caches in front of the pool and packed allocators: what a thread frees stays with
// it, bounded, and goes back when the thread ends, when the allocator forgets everything, or is ignored
// when the allocator is gone first.
#include "Extern/Base/common/src/base/memory/packedallocator.h"
#include "Extern/Base/common/src/base/memory/poolallocator.h"

#include "tests/base/allocator_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace threadcache_test
{
class ThreadCacheTest : public CachedAllocatorsTest
{
protected:
    // Frees through the owner, as MEM_Free does over the engine's own pages.
    void Free(void* block) { own.pages.FindOwner(block)->Free(block); }
    // A page still in use after its only block was freed shows that the block sits in a thread's
    // cache and did not reach the page.
    std::uint32_t State(const void* block) const { return own.pages.Entry(block)->State(); }
};

TEST_F(ThreadCacheTest, AFreedBlockStaysWithItsThreadAndServesItsNextRequest)
{
    const struct
    {
        Allocator* allocator;
        std::size_t size;
        // A different size that lands in the same class: 33 and 40 both round up to 48 in the
        // pool. The cache therefore has to match by class, not by exact size.
        std::size_t sameClass;
    } cases[] = {{&pool, 40, 33}, {&packed, 1000, 900}, {&packed, 60000, 58000}};
    for (const auto& c : cases)
    {
        void* block = c.allocator->Malloc(c.size);
        c.allocator->Free(block);
        EXPECT_EQ(State(block), MEM_kPageInUse) << c.size;
        EXPECT_EQ(c.allocator->Malloc(c.sameClass), block) << c.size;
        // Another thread does not see this thread's blocks.
        void* elsewhere = nullptr;
        std::thread(
            [&]
            {
                elsewhere = c.allocator->Malloc(c.size);
                c.allocator->Free(elsewhere);
            })
            .join();
        EXPECT_NE(elsewhere, block) << c.size;
        c.allocator->Free(block);
    }
}

TEST_F(ThreadCacheTest, WhatAThreadKeepsIsBoundedAndGoesBackWhenItEnds)
{
    // Written by the worker and read after the join, which orders the two accesses.
    std::size_t duringThread = 0;
    std::thread(
        [&]
        {
            // Eight pages of 16-byte blocks, freed in the order they were made: only the last few stay.
            std::vector<void*> blocks;
            // A 16-byte page holds 254 blocks, so 2000 blocks fill seven pages and put 222 on an
            // eighth.
            for (int i = 0; i < 2000; ++i)
            {
                blocks.push_back(pool.Malloc(16));
            }
            for (void* block : blocks)
            {
                pool.Free(block);
            }
            // Counted while the thread is still running, since its end empties the cache.
            duringThread = own.PagesOwnedBy(&pool);
            for (int i = 0; i < 300; ++i)
            {
                // The remainder is taken before the addition, so sizes climb from 257 to 63346 in
                // steps of 211 and pass through many classes of the packed allocator.
                packed.Free(packed.Malloc(257 + 211 * i % 65000));
            }
        })
        .join();
    // At least one page must stay, or nothing was cached; at most two, because the blocks kept are
    // the last ones freed and lie next to each other.
    EXPECT_GE(duringThread, 1u);
    EXPECT_LE(duringThread, 2u);
    EXPECT_EQ(own.PagesOwnedBy(&pool), 0u);
    // The packed allocator keeps one empty chunk of at most 25 pages.
    EXPECT_LE(own.PagesOwnedBy(&packed), PackedAllocator::kLargeChunkPages);
    EXPECT_TRUE(packed.Validate());
}

TEST_F(ThreadCacheTest, BlocksFreedOnAnotherThreadServeThatThread)
{
    const struct
    {
        Allocator* allocator;
        std::size_t size;
    } cases[] = {{&pool, 48}, {&packed, 1000}};
    for (const auto& c : cases)
    {
        // Filled by the first thread, which has ended before the second one starts, so the vector
        // needs no lock.
        std::vector<void*> made;
        std::thread(
            [&]
            {
                for (int i = 0; i < 100; ++i)
                {
                    made.push_back(c.allocator->Malloc(c.size));
                    Fill(made.back(), c.size, static_cast<unsigned>(i));
                }
            })
            .join();
        void* reused = nullptr;
        bool intact = true;
        std::thread(
            [&]
            {
                for (std::size_t i = 0; i < made.size(); ++i)
                {
                    // Each block is checked against its own index as the seed before it is freed,
                    // so a block handed out twice or overwritten shows up as a mismatch.
                    intact = intact && Holds(made[i], c.size, static_cast<unsigned>(i));
                    Free(made[i]);
                }
                reused = c.allocator->Malloc(c.size);
                Free(reused);
            })
            .join();
        EXPECT_TRUE(intact) << c.size;
        // The cache serves the most recently freed block first, so the request after the loop gets
        // the last block of the list.
        EXPECT_EQ(reused, made.back()) << c.size;
    }
    EXPECT_EQ(own.PagesOwnedBy(&pool), 0u);
    EXPECT_TRUE(packed.Validate());
}

TEST_F(ThreadCacheTest, FreeAllForgetsWhatThreadsHold)
{
    for (Allocator* allocator : {static_cast<Allocator*>(&pool), static_cast<Allocator*>(&packed)})
    {
        allocator->Free(allocator->Malloc(allocator == &pool ? 64 : 3000));
        // Taken after the free and before FreeAll: the cached block is already off the count, so
        // FreeAll must leave these numbers as they are.
        const MEM_LiveCount freed = allocator->LiveCount();
        allocator->FreeAll();
        EXPECT_EQ(own.PagesOwnedBy(allocator), 0u);
        // The block the magazine forgot was freed: it is not counted live again.
        EXPECT_EQ(allocator->LiveCount().blocks, freed.blocks);
        EXPECT_EQ(allocator->LiveCount().bytes, freed.bytes);
        // The forgotten block is not handed out again: the next request needs pages.
        void* fresh = allocator->Malloc(allocator == &pool ? 64 : 3000);
        // With no pages left after FreeAll, a block served from a stale cache would leave this
        // count at zero.
        EXPECT_GT(own.PagesOwnedBy(allocator), 0u);
        allocator->Free(fresh);
    }
}

TEST_F(ThreadCacheTest, OneCacheOfEachKindAtATime)
{
    // The fixture's allocators hold the caches: a second one serves under its lock alone.
    PoolAllocator second(own.pages, true);
    void* block = second.Malloc(16);
    second.Free(block);
    // Its only block went straight back, so the page was released at once; the fixture's pool
    // below keeps its page in use after the same two calls.
    EXPECT_NE(State(block), MEM_kPageInUse);
    void* cached = pool.Malloc(16);
    pool.Free(cached);
    EXPECT_EQ(State(cached), MEM_kPageInUse);
}

// Builds its own allocators instead of using the fixture, because the pool has to be destroyed in
// the middle of the test while a thread still holds one of its blocks.
TEST(ThreadCache, AnAllocatorGoneBeforeAThreadEndsLeavesThatThreadAlone)
{
    OwnPages own;
    // The optional lets the test end the pool's life at a chosen moment; the pages are declared
    // first and so outlive it.
    std::optional<PoolAllocator> doomed(std::in_place, own.pages, true);
    {
        PackedAllocator packed("Cached", 256, own.pages, true);
        if (!CachesAreLive(own.pages, *doomed, packed))
        {
            GTEST_SKIP() << "the engine's allocators hold the thread caches in this process";
        }
    }
    // A handshake between the threads: 1 means the worker's cache holds a freed block, 2 means the
    // pool is gone and the worker may end.
    std::atomic<int> stage{0};
    std::thread worker(
        [&]
        {
            doomed->Free(doomed->Malloc(16));
            stage = 1;
            while (stage.load() != 2)
            {
                std::this_thread::yield();
            }
        });
    while (stage.load() != 1)
    {
        std::this_thread::yield();
    }
    // Taken before the reset, as the optional can no longer be dereferenced afterwards; from then
    // on it only identifies the owner in the page count.
    const Allocator* gone = &*doomed;
    doomed.reset();
    EXPECT_EQ(own.PagesOwnedBy(gone), 0u) << "every page went back with the allocator";
    stage = 2;
    worker.join();
    // The cache of the kind is free again for the next allocator.
    PoolAllocator next(own.pages, true);
    void* block = next.Malloc(16);
    next.Free(block);
    // The page stays in use after its only block was freed, so the new pool did get the cache.
    EXPECT_EQ(own.pages.Entry(block)->State(), MEM_kPageInUse);
}

// Threads allocate, resize and swap blocks at random, so many blocks are freed on a thread that
// did not make them. Every block carries a seeded pattern that is checked before it is resized or
// freed. The slots outlive each wave, so later threads also take blocks whose makers have ended.
TEST_F(ThreadCacheTest, ManyShortLivedThreadsShareBlocksAndGiveEverythingBack)
{
    constexpr int kWaves = 3;
    constexpr int kThreads = 6;
    constexpr int kSteps = 3000;
    constexpr int kSlots = 64;
    struct Handed
    {
        void* block;
        std::size_t size;
        unsigned seed;
    };
    std::vector<std::atomic<Handed*>> exchange(kSlots);
    std::atomic<int> bad{0};
    auto check = [&](const Handed& h)
    {
        if (!Holds(h.block, h.size, h.seed))
        {
            ++bad;
        }
    };
    for (int wave = 0; wave < kWaves; ++wave)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            // Thread seeds lie 1000003 apart and a block adds its step, below 3000, so no two
            // blocks of the run share a pattern seed. The fixed seeds also give each thread the
            // same random sequence in every run.
            threads.emplace_back(
                [&, seedBase = static_cast<unsigned>((wave * kThreads + t) * 1000003)]
                {
                    std::mt19937 random(seedBase);
                    std::vector<Handed> mine;
                    for (int step = 0; step < kSteps; ++step)
                    {
                        const unsigned choice = random() % 10;
                        const bool large = random() % 3 == 0;
                        // With 40 blocks in hand a low choice falls through to the resize branch,
                        // which bounds what a thread holds; with none in hand a choice of 5 or
                        // more does nothing.
                        if (mine.size() < 40 && choice < 5)
                        {
                            const std::size_t size = large ? 257 + random() % 70000 : 1 + random() % 256;
                            Allocator* allocator = large ? static_cast<Allocator*>(&packed) : &pool;
                            Handed h{allocator->Malloc(size), size, seedBase + static_cast<unsigned>(step)};
                            Fill(h.block, h.size, h.seed);
                            mine.push_back(h);
                        }
                        else if (!mine.empty() && choice < 7)
                        {
                            // Resized by its owner, within the owner's sizes.
                            Handed& h = mine[random() % mine.size()];
                            check(h);
                            Allocator* owner = own.pages.FindOwner(h.block);
                            // The new size stays in the range of the allocator that owns the
                            // block: 1 to 256 for the pool, 257 to 20256 for the packed one.
                            const std::size_t size = owner == &pool ? 1 + random() % 256 : 257 + random() % 20000;
                            h.block = owner->Realloc(h.block, size);
                            h.size = size;
                            // Filled again over the whole new size, because after growing only the
                            // old part still holds the pattern.
                            Fill(h.block, h.size, h.seed);
                        }
                        else if (!mine.empty())
                        {
                            Handed* given = new Handed(mine.back());
                            mine.pop_back();
                            // The atomic swap publishes this thread's record and takes out the
                            // earlier one in a single step, so each record has one owner, who
                            // frees its block and deletes it.
                            if (Handed* taken = exchange[random() % kSlots].exchange(given))
                            {
                                check(*taken);
                                Free(taken->block);
                                delete taken;
                            }
                        }
                    }
                    for (const Handed& h : mine)
                    {
                        check(h);
                        Free(h.block);
                    }
                });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    }
    // What is left in the exchange is freed on a thread of its own, which ends too.
    std::thread(
        [&]
        {
            for (std::atomic<Handed*>& slot : exchange)
            {
                if (Handed* left = slot.exchange(nullptr))
                {
                    check(*left);
                    Free(left->block);
                    delete left;
                }
            }
        })
        .join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_TRUE(packed.Validate());
    // All threads have ended and every slot was emptied, so a pool page still owned here would
    // mean a lost block.
    EXPECT_EQ(own.PagesOwnedBy(&pool), 0u);
    EXPECT_LE(own.PagesOwnedBy(&packed), PackedAllocator::kLargeChunkPages);
}

} // namespace threadcache_test
