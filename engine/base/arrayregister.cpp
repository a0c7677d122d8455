/*
 * Keeps a linked list of arrays, newest first, and compacts those with too much free space.
 * Registering does nothing until the register is initialised, nor after it is freed. The nodes are
 * owned here but the arrays are not: an array must be unregistered before it goes away, or the
 * next compaction would follow a dead pointer.
 */
#include "engine/base/arrayregister.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
struct RegisterNode
{
    RegisterNode* next;
    // Lets the first node be unlinked like the others, with no search for its predecessor.
    RegisterNode** link; // the previous node's next field, or the head
    MEM_ArrayHeader* array;
};

struct ArrayRegister
{
    RegisterNode* head;
    std::uint32_t count;
    bool initialised;
};

ArrayRegister g_register{nullptr, 0, false};

void Unlink(RegisterNode* node)
{
    *node->link = node->next;
    if (node->next != nullptr)
    {
        node->next->link = node->link;
    }
    --g_register.count;
    MEM_Free(node);
}
} // namespace

void MEM_InitArrayRegister()
{
    MEM_FreeArrayRegister();
    g_register.initialised = true;
}

void MEM_FreeArrayRegister()
{
    while (g_register.head != nullptr)
    {
        Unlink(g_register.head);
    }
    g_register.initialised = false;
}

void MEM_RegisterArray(MEM_ArrayHeader* array)
{
    if (!g_register.initialised)
    {
        return;
    }
    auto* node = static_cast<RegisterNode*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(RegisterNode)));
    node->next = g_register.head;
    node->link = &g_register.head;
    node->array = array;
    if (node->next != nullptr)
    {
        node->next->link = &node->next;
    }
    g_register.head = node;
    ++g_register.count;
}

// Searches from the newest; an array registered twice loses one node per call, and an unknown one
// changes nothing.
void MEM_UnregisterArray(MEM_ArrayHeader* array)
{
    for (RegisterNode* node = g_register.head; node != nullptr; node = node->next)
    {
        if (node->array == array)
        {
            Unlink(node);
            return;
        }
    }
}

std::uint32_t MEM_RegisteredArrayCount()
{
    return g_register.count;
}

void MEM_CompactRegisteredArrays()
{
    for (RegisterNode* node = g_register.head; node != nullptr; node = node->next)
    {
        MEM_ArrayHeader* a = node->array;
        // A ratio equal to the threshold is not enough: 0.25 free against 0.25 is left alone.
        if (a->freeCount == 0 || !(MEM_Array_FreeRatio(a) > a->threshold))
        {
            continue;
        }
        if (a->kind == MEM_kPtrArray)
        {
            MEM_PtrArray_Compact(static_cast<MEM_PtrArray*>(a));
        }
        else if (a->kind == MEM_kPairArray)
        {
            MEM_PairArray_Compact(static_cast<MEM_PairArray*>(a));
        }
    }
}
