// A tree over the boxes of a mesh's cells, built once with the cells, so that a cast finds the cells its
// segment may reach without testing every cell's box. The tree only narrows: the cast still tests each
// cell it reports, in the list's own order, with its exact box test. Beside it, every cell's faces as one
// flat run of ranges, so that the range pre-tests of the casts and the collision pass read them in order
// instead of through the face and vertex indices.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/collision/colset.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>
#include <limits>

// A range on each axis; a face's is the least and the most of its three vertices' coordinates.
struct COL_Range
{
    MATH_Vector low;
    MATH_Vector high;
};

// A face's range, with the face's index in its group and its normal's index, so that a face that passes is
// reached without the cell entry.
struct COL_FaceRange
{
    COL_Range range;
    std::uint32_t normal;
    std::uint16_t face;
    std::uint16_t group;
};

// The faces of an entry are also taken this many at a time, under the union of their ranges.
inline constexpr std::uint16_t COL_RANGE_CHUNK = 8;

// The slots of a node. Eight keep the tree shallow: a walk's steps wait on one another, a node's slots do
// not.
inline constexpr int COL_CELL_TREE_WIDTH = 8;

// The slots, each a child node or a cell, with their boxes side by side (grown by a margin, see
// celltree.cpp) so that four-wide passes test them all.
struct COL_CellTreeNode
{
    float low[3][COL_CELL_TREE_WIDTH]; // per axis, each slot's least coordinate
    float high[3][COL_CELL_TREE_WIDTH];
    // >= 0: a child node; -1 - c: cell c; COL_CELL_TREE_EMPTY: nothing
    std::int32_t slot[COL_CELL_TREE_WIDTH];
};

inline constexpr std::int32_t COL_CELL_TREE_EMPTY = INT32_MIN;

// Where a cell's faces start in the flat copy, under the union of their ranges: one read per cell visited.
struct COL_CellRun
{
    COL_Range range;
    std::int32_t firstRange; // its faces: ranges[firstRange ..], entry by entry in each entry's order
    std::int32_t firstChunk; // their chunks: chunks[firstChunk ..]
};

struct COL_CellTree
{
    std::int32_t nodeCount;
    COL_CellTreeNode* nodes; // nodes[0] is the root
    // The flat copy of the faces. A face whose indices leave the mesh gets an empty range (low above high),
    // which nothing meets. All null when a vertex of the mesh is not a number, whose comparisons the
    // callers' own tests treat apart.
    COL_CellRun* runs; // per cell
    COL_FaceRange* ranges;
    COL_Range* chunks;
};

// Builds the tree of the mesh's cell list (any tree it had is freed first). Lists above COL_CELL_TREE_LIMIT
// cells get none.
void COL_BuildCellTree(const COL_Mesh* mesh);
// Frees the list's tree; the list then has none.
void COL_FreeCellTree(COL_CellList* list);

// The cells a cast can mark in one pass.
inline constexpr std::int32_t COL_CELL_TREE_LIMIT = 8192;
inline constexpr std::int32_t COL_CELL_TREE_WORDS = COL_CELL_TREE_LIMIT / 64;

// The cells a query marked: a bit a cell of the list. Only the words [first, end) mean anything; the query
// clears each word as it first reaches it, so that neither clearing nor reading covers the whole list.
struct COL_CellMarks
{
    std::int32_t first = 0;
    std::int32_t end = 0;
    std::uint64_t bits[COL_CELL_TREE_WORDS];
};

// Marks every cell whose box COL_RayHitsBoxFast accepts for the segment from start along the unit direction
// over the distance; the marks must be fresh. The tree passes over the subtrees the segment cannot reach,
// and a cell's own test gives the answer the list's walk would. False without a tree.
bool COL_CellTree_Mark(const COL_CellList* list, const MATH_Vector* start, const MATH_Vector* direction, float distance,
                       COL_CellMarks* marks);
// The same for the cells whose box COL_PointInBox accepts for the centre with the half side as tolerance.
bool COL_CellTree_MarkCube(const COL_CellList* list, const MATH_Vector* centre, float half, COL_CellMarks* marks);

// Calls visit(c) for the cells c of the list in order: all of them, or, with marks, the marked ones.
template <class Visit> void COL_ForEachMarkedCell(std::int32_t count, const COL_CellMarks* marks, Visit visit)
{
    if (!marks)
    {
        for (std::int32_t c = 0; c < count; ++c)
        {
            visit(c);
        }
        return;
    }
    for (std::int32_t w = marks->first; w < marks->end; ++w)
    {
        for (std::uint64_t word = marks->bits[w]; word; word &= word - 1)
        {
            visit(w * 64 + std::countr_zero(word));
        }
    }
}

// The range pre-test shared by the casts and the collision pass, against one box: false when a range lies
// wholly below the box or wholly above it on some axis (touching counts as meeting; a comparison with a NaN
// refuses nothing). The box's sides are laid out once, so that each range costs two loads and two four-wide
// comparisons, without branches: a face passes or fails about as often as not.
class COL_RangeBox
{
public:
    explicit COL_RangeBox(const COL_Range& box)
        : m_high(_mm_setr_ps(box.high.x, box.high.y, box.high.z, kHuge)),
          m_low(_mm_setr_ps(-kHuge, box.low.x, box.low.y, box.low.z))
    {
    }

