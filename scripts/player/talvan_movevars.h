// Handles of the player's variables that the ground, air and hang behaviours use, made from the
// description (the names are the block's; the comments say what the behaviours keep there).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
// Movement on foot.
inline constexpr auto mf_MoveRamp = VarOf<float>(kVars, "mf_InputFactor");
inline constexpr auto mf_MoveRatio = VarOf<float>(kVars, "mf_MoveAmount");
inline constexpr auto mi_MoveStance = VarOf<std::int32_t>(kVars, "mi_MoveSet");
inline constexpr auto mf_WalkBlend = VarOf<float>(kVars, "mf_WallRunSpeedBlend");
inline constexpr auto mf_GroundSpeed = VarOf<float>(kVars, "mf_GroundSpeed");
inline constexpr auto mi_NextMoveAction = VarOf<std::int32_t>(kVars, "mi_MoveEntryMark3");
inline constexpr auto mf_LastActionTime = VarOf<float>(kVars, "mf_ArmedMoveStart");
inline constexpr auto mf_IdleDelay = VarOf<float>(kVars, "mf_ArmedMoveDelay");
inline constexpr auto mb_JumpDisabled = VarOf<std::int32_t>(kVars, "mb_Button0Used");
inline constexpr auto mb_NoMoveRamp = VarOf<std::int32_t>(kVars, "mb_StickDirHeld");
inline constexpr auto mb_WalkToTarget = VarOf<std::int32_t>(kVars, "mb_ObjectLinked");
inline constexpr auto mi_WallRunPhase = VarOf<std::int32_t>(kVars, "mi_CommPositionParam");
inline constexpr auto mf_UTurnTime = VarOf<float>(kVars, "mf_UTurnTime");
inline constexpr auto mi_ResetMoveAction = VarOf<std::int32_t>(kVars, "mi_ResetMoveAction");
// Indexed {stance, movement}.
inline constexpr auto mai_MoveActions = Array2Of<std::int32_t>(kVars, "mai_MoveActions");
inline constexpr auto mai_UTurnAction = RunOf<std::int32_t>(kVars, "mai_UTurnAction");
inline constexpr auto mf_RunAnimFrequency = VarOf<float>(kVars, "mf_RunAnimFrequency");
inline constexpr auto mf_RunLean = VarOf<float>(kVars, "mf_RunLean");
inline constexpr auto mv_PrevFacing = VarOf<MATH_Vector>(kVars, "mv_PrevFacing");
inline constexpr auto mf_ObstacleJumpTime = VarOf<float>(kVars, "mf_ApproachStartTime");
inline constexpr auto mi_TargetJumpSource = VarOf<std::int32_t>(kVars, "mi_TargetJumpSource");
inline constexpr auto mb_CanFight = VarOf<std::int32_t>(kVars, "mb_HasMainWeapon");
inline constexpr auto mo_PickUpWeapon = VarOf<std::uint32_t>(kVars, "mo_WeaponOffer");
// The side action of the beam or hang edge the player last stepped onto.
inline constexpr auto mi_EdgeSideAction = VarOf<std::int32_t>(kVars, "mi_WallRunAction");

