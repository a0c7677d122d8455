// Item queries: a sphere, oriented box or quad is run over the objects of a world that carry line items,
// the items it meets are collected into one of the world's two query slots, and the readers give the
// collected items' ends, directions and connections in world space. Queries never fail: a full query drops
// further items. An entry index at or past the count reads as 0, null or -1.
#pragma once

#include "engine/collision/itemqueryrecord.h"

#include <cstdint>

struct WOR_World;

// The world's query slot 0 or 1; null for any other slot or without a world.
COL_ItemQuery* COL_GetItemQuery(WOR_World* world, int slot);

// Running a query in a slot of the current world: 1 when any item was met (also those dropped past the
// tenth). An unknown slot, or a shape that is not finite, meets nothing.
int COL_QueryItemsSphere(int slot, OBJ_GameObject* object, const COL_Sphere* sphere);
int COL_QueryItemsBox(int slot, OBJ_GameObject* object, const COL_OrientedBox* box);
int COL_QueryItemsQuad(int slot, OBJ_GameObject* object, const COL_Quad* quad);
// The same with the shape given in the object's space.
int COL_QueryItemsSphereLocal(int slot, OBJ_GameObject* object, const COL_Sphere* sphere);
int COL_QueryItemsBoxLocal(int slot, OBJ_GameObject* object, const MATH_Vector* a, const MATH_Vector* b);
int COL_QueryItemsQuadLocal(int slot, OBJ_GameObject* object, const MATH_Vector* point, float u, float w);

// Clear the entries and store the object, kind and shape.
void COL_ItemQuery_BeginSphere(COL_ItemQuery* query, OBJ_GameObject* object, const COL_Sphere* sphere);
void COL_ItemQuery_BeginBox(COL_ItemQuery* query, OBJ_GameObject* object, const COL_OrientedBox* box);
void COL_ItemQuery_BeginQuad(COL_ItemQuery* query, OBJ_GameObject* object, const COL_Quad* quad);
// 0 when the query is full, else the item is appended (flags 0) and 1.
int COL_ItemQuery_Add(COL_ItemQuery* query, OBJ_GameObject* object, SegmentShape* item);

// Readers. A null query reads as an empty one.
std::uint32_t COL_ItemQuery_GetCount(const COL_ItemQuery* query);
OBJ_GameObject* COL_ItemQuery_GetObject(const COL_ItemQuery* query, int index);
int COL_ItemQuery_GetKind(const COL_ItemQuery* query, int index);
std::uint32_t COL_ItemQuery_GetMask(const COL_ItemQuery* query, int index);
// The end (0 start, 1 end) in entry order, in world space; 0 and out untouched for a bad index.
int COL_ItemQuery_GetEnd(const COL_ItemQuery* query, int index, int which, MATH_Vector* out);
int COL_ItemQuery_GetEnds(const COL_ItemQuery* query, int index, MATH_Vector* outStart, MATH_Vector* outEnd);
// Entry end minus entry start, turned by the object's matrix.
int COL_ItemQuery_GetDirection(const COL_ItemQuery* query, int index, MATH_Vector* out);
// The item's reference vector turned by the object's rotation.
int COL_ItemQuery_GetReference(const COL_ItemQuery* query, int index, MATH_Vector* out);
// The item's size value times the object's largest scale.
float COL_ItemQuery_GetSize(const COL_ItemQuery* query, int index);
std::uint32_t COL_ItemQuery_GetValue(const COL_ItemQuery* query, int index);
// The item's world point closest to the query's own shape (sphere or box kinds), or to the given one.
int COL_ItemQuery_ClosestPoint(const COL_ItemQuery* query, int index, MATH_Vector* out);
int COL_ItemQuery_ClosestPointTo(const COL_ItemQuery* query, int index, std::int32_t kind, const COL_ItemShape* shape,
                                 MATH_Vector* out);
// The entry strictly nearest to the point among those of the kind (0 any) sharing a bit with the mask
// (0 any); -1 when none.
int COL_ItemQuery_FindNearest(const COL_ItemQuery* query, const MATH_Vector* point, int kind, std::uint32_t mask);

// Orientation: entry a's reversed bit follows entry b's when their ends meet (0.1 per axis).
void COL_ItemQuery_OrientLike(COL_ItemQuery* query, int a, int b);
// Reversed when the item runs against the direction.
void COL_ItemQuery_OrientAlong(COL_ItemQuery* query, int index, const MATH_Vector* direction);

// Mode 1: p meets the item's start (reversed set) or end (cleared); mode 0: q meets its start (cleared)
// or end (set). 1 when it met; the item must be of the kind, and kind 0 meets nothing.
int COL_ItemQuery_IsConnected(COL_ItemQuery* query, const MATH_Vector* p, const MATH_Vector* q, int index, int kind,
                              std::uint32_t mask, int mode);
// The first other entry connected to the entry's ends; -1 when none.
int COL_ItemQuery_FindConnected(COL_ItemQuery* query, int index, int kind, std::uint32_t mask, int mode);
// Among the connected entries, the one whose direction goes most along the given one; -1 when none.
int COL_ItemQuery_FindConnectedAlong(COL_ItemQuery* query, int index, int kind, std::uint32_t mask,
                                     const MATH_Vector* direction, int mode);

// The crossings of the entries' world segments with the sphere (the larger parameter first), written
// while the capacity allows; the number written.
int COL_ItemQuery_SphereHits(const COL_ItemQuery* query, const MATH_Vector* centre, float radius, int kind,
                             std::uint32_t mask, int* outIndices, MATH_Vector* outPoints, int capacity);
// The same with the centre and radius in the query object's space.
int COL_ItemQuery_SphereHitsLocal(const COL_ItemQuery* query, const MATH_Vector* centre, float radius, int kind,
                                  std::uint32_t mask, int* outIndices, MATH_Vector* outPoints, int capacity);

// A removed object leaves both query slots of the world: as the querying object it becomes null, and its
// entries are emptied in place (indices keep their meaning; an empty entry reads as out of range).
void COL_ItemQuery_ForgetObject(WOR_World* world, const OBJ_GameObject* object);
