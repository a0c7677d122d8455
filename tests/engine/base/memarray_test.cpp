/*
 * These tests drive the pair and pointer arrays through their C-style functions and check the
 * header fields directly. Entries are appended at end by local helpers, while freeing, finding,
 * resizing and compacting go through the engine calls. A freed entry below end stays as a marked
 * gap until compaction closes it, so usedCount plus freeCount equals the number of slots between
 * start and end. The fixture sets up the array register before each test and frees it afterwards,
 * because Init may enter an array there. The last test replays random operations against a simple
 * vector model.
 */
#include "engine/base/arrayregister.h"
#include "engine/base/memarray.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace memarray_test
{
// Distinct, aligned fake object addresses (never dereferenced).
void* Obj(std::uintptr_t i)
{
    // Obj(0) is 0x10000 and Obj(1) is 0x10010. No result is null and the low four bits are clear,
    // so a fake address can't be mistaken for a free-slot marker.
    return reinterpret_cast<void*>(0x10000 + 16 * i);
}

// Appends the way the engine's callers do: write at end, move end and the used count on.
MEM_Pair* AppendPair(MEM_PairArray* a, void* p, std::uint32_t value)
{
    // There is no room check here: the caller must have a slot left at end, or the write goes past
    // the block.
    auto* e = static_cast<MEM_Pair*>(a->end);
    *e = {p, value};
    a->end = e + 1;
    ++a->usedCount;
    return e;
}

void** AppendPtr(MEM_PtrArray* a, void* p)
{
    auto* e = static_cast<void**>(a->end);
    *e = p;
    a->end = e + 1;
    ++a->usedCount;
    return e;
}

// Counts the slots from start to end, free gaps included, so it can be larger than usedCount.
std::uint32_t EndCount(const MEM_PairArray& a)
{
    return static_cast<std::uint32_t>(static_cast<MEM_Pair*>(a.end) - static_cast<MEM_Pair*>(a.start));
}

class MemArray : public ::testing::Test
{
protected:
    void SetUp() override { MEM_InitArrayRegister(); }
    void TearDown() override { MEM_FreeArrayRegister(); }
};

TEST_F(MemArray, InitAllocatesAtLeastTwoZeroedEntries)
{
    MEM_PairArray a;
    // A request for 0 entries still yields 2 slots. lastSlot points at the last slot itself, not
    // one past it, hence start + 1 below.
    MEM_PairArray_Init(&a, 0, 1.0f);
    EXPECT_EQ(MEM_Array_Capacity(&a), 2u);
    EXPECT_EQ(a.end, a.start);
    EXPECT_EQ(a.kind, MEM_kPairArray);
    EXPECT_EQ(static_cast<MEM_Pair*>(a.lastSlot), static_cast<MEM_Pair*>(a.start) + 1);
    EXPECT_TRUE(ENG_IsFreeSlot(a.start));
    EXPECT_EQ(MEM_RegisteredArrayCount(), 0u); // threshold 1.0: never registered
    MEM_PairArray_Free(&a);
    EXPECT_EQ(a.start, nullptr);

    MEM_PtrArray p;
    MEM_PtrArray_Init(&p, 7, 0.5f);
    EXPECT_EQ(MEM_Array_Capacity(&p), 7u);
    EXPECT_EQ(p.kind, MEM_kPtrArray);
    EXPECT_EQ(MEM_RegisteredArrayCount(), 1u);
    // The pair version of Free also serves pointer arrays, and it takes the array out of the
    // register, so the count returns to 0.
    MEM_PairArray_Free(&p);
    EXPECT_EQ(MEM_RegisteredArrayCount(), 0u);
}

TEST_F(MemArray, FreeSlotMarkers)
{
    // A word marks a free slot when it is 0 or when its low two bits are 01: 5 and 0x1001 count as
    // free, but 3, although odd, does not.
    const std::uintptr_t words[] = {0, 1, 5, 0x1001, 4, 0x1000, 2, 3};
    const bool free[] = {true, true, true, true, false, false, false, false};
    for (int i = 0; i < 8; ++i)
    {
        void* entry = reinterpret_cast<void*>(words[i]);
        EXPECT_EQ(ENG_IsFreeSlot(&entry), free[i]) << words[i];
    }
}

TEST_F(MemArray, ResizeTable)
{
    struct Case
    {
        // The expected sizes fit one rule: a request close to the current capacity becomes
        // capacity + 50, and one further off is taken as asked, with a minimum of 2. From 100, 120
        // and 60 both give 150, while 200 and 49 are more than 50 away and stand. From 2, a
        // request for 0 is only 2 away, so the result is 52 and not the minimum.
        std::uint32_t from, to, expected;
    } cases[] = {{100, 120, 150}, {100, 200, 200}, {100, 60, 150}, {100, 100, 150},
                 {100, 49, 49},   {100, 1, 2},     {2, 0, 52}};
    for (const Case& c : cases)
    {
        MEM_PairArray a;
        MEM_PairArray_Init(&a, c.from, 1.0f);
        AppendPair(&a, Obj(1), 11);
        MEM_PairArray_Resize(&a, c.to);
        EXPECT_EQ(MEM_Array_Capacity(&a), c.expected) << c.from << " -> " << c.to;
        // The block may have moved, so the entry is read again through a.start; the pointer
        // AppendPair returned is no longer usable after a resize.
        EXPECT_EQ(EndCount(a), 1u);
        EXPECT_EQ(static_cast<MEM_Pair*>(a.start)->value, 11u);
        MEM_PairArray_Free(&a);
    }
}

TEST_F(MemArray, ResizeNeverCutsEntriesInUse)
{
    MEM_PairArray a;
    MEM_PairArray_Init(&a, 100, 1.0f);
    for (std::uint32_t i = 0; i < 60; ++i)
    {
        AppendPair(&a, Obj(i), i);
    }
    // Leaves a gap at index 3, so 59 entries are used but 60 slots lie below end. The resize must
    // make room for all 60, since the gap is still there afterwards.
    MEM_PairArray_FreeEntry(&a, static_cast<MEM_Pair*>(a.start) + 3);
    MEM_PairArray_Resize(&a, 2); // asked far below the 60 entries in use
    EXPECT_GE(MEM_Array_Capacity(&a), 61u);
    EXPECT_EQ(EndCount(a), 60u);
    MEM_PairArray_Compact(&a);
    EXPECT_EQ(EndCount(a), 59u);
    EXPECT_LE(static_cast<MEM_Pair*>(a.end), static_cast<MEM_Pair*>(a.lastSlot) + 1);
    // Compaction shifts everything after index 3 down by one, so the entry with value 59 ends at
    // index 58.
    EXPECT_EQ(static_cast<MEM_Pair*>(a.start)[58].value, 59u);
    MEM_PairArray_Free(&a);
}

TEST_F(MemArray, FreeingTheLastEntryMovesEndBackByExactlyOne)
{
    MEM_PairArray a;
    MEM_PairArray_Init(&a, 8, 1.0f);
    MEM_Pair* e0 = AppendPair(&a, Obj(0), 10);
    MEM_Pair* e1 = AppendPair(&a, Obj(1), 11);
    MEM_Pair* e2 = AppendPair(&a, Obj(2), 12);
    // Freeing in the middle leaves end alone: the slot gets marker 1 and value 0, and one entry
    // moves from usedCount to freeCount, from 3 and 0 to 2 and 1.
    MEM_PairArray_FreeEntry(&a, e1);
    EXPECT_EQ(a.freeCount, 1u);
    EXPECT_EQ(a.usedCount, 2u);
    EXPECT_EQ(e1->ptr, reinterpret_cast<void*>(1));
    EXPECT_EQ(e1->value, 0u);
    MEM_PairArray_FreeEntry(&a, e2);
    EXPECT_EQ(a.end, static_cast<void*>(e2)); // not past the free e1
    EXPECT_EQ(a.usedCount, 1u);
    EXPECT_EQ(a.freeCount, 1u);
    EXPECT_EQ(e2->value, 0u);
    // Now e1 is the last below end and already free: the free count drops instead.
    MEM_PairArray_FreeEntry(&a, e1);
    EXPECT_EQ(a.end, static_cast<void*>(e1));
    EXPECT_EQ(a.freeCount, 0u);
    EXPECT_EQ(a.usedCount, 1u);
    // Freeing a free entry that is not the last changes nothing.
    AppendPair(&a, Obj(5), 15);
    // e0 has the refilled e1 slot after it, so it becomes a gap. The second call finds it already
    // free and must not count it twice.
    MEM_PairArray_FreeEntry(&a, e0);
    MEM_PairArray_FreeEntry(&a, e0);
    EXPECT_EQ(a.freeCount, 1u);
    EXPECT_EQ(a.usedCount, 1u);
    MEM_PairArray_Free(&a);
}

TEST_F(MemArray, FindAndRemove)
{
    MEM_PairArray a;
    MEM_PairArray_Init(&a, 8, 1.0f);
    AppendPair(&a, Obj(0), 1);
    AppendPair(&a, Obj(1), 2);
    AppendPair(&a, Obj(1), 3);
    EXPECT_EQ(MEM_PairArray_FindIndex(&a, Obj(1)), 1);
    EXPECT_EQ(MEM_PairArray_Find(&a, Obj(1))->value, 2u);
    EXPECT_EQ(MEM_PairArray_FindIndex(&a, Obj(9)), -1);
    // Obj(1) is stored twice. Removal takes only the first match, at index 1, so the next search
    // finds the duplicate at index 2; the gap does not shift later indices.
    MEM_PairArray_RemovePtr(&a, Obj(1));
    EXPECT_EQ(MEM_PairArray_FindIndex(&a, Obj(1)), 2);
    MEM_PairArray_RemovePtr(&a, Obj(9));
    EXPECT_EQ(a.usedCount, 2u);
    MEM_PairArray_Free(&a);

    MEM_PtrArray p;
    MEM_PtrArray_Init(&p, 4, 1.0f);
    AppendPtr(&p, Obj(3));
    void** e = AppendPtr(&p, Obj(4));
    EXPECT_EQ(MEM_PtrArray_Find(&p, Obj(4)), e);
    // The removed entry is the last one, so end moves back onto its slot instead of leaving a gap.
    MEM_PtrArray_RemovePtr(&p, Obj(4));
    EXPECT_EQ(MEM_PtrArray_Find(&p, Obj(4)), nullptr);
    EXPECT_EQ(p.end, static_cast<void*>(e));
    MEM_Array_Clear(&p);
    EXPECT_EQ(p.end, p.start);
    EXPECT_EQ(p.usedCount, 0u);
    MEM_PairArray_Free(&p);
}

TEST_F(MemArray, PairCompactionKeepsOrderAndValues)
{
    MEM_PairArray a;
    MEM_PairArray_Init(&a, 16, 1.0f);
    // These pointers stay valid across the compaction because it works inside the same block; a
    // resize in between would break them.
    std::vector<MEM_Pair*> e;
    for (std::uint32_t i = 0; i < 10; ++i)
    {
        e.push_back(AppendPair(&a, Obj(i), 100 + i));
    }
    for (int i : {0, 3, 4, 8})
    {
        MEM_PairArray_FreeEntry(&a, e[i]);
    }
    MEM_PairArray_Compact(&a);
    const std::uint32_t kept[] = {1, 2, 5, 6, 7, 9};
    ASSERT_EQ(EndCount(a), 6u);
    EXPECT_EQ(a.freeCount, 0u);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(e[i]->ptr, Obj(kept[i]));
        EXPECT_EQ(e[i]->value, 100 + kept[i]);
    }
    // Six entries survive, so the four vacated slots behind the new end must read as free with
    // value 0, leaving no stale copies of moved entries.
    for (int i = 6; i < 10; ++i)
    {
        EXPECT_TRUE(ENG_IsFreeSlot(e[i]));
        EXPECT_EQ(e[i]->value, 0u);
    }
    MEM_PairArray_Free(&a);
}

