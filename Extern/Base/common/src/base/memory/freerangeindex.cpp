/*
 * Tracks free memory in two trees whose nodes sit inside the free ranges themselves. The address
 * tree finds neighbours to merge when Insert gives a range back, and the length tree finds the
 * best fit for Take. Both trees must describe the same ranges, so each change updates the two
 * together. Free bytes are poisoned except for the nodes, which are unpoisoned before they are
 * written.
 */
#include "Extern/Base/common/src/base/memory/freerangeindex.h"

#include "Extern/Base/common/src/base/memory/poison.h"

#include "platform/addr32.h"

#include <cstddef>

namespace
{
FreeRange* FromAddressNode(AvlNode* node)
{
    return reinterpret_cast<FreeRange*>(node);
}

FreeRange* FromLengthNode(AvlNode* node)
{
    // A length node lies 20 bytes into its range, so the offset is subtracted to reach the range's
    // start.
    return reinterpret_cast<FreeRange*>(reinterpret_cast<char*>(node) - offsetof(FreeRange, byLength));
}
} // namespace

void FreeRangeIndex::Init(std::uint32_t rangeUnit)
{
    unit = rangeUnit;
    byAddress.Init();
    byLength.Init();
}

std::uint32_t FreeRangeIndex::Largest() const
{
    const AvlNode* last = byLength.Last();
    return last ? last->item : 0;
}

void FreeRangeIndex::Insert(void* start, std::uint32_t length)
{
    const std::uint64_t first = ADDR32_FromPtr(start);
    // Computed in 64 bits so that a range ending at the 4 GB boundary does not wrap to 0.
    const std::uint64_t end = first + std::uint64_t{unit} * length;
    MEM_Poison(start, end - first);

    AvlNode* nextNode = byAddress.LowerBound(static_cast<std::uint32_t>(first));
    AvlNode* prevNode = nextNode ? AvlTree::Prev(nextNode) : byAddress.Last();
    FreeRange* prev = nullptr;
    FreeRange* next = nullptr;
    // With unit 1 and free ranges of 0x40 bytes at 0x1000 and 0x80 bytes at 0x1080, returning 0x40
    // bytes at 0x1040 touches both and leaves one range of 0x100 bytes at 0x1000.
    if (prevNode && prevNode->item + std::uint64_t{unit} * FromAddressNode(prevNode)->byLength.item == first)
    {
        prev = FromAddressNode(prevNode);
    }
    if (nextNode && nextNode->item == end)
    {
        next = FromAddressNode(nextNode);
    }

    if (prev)
    {
        std::uint32_t total = prev->byLength.item + length;
        // The length is the tree's key, so the node has to leave and re-enter; the start, and with
        // it the address node, stays valid.
        byLength.Erase(&prev->byLength);
        if (next)
        {
            total += next->byLength.item;
            byAddress.Erase(&next->byAddress);
            byLength.Erase(&next->byLength);
            MEM_Poison(next, sizeof(FreeRange));
        }
        byLength.Insert(&prev->byLength, total);
        return;
    }

    auto* range = static_cast<FreeRange*>(start);
    MEM_Unpoison(range, sizeof(FreeRange));
    if (next)
    {
        // Set by hand because Replace does not copy the key.
        range->byAddress.item = static_cast<std::uint32_t>(first);
        byAddress.Replace(&next->byAddress, &range->byAddress);
        const std::uint32_t total = length + next->byLength.item;
        byLength.Erase(&next->byLength);
        byLength.Insert(&range->byLength, total);
        MEM_Poison(next, sizeof(FreeRange));
        return;
    }
    byAddress.Insert(&range->byAddress, static_cast<std::uint32_t>(first));
    byLength.Insert(&range->byLength, length);
}

void* FreeRangeIndex::Take(std::uint32_t* length)
{
    // A taken range comes back through Insert, which needs room for the nodes.
    const std::uint32_t minimum = (kMinimumBytes + unit - 1) / unit;
    *length = *length < minimum ? minimum : *length;
    AvlNode* node = byLength.LowerBound(*length);
    if (!node)
    {
        return nullptr;
    }
    FreeRange* range = FromLengthNode(node);
    const std::uint32_t rangeLength = node->item;
    char* start = reinterpret_cast<char*>(range);
    byLength.Erase(node);
    // With unit 1, taking 100 from a range of 130 would leave 30 bytes, too few for the nodes, so
    // all 130 are handed out; a range of 140 is split and leaves 40.
    if (std::uint64_t{unit} * (rangeLength - *length) < kMinimumBytes)
    {
        *length = rangeLength;
        byAddress.Erase(&range->byAddress);
    }
    else
    {
        // The rest keeps the range's place in address order: no other free range lies between.
        auto* rest = reinterpret_cast<FreeRange*>(start + std::uint64_t{unit} * *length);
        MEM_Unpoison(rest, sizeof(FreeRange));
        rest->byAddress.item = ADDR32_FromPtr(rest);
        byAddress.Replace(&range->byAddress, &rest->byAddress);
        byLength.Insert(&rest->byLength, rangeLength - *length);
    }
    MEM_Unpoison(start, std::uint64_t{unit} * *length);
    return start;
}