// The take-off and the flight.
inline constexpr auto mb_JumpHasTarget = VarOf<std::int32_t>(kVars, "mb_JumpOnTakeOff");
inline constexpr auto mb_HangTargetSet = VarOf<std::int32_t>(kVars, "mb_CameraFlagA");
inline constexpr auto mf_JumpHeight = VarOf<float>(kVars, "mf_JumpHeight");
inline constexpr auto mv_TakeOffPos = VarOf<MATH_Vector>(kVars, "mv_WallingEntryPos");
inline constexpr auto mf_TakeOffHeight = VarOf<float>(kVars, "mf_WallingEntryZ");
inline constexpr auto mb_TakeOffFlag = VarOf<std::int32_t>(kVars, "mb_WallingWallFound");
inline constexpr auto mi_JumpRepeatCount = VarOf<std::int32_t>(kVars, "mi_JumpRepeatCount");
inline constexpr auto mf_JumpRepeatTime = VarOf<float>(kVars, "mf_JumpRepeatTime");
inline constexpr auto mb_ScreamDone = VarOf<std::int32_t>(kVars, "mb_TakeOffFlagB");
inline constexpr auto mb_WallReach = VarOf<std::int32_t>(kVars, "mb_TakeOffFlagA");
inline constexpr auto mb_AirFlag928 = VarOf<std::int32_t>(kVars, "mb_HurtInHang");
inline constexpr auto mb_AirFlag1396 = VarOf<std::int32_t>(kVars, "mb_WallRunJumpUp");
inline constexpr auto mb_AirFlag776 = VarOf<std::int32_t>(kVars, "mb_CameraFlagB");
inline constexpr auto mi_Int780 = VarOf<std::int32_t>(kVars, "mi_Int780");
inline constexpr auto mb_JumpOffSide = VarOf<std::int32_t>(kVars, "mb_ClearOnJumpOff");
inline constexpr auto mi_StillFrames = VarOf<std::int32_t>(kVars, "mb_TakeOffFlagC");
inline constexpr auto mf_UnstickTime = VarOf<float>(kVars, "mf_AirContactTime");
inline constexpr auto mi_CameraMode = VarOf<std::int32_t>(kVars, "mi_CommActionParam");
inline constexpr auto mi_CommAction = VarOf<std::int32_t>(kVars, "mi_CommAction");
inline constexpr auto mi_CommPosition = VarOf<std::int32_t>(kVars, "mi_CommPosition");
inline constexpr auto mi_CommMode = VarOf<std::int32_t>(kVars, "mi_CommMode");
inline constexpr auto mv_AirLeaveSpeed = VarOf<MATH_Vector>(kVars, "mv_AirLeaveSpeed");
inline constexpr auto mo_ContactObject = VarOf<std::uint32_t>(kVars, "mo_HangObject");

// The hang.
inline constexpr auto mi_HangAction = VarOf<std::int32_t>(kVars, "mi_HangAction136");
inline constexpr auto mi_ShimmyLeftAction = VarOf<std::int32_t>(kVars, "mi_HangAction137");
inline constexpr auto mi_ShimmyRightAction = VarOf<std::int32_t>(kVars, "mi_HangAction138");
inline constexpr auto mi_ReleaseAction = VarOf<std::int32_t>(kVars, "mi_HangAction141");
inline constexpr auto mi_PullUpAction = VarOf<std::int32_t>(kVars, "mi_HangAction142");
inline constexpr auto mi_JumpUpAction = VarOf<std::int32_t>(kVars, "mi_HangAction151");
inline constexpr auto mv_HangOffset = VarOf<MATH_Vector>(kVars, "mv_HangOffset");
inline constexpr auto mv_HangPoint = VarOf<MATH_Vector>(kVars, "mv_HangPoint");
inline constexpr auto mi_EdgeFlags = VarOf<std::int32_t>(kVars, "mi_HangFlags");
inline constexpr auto mi_ShimmySide = VarOf<std::int32_t>(kVars, "mi_State7Clear2");
inline constexpr auto mf_ShimmyStickAngle = VarOf<float>(kVars, "mf_WallRunStickAngle");
inline constexpr auto mf_ShimmyLatchAngle = VarOf<float>(kVars, "mf_WallRunStickWorldAngle");
inline constexpr auto mf_ReleaseTime = VarOf<float>(kVars, "mf_TurnStartTime");
inline constexpr auto mf_HangStanceTime = VarOf<float>(kVars, "mf_HangStanceTime");
inline constexpr auto mf_WallActionStamp = VarOf<float>(kVars, "mf_WallActionTime");
inline constexpr auto mb_ReleaseRequest = VarOf<std::int32_t>(kVars, "mb_LeaveRequested");
inline constexpr auto mf_HangMarker = VarOf<float>(kVars, "mf_HangMarker");
inline constexpr auto mi_State7Clear1 = VarOf<std::int32_t>(kVars, "mi_State7Clear1");
inline constexpr auto mv_HangStick = VarOf<MATH_Vector>(kVars, "mv_InputResetVec");
inline constexpr auto mi_EdgeClimbHeld = VarOf<std::int32_t>(kVars, "mi_EdgeClimbHeld");
inline constexpr auto mi_EdgeClimbCount = VarOf<std::int32_t>(kVars, "mi_EdgeClimbCount");
inline constexpr auto mi_EdgeLastItem = VarOf<std::int32_t>(kVars, "mi_EdgeLastItem");
inline constexpr auto mi_EdgeJumpRequest = VarOf<std::int32_t>(kVars, "mi_EdgeJumpRequest");
// The let-go action of the hang set and the time of the last let-go.
inline constexpr auto mi_LetGoAction = VarOf<std::int32_t>(kVars, "mi_HangAction144");
inline constexpr auto mf_LetGoTime = VarOf<float>(kVars, "mf_ReleaseTurnTime");
// The wall-run actions' variant: 0, 1 or 2 lower.
inline constexpr auto mi_MoveVariant = VarOf<std::int32_t>(kVars, "mi_WallingKind");
inline constexpr auto mv_EffectsPos = VarOf<MATH_Vector>(kVars, "mv_EffectsPos");
inline constexpr auto mi_PrevAction = VarOf<std::int32_t>(kVars, "mi_PrevAction");
inline constexpr auto mi_ColumnJumping = VarOf<std::int32_t>(kVars, "mb_AttackRequested");
// The two carriers the player may hang from or ride.
inline constexpr auto mo_CarrierA = VarOf<std::uint32_t>(kVars, "mp_WorldResourceA");
inline constexpr auto mo_CarrierB = VarOf<std::uint32_t>(kVars, "mp_WorldResourceB");

