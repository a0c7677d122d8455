// The live-block count is kept per thread and summed when read: what a thread counted stays counted after
// it ends, a block counted on one thread and freed on another balances, and counters beyond the columns
// and counters that take over a column count only their own.
#include "Extern/Base/common/src/base/memory/livecounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
void Expect(const MEM_LiveCounter& counter, std::int64_t blocks, std::int64_t bytes, const char* what)
{
    const MEM_LiveCount count = counter.Get();
    EXPECT_EQ(count.blocks, blocks) << what;
    EXPECT_EQ(count.bytes, bytes) << what;
}
} // namespace

TEST(LiveCounter, WhatEndedThreadsCountedStaysAndBalancesAcrossThreads)
{
    MEM_LiveCounter counter;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&counter]
            {
                for (int i = 0; i < 100; ++i)
                {
                    counter.Add(1, 32);
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    Expect(counter, 400, 400 * 32, "allocated on four threads that ended");
    // Freed here and on a thread that stays alive while the total is read.
    counter.Add(-200, -200 * 32);
    std::atomic<bool> freed{false};
    std::atomic<bool> done{false};
    std::thread live(
        [&]
        {
            counter.Add(-200, -200 * 32);
            freed = true;
            while (!done)
            {
                std::this_thread::yield();
            }
        });
    while (!freed)
    {
        std::this_thread::yield();
    }
    Expect(counter, 0, 0, "freed here and on a live thread");
    done = true;
    live.join();
    Expect(counter, 0, 0, "after that thread ended");
}

TEST(LiveCounter, EveryCounterCountsItsOwnBeyondTheColumnsAndInAColumnTakenOver)
{
    {
        // A counter that counted here gives its column up with a count in this thread's row.
        MEM_LiveCounter gone;
        gone.Add(5, 80);
    }
    std::vector<std::unique_ptr<MEM_LiveCounter>> counters;
    for (int i = 0; i < MEM_LiveCounter::kColumns + 3; ++i)
    {
        counters.push_back(std::make_unique<MEM_LiveCounter>());
    }
    for (int i = 0; i < MEM_LiveCounter::kColumns + 3; ++i)
    {
        counters[i]->Add(i, 16 * i);
        std::thread([&] { counters[i]->Add(1, 16); }).join();
    }
    for (int i = 0; i < MEM_LiveCounter::kColumns + 3; ++i)
    {
        Expect(*counters[i], i + 1, 16 * (i + 1), ("counter " + std::to_string(i)).c_str());
    }
}
