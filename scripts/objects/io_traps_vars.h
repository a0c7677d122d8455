// The trap's variable handles and cycle modes, shared between its files.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_traps_model.h"

namespace scripts::IO_Traps
{

// The cycle: idle, warm-up (trigger wait, action 2, hand-over), active (start delay, hurting, between
// cycles), retraction (delay, action 7, back at rest).
inline constexpr std::int32_t kIdle = 0;
inline constexpr std::int32_t kWarmUp = 1;
inline constexpr std::int32_t kWarmUpAction = 2;
inline constexpr std::int32_t kHandOver = 3;
inline constexpr std::int32_t kStarting = 4;
inline constexpr std::int32_t kActive = 5;
inline constexpr std::int32_t kBetweenCycles = 6;
inline constexpr std::int32_t kRetractDelay = 7;
inline constexpr std::int32_t kRetractAction = 8;
inline constexpr std::int32_t kAtRest = 9;

inline constexpr auto mf_NextLegTime = VarOf<float>(kVars, "mf_NextLegTime");
inline constexpr auto mv_TravelPosition = VarOf<MATH_Vector>(kVars, "mv_TravelPosition");
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode");
inline constexpr auto mf_ModeTime = VarOf<float>(kVars, "mf_ModeTime");
inline constexpr auto mb_SingleRun = VarOf<std::int32_t>(kVars, "mb_SingleRun");
inline constexpr auto mf_TravelTarget = VarOf<float>(kVars, "mf_TravelTarget");
inline constexpr auto mf_TravelOffset = VarOf<float>(kVars, "mf_TravelOffset");
inline constexpr auto mb_StopRequested = VarOf<std::int32_t>(kVars, "mb_StopRequested");
inline constexpr auto mf_AnimSpeed = VarOf<float>(kVars, "mf_AnimSpeed");
inline constexpr auto mf_AnimBaseSpeed = VarOf<float>(kVars, "mf_AnimBaseSpeed");
inline constexpr auto mf_AnimSpeedTarget = VarOf<float>(kVars, "mf_AnimSpeedTarget");
inline constexpr auto mo_Activator = VarOf<std::uint32_t>(kVars, "mo_Activator");
inline constexpr auto mv_RestPosition = VarOf<MATH_Vector>(kVars, "mv_RestPosition");
inline constexpr auto mb_TravelDone = VarOf<std::int32_t>(kVars, "mb_TravelDone");
inline constexpr auto mf_TravelSpeed = VarOf<float>(kVars, "mf_TravelSpeed");
inline constexpr auto mi_Kind = VarOf<std::int32_t>(kVars, "mi_Kind");
inline constexpr auto mb_CatchTimedLeg = VarOf<std::int32_t>(kVars, "mb_CatchTimedLeg");
inline constexpr auto mf_ReturnSpeed = VarOf<float>(kVars, "mf_ReturnSpeed");
inline constexpr auto mb_UseReturnSpeed = VarOf<std::int32_t>(kVars, "mb_UseReturnSpeed");
inline constexpr auto mb_ActionLoop = VarOf<std::int32_t>(kVars, "mb_ActionLoop");
inline constexpr auto mf_LegDelay = VarOf<float>(kVars, "mf_LegDelay");
inline constexpr auto mb_TimedLegs = VarOf<std::int32_t>(kVars, "mb_TimedLegs");
inline constexpr auto mf_TravelDistance = VarOf<float>(kVars, "mf_TravelDistance");
inline constexpr auto mb_ActionOnce = VarOf<std::int32_t>(kVars, "mb_ActionOnce");
inline constexpr auto mb_ArmRequest = VarOf<std::int32_t>(kVars, "mb_ArmRequest");
inline constexpr auto maf_VictimTimes = ArrayOf<float>(kVars, "maf_VictimTimes");
inline constexpr auto mao_Victims = RunOf<std::uint32_t>(kVars, "mao_Victims");
inline constexpr auto mi_PendingStarts = VarOf<std::int32_t>(kVars, "mi_PendingStarts");
inline constexpr auto mi_PendingStops = VarOf<std::int32_t>(kVars, "mi_PendingStops");
inline constexpr auto mi_HurtInfo = VarOf<std::int32_t>(kVars, "mi_HurtInfo");
inline constexpr auto mb_PushAlongTravel = VarOf<std::int32_t>(kVars, "mb_PushAlongTravel");
inline constexpr auto mo_HoleTrap = VarOf<std::uint32_t>(kVars, "mo_HoleTrap");
inline constexpr auto mao_Parts = RunOf<std::uint32_t>(kVars, "mao_Parts");
inline constexpr auto mf_RehitDelay = VarOf<float>(kVars, "mf_RehitDelay");
inline constexpr auto mi_HoleMode = VarOf<std::int32_t>(kVars, "mi_HoleMode");
inline constexpr auto mv_HurtDirection = VarOf<MATH_Vector>(kVars, "mv_HurtDirection");
inline constexpr auto mb_Armed = VarOf<std::int32_t>(kVars, "mb_Armed");
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
inline constexpr auto mv_RestSight = VarOf<MATH_Vector>(kVars, "mv_RestSight");
inline constexpr auto mb_ModifierOff = VarOf<std::int32_t>(kVars, "mb_ModifierOff");
inline constexpr auto mb_ModifierOffApplied = VarOf<std::int32_t>(kVars, "mb_ModifierOffApplied");
inline constexpr auto mo_Effect1 = VarOf<std::uint32_t>(kVars, "mo_Effect1");
inline constexpr auto mo_Effect2 = VarOf<std::uint32_t>(kVars, "mo_Effect2");
inline constexpr auto mo_Effect3 = VarOf<std::uint32_t>(kVars, "mo_Effect3");
inline constexpr auto mv_PushDirection = VarOf<MATH_Vector>(kVars, "mv_PushDirection");
inline constexpr auto mf_CatchLegDelay = VarOf<float>(kVars, "mf_CatchLegDelay");
inline constexpr auto mf_LegDelayHold = VarOf<float>(kVars, "mf_LegDelayHold");
inline constexpr auto mb_StartActive = VarOf<std::int32_t>(kVars, "mb_StartActive");
inline constexpr auto mf_HoleWarmUp = VarOf<float>(kVars, "mf_HoleWarmUp");
inline constexpr auto mo_HoleOwner = VarOf<std::uint32_t>(kVars, "mo_HoleOwner");
inline constexpr auto mi_LoopSound = VarOf<std::int32_t>(kVars, "mi_LoopSound");
inline constexpr auto mao_Emitters = RunOf<std::uint32_t>(kVars, "mao_Emitters");
inline constexpr auto mai_HoleQueue = RunOf<std::int32_t>(kVars, "mai_HoleQueue");
inline constexpr auto mb_ProximityGate = VarOf<std::int32_t>(kVars, "mb_ProximityGate");
inline constexpr auto mi_HurtSide = VarOf<std::int32_t>(kVars, "mi_HurtSide");
inline constexpr auto mi_HurtType = VarOf<std::int32_t>(kVars, "mi_HurtType");
inline constexpr auto mb_AttachVictims = VarOf<std::int32_t>(kVars, "mb_AttachVictims");
inline constexpr auto mb_PushWithTravel = VarOf<std::int32_t>(kVars, "mb_PushWithTravel");
inline constexpr auto mao_PushAnchors = RunOf<std::uint32_t>(kVars, "mao_PushAnchors");
inline constexpr auto mf_RestTime = VarOf<float>(kVars, "mf_RestTime");
inline constexpr auto mf_WarmUpTime = VarOf<float>(kVars, "mf_WarmUpTime");
inline constexpr auto mf_HoleWaitTime = VarOf<float>(kVars, "mf_HoleWaitTime");
inline constexpr auto mb_CatchHolding = VarOf<std::int32_t>(kVars, "mb_CatchHolding");
inline constexpr auto mb_CatchReturning = VarOf<std::int32_t>(kVars, "mb_CatchReturning");
inline constexpr auto mi_ApproachSound = VarOf<std::int32_t>(kVars, "mi_ApproachSound");
inline constexpr auto mi_ApproachSoundGroup = VarOf<std::int32_t>(kVars, "mi_ApproachSoundGroup");
inline constexpr auto mk_ApproachSound = VarOf<std::uint32_t>(kVars, "mk_ApproachSound");
inline constexpr auto mi_StopSoundGroup = VarOf<std::int32_t>(kVars, "mi_StopSoundGroup");
inline constexpr auto mk_StopSound = VarOf<std::uint32_t>(kVars, "mk_StopSound");
inline constexpr auto mi_RoamSlot = VarOf<std::int32_t>(kVars, "mi_RoamSlot");
inline constexpr auto mf_KindStartTime = VarOf<float>(kVars, "mf_KindStartTime");
inline constexpr auto mb_RoamMoved = VarOf<std::int32_t>(kVars, "mb_RoamMoved");
inline constexpr auto mai_HoleLock = RunOf<std::int32_t>(kVars, "mai_HoleLock");
inline constexpr auto mb_Trace = VarOf<std::int32_t>(kVars, "mb_Trace");
inline constexpr auto mi_LastHole = VarOf<std::int32_t>(kVars, "mi_LastHole");
inline constexpr auto mf_RetractDelay = VarOf<float>(kVars, "mf_RetractDelay");
inline constexpr auto mb_WarmUpAction = VarOf<std::int32_t>(kVars, "mb_WarmUpAction");
inline constexpr auto mf_ActiveAnimSpeed = VarOf<float>(kVars, "mf_ActiveAnimSpeed");
inline constexpr auto mao_Holes = RunOf<std::uint32_t>(kVars, "mao_Holes");
inline constexpr auto mf_StartDelay = VarOf<float>(kVars, "mf_StartDelay");
inline constexpr auto mi_HoleOwnerSlot = VarOf<std::int32_t>(kVars, "mi_HoleOwnerSlot");
inline constexpr auto mao_Linked = RunOf<std::uint32_t>(kVars, "mao_Linked");
inline constexpr auto mi_FrameCount = VarOf<std::int32_t>(kVars, "mi_FrameCount");
inline constexpr auto maf_LinkDelays = ArrayOf<float>(kVars, "maf_LinkDelays");
inline constexpr auto mb_RetractAction = VarOf<std::int32_t>(kVars, "mb_RetractAction");
inline constexpr auto mf_CyclePause = VarOf<float>(kVars, "mf_CyclePause");
inline constexpr auto mak_EmitterTemplates = RunOf<std::uint32_t>(kVars, "mak_EmitterTemplates");

} // namespace scripts::IO_Traps
