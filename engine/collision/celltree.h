// A tree over the boxes of a mesh's cells, built once with the cells, so that a cast finds the cells its
// segment may reach without testing every cell's box. The tree only narrows: the cast still tests each
// cell it reports, in the list's own order, with its exact box test.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct COL_CellList;

struct COL_CellTreeNode
{
    MATH_Vector min; // the union of its cells' boxes, grown by a margin
    MATH_Vector max;
    std::int32_t left; // children, or -1 for a leaf
    std::int32_t right;
    std::int32_t first; // a leaf's cells: order[first .. first + count)
    std::int32_t count;
};

struct COL_CellTree
{
    std::int32_t nodeCount;
    COL_CellTreeNode* nodes; // nodes[0] is the root
    std::int32_t* order;     // cell indices, leaf by leaf
};

// Builds the list's tree (any tree it had is freed first). Lists above COL_CELL_TREE_LIMIT cells get none.
void COL_BuildCellTree(COL_CellList* list);
// Frees the list's tree; the list then has none.
void COL_FreeCellTree(COL_CellList* list);

// The cells a cast can mark in one pass.
inline constexpr std::int32_t COL_CELL_TREE_LIMIT = 8192;
inline constexpr std::int32_t COL_CELL_TREE_WORDS = COL_CELL_TREE_LIMIT / 64;

// Sets the bit of every cell whose box the segment from start along the unit direction over the distance
// may meet (a superset of those it meets); the bits must be clear on entry. False without a tree.
bool COL_CellTree_Mark(const COL_CellList* list, const MATH_Vector* start, const MATH_Vector* direction,
                       float distance, std::uint64_t* bits);
// The same for the cells whose box the cube of the half side around the centre may touch.
bool COL_CellTree_MarkCube(const COL_CellList* list, const MATH_Vector* centre, float half, std::uint64_t* bits);

// Calls visit(c) for the cells c of the list in order: all of them, or, with marks, the marked ones.
template <class Visit> void COL_ForEachMarkedCell(std::int32_t count, const std::uint64_t* marks, Visit visit)
{
    for (std::int32_t c = 0; c < count; ++c)
    {
        if (marks)
        {
            const std::uint64_t word = marks[c >> 6] >> (c & 63);
            if (!word)
            {
                c |= 63;
                continue;
            }
            if (!(word & 1))
            {
                continue;
            }
        }
        visit(c);
    }
}
