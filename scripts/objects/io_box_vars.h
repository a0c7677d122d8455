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
    kResting = 0,
    kTipping = 1,
    kFalling = 2,
    kLanding = 3,
};

inline constexpr auto mb_LeashBroken = VarOf<std::int32_t>(kVars, "mb_LeashBroken");
inline constexpr auto mf_GrabbedLength = VarOf<float>(kVars, "mf_GrabbedLength");
inline constexpr auto mo_DistanceTarget = VarOf<std::uint32_t>(kVars, "mo_DistanceTarget");
inline constexpr auto mv_InitPosition = VarOf<MATH_Vector>(kVars, "mv_InitPosition");
inline constexpr auto mi_MotionState = VarOf<std::int32_t>(kVars, "mi_MotionState");
inline constexpr auto mv_InitSight = VarOf<MATH_Vector>(kVars, "mv_InitSight");
inline constexpr auto mb_FallFlag = VarOf<std::int32_t>(kVars, "mb_FallFlag");
inline constexpr auto mao_Blockers = RunOf<std::uint32_t>(kVars, "mao_Blockers");
inline constexpr auto mf_FallStartTime = VarOf<float>(kVars, "mf_FallStartTime");
inline constexpr auto mv_LastPosition = VarOf<MATH_Vector>(kVars, "mv_LastPosition");
inline constexpr auto mv_InitSight2 = VarOf<MATH_Vector>(kVars, "mv_InitSight2");
inline constexpr auto mf_EventObject_Length_A = VarOf<float>(kVars, "mf_EventObject_Length_A");
inline constexpr auto mv_InitSight3 = VarOf<MATH_Vector>(kVars, "mv_InitSight3");
inline constexpr auto mf_EventObject_Length_B = VarOf<float>(kVars, "mf_EventObject_Length_B");
inline constexpr auto mai_AllowedDirections = RunOf<std::int32_t>(kVars, "mai_AllowedDirections");
inline constexpr auto mf_ShoveLength = VarOf<float>(kVars, "mf_ShoveLength");
inline constexpr auto mk_PushStopSound = VarOf<std::uint32_t>(kVars, "mk_PushStopSound");
inline constexpr auto mv_BoundsMax = VarOf<MATH_Vector>(kVars, "mv_BoundsMax");
inline constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
inline constexpr auto mk_PushStartSound = VarOf<std::uint32_t>(kVars, "mk_PushStartSound");
inline constexpr auto mb_RestrictDirections = VarOf<std::int32_t>(kVars, "mb_RestrictDirections");
inline constexpr auto mb_Leash = VarOf<std::int32_t>(kVars, "mb_Leash");
inline constexpr auto mf_LeashLength = VarOf<float>(kVars, "mf_LeashLength");
inline constexpr auto mi_GridShape = VarOf<std::int32_t>(kVars, "mi_GridShape");
inline constexpr auto mb_PushLocked = VarOf<std::int32_t>(kVars, "mb_PushLocked");
inline constexpr auto mf_ShovePause = VarOf<float>(kVars, "mf_ShovePause");
inline constexpr auto mb_MarkGrid = VarOf<std::int32_t>(kVars, "mb_MarkGrid");
inline constexpr auto mb_CanTip = VarOf<std::int32_t>(kVars, "mb_CanTip");
inline constexpr auto mv_GridPosition = VarOf<MATH_Vector>(kVars, "mv_GridPosition");
inline constexpr auto mv_ShoveDirection = VarOf<MATH_Vector>(kVars, "mv_ShoveDirection");
inline constexpr auto mi_PushParam = VarOf<std::int32_t>(kVars, "mi_PushParam");
inline constexpr auto mo_Emitter = VarOf<std::uint32_t>(kVars, "mo_Emitter");
inline constexpr auto mao_EventObjects = RunOf<std::uint32_t>(kVars, "mao_EventObjects");
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
inline constexpr auto mb_Shoving = VarOf<std::int32_t>(kVars, "mb_Shoving");
inline constexpr auto mb_TargetFarther = VarOf<std::int32_t>(kVars, "mb_TargetFarther");
inline constexpr auto mv_HomePosition = VarOf<MATH_Vector>(kVars, "mv_HomePosition");
inline constexpr auto mf_FallDelay = VarOf<float>(kVars, "mf_FallDelay");
inline constexpr auto mf_ShoveDone = VarOf<float>(kVars, "mf_ShoveDone");
inline constexpr auto mf_TargetDistance = VarOf<float>(kVars, "mf_TargetDistance");
inline constexpr auto mv_GridMin = VarOf<MATH_Vector>(kVars, "mv_GridMin");
inline constexpr auto mk_PushLoopSound = VarOf<std::uint32_t>(kVars, "mk_PushLoopSound");
inline constexpr auto mv_GridMax = VarOf<MATH_Vector>(kVars, "mv_GridMax");
inline constexpr auto mo_Memory = VarOf<std::uint32_t>(kVars, "mo_Memory");
inline constexpr auto mi_GridValue = VarOf<std::int32_t>(kVars, "mi_GridValue");
inline constexpr auto mo_Memory2 = VarOf<std::uint32_t>(kVars, "mo_Memory2");

} // namespace scripts::IO_Box
