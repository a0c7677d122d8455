/*
 * Tallies refused calls by name in a fixed table of atomics and hands the given result straight
 * back, so a caller can count and return in one expression. Find does both lookup and claiming:
 * counting may claim a slot, reading does not. A reset zeroes the counts but leaves the names in
 * their slots.
 */
#include "platform/sound_refusals.h"

#include "platform/sound_control.h"

#include <atomic>
#include <cstring>

namespace
{
// A fixed table filled without a lock: the device lock may be held by the caller, and the layer takes
// nothing after its own lock.
struct Counter
{
    // Holds the caller's pointer, not a copy, so the text must stay alive.
    std::atomic<const char*> name{nullptr};
    std::atomic<int> count{0};
};

constexpr int kCalls = 64;
Counter g_counters[kCalls];

Counter* Find(const char* call, bool add)
{
    for (Counter& counter : g_counters)
    {
        const char* name = counter.name.load(std::memory_order_acquire);
        if (!name)
        {
            if (!add)
            {
                return nullptr;
            }
            const char* expected = nullptr;
            // A thread that loses this race gets the winner's pointer in expected, so two
            // simultaneous first refusals of one call still share a slot.
            if (counter.name.compare_exchange_strong(expected, call, std::memory_order_acq_rel))
            {
                return &counter;
            }
            name = expected;
        }
        if (std::strcmp(name, call) == 0)
        {
            return &counter;
        }
    }
    // With all 64 slots held by other names, a new name goes uncounted.
    return nullptr;
}
} // namespace

HRESULT PLAT_SoundRefuse(const char* call, HRESULT result)
{
    if (Counter* counter = Find(call, true))
    {
        counter->count.fetch_add(1, std::memory_order_relaxed);
    }
    return result;
}

int PLAT_SoundRefusals(const char* call)
{
    if (call)
    {
        const Counter* counter = Find(call, false);
        return counter ? counter->count.load(std::memory_order_relaxed) : 0;
    }
    int total = 0;
    for (const Counter& counter : g_counters)
    {
        total += counter.count.load(std::memory_order_relaxed);
    }
    return total;
}

void PLAT_SoundResetRefusals()
{
    for (Counter& counter : g_counters)
    {
        counter.count.store(0, std::memory_order_relaxed);
    }
}
