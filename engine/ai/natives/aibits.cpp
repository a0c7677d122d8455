/*
 * Tests and changes bits in script int arrays, for scripts through natives and for C++ through the
 * AI_Bits_ functions. Both routes pair the array's words with its capacity in a Span and end in
 * the same helpers, so one bounds check, InSet, guards the bit accesses of both. The natives take
 * their arguments off the script stack last one first, push a result if they have one and go on
 * with AI_Next. One piece of state outlives a call: g_global, the array a script has selected,
 * which stays in use until another selection or until its owner is forgotten.
 */
#include "engine/ai/natives/aibits.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiarrayref.h"

#include <algorithm>

namespace
{
// A bit set or int list with the number of words that may be touched.
struct Span
{
    std::uint32_t* words;
    std::int32_t capacity;
};

// The const is cast away because one Span type serves readers and writers; TestBit and Match only
// read through it. The pointer must be to the elements of a script array, since the capacity is
// looked up from it and not given by the caller.
Span Whole(const void* elements)
{
    return {static_cast<std::uint32_t*>(const_cast<void*>(elements)), AI_ArrayCapacity(elements)};
}

Span Whole(const AI_ArrayRef& ref)
{
    return {ref.words, ref.capacity};
}

AI_ArrayRef g_global = {nullptr, 0, nullptr};

bool InSet(Span set, std::int32_t bit)
{
    // The sign is tested before the division because -5 / 32 rounds to 0 and would pass as word 0.
    // With a capacity of 2 the valid bits are 0 to 63.
    return set.words && bit >= 0 && bit / 32 < set.capacity;
}

std::uint32_t Mask(std::int32_t bit)
{
    // Needs a bit that InSet has accepted, as a negative remainder would make the shift undefined.
    // Bit 37 gives 37 % 32 = 5, so mask 0x20 in word 1.
    return 1u << (bit % 32);
}

// Set (1), clear (0) or toggle (2) the masked bits of the word.
void Apply(std::uint32_t& word, std::uint32_t mask, int how)
{
    if (how == 1)
    {
        word |= mask;
    }
    else if (how == 0)
    {
        word &= ~mask;
    }
    else
    {
        word ^= mask;
    }
}

std::int32_t TestBit(Span set, std::int32_t bit)
{
    return InSet(set, bit) && (set.words[bit / 32] & Mask(bit)) != 0 ? 1 : 0;
}

void ChangeBit(Span set, std::int32_t bit, int how)
{
    if (InSet(set, bit))
    {
        Apply(set.words[bit / 32], Mask(bit), how);
    }
}

void ChangeRange(Span set, std::int32_t first, std::int32_t last, int how)
{
    // Checking last against the capacity is enough for the whole range, since first is already
    // known to lie between 0 and last.
    if (first < 0 || first > last || !InSet(set, last))
    {
        return;
    }
    const std::int32_t firstWord = first / 32;
    const std::int32_t lastWord = last / 32;
    const std::uint32_t fromFirst = ~0u << (first % 32);
    // The shift stays between 0 and 31; a shift by 32 would be undefined. For bits 30 to 65,
    // fromFirst is 0xC0000000 in word 0, word 1 is taken whole and toLast is 0x3 in word 2.
    const std::uint32_t toLast = ~0u >> (31 - last % 32);
    // Within one word both masks must be joined and applied once: bits 4 to 7 give 0xFFFFFFF0 &
    // 0xFF = 0xF0. Applied one after the other they would also change bits outside the range.
    if (firstWord == lastWord)
    {
        Apply(set.words[firstWord], fromFirst & toLast, how);
        return;
    }
    Apply(set.words[firstWord], fromFirst, how);
    for (std::int32_t w = firstWord + 1; w < lastWord; ++w)
    {
        Apply(set.words[w], ~0u, how);
    }
    Apply(set.words[lastWord], toLast, how);
}

// AllMatch (all = true) or AnyMatch over the entries that both lists hold.
std::int32_t Match(Span set, Span indices, Span expected, std::int32_t count, std::int32_t skip, bool all)
{
    // The smallest of the three bounds limits the loop, so a count larger than either list reads
    // nothing past it, and a count of 0 or less compares nothing.
    const std::int32_t n = std::min({count, indices.capacity, expected.capacity});
    bool compared = false;
    for (std::int32_t i = 0; i < n; ++i)
    {
        const auto index = static_cast<std::int32_t>(indices.words[i]);
        if (index == skip)
        {
            continue;
        }
        // An index outside the set reads as clear, so it matches an expected 0. Any expected value
        // other than 0 means set, not just 1.
        const bool matches = (TestBit(set, index) != 0) == (expected.words[i] != 0);
        // One test ends both searches early: AllMatch stops with 0 at the first mismatch, AnyMatch
        // with 1 at the first match.
        if (matches != all)
        {
            return all ? 0 : 1;
        }
        compared = true;
    }
    return all && compared ? 1 : 0;
}

std::int32_t TestCodes(Span set, const std::int32_t (&codes)[4])
{
    for (std::int32_t code : codes)
    {
        // Code 37 wants bit 37 set and 10037 wants it clear. Bit 0 can't be asked for, as 0 and
        // 10000 hold regardless. A negative code fails, while a clear test on a bit outside the
        // set holds.
        const bool holds =
            code == 0 || code == 10000 || (code < 10000 ? TestBit(set, code) != 0 : TestBit(set, code - 10000) == 0);
        if (!holds)
        {
            return 0;
        }
    }
    return 1;
}

AI_Word ChangeNative(AI_Node* node, int how)
{
    // The bit is taken in a statement of its own because the order in which call arguments are
    // evaluated is not fixed, and the bit must leave the stack before the array.
    const std::int32_t bit = AI_Stack_TakeInt();
    ChangeBit(Whole(AI_Stack_TakeArray()), bit, how);
    return AI_Next(node);
}

AI_Word ChangeRangeNative(AI_Node* node, int how)
{
    const std::int32_t last = AI_Stack_TakeInt();
    const std::int32_t first = AI_Stack_TakeInt();
    ChangeRange(Whole(AI_Stack_TakeArray()), first, last, how);
    return AI_Next(node);
}

AI_Word AI_Bits_Set_Native(AI_Node* node)
{
    return ChangeNative(node, 1);
}

AI_Word AI_Bits_Clear_Native(AI_Node* node)
{
    return ChangeNative(node, 0);
}

AI_Word AI_Bits_Toggle_Native(AI_Node* node)
{
    return ChangeNative(node, 2);
}

AI_Word AI_Bits_Test_Native(AI_Node* node)
{
    const std::int32_t bit = AI_Stack_TakeInt();
    AI_Stack_PushInt(TestBit(Whole(AI_Stack_TakeArray()), bit));
    return AI_Next(node);
}

AI_Word AI_Bits_SetRange_Native(AI_Node* node)
{
    return ChangeRangeNative(node, 1);
}

AI_Word AI_Bits_ClearRange_Native(AI_Node* node)
{
    return ChangeRangeNative(node, 0);
}

AI_Word MatchNative(AI_Node* node, bool all)
{
    const std::int32_t skip = AI_Stack_TakeInt();
    const std::int32_t count = AI_Stack_TakeInt();
    const AI_ArrayRef expected = AI_Stack_TakeArray();
    const AI_ArrayRef indices = AI_Stack_TakeArray();
    const AI_ArrayRef set = AI_Stack_TakeArray();
    AI_Stack_PushInt(Match(Whole(set), Whole(indices), Whole(expected), count, skip, all));
    return AI_Next(node);
}

AI_Word AI_Bits_AllMatch_Native(AI_Node* node)
{
    return MatchNative(node, true);
}

AI_Word AI_Bits_AnyMatch_Native(AI_Node* node)
{
    return MatchNative(node, false);
}

AI_Word AI_Bits_TestCodes_Native(AI_Node* node)
{
    std::int32_t codes[4];
    // The last code is on top of the stack, so filling from index 3 down restores the script's
    // order; the array lies beneath the four codes.
    for (int i = 3; i >= 0; --i)
    {
        codes[i] = AI_Stack_TakeInt();
    }
    AI_Stack_PushInt(TestCodes(Whole(AI_Stack_TakeArray()), codes));
    return AI_Next(node);
}

AI_Word AI_Bits_SelectGlobal_Native(AI_Node* node)
{
    // The whole reference is kept, capacity and owner included: the capacity bounds later accesses
    // and the owner lets AI_Bits_ForgetInstance recognise it.
    g_global = AI_Stack_TakeArray();
    return AI_Next(node);
}

AI_Word AI_Bits_SetGlobal_Native(AI_Node* node)
{
    // With nothing selected the words are null, so InSet refuses the change, but the argument
    // still leaves the stack.
    ChangeBit(Whole(g_global), AI_Stack_TakeInt(), 1);
    return AI_Next(node);
}

AI_Word AI_Bits_ClearGlobal_Native(AI_Node* node)
{
    ChangeBit(Whole(g_global), AI_Stack_TakeInt(), 0);
    return AI_Next(node);
}

AI_Word AI_Bits_TestGlobal_Native(AI_Node* node)
{
    // Pushes 0 when nothing is selected, so a script can't tell that from a clear bit.
    AI_Stack_PushInt(TestBit(Whole(g_global), AI_Stack_TakeInt()));
    return AI_Next(node);
}
} // namespace