TEST_F(MemArray, RegisterCompactsPastTheThresholdOnly)
{
    MEM_PtrArray over;
    MEM_PtrArray under;
    MEM_PtrArray never;
    MEM_PtrArray_Init(&over, 8, 0.5f);
    MEM_PtrArray_Init(&under, 8, 0.7f);
    MEM_PtrArray_Init(&never, 8, 1.0f);
    for (MEM_PtrArray* a : {&over, &under, &never})
    {
        for (std::uintptr_t i = 0; i < 6; ++i)
        {
            AppendPtr(a, Obj(i));
        }
        // 3 used, 2 free below end: ratio 0.67.
        MEM_PtrArray_FreeEntry(a, static_cast<void**>(a->start) + 5);
        // The first free, at index 5, hit the last entry and only moved end back. This one and the
        // next leave gaps, which gives 3 used and 2 free out of the original 6.
        MEM_PtrArray_FreeEntry(a, static_cast<void**>(a->start) + 0);
        MEM_PtrArray_FreeEntry(a, static_cast<void**>(a->start) + 2);
        ASSERT_EQ(a->usedCount, 3u);
        ASSERT_EQ(a->freeCount, 2u);
        EXPECT_NEAR(MEM_Array_FreeRatio(a), 2.0f / 3.0f, 1e-6f);
    }
    EXPECT_EQ(MEM_RegisteredArrayCount(), 2u);
    // The ratio 0.67 is above 0.5 but below 0.7, so only the first array is compacted, to objects
    // 1, 3 and 4. The array with threshold 1.0 is not in the register and keeps its gaps.
    MEM_CompactRegisteredArrays();
    EXPECT_EQ(over.freeCount, 0u);
    EXPECT_EQ(static_cast<void**>(over.start)[0], Obj(1));
    EXPECT_EQ(static_cast<void**>(over.start)[2], Obj(4));
    EXPECT_EQ(under.freeCount, 2u);
    EXPECT_EQ(never.freeCount, 2u);
    for (MEM_PtrArray* a : {&over, &under, &never})
    {
        MEM_PairArray_Free(a);
    }
}

