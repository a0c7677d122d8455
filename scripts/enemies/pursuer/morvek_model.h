// The description of the pursuing boss, Morvek: one model that either chases the player over a node network
// or fights the final battle, as its data chooses. The rows its copies of the enemies' common procedures
// state (morvek_rows.h) are part of the block as they stand; the rest follow here in offset order. The
// offsets are shared with the model's variables file, so they never move.
#pragma once

#include "scripts/enemies/pursuer/joinedrows.h"
#include "scripts/enemies/pursuer/morvek_rows.h"
#include "scripts/kit/description.h"

namespace scripts::Morvek
{

// The code behind this key is bhv_Messages. Each key of this group has one line in kKeys, so a new
// behaviour needs an entry in both places.
inline constexpr std::uint32_t kMessagesKey = 0x1A005CE6;
// Sits in event slot 5 of kModel, which places it from the level's data without a call from the
// scripts.
inline constexpr std::uint32_t kInitKey = 0x1A005CE9;
// Event slot 4; according to its kKeys line it leaves the actor hidden, parked and idle.
inline constexpr std::uint32_t kStartKey = 0x1A005CEA;
// Event slot 6. The actual taking apart of the actor is the work of fn_SetActorMode with
// kModeRemoved.
inline constexpr std::uint32_t kRemoveKey = 0x1A005CEB;
inline constexpr std::uint32_t kLookAtKey = 0x1A005CF2;
// The second behaviour that kModel puts on a track from the start, on track 3.
inline constexpr std::uint32_t kVisualsKey = 0x1A005CF3;
// Shares track 2 with the idle, wait, approach, pursuit, final fight and death behaviours. Message
// id 7 on the message track is what starts, stops and ends the link.
inline constexpr std::uint32_t kCinematicLinkKey = 0x1A0060DF;
inline constexpr std::uint32_t kIdleKey = 0x1A0060E0;
inline constexpr std::uint32_t kPursuitKey = 0x1A0060E1;
// Not placed by kModel's data: track 4 is empty there, and fn_Setup_Offline fills it once the
// bones have been looked up.
inline constexpr std::uint32_t kAttachmentsKey = 0x1A0060E2;
// Like the attachments, put in place by fn_Setup_Offline, here on track 0, after the hit points
// and the hurt record have their starting values.
inline constexpr std::uint32_t kUpkeepKey = 0x1A0060E3;
inline constexpr std::uint32_t kDeathKey = 0x1A0060E6;
inline constexpr std::uint32_t kApproachKey = 0x1A0060FC;
inline constexpr std::uint32_t kWaitKey = 0x1A0060FF;
// The message track compares the running behaviour with mo_Bhv_FinalFight before it starts the
// fight, so a second start is ignored.
inline constexpr std::uint32_t kFinalFightKey = 0x1A006100;

// Each row gives a name, a type and a byte offset, then, for runs, the storage and the count. An
// int, float or reference takes 4 bytes and a vector 12: mv_Jump_Vector at 120 ends at 132, where
// mo_Node_Current begins. A plain run multiplies that: 26 ints from 308 end at 412, where
// mi_Hurt_Flags3 begins. A gap between rows is not free space, because the rows of kStatedRows lie
// in the same block. Handles find a row by its name, so a rename has to reach them too. The prefix
// does not settle the type: mo_Bhv_Pursuit is a Function.
inline constexpr VarRow kModelRows[] = {
    {"mi_Hurt_Pending", type::Int, 20},
    {"mf_RadialBlur_Time", type::Float, 40},
    {"mf_SpawnFX_Timer", type::Float, 60},
    {"mb_FirstPursuit", type::Int, 64},
    {"mf_Hurt_LastTime", type::Float, 96},
    {"mi_Hurt_Kind", type::Int, 100},
    {"mb_Kill_RewindBlocked", type::Int, 112},
    {"mo_Teleport_Target", type::Object, 116},
    {"mv_Jump_Vector", type::Vector, 120},
    {"mo_Node_Current", type::Object, 132},
    {"mi_Word144", type::Int, 144},
    {"mi_Hurt_WeaponId", type::Int, 172},
    {"mf_Hurt_Damage", type::Float, 176},
    {"mi_FinalFight_Phase", type::Int, 180},
    {"mb_TentOnBody_Extended_01", type::Int, 184},
    {"mo_Node_Next", type::Object, 188},
    {"mb_Sight_TurnActive", type::Int, 216},
    {"mi_Word220", type::Int, 220},
    {"mv_Jump_Start", type::Vector, 236},
    {"mf_Stuck_StateTime", type::Float, 248},
    {"mi_LifeTier", type::Int, 252},
    {"mb_TentOnBody_Extended_02", type::Int, 256},
    {"mb_Pursuit_EndMusic", type::Int, 260},
    {"mb_Node_EventEnd", type::Int, 264},
    {"mf_Node_Time", type::Float, 268},
    {"mv_Hit_Origin", type::Vector, 292},
    {"mai_Grid_Cells", type::Int, 308, Storage::PlainRun, 26},
    {"mi_Hurt_Flags3", type::Int, 412},
    {"mf_Jump_Elapsed", type::Float, 428},
    {"mf_Jump_TotalTime", type::Float, 432},
    {"mi_Stage_Count", type::Int, 436},
    {"mf_GroundGrab_Time", type::Float, 440},
    {"mb_TentOnBody_Extended_03", type::Int, 444},
    {"mi_Node_EndReaction", type::Int, 448},
    {"mf_Sight_TurnHold", type::Float, 456},
    {"mv_Hurt_Direction", type::Vector, 460},
    {"mb_LookAt_Enabled", type::Int, 476},
    {"mi_LastMeleeAttack", type::Int, 480},
    {"mb_TentOnBody_Extended_04", type::Int, 484},
    {"mf_Pursuit_Time", type::Float, 488},
    {"mb_Pursuit_Running", type::Int, 492},
    {"mi_Jump_ZoneIndex", type::Int, 496},
    {"mf_Node_TentaculeDelay", type::Float, 500},
    {"mi_Link_Type", type::Int, 504},
    {"mf_Death_Time", type::Float, 512},
    {"mf_Attack_Cooldown", type::Float, 520},
    {"mi_Hurt_Strength", type::Int, 912},
    {"mi_Word920", type::Int, 920},
    {"mfn_Bhv_Previous", type::Function, 928},
    {"mv_Jump_Origin", type::Vector, 932},
    {"mi_Hurt_Sub", type::Int, 968},
    {"mi_Spike_Next", type::Int, 976},
    {"mf_Sight_TurnRate", type::Float, 996},
    {"mb_Melee_Hit", type::Int, 1020},
    {"mav_Jump_Bezier", type::Vector, 1036, Storage::PlainRun, 2},
    {"mi_Tentacule_Turn", type::Int, 1064},
    {"mo_Segment_End", type::Object, 1068},
    {"mf_BeamFlare_StartTime", type::Float, 1072},
    {"mo_Hurt_Attacker", type::Object, 1096},
    {"mf_Stuck_SlowTime", type::Float, 1108},
    {"mb_Node_TentaculeAttack", type::Int, 1112},
    {"mo_Wall_Node", type::Object, 1116},
    {"mb_Wall_Registered", type::Int, 1120},
    {"mo_Segment_Start", type::Object, 1124},
    {"mf_Taunt_ClockPrev", type::Float, 1128},
    {"mf_Dialog_Cooldown", type::Float, 1132},
    {"mb_Started", type::Int, 1136},
    {"mb_Pursuit_InitPending", type::Int, 1144},
    {"mi_Start_Flag", type::Int, 1164},
    {"mv_Hurt_AttackerPosition", type::Vector, 1168},
    {"mv_Jump_Control", type::Vector, 1184},
    {"mf_TargetDown_Time", type::Float, 1196},
    {"mf_Spike_Interval", type::Float, 1216},
    {"mi_HP_Level", type::Int, 1220},
    {"mf_Recover_Time", type::Float, 1224},
    {"mi_BodyLight_Index", type::Int, 1228},
    {"mf_PlayerVoice_Cooldown", type::Float, 1244},
    {"mf_TentacleWarning_Cooldown", type::Float, 1248},
    {"mi_KillCamera_Step", type::Int, 1252},
    {"mv_Jump_Target", type::Vector, 1256},
    {"mb_Tentacule_Emerged", type::Int, 1268},
    {"mo_JumpManager", type::Object, 1272},
    {"mb_Jump_LightOn", type::Int, 1276},
    {"mi_Hurt_Flags2", type::Int, 1300},
    {"mi_Hurt_Flags1", type::Int, 1304},
    {"mf_Jump_Progress", type::Float, 1320},
    {"mf_Spike_Time", type::Float, 1324},
    {"mf_Stage2_Time", type::Float, 1364},
    {"mb_AnimEvent_LinkEnd", type::Int, 1368},
    {"mo_Tentacule_Ref_03", type::Object, 1376},
    {"mo_Tentacule_Ref_04", type::Object, 1400},
    {"mo_Bone_BeamFlare", type::Object, 1404},
    {"mf_CineLink_Param", type::Float, 1420},
    {"mi_BodyLight_Shown", type::Int, 1432},
    {"mo_TentaculeOnBody_Ref_01", type::Object, 1440},
    {"mv_Target_Sight", type::Vector, 1448},
    {"maf_Sight_TurnRateMax", type::Float, 1480, Storage::AiArray, 5},
    {"mb_CineLink_Done", type::Int, 1504},
    {"mo_Body_Follower_1", type::Object, 1520},
    {"mo_TentaculeOnBody_Ref_02", type::Object, 1524},
    {"maf_Sight_TurnAccel", type::Float, 1540, Storage::AiArray, 5},
    {"ma_Music_Events", type::SoundEvent, 1568, Storage::AiArray, 4},
    {"mo_TentaculeOnBody_Ref_03", type::Object, 1600},
    {"mv_Target_DirXY", type::Vector, 1604},
    {"mo_FX_Billboard", type::Object, 1660},
    {"mo_Event_Death", type::Object, 1664},
    {"mo_TentaculeOnBody_Ref_04", type::Object, 1668},
    {"mf_Jump_SpeedOut", type::Float, 1672},
    {"mo_Template_PursuitForeArm", type::Object, 1676},
    {"mv_Target_SmoothedOffsetToMe", type::Vector, 1680},
    {"mi_Taunt_Last", type::Int, 1736},
    {"mo_Body_Follower_2", type::Object, 1748},
    {"mi_Hurt_Param", type::Int, 1752},
    {"mi_CineLink_Kind", type::Int, 1768},
    {"mf_CineLink_Time", type::Float, 1772},
    {"mb_CineLink_Shown", type::Int, 1776},
    {"mi_CineLink_Action", type::Int, 1780},
    {"mo_Body_Follower_3", type::Object, 1788},
    {"mo_LinkHolder", type::Object, 1816},
    {"mb_Taunt_Replayed", type::Int, 1964},
    {"mo_ForeArm_Right", type::Object, 1968},
    {"mo_Template_GroundFX", type::Object, 2100},
    {"mao_Teleport_Level2", type::Object, 2112, Storage::PlainRun, 6},
    {"mo_Bone_LeftHand", type::Object, 2136},
    {"mo_ForeArm_Pursuit", type::Object, 2140},
    {"mv_Target_Dir", type::Vector, 2144},
    {"mi_CineLink_State", type::Int, 2188},
    {"mb_CloseKill_Disabled", type::Int, 2192},
    {"mb_Pursuit_Hurry", type::Int, 2196},
    {"mao_Teleport_Level3", type::Object, 2204, Storage::PlainRun, 6},
    {"mo_Bone_Spine", type::Object, 2232},
    {"mo_Template_ForeArm", type::Object, 2236},
    {"mo_Body_Follower_4", type::Object, 2260},
    {"mo_FX_Body_1", type::Object, 2264},
    {"mo_Bone_LeftForeArm", type::Object, 2268},
    {"mo_ForeArm_Left", type::Object, 2272},
    {"mv_Target_Offset", type::Vector, 2276},
    {"mo_FX_Body_2", type::Object, 2420},
    {"mi_Attach_StartStep", type::Int, 2424},
    {"mo_FX_Body_3", type::Object, 2536},
    {"mo_Event_Torveli_Attack", type::Object, 2544},
    {"mf_Jump_SpeedIn", type::Float, 2548},
    {"mf_Taunt_Clock", type::Float, 2568},
    {"mo_FX_Body_4", type::Object, 2580},
    {"mo_NetManager", type::Object, 2592},
    {"mo_Tentacule_Ref_01", type::Object, 2596},
    {"mo_Bone_RightForeArm", type::Object, 2600},
    {"mv_Target_DirToMeXY", type::Vector, 2604},
    {"mo_Bhv_Pursuit", type::Function, 2616},
    {"mo_Weapon_Holder", type::Object, 2632},
    {"mo_Template_Tentacule", type::Object, 2636},
    {"mo_Tentacule_Ref_02", type::Object, 2640},
    {"mo_Teleport_Level1", type::Object, 2644},
    {"mv_Target_OffsetToMe", type::Vector, 2652},
    {"mv_Target_DirToMe", type::Vector, 2664},
    {"mai_Event_Ids", type::Int, 2684, Storage::PlainRun, 8},
};

// The level of a teleport marker (the first int of its block), the state of a breakable object (of model
// 0x32002A41) that the pursuit runs into, the camera's cut flag and speed value and the main actor's word
// 136 that the stuck test reads.
inline constexpr CrossRow kReads[] = {
    {"TeleportLevel", "TeleportMarker", 0, type::Int, "Morvek::fn_Setup_Online"},
    {"BreakableState", "Breakable", 240, type::Int, "Morvek::bhv_Upkeep"},
    {"CameraCut", "Camera", 236, type::Int, "Morvek::fnb_Pursuit_PlayerStuck"},
    {"CameraSpeed", "Camera", 360, type::Float, "Morvek::fnb_Pursuit_PlayerStuck"},
    {"PlayerWord136", "Talvan", 136, type::Int, "Morvek::fnb_Pursuit_PlayerStuck"},
};

// Joins the rows of the common procedures with the model's own into one table, so a variable can
// be looked up without knowing which of the two lists states it. An offset may therefore be used
// in just one of them.
inline constexpr auto kVars = pursuer::Joined(kStatedRows, kModelRows);
// Has to reach the end of the last row: mai_Event_Ids starts at 2684 and holds eight ints of 4
// bytes, and 2684 + 32 = 2716. A row added behind it needs a larger size here.
inline constexpr std::uint32_t kBlockSize = 2716;
// Checked while compiling, on the joined rows and the block size together, so a layout the check
// rejects stops the build and does not show up as overwritten variables in a running level.
static_assert(LayoutIsSound(kVars, kBlockSize));

// The track or event number in each text is the position the behaviour takes in the arrays of
// kModel.data, or the track a script switches it onto later. Keep the text in step when a
// behaviour moves. Seven of the rows share track 2, where the actor goes from one behaviour to the
// next: idle, wait, approach, pursuit, final fight, cinematic link and death.
inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "hurts and the events of the animations and the level (track 1)"},
    {kInitKey, "dynamics, the variable block and the offline set-up (event 5)"},
    {kStartKey, "second global object, hidden and parked, then idle (event 4)"},
    {kRemoveKey, "clears the second global object and removes the actor (event 6)"},
    {kLookAtKey, "head look-at while online (event 3)"},
    {kDeathKey, "the death camera, the death message, then dead (track 2)"},
    {kApproachKey, "walks to the target before the final fight, then the behaviour after it (track 2)"},
    {kUpkeepKey, "timers, hits, navigation, effect fades, contact hurt, target (track 0)"},
    {kAttachmentsKey, "keeps the tentacles and the attached objects on the body (track 4)"},
    {kIdleKey, "takes the actor online (track 2)"},
    {kWaitKey, "takes the actor online and honours the wait flags (track 2)"},
    {kPursuitKey, "runs, walks, dashes and jumps from node to node, grabs a caught player (track 2)"},
    {kVisualsKey, "the pursuit's visibility, the billboard, the body light, the flare, a rewind's end"},
    {kCinematicLinkKey, "the states of an enemy cinematic link until it gives the Morvek back (track 2)"},
    {kFinalFightKey, "the final fight: attacks, down, the hunt and the kill of a caught player (track 2)"},
};

// Ties the tables above together; the procedures of morvek_modes.cpp open their frame with it to
// reach the actor's block. The position in the two data arrays is the track or event number, and 0
// leaves a place empty. So tracks 0, 2 and 4 start empty: fn_Setup_Offline fills 0 and 4, and
// track 2 gets its behaviour later. In the events, position 3 is the look-at, 4 the start, 5 the
// set-up and 6 the removal. Moving an entry changes when it runs, not just how the table reads.
inline constexpr ModelDescription kModel = {
    .name = "Morvek",
    .key = kModelKey.key,
    .variablesKey = kOwnVariablesFirst + 0xAA0,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    // Its messages on track 1 and its visuals on track 3 from the level's data; the set-up and the start
    // put the rest in place.
    .data = {.tracks = {0, kMessagesKey, 0, kVisualsKey, 0},
             .events = {0, 0, 0, kLookAtKey, kStartKey, kInitKey, kRemoveKey}},
    .writes = kReads,
};

} // namespace scripts::Morvek
