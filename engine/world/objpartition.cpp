/*
 * Divides the first collision mesh of a game object into box-shaped cells, each listing, group by
 * group, the triangles it holds. The work starts from one cell around the whole mesh, which the
 * collision code's split function then divides while cells are too full. The result is stored in
 * the mesh data and reused by later calls until a rebuild is asked for. The element's partitioned
 * flag is set only when a partition is present at the end of a call.
 */
#include "engine/collision/collision.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
// Only element 0 is looked at, so a map whose first element is of another type gives null even
// when a mesh follows it.
OBJ_CollisionElement* FirstMesh(OBJ_GameObject* object)
{
    if (!(object->identityFlags & OBJ_ID_COLLISION_MAP) || !object->extended || !object->extended->collision)
    {
        return nullptr;
    }
    OBJ_CollisionMap* map = object->extended->collision->map;
    if (!map || map->count == 0 || !map->elements || !map->elements[0])
    {
        return nullptr;
    }
    OBJ_CollisionElement* element = map->elements[0];
    return element->type == OBJ_ELEMENT_MESH && element->data ? element : nullptr;
}

// One cell with the vertices' box and, per group, every triangle whose vertices exist.
OBJ_MeshPartition* NewPartition(const OBJ_MeshData* mesh, const MATH_Vector& min, const MATH_Vector& max)
{
    auto* partition = static_cast<OBJ_MeshPartition*>(OBJ_AllocZeroed(sizeof(OBJ_MeshPartition)));
    // The array gets its full room here, while cellCount tells how many cells are in use.
    partition->cells =
        static_cast<OBJ_PartitionCell*>(OBJ_AllocZeroed(sizeof(OBJ_PartitionCell) * OBJ_MAX_PARTITION_CELLS));
    partition->cellCount = 1;
    OBJ_PartitionCell& cell = partition->cells[0];
    cell.min = min;
    cell.max = max;
    cell.entries = static_cast<OBJ_PartitionEntry*>(
        OBJ_AllocZeroed(sizeof(OBJ_PartitionEntry) * (mesh->groupCount ? mesh->groupCount : 1)));
    for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
    {
        const OBJ_TriangleGroup& group = mesh->groups[g];
        // Every group gets an entry, even an empty one, so in this first cell the entry index
        // equals the group index.
        OBJ_PartitionEntry& entry = cell.entries[cell.entryCount++];
        entry.group = g;
        entry.triangles = static_cast<std::uint16_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(
            sizeof(std::uint16_t) * (group.count ? group.count : 1)));
        for (std::uint16_t t = 0; t < group.count; ++t)
        {
            const OBJ_MeshTriangle& triangle = group.triangles[t];
            if (triangle.v[0] < mesh->vertexCount && triangle.v[1] < mesh->vertexCount &&
                triangle.v[2] < mesh->vertexCount)
            {
                // The stored number is the index within the group. With 4 vertices and the
                // triangles (0,1,2), (1,2,4), (1,2,3), the entry holds 0 and 2, because vertex 4
                // does not exist.
                entry.triangles[entry.count++] = t;
            }
        }
    }
    return partition;
}

std::uint32_t CellTriangles(const OBJ_PartitionCell& cell)
{
    std::uint32_t total = 0;
    for (std::uint32_t e = 0; e < cell.entryCount; ++e)
    {
        total += cell.entries[e].count;
    }
    return total;
}
} // namespace

void OBJ_PartitionMesh(OBJ_GameObject* object, bool build, bool rebuild)
{
    OBJ_CollisionElement* element = object && build ? FirstMesh(object) : nullptr;
    if (!element)
    {
        return;
    }
    // Cleared first, so that each early return below that builds nothing leaves the element marked
    // as unpartitioned.
    element->flags &= ~OBJ_ELEMENT_PARTITIONED;
    auto* mesh = static_cast<OBJ_MeshData*>(element->data);
    if (rebuild)
    {
        OBJ_FreeMeshPartition(mesh->partition);
        mesh->partition = nullptr;
    }
    if (mesh->partition)
    {
        element->flags |= OBJ_ELEMENT_PARTITIONED;
        return;
    }
    if (mesh->triangleCount < OBJ_PARTITION_CELL_TRIANGLES || mesh->vertexCount == 0 || !mesh->vertices)
    {
        return;
    }
    MATH_Vector min = mesh->vertices[0];
    MATH_Vector max = min;
    for (std::uint32_t i = 1; i < mesh->vertexCount; ++i)
    {
        const MATH_Vector& p = mesh->vertices[i];
        min = {p.x < min.x ? p.x : min.x, p.y < min.y ? p.y : min.y, p.z < min.z ? p.z : min.z};
        max = {p.x > max.x ? p.x : max.x, p.y > max.y ? p.y : max.y, p.z > max.z ? p.z : max.z};
    }
    // The mesh is left whole only when its box is under 2 units on all three axes; a box of 1 by 1
    // by 3 is still partitioned.
    if (max.x - min.x < 2.0f && max.y - min.y < 2.0f && max.z - min.z < 2.0f)
    {
        return;
    }
    mesh->partition = NewPartition(mesh, min, max);
    // This split is tried whatever the count: a mesh with exactly OBJ_PARTITION_CELL_TRIANGLES
    // triangles gets this far, but the strict comparison in the loop would not split it.
    COL_MeshPartition_Split(mesh, 0);
    // A cell still too full is split again and visited again; a split that cannot separate, or the cell
    // limit, ends the work on it.
    for (std::uint32_t c = 0; c < mesh->partition->cellCount;)
    {
        if (CellTriangles(mesh->partition->cells[c]) > OBJ_PARTITION_CELL_TRIANGLES &&
            COL_MeshPartition_Split(mesh, c))
        {
            continue;
        }
        ++c;
    }
    element->flags |= OBJ_ELEMENT_PARTITIONED;
    COL_MeshPartition_Finish(mesh->partition, mesh, 0);
}
