// The handles of the CrowMaster's variables, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/crowmaster/crowmaster_model.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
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

inline constexpr auto mf_Approach_Timer = VarOf<float>(kVars, "mf_Approach_Timer");
inline constexpr auto mf_Stun_Timer = VarOf<float>(kVars, "mf_Stun_Timer");
inline constexpr auto mb_Teleporting = VarOf<std::int32_t>(kVars, "mb_Teleporting");
inline constexpr auto mf_Random_Countdown = VarOf<float>(kVars, "mf_Random_Countdown");
inline constexpr auto mo_Teleport_Destination = VarOf<ObjRef>(kVars, "mo_Teleport_Destination");
inline constexpr auto mf_HurtCheck_Time = VarOf<float>(kVars, "mf_HurtCheck_Time");
inline constexpr auto mv_Dash_Origin = VarOf<MATH_Vector>(kVars, "mv_Dash_Origin");
inline constexpr auto mf_Death_Elapsed = VarOf<float>(kVars, "mf_Death_Elapsed");
inline constexpr auto mo_Player = VarOf<ObjRef>(kVars, "mo_Player");
inline constexpr auto mi_SlowMo_StepCount = VarOf<std::int32_t>(kVars, "mi_SlowMo_StepCount");
inline constexpr auto mb_Sight_TurnActive = VarOf<std::int32_t>(kVars, "mb_Sight_TurnActive");
inline constexpr auto mb_Nav_BlockedAhead = VarOf<std::int32_t>(kVars, "mb_Nav_BlockedAhead");
inline constexpr auto mb_Reappear_Now = VarOf<std::int32_t>(kVars, "mb_Reappear_Now");
inline constexpr auto mf_Teleport_Timer = VarOf<float>(kVars, "mf_Teleport_Timer");
inline constexpr auto mb_Spawn_Remains = VarOf<std::int32_t>(kVars, "mb_Spawn_Remains");
inline constexpr auto mf_Sight_TurnHold = VarOf<float>(kVars, "mf_Sight_TurnHold");
inline constexpr auto mi_Combo = VarOf<std::int32_t>(kVars, "mi_Combo");
inline constexpr auto mf_Dash_Speed = VarOf<float>(kVars, "mf_Dash_Speed");
inline constexpr auto mv_Combo_Point = VarOf<MATH_Vector>(kVars, "mv_Combo_Point");
inline constexpr auto mi_TargetState_Flags = VarOf<std::int32_t>(kVars, "mi_TargetState_Flags");
inline constexpr auto mf_Remove_Timer = VarOf<float>(kVars, "mf_Remove_Timer");
inline constexpr auto mf_Hidden_Timer = VarOf<float>(kVars, "mf_Hidden_Timer");
inline constexpr auto mv_Dash_Vector = VarOf<MATH_Vector>(kVars, "mv_Dash_Vector");
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target");
inline constexpr auto mi_Word504 = VarOf<std::int32_t>(kVars, "mi_Word504");
inline constexpr auto mf_Sight_TurnRate = VarOf<float>(kVars, "mf_Sight_TurnRate");
inline constexpr auto mai_Attachment_State = RunOf<std::int32_t>(kVars, "mai_Attachment_State");
inline constexpr auto mb_Combo_Step_Armed = VarOf<std::int32_t>(kVars, "mb_Combo_Step_Armed");
inline constexpr auto mb_Attack_Hit = VarOf<std::int32_t>(kVars, "mb_Attack_Hit");
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State");
inline constexpr auto mi_WaitFlags = VarOf<std::int32_t>(kVars, "mi_WaitFlags");
inline constexpr auto mb_Started = VarOf<std::int32_t>(kVars, "mb_Started");
inline constexpr auto mf_Wait_Timer = VarOf<float>(kVars, "mf_Wait_Timer");
inline constexpr auto mo_Player_Start = VarOf<ObjRef>(kVars, "mo_Player_Start");
inline constexpr auto mi_Start_Flag = VarOf<std::int32_t>(kVars, "mi_Start_Flag");
inline constexpr auto mb_Interaction36_Sent = VarOf<std::int32_t>(kVars, "mb_Interaction36_Sent");
inline constexpr auto mi_Info_Life_Level = VarOf<std::int32_t>(kVars, "mi_Info_Life_Level");
inline constexpr auto mi_Hit_Count = VarOf<std::int32_t>(kVars, "mi_Hit_Count");
inline constexpr auto mi_Word824 = VarOf<std::int32_t>(kVars, "mi_Word824");
inline constexpr auto mao_Attack_Hits = RunOf<ObjRef>(kVars, "mao_Attack_Hits");
inline constexpr auto mo_Cloth_Root = VarOf<ObjRef>(kVars, "mo_Cloth_Root");
inline constexpr auto mi_ActorMode = VarOf<std::int32_t>(kVars, "mi_ActorMode");
inline constexpr auto mo_Bone_Pelvis = VarOf<ObjRef>(kVars, "mo_Bone_Pelvis");
inline constexpr auto mfn_Bhv_Navigation = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Navigation");
inline constexpr auto mv_Target_SmoothedSpeed = VarOf<MATH_Vector>(kVars, "mv_Target_SmoothedSpeed");
inline constexpr auto maf_Sight_TurnRateMax = ArrayOf<float>(kVars, "maf_Sight_TurnRateMax");
inline constexpr auto mi_Cinematic_Count = VarOf<std::int32_t>(kVars, "mi_Cinematic_Count");
inline constexpr auto maf_Sight_TurnAccel = ArrayOf<float>(kVars, "maf_Sight_TurnAccel");
inline constexpr auto mi_HP_Max = VarOf<std::int32_t>(kVars, "mi_HP_Max");
inline constexpr auto mo_Now_Me = VarOf<ObjRef>(kVars, "mo_Now_Me");
inline constexpr auto mfn_Bhv_Approach = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Approach");
inline constexpr auto mfn_Bhv_Previous = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Previous");
inline constexpr auto mfn_Bhv_Combat = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Combat");
inline constexpr auto mai_Combo_Level1 = RunOf<std::int32_t>(kVars, "mai_Combo_Level1");
inline constexpr auto mi_Cinematic_State = VarOf<std::int32_t>(kVars, "mi_Cinematic_State");
inline constexpr auto mai_Combo_Level2 = RunOf<std::int32_t>(kVars, "mai_Combo_Level2");
inline constexpr auto mo_Cinematic_ActionSource = VarOf<ObjRef>(kVars, "mo_Cinematic_ActionSource");
inline constexpr auto mo_Clothing_Skirt = VarOf<ObjRef>(kVars, "mo_Clothing_Skirt");
inline constexpr auto mai_Combo_Level3 = RunOf<std::int32_t>(kVars, "mai_Combo_Level3");
inline constexpr auto mi_Word2548 = VarOf<std::int32_t>(kVars, "mi_Word2548");
inline constexpr auto mi_Info_FightMode = VarOf<std::int32_t>(kVars, "mi_Info_FightMode");
inline constexpr auto mi_Last_Move_Action = VarOf<std::int32_t>(kVars, "mi_Last_Move_Action");
inline constexpr auto mfn_Bhv_Death = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Death");
inline constexpr auto mi_Hurt_Param4 = VarOf<std::int32_t>(kVars, "mi_Hurt_Param4");
inline constexpr auto mi_Hurt_Strength = VarOf<std::int32_t>(kVars, "mi_Hurt_Strength");
inline constexpr auto mi_Hurt_Type = VarOf<std::int32_t>(kVars, "mi_Hurt_Type");
inline constexpr auto mi_Hurt_Zone = VarOf<std::int32_t>(kVars, "mi_Hurt_Zone");
inline constexpr auto mi_Hurt_Param19 = VarOf<std::int32_t>(kVars, "mi_Hurt_Param19");
inline constexpr auto mv_Hurt_Position = VarOf<MATH_Vector>(kVars, "mv_Hurt_Position");
inline constexpr auto mv_Hurt_Direction = VarOf<MATH_Vector>(kVars, "mv_Hurt_Direction");
inline constexpr auto mf_Hurt_Damage = VarOf<float>(kVars, "mf_Hurt_Damage");
inline constexpr auto mi_AlliedType = VarOf<std::int32_t>(kVars, "mi_AlliedType");
inline constexpr auto mv_StartPosition = VarOf<MATH_Vector>(kVars, "mv_StartPosition");
inline constexpr auto mv_Nav_Position = VarOf<MATH_Vector>(kVars, "mv_Nav_Position");
inline constexpr auto mb_Grid_Marking = VarOf<std::int32_t>(kVars, "mb_Grid_Marking");
inline constexpr auto mi_GridCell = VarOf<std::int32_t>(kVars, "mi_GridCell");
inline constexpr auto mi_HP = VarOf<std::int32_t>(kVars, "mi_HP");
inline constexpr auto mi_HP_Event_Threshold = VarOf<std::int32_t>(kVars, "mi_HP_Event_Threshold");
inline constexpr auto mo_Channel30 = VarOf<ObjRef>(kVars, "mo_Channel30");
inline constexpr auto mo_Weapon_Hand = VarOf<ObjRef>(kVars, "mo_Weapon_Hand");
inline constexpr auto mo_Channel_Neck = VarOf<ObjRef>(kVars, "mo_Channel_Neck");
inline constexpr auto mo_Weapon_SecondHolder = VarOf<ObjRef>(kVars, "mo_Weapon_SecondHolder");
inline constexpr auto mo_Channel_Robe = VarOf<ObjRef>(kVars, "mo_Channel_Robe");
inline constexpr auto mo_Clothing_Skirt_Template = VarOf<ObjRef>(kVars, "mo_Clothing_Skirt_Template");
inline constexpr auto mi_Hurt_WeaponId = VarOf<std::int32_t>(kVars, "mi_Hurt_WeaponId");
inline constexpr auto mi_Hurt_Flags = VarOf<std::int32_t>(kVars, "mi_Hurt_Flags");
inline constexpr auto mi_Hurt_Param14 = VarOf<std::int32_t>(kVars, "mi_Hurt_Param14");
inline constexpr auto mi_Hurt_ParamB19 = VarOf<std::int32_t>(kVars, "mi_Hurt_ParamB19");
inline constexpr auto mi_Hurt_ParamB21 = VarOf<std::int32_t>(kVars, "mi_Hurt_ParamB21");
inline constexpr auto mo_Hurt_Attacker = VarOf<ObjRef>(kVars, "mo_Hurt_Attacker");
inline constexpr auto mo_Hurt_Object = VarOf<ObjRef>(kVars, "mo_Hurt_Object");
inline constexpr auto mo_Weapon_Held = VarOf<ObjRef>(kVars, "mo_Weapon_Held");
inline constexpr auto mi_Word40 = VarOf<std::int32_t>(kVars, "mi_Word40");
inline constexpr auto mi_Interaction50_State = VarOf<std::int32_t>(kVars, "mi_Interaction50_State");
inline constexpr auto mo_Interaction_Sender = VarOf<ObjRef>(kVars, "mo_Interaction_Sender");
inline constexpr auto mi_Setup_Flags = VarOf<std::int32_t>(kVars, "mi_Setup_Flags");
inline constexpr auto mao_Attachment = RunOf<ObjRef>(kVars, "mao_Attachment");
inline constexpr auto mai_Attachment_Weapon = RunOf<std::int32_t>(kVars, "mai_Attachment_Weapon");
inline constexpr auto mb_Counter_Ready = VarOf<std::int32_t>(kVars, "mb_Counter_Ready");
inline constexpr auto mb_Dying = VarOf<std::int32_t>(kVars, "mb_Dying");
inline constexpr auto mo_LastTarget = VarOf<ObjRef>(kVars, "mo_LastTarget");
inline constexpr auto mo_CrowManager = VarOf<ObjRef>(kVars, "mo_CrowManager");
inline constexpr auto mo_FX_RobeSmoke = VarOf<ObjRef>(kVars, "mo_FX_RobeSmoke");
inline constexpr auto mo_FX_RobeSmokeTrail = VarOf<ObjRef>(kVars, "mo_FX_RobeSmokeTrail");
inline constexpr auto mo_Spawner = VarOf<ObjRef>(kVars, "mo_Spawner");
inline constexpr auto mo_Soul = VarOf<ObjRef>(kVars, "mo_Soul");
inline constexpr auto mo_HitFX = VarOf<ObjRef>(kVars, "mo_HitFX");
inline constexpr auto mo_Grabbed = VarOf<ObjRef>(kVars, "mo_Grabbed");
inline constexpr auto mo_FX_Particles1 = VarOf<ObjRef>(kVars, "mo_FX_Particles1");
inline constexpr auto mo_FX_Particles2 = VarOf<ObjRef>(kVars, "mo_FX_Particles2");
inline constexpr auto mo_FX_Particles3 = VarOf<ObjRef>(kVars, "mo_FX_Particles3");
inline constexpr auto mo_Soul_Pelvis = VarOf<ObjRef>(kVars, "mo_Soul_Pelvis");
inline constexpr auto mao_Cloth = RunOf<ObjRef>(kVars, "mao_Cloth");
inline constexpr auto mi_Body_Particles = VarOf<std::int32_t>(kVars, "mi_Body_Particles");
inline constexpr auto mi_Weapon_Visual = VarOf<std::int32_t>(kVars, "mi_Weapon_Visual");
inline constexpr auto maf_Weapon_FadeTimer = ArrayOf<float>(kVars, "maf_Weapon_FadeTimer");
inline constexpr auto mi_Attack_Power = VarOf<std::int32_t>(kVars, "mi_Attack_Power");
inline constexpr auto mv_Nav_Sight = VarOf<MATH_Vector>(kVars, "mv_Nav_Sight");
inline constexpr auto mf_Attack_Delay = VarOf<float>(kVars, "mf_Attack_Delay");
inline constexpr auto mo_Teleport_Level1 = VarOf<ObjRef>(kVars, "mo_Teleport_Level1");
inline constexpr auto mo_Teleport_Level2 = VarOf<ObjRef>(kVars, "mo_Teleport_Level2");
inline constexpr auto mo_Teleport_Level3 = VarOf<ObjRef>(kVars, "mo_Teleport_Level3");
inline constexpr auto mo_FX_Template_Robe_Smoke = VarOf<ObjRef>(kVars, "mo_FX_Template_Robe_Smoke");
inline constexpr auto mo_FX_Template_RobeSmokeTrail = VarOf<ObjRef>(kVars, "mo_FX_Template_RobeSmokeTrail");
// The soft-body templates in the order of mao_Cloth.
inline constexpr Var<ObjRef> kSoftBodyTemplates[kClothPieces] = {
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody1"),  VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody2"),
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody3"),  VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody4"),
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody5"),  VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody6"),
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody7"),  VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody8"),
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody9"),  VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody10"),
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody11"), VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody12"),
};
inline constexpr auto mi_AlertB_State = VarOf<std::int32_t>(kVars, "mi_AlertB_State");
inline constexpr auto mv_AlertB_Point = VarOf<MATH_Vector>(kVars, "mv_AlertB_Point");
inline constexpr auto mf_AlertB_Timer = VarOf<float>(kVars, "mf_AlertB_Timer");
inline constexpr auto mi_Word2464 = VarOf<std::int32_t>(kVars, "mi_Word2464");
inline constexpr auto mi_Cinematic_Mode = VarOf<std::int32_t>(kVars, "mi_Cinematic_Mode");
inline constexpr auto mf_Cinematic_Delay = VarOf<float>(kVars, "mf_Cinematic_Delay");
inline constexpr auto mi_Cinematic_Action = VarOf<std::int32_t>(kVars, "mi_Cinematic_Action");
inline constexpr auto mi_Cinematic_Param = VarOf<std::int32_t>(kVars, "mi_Cinematic_Param");
inline constexpr auto mi_Cinematic_EndAction = VarOf<std::int32_t>(kVars, "mi_Cinematic_EndAction");
inline constexpr auto mo_CinematicLink = VarOf<ObjRef>(kVars, "mo_CinematicLink");
inline constexpr auto mb_Cinematic_Linked = VarOf<std::int32_t>(kVars, "mb_Cinematic_Linked");
inline constexpr auto mb_Entered = VarOf<std::int32_t>(kVars, "mb_Entered");
inline constexpr auto mi_ActorModeCopy = VarOf<std::int32_t>(kVars, "mi_ActorModeCopy");
inline constexpr auto mo_HitFX_Template = VarOf<ObjRef>(kVars, "mo_HitFX_Template");
inline constexpr auto mo_Soul_Template = VarOf<ObjRef>(kVars, "mo_Soul_Template");
inline constexpr auto mo_Soul_Head = VarOf<ObjRef>(kVars, "mo_Soul_Head");
inline constexpr auto mo_Soul_Companion = VarOf<ObjRef>(kVars, "mo_Soul_Companion");
inline constexpr auto mi_Nav_Mode = VarOf<std::int32_t>(kVars, "mi_Nav_Mode");
inline constexpr auto mi_Nav_Node = VarOf<std::int32_t>(kVars, "mi_Nav_Node");
inline constexpr auto mo_Weapon_Template = VarOf<ObjRef>(kVars, "mo_Weapon_Template");
inline constexpr auto mf_TargetState_Timer = VarOf<float>(kVars, "mf_TargetState_Timer");
inline constexpr auto mi_NoCameraHide = VarOf<std::int32_t>(kVars, "mi_NoCameraHide");
inline constexpr auto mf_FallTime = VarOf<float>(kVars, "mf_FallTime");
inline constexpr auto mf_Timer_O = VarOf<float>(kVars, "mf_Timer_O");
inline constexpr auto mf_Timer_N = VarOf<float>(kVars, "mf_Timer_N");
inline constexpr auto mi_FrameReset = VarOf<std::int32_t>(kVars, "mi_FrameReset");
inline constexpr auto mi_Attacking = VarOf<std::int32_t>(kVars, "mi_Attacking");
inline constexpr auto mi_StartCounter = VarOf<std::int32_t>(kVars, "mi_StartCounter");

