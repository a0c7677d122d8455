#include "engine/collision/celltree.h"

#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/raycast.h"
#include "engine/modifiers/pointinbox.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>
#include <limits>

namespace
{
// Deep enough for any tree of COL_CELL_TREE_LIMIT cells split at the median: each level holds back at most
// all of a node's slots but one.
constexpr int kStackDepth = 64;

float Centre(const COL_Cell& cell, int axis)
{
    return 0.5f * (COL_Component(cell.min, axis) + COL_Component(cell.max, axis));
}

// Grows the box so that rounding in the cells' own box tests never falls outside it.
void AddMargin(MATH_Vector& min, MATH_Vector& max)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float lo = COL_Component(min, axis);
        const float hi = COL_Component(max, axis);
        const float margin = 1e-3f + 1e-4f * std::max(std::fabs(lo), std::fabs(hi));
        COL_SetComponent(min, axis, lo - margin);
        COL_SetComponent(max, axis, hi + margin);
    }
}

// The union of the boxes of the cells order[first .. first + count).
COL_Range Union(const COL_CellList& list, const std::int32_t* order, std::int32_t first, std::int32_t count)
{
    COL_Range box{list.cells[order[first]].min, list.cells[order[first]].max};
    for (std::int32_t i = first + 1; i < first + count; ++i)
    {
        const COL_Cell& cell = list.cells[order[i]];
        box.low = {std::min(box.low.x, cell.min.x), std::min(box.low.y, cell.min.y), std::min(box.low.z, cell.min.z)};
        box.high = {std::max(box.high.x, cell.max.x), std::max(box.high.y, cell.max.y),
                    std::max(box.high.z, cell.max.z)};
    }
    return box;
}

// Splits order[first .. first + count) along the longest side of the cells' union so that the first
// `at` cells have the lesser centres.
void Split(const COL_CellList& list, std::int32_t* order, std::int32_t first, std::int32_t count, std::int32_t at)
{
    const COL_Range box = Union(list, order, first, count);
    const MATH_Vector size = COL_Sub(box.high, box.low);
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    std::int32_t* begin = order + first;
    std::nth_element(begin, begin + at, begin + count,
                     [&](std::int32_t a, std::int32_t b)
                     { return Centre(list.cells[a], axis) < Centre(list.cells[b], axis); });
}

struct Parts
{
    std::int32_t first[COL_CELL_TREE_WIDTH];
    std::int32_t count[COL_CELL_TREE_WIDTH];
    int size = 0;
};

// Cuts order[first .. first + count) into parts of `unit` cells (the last may be short) by halving splits,
// so that every subtree but the last on each level is full.
void Cut(const COL_CellList& list, std::int32_t* order, std::int32_t first, std::int32_t count, std::int32_t unit,
         Parts& parts)
{
    if (count <= unit)
    {
        parts.first[parts.size] = first;
        parts.count[parts.size++] = count;
        return;
    }
    const std::int32_t units = (count + unit - 1) / unit;
    const std::int32_t at = unit * ((units + 1) / 2);
    Split(list, order, first, count, at);
    Cut(list, order, first, at, unit, parts);
    Cut(list, order, first + at, count - at, unit, parts);
}

void SetSlot(COL_CellTreeNode& node, int s, COL_Range box, std::int32_t slot)
{
    AddMargin(box.low, box.high);
    for (int axis = 0; axis < 3; ++axis)
    {
        node.low[axis][s] = COL_Component(box.low, axis);
        node.high[axis][s] = COL_Component(box.high, axis);
    }
    node.slot[s] = slot;
}

