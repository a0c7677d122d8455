// Object bounding volumes: their kind (box, sphere or vertical cylinder, read from word 5), conversions
// between the kinds, and their computation from what the object carries. Positions are relative to the
// object's position and in world axes; the extended box (identity 0x80000) is in the object's own axes.
#pragma once

#include "engine/base/mathtypes.h"

struct OBJ_GameObject;
struct OBJ_BoundingVolume;

inline constexpr int COL_VOLUME_BOX = 0;
inline constexpr int COL_VOLUME_KIND_SPHERE = 1;
inline constexpr int COL_VOLUME_KIND_CYLINDER = 2;
inline constexpr int COL_VOLUME_KEEP = 3;

// 1 sphere, 2 cylinder, 0 box.
int COL_GetVolumeKind(const OBJ_BoundingVolume* volume);
// A sphere or cylinder of radius 0, or a box whose maximum corner is (0, 0, 0).
bool COL_IsVolumeEmpty(const OBJ_GameObject* object);
// Converts the volume to the kind (box from the reference box; the cube around a sphere as the new box).
void COL_ConvertVolume(OBJ_BoundingVolume* volume, int kind);
// Recomputes the object's volume (kind 0 box, 1 sphere, 2 cylinder, 3 its current kind) from the first
// source it carries: its own light, its animation channels, its visual's geometry (a level-of-detail
// selector's first child) or marker, or its collision mesh; then the unit volume of identity 0x80.
// Returns 0 when it leaves a frozen volume alone.
int COL_ComputeBoundingVolume(OBJ_GameObject* object, int onlyIfEmpty, int kind);
// The world-space centre of the volume.
void COL_GetBoundingCentre(const OBJ_GameObject* object, MATH_Vector* out);
// Copies the small or large form by the source's identity flag 0x80000.
void COL_CopyBoundingVolume(const OBJ_GameObject* source, OBJ_GameObject* copy);

// Building blocks. Boxes are {min, max}; a scale of null means unscaled.
// The box of one point turned by the matrix (rotation with scale).
void COL_BoxFromPoint(MATH_Vector box[2], const MATH_Matrix* matrix, const MATH_Vector* point);
// Grows the box by the point turned by the matrix, with or without its scale.
void COL_GrowBox(MATH_Vector box[2], const MATH_Matrix* matrix, const MATH_Vector* point, bool noScale);
void COL_SphereFromPoint(OBJ_BoundingVolume* volume, const MATH_Vector* point, float radius, const MATH_Vector* scale);
// Ritter growth: a point beyond the radius moves the centre half the excess toward it.
void COL_GrowSphere(OBJ_BoundingVolume* volume, const MATH_Vector* point, const MATH_Vector* scale);
void COL_ExtBoxFromPoint(OBJ_BoundingVolume* volume, const MATH_Vector* point, const MATH_Vector* scale);
void COL_GrowExtBox(OBJ_BoundingVolume* volume, const MATH_Vector* point, const MATH_Vector* scale);
// The volume becomes the world-axis bounds of the extended box's corners turned by the object's rotation.
void COL_ExtBoxWorldBounds(OBJ_GameObject* object);
// The volume becomes the sphere around the extended box.
void COL_SphereFromExtBox(OBJ_GameObject* object);
// The volume from the display geometry of the object's visual (scaled by its matrix), grown by its
// collision meshes; nothing for a visual without a geometry with vertices.
void COL_VolumeFromGeometry(OBJ_GameObject* object, int kind);
// The box around the object's channel objects (their matrices refreshed first); starts from the zero box.
void COL_VolumeFromChildren(OBJ_GameObject* object);
// Grows the object's box by the child's box moved by the offset between them; spheres and cylinders on
// either side are left out.
void COL_UnionChildBox(OBJ_GameObject* object, const OBJ_GameObject* child);
