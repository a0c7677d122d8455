// The handles of Morvek's variables that its own procedures reach, made from its description.
#pragma once

#include "scripts/enemies/pursuer/morvek_model.h"
#include "scripts/kit/vars.h"

namespace scripts::Morvek
{

// Turns names in the model's kVars table into typed handles while the program is compiled, so a
// procedure pays for no name search when it runs. V is consteval: its lookup must be a constant
// expression, or the build stops. A handle holds no value of its own; a procedure passes it with
// an actor's instance to Get or Set, so actors that share these handles still keep separate state.
// RunOf and ArrayOf make the handles for variables with several elements. The tables at the end
// group single handles, so that loops can walk related objects in a fixed order.
template <class T> consteval Var<T> V(std::string_view name)
{
    return VarOf<T>(kVars, name);
}

// bhv_Visuals compares this with kModeOnline, and follows the pursuit, turns the billboard,
// corrects the body light and advances the beam flare only when they are equal.
inline constexpr auto mi_ActorMode = V<std::int32_t>("mi_ActorMode");
inline constexpr auto mf_SpawnFX_Timer = V<float>("mf_SpawnFX_Timer");
inline constexpr auto mb_FirstPursuit = V<std::int32_t>("mb_FirstPursuit");
inline constexpr auto mf_Hurt_LastTime = V<float>("mf_Hurt_LastTime");
inline constexpr auto mi_Hurt_Kind = V<std::int32_t>("mi_Hurt_Kind");
// The clock of the radial blur. Values from 0.5 up mean that no blur runs; fn_FX_RadialBlur sets
// it to 0 to start one, and the stop sets it back to 0.5.
inline constexpr auto mf_RadialBlur_Time = V<float>("mf_RadialBlur_Time");
inline constexpr auto mi_Hurt_Strength = V<std::int32_t>("mi_Hurt_Strength");
inline constexpr auto mi_Hurt_Type = V<std::int32_t>("mi_Hurt_Type");
inline constexpr auto mi_Hurt_Direction = V<std::int32_t>("mi_Hurt_Direction");
inline constexpr auto mi_Hurt_Flags1 = V<std::int32_t>("mi_Hurt_Flags1");
inline constexpr auto mv_Hurt_AttackerPosition = V<MATH_Vector>("mv_Hurt_AttackerPosition");
inline constexpr auto mv_Hurt_Direction = V<MATH_Vector>("mv_Hurt_Direction");
inline constexpr auto mf_Hurt_Damage = V<float>("mf_Hurt_Damage");
inline constexpr auto mi_FinalFight_Phase = V<std::int32_t>("mi_FinalFight_Phase");
inline constexpr auto mb_Pursuit_EndMusic = V<std::int32_t>("mb_Pursuit_EndMusic");
// Hide writes the actor's position here before it parks the actor, so this still names the place
// in the level afterwards. The billboard is placed from it too.
inline constexpr auto mv_Nav_Position = V<MATH_Vector>("mv_Nav_Position");
inline constexpr auto mb_LookAt_Enabled = V<std::int32_t>("mb_LookAt_Enabled");
inline constexpr auto mo_Target = V<ObjRef>("mo_Target");
inline constexpr auto mi_HP = V<std::int32_t>("mi_HP");
inline constexpr auto mo_Nav_Target = V<ObjRef>("mo_Nav_Target");
inline constexpr auto mi_State = V<std::int32_t>("mi_State");
inline constexpr auto mi_WaitFlags = V<std::int32_t>("mi_WaitFlags");
inline constexpr auto mb_Started = V<std::int32_t>("mb_Started");
inline constexpr auto mo_LookAt_Target = V<ObjRef>("mo_LookAt_Target");
inline constexpr auto mi_Start_Flag = V<std::int32_t>("mi_Start_Flag");
inline constexpr auto mi_HP_Level = V<std::int32_t>("mi_HP_Level");
inline constexpr auto mi_HeadHP = V<std::int32_t>("mi_HeadHP");
// Carries the body light, and is the point the radial blur is centred on. Without this object the
// light toggle changes nothing, not even the light index.
inline constexpr auto mo_Bone_Pelvis = V<ObjRef>("mo_Bone_Pelvis");
inline constexpr auto mo_Bone_Head = V<ObjRef>("mo_Bone_Head");
inline constexpr auto mo_Bone_Spine = V<ObjRef>("mo_Bone_Spine");
inline constexpr auto mo_Bone_LeftFoot = V<ObjRef>("mo_Bone_LeftFoot");
inline constexpr auto mo_Bone_RightFoot = V<ObjRef>("mo_Bone_RightFoot");
inline constexpr auto mo_Bone_LeftForeArm = V<ObjRef>("mo_Bone_LeftForeArm");
inline constexpr auto mo_Bone_RightForeArm = V<ObjRef>("mo_Bone_RightForeArm");
inline constexpr auto mo_Bone_LeftHand = V<ObjRef>("mo_Bone_LeftHand");
inline constexpr auto mo_Bone_BeamFlare = V<ObjRef>("mo_Bone_BeamFlare");
// Distinct from mi_ActorMode, which is the one that bhv_Visuals tests.
inline constexpr auto mi_Info_ActorMode = V<std::int32_t>("mi_Info_ActorMode");
inline constexpr auto mo_Now_Me = V<ObjRef>("mo_Now_Me");
inline constexpr auto mi_AlliedType = V<std::int32_t>("mi_AlliedType");
inline constexpr auto mi_ActorType = V<std::int32_t>("mi_ActorType");
inline constexpr auto mo_Bhv_Death = V<std::uint32_t>("mo_Bhv_Death");
inline constexpr auto mo_NetManager = V<ObjRef>("mo_NetManager");
inline constexpr auto mi_HP_Base = V<std::int32_t>("mi_HP_Base");
inline constexpr auto mi_HeadHP_Base = V<std::int32_t>("mi_HeadHP_Base");
inline constexpr auto mo_Template_PursuitForeArm = V<ObjRef>("mo_Template_PursuitForeArm");
inline constexpr auto mo_Template_ForeArm = V<ObjRef>("mo_Template_ForeArm");
inline constexpr auto mo_Template_Tentacule = V<ObjRef>("mo_Template_Tentacule");
inline constexpr auto mb_Grid_CellHeld = V<std::int32_t>("mb_Grid_CellHeld");
inline constexpr auto mv_Grid_HeldCell = V<MATH_Vector>("mv_Grid_HeldCell");
inline constexpr auto mo_LinkHolder = V<ObjRef>("mo_LinkHolder");
inline constexpr auto mo_ForeArm_Pursuit = V<ObjRef>("mo_ForeArm_Pursuit");
inline constexpr auto mo_ForeArm_Left = V<ObjRef>("mo_ForeArm_Left");
inline constexpr auto mo_ForeArm_Right = V<ObjRef>("mo_ForeArm_Right");
inline constexpr auto mo_Spawner = V<ObjRef>("mo_Spawner");
// The centre around which fn_FX_SpawnGround places its effect; without it nothing is spawned.
inline constexpr auto mo_Teleport_Level1 = V<ObjRef>("mo_Teleport_Level1");
inline constexpr auto mo_Template_GroundFX = V<ObjRef>("mo_Template_GroundFX");
// Which of two light entries is in use: 1 selects entry 99, other values entry 97. Switching the
// light on flips it, so a start at 0 runs 1, 2, 1, 2.
inline constexpr auto mi_BodyLight_Index = V<std::int32_t>("mi_BodyLight_Index");
// The index last applied to the pelvis. The toggle leaves it equal to mi_BodyLight_Index, so a
// difference means that one of them was written elsewhere, and bhv_Visuals then applies the light
// again.
inline constexpr auto mi_BodyLight_Shown = V<std::int32_t>("mi_BodyLight_Shown");
// The time at which the beam flare began. Exactly 0 means that no flare runs, so the update
// returns at once.
inline constexpr auto mf_BeamFlare_StartTime = V<float>("mf_BeamFlare_StartTime");
// The four bodies lead kOwned and make up kBodies. Show and Hide skip a slot that holds no object.
inline constexpr auto mo_FX_Body_1 = V<ObjRef>("mo_FX_Body_1");
inline constexpr auto mo_FX_Body_2 = V<ObjRef>("mo_FX_Body_2");
inline constexpr auto mo_FX_Body_3 = V<ObjRef>("mo_FX_Body_3");
inline constexpr auto mo_FX_Body_4 = V<ObjRef>("mo_FX_Body_4");
inline constexpr auto mo_FX_Billboard = V<ObjRef>("mo_FX_Billboard");
// The followers are in kOwned, in the order 3, 2, 1, 4, but not in kBodies, so Show and Hide leave
// them alone.
inline constexpr auto mo_Body_Follower_1 = V<ObjRef>("mo_Body_Follower_1");
inline constexpr auto mo_Body_Follower_2 = V<ObjRef>("mo_Body_Follower_2");
inline constexpr auto mo_Body_Follower_3 = V<ObjRef>("mo_Body_Follower_3");
inline constexpr auto mo_Body_Follower_4 = V<ObjRef>("mo_Body_Follower_4");
// Index in kTentacles is the ID less one: ID 1 is this handle at index 0, and ID 6 is
// mo_TentaculeOnBody_Ref_02 at index 5. Reordering that table would change which tentacle an ID
// names.
inline constexpr auto mo_Tentacule_Ref_01 = V<ObjRef>("mo_Tentacule_Ref_01");
inline constexpr auto mo_Tentacule_Ref_02 = V<ObjRef>("mo_Tentacule_Ref_02");
inline constexpr auto mo_Tentacule_Ref_03 = V<ObjRef>("mo_Tentacule_Ref_03");
inline constexpr auto mo_Tentacule_Ref_04 = V<ObjRef>("mo_Tentacule_Ref_04");
inline constexpr auto mo_TentaculeOnBody_Ref_01 = V<ObjRef>("mo_TentaculeOnBody_Ref_01");
inline constexpr auto mo_TentaculeOnBody_Ref_02 = V<ObjRef>("mo_TentaculeOnBody_Ref_02");
inline constexpr auto mo_TentaculeOnBody_Ref_03 = V<ObjRef>("mo_TentaculeOnBody_Ref_03");
inline constexpr auto mo_TentaculeOnBody_Ref_04 = V<ObjRef>("mo_TentaculeOnBody_Ref_04");
// The pursuit's node, link and run words.
inline constexpr auto mo_Node_Current = V<ObjRef>("mo_Node_Current");
inline constexpr auto mo_Node_Next = V<ObjRef>("mo_Node_Next");
inline constexpr auto mf_Node_Time = V<float>("mf_Node_Time");
inline constexpr auto mf_Node_TentaculeDelay = V<float>("mf_Node_TentaculeDelay");
inline constexpr auto mb_Node_TentaculeAttack = V<std::int32_t>("mb_Node_TentaculeAttack");
inline constexpr auto mb_Node_EventEnd = V<std::int32_t>("mb_Node_EventEnd");
inline constexpr auto mi_Node_EndReaction = V<std::int32_t>("mi_Node_EndReaction");
inline constexpr auto mi_Link_Type = V<std::int32_t>("mi_Link_Type");
inline constexpr auto mo_Segment_Start = V<ObjRef>("mo_Segment_Start");
inline constexpr auto mo_Segment_End = V<ObjRef>("mo_Segment_End");
inline constexpr auto mb_AnimEvent_LinkEnd = V<std::int32_t>("mb_AnimEvent_LinkEnd");
inline constexpr auto mf_Pursuit_Time = V<float>("mf_Pursuit_Time");
inline constexpr auto mo_Wall_Node = V<ObjRef>("mo_Wall_Node");
inline constexpr auto mo_Bhv_Pursuit = V<std::uint32_t>("mo_Bhv_Pursuit");

inline constexpr auto mai_Hit_State = RunOf<std::int32_t>(kVars, "mai_Hit_State", 22);
inline constexpr auto mao_Hit_Object = RunOf<ObjRef>(kVars, "mao_Hit_Object", 58);
// The glow slots: the objects on channels 11 and 12 and their glow states.
inline constexpr auto mao_Attachment = RunOf<ObjRef>(kVars, "mao_Attachment", 43);
inline constexpr auto mai_Attachment_Mode = RunOf<std::int32_t>(kVars, "mai_Attachment_Mode", 9);
inline constexpr auto mao_Teleport_Level2 = RunOf<ObjRef>(kVars, "mao_Teleport_Level2", 207);
inline constexpr auto mao_Teleport_Level3 = RunOf<ObjRef>(kVars, "mao_Teleport_Level3", 214);
inline constexpr auto mai_Event_Ids = RunOf<std::int32_t>(kVars, "mai_Event_Ids", 240);
inline constexpr auto maf_Sight_TurnRateMax = ArrayOf<float>(kVars, "maf_Sight_TurnRateMax", 181);
inline constexpr auto maf_Sight_TurnAccel = ArrayOf<float>(kVars, "maf_Sight_TurnAccel", 185);
inline constexpr auto ma_Music_Events = ArrayOf<std::uint32_t>(kVars, "ma_Music_Events", 186);

// The eight tentacles by ID: 1 to 4 rise from the ground, 5 to 8 grow on the body.
inline constexpr Var<ObjRef> kTentacles[] = {
    mo_Tentacule_Ref_01,       mo_Tentacule_Ref_02,       mo_Tentacule_Ref_03,       mo_Tentacule_Ref_04,
    mo_TentaculeOnBody_Ref_01, mo_TentaculeOnBody_Ref_02, mo_TentaculeOnBody_Ref_03, mo_TentaculeOnBody_Ref_04};
// The owned objects, in the order the set-up owns them and the removal releases them.
inline constexpr Var<ObjRef> kOwned[] = {mo_FX_Body_1,       mo_FX_Body_2,       mo_FX_Body_3,
                                         mo_FX_Body_4,       mo_FX_Billboard,    mo_Body_Follower_3,
                                         mo_Body_Follower_2, mo_Body_Follower_1, mo_Body_Follower_4};
// The objects whose modifiers, updates and position Hide changes along with the actor's. A body
// added to the model must be listed here as well, or it stays in the level when the actor is
// parked.
inline constexpr Var<ObjRef> kBodies[] = {mo_FX_Body_1, mo_FX_Body_2, mo_FX_Body_3, mo_FX_Body_4};

} // namespace scripts::Morvek