    bool Meets(const COL_Range& range) const
    {
        // The range's six floats as (low.x, low.y, low.z, high.x) and (low.z, high.x, high.y, high.z); the
        // lanes outside the box's three axes meet the infinities, which refuse nothing.
        const auto* bytes = reinterpret_cast<const char*>(&range);
        const __m128 lows = _mm_loadu_ps(reinterpret_cast<const float*>(bytes));
        const __m128 highs = _mm_loadu_ps(reinterpret_cast<const float*>(bytes + 8));
        return _mm_movemask_ps(_mm_or_ps(_mm_cmpgt_ps(lows, m_high), _mm_cmplt_ps(highs, m_low))) == 0;
    }

private:
    static constexpr float kHuge = std::numeric_limits<float>::infinity();
    __m128 m_high;
    __m128 m_low;
};
static_assert(sizeof(COL_Range) == 24 && offsetof(COL_Range, high) == 12);

// Asks for the faces' ranges of every chunk of the cell that meets the box, ahead of their reading, so that
// the cell's misses overlap instead of following one another.
inline void COL_PrefetchChunks(const COL_Cell& cell, const COL_FaceRange* ranges, const COL_Range* chunks,
                               const COL_RangeBox& box)
{
    for (std::int32_t e = 0; e < cell.entryCount; ++e)
    {
        const std::uint16_t count = cell.entries[e].count;
        for (std::uint16_t first = 0; first < count; first += COL_RANGE_CHUNK, ++chunks)
        {
            if (box.Meets(*chunks))
            {
                const auto* begin = reinterpret_cast<const char*>(ranges + first);
                const auto* end = reinterpret_cast<const char*>(ranges + std::min<int>(count, first + COL_RANGE_CHUNK));
                for (const char* line = begin; line < end; line += 64)
                {
                    __builtin_prefetch(line);
                }
            }
        }
        ranges += count;
    }
}

// Calls test(face) for the faces of cell c (a cell of the mesh's tree's list) whose range meets box(), entry
// by entry in the list's order, after enter(entry) accepts the entry. enter sees every entry, as the list's
// walk does; a cell or chunk whose union misses box() has its faces passed over, since each would miss it.
// box() is read again before every test, so that it may shrink as the faces are tested (never grow). False
// when test returns false, which ends the walk.
template <class Box, class Enter, class Test>
bool COL_ForEachFaceInRange(const COL_Mesh& mesh, const COL_CellTree& tree, const COL_Cell& cell, std::int32_t c,
                            Box box, Enter enter, Test test)
{
    const COL_CellRun& run = tree.runs[c];
    const COL_RangeBox cellBox(box());
    const bool cellMeets = cellBox.Meets(run.range);
    const COL_FaceRange* ranges = tree.ranges + run.firstRange;
    const COL_Range* chunks = tree.chunks + run.firstChunk;
    if (cellMeets)
    {
        COL_PrefetchChunks(cell, ranges, chunks, cellBox);
    }
    for (std::int32_t e = 0; e < cell.entryCount; ++e)
    {
        const auto& entry = cell.entries[e];
        const COL_FaceRange* faces = ranges;
        const COL_Range* chunk = chunks;
        ranges += entry.count;
        chunks += (entry.count + COL_RANGE_CHUNK - 1) / COL_RANGE_CHUNK;
        if (!enter(entry) || !cellMeets)
        {
            continue;
        }
        for (std::uint16_t first = 0; first < entry.count; first += COL_RANGE_CHUNK, ++chunk)
        {
            // No test runs while the chunk's faces are filed: box() stays as it is until then.
            const COL_RangeBox filing(box());
            if (!filing.Meets(*chunk))
            {
                continue;
            }
            const std::uint16_t last = entry.count - first < COL_RANGE_CHUNK ? entry.count : first + COL_RANGE_CHUNK;
            // Filed without a branch, since a face passes or fails about as often as not.
            std::uint16_t met[COL_RANGE_CHUNK];
            int count = 0;
            for (std::uint16_t k = first; k < last; ++k)
            {
                met[count] = k;
                count += filing.Meets(faces[k].range);
            }
            // The faces' normals and records are read next: ask for all of them before the first is needed.
            for (int i = 0; i < count; ++i)
            {
                __builtin_prefetch(&mesh.normals[faces[met[i]].normal]);
                __builtin_prefetch(&mesh.groups[faces[met[i]].group].faces[faces[met[i]].face]);
            }
            // box() may have shrunk since: each face is tested against it again.
            for (int i = 0; i < count; ++i)
            {
                if (COL_RangeBox(box()).Meets(faces[met[i]].range) && !test(faces[met[i]]))
                {
                    return false;
                }
            }
        }
    }
    return true;
}
