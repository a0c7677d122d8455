// Singly linked lists of data pointers, kept sorted on insertion when they have a comparison callback.
#pragma once

#include <cstdint>

// Negative, zero or positive as a sorts before, with or after b.
using MEM_ListCompare = int (*)(const void* a, const void* b);

struct MEM_ListNode
{
    MEM_ListNode* next;
    void* data;
};

struct MEM_List
{
    MEM_ListNode* head;
    MEM_ListNode* tail;
    std::uint32_t count;
    MEM_ListCompare compare; // NULL: insertion appends
};

void MEM_List_Init(MEM_List* list, MEM_ListCompare compare);
// Sorted lists put the new node before the first node it compares <= 0 with, so among equal nodes the
// newest comes first. Returns the new count.
std::uint32_t MEM_List_Insert(MEM_List* list, void* data);
// Unlinks and frees the first node holding data; nothing when there is none.
void MEM_List_Remove(MEM_List* list, const void* data);
void MEM_List_Clear(MEM_List* list);
