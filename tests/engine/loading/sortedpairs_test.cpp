/*
 * Tests an array of key and value pairs kept in unsigned key order. Inserts normally go straight
 * to their place; LOA_SetSortedInsert(false) makes them append instead, and LOA_SortPairs must
 * then run before a search. That switch takes no array, so it is shared, and tests turn it on
 * again. Each test frees its array.
 */
#include "engine/loading/sortedpairs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace sortedpairs_test
{
using Pair = std::pair<std::uint32_t, std::uint32_t>;

// Copies count entries, not capacity, in stored order, so comparisons check the order too.
std::vector<Pair> Pairs(const LOA_SortedPairs& pairs)
{
    std::vector<Pair> out;
    for (std::uint32_t i = 0; i < pairs.count; ++i)
    {
        out.emplace_back(pairs.pairs[i].key, pairs.pairs[i].value);
    }
    return out;
}

// As signed numbers 0x80000000 would come before 5. The third new key outgrows the capacity of 2;
// the fourth insert only replaces a value.
TEST(SortedPairs, KeepsUnsignedOrderAndReplacesTheValueOfAKnownKey)
{
    LOA_SortedPairs pairs;
    LOA_InitSortedPairs(&pairs, 2);
    LOA_InsertSortedPair(0x80000000, 1, &pairs);
    LOA_InsertSortedPair(0x7FFFFFFF, 2, &pairs);
    LOA_InsertSortedPair(5, 3, &pairs);
    LOA_InsertSortedPair(0x80000000, 4, &pairs);

    EXPECT_EQ(Pairs(pairs), (std::vector<Pair>{{5, 3}, {0x7FFFFFFF, 2}, {0x80000000, 4}}));
    EXPECT_EQ(pairs.capacity, 4u); // grown once by its increment
    EXPECT_EQ(LOA_SearchSortedPairs(0x80000000, &pairs), 4u);
    EXPECT_EQ(LOA_SearchSortedPairs(6, &pairs), LOA_kNone);
    LOA_FreeSortedPairs(&pairs);
    EXPECT_EQ(pairs.pairs, nullptr);
    EXPECT_EQ(pairs.count, 0u);
    EXPECT_EQ(pairs.capacity, 0u);
}

// Empty gives 0 and an absent key gives LOA_kNone. Both set the value to 0, hence the 99
// beforehand.
TEST(SortedPairs, RemoveTellsAnEmptyArrayFromAnAbsentKey)
{
    LOA_SortedPairs pairs;
    LOA_InitSortedPairs(&pairs, 4);
    std::uint32_t value = 99;
    EXPECT_EQ(LOA_RemoveSortedPair(7, &pairs, &value), 0u);
    EXPECT_EQ(value, 0u);

    LOA_InsertSortedPair(7, 70, &pairs);
    LOA_InsertSortedPair(8, 80, &pairs);
    LOA_InsertSortedPair(9, 90, &pairs);
    value = 99;
    EXPECT_EQ(LOA_RemoveSortedPair(1, &pairs, &value), LOA_kNone);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(LOA_RemoveSortedPair(8, &pairs, &value), 1u);
    EXPECT_EQ(value, 80u);
    EXPECT_EQ(Pairs(pairs), (std::vector<Pair>{{7, 70}, {9, 90}}));
    LOA_FreeSortedPairs(&pairs);
}

TEST(SortedPairs, BulkModeAppendsThenOneSortOrdersEverything)
{
    LOA_SortedPairs pairs;
    LOA_InitSortedPairs(&pairs, 0);
    LOA_SetSortedInsert(false);
    LOA_InsertSortedPair(0xFFFFFFFE, 1, &pairs);
    LOA_InsertSortedPair(3, 2, &pairs);
    LOA_InsertSortedPair(0x90000000, 3, &pairs);
    LOA_SetSortedInsert(true);
    // Checked before sorting: the pairs still stand in the order they were added.
    EXPECT_EQ(Pairs(pairs), (std::vector<Pair>{{0xFFFFFFFE, 1}, {3, 2}, {0x90000000, 3}}));

    LOA_SortPairs(&pairs);
    EXPECT_EQ(Pairs(pairs), (std::vector<Pair>{{3, 2}, {0x90000000, 3}, {0xFFFFFFFE, 1}}));
    EXPECT_EQ(LOA_SearchSortedPairs(0x90000000, &pairs), 3u);
    LOA_FreeSortedPairs(&pairs);
}

TEST(SortedPairs, BulkDuplicatesResolveToTheLastAppended)
{
    LOA_SortedPairs pairs;
    LOA_InitSortedPairs(&pairs, 0);
    LOA_SetSortedInsert(false);
    // Enough pairs that an unstable sort would reorder equal keys.
    for (std::uint32_t i = 0; i < 200; ++i)
    {
        LOA_InsertSortedPair(i % 3, i, &pairs);
    }
    LOA_InsertSortedPair(7, 1, &pairs);
    LOA_SetSortedInsert(true);
    LOA_SortPairs(&pairs);
    // The last i below 200 for the remainders 0, 1 and 2 are 198, 199 and 197. Sorting also drops
    // the older duplicates, leaving 4 pairs.
    EXPECT_EQ(Pairs(pairs), (std::vector<Pair>{{0, 198}, {1, 199}, {2, 197}, {7, 1}}));
    EXPECT_EQ(LOA_SearchSortedPairs(1, &pairs), 199u);
    LOA_FreeSortedPairs(&pairs);
}

TEST(SortedPairs, AnArrayMadeWithoutCapacityStillGrows)
{
    // Capacity and increment 0 (the bin-size map at engine initialisation).
    LOA_SortedPairs pairs;
    LOA_InitSortedPairs(&pairs, 0);
    EXPECT_EQ(pairs.pairs, nullptr);
    for (std::uint32_t key = 0; key < 100; ++key)
    {
        // Keys come in descending order, so each insert lands at the front and moves the others.
        LOA_InsertSortedPair(99 - key, key, &pairs);
    }
    ASSERT_EQ(pairs.count, 100u);
    for (std::uint32_t key = 0; key < 100; ++key)
    {
        EXPECT_EQ(pairs.pairs[key].key, key);
    }
    LOA_FreeSortedPairs(&pairs);
}

} // namespace sortedpairs_test
