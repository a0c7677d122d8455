// The handles of the CrowMaster's variables, made from its description.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/crowmaster/crowmaster_model.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/statedrows.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// Each row the copies of the common procedures state is the description's variable of that name, at the
// same offset, with the same type, storage and count.
static_assert(RowsMatch(kStatedRows, kVars));

// The handles in this header hold no values: they are compile-time constants, and the value lives
// in the AI_Instance given to Get or Set. This one starts at 0 and is listed in kCountdowns.
inline constexpr auto mf_Approach_Timer = VarOf<float>(kVars, "mf_Approach_Timer", 0);
// Starts at 0, so no stun is pending after bhv_Init; kCountdowns lists it, so code that sets it
// need not lower it as well.
inline constexpr auto mf_Stun_Timer = VarOf<float>(kVars, "mf_Stun_Timer", 2);
// An integer used as a flag, like the other mb_ handles, which is why ResetVariables can clear it
// in the same loop as the counter mi_Hit_Count.
inline constexpr auto mb_Teleporting = VarOf<std::int32_t>(kVars, "mb_Teleporting", 6);
// bhv_Init draws the first value with AI_Rand_Float(2.0f, 15.0f), so separate instances need not
// run out together. It is then one of the kCountdowns.
inline constexpr auto mf_Random_Countdown = VarOf<float>(kVars, "mf_Random_Countdown", 8);
// Reset to kNoObject, so a reader has to allow for there being no destination until one is chosen.
inline constexpr auto mo_Teleport_Destination = VarOf<ObjRef>(kVars, "mo_Teleport_Destination", 10);
// Set to 0 at initialisation and absent from kCountdowns, so that list does not lower it.
inline constexpr auto mf_HurtCheck_Time = VarOf<float>(kVars, "mf_HurtCheck_Time", 12);
// Zeroed together with mv_Dash_Vector and mf_Dash_Speed, which leaves no old dash behind when the
// instance is initialised.
inline constexpr auto mv_Dash_Origin = VarOf<MATH_Vector>(kVars, "mv_Dash_Origin", 14);
// Starts at 0 and is kept out of kCountdowns; putting it there would treat it as time left.
inline constexpr auto mf_Death_Elapsed = VarOf<float>(kVars, "mf_Death_Elapsed", 19);
inline constexpr auto mo_Player = VarOf<ObjRef>(kVars, "mo_Player", 22);
inline constexpr auto mi_SlowMo_StepCount = VarOf<std::int32_t>(kVars, "mi_SlowMo_StepCount", 31);
inline constexpr auto mb_Sight_TurnActive = VarOf<std::int32_t>(kVars, "mb_Sight_TurnActive", 32);
// Cleared by ResetVariables, so the way ahead counts as free until navigation code says otherwise.
inline constexpr auto mb_Nav_BlockedAhead = VarOf<std::int32_t>(kVars, "mb_Nav_BlockedAhead", 33);
// Starts at 0, so a reappearance has to be asked for after initialisation.
inline constexpr auto mb_Reappear_Now = VarOf<std::int32_t>(kVars, "mb_Reappear_Now", 37);
// Both reset to 0 and listed in kCountdowns, unlike mb_Teleporting, which has to be cleared
// explicitly.
inline constexpr auto mf_Teleport_Timer = VarOf<float>(kVars, "mf_Teleport_Timer", 40);
// Starts at 1, unlike most flags reset beside it: code that wants no remains must clear it.
inline constexpr auto mb_Spawn_Remains = VarOf<std::int32_t>(kVars, "mb_Spawn_Remains", 41);
// Listed in kCountdowns, whereas mf_Sight_TurnRate is not, as that one is a rate and not a time
// left.
inline constexpr auto mf_Sight_TurnHold = VarOf<float>(kVars, "mf_Sight_TurnHold", 42);
// Starts at -1, which keeps "no combo chosen" apart from a combo numbered 0. Check for it before
// using the value as an index.
inline constexpr auto mi_Combo = VarOf<std::int32_t>(kVars, "mi_Combo", 43);
// Reset in the same loop as the timers only because it is also a float; it is a speed and must
// stay out of kCountdowns.
inline constexpr auto mf_Dash_Speed = VarOf<float>(kVars, "mf_Dash_Speed", 45);
// Reset to the zero vector, which is also a valid position, so the value alone cannot tell whether
// a point has been set.
inline constexpr auto mv_Combo_Point = VarOf<MATH_Vector>(kVars, "mv_Combo_Point", 46);
inline constexpr auto mi_TargetState_Flags = VarOf<std::int32_t>(kVars, "mi_TargetState_Flags", 47);
// Starts at 10.6 and is not in kCountdowns, so whatever lowers it has to do so separately. Adding
// it to that list as well would count it down twice.
inline constexpr auto mf_Remove_Timer = VarOf<float>(kVars, "mf_Remove_Timer", 48);
// Zeroed at initialisation and listed in kCountdowns, so setting it to a positive time is enough
// to start it.
inline constexpr auto mf_Hidden_Timer = VarOf<float>(kVars, "mf_Hidden_Timer", 55);
// Holds a zero vector after initialisation, so normalising it before a dash has been set up would
// have no direction to work from.
inline constexpr auto mv_Dash_Vector = VarOf<MATH_Vector>(kVars, "mv_Dash_Vector", 56);
// fn_Attack_SendHurt takes the blow's direction from the CrowMaster to this object, even when the
// victim passed in is another one. bhv_Init calls fn_SetTarget with kNoObject, so readers must
// expect no target.
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target", 58);
inline constexpr auto mi_Word504 = VarOf<std::int32_t>(kVars, "mi_Word504", 57);
inline constexpr auto mf_Sight_TurnRate = VarOf<float>(kVars, "mf_Sight_TurnRate", 64);
// Runs parallel to mao_Attachment. fn_WeaponSlot_Release clears the state and the object of a slot
// together, and other code that empties a slot should keep the pair in step.
inline constexpr auto mai_Attachment_State = RunOf<std::int32_t>(kVars, "mai_Attachment_State", 66);
// Starts at 1, so the first combo step is already armed when mi_Combo is still -1.
inline constexpr auto mb_Combo_Step_Armed = VarOf<std::int32_t>(kVars, "mb_Combo_Step_Armed", 68);
// Set to 1 by fn_Attack_HitActors for a newly touched object, before its collision byte is looked
// at. Objects of byte 4 or 8 therefore set it too, although they are not hurt.
inline constexpr auto mb_Attack_Hit = VarOf<std::int32_t>(kVars, "mb_Attack_Hit", 70);
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State", 71);
inline constexpr auto mi_WaitFlags = VarOf<std::int32_t>(kVars, "mi_WaitFlags", 77);
inline constexpr auto mb_Started = VarOf<std::int32_t>(kVars, "mb_Started", 78);
// Reset to 0 and listed in kCountdowns; a wait begins when a positive time is written here.
inline constexpr auto mf_Wait_Timer = VarOf<float>(kVars, "mf_Wait_Timer", 81);
inline constexpr auto mo_Player_Start = VarOf<ObjRef>(kVars, "mo_Player_Start", 84);
inline constexpr auto mi_Start_Flag = VarOf<std::int32_t>(kVars, "mi_Start_Flag", 85);
// Cleared at initialisation, so the message it stands for can be sent again by a freshly set-up
// instance.
inline constexpr auto mb_Interaction36_Sent = VarOf<std::int32_t>(kVars, "mb_Interaction36_Sent", 86);
// Starts at level 1, not 0. The combo tables are also numbered from 1, so do not take this for a
// zero-based index.
inline constexpr auto mi_Info_Life_Level = VarOf<std::int32_t>(kVars, "mi_Info_Life_Level", 90);
// Shares a reset loop with the flags but is a count, so compare it with numbers and do not test it
// for 1 as if it were a flag.
inline constexpr auto mi_Hit_Count = VarOf<std::int32_t>(kVars, "mi_Hit_Count", 91);
inline constexpr auto mi_Word824 = VarOf<std::int32_t>(kVars, "mi_Word824", 97);
// Searched in full, up to its count, for each object the blade meets; an object found here is
// skipped, which limits it to one hurt per attack. bhv_Init calls fn_Attack_ClearHits so that the
// first attack starts without old entries.
inline constexpr auto mao_Attack_Hits = RunOf<ObjRef>(kVars, "mao_Attack_Hits", 99);
// Reset to kNoObject along with mo_Clothing_Skirt, so cloth code must cope with both being absent.
inline constexpr auto mo_Cloth_Root = VarOf<ObjRef>(kVars, "mo_Cloth_Root", 101);
// bhv_Init and bhv_Remove change the mode through fn_SetActorMode and do not write this handle
// directly; new code should do the same.
inline constexpr auto mi_ActorMode = VarOf<std::int32_t>(kVars, "mi_ActorMode", 107);
// bhv_Start turns on six elements of this object, so it must be filled by then.
inline constexpr auto mo_Bone_Pelvis = VarOf<ObjRef>(kVars, "mo_Bone_Pelvis", 111);
inline constexpr auto mfn_Bhv_Navigation = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Navigation", 113);
inline constexpr auto mv_Target_SmoothedSpeed = VarOf<MATH_Vector>(kVars, "mv_Target_SmoothedSpeed", 114);
// Filled by FillFloats with exactly five floats, index for index beside maf_Sight_TurnAccel. Both
// tables have to change together if the number of entries changes.
inline constexpr auto maf_Sight_TurnRateMax = ArrayOf<float>(kVars, "maf_Sight_TurnRateMax", 117);
// Cleared directly by bhv_Init and not by ResetVariables, so calling ResetVariables alone would
// leave an old count in place.
inline constexpr auto mi_Cinematic_Count = VarOf<std::int32_t>(kVars, "mi_Cinematic_Count", 119);
// Entry i goes with entry i of maf_Sight_TurnRateMax; the source words are float bit patterns, not
// whole numbers.
inline constexpr auto maf_Sight_TurnAccel = ArrayOf<float>(kVars, "maf_Sight_TurnAccel", 121);
// Becomes 300 in bhv_Init, but only when mi_Info_FightMode is kFightLevels or kFightSingleLevel;
// in another mode that branch does not set it.
inline constexpr auto mi_HP_Max = VarOf<std::int32_t>(kVars, "mi_HP_Max", 124);
// The CrowMaster's own reference. fn_Attack_HitActors compares each touched object with it, and
// without it the blade could count its own wielder as hit.
inline constexpr auto mo_Now_Me = VarOf<ObjRef>(kVars, "mo_Now_Me", 134);
inline constexpr auto mfn_Bhv_Approach = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Approach", 135);
inline constexpr auto mfn_Bhv_Previous = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Previous", 142);
inline constexpr auto mfn_Bhv_Combat = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Combat", 147);
// ResetVariables copies kCombosLevel1 into this run, one element per table word. A longer table
// needs a larger count in the variable's row, or the copy would go past the run.
inline constexpr auto mai_Combo_Level1 = RunOf<std::int32_t>(kVars, "mai_Combo_Level1", 167);
inline constexpr auto mi_Cinematic_State = VarOf<std::int32_t>(kVars, "mi_Cinematic_State", 168);
// Filled from its own table, kCombosLevel2, whose length need not equal that of the other levels,
// because Fill takes the length from the table.
inline constexpr auto mai_Combo_Level2 = RunOf<std::int32_t>(kVars, "mai_Combo_Level2", 175);
inline constexpr auto mo_Cinematic_ActionSource = VarOf<ObjRef>(kVars, "mo_Cinematic_ActionSource", 177);
// Reset to kNoObject, while mo_Clothing_Skirt_Template is left alone by ResetVariables, so the
// template survives the reset.
inline constexpr auto mo_Clothing_Skirt = VarOf<ObjRef>(kVars, "mo_Clothing_Skirt", 180);
// Like the two other levels, this holds signed values made from unsigned words, so negative
// entries are possible.
inline constexpr auto mai_Combo_Level3 = RunOf<std::int32_t>(kVars, "mai_Combo_Level3", 183);
inline constexpr auto mi_Word2548 = VarOf<std::int32_t>(kVars, "mi_Word2548", 189);
// Decides whether bhv_Init sets mi_HP_Max. It is read there and not written, so it must hold its
// value before that track runs.
inline constexpr auto mi_Info_FightMode = VarOf<std::int32_t>(kVars, "mi_Info_FightMode", 195);
inline constexpr auto mi_Last_Move_Action = VarOf<std::int32_t>(kVars, "mi_Last_Move_Action", 197);
inline constexpr auto mfn_Bhv_Death = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Death", 206);
inline constexpr auto mi_Hurt_Param4 = VarOf<std::int32_t>(kVars, "mi_Hurt_Param4", 13);
inline constexpr auto mi_Hurt_Strength = VarOf<std::int32_t>(kVars, "mi_Hurt_Strength", 53);
inline constexpr auto mi_Hurt_Type = VarOf<std::int32_t>(kVars, "mi_Hurt_Type", 63);
inline constexpr auto mi_Hurt_Zone = VarOf<std::int32_t>(kVars, "mi_Hurt_Zone", 88);
inline constexpr auto mi_Hurt_Param19 = VarOf<std::int32_t>(kVars, "mi_Hurt_Param19", 96);
inline constexpr auto mv_Hurt_Position = VarOf<MATH_Vector>(kVars, "mv_Hurt_Position", 87);
inline constexpr auto mv_Hurt_Direction = VarOf<MATH_Vector>(kVars, "mv_Hurt_Direction", 44);
inline constexpr auto mf_Hurt_Damage = VarOf<float>(kVars, "mf_Hurt_Damage", 28);
inline constexpr auto mi_AlliedType = VarOf<std::int32_t>(kVars, "mi_AlliedType", 141);
inline constexpr auto mv_StartPosition = VarOf<MATH_Vector>(kVars, "mv_StartPosition", 209);
inline constexpr auto mv_Nav_Position = VarOf<MATH_Vector>(kVars, "mv_Nav_Position", 127);
inline constexpr auto mb_Grid_Marking = VarOf<std::int32_t>(kVars, "mb_Grid_Marking", 129);
inline constexpr auto mi_GridCell = VarOf<std::int32_t>(kVars, "mi_GridCell", 166);
// bhv_Init itself writes mi_HP_Max and not this one, so do not assume from that line alone that
// the two are equal.
inline constexpr auto mi_HP = VarOf<std::int32_t>(kVars, "mi_HP", 59);
inline constexpr auto mi_HP_Event_Threshold = VarOf<std::int32_t>(kVars, "mi_HP_Event_Threshold", 159);
inline constexpr auto mo_Channel30 = VarOf<ObjRef>(kVars, "mo_Channel30", 213);
inline constexpr auto mo_Weapon_Hand = VarOf<ObjRef>(kVars, "mo_Weapon_Hand", 170);
inline constexpr auto mo_Channel_Neck = VarOf<ObjRef>(kVars, "mo_Channel_Neck", 203);
inline constexpr auto mo_Weapon_SecondHolder = VarOf<ObjRef>(kVars, "mo_Weapon_SecondHolder", 160);
inline constexpr auto mo_Channel_Robe = VarOf<ObjRef>(kVars, "mo_Channel_Robe", 214);
inline constexpr auto mo_Clothing_Skirt_Template = VarOf<ObjRef>(kVars, "mo_Clothing_Skirt_Template", 161);
inline constexpr auto mi_Hurt_WeaponId = VarOf<std::int32_t>(kVars, "mi_Hurt_WeaponId", 27);
inline constexpr auto mi_Hurt_Flags = VarOf<std::int32_t>(kVars, "mi_Hurt_Flags", 62);
inline constexpr auto mi_Hurt_Param14 = VarOf<std::int32_t>(kVars, "mi_Hurt_Param14", 100);
inline constexpr auto mi_Hurt_ParamB19 = VarOf<std::int32_t>(kVars, "mi_Hurt_ParamB19", 95);
inline constexpr auto mi_Hurt_ParamB21 = VarOf<std::int32_t>(kVars, "mi_Hurt_ParamB21", 39);
inline constexpr auto mo_Hurt_Attacker = VarOf<ObjRef>(kVars, "mo_Hurt_Attacker", 75);
inline constexpr auto mo_Hurt_Object = VarOf<ObjRef>(kVars, "mo_Hurt_Object", 74);
// SlotWeapon finds the weapon through slot 0 of mao_Attachment, not through this handle, and
// fn_WeaponSlot_Release does not write this one itself.
inline constexpr auto mo_Weapon_Held = VarOf<ObjRef>(kVars, "mo_Weapon_Held", 69);
inline constexpr auto mi_Word40 = VarOf<std::int32_t>(kVars, "mi_Word40", 4);
inline constexpr auto mi_Interaction50_State = VarOf<std::int32_t>(kVars, "mi_Interaction50_State", 92);
inline constexpr auto mo_Interaction_Sender = VarOf<ObjRef>(kVars, "mo_Interaction_Sender", 148);
inline constexpr auto mi_Setup_Flags = VarOf<std::int32_t>(kVars, "mi_Setup_Flags", 212);
// Slot 0 is the weapon. The glow table in crowmaster_visuals.cpp reaches the same storage through
// kStatedRows, so changing this row's type, offset or count affects both and must pass the
// RowsMatch assertion.
inline constexpr auto mao_Attachment = RunOf<ObjRef>(kVars, "mao_Attachment", 143);
inline constexpr auto mai_Attachment_Weapon = RunOf<std::int32_t>(kVars, "mai_Attachment_Weapon", 207);
inline constexpr auto mb_Counter_Ready = VarOf<std::int32_t>(kVars, "mb_Counter_Ready", 82);
inline constexpr auto mb_Dying = VarOf<std::int32_t>(kVars, "mb_Dying", 34);
inline constexpr auto mo_LastTarget = VarOf<ObjRef>(kVars, "mo_LastTarget", 23);
inline constexpr auto mo_CrowManager = VarOf<ObjRef>(kVars, "mo_CrowManager", 202);
inline constexpr auto mo_FX_RobeSmoke = VarOf<ObjRef>(kVars, "mo_FX_RobeSmoke", 156);
inline constexpr auto mo_FX_RobeSmokeTrail = VarOf<ObjRef>(kVars, "mo_FX_RobeSmokeTrail", 132);
inline constexpr auto mo_Spawner = VarOf<ObjRef>(kVars, "mo_Spawner", 201);
inline constexpr auto mo_Soul = VarOf<ObjRef>(kVars, "mo_Soul", 193);
inline constexpr auto mo_HitFX = VarOf<ObjRef>(kVars, "mo_HitFX", 196);
inline constexpr auto mo_Grabbed = VarOf<ObjRef>(kVars, "mo_Grabbed", 115);
inline constexpr auto mo_FX_Particles1 = VarOf<ObjRef>(kVars, "mo_FX_Particles1", 131);
inline constexpr auto mo_FX_Particles2 = VarOf<ObjRef>(kVars, "mo_FX_Particles2", 192);
inline constexpr auto mo_FX_Particles3 = VarOf<ObjRef>(kVars, "mo_FX_Particles3", 178);
inline constexpr auto mo_Soul_Pelvis = VarOf<ObjRef>(kVars, "mo_Soul_Pelvis", 123);
// Entry i belongs with entry i of kSoftBodyTemplates, which lists twelve templates; reordering one
// without the other would pair pieces with the wrong template.
inline constexpr auto mao_Cloth = RunOf<ObjRef>(kVars, "mao_Cloth", 220);
inline constexpr auto mi_Body_Particles = VarOf<std::int32_t>(kVars, "mi_Body_Particles", 18);
// The look used by fn_Weapon_FadeUpdate: 0 is steady and leaves the weapon alone, 1 rises, 2
// falls. fn_Weapon_ShowVisual sets 2, and a finished fall returns to 0.
inline constexpr auto mi_Weapon_Visual = VarOf<std::int32_t>(kVars, "mi_Weapon_Visual", 25);
// Element 0 is the time left of the weapon's fade, and the element level changes only while it
// lies between 0 and 0.5. As an array element it cannot stand in kCountdowns, which holds single
// variables.
inline constexpr auto maf_Weapon_FadeTimer = ArrayOf<float>(kVars, "maf_Weapon_FadeTimer", 51);
// Passed unchanged with both kinds of hurt the weapon code sends. The damage is a separate
// argument, so raising this does not change that number.
inline constexpr auto mi_Attack_Power = VarOf<std::int32_t>(kVars, "mi_Attack_Power", 133);
inline constexpr auto mv_Nav_Sight = VarOf<MATH_Vector>(kVars, "mv_Nav_Sight", 204);
// Listed in kCountdowns, so a new delay only has to be written once.
inline constexpr auto mf_Attack_Delay = VarOf<float>(kVars, "mf_Attack_Delay", 49);
inline constexpr auto mo_Teleport_Level1 = VarOf<ObjRef>(kVars, "mo_Teleport_Level1", 217);
inline constexpr auto mo_Teleport_Level2 = VarOf<ObjRef>(kVars, "mo_Teleport_Level2", 103);
inline constexpr auto mo_Teleport_Level3 = VarOf<ObjRef>(kVars, "mo_Teleport_Level3", 108);
inline constexpr auto mo_FX_Template_Robe_Smoke = VarOf<ObjRef>(kVars, "mo_FX_Template_Robe_Smoke", 126);
inline constexpr auto mo_FX_Template_RobeSmokeTrail = VarOf<ObjRef>(kVars, "mo_FX_Template_RobeSmokeTrail", 145);
// The soft-body templates in the order of mao_Cloth.
inline constexpr Var<ObjRef> kSoftBodyTemplates[kClothPieces] = {
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody1", 151),  VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody2", 157),
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody3", 169),  VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody4", 179),
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody5", 186),  VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody6", 194),
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody7", 200),  VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody8", 210),
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody9", 219),  VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody10", 140),
    VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody11", 146), VarOf<ObjRef>(kVars, "mo_FX_Template_SoftBody12", 152),
};
inline constexpr auto mi_AlertB_State = VarOf<std::int32_t>(kVars, "mi_AlertB_State", 24);
inline constexpr auto mv_AlertB_Point = VarOf<MATH_Vector>(kVars, "mv_AlertB_Point", 61);
// Not in kCountdowns despite its name, so the code that uses this alert has to keep the time
// itself.
inline constexpr auto mf_AlertB_Timer = VarOf<float>(kVars, "mf_AlertB_Timer", 73);
inline constexpr auto mi_Word2464 = VarOf<std::int32_t>(kVars, "mi_Word2464", 187);
inline constexpr auto mi_Cinematic_Mode = VarOf<std::int32_t>(kVars, "mi_Cinematic_Mode", 137);
// Also outside kCountdowns; adding it there would lower it a second time wherever it is already
// counted.
inline constexpr auto mf_Cinematic_Delay = VarOf<float>(kVars, "mf_Cinematic_Delay", 138);
inline constexpr auto mi_Cinematic_Action = VarOf<std::int32_t>(kVars, "mi_Cinematic_Action", 104);
inline constexpr auto mi_Cinematic_Param = VarOf<std::int32_t>(kVars, "mi_Cinematic_Param", 109);
inline constexpr auto mi_Cinematic_EndAction = VarOf<std::int32_t>(kVars, "mi_Cinematic_EndAction", 139);
inline constexpr auto mo_CinematicLink = VarOf<ObjRef>(kVars, "mo_CinematicLink", 122);
inline constexpr auto mb_Cinematic_Linked = VarOf<std::int32_t>(kVars, "mb_Cinematic_Linked", 199);
inline constexpr auto mb_Entered = VarOf<std::int32_t>(kVars, "mb_Entered", 118);
inline constexpr auto mi_ActorModeCopy = VarOf<std::int32_t>(kVars, "mi_ActorModeCopy", 93);
inline constexpr auto mo_HitFX_Template = VarOf<ObjRef>(kVars, "mo_HitFX_Template", 144);
inline constexpr auto mo_Soul_Template = VarOf<ObjRef>(kVars, "mo_Soul_Template", 105);
inline constexpr auto mo_Soul_Head = VarOf<ObjRef>(kVars, "mo_Soul_Head", 185);
inline constexpr auto mo_Soul_Companion = VarOf<ObjRef>(kVars, "mo_Soul_Companion", 218);
inline constexpr auto mi_Nav_Mode = VarOf<std::int32_t>(kVars, "mi_Nav_Mode", 116);
inline constexpr auto mi_Nav_Node = VarOf<std::int32_t>(kVars, "mi_Nav_Node", 98);
inline constexpr auto mo_Weapon_Template = VarOf<ObjRef>(kVars, "mo_Weapon_Template", 164);
// A member of kCountdowns, so it needs no separate decrement beside mi_TargetState_Flags.
inline constexpr auto mf_TargetState_Timer = VarOf<float>(kVars, "mf_TargetState_Timer", 3);
inline constexpr auto mi_NoCameraHide = VarOf<std::int32_t>(kVars, "mi_NoCameraHide", 227);
inline constexpr auto mf_FallTime = VarOf<float>(kVars, "mf_FallTime", 234);
// Left out of kCountdowns, although mf_Timer_N is in it; the two similar names are not handled
// alike.
inline constexpr auto mf_Timer_O = VarOf<float>(kVars, "mf_Timer_O", 235);
inline constexpr auto mf_Timer_N = VarOf<float>(kVars, "mf_Timer_N", 120);
inline constexpr auto mi_FrameReset = VarOf<std::int32_t>(kVars, "mi_FrameReset", 230);
inline constexpr auto mi_Attacking = VarOf<std::int32_t>(kVars, "mi_Attacking", 231);
inline constexpr auto mi_StartCounter = VarOf<std::int32_t>(kVars, "mi_StartCounter", 232);

