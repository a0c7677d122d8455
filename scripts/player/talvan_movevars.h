// Handles of the player's variables that the ground, air and hang behaviours use, made from the
// description (the names are the block's; the comments say what the behaviours keep there).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_model.h"

namespace scripts::Talvan
{
// Movement on foot.
inline constexpr auto mf_MoveRamp = VarOf<float>(kVars, "mf_InputFactor", 40);
// The quoted name selects the variable in the block, and the handle's own name is just a label for
// it. To find every reader and writer, search for both names.
inline constexpr auto mf_MoveRatio = VarOf<float>(kVars, "mf_MoveAmount", 253);
// First index into mai_MoveActions. When a climb ends in movement, a value of 2 is replaced before
// the lookup: 1 with the main weapon drawn, otherwise 0.
inline constexpr auto mi_MoveStance = VarOf<std::int32_t>(kVars, "mi_MoveSet", 155);
// Shares its storage with the wall run's speed blend, so a value stored under that name is what a
// reader finds here.
inline constexpr auto mf_WalkBlend = VarOf<float>(kVars, "mf_WallRunSpeedBlend", 157);
inline constexpr auto mf_GroundSpeed = VarOf<float>(kVars, "mf_GroundSpeed", 220);
// The end of an obstacle climb stores -2 here under the name mi_MoveEntryMark3, before it picks
// the movement action.
inline constexpr auto mi_NextMoveAction = VarOf<std::int32_t>(kVars, "mi_MoveEntryMark3", 236);
// Holds a fn_GetRealTime stamp when the obstacle climb ends, so compare it with the real clock and
// not with scaled time.
inline constexpr auto mf_LastActionTime = VarOf<float>(kVars, "mf_ArmedMoveStart", 254);
// Stored beside the stamp above; the end of an obstacle climb sets it to 4.
inline constexpr auto mf_IdleDelay = VarOf<float>(kVars, "mf_ArmedMoveDelay", 302);
// One flag with mb_Button0Used: clearing it under either name clears it for both.
inline constexpr auto mb_JumpDisabled = VarOf<std::int32_t>(kVars, "mb_Button0Used", 256);
inline constexpr auto mb_NoMoveRamp = VarOf<std::int32_t>(kVars, "mb_StickDirHeld", 261);
inline constexpr auto mb_WalkToTarget = VarOf<std::int32_t>(kVars, "mb_ObjectLinked", 129);
// The obstacle climb stores 4 here on each step as mi_CommPositionParam, so a value found after a
// climb needn't be a wall-run phase.
inline constexpr auto mi_WallRunPhase = VarOf<std::int32_t>(kVars, "mi_CommPositionParam", 305);
inline constexpr auto mf_UTurnTime = VarOf<float>(kVars, "mf_UTurnTime", 330);
inline constexpr auto mi_ResetMoveAction = VarOf<std::int32_t>(kVars, "mi_ResetMoveAction", 349);
// Indexed {stance, movement}.
inline constexpr auto mai_MoveActions = Array2Of<std::int32_t>(kVars, "mai_MoveActions", 437);
inline constexpr auto mai_UTurnAction = RunOf<std::int32_t>(kVars, "mai_UTurnAction", 538);
inline constexpr auto mf_RunAnimFrequency = VarOf<float>(kVars, "mf_RunAnimFrequency", 80);
inline constexpr auto mf_RunLean = VarOf<float>(kVars, "mf_RunLean", 96);
inline constexpr auto mv_PrevFacing = VarOf<MATH_Vector>(kVars, "mv_PrevFacing", 62);
inline constexpr auto mf_ObstacleJumpTime = VarOf<float>(kVars, "mf_ApproachStartTime", 55);
inline constexpr auto mi_TargetJumpSource = VarOf<std::int32_t>(kVars, "mi_TargetJumpSource", 473);
// The same flag as mb_HasMainWeapon, so being able to fight and having the main weapon can't be
// set apart from each other.
inline constexpr auto mb_CanFight = VarOf<std::int32_t>(kVars, "mb_HasMainWeapon", 269);
inline constexpr auto mo_PickUpWeapon = VarOf<std::uint32_t>(kVars, "mo_WeaponOffer", 339);
// The side action of the beam or hang edge the player last stepped onto.
inline constexpr auto mi_EdgeSideAction = VarOf<std::int32_t>(kVars, "mi_WallRunAction", 237);

// The take-off and the flight.
inline constexpr auto mb_JumpHasTarget = VarOf<std::int32_t>(kVars, "mb_JumpOnTakeOff", 152);
// Shared with mb_CameraFlagA; mb_AirFlag776 below is the matching mb_CameraFlagB.
inline constexpr auto mb_HangTargetSet = VarOf<std::int32_t>(kVars, "mb_CameraFlagA", 211);
inline constexpr auto mf_JumpHeight = VarOf<float>(kVars, "mf_JumpHeight", 114);
inline constexpr auto mv_TakeOffPos = VarOf<MATH_Vector>(kVars, "mv_WallingEntryPos", 320);
// Kept apart from mv_TakeOffPos: writing the position doesn't update this height, so code that
// needs them to agree must set both.
inline constexpr auto mf_TakeOffHeight = VarOf<float>(kVars, "mf_WallingEntryZ", 77);
inline constexpr auto mb_TakeOffFlag = VarOf<std::int32_t>(kVars, "mb_WallingWallFound", 167);
inline constexpr auto mi_JumpRepeatCount = VarOf<std::int32_t>(kVars, "mi_JumpRepeatCount", 306);
inline constexpr auto mf_JumpRepeatTime = VarOf<float>(kVars, "mf_JumpRepeatTime", 23);
// The letters of the block's take-off flags don't follow the order here: this is flag B,
// mb_WallReach is flag A and mi_StillFrames is flag C.
inline constexpr auto mb_ScreamDone = VarOf<std::int32_t>(kVars, "mb_TakeOffFlagB", 130);
inline constexpr auto mb_WallReach = VarOf<std::int32_t>(kVars, "mb_TakeOffFlagA", 131);
inline constexpr auto mb_AirFlag928 = VarOf<std::int32_t>(kVars, "mb_HurtInHang", 132);
inline constexpr auto mb_AirFlag1396 = VarOf<std::int32_t>(kVars, "mb_WallRunJumpUp", 186);
inline constexpr auto mb_AirFlag776 = VarOf<std::int32_t>(kVars, "mb_CameraFlagB", 111);
inline constexpr auto mi_Int780 = VarOf<std::int32_t>(kVars, "mi_Int780", 112);
inline constexpr auto mb_JumpOffSide = VarOf<std::int32_t>(kVars, "mb_ClearOnJumpOff", 348);
// The block names this a flag, but the storage is a full integer and can hold a count. Code that
// tests it as a flag sees any nonzero count as set.
inline constexpr auto mi_StillFrames = VarOf<std::int32_t>(kVars, "mb_TakeOffFlagC", 298);
inline constexpr auto mf_UnstickTime = VarOf<float>(kVars, "mf_AirContactTime", 299);
inline constexpr auto mi_CameraMode = VarOf<std::int32_t>(kVars, "mi_CommActionParam", 120);
// The obstacle climb stores 3 here on every step, including the one on which it ends.
inline constexpr auto mi_CommAction = VarOf<std::int32_t>(kVars, "mi_CommAction", 285);
// The obstacle climb stores 9 and the looped actions store 11, each on every step, so a value
// written once from elsewhere is replaced while they run.
inline constexpr auto mi_CommPosition = VarOf<std::int32_t>(kVars, "mi_CommPosition", 142);
// The obstacle climb stores 2. The looped action step doesn't write it, so an earlier value can
// remain beside that step's position of 11.
inline constexpr auto mi_CommMode = VarOf<std::int32_t>(kVars, "mi_CommMode", 141);
inline constexpr auto mv_AirLeaveSpeed = VarOf<MATH_Vector>(kVars, "mv_AirLeaveSpeed", 33);
// The block's mo_HangObject. Leaving the looped actions sends a message to the object stored here,
// and an accepted hurt resets it to kNoObject, so storing a contact here also chooses who those
// paths act on.
inline constexpr auto mo_ContactObject = VarOf<std::uint32_t>(kVars, "mo_HangObject", 12);

// The hang.
inline constexpr auto mi_HangAction = VarOf<std::int32_t>(kVars, "mi_HangAction136", 400);
// The hang actions carry the block's numbers with gaps: 137, 138, 141, 142 and 151 here, and 144
// for the let-go action further down. Match them by number, not by their order.
inline constexpr auto mi_ShimmyLeftAction = VarOf<std::int32_t>(kVars, "mi_HangAction137", 507);
inline constexpr auto mi_ShimmyRightAction = VarOf<std::int32_t>(kVars, "mi_HangAction138", 527);
inline constexpr auto mi_ReleaseAction = VarOf<std::int32_t>(kVars, "mi_HangAction141", 440);
inline constexpr auto mi_PullUpAction = VarOf<std::int32_t>(kVars, "mi_HangAction142", 488);
inline constexpr auto mi_JumpUpAction = VarOf<std::int32_t>(kVars, "mi_HangAction151", 401);
inline constexpr auto mv_HangOffset = VarOf<MATH_Vector>(kVars, "mv_HangOffset", 346);
inline constexpr auto mv_HangPoint = VarOf<MATH_Vector>(kVars, "mv_HangPoint", 170);
inline constexpr auto mi_EdgeFlags = VarOf<std::int32_t>(kVars, "mi_HangFlags", 297);
inline constexpr auto mi_ShimmySide = VarOf<std::int32_t>(kVars, "mi_State7Clear2", 209);
// This angle and the next one share storage with the wall run's two stick angles. Write them
// before reading them in a hang, or a value left by a wall run may be used.
inline constexpr auto mf_ShimmyStickAngle = VarOf<float>(kVars, "mf_WallRunStickAngle", 233);
inline constexpr auto mf_ShimmyLatchAngle = VarOf<float>(kVars, "mf_WallRunStickWorldAngle", 345);
// Easily confused with mf_LetGoTime: this one is the block's mf_TurnStartTime, the other is
// mf_ReleaseTurnTime, and writing one leaves the other alone.
inline constexpr auto mf_ReleaseTime = VarOf<float>(kVars, "mf_TurnStartTime", 137);
inline constexpr auto mf_HangStanceTime = VarOf<float>(kVars, "mf_HangStanceTime", 247);
inline constexpr auto mf_WallActionStamp = VarOf<float>(kVars, "mf_WallActionTime", 275);
inline constexpr auto mb_ReleaseRequest = VarOf<std::int32_t>(kVars, "mb_LeaveRequested", 183);
inline constexpr auto mf_HangMarker = VarOf<float>(kVars, "mf_HangMarker", 283);
inline constexpr auto mi_State7Clear1 = VarOf<std::int32_t>(kVars, "mi_State7Clear1", 248);
inline constexpr auto mv_HangStick = VarOf<MATH_Vector>(kVars, "mv_InputResetVec", 329);
inline constexpr auto mi_EdgeClimbHeld = VarOf<std::int32_t>(kVars, "mi_EdgeClimbHeld", 274);
inline constexpr auto mi_EdgeClimbCount = VarOf<std::int32_t>(kVars, "mi_EdgeClimbCount", 31);
inline constexpr auto mi_EdgeLastItem = VarOf<std::int32_t>(kVars, "mi_EdgeLastItem", 343);
inline constexpr auto mi_EdgeJumpRequest = VarOf<std::int32_t>(kVars, "mi_EdgeJumpRequest", 246);
// The let-go action of the hang set and the time of the last let-go.
inline constexpr auto mi_LetGoAction = VarOf<std::int32_t>(kVars, "mi_HangAction144", 367);
inline constexpr auto mf_LetGoTime = VarOf<float>(kVars, "mf_ReleaseTurnTime", 316);
// The wall-run actions' variant: 0, 1 or 2 lower.
inline constexpr auto mi_MoveVariant = VarOf<std::int32_t>(kVars, "mi_WallingKind", 215);
inline constexpr auto mv_EffectsPos = VarOf<MATH_Vector>(kVars, "mv_EffectsPos", 295);
inline constexpr auto mi_PrevAction = VarOf<std::int32_t>(kVars, "mi_PrevAction", 169);
// Shares its storage with mb_AttackRequested, so a set value can come from either use.
inline constexpr auto mi_ColumnJumping = VarOf<std::int32_t>(kVars, "mb_AttackRequested", 28);
// The two carriers the player may hang from or ride.
inline constexpr auto mo_CarrierA = VarOf<std::uint32_t>(kVars, "mp_WorldResourceA", 414);
inline constexpr auto mo_CarrierB = VarOf<std::uint32_t>(kVars, "mp_WorldResourceB", 424);

// The climb onto an obstacle.
inline constexpr auto mb_ClimbAlongNormal = VarOf<std::int32_t>(kVars, "mb_ClimbFaceTurn", 184);
// The obstacle climb reads this as mb_ClimbVaultOver: nonzero makes it slide toward the target and
// finish on the far side, where the flag is cleared.
inline constexpr auto mb_ClimbHasTarget = VarOf<std::int32_t>(kVars, "mb_ClimbVaultOver", 185);
// The slide uses only x and y; z becomes the player's height if the vault ends in a hang.
inline constexpr auto mv_ClimbTarget = VarOf<MATH_Vector>(kVars, "mv_ClimbVaultPoint", 317);
// Nonzero makes the end of the climb look for a nearby hot spot, after which it is cleared. It
// counts only when the vault flag is zero.
inline constexpr auto mb_ClimbOntoWalkEdge = VarOf<std::int32_t>(kVars, "mb_ClimbToWallRun", 318);
// Must be a real-time stamp, because the slide's 0.2 window is measured from it with the real
// clock.
inline constexpr auto mf_ClimbStartTime = VarOf<float>(kVars, "mf_ClimbStartTime", 276);
// One reference with mo_Target: replacing the near enemy also replaces the target for code that
// uses that name.
inline constexpr auto mo_NearEnemy = VarOf<std::uint32_t>(kVars, "mo_Target", 148);
// The frame update's and the upkeep's records.
inline constexpr auto mi_ActionItem = VarOf<std::int32_t>(kVars, "mi_ActionItem", 5);
// Shares its storage with mv_FightWallRef, and the next handle with mf_FightZoneTime, so neither
// record survives a write under the fight's names.
inline constexpr auto mv_LastPos = VarOf<MATH_Vector>(kVars, "mv_FightWallRef", 91);
inline constexpr auto mf_IdleSince = VarOf<float>(kVars, "mf_FightZoneTime", 63);
inline constexpr auto mv_CarrierPos = VarOf<MATH_Vector>(kVars, "mv_CarrierPos", 32);
inline constexpr auto mv_CarrierPrevPos = VarOf<MATH_Vector>(kVars, "mv_CarrierPrevPos", 208);
inline constexpr auto mf_LastGroundedTime = VarOf<float>(kVars, "mf_LastGroundedTime", 347);
inline constexpr auto mi_PushMode = VarOf<std::int32_t>(kVars, "mi_EventMode255", 333);
inline constexpr auto mv_PushVector = VarOf<MATH_Vector>(kVars, "mv_PushVector", 45);
// Separate from mv_PushVector, so changing the vector leaves the strength as it was.
inline constexpr auto mf_PushStrength = VarOf<float>(kVars, "mf_PushStrength", 286);
inline constexpr auto mi_AnimSpeedSteps = VarOf<std::int32_t>(kVars, "mi_AnimSpeedSteps", 460);
inline constexpr auto mi_Int5160 = VarOf<std::int32_t>(kVars, "mi_FootprintRequest", 547);
// Nonzero makes fn_ProcessCommonMessages return before its loop, so the player takes no cinematic,
// hurt or event message meanwhile.
inline constexpr auto mi_Int3124 = VarOf<std::int32_t>(kVars, "mb_MessagesOff", 399);
inline constexpr auto mi_TouchNotified = VarOf<std::int32_t>(kVars, "mb_NoAirPushOff", 403);

} // namespace scripts::Talvan