// The node over order[first .. first + count): its slots' parts of the least subtree size (a power of the
// width) that holds them, a part of one cell as that cell's slot.
std::int32_t Build(COL_CellTree& tree, const COL_CellList& list, std::int32_t* order, std::int32_t first,
                   std::int32_t count)
{
    const std::int32_t index = tree.nodeCount++;
    std::int32_t unit = 1;
    while (COL_CELL_TREE_WIDTH * unit < count)
    {
        unit *= COL_CELL_TREE_WIDTH;
    }
    Parts parts;
    Cut(list, order, first, count, unit, parts);
    // Empty slots sit far away; the walk also refuses them by their index.
    constexpr float kFar = std::numeric_limits<float>::max();
    COL_CellTreeNode& node = tree.nodes[index];
    for (int s = 0; s < COL_CELL_TREE_WIDTH; ++s)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            node.low[axis][s] = node.high[axis][s] = kFar;
        }
        node.slot[s] = COL_CELL_TREE_EMPTY;
    }
    for (int s = 0; s < parts.size; ++s)
    {
        const COL_Range box = Union(list, order, parts.first[s], parts.count[s]);
        const std::int32_t slot =
            parts.count[s] == 1 ? -1 - order[parts.first[s]] : Build(tree, list, order, parts.first[s], parts.count[s]);
        SetSlot(tree.nodes[index], s, box, slot);
    }
    return index;
}
} // namespace

void COL_FreeCellTree(COL_CellList* list)
{
    if (!list || !list->tree)
    {
        return;
    }
    MEM_Free(list->tree->nodes);
    MEM_Free(list->tree->runs);
    MEM_Free(list->tree->ranges);
    MEM_Free(list->tree->chunks);
    MEM_Free(list->tree);
    list->tree = nullptr;
}

namespace
{
template <class T> T* Allocate(std::size_t count)
{
    return static_cast<T*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(T) * (count ? count : 1)));
}

bool AnyNaN(const COL_Mesh& mesh)
{
    for (std::uint32_t i = 0; i < mesh.vertexCount; ++i)
    {
        const MATH_Vector& v = mesh.vertices[i];
        if (v.x != v.x || v.y != v.y || v.z != v.z)
        {
            return true;
        }
    }
    return false;
}

COL_Range EmptyRange()
{
    constexpr float kHuge = std::numeric_limits<float>::infinity();
    return {{kHuge, kHuge, kHuge}, {-kHuge, -kHuge, -kHuge}};
}

void Include(COL_Range& all, const COL_Range& range)
{
    all.low = {std::min(all.low.x, range.low.x), std::min(all.low.y, range.low.y), std::min(all.low.z, range.low.z)};
    all.high = {std::max(all.high.x, range.high.x), std::max(all.high.y, range.high.y),
                std::max(all.high.z, range.high.z)};
}

COL_FaceRange RangeOf(const COL_Mesh& mesh, std::uint32_t group, std::uint32_t base, std::uint16_t face)
{
    COL_FaceRange out{EmptyRange(), base + face, face, static_cast<std::uint16_t>(group)};
    if (group >= mesh.groupCount || face >= mesh.groups[group].count || base + face >= mesh.normalCount)
    {
        return out;
    }
    const COL_Face& f = mesh.groups[group].faces[face];
    if (f.v[0] >= mesh.vertexCount || f.v[1] >= mesh.vertexCount || f.v[2] >= mesh.vertexCount)
    {
        return out;
    }
    for (const std::uint16_t v : f.v)
    {
        Include(out.range, {mesh.vertices[v], mesh.vertices[v]});
    }
    return out;
}

std::int32_t Chunks(std::uint16_t faces)
{
    return (faces + COL_RANGE_CHUNK - 1) / COL_RANGE_CHUNK;
}