// The fight's layout slot, the target's vectors, the alerts and the cells around.
inline constexpr auto mi_LayoutSlot = VarOf<std::int32_t>(kVars, "mi_LayoutSlot", 7);
// A position, zero of which is a valid place, so it says nothing by itself about whether a slot is
// held.
inline constexpr auto mv_LayoutSlotCentre = VarOf<MATH_Vector>(kVars, "mv_LayoutSlotCentre", 191);
inline constexpr auto mv_Layout_Side = VarOf<MATH_Vector>(kVars, "mv_Layout_Side", 20);
inline constexpr auto mf_Layout_Dot = VarOf<float>(kVars, "mf_Layout_Dot", 21);
inline constexpr auto mi_Layout_Result = VarOf<std::int32_t>(kVars, "mi_Layout_Result", 83);
inline constexpr auto mv_Target_Position = VarOf<MATH_Vector>(kVars, "mv_Target_Position", 102);
inline constexpr auto mv_Target_Dir = VarOf<MATH_Vector>(kVars, "mv_Target_Dir", 162);
inline constexpr auto mv_Target_OffsetToMe = VarOf<MATH_Vector>(kVars, "mv_Target_OffsetToMe", 215);
inline constexpr auto mv_Target_SmoothedOffsetToMe = VarOf<MATH_Vector>(kVars, "mv_Target_SmoothedOffsetToMe", 128);
inline constexpr auto mi_AlertA_State = VarOf<std::int32_t>(kVars, "mi_AlertA_State", 1);
inline constexpr auto mv_AlertA_Point = VarOf<MATH_Vector>(kVars, "mv_AlertA_Point", 38);
inline constexpr auto mi_Nav_CellFront = VarOf<std::int32_t>(kVars, "mi_Nav_CellFront", 172);
inline constexpr auto mi_Nav_CellRight = VarOf<std::int32_t>(kVars, "mi_Nav_CellRight", 174);
inline constexpr auto mi_Nav_CellLeft = VarOf<std::int32_t>(kVars, "mi_Nav_CellLeft", 190);
inline constexpr auto mi_Word1288 = VarOf<std::int32_t>(kVars, "mi_Word1288", 136);
inline constexpr auto mf_Attack_Readiness = VarOf<float>(kVars, "mf_Attack_Readiness", 76);
inline constexpr auto mb_Debug = VarOf<std::int32_t>(kVars, "mb_Debug", 130);
// The pursuit's path and its waits, the call to the flock, the countdowns of the frame track.
inline constexpr auto mav_Path = ArrayOf<MATH_Vector>(kVars, "mav_Path", 221);
inline constexpr auto mi_Path_Cell = VarOf<std::int32_t>(kVars, "mi_Path_Cell", 222);
inline constexpr auto mi_Path_Hold = VarOf<std::int32_t>(kVars, "mi_Path_Hold", 150);
// In kCountdowns together with mf_Path_RetryDelay; they are separate times, and setting one does
// not hold back the other.
inline constexpr auto mf_Path_Wait = VarOf<float>(kVars, "mf_Path_Wait", 182);
inline constexpr auto mf_Path_RetryDelay = VarOf<float>(kVars, "mf_Path_RetryDelay", 198);
inline constexpr auto mo_GridFilter = VarOf<ObjRef>(kVars, "mo_GridFilter", 223);
inline constexpr auto mv_AimPoint = VarOf<MATH_Vector>(kVars, "mv_AimPoint", 224);
inline constexpr auto mai_Grid_Collected = ArrayOf<std::int32_t>(kVars, "mai_Grid_Collected", 225);
inline constexpr auto mb_Grid_Active = VarOf<std::int32_t>(kVars, "mb_Grid_Active", 65);
inline constexpr auto mi_Grid_HeldCellValue = VarOf<std::int32_t>(kVars, "mi_Grid_HeldCellValue", 171);
// In kCountdowns, so each write restarts the delay from the new value.
inline constexpr auto mf_CallDelay = VarOf<float>(kVars, "mf_CallDelay", 9);
inline constexpr auto mf_Grab_Timer = VarOf<float>(kVars, "mf_Grab_Timer", 29);
inline constexpr auto mi_CameraHidden = VarOf<std::int32_t>(kVars, "mi_CameraHidden", 226);
inline constexpr auto mi_ItemFlags = VarOf<std::int32_t>(kVars, "mi_ItemFlags", 228);
inline constexpr auto mi_NextItemBits = VarOf<std::int32_t>(kVars, "mi_NextItemBits", 229);
inline constexpr auto mi_AttachedOn = VarOf<std::int32_t>(kVars, "mi_AttachedOn", 233);
inline constexpr auto mi_Pushing = VarOf<std::int32_t>(kVars, "mi_Pushing", 236);
// Not one of the kCountdowns, nor are mf_Push_Ramp and mf_Push_Speed, so the push has to advance
// its own values.
inline constexpr auto mf_Push_Time = VarOf<float>(kVars, "mf_Push_Time", 237);
inline constexpr auto mv_Push_Direction = VarOf<MATH_Vector>(kVars, "mv_Push_Direction", 238);
inline constexpr auto mf_Push_Ramp = VarOf<float>(kVars, "mf_Push_Ramp", 239);
inline constexpr auto mf_Push_Speed = VarOf<float>(kVars, "mf_Push_Speed", 240);
inline constexpr auto mi_Guard_ItemFlag = VarOf<std::int32_t>(kVars, "mi_Guard_ItemFlag", 241);
// The frame track's countdowns but the weapon's fade (an array's element, counted down beside them).
inline constexpr Var<float> kCountdowns[] = {
    mf_Approach_Timer,
    mf_Stun_Timer,
    mf_TargetState_Timer,
    mf_Random_Countdown,
    mf_CallDelay,
    VarOf<float>(kVars, "mf_Timer_D", 11),
    VarOf<float>(kVars, "mf_Timer_E", 15),
    mf_Grab_Timer,
    mf_Teleport_Timer,
    mf_Sight_TurnHold,
    mf_Attack_Delay,
    VarOf<float>(kVars, "mf_Timer_I", 50),
    VarOf<float>(kVars, "mf_Timer_K", 54),
    mf_Hidden_Timer,
    mf_Wait_Timer,
    mf_Timer_N,
    mf_Path_Wait,
    mf_Path_RetryDelay,
};

} // namespace scripts::CrowMaster