// The fight's layout slot, the target's vectors, the alerts and the cells around.
inline constexpr auto mi_LayoutSlot = VarOf<std::int32_t>(kVars, "mi_LayoutSlot");
inline constexpr auto mv_LayoutSlotCentre = VarOf<MATH_Vector>(kVars, "mv_LayoutSlotCentre");
inline constexpr auto mv_Layout_Side = VarOf<MATH_Vector>(kVars, "mv_Layout_Side");
inline constexpr auto mf_Layout_Dot = VarOf<float>(kVars, "mf_Layout_Dot");
inline constexpr auto mi_Layout_Result = VarOf<std::int32_t>(kVars, "mi_Layout_Result");
inline constexpr auto mv_Target_Position = VarOf<MATH_Vector>(kVars, "mv_Target_Position");
inline constexpr auto mv_Target_Dir = VarOf<MATH_Vector>(kVars, "mv_Target_Dir");
inline constexpr auto mv_Target_OffsetToMe = VarOf<MATH_Vector>(kVars, "mv_Target_OffsetToMe");
inline constexpr auto mv_Target_SmoothedOffsetToMe = VarOf<MATH_Vector>(kVars, "mv_Target_SmoothedOffsetToMe");
inline constexpr auto mi_AlertA_State = VarOf<std::int32_t>(kVars, "mi_AlertA_State");
inline constexpr auto mv_AlertA_Point = VarOf<MATH_Vector>(kVars, "mv_AlertA_Point");
inline constexpr auto mi_Nav_CellFront = VarOf<std::int32_t>(kVars, "mi_Nav_CellFront");
inline constexpr auto mi_Nav_CellRight = VarOf<std::int32_t>(kVars, "mi_Nav_CellRight");
inline constexpr auto mi_Nav_CellLeft = VarOf<std::int32_t>(kVars, "mi_Nav_CellLeft");
inline constexpr auto mi_Word1288 = VarOf<std::int32_t>(kVars, "mi_Word1288");
inline constexpr auto mf_Attack_Readiness = VarOf<float>(kVars, "mf_Attack_Readiness");
inline constexpr auto mb_Debug = VarOf<std::int32_t>(kVars, "mb_Debug");
// The pursuit's path and its waits, the call to the flock, the countdowns of the frame track.
inline constexpr auto mav_Path = ArrayOf<MATH_Vector>(kVars, "mav_Path");
inline constexpr auto mi_Path_Cell = VarOf<std::int32_t>(kVars, "mi_Path_Cell");
inline constexpr auto mi_Path_Hold = VarOf<std::int32_t>(kVars, "mi_Path_Hold");
inline constexpr auto mf_Path_Wait = VarOf<float>(kVars, "mf_Path_Wait");
inline constexpr auto mf_Path_RetryDelay = VarOf<float>(kVars, "mf_Path_RetryDelay");
inline constexpr auto mo_GridFilter = VarOf<ObjRef>(kVars, "mo_GridFilter");
inline constexpr auto mv_AimPoint = VarOf<MATH_Vector>(kVars, "mv_AimPoint");
inline constexpr auto mai_Grid_Collected = ArrayOf<std::int32_t>(kVars, "mai_Grid_Collected");
inline constexpr auto mb_Grid_Active = VarOf<std::int32_t>(kVars, "mb_Grid_Active");
inline constexpr auto mi_Grid_HeldCellValue = VarOf<std::int32_t>(kVars, "mi_Grid_HeldCellValue");
inline constexpr auto mf_CallDelay = VarOf<float>(kVars, "mf_CallDelay");
inline constexpr auto mf_Grab_Timer = VarOf<float>(kVars, "mf_Grab_Timer");
inline constexpr auto mi_CameraHidden = VarOf<std::int32_t>(kVars, "mi_CameraHidden");
inline constexpr auto mi_ItemFlags = VarOf<std::int32_t>(kVars, "mi_ItemFlags");
inline constexpr auto mi_NextItemBits = VarOf<std::int32_t>(kVars, "mi_NextItemBits");
inline constexpr auto mi_AttachedOn = VarOf<std::int32_t>(kVars, "mi_AttachedOn");
inline constexpr auto mi_Pushing = VarOf<std::int32_t>(kVars, "mi_Pushing");
inline constexpr auto mf_Push_Time = VarOf<float>(kVars, "mf_Push_Time");
inline constexpr auto mv_Push_Direction = VarOf<MATH_Vector>(kVars, "mv_Push_Direction");
inline constexpr auto mf_Push_Ramp = VarOf<float>(kVars, "mf_Push_Ramp");
inline constexpr auto mf_Push_Speed = VarOf<float>(kVars, "mf_Push_Speed");
inline constexpr auto mi_Guard_ItemFlag = VarOf<std::int32_t>(kVars, "mi_Guard_ItemFlag");
// The frame track's countdowns but the weapon's fade (an array's element, counted down beside them).
inline constexpr Var<float> kCountdowns[] = {
    mf_Approach_Timer,
    mf_Stun_Timer,
    mf_TargetState_Timer,
    mf_Random_Countdown,
    mf_CallDelay,
    VarOf<float>(kVars, "mf_Timer_D"),
    VarOf<float>(kVars, "mf_Timer_E"),
    mf_Grab_Timer,
    mf_Teleport_Timer,
    mf_Sight_TurnHold,
    mf_Attack_Delay,
    VarOf<float>(kVars, "mf_Timer_I"),
    VarOf<float>(kVars, "mf_Timer_K"),
    mf_Hidden_Timer,
    mf_Wait_Timer,
    mf_Timer_N,
    mf_Path_Wait,
    mf_Path_RetryDelay,
};

} // namespace scripts::CrowMaster
