// A strand's free points pushed out of the collision elements of the objects near its owner: boxes,
// spheres, vertical cylinders and triangle meshes, all tested in the owner's local space.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct MDF_StrandData;
struct OBJ_GameObject;
struct COL_Face;

// Set in an object's extended-data flags byte while its collision elements take part.
inline constexpr std::uint8_t MDF_STRAND_ELEMENTS_ON = 0x80;

void MDF_Strand_CollideNearbyObjects(MDF_StrandData* strand);
bool MDF_Strand_CollideObject(MDF_StrandData* strand, OBJ_GameObject* object);
// M turns box space into owner space.
bool MDF_Strand_CollideBox(MDF_StrandData* strand, const MATH_Matrix* m, const MATH_Vector* lower,
                           const MATH_Vector* upper);
bool MDF_Strand_CollideSphere(MDF_StrandData* strand, const MATH_Vector* centre, float radius);
bool MDF_Strand_CollideCylinder(MDF_StrandData* strand, const MATH_Vector* centre, float radius, float halfHeight);
// Faces by index list (null: the first count faces), normals indexed like the faces.
bool MDF_Strand_CollideTriangles(MDF_StrandData* strand, const MATH_Matrix* objectMatrix, std::uint32_t count,
                                 const std::uint16_t* indices, const COL_Face* faces, const MATH_Vector* vertices,
                                 const MATH_Vector* normals);
