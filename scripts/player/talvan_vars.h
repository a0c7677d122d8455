// Handles of the player's variables that the procedures of this folder use, made from the description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
inline constexpr auto mi_WeaponState = VarOf<std::int32_t>(kVars, "mi_WeaponState");
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State");
inline constexpr auto mi_SavedMode = VarOf<std::int32_t>(kVars, "mi_SavedMode");
inline constexpr auto mb_BehaviourLock = VarOf<std::int32_t>(kVars, "mb_BehaviourLock");
inline constexpr auto mp_LockedBehaviour = VarOf<std::uint32_t>(kVars, "mp_LockedBehaviour");
inline constexpr auto mi_Shape = VarOf<std::int32_t>(kVars, "mi_Shape");
inline constexpr auto mo_PelvisObject = VarOf<std::uint32_t>(kVars, "mo_PelvisObject");

inline constexpr auto mi_SubState = VarOf<std::int32_t>(kVars, "mi_SubState");
inline constexpr auto mv_WallingDir = VarOf<MATH_Vector>(kVars, "mv_WallingDir");
inline constexpr auto mb_WallingFront = VarOf<std::int32_t>(kVars, "mb_WallingFront");
inline constexpr auto mf_WallingSideTime = VarOf<float>(kVars, "mf_WallingSideTime");
inline constexpr auto mb_RewindEnded = VarOf<std::int32_t>(kVars, "mb_RewindEnded");
inline constexpr auto mb_InitDone = VarOf<std::int32_t>(kVars, "mb_InitDone");
inline constexpr auto mi_CurrentAction = VarOf<std::int32_t>(kVars, "mi_CurrentAction");
inline constexpr auto mb_MoveSetSpecial = VarOf<std::int32_t>(kVars, "mb_MoveSetSpecial");
inline constexpr auto mi_StrandSwingLevel = VarOf<std::int32_t>(kVars, "mi_StrandSwingLevel");
inline constexpr auto mf_ArmedMoveStart = VarOf<float>(kVars, "mf_ArmedMoveStart");
inline constexpr auto mv_AnchorPoint = VarOf<MATH_Vector>(kVars, "mv_AnchorPoint");
inline constexpr auto mi_Life = VarOf<std::int32_t>(kVars, "mi_Life");
inline constexpr auto mi_LoopActionA = VarOf<std::int32_t>(kVars, "mi_LoopActionA");
inline constexpr auto mi_LoopActionB = VarOf<std::int32_t>(kVars, "mi_LoopActionB");
inline constexpr auto mi_LoopActionC = VarOf<std::int32_t>(kVars, "mi_LoopActionC");
inline constexpr auto mo_Channel1Object = VarOf<std::uint32_t>(kVars, "mo_Channel1Object");
inline constexpr auto mv_TurnTarget = VarOf<MATH_Vector>(kVars, "mv_TurnTarget");
inline constexpr auto mv_TurnStart = VarOf<MATH_Vector>(kVars, "mv_TurnStart");
inline constexpr auto mi_Movement = VarOf<std::int32_t>(kVars, "mi_Movement");
inline constexpr auto mi_MoveEntryMark3 = VarOf<std::int32_t>(kVars, "mi_MoveEntryMark3");
inline constexpr auto mf_FightZoneTime = VarOf<float>(kVars, "mf_FightZoneTime");
inline constexpr auto mf_GroundProbeTime = VarOf<float>(kVars, "mf_GroundProbeTime");
inline constexpr auto mf_FxRampTime = VarOf<float>(kVars, "mf_FxRampTime");
inline constexpr auto mf_FxRampFade = VarOf<float>(kVars, "mf_FxRampFade");
inline constexpr auto mf_FxRampHold = VarOf<float>(kVars, "mf_FxRampHold");
inline constexpr auto mb_FxRampShort = VarOf<std::int32_t>(kVars, "mb_FxRampShort");
inline constexpr auto mb_InputOn = VarOf<std::int32_t>(kVars, "mb_InputOn");

