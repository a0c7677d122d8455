// The line items a collision element carries (ledges, rails): a count and the items, each a segment
// shape of the world layer reached through its virtual operations.
#pragma once

#include "engine/loading/readers.h"

#include <cstdint>

class SegmentShape;
using COL_LineItem = SegmentShape;

inline constexpr std::uint32_t COL_LINE_PLAIN = 1;
inline constexpr std::uint32_t COL_LINE_FRAMED = 2;

struct COL_LineEventList
{
    std::uint32_t count;
    COL_LineItem** items;
};

// Reads the list at the cursor: a count, then per item its type and its own block. Count 0 gives no
// list. A record of another type, or one cut short, ends the list there with the items read so far; a
// missing count sets the cursor's overrun flag. Returns the bytes consumed; the cursor moves on by as many.
std::uint32_t COL_LoadLineEvents(COL_LineEventList** out, LOA_Cursor* cursor);
// Frees every item and the array (items are plain memory of the engine allocator).
void COL_FreeItemList(COL_LineEventList* list);
