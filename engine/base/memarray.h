// Growable arrays of pointers or of {pointer, value} pairs whose removed entries stay in place as free
// slots until the array is compacted, so indices and entry addresses stay valid between compactions.
// Callers append by writing the entry at end and moving end and the used count on.
#pragma once

#include <cstdint>
#include <cstring>

inline constexpr std::uint8_t MEM_kPtrArray = 20;
inline constexpr std::uint8_t MEM_kPairArray = 30;

struct MEM_Pair
{
    void* ptr;
    std::uint32_t value;
};

// Entries live in memory only and hold native pointers.
struct MEM_ArrayHeader
{
    void* lastSlot;          // the last allocated entry: start + (capacity - 1) entries
    void* end;               // after the last entry in use
    std::uint32_t freeCount; // free entries below end
    std::uint32_t usedCount; // entries in use below end
    void* start;
    std::uint8_t kind; // MEM_kPtrArray or MEM_kPairArray
    float threshold;   // compaction past this free ratio; 1.0 = never compacted automatically
};

struct MEM_PtrArray : MEM_ArrayHeader
{
};
struct MEM_PairArray : MEM_ArrayHeader
{
};

// A free entry holds 0 or a free-list link, a pointer value whose two low bits are 01. In line: every walk
// of a world table asks it of each entry.
inline bool ENG_IsFreeSlot(const void* entry)
{
    std::uintptr_t word;
    std::memcpy(&word, entry, sizeof word);
    return word == 0 || (word & 3) == 1;
}

// n below 2 becomes 2; the entries are zeroed; registered for compaction unless the threshold is 1.0.
void MEM_PtrArray_Init(MEM_PtrArray* array, std::uint32_t n, float threshold);
void MEM_PairArray_Init(MEM_PairArray* array, std::uint32_t n, float threshold);
// No entry in use any more; the block stays.
void MEM_Array_Clear(MEM_ArrayHeader* array);
std::uint32_t MEM_Array_Capacity(const MEM_ArrayHeader* array);

void** MEM_PtrArray_Find(MEM_PtrArray* array, const void* p);
MEM_Pair* MEM_PairArray_Find(MEM_PairArray* array, const void* p);
int MEM_PairArray_FindIndex(MEM_PairArray* array, const void* p);

// Freeing the last entry below end moves end back by one; any other entry in use becomes free.
void MEM_PtrArray_FreeEntry(MEM_PtrArray* array, void** entry);
void MEM_PairArray_FreeEntry(MEM_PairArray* array, MEM_Pair* entry);
void MEM_PtrArray_RemovePtr(MEM_PtrArray* array, const void* p);
void MEM_PairArray_RemovePtr(MEM_PairArray* array, const void* p);

// Reallocates to n entries (a change of less than 50 becomes capacity + 50); entries in use are kept.
void MEM_PtrArray_Resize(MEM_PtrArray* array, std::uint32_t n);
void MEM_PairArray_Resize(MEM_PairArray* array, std::uint32_t n);

// Moves the entries in use down over the free ones, keeping their order.
void MEM_PtrArray_Compact(MEM_PtrArray* array);
void MEM_PairArray_Compact(MEM_PairArray* array);

// Free count / used count, or the free count when none is used.
float MEM_Array_FreeRatio(const MEM_ArrayHeader* array);
// Frees the block, zeroes the header's addresses and counts and takes the array out of the register.
void MEM_PairArray_Free(MEM_ArrayHeader* array);
