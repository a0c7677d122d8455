/*
 * Keeps pointer arrays and pair arrays with one set of routines that work on raw bytes and take
 * the entry size from the header's kind. Removal marks an entry free or pulls end back, and
 * compaction later closes the gaps. The free and used counts must add up to the entries below end,
 * because compaction sets the new end from the used count alone. Resizing replaces the block, so
 * entry addresses taken before it are dead afterwards.
 */
#include "engine/base/memarray.h"

#include "engine/base/arrayregister.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstddef>
#include <cstring>

namespace
{
// Low bits 01 make ENG_IsFreeSlot report the slot as free. A stored pointer must therefore not end
// in those bits, or its entry would pass for a free one.
constexpr std::uintptr_t kFreeMarker = 1;

std::size_t EntrySize(const MEM_ArrayHeader& a)
{
    return a.kind == MEM_kPairArray ? sizeof(MEM_Pair) : sizeof(void*);
}

std::byte* Bytes(void* p)
{
    return static_cast<std::byte*>(p);
}

// Counts used and free entries together, since it measures the distance from start to end.
std::uint32_t EndCount(const MEM_ArrayHeader& a)
{
    return static_cast<std::uint32_t>((Bytes(a.end) - Bytes(a.start)) / static_cast<std::ptrdiff_t>(EntrySize(a)));
}

// The pointer word of an entry (the first field of a pair).
void* EntryPtr(const std::byte* entry)
{
    void* p;
    std::memcpy(&p, entry, sizeof p);
    return p;
}

// Overwrites the pointer word, so whatever the caller still needs from the entry has to be read
// first.
void MarkFree(MEM_ArrayHeader& a, std::byte* entry)
{
    void* const marker = reinterpret_cast<void*>(kFreeMarker);
    std::memcpy(entry, &marker, sizeof marker);
    if (a.kind == MEM_kPairArray)
    {
        reinterpret_cast<MEM_Pair*>(entry)->value = 0;
    }
}

void* AllocateEntries(std::size_t count, std::size_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(count * size);
    std::memset(block, 0, count * size);
    return block;
}

// The kind has to be set before the first EntrySize call, which reads it to size the block.
void Init(MEM_ArrayHeader& a, std::uint8_t kind, std::uint32_t n, float threshold)
{
    if (n < 2)
    {
        n = 2;
    }
    a.kind = kind;
    a.threshold = threshold;
    a.start = AllocateEntries(n, EntrySize(a));
    a.end = a.start;
    a.lastSlot = Bytes(a.start) + (n - 1) * EntrySize(a);
    a.freeCount = a.usedCount = 0;
    if (threshold != 1.0f)
    {
        // The register gets the address of the header, not of the block; MEM_PairArray_Free hands
        // over the same address to take it out.
        MEM_RegisterArray(&a);
    }
}

std::byte* Find(MEM_ArrayHeader& a, const void* p)
{
    const std::size_t size = EntrySize(a);
    for (std::byte* e = Bytes(a.start); e < Bytes(a.end); e += size)
    {
        if (EntryPtr(e) == p)
        {
            return e;
        }
    }
    return nullptr;
}

// Only one entry is trimmed from the tail, even when the one before it is free. With A, free, B,
// freeing B leaves end after two entries, one used and one free.
void FreeEntry(MEM_ArrayHeader& a, std::byte* entry)
{
    const std::size_t size = EntrySize(a);
    // Read before MarkFree overwrites the word, as it decides which count goes down.
    const bool wasFree = ENG_IsFreeSlot(entry);
    if (entry + size == Bytes(a.end))
    {
        a.end = entry;
        if (wasFree)
        {
            --a.freeCount;
        }
        else
        {
            --a.usedCount;
        }
        MarkFree(a, entry);
        return;
    }
    // Freeing a free entry again would break the counts.
    if (!wasFree)
    {
        MarkFree(a, entry);
        ++a.freeCount;
        --a.usedCount;
    }
}

void Resize(MEM_ArrayHeader& a, std::uint32_t n)
{
    const std::size_t size = EntrySize(a);
    const std::uint32_t capacity = MEM_Array_Capacity(&a);
    const std::uint32_t endCount = EndCount(a);
    // A small request in either direction grows the array: with capacity 100, asking for 70 gives
    // 150, while asking for 200 gives exactly 200.
    if ((n > capacity ? n - capacity : capacity - n) < 50)
    {
        n = capacity + 50;
    }
    if (n < 2)
    {
        n = 2;
    }
    // Cutting below the entries in use would lose them and leave the counts describing entries past
    // the block, which the next compaction would then write.
    if (n < endCount + 1)
    {
        n = endCount + 1;
    }
    void* block = AllocateEntries(n, size);
    // After MEM_PairArray_Free the capacity is 0 and start is null, so there is nothing to copy.
    if (capacity > 0)
    {
        std::memcpy(block, a.start, (n < capacity ? n : capacity) * size);
    }
    MEM_Free(a.start);
    a.start = block;
    a.end = Bytes(block) + endCount * size;
    a.lastSlot = Bytes(block) + (n - 1) * size;
}

// Slot looks for gaps while next runs ahead to the following used entry and never goes back, so
// one pass is enough. For A, free, free, B, C, B moves to index 1 and C to index 2, and end lands
// after three entries.
void Compact(MEM_ArrayHeader& a)
{
    const std::size_t size = EntrySize(a);
    std::byte* const end = Bytes(a.end);
    std::byte* next = Bytes(a.start);
    for (std::byte* slot = Bytes(a.start); slot < end; slot += size)
    {
        if (!ENG_IsFreeSlot(slot))
        {
            continue;
        }
        // Next must stay above the slot being filled, or an entry from below it would be moved up
        // and the order lost.
        if (next <= slot)
        {
            next = slot + size;
        }
        while (next < end && ENG_IsFreeSlot(next))
        {
            next += size;
        }
        if (next >= end)
        {
            break;
        }
        std::memcpy(slot, next, size);
        // The source becomes a gap in its turn, so that slot can fill it when it gets there.
        MarkFree(a, next);
        next += size;
    }
    a.end = Bytes(a.start) + a.usedCount * size;
    a.freeCount = 0;
}
} // namespace

