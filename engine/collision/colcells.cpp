/*
 * Cuts a large collision mesh into boxes, each listing, per face group, the 16-bit indices of the
 * faces that meet it. COL_BuildMeshCells starts from one root box with every face and has
 * COL_SplitCell cut cells in place until each is within the face limit or too small to cut.
 * COL_PruneCells then drops what came out empty and tightens the rest, and the cell tree is built
 * last. Splitting and pruning move cells, so both free the tree first and leave rebuilding it to
 * their caller. A cell owns its entry array, an entry its face array.
 */
#include "engine/collision/colcells.h"

#include "engine/collision/celltree.h"
#include "engine/collision/colvec.h"
#include "engine/collision/intersect.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
// Per mode (1-7) and axis (x, y, z): the bit of the sub-cell index that picks the lower half, 0 when the
// axis is not split.
constexpr int kAxisBit[8][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 2, 1}, {1, 0, 0}, {1, 0, 2}, {2, 1, 0}, {1, 2, 4}};

// An axis is cut when it is more than 1.5 times one of the other two and longer than its minimum,
// 2 for z and 1 for x and y. If none stands out, every axis above its minimum is cut. A box of 10
// x 4 x 3 gives 0x4, two parts; a cube of side 4 gives 7, eight parts. A result of 0 means too
// small to cut, which is what ends repeated splitting.
int ChooseMode(const MATH_Vector& s)
{
    int mode = 0;
    if ((s.z > 1.5f * s.x || s.z > 1.5f * s.y) && s.z > 2.0f)
    {
        mode |= 0x1;
    }
    if ((s.y > 1.5f * s.x || s.y > 1.5f * s.z) && s.y > 1.0f)
    {
        mode |= 0x2;
    }
    if ((s.x > 1.5f * s.y || s.x > 1.5f * s.z) && s.x > 1.0f)
    {
        mode |= 0x4;
    }
    if (mode == 0)
    {
        mode = (s.z > 2.0f ? 1 : 0) + (s.y > 1.0f ? 2 : 0) + (s.x > 1.0f ? 4 : 0);
    }
    return mode;
}

int SubCellCount(int mode)
{
    return mode == 7 ? 8 : (mode == 3 || mode == 5 || mode == 6) ? 4 : 2;
}

// Grows with COL_CELL_ROOM cells to spare, so that a run of splits does not reallocate each time.
// The array may move: pointers and references into list->cells are stale afterwards.
void Reserve(COL_CellList* list, std::int32_t count)
{
    if (count <= list->room)
    {
        return;
    }
    const std::int32_t room = count + static_cast<std::int32_t>(COL_CELL_ROOM);
    list->cells = static_cast<COL_Cell*>(
        MEM_GetDefaultAllocator()->ReallocOrThrow(list->cells, sizeof(COL_Cell) * static_cast<std::size_t>(room)));
    list->room = room;
}

// Halves the parent's box on the axes of the mode. In mode 3, j = 2 has the y bit set and the z
// bit clear: lower half in y, upper half in z, x as it was. The entries keep the parent's number
// and order, even for groups left without faces, until COL_PruneCells removes those. scratch must
// have room for the parent's largest entry.
COL_Cell SubCell(const COL_Cell& parent, const COL_Mesh* mesh, int mode, int j, std::uint16_t* scratch)
{
    COL_Cell cell{parent.min, parent.max, parent.entryCount, nullptr};
    const MATH_Vector middle = COL_Mul(COL_Add(parent.min, parent.max), 0.5f);
    for (int axis = 0; axis < 3; ++axis)
    {
        const int bit = kAxisBit[mode][axis];
        if (bit == 0)
        {
            continue;
        }
        if (j & bit)
        {
            COL_SetComponent(cell.max, axis, COL_Component(middle, axis));
        }
        else
        {
            COL_SetComponent(cell.min, axis, COL_Component(middle, axis));
        }
    }
    cell.entries = static_cast<COL_CellEntry*>(MEM_GetDefaultAllocator()->MallocOrThrow(
        sizeof(COL_CellEntry) * static_cast<std::size_t>(parent.entryCount ? parent.entryCount : 1)));
    for (std::int32_t e = 0; e < parent.entryCount; ++e)
    {
        const COL_CellEntry& from = parent.entries[e];
        std::uint16_t accepted = 0;
        for (std::uint16_t k = 0; k < from.count; ++k)
        {
            const MATH_Vector* v0;
            const MATH_Vector* v1;
            const MATH_Vector* v2;
            COL_GetFaceVertices(mesh, from.group, from.faces[k], &v0, &v1, &v2);
            // A face that meets several sub-cells goes into each of them, so the sub-cells
            // together can list more faces than the parent did.
            if (COL_TriangleIntersectsBox(v0, v1, v2, &cell.min, &cell.max))
            {
                scratch[accepted++] = from.faces[k];
            }
        }
        COL_CellEntry& to = cell.entries[e];
        to.group = from.group;
        to.count = accepted;
        to.faces = nullptr;
        if (accepted)
        {
            to.faces =
                static_cast<std::uint16_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(std::uint16_t) * accepted));
            std::memcpy(to.faces, scratch, sizeof(std::uint16_t) * accepted);
        }
    }
    return cell;
}

