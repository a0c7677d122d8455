/*
 * Checks an index of free memory ranges that is kept in two trees, one by address and one by
 * length. Each test calls Init with the unit that lengths count in, hands ranges over with Insert
 * and asks for them with Take, which reads the wanted length and writes back the length given.
 * Ranges() flattens the index into a start-to-length map, so a test can compare the full state at
 * once. The last test replays random calls against such a map as a model.
 */
#include "Extern/Base/common/src/base/memory/freerangeindex.h"

#include "tests/base/low_memory.h"

#include "platform/addr32.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace freerangeindex_test
{
using RangeMap = std::map<std::uintptr_t, std::uint32_t>; // start -> length in units

// Walks the address tree in order and reads each length from the same record's other node. The
// cast from node to FreeRange holds only while the address node is the record's first member.
RangeMap Ranges(const FreeRangeIndex& index)
{
    RangeMap ranges;
    for (const AvlNode* node = index.byAddress.First(); node; node = AvlTree::Next(node))
    {
        ranges[node->item] = reinterpret_cast<const FreeRange*>(node)->byLength.item;
    }
    // Each range has to be in both trees, so a node left behind in one of them shows up as unequal
    // counts.
    EXPECT_EQ(index.byLength.count, index.byAddress.count);
    return ranges;
}

std::uintptr_t At(const char* base, std::size_t offset)
{
    return reinterpret_cast<std::uintptr_t>(base + offset);
}

TEST(FreeRangeIndex, TakeSplitsOrTakesTheWholeRange)
{
    LowMemory memory(1 << 20);
    char* base = memory.Base();
    const struct
    {
        std::uint32_t unit;
        std::uint32_t range;
        std::uint32_t request;
        std::uint32_t taken;
        // What Largest() reports afterwards, 0 for an empty index. With unit 1, taking 48 of 88
        // leaves 40, which stays a range; taking 48 of 87 would leave 39, so the taker gets all
        // 87. With unit 4096 a remainder of 1 is long enough to stay.
        std::uint32_t left;
    } cases[] = {
        {1, 80, 48, 80, 0}, {1, 88, 48, 48, 40},   {1, 48, 48, 48, 0},
        {1, 87, 48, 87, 0}, {4096, 16, 15, 15, 1}, {4096, 2, 1, 1, 1},
    };
    for (const auto& c : cases)
    {
        FreeRangeIndex index;
        index.Init(c.unit);
        index.Insert(base, c.range);
        EXPECT_EQ(index.Largest(), c.range);
        std::uint32_t length = c.request;
        EXPECT_EQ(index.Take(&length), base);
        EXPECT_EQ(length, c.taken);
        EXPECT_EQ(index.Largest(), c.left);
        if (c.left)
        {
            // The front is given out and the rest stays, its start counted in bytes: 15 units of
            // 4096 put it at offset 61440.
            EXPECT_EQ(Ranges(index), (RangeMap{{At(base, std::size_t{c.unit} * c.request), c.left}}));
        }
    }
}

TEST(FreeRangeIndex, TakeRefusesWhenNothingIsLongEnough)
{
    LowMemory memory(4096);
    FreeRangeIndex index;
    index.Init(1);
    std::uint32_t length = 48;
    EXPECT_EQ(index.Take(&length), nullptr);
    index.Insert(memory.Base(), 64);
    length = 65;
    EXPECT_EQ(index.Take(&length), nullptr);
    // A refused request leaves the range in the index.
    EXPECT_EQ(index.Largest(), 64u);
}

TEST(FreeRangeIndex, GivingBackMergesWithTouchingNeighbours)
{
    LowMemory memory(4096);
    char* b = memory.Base();
    // Free ranges at [0,64) and [128,192); the range given back is [64,128) or a part of it.
    const struct
    {
        const char* name;
        std::size_t start;
        std::uint32_t length;
        // For "previous", 64 + 48 ends at 112, short of the range at 128, so only the front joins.
        // For "next", the gap from 64 to 80 keeps the first range apart, and 80 to 192 makes 112.
        RangeMap after;
    } cases[] = {
        {"both", 64, 64, {{At(b, 0), 192}}},
        {"previous", 64, 48, {{At(b, 0), 112}, {At(b, 128), 64}}},
        {"next", 80, 48, {{At(b, 0), 64}, {At(b, 80), 112}}},
    };
    for (const auto& c : cases)
    {
        FreeRangeIndex index;
        index.Init(1);
        index.Insert(b, 64);
        index.Insert(b + 128, 64);
        index.Insert(b + c.start, c.length);
        EXPECT_EQ(Ranges(index), c.after) << c.name;
    }
    FreeRangeIndex apart;
    apart.Init(1);
    apart.Insert(b, 64);
    apart.Insert(b + 200, 48);
    // Goes in between two ranges without touching either: 64 to 104 and 152 to 200 stay in use, so
    // three ranges remain.
    apart.Insert(b + 104, 48);
    EXPECT_EQ(Ranges(apart), (RangeMap{{At(b, 0), 64}, {At(b, 104), 48}, {At(b, 200), 48}}));
}

TEST(FreeRangeIndex, EqualLengthsAreTakenLastInFirstOut)
{
    LowMemory memory(4096);
    char* b = memory.Base();
    FreeRangeIndex index;
    index.Init(1);
    index.Insert(b, 64);
    index.Insert(b + 1000, 64);
    index.Insert(b + 500, 64);
    // Longer than the request, so the three exact fits have to go before it.
    index.Insert(b + 2000, 128);
    for (std::size_t expected : {500, 1000, 0})
    {
        std::uint32_t length = 64;
        EXPECT_EQ(index.Take(&length), b + expected);
    }
}

TEST(FreeRangeIndex, RandomTakesAndReturnsAgreeWithAnIntervalModel)
{
    constexpr std::uint32_t kBytes = 1 << 16;
    LowMemory memory(kBytes);
    char* base = memory.Base();
    FreeRangeIndex index;
    index.Init(1);
    index.Insert(base, kBytes);
    RangeMap model{{At(base, 0), kBytes}};
    std::map<char*, std::uint32_t> taken;
    // A fixed seed repeats the same steps on each run, so a reported step number can be reached
    // again.
    std::mt19937 random(99);
    for (int step = 0; step < 3000; ++step)
    {
        if (taken.empty() || random() % 2)
        {
            std::uint32_t length = 16 * (1 + random() % 40) + (random() % 4 == 0 ? 8 : 0);
            // Draws of 16, 24 and 32 become 40, the shortest remainder that stays a range, so no
            // piece given back later is shorter than that.
            length = length < 40 ? 40 : length;
            if (index.Largest() < length)
            {
                continue;
            }
            // Best fit in the model: the shortest long-enough range; among those, any of equal length.
            std::uint32_t best = 0xFFFFFFFF;
            for (const auto& [start, len] : model)
            {
                if (len >= length && len < best)
                {
                    best = len;
                }
            }
            // Take overwrites length, and the expected split needs the length asked for.
            const std::uint32_t request = length;
            char* start = static_cast<char*>(index.Take(&length));
            const auto key = reinterpret_cast<std::uintptr_t>(start);
            ASSERT_TRUE(model.count(key));
            // Compares lengths, not addresses, because the model doesn't track which of several
            // equal ranges was inserted last.
            ASSERT_EQ(model[key], best);
            // For a request of 64, a best range of 96 would leave 32 and is given whole, while one
            // of 104 is split into 64 and 40.
            const std::uint32_t expected = best - request < 40 ? best : request;
            ASSERT_EQ(length, expected);
            model.erase(key);
            if (best > length)
            {
                model[key + length] = best - length;
            }
            taken[start] = length;
        }
        else
        {
            auto it = taken.begin();
            std::advance(it, random() % taken.size());
            index.Insert(it->first, it->second);
            auto [placed, inserted] = model.emplace(reinterpret_cast<std::uintptr_t>(it->first), it->second);
            ASSERT_TRUE(inserted);
            auto next = std::next(placed);
            // The following range is absorbed first, so that a merge with the previous one below
            // carries all three lengths.
            if (next != model.end() && placed->first + placed->second == next->first)
            {
                placed->second += next->second;
                model.erase(next);
            }
            if (placed != model.begin())
            {
                auto prev = std::prev(placed);
                if (prev->first + prev->second == placed->first)
                {
                    prev->second += placed->second;
                    model.erase(placed);
                }
            }
            taken.erase(it);
        }
        const RangeMap ranges = Ranges(index);
        ASSERT_EQ(ranges, model) << "step " << step;
        std::uint64_t freeBytes = 0;
        std::uint64_t usedBytes = 0;
        for (const auto& [start, len] : ranges)
        {
            freeBytes += len;
        }
        for (const auto& [start, len] : taken)
        {
            usedBytes += len;
        }
        // Free and taken lengths have to add up to the whole block after each step, so no byte is
        // lost or counted twice.
        ASSERT_EQ(freeBytes + usedBytes, kBytes);
    }
}

} // namespace freerangeindex_test
