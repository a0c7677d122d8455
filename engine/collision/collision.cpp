// stand-in: see collision.h.
#include "engine/collision/collision.h"

#include "engine/base/vec3.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
bool ValidTriangle(const OBJ_MeshData* mesh, const OBJ_MeshTriangle& t)
{
    return t.v[0] < mesh->vertexCount && t.v[1] < mesh->vertexCount && t.v[2] < mesh->vertexCount;
}

float Axis(const MATH_Vector& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

float Centre(const OBJ_MeshData* mesh, const OBJ_MeshTriangle& t, int axis)
{
    return (Axis(mesh->vertices[t.v[0]], axis) + Axis(mesh->vertices[t.v[1]], axis) +
            Axis(mesh->vertices[t.v[2]], axis)) /
           3.0f;
}

void Grow(MATH_Vector& min, MATH_Vector& max, const MATH_Vector& p)
{
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

// The cell's box from the vertices of its triangles.
void FitBox(const OBJ_MeshData* mesh, OBJ_PartitionCell& cell)
{
    bool first = true;
    for (std::uint32_t e = 0; e < cell.entryCount; ++e)
    {
        const OBJ_PartitionEntry& entry = cell.entries[e];
        const OBJ_TriangleGroup& group = mesh->groups[entry.group];
        for (std::uint32_t k = 0; k < entry.count; ++k)
        {
            const OBJ_MeshTriangle& t = group.triangles[entry.triangles[k]];
            for (std::uint16_t v : t.v)
            {
                if (first)
                {
                    cell.min = cell.max = mesh->vertices[v];
                    first = false;
                }
                Grow(cell.min, cell.max, mesh->vertices[v]);
            }
        }
    }
}
} // namespace

void COL_RemoveObjectReports(const OBJ_GameObject* object, WOR_World* world)
{
    if (!world || !world->reports)
    {
        return;
    }
    std::uint32_t i = 0;
    while (i < world->reportCount)
    {
        COL_Report& report = world->reports[i];
        if (report.first == object || report.second == object)
        {
            report = world->reports[--world->reportCount];
        }
        else
        {
            ++i;
        }
    }
}

void COL_ComputeBoundingVolume(OBJ_GameObject* object, int mode) {}

void COL_CopyBoundingVolume(const OBJ_GameObject* source, OBJ_GameObject* copy)
{
    std::memcpy(copy->volume, source->volume,
                source->identityFlags & OBJ_ID_LARGE_VOLUME ? OBJ_LARGE_VOLUME_SIZE : OBJ_SMALL_VOLUME_SIZE);
}

void COL_ComputeTriangleNeighbours(OBJ_CollisionElement* element)
{
    auto* mesh = static_cast<OBJ_MeshData*>(element->data);
    if (!mesh)
    {
        return;
    }
    for (std::uint32_t g = 0; g < mesh->groupCount; ++g)
    {
        OBJ_TriangleGroup& group = mesh->groups[g];
        if (!group.neighbours)
        {
            group.neighbours = static_cast<std::int32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(
                sizeof(std::int32_t) * 3 * (group.count ? group.count : 1)));
        }
        for (std::uint32_t i = 0; i < group.count; ++i)
        {
            const OBJ_MeshTriangle& t = group.triangles[i];
            for (int edge = 0; edge < 3; ++edge)
            {
                const std::uint16_t a = t.v[edge];
                const std::uint16_t b = t.v[(edge + 1) % 3];
                std::int32_t found = -1;
                for (std::uint32_t j = 0; j < group.count && found < 0 && ValidTriangle(mesh, t); ++j)
                {
                    const OBJ_MeshTriangle& u = group.triangles[j];
                    for (int k = 0; j != i && k < 3; ++k)
                    {
                        const std::uint16_t c = u.v[k];
                        const std::uint16_t d = u.v[(k + 1) % 3];
                        if ((c == a && d == b) || (c == b && d == a))
                        {
                            found = static_cast<std::int32_t>(j);
                        }
                    }
                }
                group.neighbours[3 * i + edge] = found;
            }
        }
    }
}