void FreeCellEntries(COL_Cell& cell)
{
    for (std::int32_t e = 0; cell.entries && e < cell.entryCount; ++e)
    {
        MEM_Free(cell.entries[e].faces);
    }
    MEM_Free(cell.entries);
    cell.entries = nullptr;
    cell.entryCount = 0;
}

std::uint32_t CellFaces(const COL_Cell& cell)
{
    std::uint32_t total = 0;
    for (std::int32_t e = 0; e < cell.entryCount; ++e)
    {
        total += cell.entries[e].count;
    }
    return total;
}
} // namespace

int COL_SplitCell(COL_Mesh* mesh, std::int32_t index, const int* mode)
{
    COL_CellList* list = mesh->cells;
    if (!list || index < 0 || index >= list->count)
    {
        return 0;
    }
    // The tree goes even when the split is then refused, so a caller has to rebuild it in either
    // case.
    COL_FreeCellTree(list);
    // A copy, because Reserve may move the array and the sub-cells overwrite the parent's slot,
    // while its entry pointers are still needed for freeing at the end.
    const COL_Cell parent = list->cells[index];
    const int chosen = mode ? *mode : ChooseMode(COL_Sub(parent.max, parent.min));
    if (chosen <= 0 || chosen > 7)
    {
        return 0;
    }
    const int parts = SubCellCount(chosen);
    // The scratch list holds the largest entry of the parent, whatever its size.
    std::uint16_t largest = 1;
    for (std::int32_t e = 0; e < parent.entryCount; ++e)
    {
        largest = parent.entries[e].count > largest ? parent.entries[e].count : largest;
    }
    auto* scratch =
        static_cast<std::uint16_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(std::uint16_t) * largest));
    COL_Cell subCells[8];
    for (int j = 0; j < parts; ++j)
    {
        subCells[j] = SubCell(parent, mesh, chosen, j, scratch);
    }
    MEM_Free(scratch);
    const std::int32_t oldCount = list->count;
    Reserve(list, oldCount + parts);
    // Before the parent, the sub-cells, the cells that followed it, one trailing empty cell.
    COL_Cell* cells = list->cells;
    // The cells behind the parent must move before the sub-cells are copied in, or they would be
    // overwritten. With 5 cells, index 1 and 4 parts, cells 2-4 move to 5-7, the sub-cells fill
    // 1-4, the empty cell is 8 and the count becomes 9.
    std::memmove(&cells[index + parts], &cells[index + 1],
                 sizeof(COL_Cell) * static_cast<std::size_t>(oldCount - index - 1));
    std::memcpy(&cells[index], subCells, sizeof(COL_Cell) * static_cast<std::size_t>(parts));
    cells[oldCount + parts - 1] = COL_Cell{{0, 0, 0}, {0, 0, 0}, 0, nullptr};
    list->count = oldCount + parts;
    COL_Cell freed = parent;
    FreeCellEntries(freed);
    return 1;
}

// Gathers the bounds of all listed faces, then moves a side of the box only where those bounds lie
// inside it: a cell of 0 to 10 whose faces span -3 to 6 becomes 0 to 6. The cell needs at least
// one face, since the inverted starting bounds would otherwise end up in the box.
void COL_ClipCellToFaces(COL_Cell* cell, const COL_Mesh* mesh)
{
    MATH_Vector low{1000000.0f, 1000000.0f, 1000000.0f};
    MATH_Vector high{-1000000.0f, -1000000.0f, -1000000.0f};
    for (std::int32_t e = 0; e < cell->entryCount; ++e)
    {
        const COL_CellEntry& entry = cell->entries[e];
        for (std::uint16_t k = 0; k < entry.count; ++k)
        {
            for (std::uint16_t v : mesh->groups[entry.group].faces[entry.faces[k]].v)
            {
                const MATH_Vector& p = mesh->vertices[v];
                for (int axis = 0; axis < 3; ++axis)
                {
                    const float c = COL_Component(p, axis);
                    if (c < COL_Component(low, axis))
                    {
                        COL_SetComponent(low, axis, c);
                    }
                    if (c > COL_Component(high, axis))
                    {
                        COL_SetComponent(high, axis, c);
                    }
                }
            }
        }
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        if (COL_Component(low, axis) > COL_Component(cell->min, axis))
        {
            COL_SetComponent(cell->min, axis, COL_Component(low, axis));
        }
        if (COL_Component(high, axis) < COL_Component(cell->max, axis))
        {
            COL_SetComponent(cell->max, axis, COL_Component(high, axis));
        }
    }
}