inline constexpr auto mi_StickQuadrant = VarOf<std::int32_t>(kVars, "mi_StickQuadrant");
inline constexpr auto mi_StickWorldQuadrant = VarOf<std::int32_t>(kVars, "mi_StickWorldQuadrant");
inline constexpr auto mi_LastStickQuadrant = VarOf<std::int32_t>(kVars, "mi_LastStickQuadrant");
inline constexpr auto mf_StickQuadrantTime = VarOf<float>(kVars, "mf_StickQuadrantTime");
inline constexpr auto maf_ButtonPressTime = RunOf<float>(kVars, "maf_ButtonPressTime");
inline constexpr auto mf_ZoneMoveStart = VarOf<float>(kVars, "mf_ZoneMoveStart");
inline constexpr auto mi_ZdeMode = VarOf<std::int32_t>(kVars, "mi_ZdeMode");
inline constexpr auto mv_ZoneRef = VarOf<MATH_Vector>(kVars, "mv_ZoneRef");
inline constexpr auto mf_ZoneMoveRatio = VarOf<float>(kVars, "mf_ZoneMoveRatio");
inline constexpr auto mf_ZoneMoveTime = VarOf<float>(kVars, "mf_ZoneMoveTime");
inline constexpr auto mi_PulseZone = VarOf<std::int32_t>(kVars, "mi_PulseZone");
inline constexpr auto mf_PulseBigSize = VarOf<float>(kVars, "mf_PulseBigSize");
inline constexpr auto mf_PulseBaseSize = VarOf<float>(kVars, "mf_PulseBaseSize");
inline constexpr auto mf_PulseBackTime = VarOf<float>(kVars, "mf_PulseBackTime");
inline constexpr auto mf_PulseRatio = VarOf<float>(kVars, "mf_PulseRatio");
inline constexpr auto mf_PulseShrinkStart = VarOf<float>(kVars, "mf_PulseShrinkStart");
inline constexpr auto mav_BlendToPos = ArrayOf<MATH_Vector>(kVars, "mav_BlendToPos");
// The body zones' move: "from" centres (zones 0, 1, 4) and "to" centres.
inline constexpr auto mav_ZoneCentersA = ArrayOf<MATH_Vector>(kVars, "mav_ZoneCentersA");
inline constexpr auto mav_ZoneCentersB = ArrayOf<MATH_Vector>(kVars, "mav_ZoneCentersB");
inline constexpr auto mav_ZdeSize = ArrayOf<MATH_Vector>(kVars, "mav_ZdeSize");
inline constexpr auto mav_ZdeCenter = ArrayOf<MATH_Vector>(kVars, "mav_ZdeCenter");
inline constexpr auto maf_StickLevels = ArrayOf<float>(kVars, "maf_StickLevels");
// The orient steps (index 0 or 1) and the running step's start record.
inline constexpr auto mav_OrientStepUp = ArrayOf<MATH_Vector>(kVars, "mav_OrientStepUp");
inline constexpr auto mav_BlendToSight = ArrayOf<MATH_Vector>(kVars, "mav_BlendToSight");
inline constexpr auto maf_JumpParams = ArrayOf<float>(kVars, "maf_JumpParams");
inline constexpr auto map_BlendSlotBehaviour = ArrayOf<std::uint32_t>(kVars, "map_BlendSlotBehaviour");
inline constexpr auto mai_BlendSlotActionA = RunOf<std::int32_t>(kVars, "mai_BlendSlotActionA");
inline constexpr auto mai_BlendSlotActionB = RunOf<std::int32_t>(kVars, "mai_BlendSlotActionB");
inline constexpr auto mai_BlendSlotCount = RunOf<std::int32_t>(kVars, "mai_BlendSlotCount");
inline constexpr auto mo_OrientFather = VarOf<std::uint32_t>(kVars, "mo_OrientFather");
inline constexpr auto mi_OrientStepCount = VarOf<std::int32_t>(kVars, "mi_OrientStepCount");
inline constexpr auto mi_OrientStep = VarOf<std::int32_t>(kVars, "mi_OrientStep");
inline constexpr auto mf_TurnStartTime = VarOf<float>(kVars, "mf_TurnStartTime");
inline constexpr auto mv_BlendFromPos = VarOf<MATH_Vector>(kVars, "mv_BlendFromPos");
inline constexpr auto mv_OrientFatherSight = VarOf<MATH_Vector>(kVars, "mv_OrientFatherSight");
inline constexpr auto mv_BlendFromSight = VarOf<MATH_Vector>(kVars, "mv_BlendFromSight");
inline constexpr auto mv_OrientStartUp = VarOf<MATH_Vector>(kVars, "mv_OrientStartUp");
inline constexpr auto mi_OrientStopMotion = VarOf<std::int32_t>(kVars, "mi_OrientStopMotion");
// The animation-driven motion.
inline constexpr auto mv_GrabHoldPos = VarOf<MATH_Vector>(kVars, "mv_GrabHoldPos");
inline constexpr auto mv_ClimbFrameSight = VarOf<MATH_Vector>(kVars, "mv_ClimbFrameSight");
inline constexpr auto mv_ClimbFrameTarget = VarOf<MATH_Vector>(kVars, "mv_ClimbFrameTarget");
inline constexpr auto mv_ClimbFrameDir = VarOf<MATH_Vector>(kVars, "mv_ClimbFrameDir");
inline constexpr auto mf_MotionMoveProgress = VarOf<float>(kVars, "mf_MotionMoveProgress");
inline constexpr auto mf_MotionTurnProgress = VarOf<float>(kVars, "mf_MotionTurnProgress");
// The combo actions' three sections (talvan_comboactions.h reads them by the table's index).
inline constexpr auto mai_ComboActions = RunOf<std::int32_t>(kVars, "mai_ComboActions");
inline constexpr auto mai_ComboActionsTimePower = RunOf<std::int32_t>(kVars, "mai_ComboActionsTimePower");
inline constexpr auto mai_ComboActionsCarry = RunOf<std::int32_t>(kVars, "mai_ComboActionsCarry");

