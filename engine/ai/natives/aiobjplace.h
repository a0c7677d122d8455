// The object placement natives 8100-8200: position, axes, sight and up, scale, the placement relative to
// the father and distances. Each acts on the call object; a null object (or one without a matrix) gives
// the zero vector or 0 and changes nothing. The movement natives marked "scaled" multiply their value by
// the frame-time factor while event tracks play.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct MATH_Matrix;
struct OBJ_GameObject;

// Scaled; adds v to the world translation only (an attached object's local matrix is left alone).
void AI_Obj_Translate(OBJ_GameObject* object, const MATH_Vector& v);
// Scaled; v taken in the object's own axes.
void AI_Obj_TranslateLocal(OBJ_GameObject* object, const MATH_Vector& v);
// The world position; a bone's through its chain, an attached object's recomputed from its father first.
void AI_Obj_GetPosition(OBJ_GameObject* object, MATH_Vector* out);
void AI_Obj_GetInitialPosition(OBJ_GameObject* object, MATH_Vector* out);
// The running object.
OBJ_GameObject* AI_Obj_GetCurrent();
// The object's second matrix when it keeps one (its initial placement), else its first.
MATH_Matrix* AI_Obj_GetLastMatrix(OBJ_GameObject* object);
// An attached object first has its matrix recomputed; then, for an object with a second matrix, out is its
// translation negated; otherwise out is left as it was.
void AI_Obj_GetInverseSecondTranslation(OBJ_GameObject* object, MATH_Vector* out);
void AI_Obj_SetPosition(OBJ_GameObject* object, const MATH_Vector& position);
void AI_Obj_SetPositionFromObject(OBJ_GameObject* object, OBJ_GameObject* other);
// As AI_Obj_SetPositionFromObject, the rotation copied too.
void AI_Obj_CopyPlacement(OBJ_GameObject* object, OBJ_GameObject* other);

// Scaled rotations (radians), about the object's own axes or the world's; a zero angle does nothing.
void AI_Obj_RotateLocal(OBJ_GameObject* object, const MATH_Vector& angles);
void AI_Obj_RotateLocalX(OBJ_GameObject* object, float angle);
void AI_Obj_RotateLocalY(OBJ_GameObject* object, float angle);
void AI_Obj_RotateLocalZ(OBJ_GameObject* object, float angle);
void AI_Obj_RotateGlobal(OBJ_GameObject* object, const MATH_Vector& angles);
void AI_Obj_RotateGlobalX(OBJ_GameObject* object, float angle);
void AI_Obj_RotateGlobalY(OBJ_GameObject* object, float angle);
void AI_Obj_RotateGlobalZ(OBJ_GameObject* object, float angle);
// Not scaled; the axis in the object's own coordinates. A zero axis changes nothing.
void AI_Obj_RotateAroundAxis(OBJ_GameObject* object, const MATH_Vector& axis, float angle);

// Orientation setters. A zero sight or up (squared length below 1e-12) changes nothing.
void AI_Obj_SetSight(OBJ_GameObject* object, const MATH_Vector& sight);
void AI_Obj_SetSightAndUp(OBJ_GameObject* object, const MATH_Vector& sight, const MATH_Vector& up);
void AI_Obj_SetUp(OBJ_GameObject* object, const MATH_Vector& up);
void AI_Obj_SetUpAndSight(OBJ_GameObject* object, const MATH_Vector& sight, const MATH_Vector& up);
// Without the refresh from the father and without the extra-matrix step.
void AI_Obj_SetSightRaw(OBJ_GameObject* object, const MATH_Vector& sight);
void AI_Obj_SetSightAndUpRaw(OBJ_GameObject* object, const MATH_Vector& sight, const MATH_Vector& up);
void AI_Obj_SetUpAndSightRaw(OBJ_GameObject* object, const MATH_Vector& sight, const MATH_Vector& up);
void AI_Obj_LookAtObject(OBJ_GameObject* object, OBJ_GameObject* other);

void AI_Obj_GetSight(OBJ_GameObject* object, MATH_Vector* out);
// The negated Y row of the object's reference (extra) matrix; out is left as it is without one.
void AI_Obj_GetExtraSight(OBJ_GameObject* object, MATH_Vector* out);
void AI_Obj_GetWorldAxisX(OBJ_GameObject* object, MATH_Vector* out);
void AI_Obj_GetWorldAxisZ(OBJ_GameObject* object, MATH_Vector* out);

// The placement relative to the father; nothing (or the zero vector) for an object that is not attached.
void AI_Obj_SetLocalPlacement(OBJ_GameObject* object, const MATH_Vector& position, const MATH_Vector& axisX,
                              const MATH_Vector& sight, const MATH_Vector& up);

float AI_Obj_GetDistanceSq(OBJ_GameObject* object, OBJ_GameObject* other);
float AI_Obj_GetDistanceSqXY(OBJ_GameObject* object, OBJ_GameObject* other);
// The distance to the point when it lies strictly inside the sight cone of the cosine and within the
// distance, else 0; with flat set, heights are ignored.
float AI_Obj_GetDistanceInSightCone(OBJ_GameObject* object, const MATH_Vector& point, float cosine, float distance,
                                    std::int32_t flat);

extern const AI_NativeRow AI_ObjPlaceRows[];
extern const std::size_t AI_ObjPlaceRowCount;