// Every cell's faces as flat ranges, with the unions of each chunk and of each cell.
void BuildRanges(COL_CellTree& tree, const COL_Mesh& mesh)
{
    const COL_CellList& list = *mesh.cells;
    tree.runs = Allocate<COL_CellRun>(static_cast<std::size_t>(list.count));
    std::int32_t faces = 0;
    std::int32_t chunks = 0;
    for (std::int32_t c = 0; c < list.count; ++c)
    {
        tree.runs[c] = {EmptyRange(), faces, chunks};
        for (std::int32_t e = 0; e < list.cells[c].entryCount; ++e)
        {
            faces += list.cells[c].entries[e].count;
            chunks += Chunks(list.cells[c].entries[e].count);
        }
    }
    tree.ranges = Allocate<COL_FaceRange>(static_cast<std::size_t>(faces));
    tree.chunks = Allocate<COL_Range>(static_cast<std::size_t>(chunks));
    COL_FaceRange* range = tree.ranges;
    COL_Range* chunk = tree.chunks;
    for (std::int32_t c = 0; c < list.count; ++c)
    {
        const COL_Cell& cell = list.cells[c];
        for (std::int32_t e = 0; e < cell.entryCount; ++e)
        {
            const COL_CellEntry& entry = cell.entries[e];
            const std::uint32_t base = COL_NormalBase(&mesh, entry.group);
            for (std::uint16_t k = 0; k < entry.count; ++k, ++range)
            {
                if (k % COL_RANGE_CHUNK == 0)
                {
                    *chunk++ = EmptyRange();
                }
                *range = RangeOf(mesh, entry.group, base, entry.faces[k]);
                Include(chunk[-1], range->range);
                Include(tree.runs[c].range, range->range);
            }
        }
    }
}
} // namespace

void COL_BuildCellTree(const COL_Mesh* mesh)
{
    COL_CellList* list = mesh ? mesh->cells : nullptr;
    COL_FreeCellTree(list);
    if (!list || list->count <= 0 || list->count > COL_CELL_TREE_LIMIT)
    {
        return;
    }
    auto* tree = static_cast<COL_CellTree*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_CellTree)));
    tree->runs = nullptr;
    tree->ranges = nullptr;
    tree->chunks = nullptr;
    if (!AnyNaN(*mesh))
    {
        BuildRanges(*tree, *mesh);
    }
    // A node holds at least two slots unless it is the root: fewer nodes than cells.
    tree->nodeCount = 0;
    tree->nodes = Allocate<COL_CellTreeNode>(static_cast<std::size_t>(list->count));
    auto* order = Allocate<std::int32_t>(static_cast<std::size_t>(list->count));
    for (std::int32_t i = 0; i < list->count; ++i)
    {
        order[i] = i;
    }
    Build(*tree, *list, order, 0, list->count);
    MEM_Free(order);
    list->tree = tree;
}

namespace
{
// Sets the bits of the cells that cellMeets accepts among the slots that meets accepts, pruning the subtrees
// it refuses. meets(node) answers for all the node's slot boxes at once, one bit a slot; it sees each cell's
// grown box too, as a cheap pre-test.
void SetMark(COL_CellMarks& marks, std::int32_t cell)
{
    const std::int32_t w = cell >> 6;
    if (marks.first == marks.end)
    {
        marks.first = marks.end = w;
    }
    if (w < marks.first)
    {
        std::fill(marks.bits + w, marks.bits + marks.first, 0);
        marks.first = w;
    }
    else if (w >= marks.end)
    {
        std::fill(marks.bits + marks.end, marks.bits + w + 1, 0);
        marks.end = w + 1;
    }
    marks.bits[w] |= std::uint64_t{1} << (cell & 63);
}

template <class Meets, class CellMeets>
bool Mark(const COL_CellList* list, COL_CellMarks& marks, Meets meets, CellMeets cellMeets)
{
    const COL_CellTree* tree = list ? list->tree : nullptr;
    if (!tree)
    {
        return false;
    }
    // The child nodes still to visit.
    std::int32_t stack[kStackDepth];
    int depth = 0;
    std::int32_t at = 0;
    for (;;)
    {
        const COL_CellTreeNode& node = tree->nodes[at];
        for (unsigned mask = meets(node); mask; mask &= mask - 1)
        {
            const std::int32_t slot = node.slot[std::countr_zero(mask)];
            if (slot >= 0)
            {
                stack[depth++] = slot;
            }
            else if (slot != COL_CELL_TREE_EMPTY && cellMeets(list->cells[-1 - slot]))
            {
                SetMark(marks, -1 - slot);
            }
        }
        if (depth == 0)
        {
            return true;
        }
        at = stack[--depth];
    }
}

// The segment against the node's boxes by slabs, four at a time, without branches. The inverse direction is
// finite (see COL_CellTree_Mark), so no product is a NaN; a NaN start leaves the slab out, as it passes every
// box. The operand order gives std::min and std::max's answers.
unsigned SegmentMeetsSlots(const COL_CellTreeNode& node, const __m128 start[3], const __m128 inverse[3], float distance)
{
    unsigned mask = 0;
    for (int quad = 0; quad < COL_CELL_TREE_WIDTH; quad += 4)
    {
        __m128 enter = _mm_setzero_ps();
        __m128 leave = _mm_set1_ps(distance);
        for (int axis = 0; axis < 3; ++axis)
        {
            const __m128 t0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&node.low[axis][quad]), start[axis]), inverse[axis]);
            const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&node.high[axis][quad]), start[axis]), inverse[axis]);
            enter = _mm_max_ps(_mm_min_ps(t1, t0), enter);
            leave = _mm_min_ps(_mm_max_ps(t1, t0), leave);
        }
        mask |= static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(enter, leave))) << quad;
    }
    return mask;
}

