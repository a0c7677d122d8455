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

inline constexpr auto mf_Boost_SparkTimer = VarOf<float>(kVars, "mf_Boost_SparkTimer");
inline constexpr auto mf_Anim_Frequency = VarOf<float>(kVars, "mf_Anim_Frequency");
inline constexpr auto mi_Avoid_State = VarOf<std::int32_t>(kVars, "mi_Avoid_State");
inline constexpr auto mf_Reaction_Timer = VarOf<float>(kVars, "mf_Reaction_Timer");
inline constexpr auto mv_LastFreePosition = VarOf<MATH_Vector>(kVars, "mv_LastFreePosition");
inline constexpr auto mi_ActorFlags = VarOf<std::int32_t>(kVars, "mi_ActorFlags");
inline constexpr auto mi_Layout_Slot = VarOf<std::int32_t>(kVars, "mi_Layout_Slot");
inline constexpr auto mf_Layout_Timer = VarOf<float>(kVars, "mf_Layout_Timer");
inline constexpr auto mf_SlowMotion_TimeFactor = VarOf<float>(kVars, "mf_SlowMotion_TimeFactor");
inline constexpr auto mf_Anim_BaseFrequency = VarOf<float>(kVars, "mf_Anim_BaseFrequency");
inline constexpr auto mf_TimedPush_Speed = VarOf<float>(kVars, "mf_TimedPush_Speed");
inline constexpr auto mf_TimedPush_Timer = VarOf<float>(kVars, "mf_TimedPush_Timer");
inline constexpr auto mi_HurtSubKind = VarOf<std::int32_t>(kVars, "mi_HurtSubKind");
inline constexpr auto mv_Wall_Probe = VarOf<MATH_Vector>(kVars, "mv_Wall_Probe");
inline constexpr auto mf_Action_Timer = VarOf<float>(kVars, "mf_Action_Timer");
inline constexpr auto mi_Anim_LastItem = VarOf<std::int32_t>(kVars, "mi_Anim_LastItem");
inline constexpr auto mf_HitPointsRatio = VarOf<float>(kVars, "mf_HitPointsRatio");
inline constexpr auto mv_Turn_Cross = VarOf<MATH_Vector>(kVars, "mv_Turn_Cross");
inline constexpr auto mf_Turn_Dot = VarOf<float>(kVars, "mf_Turn_Dot");
inline constexpr auto mi_Removed = VarOf<std::int32_t>(kVars, "mi_Removed");
inline constexpr auto mi_Bump_State = VarOf<std::int32_t>(kVars, "mi_Bump_State");
inline constexpr auto mai_WeaponTrail = RunOf<std::int32_t>(kVars, "mai_WeaponTrail");
inline constexpr auto mo_FightTarget = VarOf<ObjRef>(kVars, "mo_FightTarget");
inline constexpr auto mo_SecondTarget = VarOf<ObjRef>(kVars, "mo_SecondTarget");
inline constexpr auto mb_StrikeArmed = VarOf<std::int32_t>(kVars, "mb_StrikeArmed");
inline constexpr auto mi_HurtLevel = VarOf<std::int32_t>(kVars, "mi_HurtLevel");
inline constexpr auto mf_HurtDamage = VarOf<float>(kVars, "mf_HurtDamage");
inline constexpr auto mi_TurnAllowed = VarOf<std::int32_t>(kVars, "mi_TurnAllowed");
inline constexpr auto maf_SlowMotion_Factor = RunOf<float>(kVars, "maf_SlowMotion_Factor");
inline constexpr auto mi_SlowMotion_Count = VarOf<std::int32_t>(kVars, "mi_SlowMotion_Count");
inline constexpr auto mf_Anim_Rate = VarOf<float>(kVars, "mf_Anim_Rate");
inline constexpr auto mf_Push_Accel = VarOf<float>(kVars, "mf_Push_Accel");
inline constexpr auto mv_Push_Dir = VarOf<MATH_Vector>(kVars, "mv_Push_Dir");
inline constexpr auto mi_BodyHitWindow = VarOf<std::int32_t>(kVars, "mi_BodyHitWindow");
inline constexpr auto mf_Watch_Timer = VarOf<float>(kVars, "mf_Watch_Timer");
inline constexpr auto mf_LOS_SinceRequest = VarOf<float>(kVars, "mf_LOS_SinceRequest");
inline constexpr auto mi_LowStage = VarOf<std::int32_t>(kVars, "mi_LowStage");
inline constexpr auto mv_LookPoint = VarOf<MATH_Vector>(kVars, "mv_LookPoint");
inline constexpr auto mf_Anim_FrequencyFactor = VarOf<float>(kVars, "mf_Anim_FrequencyFactor");
inline constexpr auto mf_Push_Decel = VarOf<float>(kVars, "mf_Push_Decel");
inline constexpr auto mv_Avoid_Point = VarOf<MATH_Vector>(kVars, "mv_Avoid_Point");
inline constexpr auto mv_Approach_Dest = VarOf<MATH_Vector>(kVars, "mv_Approach_Dest");
inline constexpr auto mi_HurtPower = VarOf<std::int32_t>(kVars, "mi_HurtPower");
inline constexpr auto mf_TurnTimer = VarOf<float>(kVars, "mf_TurnTimer");
inline constexpr auto mb_Anim_FrequencyOverride = VarOf<std::int32_t>(kVars, "mb_Anim_FrequencyOverride");
inline constexpr auto mf_Push_Remaining = VarOf<float>(kVars, "mf_Push_Remaining");
inline constexpr auto mv_Push_Start = VarOf<MATH_Vector>(kVars, "mv_Push_Start");
inline constexpr auto mf_LOS_Cooldown = VarOf<float>(kVars, "mf_LOS_Cooldown");
inline constexpr auto mv_HurtDir = VarOf<MATH_Vector>(kVars, "mv_HurtDir");
inline constexpr auto mi_ReactionFlags = VarOf<std::int32_t>(kVars, "mi_ReactionFlags");
inline constexpr auto mi_Attack_ItemBits = VarOf<std::int32_t>(kVars, "mi_Attack_ItemBits");
inline constexpr auto mf_Death_Timer = VarOf<float>(kVars, "mf_Death_Timer");
inline constexpr auto mf_Anim_RateMax = VarOf<float>(kVars, "mf_Anim_RateMax");
inline constexpr auto maf_WeaponTrailFade = RunOf<float>(kVars, "maf_WeaponTrailFade");
inline constexpr auto mi_LOS_Requested = VarOf<std::int32_t>(kVars, "mi_LOS_Requested");
inline constexpr auto mi_AggressorMove = VarOf<std::int32_t>(kVars, "mi_AggressorMove");
inline constexpr auto mi_HurtStyle = VarOf<std::int32_t>(kVars, "mi_HurtStyle");
inline constexpr auto mv_Action_StartPos = VarOf<MATH_Vector>(kVars, "mv_Action_StartPos");
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target");
inline constexpr auto mf_Idle_Delay = VarOf<float>(kVars, "mf_Idle_Delay");
inline constexpr auto mfn_PreviousBehaviour = VarOf<std::uint32_t>(kVars, "mfn_PreviousBehaviour");
inline constexpr auto mi_HitPoints = VarOf<std::int32_t>(kVars, "mi_HitPoints");
inline constexpr auto mf_Taunt_Delay = VarOf<float>(kVars, "mf_Taunt_Delay");
inline constexpr auto mf_Push_Speed = VarOf<float>(kVars, "mf_Push_Speed");
inline constexpr auto mo_Push_Toward = VarOf<ObjRef>(kVars, "mo_Push_Toward");
inline constexpr auto mv_Bump_Point = VarOf<MATH_Vector>(kVars, "mv_Bump_Point");
inline constexpr auto mv_TimedPush_Dir = VarOf<MATH_Vector>(kVars, "mv_TimedPush_Dir");
inline constexpr auto mb_StrikeRequest = VarOf<std::int32_t>(kVars, "mb_StrikeRequest");
inline constexpr auto mi_AggressorAnswerX = VarOf<std::int32_t>(kVars, "mi_AggressorAnswerX");
inline constexpr auto mi_HurtFlags = VarOf<std::int32_t>(kVars, "mi_HurtFlags");
inline constexpr auto mi_HurtKind = VarOf<std::int32_t>(kVars, "mi_HurtKind");
inline constexpr auto mf_Turn_Speed = VarOf<float>(kVars, "mf_Turn_Speed");
inline constexpr auto mi_PhysicsFlags = VarOf<std::int32_t>(kVars, "mi_PhysicsFlags");
inline constexpr auto mv_Push_End = VarOf<MATH_Vector>(kVars, "mv_Push_End");
inline constexpr auto mai_WeaponHit = RunOf<std::int32_t>(kVars, "mai_WeaponHit");
inline constexpr auto mb_MarkCell = VarOf<std::int32_t>(kVars, "mb_MarkCell");
inline constexpr auto mf_LOS_Validity = VarOf<float>(kVars, "mf_LOS_Validity");
inline constexpr auto mi_HurtCount = VarOf<std::int32_t>(kVars, "mi_HurtCount");
inline constexpr auto mi_Attack_ItemFlags = VarOf<std::int32_t>(kVars, "mi_Attack_ItemFlags");
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State");
inline constexpr auto mf_Wall_Timer = VarOf<float>(kVars, "mf_Wall_Timer");
inline constexpr auto maf_SlowMotion_Remaining = RunOf<float>(kVars, "maf_SlowMotion_Remaining");
inline constexpr auto mf_Boost_Timer = VarOf<float>(kVars, "mf_Boost_Timer");
inline constexpr auto mf_Anim_TargetFrequency = VarOf<float>(kVars, "mf_Anim_TargetFrequency");
inline constexpr auto mf_Push_TargetSpeed = VarOf<float>(kVars, "mf_Push_TargetSpeed");
inline constexpr auto mi_Push_Value = VarOf<std::int32_t>(kVars, "mi_Push_Value");
inline constexpr auto mf_Bump_Timer = VarOf<float>(kVars, "mf_Bump_Timer");
inline constexpr auto mo_HurtObject = VarOf<ObjRef>(kVars, "mo_HurtObject");
inline constexpr auto mo_LastAggressor = VarOf<ObjRef>(kVars, "mo_LastAggressor");
inline constexpr auto mf_Engage_Clock = VarOf<float>(kVars, "mf_Engage_Clock");
inline constexpr auto mi_WaitFlags = VarOf<std::int32_t>(kVars, "mi_WaitFlags");
inline constexpr auto mb_Boost = VarOf<std::int32_t>(kVars, "mb_Boost");
inline constexpr auto mf_Avoid_Timer = VarOf<float>(kVars, "mf_Avoid_Timer");
inline constexpr auto mb_TargetVisible = VarOf<std::int32_t>(kVars, "mb_TargetVisible");
inline constexpr auto mf_Layout_ResultB = VarOf<float>(kVars, "mf_Layout_ResultB");
inline constexpr auto mf_Push_Duration = VarOf<float>(kVars, "mf_Push_Duration");
inline constexpr auto mb_Combo = VarOf<std::int32_t>(kVars, "mb_Combo");
inline constexpr auto mb_AttackGranted = VarOf<std::int32_t>(kVars, "mb_AttackGranted");
inline constexpr auto mb_GridSnap = VarOf<std::int32_t>(kVars, "mb_GridSnap");
inline constexpr auto mo_LookTarget = VarOf<ObjRef>(kVars, "mo_LookTarget");
inline constexpr auto mb_HasFightTarget = VarOf<std::int32_t>(kVars, "mb_HasFightTarget");
inline constexpr auto mv_HurtPos = VarOf<MATH_Vector>(kVars, "mv_HurtPos");
inline constexpr auto mi_HurtDirection = VarOf<std::int32_t>(kVars, "mi_HurtDirection");
inline constexpr auto mi_Surface = VarOf<std::int32_t>(kVars, "mi_Surface");
inline constexpr auto mv_LookDir = VarOf<MATH_Vector>(kVars, "mv_LookDir");
inline constexpr auto mf_Anim_RateStepTarget = VarOf<float>(kVars, "mf_Anim_RateStepTarget");
inline constexpr auto mf_TimedPush_Ramp = VarOf<float>(kVars, "mf_TimedPush_Ramp");
inline constexpr auto mo_ApproachObject = VarOf<ObjRef>(kVars, "mo_ApproachObject");
inline constexpr auto mi_WallSide = VarOf<std::int32_t>(kVars, "mi_WallSide");
inline constexpr auto mi_ModeRequest = VarOf<std::int32_t>(kVars, "mi_ModeRequest");
inline constexpr auto maf_SlowMotion_Duration = RunOf<float>(kVars, "maf_SlowMotion_Duration");
inline constexpr auto mf_Anim_RateStep = VarOf<float>(kVars, "mf_Anim_RateStep");
inline constexpr auto mi_Push_Kind = VarOf<std::int32_t>(kVars, "mi_Push_Kind");
inline constexpr auto mb_TimedPush = VarOf<std::int32_t>(kVars, "mb_TimedPush");
inline constexpr auto mi_HurtExtra2 = VarOf<std::int32_t>(kVars, "mi_HurtExtra2");
inline constexpr auto mi_HurtExtra = VarOf<std::int32_t>(kVars, "mi_HurtExtra");
inline constexpr auto mao_ZDE_History = RunOf<ObjRef>(kVars, "mao_ZDE_History");
inline constexpr auto mi_PathIndex = VarOf<std::int32_t>(kVars, "mi_PathIndex");
inline constexpr auto mi_AggressorAnswerY = VarOf<std::int32_t>(kVars, "mi_AggressorAnswerY");
inline constexpr auto mi_HurtSize = VarOf<std::int32_t>(kVars, "mi_HurtSize");
inline constexpr auto mi_Anim_LastAction = VarOf<std::int32_t>(kVars, "mi_Anim_LastAction");
inline constexpr auto mv_TargetPos = VarOf<MATH_Vector>(kVars, "mv_TargetPos");
inline constexpr auto mf_CrashDamage = VarOf<float>(kVars, "mf_CrashDamage");
inline constexpr auto mi_DestKind = VarOf<std::int32_t>(kVars, "mi_DestKind");
inline constexpr auto maf_AttackRange = RunOf<float>(kVars, "maf_AttackRange");
inline constexpr auto mav_Look_Aim = RunOf<MATH_Vector>(kVars, "mav_Look_Aim");
inline constexpr auto mo_BoostEndEffect = VarOf<ObjRef>(kVars, "mo_BoostEndEffect");
inline constexpr auto mi_Entry_Action = VarOf<std::int32_t>(kVars, "mi_Entry_Action");
inline constexpr auto mf_AttackReachExtra = VarOf<float>(kVars, "mf_AttackReachExtra");
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode");
inline constexpr auto mf_WallAttackReach = VarOf<float>(kVars, "mf_WallAttackReach");
inline constexpr auto maf_PlayerFloat_Remaining = RunOf<float>(kVars, "maf_PlayerFloat_Remaining");
inline constexpr auto mi_PartGenEntry = VarOf<std::int32_t>(kVars, "mi_PartGenEntry");
inline constexpr auto mo_SpawnPoint = VarOf<ObjRef>(kVars, "mo_SpawnPoint");
inline constexpr auto mo_Pelvis = VarOf<ObjRef>(kVars, "mo_Pelvis");
inline constexpr auto mv_TargetSight = VarOf<MATH_Vector>(kVars, "mv_TargetSight");
inline constexpr auto mfn_Behaviour_Idle = VarOf<std::uint32_t>(kVars, "mfn_Behaviour_Idle");
inline constexpr auto mv_AttackOffset = VarOf<MATH_Vector>(kVars, "mv_AttackOffset");
inline constexpr auto mi_Path_Cell = VarOf<std::int32_t>(kVars, "mi_Path_Cell");
inline constexpr auto maf_Look_Weight = RunOf<float>(kVars, "maf_Look_Weight");
inline constexpr auto maf_TurnAccel = RunOf<float>(kVars, "maf_TurnAccel");
inline constexpr auto mb_AheadBlocked = VarOf<std::int32_t>(kVars, "mb_AheadBlocked");
inline constexpr auto maf_Move_Window = RunOf<float>(kVars, "maf_Move_Window");
inline constexpr auto mf_Repath_Timer = VarOf<float>(kVars, "mf_Repath_Timer");
inline constexpr auto mai_AttackUses = RunOf<std::int32_t>(kVars, "mai_AttackUses");
inline constexpr auto mai_PlayerFloat_Key = RunOf<std::int32_t>(kVars, "mai_PlayerFloat_Key");
inline constexpr auto mai_Seq_Param = RunOf<std::int32_t>(kVars, "mai_Seq_Param");
inline constexpr auto mo_CinematicLink = VarOf<ObjRef>(kVars, "mo_CinematicLink");
inline constexpr auto mi_HitPointsMax = VarOf<std::int32_t>(kVars, "mi_HitPointsMax");
inline constexpr auto mv_TargetDirXY = VarOf<MATH_Vector>(kVars, "mv_TargetDirXY");
inline constexpr auto mai_AttackAction = RunOf<std::int32_t>(kVars, "mai_AttackAction");
inline constexpr auto mav_Look_Current = RunOf<MATH_Vector>(kVars, "mav_Look_Current");
inline constexpr auto mv_Position = VarOf<MATH_Vector>(kVars, "mv_Position");
inline constexpr auto mv_FromTargetSmooth = VarOf<MATH_Vector>(kVars, "mv_FromTargetSmooth");
inline constexpr auto mb_CellMarked = VarOf<std::int32_t>(kVars, "mb_CellMarked");
inline constexpr auto mi_JumpZone = VarOf<std::int32_t>(kVars, "mi_JumpZone");
inline constexpr auto mao_HitSparkGen = RunOf<ObjRef>(kVars, "mao_HitSparkGen");
inline constexpr auto mb_SpawnHold = VarOf<std::int32_t>(kVars, "mb_SpawnHold");
inline constexpr auto mb_Debug = VarOf<std::int32_t>(kVars, "mb_Debug");
inline constexpr auto mi_AttackPower = VarOf<std::int32_t>(kVars, "mi_AttackPower");
inline constexpr auto mo_Self = VarOf<ObjRef>(kVars, "mo_Self");
inline constexpr auto mfn_Behaviour_Free = VarOf<std::uint32_t>(kVars, "mfn_Behaviour_Free");
inline constexpr auto mi_PlayerFloat_Count = VarOf<std::int32_t>(kVars, "mi_PlayerFloat_Count");
inline constexpr auto mb_Entry_Timed = VarOf<std::int32_t>(kVars, "mb_Entry_Timed");
inline constexpr auto mf_Entry_Timer = VarOf<float>(kVars, "mf_Entry_Timer");
inline constexpr auto mi_Entry_WaitAction = VarOf<std::int32_t>(kVars, "mi_Entry_WaitAction");
inline constexpr auto mb_IgnoreFrontCell = VarOf<std::int32_t>(kVars, "mb_IgnoreFrontCell");
inline constexpr auto mi_AlliedType = VarOf<std::int32_t>(kVars, "mi_AlliedType");
inline constexpr auto mai_SideMoves = RunOf<std::int32_t>(kVars, "mai_SideMoves");
inline constexpr auto mav_Path = RunOf<MATH_Vector>(kVars, "mav_Path");
inline constexpr auto mi_PathStatus = VarOf<std::int32_t>(kVars, "mi_PathStatus");
inline constexpr auto mao_Weapon = RunOf<ObjRef>(kVars, "mao_Weapon");
inline constexpr auto mo_HitEffectTemplate = VarOf<ObjRef>(kVars, "mo_HitEffectTemplate");
inline constexpr auto mi_InteractValue = VarOf<std::int32_t>(kVars, "mi_InteractValue");
inline constexpr auto mai_Seq_State = RunOf<std::int32_t>(kVars, "mai_Seq_State");
inline constexpr auto mfn_Behaviour_Fight = VarOf<std::uint32_t>(kVars, "mfn_Behaviour_Fight");
inline constexpr auto mo_LastInteractor = VarOf<ObjRef>(kVars, "mo_LastInteractor");
inline constexpr auto mb_NoPath = VarOf<std::int32_t>(kVars, "mb_NoPath");
inline constexpr auto mai_Seq_Action = RunOf<std::int32_t>(kVars, "mai_Seq_Action");
inline constexpr auto mai_ExtraChannel = RunOf<std::int32_t>(kVars, "mai_ExtraChannel");
inline constexpr auto mo_RegisteredTarget = VarOf<ObjRef>(kVars, "mo_RegisteredTarget");
inline constexpr auto mav_TargetVelocityHistory = RunOf<MATH_Vector>(kVars, "mav_TargetVelocityHistory");
inline constexpr auto mai_Look_LastAction = RunOf<std::int32_t>(kVars, "mai_Look_LastAction");
inline constexpr auto mi_HitPointsLow = VarOf<std::int32_t>(kVars, "mi_HitPointsLow");
inline constexpr auto mv_TargetDir = VarOf<MATH_Vector>(kVars, "mv_TargetDir");
inline constexpr auto mv_AttackShift = VarOf<MATH_Vector>(kVars, "mv_AttackShift");
inline constexpr auto mi_Cell_Here = VarOf<std::int32_t>(kVars, "mi_Cell_Here");
inline constexpr auto mai_AttackHits = RunOf<std::int32_t>(kVars, "mai_AttackHits");
inline constexpr auto mai_AttackWeight = RunOf<std::int32_t>(kVars, "mai_AttackWeight");
inline constexpr auto mao_WeaponTemplate = RunOf<ObjRef>(kVars, "mao_WeaponTemplate");
inline constexpr auto mo_DeathSpawn = VarOf<ObjRef>(kVars, "mo_DeathSpawn");
inline constexpr auto mi_Entry_Phase = VarOf<std::int32_t>(kVars, "mi_Entry_Phase");
inline constexpr auto mo_Channel2 = VarOf<ObjRef>(kVars, "mo_Channel2");
inline constexpr auto mi_Cell_Saved = VarOf<std::int32_t>(kVars, "mi_Cell_Saved");
inline constexpr auto mi_Cell_Ahead = VarOf<std::int32_t>(kVars, "mi_Cell_Ahead");
inline constexpr auto mi_Cell_Behind = VarOf<std::int32_t>(kVars, "mi_Cell_Behind");
inline constexpr auto mi_Cell_SideB = VarOf<std::int32_t>(kVars, "mi_Cell_SideB");
inline constexpr auto mf_SearchScale = VarOf<float>(kVars, "mf_SearchScale");
inline constexpr auto maf_PlayerFloat_Value = RunOf<float>(kVars, "maf_PlayerFloat_Value");
inline constexpr auto mf_Boost_Duration = VarOf<float>(kVars, "mf_Boost_Duration");
inline constexpr auto mo_ActionSource = VarOf<ObjRef>(kVars, "mo_ActionSource");
inline constexpr auto mo_JumpZoneManager = VarOf<ObjRef>(kVars, "mo_JumpZoneManager");
inline constexpr auto mv_ToTarget = VarOf<MATH_Vector>(kVars, "mv_ToTarget");
inline constexpr auto mf_Path_Hold = VarOf<float>(kVars, "mf_Path_Hold");
inline constexpr auto mai_PlayerFloat_Segments = RunOf<std::int32_t>(kVars, "mai_PlayerFloat_Segments");
inline constexpr auto mb_Charger = VarOf<std::int32_t>(kVars, "mb_Charger");
inline constexpr auto mf_WallAttackReachExtra = VarOf<float>(kVars, "mf_WallAttackReachExtra");
inline constexpr auto mai_ActionHistory = RunOf<std::int32_t>(kVars, "mai_ActionHistory");
inline constexpr auto mi_FrameCounter = VarOf<std::int32_t>(kVars, "mi_FrameCounter");
inline constexpr auto mai_Move_Action = RunOf<std::int32_t>(kVars, "mai_Move_Action");
inline constexpr auto mav_VelocityHistory = RunOf<MATH_Vector>(kVars, "mav_VelocityHistory");
inline constexpr auto mi_Cell_SideA = VarOf<std::int32_t>(kVars, "mi_Cell_SideA");
inline constexpr auto mi_Boost_SparkInterval = VarOf<std::int32_t>(kVars, "mi_Boost_SparkInterval");
inline constexpr auto mb_Entry_KeepZones = VarOf<std::int32_t>(kVars, "mb_Entry_KeepZones");
inline constexpr auto mv_Dest_Snapped = VarOf<MATH_Vector>(kVars, "mv_Dest_Snapped");
inline constexpr auto mi_InfoFlag1 = VarOf<std::int32_t>(kVars, "mi_InfoFlag1");
inline constexpr auto mi_SpawnMode = VarOf<std::int32_t>(kVars, "mi_SpawnMode");
inline constexpr auto mo_HitEffect = VarOf<ObjRef>(kVars, "mo_HitEffect");
inline constexpr auto maf_Seq_ParamA = RunOf<float>(kVars, "maf_Seq_ParamA");
inline constexpr auto mb_CinematicLinked = VarOf<std::int32_t>(kVars, "mb_CinematicLinked");
inline constexpr auto mo_Spawner = VarOf<ObjRef>(kVars, "mo_Spawner");
inline constexpr auto mo_Channel29 = VarOf<ObjRef>(kVars, "mo_Channel29");
inline constexpr auto mv_Forward = VarOf<MATH_Vector>(kVars, "mv_Forward");
inline constexpr auto mv_FromTargetDirXY = VarOf<MATH_Vector>(kVars, "mv_FromTargetDirXY");
inline constexpr auto mfn_Behaviour_Down = VarOf<std::uint32_t>(kVars, "mfn_Behaviour_Down");
inline constexpr auto mfn_Behaviour_Cinematic = VarOf<std::uint32_t>(kVars, "mfn_Behaviour_Cinematic");
inline constexpr auto maf_Move_Delay = RunOf<float>(kVars, "maf_Move_Delay");
inline constexpr auto mv_Cell_Marked = VarOf<MATH_Vector>(kVars, "mv_Cell_Marked");
inline constexpr auto mai_WeaponDamage = RunOf<std::int32_t>(kVars, "mai_WeaponDamage");
inline constexpr auto maf_PlayerFloat_Total = RunOf<float>(kVars, "maf_PlayerFloat_Total");
inline constexpr auto maf_Seq_ParamB = RunOf<float>(kVars, "maf_Seq_ParamB");
inline constexpr auto mai_SharedChannel = RunOf<std::int32_t>(kVars, "mai_SharedChannel");
inline constexpr auto mi_SetupFlags = VarOf<std::int32_t>(kVars, "mi_SetupFlags");
inline constexpr auto mo_Head = VarOf<ObjRef>(kVars, "mo_Head");
inline constexpr auto mv_FromTarget = VarOf<MATH_Vector>(kVars, "mv_FromTarget");
inline constexpr auto mv_FromTargetDir = VarOf<MATH_Vector>(kVars, "mv_FromTargetDir");
inline constexpr auto mi_DamageFactor = VarOf<std::int32_t>(kVars, "mi_DamageFactor");
inline constexpr auto maf_PlayerFloat_Current = RunOf<float>(kVars, "maf_PlayerFloat_Current");
inline constexpr auto mb_PartGen = VarOf<std::int32_t>(kVars, "mb_PartGen");
inline constexpr auto mao_WeaponRegistry = RunOf<ObjRef>(kVars, "mao_WeaponRegistry");

// The element of a run of several dimensions, the first index fastest; -1 (outside every run) when an
// index lies outside its dimension, so that no index reaches another element.
constexpr std::int64_t Element(std::initializer_list<std::pair<std::int64_t, std::int64_t>> indexAndSize)
{
    std::int64_t element = 0;
    std::int64_t stride = 1;
    for (const auto& [index, size] : indexAndSize)
    {
        if (index < 0 || index >= size)
        {
            return -1;
        }
        element += index * stride;
        stride *= size;
    }
    return element;
}
// [step][sequence] and [window][step][sequence].
constexpr std::int64_t SeqStep(std::int64_t step, std::int64_t sequence)
{
    return Element({{step, kSequenceSteps}, {sequence, kSequences}});
}
constexpr std::int64_t SeqWindow(std::int64_t window, std::int64_t step, std::int64_t sequence)
{
    return Element({{window, kContactWindows}, {step, kSequenceSteps}, {sequence, kSequences}});
}

} // namespace scripts::Horde
