#include "Extern/Kelm/private/engine/common/src/toolarch/managers/snddeferred.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace snddeferred_test
{
struct Recorder
{
    SndDeferredQueue* queue;
    std::vector<int> ran;
};

TEST(SndDeferredQueue, CallsRunInOrderAndThoseQueuedMeanwhileRunInTheSameStep)
{
    SndDeferredQueue queue;
    Recorder recorder{&queue, {}};
    static Recorder* current;
    current = &recorder;
    queue.Queue([](void*) { current->ran.push_back(1); }, nullptr);
    queue.Queue(
        [](void*)
        {
            current->ran.push_back(2);
            current->queue->Queue([](void*) { current->ran.push_back(3); }, nullptr);
        },
        nullptr);
    EXPECT_EQ(queue.Count(), 2);
    queue.RunAll();
    EXPECT_EQ(recorder.ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.Count(), 0);
}

// The manager's stop drops what is still queued, so nothing outlives the library's memory.
TEST(SndDeferredQueue, ClearDropsEveryCallWithoutRunningIt)
{
    SndDeferredQueue queue;
    static int ran;
    ran = 0;
    queue.Queue([](void*) { ++ran; }, nullptr);
    queue.Queue([](void*) { ++ran; }, &ran);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    queue.RunAll();
    EXPECT_EQ(ran, 0);
}

TEST(SndDeferredQueue, PurgeRemovesOnlyThatUsersCalls)
{
    SndDeferredQueue queue;
    static std::vector<std::intptr_t> ran;
    ran.clear();
    auto record = [](void* user) { ran.push_back(reinterpret_cast<std::intptr_t>(user)); };
    for (std::intptr_t user : {1, 2, 1, 3, 1})
    {
        queue.Queue(record, reinterpret_cast<void*>(user));
    }
    queue.Purge(reinterpret_cast<void*>(1));
    EXPECT_EQ(queue.Count(), 2);
    queue.RunAll();
    EXPECT_EQ(ran, (std::vector<std::intptr_t>{2, 3}));
}

// Tools queue on the mixing thread, a release purges on the game thread and the step empties the queue on
// the timer thread, all at once: every call either runs once or is purged, and nothing is lost or doubled.
TEST(SndDeferredQueue, QueuePurgeAndStepMeetOnThreeThreads)
{
    SndDeferredQueue queue;
    static std::atomic<int> ran{0};
    ran = 0;
    constexpr int kCalls = 20000;
    std::atomic<bool> queued{false};
    std::atomic<int> purgedUsers{0};
    std::thread producer(
        [&]
        {
            for (int i = 0; i < kCalls; ++i)
            {
                queue.Queue([](void*) { ran.fetch_add(1); },
                            reinterpret_cast<void*>(static_cast<std::intptr_t>(i % 4)));
            }
            queued = true;
        });
    std::thread purger(
        [&]
        {
            while (!queued)
            {
                queue.Purge(reinterpret_cast<void*>(std::intptr_t{3}));
                purgedUsers.fetch_add(1);
            }
        });
    std::thread stepper(
        [&]
        {
            while (!queued || queue.Count() != 0)
            {
                queue.RunAll();
            }
        });
    producer.join();
    purger.join();
    queue.Purge(reinterpret_cast<void*>(std::intptr_t{3}));
    stepper.join();
    queue.RunAll();
    EXPECT_EQ(queue.Count(), 0);
    // Users 0 to 2 always run; user 3's calls run only when the step met them before a purge.
    EXPECT_GE(ran.load(), kCalls * 3 / 4);
    EXPECT_LE(ran.load(), kCalls);
}

} // namespace snddeferred_test