// Compacts entries and cells in place, keeping their order; the write position never passes the
// read position. Clipping waits until the empty cells are gone, because it needs faces to measure.
void COL_PruneCells(COL_CellList* list, const COL_Mesh* mesh)
{
    COL_FreeCellTree(list);
    std::int32_t keptCells = 0;
    for (std::int32_t i = 0; i < list->count; ++i)
    {
        // The copy shares its entry array with the stored cell, so the entries are compacted where
        // they are; only the count has to be written back with the cell.
        COL_Cell cell = list->cells[i];
        std::int32_t keptEntries = 0;
        for (std::int32_t e = 0; e < cell.entryCount; ++e)
        {
            if (cell.entries[e].count)
            {
                cell.entries[keptEntries++] = cell.entries[e];
            }
            else
            {
                MEM_Free(cell.entries[e].faces);
            }
        }
        cell.entryCount = keptEntries;
        if (keptEntries == 0)
        {
            MEM_Free(cell.entries);
            continue;
        }
        list->cells[keptCells++] = cell;
    }
    list->count = keptCells;
    for (std::int32_t i = 0; i < list->count; ++i)
    {
        COL_ClipCellToFaces(&list->cells[i], mesh);
    }
}

void COL_BuildMeshCells(COL_Element* element)
{
    if (!element || element->kind != COL_KIND_MESH || !element->shape)
    {
        return;
    }
    auto* mesh = static_cast<COL_Mesh*>(element->shape);
    if (mesh->cells)
    {
        // Cells read from a file arrive without a tree.
        if (!mesh->cells->tree)
        {
            COL_BuildCellTree(mesh);
        }
        element->flags |= COL_EF_CELLS;
        return;
    }
    // A cell entry names its group in 16 bits.
    if (mesh->normalCount < COL_CELL_FACES || mesh->vertexCount == 0 || mesh->groupCount > 0xFFFF)
    {
        return;
    }
    MATH_Vector min = mesh->vertices[0];
    MATH_Vector max = min;
    for (std::uint32_t i = 1; i < mesh->vertexCount; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            const float c = COL_Component(mesh->vertices[i], axis);
            if (c < COL_Component(min, axis))
            {
                COL_SetComponent(min, axis, c);
            }
            if (c > COL_Component(max, axis))
            {
                COL_SetComponent(max, axis, c);
            }
        }
    }
    // Small in every direction: the mesh stays without cells and without the flag.
    if (max.x - min.x < 2.0f && max.y - min.y < 2.0f && max.z - min.z < 2.0f)
    {
        return;
    }
    auto* list = static_cast<COL_CellList*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_CellList)));
    list->room = static_cast<std::int32_t>(COL_CELL_ROOM);
    list->tree = nullptr;
    list->cells = static_cast<COL_Cell*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_Cell) * COL_CELL_ROOM));
    list->count = 1;
    // This reference holds only until the first split, which may move the array.
    COL_Cell& root = list->cells[0];
    root.min = min;
    root.max = max;
    root.entryCount = static_cast<std::int32_t>(mesh->groupCount);
    root.entries = static_cast<COL_CellEntry*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(COL_CellEntry) * (mesh->groupCount ? mesh->groupCount : 1)));
    for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
    {
        COL_CellEntry& entry = root.entries[g];
        entry.group = static_cast<std::uint16_t>(g);
        entry.count = mesh->groups[g].count;
        entry.faces = nullptr;
        if (entry.count)
        {
            entry.faces = static_cast<std::uint16_t*>(
                MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(std::uint16_t) * entry.count));
            for (std::uint16_t f = 0; f < entry.count; ++f)
            {
                // The root lists each face of each group by its own index, and splitting filters
                // these lists.
                entry.faces[f] = f;
            }
        }
    }
    // COL_SplitCell finds the list through the mesh, so it is attached before the first split.
    mesh->cells = list;
    // After a split the first sub-cell sits at the same index: look at it again.
    for (std::int32_t i = 0; i < list->count;)
    {
        // A crowded cell that is too small to split is kept as it is: the split returns 0 and the
        // loop moves on. The empty cells appended by splits have no faces and are passed over.
        if (CellFaces(list->cells[i]) > COL_CELL_FACES && COL_SplitCell(mesh, i, nullptr))
        {
            continue;
        }
        ++i;
    }
    COL_PruneCells(list, mesh);
    COL_BuildCellTree(mesh);
    element->flags |= COL_EF_CELLS;
}
