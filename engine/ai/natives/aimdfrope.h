// The segmented rope natives: grab and release a rope, move the grab point, swing, push, and read and set
// the swing state and single segments. Every handler takes its object first (a segment object reaches its
// rope through its initial father, the rope's owner) and leaves the call context alone.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct MDF_RopeData;

// The data of the object's own first rope modifier; null without one.
MDF_RopeData* AI_Mdf_FindRope(const OBJ_GameObject* object);
// The rope of the object's initial father; null without one.
MDF_RopeData* AI_Mdf_FatherRope(const OBJ_GameObject* object);
// MDF_Rope_Grab of the father's rope with the object itself: its segment becomes the held one.
void AI_Mdf_GrabRope(OBJ_GameObject* object, MATH_Vector direction);
// The grab distance of the father's rope; 0.0 without one.
float AI_Mdf_GetRopeGrabDistance(OBJ_GameObject* object);
// The held segment moves to the grab distance along the line from the root through it; a negative
// distance, a rope whose segment length is not above 0, or a held segment at the root changes nothing.
void AI_Mdf_SetRopeGrabDistance(OBJ_GameObject* object, float distance);
// Segment length x segment count of the father's rope, else of the object's own; 0.0 without one.
float AI_Mdf_GetStrandLength(OBJ_GameObject* object);
// With the same fallback, for 0 <= index < the segment count: the segment's kind bits set (on not 0) or
// cleared; its position and previous position.
void AI_Mdf_SetRopeSegmentKindBits(OBJ_GameObject* object, std::int32_t index, std::int32_t bits, std::int32_t on);
void AI_Mdf_SetRopeSegmentPosition(OBJ_GameObject* object, std::int32_t index, MATH_Vector position);
// The owner of the rope that the object reaches (its father's, else its own); null without one. No native
// id is given to them: compiled scripts call them directly.
OBJ_GameObject* AI_Mdf_GetStrandOwner(OBJ_GameObject* object);
// 1 when the object reaches a rope that way, else 0.
std::int32_t AI_Mdf_IsStrandGrabbable(OBJ_GameObject* object);
// v / (r x a) below a ramp of 1, else v / a, by the sign rule; 0 when the divisor is 0.
float AI_Mdf_GetRopeSwingRatio(OBJ_GameObject* object);

// Thin calls of the rope operations on the father's rope; without one they change nothing and give 0,
// 0.0, null or the zero vector.
void AI_Mdf_FatherStrandProject(OBJ_GameObject* object, MATH_Vector point, MATH_Vector direction);
void AI_Mdf_HangRope(OBJ_GameObject* object, float rate);
void AI_Mdf_ReleaseRope(OBJ_GameObject* object);
void AI_Mdf_FatherStrandReset(OBJ_GameObject* object);
void AI_Mdf_GetRopeHangPoint(OBJ_GameObject* object, float step, MATH_Vector* out);
void AI_Mdf_StartRopeSwing(OBJ_GameObject* object, std::int32_t direction, float rampTime, float initialRamp,
                           float quarterPeriod);
void AI_Mdf_EaseRopeSwing(OBJ_GameObject* object, float value);
void AI_Mdf_SetupRopePush(OBJ_GameObject* object, MATH_Vector direction, float total, float push);
void AI_Mdf_SetRopePivotBelowRoot(OBJ_GameObject* object, float distance);
void AI_Mdf_SetRopeFrozen(OBJ_GameObject* object, std::int32_t on);
std::int32_t AI_Mdf_IsRopeSettled(OBJ_GameObject* object, float threshold);
// 0x10 while a push spin is active, else 0.
std::int32_t AI_Mdf_IsRopePushActive(OBJ_GameObject* object);
float AI_Mdf_GetRopeSwingRate(OBJ_GameObject* object);
std::int32_t AI_Mdf_GetRopeSwingCrossing(OBJ_GameObject* object);
float AI_Mdf_GetRopeSwingAmplitude(OBJ_GameObject* object);
float AI_Mdf_GetRopeSwingRamp(OBJ_GameObject* object);
void AI_Mdf_SetRopeSwingAmplitude(OBJ_GameObject* object, float value);
void AI_Mdf_SetRopeSwingQuarterPeriod(OBJ_GameObject* object, float value);
void AI_Mdf_SetRopeSpinGain(OBJ_GameObject* object, float gain);
float AI_Mdf_GetRopeSpinSpeed(OBJ_GameObject* object);
// The operations that also take the object itself (the segment it holds or is).
void AI_Mdf_AddRopeAcceleration(OBJ_GameObject* object, MATH_Vector acceleration);
std::int32_t AI_Mdf_FindRopeFixedBelow(OBJ_GameObject* object);
OBJ_GameObject* AI_Mdf_FindRopeHolder(OBJ_GameObject* object);
// Always 0.
std::int32_t AI_Mdf_RopeStubA(OBJ_GameObject* object);
std::int32_t AI_Mdf_RopeStubB(OBJ_GameObject* object, MATH_Vector vector);

extern const AI_NativeRow AI_MdfRopeRows[];
extern const std::size_t AI_MdfRopeRowCount;
