// Array arguments of natives: the script pushes an array's first element, and the native works on the
// elements in place. The dimension word just before the elements bounds every access.
#pragma once

#include "engine/ai/aitypes.h"

#include <cstdint>

struct AI_ArrayRef
{
    std::uint32_t* words;  // null when the argument is not an array of the script
    std::int32_t capacity; // elements that may be read and written
    AI_Instance* owner;    // the instance whose variable block holds it, null for the locals area
};

// The number of 32-bit elements an array holds, from its dimension word; 0 for null or a dimension that
// does not fit an int.
std::int32_t AI_ArrayCapacity(const void* elements);
// The smaller of count and the capacity, never below 0.
std::int32_t AI_ArrayClampCount(const void* elements, std::int32_t count);

// Takes an array argument from the value stack. The entry's address must lie in the locals area or in
// the variable block of the target or current instance, past a dimension word; the capacity is also
// cut to what that area holds. Anything else gives an empty reference.
AI_ArrayRef AI_Stack_TakeArray();
// The same for an array whose elements are that many words each (3 for vectors): the capacity counts
// elements.
AI_ArrayRef AI_Stack_TakeArrayOf(std::uint32_t elementWords);
