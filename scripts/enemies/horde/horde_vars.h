// The handles of the Horde's variables, and the element index of its runs of several dimensions.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/horde/horde_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace scripts::Horde
{

// Each handle ties a value type to a name and to its number in kVars, and Get, Set, GetAt and
// SetAt take the handle in place of a raw slot. The numbers run from 0 to 239 in the order of the
// lines, and the type decides how the stored bits are read. This first one is the wait before the
// next burst of sparks: it falls by the frame time and is reloaded once it is no longer above
// zero.
inline constexpr auto mf_Boost_SparkTimer = VarOf<float>(kVars, "mf_Boost_SparkTimer", 0);
// The playing speed that fn_Anim_UpdateFrequency passes on for channel 0. Each move toward
// mf_Anim_TargetFrequency is clamped on the target, so the two become exactly equal and the
// equality test that ends the change can succeed.
inline constexpr auto mf_Anim_Frequency = VarOf<float>(kVars, "mf_Anim_Frequency", 1);
inline constexpr auto mi_Avoid_State = VarOf<std::int32_t>(kVars, "mi_Avoid_State", 2);
inline constexpr auto mf_Reaction_Timer = VarOf<float>(kVars, "mf_Reaction_Timer", 3);
inline constexpr auto mv_LastFreePosition = VarOf<MATH_Vector>(kVars, "mv_LastFreePosition", 4);
inline constexpr auto mi_ActorFlags = VarOf<std::int32_t>(kVars, "mi_ActorFlags", 5);
inline constexpr auto mi_Layout_Slot = VarOf<std::int32_t>(kVars, "mi_Layout_Slot", 6);
inline constexpr auto mf_Layout_Timer = VarOf<float>(kVars, "mf_Layout_Timer", 7);
inline constexpr auto mf_SlowMotion_TimeFactor = VarOf<float>(kVars, "mf_SlowMotion_TimeFactor", 8);
inline constexpr auto mf_Anim_BaseFrequency = VarOf<float>(kVars, "mf_Anim_BaseFrequency", 9);
inline constexpr auto mf_TimedPush_Speed = VarOf<float>(kVars, "mf_TimedPush_Speed", 10);
inline constexpr auto mf_TimedPush_Timer = VarOf<float>(kVars, "mf_TimedPush_Timer", 11);
inline constexpr auto mi_HurtSubKind = VarOf<std::int32_t>(kVars, "mi_HurtSubKind", 12);
inline constexpr auto mv_Wall_Probe = VarOf<MATH_Vector>(kVars, "mv_Wall_Probe", 13);
inline constexpr auto mf_Action_Timer = VarOf<float>(kVars, "mf_Action_Timer", 14);
inline constexpr auto mi_Anim_LastItem = VarOf<std::int32_t>(kVars, "mi_Anim_LastItem", 15);
inline constexpr auto mf_HitPointsRatio = VarOf<float>(kVars, "mf_HitPointsRatio", 16);
inline constexpr auto mv_Turn_Cross = VarOf<MATH_Vector>(kVars, "mv_Turn_Cross", 17);
inline constexpr auto mf_Turn_Dot = VarOf<float>(kVars, "mf_Turn_Dot", 18);
inline constexpr auto mi_Removed = VarOf<std::int32_t>(kVars, "mi_Removed", 19);
inline constexpr auto mi_Bump_State = VarOf<std::int32_t>(kVars, "mi_Bump_State", 20);
// The trail state of each weapon slot: 0 is skipped, 1 and 2 drive the level in opposite
// directions. State 2 returns to 0 when its fade time lies outside the fade span, while state 1
// stays until something else writes it.
inline constexpr auto mai_WeaponTrail = RunOf<std::int32_t>(kVars, "mai_WeaponTrail", 21);
inline constexpr auto mo_FightTarget = VarOf<ObjRef>(kVars, "mo_FightTarget", 22);
inline constexpr auto mo_SecondTarget = VarOf<ObjRef>(kVars, "mo_SecondTarget", 23);
inline constexpr auto mb_StrikeArmed = VarOf<std::int32_t>(kVars, "mb_StrikeArmed", 24);
inline constexpr auto mi_HurtLevel = VarOf<std::int32_t>(kVars, "mi_HurtLevel", 25);
inline constexpr auto mf_HurtDamage = VarOf<float>(kVars, "mf_HurtDamage", 26);
inline constexpr auto mi_TurnAllowed = VarOf<std::int32_t>(kVars, "mi_TurnAllowed", 27);
inline constexpr auto maf_SlowMotion_Factor = RunOf<float>(kVars, "maf_SlowMotion_Factor", 28);
inline constexpr auto mi_SlowMotion_Count = VarOf<std::int32_t>(kVars, "mi_SlowMotion_Count", 29);
// How fast the frequency moves, per unit of time. It climbs by mf_Anim_RateStep once a frame, not
// scaled by the frame time, and stops at mf_Anim_RateMax; a rate found above that bound falls
// straight to 0 and climbs again from there.
inline constexpr auto mf_Anim_Rate = VarOf<float>(kVars, "mf_Anim_Rate", 30);
inline constexpr auto mf_Push_Accel = VarOf<float>(kVars, "mf_Push_Accel", 31);
inline constexpr auto mv_Push_Dir = VarOf<MATH_Vector>(kVars, "mv_Push_Dir", 32);
inline constexpr auto mi_BodyHitWindow = VarOf<std::int32_t>(kVars, "mi_BodyHitWindow", 33);
inline constexpr auto mf_Watch_Timer = VarOf<float>(kVars, "mf_Watch_Timer", 34);
inline constexpr auto mf_LOS_SinceRequest = VarOf<float>(kVars, "mf_LOS_SinceRequest", 35);
inline constexpr auto mi_LowStage = VarOf<std::int32_t>(kVars, "mi_LowStage", 36);
inline constexpr auto mv_LookPoint = VarOf<MATH_Vector>(kVars, "mv_LookPoint", 37);
inline constexpr auto mf_Anim_FrequencyFactor = VarOf<float>(kVars, "mf_Anim_FrequencyFactor", 38);
inline constexpr auto mf_Push_Decel = VarOf<float>(kVars, "mf_Push_Decel", 39);
inline constexpr auto mv_Avoid_Point = VarOf<MATH_Vector>(kVars, "mv_Avoid_Point", 40);
inline constexpr auto mv_Approach_Dest = VarOf<MATH_Vector>(kVars, "mv_Approach_Dest", 41);
inline constexpr auto mi_HurtPower = VarOf<std::int32_t>(kVars, "mi_HurtPower", 42);
inline constexpr auto mf_TurnTimer = VarOf<float>(kVars, "mf_TurnTimer", 43);
inline constexpr auto mb_Anim_FrequencyOverride = VarOf<std::int32_t>(kVars, "mb_Anim_FrequencyOverride", 44);
inline constexpr auto mf_Push_Remaining = VarOf<float>(kVars, "mf_Push_Remaining", 45);
inline constexpr auto mv_Push_Start = VarOf<MATH_Vector>(kVars, "mv_Push_Start", 46);
inline constexpr auto mf_LOS_Cooldown = VarOf<float>(kVars, "mf_LOS_Cooldown", 47);
inline constexpr auto mv_HurtDir = VarOf<MATH_Vector>(kVars, "mv_HurtDir", 48);
inline constexpr auto mi_ReactionFlags = VarOf<std::int32_t>(kVars, "mi_ReactionFlags", 49);
inline constexpr auto mi_Attack_ItemBits = VarOf<std::int32_t>(kVars, "mi_Attack_ItemBits", 50);
inline constexpr auto mf_Death_Timer = VarOf<float>(kVars, "mf_Death_Timer", 51);
// The bound for mf_Anim_Rate. It goes back to 0 together with the rate and both steps once the
// target frequency is reached, so a new change has to set it again before the rate can climb.
inline constexpr auto mf_Anim_RateMax = VarOf<float>(kVars, "mf_Anim_RateMax", 52);
// The fade time of each weapon slot, read against the span of 0.5. fn_WeaponTrail_Fade reads it
// without advancing it, and both ends of the span count as outside.
inline constexpr auto maf_WeaponTrailFade = RunOf<float>(kVars, "maf_WeaponTrailFade", 53);
inline constexpr auto mi_LOS_Requested = VarOf<std::int32_t>(kVars, "mi_LOS_Requested", 54);
inline constexpr auto mi_AggressorMove = VarOf<std::int32_t>(kVars, "mi_AggressorMove", 55);
inline constexpr auto mi_HurtStyle = VarOf<std::int32_t>(kVars, "mi_HurtStyle", 56);
inline constexpr auto mv_Action_StartPos = VarOf<MATH_Vector>(kVars, "mv_Action_StartPos", 57);
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target", 58);
inline constexpr auto mf_Idle_Delay = VarOf<float>(kVars, "mf_Idle_Delay", 59);
inline constexpr auto mfn_PreviousBehaviour = VarOf<std::uint32_t>(kVars, "mfn_PreviousBehaviour", 60);
inline constexpr auto mi_HitPoints = VarOf<std::int32_t>(kVars, "mi_HitPoints", 61);
inline constexpr auto mf_Taunt_Delay = VarOf<float>(kVars, "mf_Taunt_Delay", 62);
inline constexpr auto mf_Push_Speed = VarOf<float>(kVars, "mf_Push_Speed", 63);
inline constexpr auto mo_Push_Toward = VarOf<ObjRef>(kVars, "mo_Push_Toward", 64);
inline constexpr auto mv_Bump_Point = VarOf<MATH_Vector>(kVars, "mv_Bump_Point", 65);
inline constexpr auto mv_TimedPush_Dir = VarOf<MATH_Vector>(kVars, "mv_TimedPush_Dir", 66);
inline constexpr auto mb_StrikeRequest = VarOf<std::int32_t>(kVars, "mb_StrikeRequest", 67);
inline constexpr auto mi_AggressorAnswerX = VarOf<std::int32_t>(kVars, "mi_AggressorAnswerX", 68);
inline constexpr auto mi_HurtFlags = VarOf<std::int32_t>(kVars, "mi_HurtFlags", 69);
inline constexpr auto mi_HurtKind = VarOf<std::int32_t>(kVars, "mi_HurtKind", 70);
inline constexpr auto mf_Turn_Speed = VarOf<float>(kVars, "mf_Turn_Speed", 71);
inline constexpr auto mi_PhysicsFlags = VarOf<std::int32_t>(kVars, "mi_PhysicsFlags", 72);
inline constexpr auto mv_Push_End = VarOf<MATH_Vector>(kVars, "mv_Push_End", 73);
inline constexpr auto mai_WeaponHit = RunOf<std::int32_t>(kVars, "mai_WeaponHit", 74);
inline constexpr auto mb_MarkCell = VarOf<std::int32_t>(kVars, "mb_MarkCell", 75);
inline constexpr auto mf_LOS_Validity = VarOf<float>(kVars, "mf_LOS_Validity", 76);
inline constexpr auto mi_HurtCount = VarOf<std::int32_t>(kVars, "mi_HurtCount", 77);
inline constexpr auto mi_Attack_ItemFlags = VarOf<std::int32_t>(kVars, "mi_Attack_ItemFlags", 78);
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State", 79);
inline constexpr auto mf_Wall_Timer = VarOf<float>(kVars, "mf_Wall_Timer", 80);
inline constexpr auto maf_SlowMotion_Remaining = RunOf<float>(kVars, "maf_SlowMotion_Remaining", 81);
// What is left of the boost. fn_Boost_Sparks counts it down while it is above zero and may leave
// it slightly negative; fn_Boost_Update takes any value at or below zero as the end and writes a
// clean 0.
inline constexpr auto mf_Boost_Timer = VarOf<float>(kVars, "mf_Boost_Timer", 82);
// Where mf_Anim_Frequency is heading, from above or below. Changing it while a change is running
// is harmless to the arithmetic, since the direction is chosen anew each frame from the two
// current values.
inline constexpr auto mf_Anim_TargetFrequency = VarOf<float>(kVars, "mf_Anim_TargetFrequency", 83);
inline constexpr auto mf_Push_TargetSpeed = VarOf<float>(kVars, "mf_Push_TargetSpeed", 84);
inline constexpr auto mi_Push_Value = VarOf<std::int32_t>(kVars, "mi_Push_Value", 85);
inline constexpr auto mf_Bump_Timer = VarOf<float>(kVars, "mf_Bump_Timer", 86);
inline constexpr auto mo_HurtObject = VarOf<ObjRef>(kVars, "mo_HurtObject", 87);
inline constexpr auto mo_LastAggressor = VarOf<ObjRef>(kVars, "mo_LastAggressor", 88);
inline constexpr auto mf_Engage_Clock = VarOf<float>(kVars, "mf_Engage_Clock", 89);
// A set of bits. Bit 0 keeps fn_Head_LookAt from refreshing its aim, so the head blends back to
// rest while the bit is set; the head code ignores the other bits.
inline constexpr auto mi_WaitFlags = VarOf<std::int32_t>(kVars, "mi_WaitFlags", 90);
// Nonzero while the end of a boost is still due. mf_Boost_Timer alone can't tell a finished boost
// from one that never began, as both read 0; this flag makes the difference.
inline constexpr auto mb_Boost = VarOf<std::int32_t>(kVars, "mb_Boost", 91);
inline constexpr auto mf_Avoid_Timer = VarOf<float>(kVars, "mf_Avoid_Timer", 92);
inline constexpr auto mb_TargetVisible = VarOf<std::int32_t>(kVars, "mb_TargetVisible", 93);
inline constexpr auto mf_Layout_ResultB = VarOf<float>(kVars, "mf_Layout_ResultB", 94);
inline constexpr auto mf_Push_Duration = VarOf<float>(kVars, "mf_Push_Duration", 95);
inline constexpr auto mb_Combo = VarOf<std::int32_t>(kVars, "mb_Combo", 96);
inline constexpr auto mb_AttackGranted = VarOf<std::int32_t>(kVars, "mb_AttackGranted", 97);
inline constexpr auto mb_GridSnap = VarOf<std::int32_t>(kVars, "mb_GridSnap", 98);
// What the head looks at. With no object here the aim is not refreshed and the look weight runs
// down, which is the same path as for a target out of reach.
inline constexpr auto mo_LookTarget = VarOf<ObjRef>(kVars, "mo_LookTarget", 99);
inline constexpr auto mb_HasFightTarget = VarOf<std::int32_t>(kVars, "mb_HasFightTarget", 100);
inline constexpr auto mv_HurtPos = VarOf<MATH_Vector>(kVars, "mv_HurtPos", 101);
inline constexpr auto mi_HurtDirection = VarOf<std::int32_t>(kVars, "mi_HurtDirection", 102);
inline constexpr auto mi_Surface = VarOf<std::int32_t>(kVars, "mi_Surface", 103);
inline constexpr auto mv_LookDir = VarOf<MATH_Vector>(kVars, "mv_LookDir", 104);
// The value mf_Anim_RateStep eases toward while the rate is below its bound. Keeping it apart from
// the step lets the acceleration itself build up gradually instead of jumping.
inline constexpr auto mf_Anim_RateStepTarget = VarOf<float>(kVars, "mf_Anim_RateStepTarget", 105);
inline constexpr auto mf_TimedPush_Ramp = VarOf<float>(kVars, "mf_TimedPush_Ramp", 106);
inline constexpr auto mo_ApproachObject = VarOf<ObjRef>(kVars, "mo_ApproachObject", 107);
inline constexpr auto mi_WallSide = VarOf<std::int32_t>(kVars, "mi_WallSide", 108);
inline constexpr auto mi_ModeRequest = VarOf<std::int32_t>(kVars, "mi_ModeRequest", 109);
inline constexpr auto maf_SlowMotion_Duration = RunOf<float>(kVars, "maf_SlowMotion_Duration", 110);
// What is added to mf_Anim_Rate each frame. It closes a fraction of 0.2 times the frame time of
// its gap to the step target: with a gap of 1.0 and a frame time of 0.05, the step gains 0.01 in
// that frame.
inline constexpr auto mf_Anim_RateStep = VarOf<float>(kVars, "mf_Anim_RateStep", 111);
inline constexpr auto mi_Push_Kind = VarOf<std::int32_t>(kVars, "mi_Push_Kind", 112);
inline constexpr auto mb_TimedPush = VarOf<std::int32_t>(kVars, "mb_TimedPush", 113);
inline constexpr auto mi_HurtExtra2 = VarOf<std::int32_t>(kVars, "mi_HurtExtra2", 114);
inline constexpr auto mi_HurtExtra = VarOf<std::int32_t>(kVars, "mi_HurtExtra", 115);
inline constexpr auto mao_ZDE_History = RunOf<ObjRef>(kVars, "mao_ZDE_History", 116);
inline constexpr auto mi_PathIndex = VarOf<std::int32_t>(kVars, "mi_PathIndex", 117);
inline constexpr auto mi_AggressorAnswerY = VarOf<std::int32_t>(kVars, "mi_AggressorAnswerY", 118);
inline constexpr auto mi_HurtSize = VarOf<std::int32_t>(kVars, "mi_HurtSize", 119);
inline constexpr auto mi_Anim_LastAction = VarOf<std::int32_t>(kVars, "mi_Anim_LastAction", 120);
inline constexpr auto mv_TargetPos = VarOf<MATH_Vector>(kVars, "mv_TargetPos", 121);
inline constexpr auto mf_CrashDamage = VarOf<float>(kVars, "mf_CrashDamage", 122);
inline constexpr auto mi_DestKind = VarOf<std::int32_t>(kVars, "mi_DestKind", 123);
inline constexpr auto maf_AttackRange = RunOf<float>(kVars, "maf_AttackRange", 124);
// The direction each look slot is turning toward: the limited aim at the target, or the rest
// direction while the look fades out. The count of this run is what fn_Head_LookAt checks its slot
// against, so the other look runs, indexed with the same slot, must be at least as long.
inline constexpr auto mav_Look_Aim = RunOf<MATH_Vector>(kVars, "mav_Look_Aim", 125);
// The object duplicated when a boost ends. It may be empty: the effect is then left out, and the
// release and the fall still follow.
inline constexpr auto mo_BoostEndEffect = VarOf<ObjRef>(kVars, "mo_BoostEndEffect", 126);
inline constexpr auto mi_Entry_Action = VarOf<std::int32_t>(kVars, "mi_Entry_Action", 127);
inline constexpr auto mf_AttackReachExtra = VarOf<float>(kVars, "mf_AttackReachExtra", 128);
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode", 129);
inline constexpr auto mf_WallAttackReach = VarOf<float>(kVars, "mf_WallAttackReach", 130);
inline constexpr auto maf_PlayerFloat_Remaining = RunOf<float>(kVars, "maf_PlayerFloat_Remaining", 131);
// The result of AI_PartGen_AddEntry, kept so that the entry can be named later. It is left
// untouched when mb_PartGen is 0, so that flag has to be read before this value means anything.
inline constexpr auto mi_PartGenEntry = VarOf<std::int32_t>(kVars, "mi_PartGenEntry", 132);
inline constexpr auto mo_SpawnPoint = VarOf<ObjRef>(kVars, "mo_SpawnPoint", 133);
// The pelvis object, which has three uses in the visuals: its look is handed to the shared
// channels, it takes the spark triggers of the boost, and naming it in fn_HeadModifier_Set selects
// the actor's own head.
inline constexpr auto mo_Pelvis = VarOf<ObjRef>(kVars, "mo_Pelvis", 134);
inline constexpr auto mv_TargetSight = VarOf<MATH_Vector>(kVars, "mv_TargetSight", 135);
inline constexpr auto mfn_Behaviour_Idle = VarOf<std::uint32_t>(kVars, "mfn_Behaviour_Idle", 136);
inline constexpr auto mv_AttackOffset = VarOf<MATH_Vector>(kVars, "mv_AttackOffset", 137);
inline constexpr auto mi_Path_Cell = VarOf<std::int32_t>(kVars, "mi_Path_Cell", 138);
// The share of the look in the head's direction, from 0 for the rest direction to 1 for the full
// look. It changes by 10 per unit of time, so a full blend takes a tenth of a unit. A weight of 0
// with no aim to refresh leaves the head to its animation.
inline constexpr auto maf_Look_Weight = RunOf<float>(kVars, "maf_Look_Weight", 139);
inline constexpr auto maf_TurnAccel = RunOf<float>(kVars, "maf_TurnAccel", 140);
inline constexpr auto mb_AheadBlocked = VarOf<std::int32_t>(kVars, "mb_AheadBlocked", 141);
inline constexpr auto maf_Move_Window = RunOf<float>(kVars, "maf_Move_Window", 142);
inline constexpr auto mf_Repath_Timer = VarOf<float>(kVars, "mf_Repath_Timer", 143);
inline constexpr auto mai_AttackUses = RunOf<std::int32_t>(kVars, "mai_AttackUses", 144);
inline constexpr auto mai_PlayerFloat_Key = RunOf<std::int32_t>(kVars, "mai_PlayerFloat_Key", 145);
inline constexpr auto mai_Seq_Param = RunOf<std::int32_t>(kVars, "mai_Seq_Param", 146);
inline constexpr auto mo_CinematicLink = VarOf<ObjRef>(kVars, "mo_CinematicLink", 147);
inline constexpr auto mi_HitPointsMax = VarOf<std::int32_t>(kVars, "mi_HitPointsMax", 148);
inline constexpr auto mv_TargetDirXY = VarOf<MATH_Vector>(kVars, "mv_TargetDirXY", 149);
inline constexpr auto mai_AttackAction = RunOf<std::int32_t>(kVars, "mai_AttackAction", 150);
// The direction last applied to the head in each slot, and the start of the next turn. A vector of
// three zeros marks a slot that has not been used, and is replaced by the head's own sight before
// the first turn.
inline constexpr auto mav_Look_Current = RunOf<MATH_Vector>(kVars, "mav_Look_Current", 151);
// The place where the boost's end effect is put. It is a stored copy, so the effect appears at the
// position last written here and not at one asked of the object at that moment.
inline constexpr auto mv_Position = VarOf<MATH_Vector>(kVars, "mv_Position", 152);
inline constexpr auto mv_FromTargetSmooth = VarOf<MATH_Vector>(kVars, "mv_FromTargetSmooth", 153);
inline constexpr auto mb_CellMarked = VarOf<std::int32_t>(kVars, "mb_CellMarked", 154);
inline constexpr auto mi_JumpZone = VarOf<std::int32_t>(kVars, "mi_JumpZone", 155);
inline constexpr auto mao_HitSparkGen = RunOf<ObjRef>(kVars, "mao_HitSparkGen", 156);
inline constexpr auto mb_SpawnHold = VarOf<std::int32_t>(kVars, "mb_SpawnHold", 157);
inline constexpr auto mb_Debug = VarOf<std::int32_t>(kVars, "mb_Debug", 158);
inline constexpr auto mi_AttackPower = VarOf<std::int32_t>(kVars, "mi_AttackPower", 159);
inline constexpr auto mo_Self = VarOf<ObjRef>(kVars, "mo_Self", 160);
inline constexpr auto mfn_Behaviour_Free = VarOf<std::uint32_t>(kVars, "mfn_Behaviour_Free", 161);
inline constexpr auto mi_PlayerFloat_Count = VarOf<std::int32_t>(kVars, "mi_PlayerFloat_Count", 162);
inline constexpr auto mb_Entry_Timed = VarOf<std::int32_t>(kVars, "mb_Entry_Timed", 163);
inline constexpr auto mf_Entry_Timer = VarOf<float>(kVars, "mf_Entry_Timer", 164);
inline constexpr auto mi_Entry_WaitAction = VarOf<std::int32_t>(kVars, "mi_Entry_WaitAction", 165);
inline constexpr auto mb_IgnoreFrontCell = VarOf<std::int32_t>(kVars, "mb_IgnoreFrontCell", 166);
inline constexpr auto mi_AlliedType = VarOf<std::int32_t>(kVars, "mi_AlliedType", 167);
inline constexpr auto mai_SideMoves = RunOf<std::int32_t>(kVars, "mai_SideMoves", 168);
inline constexpr auto mav_Path = RunOf<MATH_Vector>(kVars, "mav_Path", 169);
inline constexpr auto mi_PathStatus = VarOf<std::int32_t>(kVars, "mi_PathStatus", 170);
// The weapon objects by slot. The trail state and the fade time use the same slot number, and the
// loop over the trails takes its length from this run, so the three must be kept in step when a
// slot is added.
inline constexpr auto mao_Weapon = RunOf<ObjRef>(kVars, "mao_Weapon", 171);
inline constexpr auto mo_HitEffectTemplate = VarOf<ObjRef>(kVars, "mo_HitEffectTemplate", 172);
inline constexpr auto mi_InteractValue = VarOf<std::int32_t>(kVars, "mi_InteractValue", 173);
inline constexpr auto mai_Seq_State = RunOf<std::int32_t>(kVars, "mai_Seq_State", 174);
inline constexpr auto mfn_Behaviour_Fight = VarOf<std::uint32_t>(kVars, "mfn_Behaviour_Fight", 175);
inline constexpr auto mo_LastInteractor = VarOf<ObjRef>(kVars, "mo_LastInteractor", 176);
inline constexpr auto mb_NoPath = VarOf<std::int32_t>(kVars, "mb_NoPath", 177);
inline constexpr auto mai_Seq_Action = RunOf<std::int32_t>(kVars, "mai_Seq_Action", 178);
// Animation channels that may be switched off at random to vary the look. An entry of 0 is unused
// and is skipped before the random draw, so it does not use one up.
inline constexpr auto mai_ExtraChannel = RunOf<std::int32_t>(kVars, "mai_ExtraChannel", 179);
inline constexpr auto mo_RegisteredTarget = VarOf<ObjRef>(kVars, "mo_RegisteredTarget", 180);
inline constexpr auto mav_TargetVelocityHistory = RunOf<MATH_Vector>(kVars, "mav_TargetVelocityHistory", 181);
// The action each look slot last worked with. While the look fades out, a different action sets
// the weight back to 1 and restarts the fade, so the blend begins afresh from the new pose.
inline constexpr auto mai_Look_LastAction = RunOf<std::int32_t>(kVars, "mai_Look_LastAction", 182);
inline constexpr auto mi_HitPointsLow = VarOf<std::int32_t>(kVars, "mi_HitPointsLow", 183);
inline constexpr auto mv_TargetDir = VarOf<MATH_Vector>(kVars, "mv_TargetDir", 184);
inline constexpr auto mv_AttackShift = VarOf<MATH_Vector>(kVars, "mv_AttackShift", 185);
inline constexpr auto mi_Cell_Here = VarOf<std::int32_t>(kVars, "mi_Cell_Here", 186);
inline constexpr auto mai_AttackHits = RunOf<std::int32_t>(kVars, "mai_AttackHits", 187);
inline constexpr auto mai_AttackWeight = RunOf<std::int32_t>(kVars, "mai_AttackWeight", 188);
inline constexpr auto mao_WeaponTemplate = RunOf<ObjRef>(kVars, "mao_WeaponTemplate", 189);
inline constexpr auto mo_DeathSpawn = VarOf<ObjRef>(kVars, "mo_DeathSpawn", 190);
inline constexpr auto mi_Entry_Phase = VarOf<std::int32_t>(kVars, "mi_Entry_Phase", 191);
inline constexpr auto mo_Channel2 = VarOf<ObjRef>(kVars, "mo_Channel2", 192);
inline constexpr auto mi_Cell_Saved = VarOf<std::int32_t>(kVars, "mi_Cell_Saved", 193);
inline constexpr auto mi_Cell_Ahead = VarOf<std::int32_t>(kVars, "mi_Cell_Ahead", 194);
inline constexpr auto mi_Cell_Behind = VarOf<std::int32_t>(kVars, "mi_Cell_Behind", 195);
inline constexpr auto mi_Cell_SideB = VarOf<std::int32_t>(kVars, "mi_Cell_SideB", 196);
inline constexpr auto mf_SearchScale = VarOf<float>(kVars, "mf_SearchScale", 197);
inline constexpr auto maf_PlayerFloat_Value = RunOf<float>(kVars, "maf_PlayerFloat_Value", 198);
// The full length of the boost, used as the divisor that turns the time left into a share, so it
// must not be 0 while mf_Boost_Timer is running. With a length of 4 and 1 left, the share run is 1
// - 1/4 = 0.75.
inline constexpr auto mf_Boost_Duration = VarOf<float>(kVars, "mf_Boost_Duration", 199);
inline constexpr auto mo_ActionSource = VarOf<ObjRef>(kVars, "mo_ActionSource", 200);
inline constexpr auto mo_JumpZoneManager = VarOf<ObjRef>(kVars, "mo_JumpZoneManager", 201);
inline constexpr auto mv_ToTarget = VarOf<MATH_Vector>(kVars, "mv_ToTarget", 202);
inline constexpr auto mf_Path_Hold = VarOf<float>(kVars, "mf_Path_Hold", 203);
inline constexpr auto mai_PlayerFloat_Segments = RunOf<std::int32_t>(kVars, "mai_PlayerFloat_Segments", 204);
// The gate for all the boost code: with 0 here neither the timers nor the end of the boost are
// handled, whatever mb_Boost and mf_Boost_Timer hold.
inline constexpr auto mb_Charger = VarOf<std::int32_t>(kVars, "mb_Charger", 205);
inline constexpr auto mf_WallAttackReachExtra = VarOf<float>(kVars, "mf_WallAttackReachExtra", 206);
inline constexpr auto mai_ActionHistory = RunOf<std::int32_t>(kVars, "mai_ActionHistory", 207);
inline constexpr auto mi_FrameCounter = VarOf<std::int32_t>(kVars, "mi_FrameCounter", 208);
inline constexpr auto mai_Move_Action = RunOf<std::int32_t>(kVars, "mai_Move_Action", 209);
inline constexpr auto mav_VelocityHistory = RunOf<MATH_Vector>(kVars, "mav_VelocityHistory", 210);
inline constexpr auto mi_Cell_SideA = VarOf<std::int32_t>(kVars, "mi_Cell_SideA", 211);
// Declared as an integer, but it holds the bits of a float, and fn_Boost_Sparks gets the interval
// back with a bit cast. The integer 0x3F800000 means 1.0; a plain integer 1 would read as a number
// so close to zero that sparks would come every frame. Write it as float bits, never as a
// converted number.
inline constexpr auto mi_Boost_SparkInterval = VarOf<std::int32_t>(kVars, "mi_Boost_SparkInterval", 212);
inline constexpr auto mb_Entry_KeepZones = VarOf<std::int32_t>(kVars, "mb_Entry_KeepZones", 213);
inline constexpr auto mv_Dest_Snapped = VarOf<MATH_Vector>(kVars, "mv_Dest_Snapped", 214);
inline constexpr auto mi_InfoFlag1 = VarOf<std::int32_t>(kVars, "mi_InfoFlag1", 215);
inline constexpr auto mi_SpawnMode = VarOf<std::int32_t>(kVars, "mi_SpawnMode", 216);
inline constexpr auto mo_HitEffect = VarOf<ObjRef>(kVars, "mo_HitEffect", 217);
inline constexpr auto maf_Seq_ParamA = RunOf<float>(kVars, "maf_Seq_ParamA", 218);
inline constexpr auto mb_CinematicLinked = VarOf<std::int32_t>(kVars, "mb_CinematicLinked", 219);
inline constexpr auto mo_Spawner = VarOf<ObjRef>(kVars, "mo_Spawner", 220);
inline constexpr auto mo_Channel29 = VarOf<ObjRef>(kVars, "mo_Channel29", 221);
inline constexpr auto mv_Forward = VarOf<MATH_Vector>(kVars, "mv_Forward", 222);
inline constexpr auto mv_FromTargetDirXY = VarOf<MATH_Vector>(kVars, "mv_FromTargetDirXY", 223);
inline constexpr auto mfn_Behaviour_Down = VarOf<std::uint32_t>(kVars, "mfn_Behaviour_Down", 224);
inline constexpr auto mfn_Behaviour_Cinematic = VarOf<std::uint32_t>(kVars, "mfn_Behaviour_Cinematic", 225);
inline constexpr auto maf_Move_Delay = RunOf<float>(kVars, "maf_Move_Delay", 226);
inline constexpr auto mv_Cell_Marked = VarOf<MATH_Vector>(kVars, "mv_Cell_Marked", 227);
inline constexpr auto mai_WeaponDamage = RunOf<std::int32_t>(kVars, "mai_WeaponDamage", 228);
inline constexpr auto maf_PlayerFloat_Total = RunOf<float>(kVars, "maf_PlayerFloat_Total", 229);
inline constexpr auto maf_Seq_ParamB = RunOf<float>(kVars, "maf_Seq_ParamB", 230);
// Channels whose pieces take over the look of another object. Entries of 0 and below are skipped,
// unlike in mai_ExtraChannel, where 0 alone marks an unused entry.
inline constexpr auto mai_SharedChannel = RunOf<std::int32_t>(kVars, "mai_SharedChannel", 231);
inline constexpr auto mi_SetupFlags = VarOf<std::int32_t>(kVars, "mi_SetupFlags", 232);
// The head object. The part generator entry is attached with it, and the head modifiers are set on
// it when the object named belongs to this actor.
inline constexpr auto mo_Head = VarOf<ObjRef>(kVars, "mo_Head", 233);
inline constexpr auto mv_FromTarget = VarOf<MATH_Vector>(kVars, "mv_FromTarget", 234);
inline constexpr auto mv_FromTargetDir = VarOf<MATH_Vector>(kVars, "mv_FromTargetDir", 235);
inline constexpr auto mi_DamageFactor = VarOf<std::int32_t>(kVars, "mi_DamageFactor", 236);
inline constexpr auto maf_PlayerFloat_Current = RunOf<float>(kVars, "maf_PlayerFloat_Current", 237);
// Decides whether fn_PartGen_Attach adds its entry at all. It is tested on each call, and nothing
// there checks for an earlier entry, so a second call with this flag set adds another.
inline constexpr auto mb_PartGen = VarOf<std::int32_t>(kVars, "mb_PartGen", 238);
inline constexpr auto mao_WeaponRegistry = RunOf<ObjRef>(kVars, "mao_WeaponRegistry", 239);

// The element of a run of several dimensions, the first index fastest; -1 (outside every run) when an
// index lies outside its dimension, so that no index reaches another element.
constexpr std::int64_t Element(std::initializer_list<std::pair<std::int64_t, std::int64_t>> indexAndSize)
{
    // The sum starts at 0 and an empty list therefore gives element 0. With sizes 4 and 3, the
    // indices 2 and 1 give 2 * 1 + 1 * 4 = 6.
    std::int64_t element = 0;
    // How many elements one step of the current index skips: 1 for the first index, then the
    // product of the sizes already passed.
    std::int64_t stride = 1;
    for (const auto& [index, size] : indexAndSize)
    {
        // Each index is tested against its own size, because a test of the final sum would not be
        // enough: with sizes 4 and 3, the indices 4 and 0 would give 4, which is a valid element
        // but belongs to 0 and 1. A size of 0 rejects every index.
        if (index < 0 || index >= size)
        {
            return -1;
        }
        // The stride is used before it grows; the other way round, the first index would already
        // be multiplied by its own size.
        element += index * stride;
        stride *= size;
    }
    return element;
}
// [step][sequence] and [window][step][sequence].
constexpr std::int64_t SeqStep(std::int64_t step, std::int64_t sequence)
{
    // The steps of one sequence lie next to each other, and a sequence begins kSequenceSteps
    // elements after the one before it. Swapping the two pairs would still compile and stay in
    // range for many inputs, but would name other elements.
    return Element({{step, kSequenceSteps}, {sequence, kSequences}});
}
// The window runs fastest, then the step, then the sequence. If there were 2 windows and 5 steps,
// window 1 of step 3 in sequence 2 would be 1 + 3 * 2 + 2 * 10 = 27. A caller has to expect -1
// when any of the three is out of range.
constexpr std::int64_t SeqWindow(std::int64_t window, std::int64_t step, std::int64_t sequence)
{
    return Element({{window, kContactWindows}, {step, kSequenceSteps}, {sequence, kSequences}});
}

} // namespace scripts::Horde