void MEM_PtrArray_Init(MEM_PtrArray* array, std::uint32_t n, float threshold)
{
    Init(*array, MEM_kPtrArray, n, threshold);
}

void MEM_PairArray_Init(MEM_PairArray* array, std::uint32_t n, float threshold)
{
    Init(*array, MEM_kPairArray, n, threshold);
}

// The old entries keep their contents above end, where Find and Compact do not look.
void MEM_Array_Clear(MEM_ArrayHeader* array)
{
    array->end = array->start;
    array->freeCount = array->usedCount = 0;
}

std::uint32_t MEM_Array_Capacity(const MEM_ArrayHeader* array)
{
    if (array->start == nullptr)
    {
        return 0;
    }
    const auto span = static_cast<const std::byte*>(array->lastSlot) - static_cast<const std::byte*>(array->start);
    // lastSlot is the address of the last entry, not past it, hence the 1 added: ten entries span
    // nine entry sizes.
    return static_cast<std::uint32_t>(span / static_cast<std::ptrdiff_t>(EntrySize(*array))) + 1;
}

void** MEM_PtrArray_Find(MEM_PtrArray* array, const void* p)
{
    return reinterpret_cast<void**>(Find(*array, p));
}

MEM_Pair* MEM_PairArray_Find(MEM_PairArray* array, const void* p)
{
    return reinterpret_cast<MEM_Pair*>(Find(*array, p));
}

int MEM_PairArray_FindIndex(MEM_PairArray* array, const void* p)
{
    const MEM_Pair* entry = MEM_PairArray_Find(array, p);
    return entry == nullptr ? -1 : static_cast<int>(entry - static_cast<const MEM_Pair*>(array->start));
}

void MEM_PtrArray_FreeEntry(MEM_PtrArray* array, void** entry)
{
    FreeEntry(*array, reinterpret_cast<std::byte*>(entry));
}

void MEM_PairArray_FreeEntry(MEM_PairArray* array, MEM_Pair* entry)
{
    FreeEntry(*array, reinterpret_cast<std::byte*>(entry));
}

void MEM_PtrArray_RemovePtr(MEM_PtrArray* array, const void* p)
{
    if (std::byte* e = Find(*array, p))
    {
        FreeEntry(*array, e);
    }
}

void MEM_PairArray_RemovePtr(MEM_PairArray* array, const void* p)
{
    if (std::byte* e = Find(*array, p))
    {
        FreeEntry(*array, e);
    }
}

void MEM_PtrArray_Resize(MEM_PtrArray* array, std::uint32_t n)
{
    Resize(*array, n);
}

void MEM_PairArray_Resize(MEM_PairArray* array, std::uint32_t n)
{
    Resize(*array, n);
}

void MEM_PtrArray_Compact(MEM_PtrArray* array)
{
    Compact(*array);
}

void MEM_PairArray_Compact(MEM_PairArray* array)
{
    Compact(*array);
}

float MEM_Array_FreeRatio(const MEM_ArrayHeader* array)
{
    if (array->usedCount == 0)
    {
        // Avoids dividing by zero: 3 free and none used gives 3.0, while 3 free and 4 used gives
        // 0.75.
        return static_cast<float>(array->freeCount);
    }
    return static_cast<float>(array->freeCount) / static_cast<float>(array->usedCount);
}

void MEM_PairArray_Free(MEM_ArrayHeader* array)
{
    MEM_Free(array->start);
    array->lastSlot = array->end = array->start = nullptr;
    array->freeCount = array->usedCount = 0;
    MEM_UnregisterArray(array);
}
