/*
 * Keeps the operands of interpreted nodes in step with data whose address is known only after a
 * load. Nodes are recorded under a key, a load registers where its address is held, and
 * AI_RefPatch_Apply copies that address, as a 32-bit word, into the key's nodes. Only registering
 * marks a key dirty, so a node added after an apply waits for the next registration of its key.
 */
#include "engine/ai/airefpatch.h"

#include "engine/ai/airegistry.h"
#include "platform/addr32.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
struct Patch
{
    void** outPointer = nullptr;
    std::vector<AI_Node*> nodes;
    bool dirty = false;
};

std::map<std::uint32_t, Patch>& Table()
{
    static std::map<std::uint32_t, Patch> table;
    return table;
}
} // namespace

void AI_RefPatch_AddNode(std::uint32_t key, AI_Node* node)
{
    if (!AI_CompiledMode)
    {
        Table()[key].nodes.push_back(node);
    }
}

void AI_RefPatch_Register(std::uint32_t key, void** outPointer)
{
    if (!AI_CompiledMode)
    {
        Patch& patch = Table()[key];
        patch.outPointer = outPointer;
        patch.dirty = true;
    }
}

void AI_RefPatch_Apply()
{
    if (AI_CompiledMode)
    {
        return;
    }
    for (auto& [key, patch] : Table())
    {
        if (!patch.dirty)
        {
            continue;
        }
        // The address is read now, not at registration, so it may be set in between. Without an
        // out-pointer the nodes keep their last word.
        if (patch.outPointer)
        {
            const std::uint32_t word = ADDR32_FromPtr(*patch.outPointer);
            for (AI_Node* node : patch.nodes)
            {
                node->operand = word;
            }
        }
        patch.dirty = false;
    }
}

void AI_RefPatch_Clear()
{
    Table().clear();
}

void AI_RefPatch_Unregister(void** outPointer)
{
    for (auto& [key, patch] : Table())
    {
        if (patch.outPointer == outPointer)
        {
            patch.outPointer = nullptr;
        }
    }
}

void AI_RefPatch_ForgetOutPointers(const void* first, const void* last)
{
    for (auto& [key, patch] : Table())
    {
        const void* at = patch.outPointer;
        if (at >= first && at < last)
        {
            patch.outPointer = nullptr;
        }
    }
}

void AI_RefPatch_MoveOutPointers(const void* first, const void* last, void* to)
{
    for (auto& [key, patch] : Table())
    {
        const void* at = patch.outPointer;
        if (at >= first && at < last)
        {
            // The offset is in bytes: an out-pointer 16 bytes into the old array ends up 16 bytes
            // into the new one.
            const auto offset = static_cast<const char*>(at) - static_cast<const char*>(first);
            patch.outPointer = reinterpret_cast<void**>(static_cast<char*>(to) + offset);
        }
    }
}

void AI_RefPatch_ForgetNodes(const AI_Node* first, const AI_Node* last)
{
    for (auto& [key, patch] : Table())
    {
        // A node left here after its array is freed would be written through a dangling pointer by
        // a later apply.
        std::erase_if(patch.nodes, [&](const AI_Node* node) { return node >= first && node < last; });
    }
}

std::uint32_t AI_RefPatch_NodeCount()
{
    std::uint32_t n = 0;
    for (const auto& [key, patch] : Table())
    {
        n += static_cast<std::uint32_t>(patch.nodes.size());
    }
    return n;
}
