// Two queries on collision geometry: the objects whose geometry touches a sphere, and a walk over a mesh's
// faces from a contact to the border of its face group.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;
struct COL_Mesh;
struct COL_Face;

int COL_SphereTouchesBoundingVolume(const MATH_Vector* centre, float radius, const OBJ_GameObject* object);
// One entry per touching element or face (a face in two touching cells twice); the count may exceed the
// capacity, of which only the first entries are written. Options: 0x1 skip objects with second flag
// 0x1000000, 0x2 the material-mask filter, 0x4 and 0x8 skip groups with material flags 0x1000 and 0x200000.
std::uint32_t COL_CollectObjectsInSphere(WOR_World* world, const OBJ_GameObject* querying, const MATH_Vector* centre,
                                         float radius, int type, std::uint32_t include, std::uint32_t exclude,
                                         std::uint32_t options, OBJ_GameObject** out, std::uint32_t capacity);
// The first face of the group but the excluded one that uses both vertex indices; null when none.
const COL_Face* COL_FindFaceByEdge(std::uint16_t a, std::uint16_t b, const COL_Mesh* mesh, std::uint32_t group,
                                   const COL_Face* excluded);
// Picks the edge (a, b) toward the lowest or highest vertex, ahead of or behind the point along h.
void COL_OrderEdgeVertices(const MATH_Vector* point, MATH_Vector* a, MATH_Vector* b, const MATH_Vector* c,
                           const MATH_Vector* h, int lowest);
// The point on the border of the face group that the walk from the start reaches; (0, 0, 0) when no walk
// could start. From the ray hit the world's ray-hit normal becomes the last face's normal (zero when the
// 15-face cap stopped the walk); a walk from a report stores no normal: the caller takes the report's.
void COL_WalkMeshEdge(OBJ_GameObject* object, MATH_Vector* out, float margin, int lowest, int fromRayHit);
