// The handles of the Silhouette's variables, made from its description.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/enemies/silhouette/silhouette_model.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

// Each row the copies of the common procedures state is the description's variable of that name, at the
// same offset, with the same type, storage and count.
consteval bool StatedRowsMatch()
{
    for (const VarRow& stated : kStatedRows)
    {
        const VarRow& v = FindVar(kVars, stated.name);
        if (v.offset != stated.offset || v.type != stated.type || v.storage != stated.storage ||
            v.count != stated.count)
        {
            return false;
        }
    }
    return true;
}
static_assert(StatedRowsMatch());

inline constexpr auto mf_LeapSpeedFar = VarOf<float>(kVars, "mf_LeapSpeedFar");
inline constexpr auto mf_AnimSpeed_Current = VarOf<float>(kVars, "mf_AnimSpeed_Current");
inline constexpr auto mi_AlertA_State = VarOf<std::int32_t>(kVars, "mi_AlertA_State");
inline constexpr auto mf_Timer12 = VarOf<float>(kVars, "mf_Timer12");
inline constexpr auto mi_Flags16 = VarOf<std::int32_t>(kVars, "mi_Flags16");
inline constexpr auto mb_AnimSpeedFixed = VarOf<std::int32_t>(kVars, "mb_AnimSpeedFixed");
inline constexpr auto mb_BigZone2 = VarOf<std::int32_t>(kVars, "mb_BigZone2");
inline constexpr auto mb_ReactionSide25 = VarOf<std::int32_t>(kVars, "mb_ReactionSide25");
inline constexpr auto mb_LeapVariantA = VarOf<std::int32_t>(kVars, "mb_LeapVariantA");
inline constexpr auto mi_AttackAction = VarOf<std::int32_t>(kVars, "mi_AttackAction");
inline constexpr auto mb_PathOffsetTarget = VarOf<std::int32_t>(kVars, "mb_PathOffsetTarget");
inline constexpr auto mf_SlowMo_Factor = VarOf<float>(kVars, "mf_SlowMo_Factor");
inline constexpr auto mf_Timer48 = VarOf<float>(kVars, "mf_Timer48");
inline constexpr auto mi_TurnKind = VarOf<std::int32_t>(kVars, "mi_TurnKind");
inline constexpr auto mf_LeapSpeedNear = VarOf<float>(kVars, "mf_LeapSpeedNear");
inline constexpr auto mv_Slide_Dir = VarOf<MATH_Vector>(kVars, "mv_Slide_Dir");
inline constexpr auto mf_Timer96 = VarOf<float>(kVars, "mf_Timer96");
inline constexpr auto mi_HurtPower = VarOf<std::int32_t>(kVars, "mi_HurtPower");
inline constexpr auto mf_AttackStartDelay = VarOf<float>(kVars, "mf_AttackStartDelay");
inline constexpr auto mi_AnimFreq_LastItem = VarOf<std::int32_t>(kVars, "mi_AnimFreq_LastItem");
inline constexpr auto mo_Location = VarOf<ObjRef>(kVars, "mo_Location");
inline constexpr auto mb_Thrown = VarOf<std::int32_t>(kVars, "mb_Thrown");
inline constexpr auto mf_LeapRemaining = VarOf<float>(kVars, "mf_LeapRemaining");
inline constexpr auto mb_Killed = VarOf<std::int32_t>(kVars, "mb_Killed");
inline constexpr auto mi_Reaction_State = VarOf<std::int32_t>(kVars, "mi_Reaction_State");
inline constexpr auto mf_Timer148 = VarOf<float>(kVars, "mf_Timer148");
inline constexpr auto mo_Engaged = VarOf<ObjRef>(kVars, "mo_Engaged");
inline constexpr auto mo_LOS_Object = VarOf<ObjRef>(kVars, "mo_LOS_Object");
inline constexpr auto mi_HurtExtra2 = VarOf<std::int32_t>(kVars, "mi_HurtExtra2");
inline constexpr auto mi_HurtSide = VarOf<std::int32_t>(kVars, "mi_HurtSide");
inline constexpr auto mf_Hurt_Damage = VarOf<float>(kVars, "mf_Hurt_Damage");
inline constexpr auto mf_Timer168 = VarOf<float>(kVars, "mf_Timer168");
inline constexpr auto mb_ItemTurn = VarOf<std::int32_t>(kVars, "mb_ItemTurn");
inline constexpr auto maf_SlowMo_Speed = ArrayOf<float>(kVars, "maf_SlowMo_Speed");
inline constexpr auto mi_SlowMo_StepCount = VarOf<std::int32_t>(kVars, "mi_SlowMo_StepCount");
inline constexpr auto mf_AnimFreq_Rate = VarOf<float>(kVars, "mf_AnimFreq_Rate");
inline constexpr auto mb_AppearHits = VarOf<std::int32_t>(kVars, "mb_AppearHits");
inline constexpr auto mf_AttackDelay = VarOf<float>(kVars, "mf_AttackDelay");
inline constexpr auto mf_Clock224 = VarOf<float>(kVars, "mf_Clock224");
inline constexpr auto mi_Dying = VarOf<std::int32_t>(kVars, "mi_Dying");
inline constexpr auto mv_Nav_Destination = VarOf<MATH_Vector>(kVars, "mv_Nav_Destination");
inline constexpr auto mf_Slide_SpeedB = VarOf<float>(kVars, "mf_Slide_SpeedB");
inline constexpr auto mf_Slide_SpeedA = VarOf<float>(kVars, "mf_Slide_SpeedA");
inline constexpr auto mv_AlertA_Point = VarOf<MATH_Vector>(kVars, "mv_AlertA_Point");
inline constexpr auto mi_HurtExtra4 = VarOf<std::int32_t>(kVars, "mi_HurtExtra4");
inline constexpr auto mf_TurnWindow = VarOf<float>(kVars, "mf_TurnWindow");
inline constexpr auto mo_Slide_Toward = VarOf<ObjRef>(kVars, "mo_Slide_Toward");
inline constexpr auto mi_Slide_Type = VarOf<std::int32_t>(kVars, "mi_Slide_Type");
inline constexpr auto mf_Timer292 = VarOf<float>(kVars, "mf_Timer292");
inline constexpr auto mf_LOS_RetryDelay = VarOf<float>(kVars, "mf_LOS_RetryDelay");
inline constexpr auto mv_HurtFromBody = VarOf<MATH_Vector>(kVars, "mv_HurtFromBody");
inline constexpr auto mi_HurtTestFlags = VarOf<std::int32_t>(kVars, "mi_HurtTestFlags");
inline constexpr auto mi_NextItemBits = VarOf<std::int32_t>(kVars, "mi_NextItemBits");
inline constexpr auto mi_TurnNextState = VarOf<std::int32_t>(kVars, "mi_TurnNextState");
inline constexpr auto mv_TurnDirection = VarOf<MATH_Vector>(kVars, "mv_TurnDirection");
inline constexpr auto mf_DeathTimer = VarOf<float>(kVars, "mf_DeathTimer");
inline constexpr auto mf_AnimFreq_RampMax = VarOf<float>(kVars, "mf_AnimFreq_RampMax");
inline constexpr auto maf_Attachment_FadeTime = ArrayOf<float>(kVars, "maf_Attachment_FadeTime");
inline constexpr auto mao_Attachment = RunOf<ObjRef>(kVars, "mao_Attachment");
inline constexpr auto mb_LOS_Request = VarOf<std::int32_t>(kVars, "mb_LOS_Request");
inline constexpr auto mi_Hurt380 = VarOf<std::int32_t>(kVars, "mi_Hurt380");
inline constexpr auto mi_HurtType = VarOf<std::int32_t>(kVars, "mi_HurtType");
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target");
inline constexpr auto mfn_Bhv_Previous = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Previous");
inline constexpr auto mi_HP = VarOf<std::int32_t>(kVars, "mi_HP");
inline constexpr auto mf_ThrowAngle = VarOf<float>(kVars, "mf_ThrowAngle");
inline constexpr auto mb_Soul_NearCamera = VarOf<std::int32_t>(kVars, "mb_Soul_NearCamera");
inline constexpr auto mf_Slide_Speed = VarOf<float>(kVars, "mf_Slide_Speed");
inline constexpr auto mv_AlertB_Point = VarOf<MATH_Vector>(kVars, "mv_AlertB_Point");
inline constexpr auto mi_HurtOptions = VarOf<std::int32_t>(kVars, "mi_HurtOptions");
inline constexpr auto mi_HurtKind = VarOf<std::int32_t>(kVars, "mi_HurtKind");
inline constexpr auto mf_TurnSpeed = VarOf<float>(kVars, "mf_TurnSpeed");
inline constexpr auto mai_Attachment_InUse = RunOf<std::int32_t>(kVars, "mai_Attachment_InUse");
inline constexpr auto mb_Grid_Active = VarOf<std::int32_t>(kVars, "mb_Grid_Active");
inline constexpr auto mf_LOS_ClearTimer = VarOf<float>(kVars, "mf_LOS_ClearTimer");
inline constexpr auto mi_LinkFlags = VarOf<std::int32_t>(kVars, "mi_LinkFlags");
inline constexpr auto mi_ItemFlags = VarOf<std::int32_t>(kVars, "mi_ItemFlags");
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State");
inline constexpr auto mfn_TurnNextBehaviour = VarOf<std::uint32_t>(kVars, "mfn_TurnNextBehaviour");
inline constexpr auto mb_Attacking = VarOf<std::int32_t>(kVars, "mb_Attacking");
inline constexpr auto maf_SlowMo_Remaining = ArrayOf<float>(kVars, "maf_SlowMo_Remaining");
inline constexpr auto mf_Slide_Limit = VarOf<float>(kVars, "mf_Slide_Limit");
inline constexpr auto mf_Slide_Strength = VarOf<float>(kVars, "mf_Slide_Strength");
inline constexpr auto mf_AnimSpeed_Target = VarOf<float>(kVars, "mf_AnimSpeed_Target");
inline constexpr auto mf_AlertB_Timer = VarOf<float>(kVars, "mf_AlertB_Timer");
inline constexpr auto mo_HandWeapon = VarOf<ObjRef>(kVars, "mo_HandWeapon");
inline constexpr auto mo_Attacker = VarOf<ObjRef>(kVars, "mo_Attacker");
inline constexpr auto mf_Clock572 = VarOf<float>(kVars, "mf_Clock572");
inline constexpr auto mi_WaitFlags = VarOf<std::int32_t>(kVars, "mi_WaitFlags");
inline constexpr auto mf_TurnAmount = VarOf<float>(kVars, "mf_TurnAmount");
inline constexpr auto mf_LastAttackEnd = VarOf<float>(kVars, "mf_LastAttackEnd");
inline constexpr auto mf_Timer588 = VarOf<float>(kVars, "mf_Timer588");
inline constexpr auto mb_EngagedSet = VarOf<std::int32_t>(kVars, "mb_EngagedSet");
inline constexpr auto mi_Init596 = VarOf<std::int32_t>(kVars, "mi_Init596");
inline constexpr auto mb_LOS_Clear = VarOf<std::int32_t>(kVars, "mb_LOS_Clear");
inline constexpr auto mb_AttackRangeFull = VarOf<std::int32_t>(kVars, "mb_AttackRangeFull");
inline constexpr auto mb_AttackFlag = VarOf<std::int32_t>(kVars, "mb_AttackFlag");
inline constexpr auto mb_KeepOnGrid = VarOf<std::int32_t>(kVars, "mb_KeepOnGrid");
inline constexpr auto mo_LookAt_Target = VarOf<ObjRef>(kVars, "mo_LookAt_Target");
inline constexpr auto mv_AttackerPosition = VarOf<MATH_Vector>(kVars, "mv_AttackerPosition");
inline constexpr auto mi_HurtDirection = VarOf<std::int32_t>(kVars, "mi_HurtDirection");
inline constexpr auto mi_Action20State = VarOf<std::int32_t>(kVars, "mi_Action20State");
inline constexpr auto mv_Nav_WantedDir = VarOf<MATH_Vector>(kVars, "mv_Nav_WantedDir");
inline constexpr auto mf_AnimFreq_RampWeight = VarOf<float>(kVars, "mf_AnimFreq_RampWeight");
inline constexpr auto mi_FrameCount = VarOf<std::int32_t>(kVars, "mi_FrameCount");
inline constexpr auto mf_TurnAngleDeg = VarOf<float>(kVars, "mf_TurnAngleDeg");
inline constexpr auto mf_LeapSpeed = VarOf<float>(kVars, "mf_LeapSpeed");
inline constexpr auto mv_LeapDirection = VarOf<MATH_Vector>(kVars, "mv_LeapDirection");
inline constexpr auto mv_LeapDestination = VarOf<MATH_Vector>(kVars, "mv_LeapDestination");
inline constexpr auto mi_ActorModeCopy = VarOf<std::int32_t>(kVars, "mi_ActorModeCopy");
inline constexpr auto maf_SlowMo_Duration = ArrayOf<float>(kVars, "maf_SlowMo_Duration");
inline constexpr auto mf_AnimFreq_RampState = VarOf<float>(kVars, "mf_AnimFreq_RampState");
inline constexpr auto mb_HoldLinked = VarOf<std::int32_t>(kVars, "mb_HoldLinked");
inline constexpr auto mi_Attack_CompanionB = VarOf<std::int32_t>(kVars, "mi_Attack_CompanionB");
inline constexpr auto mi_HurtExtra3 = VarOf<std::int32_t>(kVars, "mi_HurtExtra3");
inline constexpr auto mi_HurtExtra1 = VarOf<std::int32_t>(kVars, "mi_HurtExtra1");
inline constexpr auto mo_TurnLookTarget = VarOf<ObjRef>(kVars, "mo_TurnLookTarget");
inline constexpr auto mf_NextTauntTime = VarOf<float>(kVars, "mf_NextTauntTime");
inline constexpr auto mao_HitList = RunOf<ObjRef>(kVars, "mao_HitList");
inline constexpr auto mb_ZoneB32 = VarOf<std::int32_t>(kVars, "mb_ZoneB32");
inline constexpr auto mi_Nav_PathIndex = VarOf<std::int32_t>(kVars, "mi_Nav_PathIndex");
inline constexpr auto mi_HurtPush = VarOf<std::int32_t>(kVars, "mi_HurtPush");
inline constexpr auto mi_AnimFreq_LastAction = VarOf<std::int32_t>(kVars, "mi_AnimFreq_LastAction");
inline constexpr auto mv_LastGoodPosition = VarOf<MATH_Vector>(kVars, "mv_LastGoodPosition");
inline constexpr auto mv_Target_Position = VarOf<MATH_Vector>(kVars, "mv_Target_Position");
inline constexpr auto mo_DuplicateTemplate = VarOf<ObjRef>(kVars, "mo_DuplicateTemplate");
inline constexpr auto mi_Cinematic_Action = VarOf<std::int32_t>(kVars, "mi_Cinematic_Action");
inline constexpr auto mf_ThrowConeDeg = VarOf<float>(kVars, "mf_ThrowConeDeg");
inline constexpr auto mi_ActorMode = VarOf<std::int32_t>(kVars, "mi_ActorMode");
inline constexpr auto mi_EscapeResult = VarOf<std::int32_t>(kVars, "mi_EscapeResult");
inline constexpr auto mf_AppearValue = VarOf<float>(kVars, "mf_AppearValue");
inline constexpr auto mi_FarDistance = VarOf<std::int32_t>(kVars, "mi_FarDistance");
inline constexpr auto mf_AttackPause = VarOf<float>(kVars, "mf_AttackPause");
inline constexpr auto mb_TurnShort = VarOf<std::int32_t>(kVars, "mb_TurnShort");
inline constexpr auto mo_Bone_Pelvis = VarOf<ObjRef>(kVars, "mo_Bone_Pelvis");
inline constexpr auto mv_Target_Sight = VarOf<MATH_Vector>(kVars, "mv_Target_Sight");
inline constexpr auto mfn_Bhv_Leap = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Leap");
inline constexpr auto mv_Target_SmoothedSpeed = VarOf<MATH_Vector>(kVars, "mv_Target_SmoothedSpeed");
inline constexpr auto mi_Nav_PathCell = VarOf<std::int32_t>(kVars, "mi_Nav_PathCell");
inline constexpr auto mi_Nav_State = VarOf<std::int32_t>(kVars, "mi_Nav_State");
inline constexpr auto maf_TurnRate = RunOf<float>(kVars, "maf_TurnRate");
inline constexpr auto mf_Nav_CheckDelay = VarOf<float>(kVars, "mf_Nav_CheckDelay");
inline constexpr auto maf_LookAt_Weight = VarOf<float>(kVars, "maf_LookAt_Weight");
inline constexpr auto mo_DuplicateBody = VarOf<ObjRef>(kVars, "mo_DuplicateBody");
inline constexpr auto mo_Cinematic_Link = VarOf<ObjRef>(kVars, "mo_Cinematic_Link");
inline constexpr auto maf_TurnAccel = RunOf<float>(kVars, "maf_TurnAccel");
inline constexpr auto mi_HPMax = VarOf<std::int32_t>(kVars, "mi_HPMax");
inline constexpr auto mv_Target_DirXY = VarOf<MATH_Vector>(kVars, "mv_Target_DirXY");
inline constexpr auto mb_RaiseTimer96 = VarOf<std::int32_t>(kVars, "mb_RaiseTimer96");
inline constexpr auto mv_EscapePoint = VarOf<MATH_Vector>(kVars, "mv_EscapePoint");
inline constexpr auto mv_EscapeDirection = VarOf<MATH_Vector>(kVars, "mv_EscapeDirection");
inline constexpr auto mi_ShapeChoice = VarOf<std::int32_t>(kVars, "mi_ShapeChoice");
inline constexpr auto mf_LeapStartTime = VarOf<float>(kVars, "mf_LeapStartTime");
inline constexpr auto mo_Channel10 = VarOf<ObjRef>(kVars, "mo_Channel10");
inline constexpr auto mv_Nav_Position = VarOf<MATH_Vector>(kVars, "mv_Nav_Position");
inline constexpr auto mf_PositionZ = VarOf<float>(kVars, "mf_PositionZ");
inline constexpr auto mv_Target_SmoothedOffsetToMe =
    VarOf<MATH_Vector>(kVars, "mv_Target_SmoothedOffsetToMe");
