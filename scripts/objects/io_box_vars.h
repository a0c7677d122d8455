// The box's variable handles, its motion states and the direction numbers of its blocker slots.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_box_model.h"

namespace scripts::IO_Box
{

// 0 resting, 1 tipping, 2 dropping or falling, 3 landing.
enum MotionState : std::int32_t
{
    // Set by bhv_Init, by a follow message and at the end of a fall or tip. fn_Msg103 acts only in
    // this state.
    kResting = 0,
    kTipping = 1,
    // Shared by two track functions: bhv_Tip uses it for a box that has lost the ground, bhv_Fall
    // for one on its way down.
    kFalling = 2,
    // The ground has been touched but the box has not settled; it keeps the landing dust to one
    // time per fall.
    kLanding = 3,
};

// The last argument numbers the handles from 0 to 45 in the order they stand here, with no gap and
// no number used twice.
inline constexpr auto mb_LeashBroken = VarOf<std::int32_t>(kVars, "mb_LeashBroken", 0);
inline constexpr auto mf_GrabbedLength = VarOf<float>(kVars, "mf_GrabbedLength", 1);
inline constexpr auto mo_DistanceTarget = VarOf<std::uint32_t>(kVars, "mo_DistanceTarget", 2);
inline constexpr auto mv_InitPosition = VarOf<MATH_Vector>(kVars, "mv_InitPosition", 3);
inline constexpr auto mi_MotionState = VarOf<std::int32_t>(kVars, "mi_MotionState", 4);
inline constexpr auto mv_InitSight = VarOf<MATH_Vector>(kVars, "mv_InitSight", 5);
inline constexpr auto mb_FallFlag = VarOf<std::int32_t>(kVars, "mb_FallFlag", 6);
// A run of object slots, walked by its count; kNoObject marks a free slot.
inline constexpr auto mao_Blockers = RunOf<std::uint32_t>(kVars, "mao_Blockers", 7);
// Written when a delayed fall begins; the box drops once mf_FallDelay more has passed.
inline constexpr auto mf_FallStartTime = VarOf<float>(kVars, "mf_FallStartTime", 8);
inline constexpr auto mv_LastPosition = VarOf<MATH_Vector>(kVars, "mv_LastPosition", 9);
inline constexpr auto mv_InitSight2 = VarOf<MATH_Vector>(kVars, "mv_InitSight2", 10);
inline constexpr auto mf_EventObject_Length_A = VarOf<float>(kVars, "mf_EventObject_Length_A", 11);
inline constexpr auto mv_InitSight3 = VarOf<MATH_Vector>(kVars, "mv_InitSight3", 12);
inline constexpr auto mf_EventObject_Length_B = VarOf<float>(kVars, "mf_EventObject_Length_B", 13);
inline constexpr auto mai_AllowedDirections = RunOf<std::int32_t>(kVars, "mai_AllowedDirections", 14);
inline constexpr auto mf_ShoveLength = VarOf<float>(kVars, "mf_ShoveLength", 15);
inline constexpr auto mk_PushStopSound = VarOf<std::uint32_t>(kVars, "mk_PushStopSound", 16);
// The high corner of the bounding volume, read once at set-up.
inline constexpr auto mv_BoundsMax = VarOf<MATH_Vector>(kVars, "mv_BoundsMax", 17);
// The id sent to the manager; with kNone the box does not announce itself.
inline constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId", 18);
inline constexpr auto mk_PushStartSound = VarOf<std::uint32_t>(kVars, "mk_PushStartSound", 19);
inline constexpr auto mb_RestrictDirections = VarOf<std::int32_t>(kVars, "mb_RestrictDirections", 20);
inline constexpr auto mb_Leash = VarOf<std::int32_t>(kVars, "mb_Leash", 21);
inline constexpr auto mf_LeashLength = VarOf<float>(kVars, "mf_LeashLength", 22);
// Shapes 0 to 2 mark the bounding volume and 3 a square of 1.5 units; another value keeps the
// corners that are stored.
inline constexpr auto mi_GridShape = VarOf<std::int32_t>(kVars, "mi_GridShape", 23);
inline constexpr auto mb_PushLocked = VarOf<std::int32_t>(kVars, "mb_PushLocked", 24);
inline constexpr auto mf_ShovePause = VarOf<float>(kVars, "mf_ShovePause", 25);
// Zero switches the grid marking off as a whole.
inline constexpr auto mb_MarkGrid = VarOf<std::int32_t>(kVars, "mb_MarkGrid", 26);
// Also picks the point that is saved: the upright position for a box that can tip, the plain
// position for the others.
inline constexpr auto mb_CanTip = VarOf<std::int32_t>(kVars, "mb_CanTip", 27);
// The position of the last stamp; the grid is stamped again when the box is no longer there.
inline constexpr auto mv_GridPosition = VarOf<MATH_Vector>(kVars, "mv_GridPosition", 28);
inline constexpr auto mv_ShoveDirection = VarOf<MATH_Vector>(kVars, "mv_ShoveDirection", 29);
inline constexpr auto mi_PushParam = VarOf<std::int32_t>(kVars, "mi_PushParam", 30);
// Empty until the first set-up makes the emitter, and again after bhv_Remove has destroyed it.
inline constexpr auto mo_Emitter = VarOf<std::uint32_t>(kVars, "mo_Emitter", 31);
inline constexpr auto mao_EventObjects = RunOf<std::uint32_t>(kVars, "mao_EventObjects", 32);
// The key of the box's record; with kNone nothing is saved.
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner", 33);
inline constexpr auto mb_Shoving = VarOf<std::int32_t>(kVars, "mb_Shoving", 34);
inline constexpr auto mb_TargetFarther = VarOf<std::int32_t>(kVars, "mb_TargetFarther", 35);
inline constexpr auto mv_HomePosition = VarOf<MATH_Vector>(kVars, "mv_HomePosition", 36);
inline constexpr auto mf_FallDelay = VarOf<float>(kVars, "mf_FallDelay", 37);
inline constexpr auto mf_ShoveDone = VarOf<float>(kVars, "mf_ShoveDone", 38);
inline constexpr auto mf_TargetDistance = VarOf<float>(kVars, "mf_TargetDistance", 39);
// The low corner of the stamped rectangle. It is valid only together with mv_GridMax, and a zero
// vector in either means nothing is stamped.
inline constexpr auto mv_GridMin = VarOf<MATH_Vector>(kVars, "mv_GridMin", 40);
inline constexpr auto mk_PushLoopSound = VarOf<std::uint32_t>(kVars, "mk_PushLoopSound", 41);
inline constexpr auto mv_GridMax = VarOf<MATH_Vector>(kVars, "mv_GridMax", 42);
// When set, this object holds the saved point in place of the box's own record.
inline constexpr auto mo_Memory = VarOf<std::uint32_t>(kVars, "mo_Memory", 43);
inline constexpr auto mi_GridValue = VarOf<std::int32_t>(kVars, "mi_GridValue", 44);
// Gets a copy of the saved point on each save.
inline constexpr auto mo_Memory2 = VarOf<std::uint32_t>(kVars, "mo_Memory2", 45);

} // namespace scripts::IO_Box
