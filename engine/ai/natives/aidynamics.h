// Dynamics natives: reads and writes of an object's dynamics record between two dynamics passes, the
// ballistic jump and the drive toward a target speed. A speed is stored as momentum (speed / inverse
// mass) and read as inverse mass x momentum. Values that would put an infinity or a non-number into the
// record (a mass of 0, a record without inverse mass, a jump under zero gravity) change nothing.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct DYN_DynamicsData;

// The object's dynamics record; null for a null object or one without dynamics.
DYN_DynamicsData* AI_Dyn_Record(const OBJ_GameObject* object);

std::int32_t AI_Dyn_SetSpeed(OBJ_GameObject* object, const MATH_Vector* speed);
// The zero vector without dynamics.
void AI_Dyn_GetSpeed(const OBJ_GameObject* object, MATH_Vector* out);
float AI_Dyn_GetSpeedNorm(const OBJ_GameObject* object);
void AI_Dyn_SetObjectSpeedMagnitude(OBJ_GameObject* object, float length);
// 1, or 0 without dynamics or for a mass whose inverse is 0 or not finite (the record keeps its values).
std::int32_t AI_Dyn_SetMass(OBJ_GameObject* object, float mass);
// set | (flags & ~clear) through DYN_ChangeFlags, then the pivot; answers the requested flags, 0 without
// dynamics and -1 for a null object.
std::int32_t AI_Dyn_SetFlags(OBJ_GameObject* object, std::uint32_t set, std::uint32_t clear);
// Bit 0x80000000. The setter answers 0 without dynamics, else 1.
std::int32_t AI_Dyn_SetHighFlag(OBJ_GameObject* object);
std::int32_t AI_Dyn_ClearHighFlag(OBJ_GameObject* object);
// The force record's gravity and drive; nothing (or the zero vector) without it.
void AI_Dyn_SetGravity(OBJ_GameObject* object, const MATH_Vector* gravity);
void AI_Dyn_GetGravity(const OBJ_GameObject* object, MATH_Vector* out);
void AI_Dyn_SetDrive(OBJ_GameObject* object, const MATH_Vector* drive);
std::int32_t AI_Dyn_SetFrictionFactor(OBJ_GameObject* object, float value);
// The friction triple (its x is the friction factor); the setter answers 0 without the force record.
std::int32_t AI_Dyn_SetFriction(OBJ_GameObject* object, const MATH_Vector* friction);
void AI_Dyn_GetFriction(const OBJ_GameObject* object, MATH_Vector* out);
void AI_Dyn_SetFirstLimit(OBJ_GameObject* object, float value);
void AI_Dyn_SetSecondLimit(OBJ_GameObject* object, float value);
// The speed that carries the object to the target over an apex extra height above the higher of start
// and target; the drive and friction are cleared and both limits opened. Needs the force record.
void AI_Dyn_JumpTo(OBJ_GameObject* object, const MATH_Vector* target, float height);
// These two act on the target object of the script context; the object argument is not used.
void AI_Dyn_SetAngularVector(OBJ_GameObject* object, const MATH_Vector* v);
void AI_Dyn_GetAngularVector2(const OBJ_GameObject* object, MATH_Vector* out);
void AI_Dyn_GetAngularVector(const OBJ_GameObject* object, MATH_Vector* out);
// f1 of the factor record.
void AI_Dyn_SetSubRecordValue(OBJ_GameObject* object, float value);
void AI_Dyn_SetSpeedAcrossGravity(OBJ_GameObject* object, const MATH_Vector* speed);
// The speed keeps its length and takes the object's sight.
void AI_Dyn_TurnSpeedToSight(OBJ_GameObject* object);
void AI_Dyn_SetAuxValue2(OBJ_GameObject* object, float value);
void AI_Dyn_SetAuxVector2(OBJ_GameObject* object, const MATH_Vector* v);
void AI_Dyn_GetAuxVector2(const OBJ_GameObject* object, MATH_Vector* out);
// The angular vector grows by r x force, r the point less the pivot through the object's matrix.
void AI_Dyn_AddTorqueAtPoint(OBJ_GameObject* object, const MATH_Vector* point, const MATH_Vector* force);
void AI_Dyn_SetRotationFlags(OBJ_GameObject* object, std::uint32_t set, std::uint32_t clear);
// Where the object's position goes when it is turned upright about its pivot (a quarter or half turn
// about x or y); its position when it is upright or has no rotation record.
void AI_Dyn_GetUprightPosition(const OBJ_GameObject* object, MATH_Vector* out);

extern const AI_NativeRow AI_DynRows[];
extern const std::size_t AI_DynRowCount;
