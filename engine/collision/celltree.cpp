#include "engine/collision/celltree.h"

#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"
#include "engine/collision/raycast.h"
#include "engine/modifiers/pointinbox.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr std::int32_t kLeafCells = 4;
// Deep enough for any tree of COL_CELL_TREE_LIMIT cells split at the median.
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

std::int32_t Build(COL_CellTree& tree, const COL_CellList& list, std::int32_t first, std::int32_t count)
{
    const std::int32_t index = tree.nodeCount++;
    COL_CellTreeNode& node = tree.nodes[index];
    node.min = list.cells[tree.order[first]].min;
    node.max = list.cells[tree.order[first]].max;
    for (std::int32_t i = first + 1; i < first + count; ++i)
    {
        const COL_Cell& cell = list.cells[tree.order[i]];
        node.min = {std::min(node.min.x, cell.min.x), std::min(node.min.y, cell.min.y), std::min(node.min.z, cell.min.z)};
        node.max = {std::max(node.max.x, cell.max.x), std::max(node.max.y, cell.max.y), std::max(node.max.z, cell.max.z)};
    }
    AddMargin(node.min, node.max);
    node.next = first;
    node.count = count;
    if (count <= kLeafCells)
    {
        return index;
    }
    // Split at the median of the cell centres along the node's longest side.
    const MATH_Vector size = COL_Sub(node.max, node.min);
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    std::int32_t* begin = tree.order + first;
    std::nth_element(begin, begin + count / 2, begin + count, [&](std::int32_t a, std::int32_t b)
                     { return Centre(list.cells[a], axis) < Centre(list.cells[b], axis); });
    Build(tree, list, first, count / 2);
    const std::int32_t second = Build(tree, list, first + count / 2, count - count / 2);
    tree.nodes[index].next = second;
    tree.nodes[index].count = 0;
    return index;
}

// The segment against the box by slabs, without branches. The inverse direction is finite (see
// COL_CellTree_Mark), so no product is a NaN.
bool SegmentMeetsBox(const MATH_Vector& start, const MATH_Vector& inverse, float distance, const MATH_Vector& min,
                     const MATH_Vector& max)
{
    const auto slab = [](float s, float k, float lo, float hi, float& enter, float& leave)
    {
        const float t0 = (lo - s) * k;
        const float t1 = (hi - s) * k;
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    };
    float enter = 0.0f;
    float leave = distance;
    slab(start.x, inverse.x, min.x, max.x, enter, leave);
    slab(start.y, inverse.y, min.y, max.y, enter, leave);
    slab(start.z, inverse.z, min.z, max.z, enter, leave);
    return enter <= leave;
}
} // namespace

void COL_FreeCellTree(COL_CellList* list)
{
    if (!list || !list->tree)
    {
        return;
    }
    MEM_Free(list->tree->nodes);
    MEM_Free(list->tree->order);
    MEM_Free(list->tree->boxes);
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
    tree->nodeCount = 0;
    tree->nodes = static_cast<COL_CellTreeNode*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_CellTreeNode) * 2 * static_cast<std::size_t>(list->count)));
    tree->order = static_cast<std::int32_t*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(std::int32_t) * static_cast<std::size_t>(list->count)));
    for (std::int32_t i = 0; i < list->count; ++i)
    {
        tree->order[i] = i;
    }
    Build(*tree, *list, 0, list->count);
    tree->boxes = Allocate<COL_Range>(static_cast<std::size_t>(list->count));
    for (std::int32_t i = 0; i < list->count; ++i)
    {
        COL_Range& box = tree->boxes[i];
        box = {list->cells[tree->order[i]].min, list->cells[tree->order[i]].max};
        AddMargin(box.low, box.high);
    }
    list->tree = tree;
}

namespace
{
// Sets the bits of the cells that cellMeets accepts among those of every leaf whose box meets accepts,
// pruning the subtrees it refuses. meets also sees each cell's grown box first, as a cheap pre-test.
template <class Meets, class CellMeets>
bool Mark(const COL_CellList* list, std::uint64_t* bits, Meets meets, CellMeets cellMeets)
{
    const COL_CellTree* tree = list ? list->tree : nullptr;
    if (!tree)
    {
        return false;
    }
    // The second children still to visit.
    std::int32_t stack[kStackDepth];
    int depth = 0;
    std::int32_t at = 0;
    for (;;)
    {
        const COL_CellTreeNode& node = tree->nodes[at];
        if (meets(node.min, node.max))
        {
            if (node.count == 0)
            {
                stack[depth++] = node.next;
                ++at;
                continue;
            }
            for (std::int32_t i = node.next; i < node.next + node.count; ++i)
            {
                const std::int32_t cell = tree->order[i];
                if (meets(tree->boxes[i].low, tree->boxes[i].high) && cellMeets(list->cells[cell]))
                {
                    bits[cell >> 6] |= std::uint64_t{1} << (cell & 63);
                }
            }
        }
        if (depth == 0)
        {
            return true;
        }
        at = stack[--depth];
    }
}
} // namespace

bool COL_CellTree_Mark(const COL_CellList* list, const MATH_Vector* start, const MATH_Vector* direction,
                       float distance, std::uint64_t* bits)
{
    // A component too small to invert is taken as a tiny one: the segment then leans by less than the boxes'
    // margin, and a start inside a slab stays inside it.
    const auto invert = [](float d) { return 1.0f / (std::fabs(d) < 1e-30f ? std::copysign(1e-30f, d) : d); };
    const MATH_Vector inverse{invert(direction->x), invert(direction->y), invert(direction->z)};
    return Mark(
        list, bits,
        [&](const MATH_Vector& min, const MATH_Vector& max)
        { return SegmentMeetsBox(*start, inverse, distance, min, max); },
        [&](const COL_Cell& cell)
        {
            const COL_AxisBox box{cell.min, cell.max};
            float parameter = 0.0f;
            return COL_RayHitsBoxFast(start, direction, &box, &parameter, distance) != 0;
        });
}

bool COL_CellTree_MarkCube(const COL_CellList* list, const MATH_Vector* centre, float half, std::uint64_t* bits)
{
    return Mark(list, bits,
                [&](const MATH_Vector& min, const MATH_Vector& max)
                {
                    return !(centre->x + half < min.x || centre->x - half > max.x || centre->y + half < min.y ||
                             centre->y - half > max.y || centre->z + half < min.z || centre->z - half > max.z);
                },
                [&](const COL_Cell& cell) { return COL_PointInBox(centre, half, &cell.min, &cell.max) != 0; });
}