// The input reading: the stick, its quadrants, the button times, the used latches and the attack queue.
inline constexpr auto mi_PadIndex = VarOf<std::int32_t>(kVars, "mi_PadIndex");
inline constexpr auto mv_Stick = VarOf<MATH_Vector>(kVars, "mv_Stick");
inline constexpr auto mf_StickStrength = VarOf<float>(kVars, "mf_StickStrength");
inline constexpr auto mf_PrevStickStrength = VarOf<float>(kVars, "mf_PrevStickStrength");
inline constexpr auto mv_PrevStickDir = VarOf<MATH_Vector>(kVars, "mv_PrevStickDir");
inline constexpr auto mf_PrevStickAmount = VarOf<float>(kVars, "mf_PrevStickAmount");
inline constexpr auto mv_StickDir = VarOf<MATH_Vector>(kVars, "mv_StickDir");
inline constexpr auto mv_StickDirCopy = VarOf<MATH_Vector>(kVars, "mv_StickDirCopy");
inline constexpr auto mf_StickAmount = VarOf<float>(kVars, "mf_StickAmount");
inline constexpr auto mf_StickAmountCopy = VarOf<float>(kVars, "mf_StickAmountCopy");
inline constexpr auto mf_StickAngle = VarOf<float>(kVars, "mf_StickAngle");
inline constexpr auto mf_StickAngleAlt = VarOf<float>(kVars, "mf_StickAngleAlt");
inline constexpr auto mf_StickQuadrantAngle = VarOf<float>(kVars, "mf_StickQuadrantAngle");
inline constexpr auto mf_StickWorldAngle = VarOf<float>(kVars, "mf_StickWorldAngle");
inline constexpr auto mf_StickWorldQuadrantTime = VarOf<float>(kVars, "mf_StickWorldQuadrantTime");
inline constexpr auto mf_StickReleaseTime = VarOf<float>(kVars, "mf_StickReleaseTime");
inline constexpr auto maf_ButtonReleaseTime = RunOf<float>(kVars, "maf_ButtonReleaseTime");
inline constexpr auto mb_Button0Used = VarOf<std::int32_t>(kVars, "mb_Button0Used");
inline constexpr auto mb_Button1Used = VarOf<std::int32_t>(kVars, "mb_Button1Used");
inline constexpr auto mb_Button2Used = VarOf<std::int32_t>(kVars, "mb_Button2Used");
inline constexpr auto mb_Button3Used = VarOf<std::int32_t>(kVars, "mb_Button3Used");
inline constexpr auto mb_Button4Used = VarOf<std::int32_t>(kVars, "mb_Button4Used");
inline constexpr auto mb_Button5Used = VarOf<std::int32_t>(kVars, "mb_Button5Used");
inline constexpr auto mb_Button5Held = VarOf<std::int32_t>(kVars, "mb_Button5Held");
inline constexpr auto mi_UsedWorldQuadrant = VarOf<std::int32_t>(kVars, "mi_UsedWorldQuadrant");
inline constexpr auto mai_AttackQueue = RunOf<std::int32_t>(kVars, "mai_AttackQueue");
inline constexpr auto maf_AttackQueueTime = RunOf<float>(kVars, "maf_AttackQueueTime");
inline constexpr auto mi_AttackQueueSize = VarOf<std::int32_t>(kVars, "mi_AttackQueueSize");
inline constexpr auto mv_InputResetVec = VarOf<MATH_Vector>(kVars, "mv_InputResetVec");
inline constexpr auto mb_StandInterrupt = VarOf<std::int32_t>(kVars, "mb_StandInterrupt");
inline constexpr auto mf_InputFactor = VarOf<float>(kVars, "mf_InputFactor");
inline constexpr auto mv_CameraAxisX = VarOf<MATH_Vector>(kVars, "mv_CameraAxisX");
inline constexpr auto mv_CameraSight = VarOf<MATH_Vector>(kVars, "mv_CameraSight");
inline constexpr auto mf_InputResetTime = VarOf<float>(kVars, "mf_InputResetTime");