void AI_Bits_Set(std::uint32_t* set, std::int32_t bit)
{
    ChangeBit(Whole(set), bit, 1);
}

void AI_Bits_Clear(std::uint32_t* set, std::int32_t bit)
{
    ChangeBit(Whole(set), bit, 0);
}

void AI_Bits_Toggle(std::uint32_t* set, std::int32_t bit)
{
    ChangeBit(Whole(set), bit, 2);
}

std::int32_t AI_Bits_Test(const std::uint32_t* set, std::int32_t bit)
{
    return TestBit(Whole(set), bit);
}

void AI_Bits_SetRange(std::uint32_t* set, std::int32_t first, std::int32_t last)
{
    ChangeRange(Whole(set), first, last, 1);
}

void AI_Bits_ClearRange(std::uint32_t* set, std::int32_t first, std::int32_t last)
{
    ChangeRange(Whole(set), first, last, 0);
}

std::int32_t AI_Bits_AllMatch(const std::uint32_t* set, const std::int32_t* indices, const std::int32_t* expected,
                              std::int32_t count, std::int32_t skip)
{
    return Match(Whole(set), Whole(indices), Whole(expected), count, skip, true);
}

std::int32_t AI_Bits_AnyMatch(const std::uint32_t* set, const std::int32_t* indices, const std::int32_t* expected,
                              std::int32_t count, std::int32_t skip)
{
    return Match(Whole(set), Whole(indices), Whole(expected), count, skip, false);
}

