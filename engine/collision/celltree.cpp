#include "engine/collision/celltree.h"

#include "engine/collision/colset.h"
#include "engine/collision/colvec.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::int32_t kLeafCells = 2;
// Deep enough for any tree of COL_CELL_TREE_LIMIT cells split at the median.
constexpr int kStackDepth = 64;

float Centre(const COL_Cell& cell, int axis)
{
    return 0.5f * (COL_Component(cell.min, axis) + COL_Component(cell.max, axis));
}

// Grows the box so that rounding in the cells' own box tests never falls outside it.
void AddMargin(COL_CellTreeNode& node)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float lo = COL_Component(node.min, axis);
        const float hi = COL_Component(node.max, axis);
        const float margin = 1e-3f + 1e-4f * std::max(std::fabs(lo), std::fabs(hi));
        COL_SetComponent(node.min, axis, lo - margin);
        COL_SetComponent(node.max, axis, hi + margin);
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
    AddMargin(node);
    node.first = first;
    node.count = count;
    node.left = node.right = -1;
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
    const std::int32_t left = Build(tree, list, first, count / 2);
    const std::int32_t right = Build(tree, list, first + count / 2, count - count / 2);
    tree.nodes[index].left = left;
    tree.nodes[index].right = right;
    tree.nodes[index].count = 0;
    return index;
}

// The segment against the box by slabs; a zero direction component keeps the start's coordinate.
bool SegmentMeetsBox(const MATH_Vector& start, const MATH_Vector& inverse, float distance, const COL_CellTreeNode& node)
{
    float enter = 0.0f;
    float leave = distance;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float s = COL_Component(start, axis);
        const float lo = COL_Component(node.min, axis);
        const float hi = COL_Component(node.max, axis);
        const float k = COL_Component(inverse, axis);
        if (std::isinf(k))
        {
            if (s < lo || s > hi)
            {
                return false;
            }
            continue;
        }
        float t0 = (lo - s) * k;
        float t1 = (hi - s) * k;
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
        {
            return false;
        }
    }
    return true;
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
    MEM_Free(list->tree);
    list->tree = nullptr;
}

void COL_BuildCellTree(COL_CellList* list)
{
    COL_FreeCellTree(list);
    if (!list || list->count <= 0 || list->count > COL_CELL_TREE_LIMIT)
    {
        return;
    }
    auto* tree = static_cast<COL_CellTree*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_CellTree)));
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
    list->tree = tree;
}

namespace
{
// Sets the bits of the cells of every leaf whose box the test accepts, pruning the subtrees it refuses.
template <class Meets> bool Mark(const COL_CellList* list, std::uint64_t* bits, Meets meets)
{
    const COL_CellTree* tree = list ? list->tree : nullptr;
    if (!tree)
    {
        return false;
    }
    std::int32_t stack[kStackDepth];
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0)
    {
        const COL_CellTreeNode& node = tree->nodes[stack[--depth]];
        if (!meets(node))
        {
            continue;
        }
        if (node.left < 0)
        {
            for (std::int32_t i = node.first; i < node.first + node.count; ++i)
            {
                const std::int32_t cell = tree->order[i];
                bits[cell >> 6] |= std::uint64_t{1} << (cell & 63);
            }
            continue;
        }
        stack[depth++] = node.left;
        stack[depth++] = node.right;
    }
    return true;
}
} // namespace

bool COL_CellTree_Mark(const COL_CellList* list, const MATH_Vector* start, const MATH_Vector* direction,
                       float distance, std::uint64_t* bits)
{
    const MATH_Vector inverse{1.0f / direction->x, 1.0f / direction->y, 1.0f / direction->z};
    return Mark(list, bits,
                [&](const COL_CellTreeNode& node) { return SegmentMeetsBox(*start, inverse, distance, node); });
}

bool COL_CellTree_MarkCube(const COL_CellList* list, const MATH_Vector* centre, float half, std::uint64_t* bits)
{
    return Mark(list, bits,
                [&](const COL_CellTreeNode& node)
                {
                    return !(centre->x + half < node.min.x || centre->x - half > node.max.x ||
                             centre->y + half < node.min.y || centre->y - half > node.max.y ||
                             centre->z + half < node.min.z || centre->z - half > node.max.z);
                });
}