// The surroundings probes and the jump target search.
inline constexpr auto mv_AutoTargetPoint = VarOf<MATH_Vector>(kVars, "mv_AutoTargetPoint");
inline constexpr auto mf_JumpProbeLength = VarOf<float>(kVars, "mf_JumpProbeLength");
inline constexpr auto mf_TargetJumpNear = VarOf<float>(kVars, "mf_TargetJumpNear");
inline constexpr auto mf_TargetJumpFar = VarOf<float>(kVars, "mf_TargetJumpFar");
inline constexpr auto mi_GroundMaterial = VarOf<std::int32_t>(kVars, "mi_GroundMaterial");
inline constexpr auto mi_ProbeMaterial = VarOf<std::int32_t>(kVars, "mi_ProbeMaterial");
inline constexpr auto mf_GroundMaterialTime = VarOf<float>(kVars, "mf_GroundMaterialTime");
inline constexpr auto mb_ObjectLinked = VarOf<std::int32_t>(kVars, "mb_ObjectLinked");
inline constexpr auto mf_FallStartTime = VarOf<float>(kVars, "mf_FallStartTime");

// The edge and drop probes.
inline constexpr auto mv_LedgePoint = VarOf<MATH_Vector>(kVars, "mv_LedgePoint");
inline constexpr auto mv_LedgeNormal = VarOf<MATH_Vector>(kVars, "mv_LedgeNormal");
inline constexpr auto mi_LedgeKind = VarOf<std::int32_t>(kVars, "mi_LedgeKind");
inline constexpr auto mi_WorldAlternative = VarOf<std::int32_t>(kVars, "mi_WorldAlternative");
inline constexpr auto mb_CameraFlagB = VarOf<std::int32_t>(kVars, "mb_CameraFlagB");