// The cube of the centre with the half side against the node's boxes; touching counts as meeting.
unsigned CubeMeetsSlots(const COL_CellTreeNode& node, const MATH_Vector& centre, float half)
{
    unsigned mask = 0;
    for (int quad = 0; quad < COL_CELL_TREE_WIDTH; quad += 4)
    {
        __m128 apart = _mm_setzero_ps();
        for (int axis = 0; axis < 3; ++axis)
        {
            const float c = COL_Component(centre, axis);
            apart = _mm_or_ps(apart, _mm_cmplt_ps(_mm_set1_ps(c + half), _mm_loadu_ps(&node.low[axis][quad])));
            apart = _mm_or_ps(apart, _mm_cmpgt_ps(_mm_set1_ps(c - half), _mm_loadu_ps(&node.high[axis][quad])));
        }
        mask |= (~static_cast<unsigned>(_mm_movemask_ps(apart)) & 0xFu) << quad;
    }
    return mask;
}
} // namespace

bool COL_CellTree_Mark(const COL_CellList* list, const MATH_Vector* start, const MATH_Vector* direction, float distance,
                       COL_CellMarks* marks)
{
    // A component too small to invert is taken as a tiny one: the segment then leans by less than the boxes'
    // margin, and a start inside a slab stays inside it.
    const auto invert = [](float d) { return 1.0f / (std::fabs(d) < 1e-30f ? std::copysign(1e-30f, d) : d); };
    const __m128 starts[3] = {_mm_set1_ps(start->x), _mm_set1_ps(start->y), _mm_set1_ps(start->z)};
    const __m128 inverse[3] = {_mm_set1_ps(invert(direction->x)), _mm_set1_ps(invert(direction->y)),
                               _mm_set1_ps(invert(direction->z))};
    return Mark(
        list, *marks, [&](const COL_CellTreeNode& node) { return SegmentMeetsSlots(node, starts, inverse, distance); },
        [&](const COL_Cell& cell)
        {
            const COL_AxisBox box{cell.min, cell.max};
            float parameter = 0.0f;
            return COL_RayHitsBoxFast(start, direction, &box, &parameter, distance) != 0;
        });
}

bool COL_CellTree_MarkCube(const COL_CellList* list, const MATH_Vector* centre, float half, COL_CellMarks* marks)
{
    return Mark(
        list, *marks, [&](const COL_CellTreeNode& node) { return CubeMeetsSlots(node, *centre, half); },
        [&](const COL_Cell& cell) { return COL_PointInBox(centre, half, &cell.min, &cell.max) != 0; });
}