bool COL_MeshPartition_Split(OBJ_MeshData* mesh, std::uint32_t cellIndex)
{
    OBJ_MeshPartition* partition = mesh->partition;
    if (!partition || cellIndex >= partition->cellCount || partition->cellCount >= OBJ_MAX_PARTITION_CELLS)
    {
        return false;
    }
    OBJ_PartitionCell& cell = partition->cells[cellIndex];
    const MATH_Vector size{cell.max.x - cell.min.x, cell.max.y - cell.min.y, cell.max.z - cell.min.z};
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    std::vector<float> centres;
    for (std::uint32_t e = 0; e < cell.entryCount; ++e)
    {
        const OBJ_PartitionEntry& entry = cell.entries[e];
        for (std::uint32_t k = 0; k < entry.count; ++k)
        {
            centres.push_back(Centre(mesh, mesh->groups[entry.group].triangles[entry.triangles[k]], axis));
        }
    }
    if (centres.size() < 2)
    {
        return false;
    }
    std::nth_element(centres.begin(), centres.begin() + static_cast<long>(centres.size() / 2), centres.end());
    const float median = centres[centres.size() / 2];
    // Triangles below the median stay, the others move to the new cell.
    OBJ_PartitionCell moved{};
    moved.entries = static_cast<OBJ_PartitionEntry*>(MEM_GetDefaultAllocator()->MallocOrThrow(
        sizeof(OBJ_PartitionEntry) * (cell.entryCount ? cell.entryCount : 1)));
    std::uint32_t movedTotal = 0;
    std::uint32_t keptTotal = 0;
    for (std::uint32_t e = 0; e < cell.entryCount; ++e)
    {
        OBJ_PartitionEntry& entry = cell.entries[e];
        OBJ_PartitionEntry out{entry.group, 0,
                               static_cast<std::uint16_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(
                                   sizeof(std::uint16_t) * (entry.count ? entry.count : 1)))};
        std::uint32_t kept = 0;
        for (std::uint32_t k = 0; k < entry.count; ++k)
        {
            const std::uint16_t index = entry.triangles[k];
            if (Centre(mesh, mesh->groups[entry.group].triangles[index], axis) < median)
            {
                entry.triangles[kept++] = index;
            }
            else
            {
                out.triangles[out.count++] = index;
            }
        }
        entry.count = kept;
        keptTotal += kept;
        movedTotal += out.count;
        moved.entries[moved.entryCount++] = out;
    }
    if (keptTotal == 0 || movedTotal == 0)
    {
        // Nothing separates: put the triangles back and give up.
        for (std::uint32_t e = 0; e < cell.entryCount; ++e)
        {
            OBJ_PartitionEntry& entry = cell.entries[e];
            std::memcpy(entry.triangles + entry.count, moved.entries[e].triangles,
                        sizeof(std::uint16_t) * moved.entries[e].count);
            entry.count += moved.entries[e].count;
            MEM_Free(moved.entries[e].triangles);
        }
        MEM_Free(moved.entries);
        return false;
    }
    FitBox(mesh, cell);
    FitBox(mesh, moved);
    partition->cells[partition->cellCount++] = moved;
    return true;
}

void COL_MeshPartition_Finish(OBJ_MeshPartition* partition, OBJ_MeshData* mesh, int flag)
{
    for (std::uint32_t c = 0; c < partition->cellCount; ++c)
    {
        OBJ_PartitionCell& cell = partition->cells[c];
        std::uint32_t kept = 0;
        for (std::uint32_t e = 0; e < cell.entryCount; ++e)
        {
            if (cell.entries[e].count)
            {
                cell.entries[kept++] = cell.entries[e];
            }
            else
            {
                MEM_Free(cell.entries[e].triangles);
            }
        }
        cell.entryCount = kept;
    }
}

void COL_RefreshPartition(OBJ_MeshData* mesh) {}

void COL_AddMeshElementFromVisual(OBJ_GameObject* object, int type, OBJ_CollisionMap* map, void* record)
{
    if (!map || map->count >= OBJ_MAX_MAP_ELEMENTS)
    {
        return;
    }
    auto* element = static_cast<OBJ_CollisionElement*>(OBJ_AllocZeroed(sizeof(OBJ_CollisionElement)));
    element->type = OBJ_ELEMENT_MESH;
    element->useCount = 1;
    element->data = OBJ_AllocZeroed(sizeof(OBJ_MeshData));
    auto** elements = static_cast<OBJ_CollisionElement**>(MEM_GetDefaultAllocator()->ReallocOrThrow(
        map->elements, sizeof(OBJ_CollisionElement*) * (map->count + 1u)));
    elements[map->count++] = element;
    map->elements = elements;
}