std::int32_t AI_Bits_TestCodes(const std::uint32_t* set, std::int32_t c1, std::int32_t c2, std::int32_t c3,
                               std::int32_t c4)
{
    return TestCodes(Whole(set), {c1, c2, c3, c4});
}

std::uint32_t* AI_Bits_GetGlobal()
{
    return g_global.words;
}

void AI_Bits_ForgetInstance(const AI_Instance* instance)
{
    // An empty selection has a null owner, so the null test keeps a null instance from matching
    // it. After the reset the global natives read 0 and change nothing instead of following a
    // pointer into the departed instance's block.
    if (instance && instance == g_global.owner)
    {
        g_global = {nullptr, 0, nullptr};
    }
}

const AI_NativeRow AI_BitsRows[] = {
    {10507, AI_Bits_Set_Native},          {10508, AI_Bits_Clear_Native},     {10509, AI_Bits_SetRange_Native},
    {10510, AI_Bits_ClearRange_Native},   {10511, AI_Bits_Test_Native},      {10512, AI_Bits_Toggle_Native},
    {10513, AI_Bits_AllMatch_Native},     {10514, AI_Bits_AnyMatch_Native},  {10515, AI_Bits_TestCodes_Native},
    {10517, AI_Bits_SelectGlobal_Native}, {10518, AI_Bits_SetGlobal_Native}, {10519, AI_Bits_ClearGlobal_Native},
    {10520, AI_Bits_TestGlobal_Native},
};

// Taken from the array itself, so a new row needs no second edit; it must stand below the array,
// whose size the header leaves open.
const std::size_t AI_BitsRowCount = sizeof AI_BitsRows / sizeof AI_BitsRows[0];
