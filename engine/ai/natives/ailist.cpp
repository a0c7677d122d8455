/*
 * Copies int arrays, searches them and extracts bit fields for scripts. The natives take their
 * arguments from the stack and cut counts to the capacity that comes with each array reference,
 * while the functions for direct callers get the limit from AI_ArrayClampCount. Both kinds of
 * search end in FindFirst, so they agree on order and on the -1 for no match.
 */
#include "engine/ai/natives/ailist.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiarrayref.h"

#include <algorithm>
#include <cstring>

namespace
{
// The first of the n entries that the predicate accepts, -1 when none.
template <typename Pred> std::int32_t FindFirst(const std::uint32_t* words, std::int32_t n, Pred accepts)
{
    // A count of 0 or less skips the loop and gives -1, so callers need no test of their own.
    for (std::int32_t i = 0; i < n; ++i)
    {
        if (accepts(static_cast<std::int32_t>(words[i])))
        {
            return i;
        }
    }
    return -1;
}

AI_Word AI_List_CopyInts_Native(AI_Node* node)
{
    // Arguments come off in reverse: the script passes destination, source, count.
    const std::int32_t count = AI_Stack_TakeInt();
    const AI_ArrayRef source = AI_Stack_TakeArray();
    const AI_ArrayRef destination = AI_Stack_TakeArray();
    // The smallest of the three bounds both the read and the write. A count of 10 with capacities
    // 8 and 6 copies 6 words.
    const std::int32_t n = std::min({count, source.capacity, destination.capacity});
    if (n > 0)
    {
        // The two references may name overlapping parts of one array, which memcpy would not
        // allow.
        std::memmove(destination.words, source.words, static_cast<std::size_t>(n) * 4);
    }
    return AI_Next(node);
}

AI_Word AI_List_FindInt_Native(AI_Node* node)
{
    const std::int32_t key = AI_Stack_TakeInt();
    const std::int32_t count = AI_Stack_TakeInt();
    const AI_ArrayRef array = AI_Stack_TakeArray();
    AI_Stack_PushInt(
        FindFirst(array.words, std::min(count, array.capacity), [key](std::int32_t e) { return e == key; }));
    return AI_Next(node);
}

AI_Word AI_List_FindMasked_Native(AI_Node* node)
{
    const std::int32_t key = AI_Stack_TakeInt();
    const std::int32_t mask = AI_Stack_TakeInt();
    const std::int32_t count = AI_Stack_TakeInt();
    const AI_ArrayRef array = AI_Stack_TakeArray();
    // Only the entry is masked, so a key with bits outside the mask never matches. Mask 0xF0 with
    // key 0x20 accepts 0x2F, while key 0x2F finds nothing.
    AI_Stack_PushInt(FindFirst(array.words, std::min(count, array.capacity),
                               [key, mask](std::int32_t e) { return (e & mask) == key; }));
    return AI_Next(node);
}

AI_Word AI_List_GetBitField_Native(AI_Node* node)
{
    const std::int32_t width = AI_Stack_TakeInt();
    const std::int32_t shift = AI_Stack_TakeInt();
    const std::int32_t value = AI_Stack_TakeInt();
    AI_Stack_PushInt(AI_List_GetBitField(value, shift, width));
    return AI_Next(node);
}
} // namespace

void AI_List_CopyInts(std::int32_t* destination, const std::int32_t* source, std::int32_t count)
{
    // Cut by the destination first and then by the source, so the count fits both.
    const std::int32_t n = AI_ArrayClampCount(source, AI_ArrayClampCount(destination, count));
    if (n > 0)
    {
        std::memmove(destination, source, static_cast<std::size_t>(n) * 4);
    }
}

std::int32_t AI_List_FindInt(const std::int32_t* array, std::int32_t count, std::int32_t key)
{
    return FindFirst(reinterpret_cast<const std::uint32_t*>(array), AI_ArrayClampCount(array, count),
                     [key](std::int32_t e) { return e == key; });
}

std::int32_t AI_List_GetBitField(std::int32_t value, std::int32_t shift, std::int32_t width)
{
    // 64-bit shifts: a field reaching past bit 31 reads zeros there, a width of 32 or more keeps all.
    if (shift < 0 || shift >= 32 || width <= 0)
    {
        return 0;
    }
    // Going through the unsigned type stops a negative value from filling the upper half with
    // ones: -1 with shift 28 and width 8 gives 0xF.
    const std::uint64_t bits = std::uint64_t{static_cast<std::uint32_t>(value)} >> shift;
    // Widths of 32 or more are handled apart because a shift by 64 or more is undefined. Value
    // 0xABCD, shift 4, width 8 becomes 0xABC, then 0xBC under mask 0xFF.
    const std::uint64_t mask = width >= 32 ? 0xFFFFFFFFull : (std::uint64_t{1} << width) - 1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & mask));
}

// Ids 10523 and 10525 share one handler.
const AI_NativeRow AI_ListRows[] = {
    {10501, AI_List_CopyInts_Native},   {10522, AI_List_GetBitField_Native}, {10523, AI_List_FindInt_Native},
    {10524, AI_List_FindMasked_Native}, {10525, AI_List_FindInt_Native},
};

const std::size_t AI_ListRowCount = sizeof AI_ListRows / sizeof AI_ListRows[0];
