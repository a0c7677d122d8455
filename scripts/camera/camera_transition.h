// The camera's transitions: from where it stands to the placement of the behaviour that comes next (the
// main actor's eyes, the free camera, an alternate, an insert's object, the zone), in a fraction that runs
// from 0 to 1 at the speed of the kind, or as a cut when the way is blocked or the sight turns round.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// The kinds of mi_Trans_Request; 1 is none.
namespace trans
{
inline constexpr std::int32_t kNone = 1;
inline constexpr std::int32_t kFromFreeLook = 3;
inline constexpr std::int32_t kToFreeLook = 4;
inline constexpr std::int32_t kToAlternate = 5;
inline constexpr std::int32_t kInsert = 10;
inline constexpr std::int32_t kInsertToZone = 11;
inline constexpr std::int32_t kFromLinkedToZone = 13;
inline constexpr std::int32_t kInsertToWaypoint = 15;
inline constexpr std::int32_t kRecentre = 16;
inline constexpr std::int32_t kInsertToFreeCam = 17;
inline constexpr std::int32_t kZoneToFreeLook = 20;
inline constexpr std::int32_t kFreeLookToAlternate = 21;
inline constexpr std::int32_t kFromLinked = 22;
inline constexpr std::int32_t kFromFreeLookToZone = 31;
inline constexpr std::int32_t kToFreeCam = 100;
inline constexpr std::int32_t kFromLinkedRecentre = 102;
} // namespace trans

// Registered: one step of the running transition on track 2; the last hands track 2 on.
int bhv_mode_transition();
// done receives 1 when the fraction reaches 1.
void fn_Transition_Step(ObjRef camera, std::int32_t* done, float speed, std::int32_t withSound);
void fnf_Transition_GetSpeed(ObjRef camera, float* out);
// The post effect off and no transition pending.
void fn_Transition_End(ObjRef camera);
void fnb_Transition_IsToFreeLook(ObjRef camera, std::int32_t* out);
void fnb_Transition_IsToAlternate(ObjRef camera, std::int32_t* out);
void fnb_Transition_IsInsert(ObjRef camera, std::int32_t* out);
void fnb_Transition_IsTimed(ObjRef camera, std::int32_t* out);
void fnb_Transition_IsInsertTarget(ObjRef camera, std::int32_t* out);
void fnb_Transition_IsRecentre(ObjRef camera, std::int32_t* out);
// The request groups the free camera places by: A the entries into the free look or a linked camera and
// the ways out of a linked camera, B the ways out of the free look and into a linked one from it, C the
// entries of A that are not into a linked camera.
void fnb_IsPlacementKindGroupA(ObjRef camera, std::int32_t* out);
void fnb_IsPlacementKindGroupB(ObjRef camera, std::int32_t* out);
void fnb_IsPlacementKindGroupC(ObjRef camera, std::int32_t* out);
// The post effect's strength: off (-1) once the sight turns by more than 0.2.
void fnf_Transition_GetEffectValue(ObjRef camera, float* out);
void fn_Transition_PlaySound(ObjRef camera, std::int32_t allowed);
// The main actor's eyes: 1.4 above the target point, along his sight.
void fn_Tmp_Actor_ComputePositionAndSight(ObjRef camera);
// The placement of mo_OverrideObject: a zone's sight point and field of view, or a cinematic's own sight.
void fn_Tmp_Object_ComputePositionAndSight(ObjRef camera);
void fnv_GetLastSight(ObjRef camera, MATH_Vector* out);

} // namespace scripts::Camera