void DYN_ChangeFlags(DYN_DynamicsData* record, std::uint32_t newFlags, std::uint32_t oldFlags)
{
    newFlags = (newFlags & 0xE) ? newFlags & ~1u : newFlags | 1u;
    const std::uint32_t changed = newFlags ^ record->flags;
    if (changed & DYN_F_FORCE)
    {
        if (newFlags & DYN_F_FORCE)
        {
            record->force = DYN_CreateForceRecord();
            DYN_InitForceRecord(record->force, &MATH_ZeroVector, &MATH_ZeroVector, &MATH_ZeroVector, 1.0f);
            newFlags &= ~2u;
        }
        else
        {
            MEM_Free(record->force);
            record->force = nullptr;
        }
    }
    if (changed & DYN_F_ROTATION)
    {
        MEM_Free(record->rotation);
        record->rotation = (newFlags & DYN_F_ROTATION) ? DYN_CreateRotationRecord() : nullptr;
    }
    if (changed & DYN_F_FACTOR)
    {
        MEM_Free(record->factor);
        record->factor = (newFlags & DYN_F_FACTOR) ? DYN_CreateFactorRecord() : nullptr;
        if (record->factor)
        {
            DYN_InitFactorRecord(record->factor);
        }
    }
    if (changed & DYN_F_CONSTRAINT)
    {
        MEM_Free(record->constraint);
        record->constraint = (newFlags & DYN_F_CONSTRAINT) ? DYN_CreateConstraintRecord() : nullptr;
    }
    record->flags = newFlags;
}

void* COL_LoadZoneSet(std::uint32_t position)
{
    return OBJ_AllocZeroed(sizeof(OBJ_ZoneSet));
}

void* COL_LoadCollisionMap(std::uint32_t position)
{
    auto* map = static_cast<OBJ_CollisionMap*>(OBJ_AllocZeroed(sizeof(OBJ_CollisionMap)));
    map->flags = 255;
    return map;
}

// An empty list of networks.
struct WAY_NetworkList
{
    std::uint32_t count;
};

void* WAY_LoadNetworkList(std::uint32_t position)
{
    return OBJ_AllocZeroed(sizeof(WAY_NetworkList));
}

void WAY_ActivateNetworks(WAY_NetworkList* list, WOR_World* world) {}

void WAY_ResetNetwork(WAY_NetworkList* list) {}

void WAY_FreeNetworkList(WAY_NetworkList* list)
{
    if (list)
    {
        LOA_ForgetAddress(list);
        MEM_Free(list);
    }
}

bool COL_SegmentHitsBox(const MATH_Vector* start, const MATH_Vector* delta, const COL_OrientedBox* box)
{
    const MATH_Vector half{delta->x * 0.5f, delta->y * 0.5f, delta->z * 0.5f};
    const MATH_Vector mid{start->x + half.x - box->centre.x, start->y + half.y - box->centre.y,
                          start->z + half.z - box->centre.z};
    float c[3];
    float h[3];
    for (int i = 0; i < 3; ++i)
    {
        c[i] = MATH_Vec3Dot(&mid, &box->axes[i]);
        h[i] = MATH_Vec3Dot(&half, &box->axes[i]);
        if (std::fabs(c[i]) > box->extents[i] + std::fabs(h[i]))
        {
            return false;
        }
    }
    // The axes across the segment's direction and each box axis.
    for (int i = 0; i < 3; ++i)
    {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        if (std::fabs(c[j] * h[k] - c[k] * h[j]) >
            box->extents[j] * std::fabs(h[k]) + box->extents[k] * std::fabs(h[j]))
        {
            return false;
        }
    }
    return true;
}

bool COL_SegmentHitsQuad(const MATH_Vector* start, const MATH_Vector* delta, const COL_Quad* quad)
{
    const float denominator = MATH_Vec3Dot(delta, &quad->normal);
    if (denominator == 0.0f)
    {
        return false;
    }
    const MATH_Vector toOrigin{quad->origin.x - start->x, quad->origin.y - start->y, quad->origin.z - start->z};
    const float t = MATH_Vec3Dot(&toOrigin, &quad->normal) / denominator;
    if (t < 0.0f || t > 1.0f)
    {
        return false;
    }
    const MATH_Vector local{start->x + delta->x * t - quad->origin.x, start->y + delta->y * t - quad->origin.y,
                            start->z + delta->z * t - quad->origin.z};
    for (const MATH_Vector& edge : quad->edges)
    {
        const float along = MATH_Vec3Dot(&local, &edge);
        if (along < 0.0f || along >= MATH_Vec3LengthSq(&edge))
        {
            return false;
        }
    }
    return true;
}