// The climb action set and its subtype.
inline constexpr auto mi_StanceActionA = VarOf<std::int32_t>(kVars, "mi_StanceActionA");
inline constexpr auto mi_PoleClimbAction = VarOf<std::int32_t>(kVars, "mi_PoleClimbAction");
inline constexpr auto mi_PoleSlideAction = VarOf<std::int32_t>(kVars, "mi_PoleSlideAction");
inline constexpr auto mi_PoleTurnActionA = VarOf<std::int32_t>(kVars, "mi_PoleTurnActionA");
inline constexpr auto mi_PoleTurnActionB = VarOf<std::int32_t>(kVars, "mi_PoleTurnActionB");
inline constexpr auto mi_PoleAction06 = VarOf<std::int32_t>(kVars, "mi_PoleAction06");
inline constexpr auto mi_PoleLandFastAction = VarOf<std::int32_t>(kVars, "mi_PoleLandFastAction");
inline constexpr auto mi_PoleLandAction = VarOf<std::int32_t>(kVars, "mi_PoleLandAction");
inline constexpr auto mi_PoleAttackAction = VarOf<std::int32_t>(kVars, "mi_PoleAttackAction");
inline constexpr auto mi_StanceIdleAction = VarOf<std::int32_t>(kVars, "mi_StanceIdleAction");
inline constexpr auto mi_PoleAction11 = VarOf<std::int32_t>(kVars, "mi_PoleAction11");
inline constexpr auto mi_StanceLayerAction = VarOf<std::int32_t>(kVars, "mi_StanceLayerAction");
inline constexpr auto mi_WeaponSet = VarOf<std::int32_t>(kVars, "mi_WeaponSet");

// The deferred wall action.
inline constexpr auto mf_DeferredWallHeight = VarOf<float>(kVars, "mf_DeferredWallHeight");
inline constexpr auto mi_DeferredWallFlags = VarOf<std::int32_t>(kVars, "mi_DeferredWallFlags");
inline constexpr auto mv_DeferredWallPoint = VarOf<MATH_Vector>(kVars, "mv_DeferredWallPoint");
inline constexpr auto mi_DeferredWallOnTop = VarOf<std::int32_t>(kVars, "mi_DeferredWallOnTop");
inline constexpr auto mv_DeferredWallDir = VarOf<MATH_Vector>(kVars, "mv_DeferredWallDir");
inline constexpr auto mv_DeferredWallNormal = VarOf<MATH_Vector>(kVars, "mv_DeferredWallNormal");
inline constexpr auto mi_DeferredWallKind = VarOf<std::int32_t>(kVars, "mi_DeferredWallKind");
inline constexpr auto mi_DeferredWallAction = VarOf<std::int32_t>(kVars, "mi_DeferredWallAction");
inline constexpr auto mf_WallActionTime = VarOf<float>(kVars, "mf_WallActionTime");

// The bounces.
inline constexpr auto mb_TakeOffFlagB = VarOf<std::int32_t>(kVars, "mb_TakeOffFlagB");
inline constexpr auto mf_AirContactTime = VarOf<float>(kVars, "mf_AirContactTime");

// Life, Ash, the refill and the stored stats.
inline constexpr auto mi_LifeMax = VarOf<std::int32_t>(kVars, "mi_LifeMax");
inline constexpr auto mi_Power = VarOf<std::int32_t>(kVars, "mi_Power");
inline constexpr auto mi_PowerMax = VarOf<std::int32_t>(kVars, "mi_PowerMax");
inline constexpr auto mi_UpgradeLevel = VarOf<std::int32_t>(kVars, "mi_UpgradeLevel");
inline constexpr auto mi_LifeUpgradeBits = VarOf<std::int32_t>(kVars, "mi_LifeUpgradeBits");
inline constexpr auto mi_SaveRecordId = VarOf<std::int32_t>(kVars, "mi_SaveRecordId");
inline constexpr auto mo_HangObject = VarOf<std::uint32_t>(kVars, "mo_HangObject");
inline constexpr auto mao_CollectedWeapons = ArrayOf<std::uint32_t>(kVars, "mao_CollectedWeapons");

} // namespace scripts::Talvan
