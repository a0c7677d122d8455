/*
 * Inserts, removes and clears nodes that the list allocates and frees itself, while the data they
 * point to is left to the caller. Each change keeps head and tail in step, both null when the list
 * is empty.
 */
#include "engine/base/memlist.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

void MEM_List_Init(MEM_List* list, MEM_ListCompare compare)
{
    *list = {nullptr, nullptr, 0, compare};
}

std::uint32_t MEM_List_Insert(MEM_List* list, void* data)
{
    // Allocated before any link changes, so a throw leaves the list as it was.
    auto* node = static_cast<MEM_ListNode*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MEM_ListNode)));
    node->data = data;
    MEM_ListNode* previous = nullptr;
    MEM_ListNode* at = nullptr;
    if (list->compare != nullptr)
    {
        // Stops at the first node not sorting before data: inserting 20 into 10, 20, 30 leaves
        // previous at 10 and at on the old 20.
        for (at = list->head; at != nullptr && list->compare(data, at->data) > 0; at = at->next)
        {
            previous = at;
        }
    }
    else
    {
        previous = list->tail;
    }
    node->next = at;
    if (previous != nullptr)
    {
        previous->next = node;
    }
    else
    {
        list->head = node;
    }
    if (at == nullptr)
    {
        list->tail = node;
    }
    return ++list->count;
}

void MEM_List_Remove(MEM_List* list, const void* data)
{
    MEM_ListNode* previous = nullptr;
    for (MEM_ListNode* node = list->head; node != nullptr; previous = node, node = node->next)
    {
        if (node->data != data)
        {
            continue;
        }
        (previous != nullptr ? previous->next : list->head) = node->next;
        if (list->tail == node)
        {
            // Null when the only node goes, matching the head.
            list->tail = previous;
        }
        --list->count;
        MEM_Free(node);
        return;
    }
}

void MEM_List_Clear(MEM_List* list)
{
    for (MEM_ListNode* node = list->head; node != nullptr;)
    {
        // The link must be read before its node is freed.
        MEM_ListNode* next = node->next;
        MEM_Free(node);
        node = next;
    }
    list->head = list->tail = nullptr;
    list->count = 0;
}
