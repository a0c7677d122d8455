// Vector and geometry natives: the C-level functions that compiled scripts call (output arguments last
// unless said otherwise) and the handlers that take the same arguments from the value stack. The angle
// functions (AI_Vec_Angle, AI_Vec_SignedSine, AI_Vec_SignedAngle) live with the maths library, which
// interpolates by them.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"
#include "engine/base/vecangle.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct COL_Sphere;

// D3DXVec3Normalize: the zero vector stays zero.
MATH_Vector* AI_Vec_Normalize(const MATH_Vector* v, MATH_Vector* out);
void AI_Vec_SetLength(MATH_Vector* v, float length);
// z = 0, then v x (1 / length): a zero vector gives non-numbers (scripts test AI_Vec_IsNull first).
void AI_Vec_NormalizeXY(MATH_Vector* v);
void AI_Vec_Cross(const MATH_Vector* a, const MATH_Vector* b, MATH_Vector* out);
// out = a + (b - a) t, t not clamped; returns a.
const MATH_Vector* AI_Vec_Lerp(const MATH_Vector* a, const MATH_Vector* b, float t, MATH_Vector* out);
// MATH_Vec3Slerp about the up axis for opposite directions.
void AI_Vec_Slerp(const MATH_Vector* a, const MATH_Vector* b, float t, MATH_Vector* out);
// The axis is normalised in place; an axis whose squared length is below 1e-9 leaves out = v.
void AI_Vec_RotateAroundAxis(const MATH_Vector* v, MATH_Vector* axis, float angle, MATH_Vector* out);
// Flag bit 0: the axis is already unit (else normalised in place); bit 1: v is taken as unit. Inside the
// cone out is v (v / |v| when flags & 6 = 4); outside, the unit vector at the angle from the axis toward
// v, scaled by |v| when flags & 6 = 0.
void AI_Vec_ClampToCone(const MATH_Vector* v, MATH_Vector* axis, float angle, std::int32_t flags, MATH_Vector* out);
void AI_Vec_RoundToStep(MATH_Vector* v, float step);
// Every component within the engine tolerance, inclusive.
std::int32_t AI_Vec_IsNull(const MATH_Vector* v);
std::int32_t AI_Vec_IsInCube(const MATH_Vector* v, float h);
std::int32_t AI_Vec_AxisDistWithin(const MATH_Vector* a, const MATH_Vector* b, float h);
std::uint8_t AI_Vec_IsInBox(const MATH_Vector* a, const MATH_Vector* b, float h);
// p between a and b on every axis, inclusive, in either order.
std::int32_t AI_Vec_IsBetween(const MATH_Vector* a, const MATH_Vector* b, const MATH_Vector* p);
// To the infinite line through a and b; a = b gives a non-number.
float AI_Vec_DistanceToLine(const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b);
void AI_Vec_ProjectPointOnLine(MATH_Vector* out, const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b);
void AI_Vec_ClosestPointOnLine(const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b, MATH_Vector* out);
void AI_Vec_ClosestPointOnSegment(const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b, MATH_Vector* out);
void AI_Vec_ClosestPointOnSegmentMargin(const MATH_Vector* p, const MATH_Vector* a, const MATH_Vector* b, float r,
                                        MATH_Vector* out);
// out = d (v . d).
void AI_Vec_ProjectOnDir(const MATH_Vector* v, const MATH_Vector* d, MATH_Vector* out);
// The line through l along d meets the plane through o with normal n; out is not written when the line
// is parallel. n equal to d component by component is taken as unit (callers pass unit normals).
void AI_Vec_IntersectLinePlane(const MATH_Vector* l, const MATH_Vector* o, const MATH_Vector* n, const MATH_Vector* d,
                               MATH_Vector* out);
void AI_Vec_IntersectLineOriginPlane(const MATH_Vector* p, const MATH_Vector* n, const MATH_Vector* d,
                                     MATH_Vector* out);
// The crossing point of segment ab, the zero vector when it does not cross (or lies in the plane).
void AI_Vec_IntersectSegmentPlane(const MATH_Vector* o, const MATH_Vector* n, const MATH_Vector* a,
                                  const MATH_Vector* b, MATH_Vector* out);
// The same for the whole line through a and b.
void AI_Vec_IntersectLinePlanePoints(const MATH_Vector* o, const MATH_Vector* n, const MATH_Vector* a,
                                     const MATH_Vector* b, MATH_Vector* out);
// COL_RayHitsSphere from a toward b over |b - a|.
std::int32_t AI_Vec_SegmentHitsSphere(MATH_Vector* outPoint, float* outDistance, const MATH_Vector* a,
                                      const MATH_Vector* b, const COL_Sphere* sphere);
// Where a target leaving p with velocity u meets a body leaving s at the speed; p for a still target,
// non-numbers when no meeting exists.
void AI_Vec_InterceptPoint(const MATH_Vector* s, const MATH_Vector* p, float speed, const MATH_Vector* u,
                           MATH_Vector* out);
void AI_Vec_Bezier2(float t, const MATH_Vector* p0, const MATH_Vector* p1, const MATH_Vector* p2, MATH_Vector* out);
// Local x to up x sight, y to -sight, z to up.
void AI_Vec_LocalToFrame(MATH_Vector* out, const MATH_Vector* v, const MATH_Vector* sight, const MATH_Vector* up);
// The orientation between two (sight, up) frames at t (clamped to 0..1). The frames are kept in static
// storage shared by every caller: without rebuild, those of the last rebuild are used again.
void AI_Vec_SlerpFrames(MATH_Vector* outSight, MATH_Vector* outUp, const MATH_Vector* sight0, const MATH_Vector* up0,
                        const MATH_Vector* sight1, const MATH_Vector* up1, float t, bool rebuild);

// Rows of the object's matrix, and directions and points between its frame and the world. A null object
// gives the zero vector.
void AI_Obj_GetAxisX(const OBJ_GameObject* object, MATH_Vector* out);
void AI_Obj_GetAxisY(const OBJ_GameObject* object, MATH_Vector* out);
void AI_Obj_DirToLocal(const OBJ_GameObject* object, const MATH_Vector* v, MATH_Vector* out);
void AI_Obj_DirToWorld(const OBJ_GameObject* object, const MATH_Vector* v, MATH_Vector* out);
void AI_Obj_PointToWorld(const OBJ_GameObject* object, const MATH_Vector* p, MATH_Vector* out);

extern const AI_NativeRow AI_VectorRows[];
extern const std::size_t AI_VectorRowCount;
