// The record of an item query that every world keeps two of: the querying object, the shape it ran and
// the line items it met (at most ten), each with the object that carries it.
#pragma once

#include "engine/collision/intersect.h"

#include <cstdint>

struct OBJ_GameObject;
class SegmentShape;

inline constexpr std::uint32_t COL_ITEM_QUERY_ROOM = 10;
inline constexpr int COL_ITEM_QUERY_SLOTS = 2;

// Shape kinds of a query.
inline constexpr std::int32_t COL_ITEM_SHAPE_BOX = 1;
inline constexpr std::int32_t COL_ITEM_SHAPE_SPHERE = 2;
inline constexpr std::int32_t COL_ITEM_SHAPE_QUAD = 6;

// Entry flags: the item is read from its end to its start.
inline constexpr std::uint32_t COL_ENTRY_REVERSED = 0x1;

union COL_ItemShape
{
    COL_Sphere sphere;
    COL_OrientedBox box;
    COL_Quad quad;
};

struct COL_ItemQueryEntry
{
    std::uint32_t flags;
    OBJ_GameObject* object;
    SegmentShape* item;
};

struct COL_ItemQuery
{
    OBJ_GameObject* object;
    std::int32_t kind;
    COL_ItemShape shape;
    std::uint32_t count;
    COL_ItemQueryEntry entries[COL_ITEM_QUERY_ROOM];
};