// The climb onto an obstacle.
inline constexpr auto mb_ClimbAlongNormal = VarOf<std::int32_t>(kVars, "mb_ClimbFaceTurn");
inline constexpr auto mb_ClimbHasTarget = VarOf<std::int32_t>(kVars, "mb_ClimbVaultOver");
inline constexpr auto mv_ClimbTarget = VarOf<MATH_Vector>(kVars, "mv_ClimbVaultPoint");
inline constexpr auto mb_ClimbOntoWalkEdge = VarOf<std::int32_t>(kVars, "mb_ClimbToWallRun");
inline constexpr auto mf_ClimbStartTime = VarOf<float>(kVars, "mf_ClimbStartTime");
inline constexpr auto mo_NearEnemy = VarOf<std::uint32_t>(kVars, "mo_Target");
// The frame update's and the upkeep's records.
inline constexpr auto mi_ActionItem = VarOf<std::int32_t>(kVars, "mi_ActionItem");
inline constexpr auto mv_LastPos = VarOf<MATH_Vector>(kVars, "mv_FightWallRef");
inline constexpr auto mf_IdleSince = VarOf<float>(kVars, "mf_FightZoneTime");
inline constexpr auto mv_CarrierPos = VarOf<MATH_Vector>(kVars, "mv_CarrierPos");
inline constexpr auto mv_CarrierPrevPos = VarOf<MATH_Vector>(kVars, "mv_CarrierPrevPos");
inline constexpr auto mf_LastGroundedTime = VarOf<float>(kVars, "mf_LastGroundedTime");
inline constexpr auto mi_PushMode = VarOf<std::int32_t>(kVars, "mi_EventMode255");
inline constexpr auto mv_PushVector = VarOf<MATH_Vector>(kVars, "mv_PushVector");
inline constexpr auto mf_PushStrength = VarOf<float>(kVars, "mf_PushStrength");
inline constexpr auto mi_AnimSpeedSteps = VarOf<std::int32_t>(kVars, "mi_AnimSpeedSteps");
inline constexpr auto mi_Int5160 = VarOf<std::int32_t>(kVars, "mi_FootprintRequest");
inline constexpr auto mi_Int3124 = VarOf<std::int32_t>(kVars, "mb_MessagesOff");
inline constexpr auto mi_TouchNotified = VarOf<std::int32_t>(kVars, "mb_NoAirPushOff");

} // namespace scripts::Talvan