TEST_F(MemArray, FreeRatioWithNothingUsedIsTheFreeCount)
{
    MEM_ArrayHeader h{};
    // With usedCount 0 there is nothing to divide by, so the free count itself is the ratio.
    h.freeCount = 3;
    EXPECT_EQ(MEM_Array_FreeRatio(&h), 3.0f);
}

TEST_F(MemArray, RandomOperationsMatchAVectorModel)
{
    std::mt19937 rng(42);
    MEM_PairArray a;
    // A threshold below 1.0 puts the array in the register, so the compaction step below can reach
    // it.
    MEM_PairArray_Init(&a, 4, 0.25f);
    // The model: one slot per entry below end, empty when free.
    std::vector<std::optional<std::pair<void*, std::uint32_t>>> model;
    std::uintptr_t nextId = 1;
    for (int step = 0; step < 5000; ++step)
    {
        const int op = static_cast<int>(rng() % 10);
        if (op < 5)
        {
            // Grows while one slot is still unused, because AppendPair does not check. At capacity
            // 4 the request 4 * 11 / 10 is 4 again in integer arithmetic, yet the resize adds 50
            // for so close a request, so growth never stalls.
            if (EndCount(a) + 1 >= MEM_Array_Capacity(&a))
            {
                MEM_PairArray_Resize(&a, MEM_Array_Capacity(&a) * 11 / 10);
            }
            void* p = Obj(nextId);
            AppendPair(&a, p, static_cast<std::uint32_t>(nextId));
            model.push_back(std::make_pair(p, static_cast<std::uint32_t>(nextId)));
            ++nextId;
        }
        else if (op < 8 && !model.empty())
        {
            const std::size_t i = rng() % model.size();
            MEM_PairArray_FreeEntry(&a, static_cast<MEM_Pair*>(a.start) + i);
            // Freeing the last slot shortens the array by exactly one, whether that slot was in
            // use or already a gap, so the model drops one element and leaves earlier empty slots
            // in place.
            if (i + 1 == model.size())
            {
                model.pop_back();
            }
            else
            {
                model[i].reset();
            }
        }
        else if (op == 8)
        {
            MEM_CompactRegisteredArrays();
        }
        else
        {
            // Also reached by the freeing draws when the model is empty. Sizes from 0 to 399 are
            // often below the entries in use, which must survive anyway.
            MEM_PairArray_Resize(&a, static_cast<std::uint32_t>(rng() % 400));
        }
        // The model does not predict when the array compacts. It reads freeCount instead: at 0 no
        // gaps can remain, so its empty slots go too, and the order of the rest must still match.
        if (a.freeCount == 0)
        {
            std::erase_if(model, [](const auto& slot) { return !slot.has_value(); });
        }
        std::uint32_t used = 0;
        std::uint32_t freeSlots = 0;
        ASSERT_EQ(EndCount(a), model.size()) << step;
        for (std::size_t i = 0; i < model.size(); ++i)
        {
            const MEM_Pair& e = static_cast<MEM_Pair*>(a.start)[i];
            if (model[i])
            {
                ++used;
                ASSERT_EQ(e.ptr, model[i]->first) << step;
                ASSERT_EQ(e.value, model[i]->second) << step;
            }
            else
            {
                ++freeSlots;
                ASSERT_TRUE(ENG_IsFreeSlot(&e)) << step;
            }
        }
        ASSERT_EQ(a.usedCount, used) << step;
        ASSERT_EQ(a.freeCount, freeSlots) << step;
        ASSERT_LT(EndCount(a), MEM_Array_Capacity(&a) + 1);
    }
    MEM_PairArray_Free(&a);
}

} // namespace memarray_test
