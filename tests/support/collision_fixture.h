// Builders of collision meshes for the tests: elements as the loader leaves them (use count 0) with the
// normals of their faces, and regular grids.
#pragma once

#include "engine/collision/colset.h"

#include <array>
#include <vector>

using FixtureFace = std::array<std::uint16_t, 3>;

// The unit (b - a) x (c - a), zero for a degenerate face.
MATH_Vector FaceNormal(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& c);

// A mesh element of one face group per entry of groups (faces with no neighbours yet); every normal is
// the unit (V1 - V0) x (V2 - V0), zero for a degenerate face.
COL_Element* MakeMeshElement(const std::vector<MATH_Vector>& vertices,
                             const std::vector<std::vector<FixtureFace>>& groups);
struct OBJ_GameObject;
// Gives the object (identity 0x200) a zone set with own, enabled sphere zones of ids 0 to count - 1 (in
// slots of the same index) and the radius around its origin, loaded from a full file; its previous matrix
// is the object's matrix.
void AddOwnSphereZone(OBJ_GameObject* object, float radius, int count = 1);
// Turns the own zone of the id (made by the two builders above) into an axis box from low to high.
void MakeZoneBox(OBJ_GameObject* object, int id, const MATH_Vector& low, const MATH_Vector& high);
struct WOR_World;
// Own sphere zones of ids 0 to count - 1 as above, that the world's zone collections find: the object in
// zone set B (identity 0x400) and the world's table of it, present and active, every zone queryable and on in mask
// A; the state bits are what the collections' selector 1 matches.
void AddQueryableZones(OBJ_GameObject* object, WOR_World* world, float radius, int count, std::uint8_t stateBits);
// A grid of n x n squares (two faces each) of the given size in the z = 0 plane, faces turned up.
void MakeGrid(int n, float size, std::vector<MATH_Vector>* vertices, std::vector<FixtureFace>* faces);