inline constexpr auto mb_Grid_CellHeld = VarOf<std::int32_t>(kVars, "mb_Grid_CellHeld");
inline constexpr auto mo_Channel33 = VarOf<ObjRef>(kVars, "mo_Channel33");
inline constexpr auto mi_Filter_Word1392 = VarOf<std::int32_t>(kVars, "mi_Filter_Word1392");
inline constexpr auto mf_LeapMaxTime = VarOf<float>(kVars, "mf_LeapMaxTime");
inline constexpr auto mi_WeaponOwnerValue = VarOf<std::int32_t>(kVars, "mi_WeaponOwnerValue");
inline constexpr auto mi_DialogId = VarOf<std::int32_t>(kVars, "mi_DialogId");
inline constexpr auto mb_Debug = VarOf<std::int32_t>(kVars, "mb_Debug");
inline constexpr auto mi_HitValue = VarOf<std::int32_t>(kVars, "mi_HitValue");
inline constexpr auto mo_Now_Me = VarOf<ObjRef>(kVars, "mo_Now_Me");
inline constexpr auto mfn_Bhv_Watch = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Watch");
inline constexpr auto mi_AppearMode = VarOf<std::int32_t>(kVars, "mi_AppearMode");
inline constexpr auto mf_AppearDelay = VarOf<float>(kVars, "mf_AppearDelay");
inline constexpr auto mi_WaitAction = VarOf<std::int32_t>(kVars, "mi_WaitAction");
inline constexpr auto mi_LeapAwayDistance = VarOf<std::int32_t>(kVars, "mi_LeapAwayDistance");
inline constexpr auto mi_AlliedType = VarOf<std::int32_t>(kVars, "mi_AlliedType");
inline constexpr auto mav_Nav_Path = ArrayOf<MATH_Vector>(kVars, "mav_Nav_Path");
inline constexpr auto mf_HurtStartZ = VarOf<float>(kVars, "mf_HurtStartZ");
inline constexpr auto mi_HitDamage = VarOf<std::int32_t>(kVars, "mi_HitDamage");
inline constexpr auto mai_ShapeChannels = RunOf<std::int32_t>(kVars, "mai_ShapeChannels");
inline constexpr auto mf_TauntInterval = VarOf<float>(kVars, "mf_TauntInterval");
inline constexpr auto mi_NearDistance = VarOf<std::int32_t>(kVars, "mi_NearDistance");
inline constexpr auto mo_DuplicateChannel44 = VarOf<ObjRef>(kVars, "mo_DuplicateChannel44");
inline constexpr auto mfn_Bhv_Attack = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Attack");
inline constexpr auto mo_Held = VarOf<ObjRef>(kVars, "mo_Held");
inline constexpr auto mo_NetNode = VarOf<ObjRef>(kVars, "mo_NetNode");
inline constexpr auto mb_Nav_PathFailed = VarOf<std::int32_t>(kVars, "mb_Nav_PathFailed");
inline constexpr auto mi_Appear2180 = VarOf<std::int32_t>(kVars, "mi_Appear2180");
inline constexpr auto mai_TurnActions = Array2Of<std::int32_t>(kVars, "mai_TurnActions");
inline constexpr auto mo_Target_Reported = VarOf<ObjRef>(kVars, "mo_Target_Reported");
inline constexpr auto mav_Target_SpeedSamples = ArrayOf<MATH_Vector>(kVars, "mav_Target_SpeedSamples");
inline constexpr auto mo_Weapon_Held = VarOf<ObjRef>(kVars, "mo_Weapon_Held");
inline constexpr auto mo_Remains_Template = VarOf<ObjRef>(kVars, "mo_Remains_Template");
inline constexpr auto mi_HPFloor = VarOf<std::int32_t>(kVars, "mi_HPFloor");
inline constexpr auto mo_Channel44 = VarOf<ObjRef>(kVars, "mo_Channel44");
inline constexpr auto mv_Target_Dir = VarOf<MATH_Vector>(kVars, "mv_Target_Dir");
inline constexpr auto mv_Nav_SmoothedSpeed = VarOf<MATH_Vector>(kVars, "mv_Nav_SmoothedSpeed");
inline constexpr auto mb_CanHitTarget = VarOf<std::int32_t>(kVars, "mb_CanHitTarget");
inline constexpr auto mi_Nav_Cell = VarOf<std::int32_t>(kVars, "mi_Nav_Cell");
inline constexpr auto mb_RaiseTimer148 = VarOf<std::int32_t>(kVars, "mb_RaiseTimer148");
// The weapon template a duplicate is made from is the first weapon slot.
inline constexpr Var<ObjRef> mo_WeaponTemplate{RunOf<ObjRef>(kVars, "mao_WeaponSlot").offset};
inline constexpr auto mo_VanishTemplate = VarOf<ObjRef>(kVars, "mo_VanishTemplate");
inline constexpr auto mi_AppearPhase = VarOf<std::int32_t>(kVars, "mi_AppearPhase");
inline constexpr auto mo_Weapon_Hand = VarOf<ObjRef>(kVars, "mo_Weapon_Hand");
inline constexpr auto mm_Stored1 = VarOf<AI_Message>(kVars, "mm_Stored1");
inline constexpr auto mi_Grid_HeldCellValue = VarOf<std::int32_t>(kVars, "mi_Grid_HeldCellValue");
inline constexpr auto mi_Nav_CellFront = VarOf<std::int32_t>(kVars, "mi_Nav_CellFront");
inline constexpr auto mi_Nav_CellBack = VarOf<std::int32_t>(kVars, "mi_Nav_CellBack");
inline constexpr auto mi_Nav_CellLeft = VarOf<std::int32_t>(kVars, "mi_Nav_CellLeft");
inline constexpr auto mf_HurtRecover = VarOf<float>(kVars, "mf_HurtRecover");
inline constexpr auto mo_Cinematic_ActionSource = VarOf<ObjRef>(kVars, "mo_Cinematic_ActionSource");
inline constexpr auto mb_NoLocationPath = VarOf<std::int32_t>(kVars, "mb_NoLocationPath");
inline constexpr auto mv_Target_Offset = VarOf<MATH_Vector>(kVars, "mv_Target_Offset");
inline constexpr auto mf_Nav_PathDelay = VarOf<float>(kVars, "mf_Nav_PathDelay");
inline constexpr auto mo_DuplicateChannel30 = VarOf<ObjRef>(kVars, "mo_DuplicateChannel30");
inline constexpr auto mo_DuplicateChannel99 = VarOf<ObjRef>(kVars, "mo_DuplicateChannel99");
inline constexpr auto mai_Action_History = RunOf<std::int32_t>(kVars, "mai_Action_History");
inline constexpr auto mav_Nav_SpeedSamples = ArrayOf<MATH_Vector>(kVars, "mav_Nav_SpeedSamples");
inline constexpr auto mf_Action30Time = VarOf<float>(kVars, "mf_Action30Time");
inline constexpr auto mm_Stored2 = VarOf<AI_Message>(kVars, "mm_Stored2");
inline constexpr auto mo_Network = VarOf<ObjRef>(kVars, "mo_Network");
inline constexpr auto mi_Init3052 = VarOf<std::int32_t>(kVars, "mi_Init3052");
inline constexpr auto mi_Nav_CellRight = VarOf<std::int32_t>(kVars, "mi_Nav_CellRight");
inline constexpr auto mf_HoldLinkTime = VarOf<float>(kVars, "mf_HoldLinkTime");
inline constexpr auto mo_Duplicate = VarOf<ObjRef>(kVars, "mo_Duplicate");
inline constexpr auto mb_AppearKeepZoneBits = VarOf<std::int32_t>(kVars, "mb_AppearKeepZoneBits");
inline constexpr auto mv_NavFallback = VarOf<MATH_Vector>(kVars, "mv_NavFallback");
inline constexpr auto mf_AttackRangeMargin = VarOf<float>(kVars, "mf_AttackRangeMargin");
inline constexpr auto mi_Info3120 = VarOf<std::int32_t>(kVars, "mi_Info3120");
inline constexpr auto mo_FX_Impact = VarOf<ObjRef>(kVars, "mo_FX_Impact");
inline constexpr auto mf_Timer3132 = VarOf<float>(kVars, "mf_Timer3132");
inline constexpr auto mo_FX_BloodlessDouble = VarOf<ObjRef>(kVars, "mo_FX_BloodlessDouble");
inline constexpr auto mi_Cinematic_Immediate = VarOf<std::int32_t>(kVars, "mi_Cinematic_Immediate");
inline constexpr auto mo_Spawner = VarOf<ObjRef>(kVars, "mo_Spawner");
inline constexpr auto mo_Channel29 = VarOf<ObjRef>(kVars, "mo_Channel29");
inline constexpr auto mv_Nav_Sight = VarOf<MATH_Vector>(kVars, "mv_Nav_Sight");
inline constexpr auto mv_Target_DirToMeXY = VarOf<MATH_Vector>(kVars, "mv_Target_DirToMeXY");
inline constexpr auto mfn_Bhv_Special = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Special");
inline constexpr auto mfn_Bhv_Hold = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Hold");
inline constexpr auto mv_Grid_HeldCell = VarOf<MATH_Vector>(kVars, "mv_Grid_HeldCell");
inline constexpr auto mai_WeaponIds = RunOf<std::int32_t>(kVars, "mai_WeaponIds");
inline constexpr auto mf_LeapNearDistance = VarOf<float>(kVars, "mf_LeapNearDistance");
inline constexpr auto mi_ActorFlags = VarOf<std::int32_t>(kVars, "mi_ActorFlags");
inline constexpr auto mo_Channel30 = VarOf<ObjRef>(kVars, "mo_Channel30");
inline constexpr auto mo_Channel99 = VarOf<ObjRef>(kVars, "mo_Channel99");
inline constexpr auto mv_Target_OffsetToMe = VarOf<MATH_Vector>(kVars, "mv_Target_OffsetToMe");
inline constexpr auto mv_Target_DirToMe = VarOf<MATH_Vector>(kVars, "mv_Target_DirToMe");
inline constexpr auto mo_Channel32 = VarOf<ObjRef>(kVars, "mo_Channel32");
inline constexpr auto mf_LeapDamage = VarOf<float>(kVars, "mf_LeapDamage");

} // namespace scripts::Silhouette
