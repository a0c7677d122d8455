// The line items a collision element carries (ledges, rails): a count and the items, each a segment
// shape of the world layer reached through its virtual operations.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/loading/readers.h"

#include <cstdint>

class SegmentShape;
struct OBJ_GameObject;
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

// The item list of the first element of the object's collision set; null without collision geometry.
COL_LineEventList* COL_GetObjectItemList(const OBJ_GameObject* object);
// Every item returns to its loaded form (plain lines keep theirs).
void COL_ResetItems(COL_LineEventList* list);
// Keeps the object's framed items upright as it settles: from the z components of the matrix rows, a
// quarter or half turn about the point (about y or x), or a reset of the items when it already stands.
void COL_UprightObjectItems(OBJ_GameObject* object, const MATH_Matrix* matrix, const MATH_Vector* point);
// Moves both ends of every framed item through the matrix and turns its reference vector by it.
void COL_TurnTypeTwoItems(OBJ_GameObject* object, const MATH_Matrix* matrix);
