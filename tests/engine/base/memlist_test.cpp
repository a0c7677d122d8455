/*
 * Checks the doubly ended list of data pointers with and without a compare function. Insert
 * appends when there is none and otherwise keeps the items sorted, while Remove and Clear must
 * keep head, tail and count in step. The items are local variables that the list only points to,
 * so they have to outlive its use.
 */
#include "engine/base/memlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace memlist_test
{
struct Item
{
    int key;
    int id;
};

int ByKey(const void* a, const void* b)
{
    return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
}

// Walks from head by the next links alone, so it proves the chain itself; the tail pointer is
// checked separately by the tests.
std::vector<int> Ids(const MEM_List& list)
{
    std::vector<int> ids;
    for (const MEM_ListNode* n = list.head; n != nullptr; n = n->next)
    {
        ids.push_back(static_cast<const Item*>(n->data)->id);
    }
    return ids;
}

TEST(MemList, WithoutACompareInsertionAppends)
{
    Item items[3] = {{5, 0}, {1, 1}, {3, 2}};
    MEM_List list;
    MEM_List_Init(&list, nullptr);
    for (Item& i : items)
    {
        MEM_List_Insert(&list, &i);
    }
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.tail->data, &items[2]);
    MEM_List_Clear(&list);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0u);
}

TEST(MemList, SortedInsertionPutsTheNewestFirstAmongEquals)
{
    // Insertion goes before the first item that is not smaller. By id the list grows as 0; 1 0; 1
    // 2 0; 1 2 3 0; 4 1 2 3 0; and the 9 goes last.
    Item items[] = {{5, 0}, {1, 1}, {3, 2}, {5, 3}, {1, 4}, {9, 5}};
    MEM_List list;
    MEM_List_Init(&list, ByKey);
    std::uint32_t count = 0;
    for (Item& i : items)
    {
        // Insert returns the number of items after the insertion, so the last call gives 6.
        count = MEM_List_Insert(&list, &i);
    }
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(Ids(list), (std::vector<int>{4, 1, 2, 3, 0, 5}));
    EXPECT_EQ(list.tail->data, &items[5]);
    // Equal to the head: becomes the head.
    Item head{1, 6};
    MEM_List_Insert(&list, &head);
    EXPECT_EQ(list.head->data, &head);
    MEM_List_Clear(&list);
}

TEST(MemList, RemoveKeepsHeadTailAndCount)
{
    Item items[4] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    MEM_List list;
    MEM_List_Init(&list, nullptr);
    for (Item& i : items)
    {
        MEM_List_Insert(&list, &i);
    }
    MEM_List_Remove(&list, &items[3]);
    EXPECT_EQ(list.tail->data, &items[2]);
    MEM_List_Remove(&list, &items[0]);
    EXPECT_EQ(list.head->data, &items[1]);
    // Its contents equal those of items[0], but its address was not inserted. Removal goes by
    // address, so the count stays at 2.
    Item absent{};
    MEM_List_Remove(&list, &absent);
    EXPECT_EQ(list.count, 2u);
    MEM_List_Remove(&list, &items[1]);
    MEM_List_Remove(&list, &items[2]);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0u);
    // Appending after emptying links from the new head.
    MEM_List_Insert(&list, &items[0]);
    EXPECT_EQ(list.head, list.tail);
    MEM_List_Clear(&list);
}

} // namespace memlist_test
