// stand-in: collision, dynamics and navigation are not built yet. Here are the services that object
// parts, removal and the world call, with what their callers rely on: collision reports and their
// removal, bounding volumes kept as they are, triangle neighbours and the spatial split of meshes, mesh
// elements made from a visual (empty), and the dynamics flag change with its sub-records.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct OBJ_CollisionElement;
struct OBJ_CollisionMap;
struct OBJ_MeshData;
struct OBJ_MeshPartition;
struct DYN_DynamicsData;
struct WOR_World;

struct COL_Report
{
    OBJ_GameObject* first;
    OBJ_GameObject* second;
    MATH_Vector point;
    MATH_Vector normal;
    std::uint32_t flags;
};

// Removes every report of the world that names the object; the last report takes each one's place.
void COL_RemoveObjectReports(const OBJ_GameObject* object, WOR_World* world);
// Recomputes the object's bounding volume; mode 3 keeps its kind.
void COL_ComputeBoundingVolume(OBJ_GameObject* object, int mode);
// Copies the small or large form by the source's identity flag 0x80000.
void COL_CopyBoundingVolume(const OBJ_GameObject* source, OBJ_GameObject* copy);
// For each triangle of each group, the triangle of the group across each edge (-1 when none).
void COL_ComputeTriangleNeighbours(OBJ_CollisionElement* element);
// Splits the cell in two at the median of its box's longest axis; false when it cannot separate.
bool COL_MeshPartition_Split(OBJ_MeshData* mesh, std::uint32_t cellIndex);
// Drops empty entries.
void COL_MeshPartition_Finish(OBJ_MeshPartition* partition, OBJ_MeshData* mesh, int flag);
// Brings a partition up to the mesh's restored vertices.
void COL_RefreshPartition(OBJ_MeshData* mesh);
// Adds an (empty) mesh element built from the object's visual; a map holds 8 elements at most.
void COL_AddMeshElementFromVisual(OBJ_GameObject* object, int type, OBJ_CollisionMap* map, void* record);
// Clears bit 0x1 when any of 0xE is set (sets it otherwise) and creates or frees the sub-records of the
// flag bits that change.
void DYN_ChangeFlags(DYN_DynamicsData* record, std::uint32_t newFlags, std::uint32_t oldFlags);

struct OBJ_ZoneSet;
struct WAY_NetworkList;

// Loader callbacks of zone sets and collision maps: empty records.
void* COL_LoadZoneSet(std::uint32_t position);
void* COL_LoadCollisionMap(std::uint32_t position);
// Waypoint networks: the loader callback gives an empty list; activation and reset do nothing.
void* WAY_LoadNetworkList(std::uint32_t position);
void WAY_ActivateNetworks(WAY_NetworkList* list, WOR_World* world);
void WAY_ResetNetwork(WAY_NetworkList* list);
void WAY_FreeNetworkList(WAY_NetworkList* list);

// An oriented box: its centre, three unit axes and the half extent along each.
struct COL_OrientedBox
{
    MATH_Vector centre;
    MATH_Vector axes[3];
    float extents[3];
};

// A parallelogram: a corner, its normal and its two edges from that corner.
struct COL_Quad
{
    MATH_Vector origin;
    MATH_Vector normal;
    MATH_Vector edges[2];
};

// The separating-axis test of the segment from start to start + delta against the box.
bool COL_SegmentHitsBox(const MATH_Vector* start, const MATH_Vector* delta, const COL_OrientedBox* box);
// Whether the segment crosses the quad: the crossing parameter in [0, 1] and the crossing point's
// coordinates along both edges in [0, edge length squared).
bool COL_SegmentHitsQuad(const MATH_Vector* start, const MATH_Vector* delta, const COL_Quad* quad);
