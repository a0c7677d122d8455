// The description of a Horde actor: its identity, mode and behaviours, hit points and hurt fields, its
// target and surroundings, navigation, perception, action delays, attack table and action sequences,
// weapons, displacements, animation speed and timed floats. Other models write a few bytes directly (the
// turn timer), so the offsets are fixed. Arrays are plain runs at the offsets given; runs of several
// dimensions keep their first index fastest. The weapon registry lies past the path's thirty points.
#pragma once

#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Horde
{

// Used by kModel and by fn_Behaviour_Switch, so that both name the same model.
inline constexpr std::uint32_t kModelKey = 0x13016C78;

// This key and the six after it run from 0x13016C55 to 0x13016C5B without a gap, but the later
// ones do not follow on, so a key cannot be worked out from a function's registry place. kModel
// has it at event 7.
inline constexpr std::uint32_t kRewindWatchKey = 0x13016C55;
// Stands at event 5 in kModel. Its function writes the sequence, move and attack tables over the
// starting values of the block.
inline constexpr std::uint32_t kSetupKey = 0x13016C56;
// Stands at event 4 in kModel; its function gives the actor the free behaviour.
inline constexpr std::uint32_t kStartKey = 0x13016C57;
// Stands at event 6 in kModel. Its function does no more than set kModeRemoved.
inline constexpr std::uint32_t kRemoveKey = 0x13016C58;
// Not among the tracks in kModel: this key and kUpdate4Key are looked up at run time through
// Keys().
inline constexpr std::uint32_t kUpdate0Key = 0x13016C59;
// The fall guard and the frame counter depend on this update, so neither works while it is not
// running.
inline constexpr std::uint32_t kUpdate4Key = 0x13016C5A;
// The one track function that kModel itself names, at index 3.
inline constexpr std::uint32_t kHeadLookAtKey = 0x13016C5B;
// Also the starting value of mfn_Behaviour_Idle, so an actor that goes idle while still active
// becomes engaged.
inline constexpr std::uint32_t kEmptyKey = 0x130170C7;
// The starting value of mfn_Behaviour_Cinematic; a switch to it sets the turn timer to 0.
inline constexpr std::uint32_t kEntryKey = 0x13016C61;
// Stands at event 9 in kModel; its function hands the actor's messages to the handler one by one.
inline constexpr std::uint32_t kMessagesKey = 0x13016C62;
// The starting value of mfn_Behaviour_Fight, which fn_Behaviour_OnSwitch compares with the new
// behaviour before it sends the fight mode bits.
inline constexpr std::uint32_t kFightKey = 0x13016C87;
// The starting value of mfn_Behaviour_Free, the behaviour bhv_Start switches to.
inline constexpr std::uint32_t kFreeKey = 0x13016C88;
// The starting value of mfn_Behaviour_Down; while it runs, animation events cannot open a hit
// window or show a trail.
inline constexpr std::uint32_t kDownKey = 0x13016C89;
// The hit-effect objects the actor places on its victims run this model.
inline constexpr std::uint32_t kHitEffectModelKey = 0x1301409F;
// A hurt from an object of this model counts as the main actor's.
inline constexpr std::uint32_t kPlayerStandInModelKey = 0x057CCBB2;
// The spawn points of the Horde run this model; the location set-up reads their bytes 4 and 8.
inline constexpr std::uint32_t kSpawnPointModelKey = 0x13016CA7;
// The music row 1 sound of an actor switched off by message 111.
inline constexpr std::uint32_t kSwitchOffSoundKey = 0xF03C0009;
// The registry places of the thirteen functions, from the rewind watcher on, fixed by the game: the
// watcher, set-up, start, removal, the two updates, the head look-at, the empty behaviour, the entry, the
// message handler, then the fight, free and down behaviours.
inline constexpr std::uint32_t kFirstPosition = 350;

// The runs in kVars give their count as a plain 5, so a change here must be made there as well. A
// sixth trail would not fit: from 172 it would reach 196 and cover mo_FightTarget at 192.
inline constexpr std::uint32_t kWeaponSlots = 5;
// Bounds the second loop of fn_Attack_TableInit, and the attack runs in kVars have the same four
// places. A new attack table must not have more rows than this.
inline constexpr std::uint32_t kAttacks = 4;
// FillSequences has one row for each. If this grew without a new row, the extra one would be all
// zeros and would write a sequence with state 0.
inline constexpr std::uint32_t kSequences = 5;
// Seven steps in five sequences make the 35 places of mai_Seq_Action. An eighth step would need 40
// places, which from 2468 reach 2628 and run into mai_ExtraChannel at 2620.
inline constexpr std::uint32_t kSequenceSteps = 7;
// Three windows for seven steps in five sequences make 105, the count of mai_Seq_Param,
// maf_Seq_ParamA and maf_Seq_ParamB. FillSequences uses one index for all three runs.
inline constexpr std::uint32_t kContactWindows = 3;
// Thirty vectors of 12 bytes from 2020 end at 2380, just before mi_PathStatus at 2384, so one more
// point would cover it.
inline constexpr std::uint32_t kPathPoints = 30;
// Four parameters with five segments each give the 20 places of maf_PlayerFloat_Remaining and
// maf_PlayerFloat_Total; maf_PlayerFloat_Value has twice as many.
inline constexpr std::uint32_t kFloatParameters = 4;
// One more segment would add four places to each run of 20 and eight to the run of 40, so their
// counts and the offsets behind them have to be checked together.
inline constexpr std::uint32_t kFloatSegments = 5;

inline constexpr std::uint32_t kTurnAccel[] = {
    std::bit_cast<std::uint32_t>(0.5f), std::bit_cast<std::uint32_t>(0.3f), std::bit_cast<std::uint32_t>(0.5f),
    std::bit_cast<std::uint32_t>(0.4f), std::bit_cast<std::uint32_t>(0.6f)};

// A row gives a name, a type and a byte offset; a run adds its storage and count, and some rows
// end with a starting word, such as 20 for mi_HitPointsMax. Rows stand in rising order of offset.
// Numbers, objects and functions take 4 bytes and a vector 12: mai_WeaponTrail at 172 holds five
// numbers and ends at 192, where mo_FightTarget begins. A longer run must still end at or before
// the next row, and a float's starting word has to be given as bits, as for mf_SearchScale.
inline constexpr VarRow kVars[] = {
    {"mf_Boost_SparkTimer", type::Float, 4},
    {"mf_Anim_Frequency", type::Float, 8},
    {"mi_Avoid_State", type::Int, 24},
    {"mf_Reaction_Timer", type::Float, 40},
    {"mv_LastFreePosition", type::Vector, 44},
    {"mi_ActorFlags", type::Int, 56},
    {"mi_Layout_Slot", type::Int, 60},
    {"mf_Layout_Timer", type::Float, 64},
    {"mf_SlowMotion_TimeFactor", type::Float, 72},
    {"mf_Anim_BaseFrequency", type::Float, 96},
    {"mf_TimedPush_Speed", type::Float, 100},
    {"mf_TimedPush_Timer", type::Float, 104},
    {"mi_HurtSubKind", type::Int, 112},
    {"mv_Wall_Probe", type::Vector, 116},
    {"mf_Action_Timer", type::Float, 128},
    {"mi_Anim_LastItem", type::Int, 132},
    {"mf_HitPointsRatio", type::Float, 136},
    {"mv_Turn_Cross", type::Vector, 140},
    {"mf_Turn_Dot", type::Float, 152},
    {"mi_Removed", type::Int, 160},
    {"mi_Bump_State", type::Int, 164},
    {"mai_WeaponTrail", type::Int, 172, Storage::PlainRun, 5},
    {"mo_FightTarget", type::Object, 192},
    {"mo_SecondTarget", type::Object, 196},
    {"mb_StrikeArmed", type::Int, 200},
    {"mi_HurtLevel", type::Int, 204},
    {"mf_HurtDamage", type::Float, 208},
    {"mi_TurnAllowed", type::Int, 212},
    {"maf_SlowMotion_Factor", type::Float, 224, Storage::PlainRun, 6},
    {"mi_SlowMotion_Count", type::Int, 252},
    {"mf_Anim_Rate", type::Float, 256},
    {"mf_Push_Accel", type::Float, 260},
    {"mv_Push_Dir", type::Vector, 264},
    {"mi_BodyHitWindow", type::Int, 276},
    {"mf_Watch_Timer", type::Float, 280},
    {"mf_LOS_SinceRequest", type::Float, 296},
    {"mi_LowStage", type::Int, 300},
    {"mv_LookPoint", type::Vector, 304},
    {"mf_Anim_FrequencyFactor", type::Float, 336},
    {"mf_Push_Decel", type::Float, 340},
    {"mv_Avoid_Point", type::Vector, 344},
    {"mv_Approach_Dest", type::Vector, 356},
    {"mi_HurtPower", type::Int, 376},
    {"mf_TurnTimer", type::Float, 380},
    {"mb_Anim_FrequencyOverride", type::Int, 392},
    {"mf_Push_Remaining", type::Float, 396},
    {"mv_Push_Start", type::Vector, 400},
    {"mf_LOS_Cooldown", type::Float, 412},
    {"mv_HurtDir", type::Vector, 416},
    {"mi_ReactionFlags", type::Int, 428},
    {"mi_Attack_ItemBits", type::Int, 432},
    {"mf_Death_Timer", type::Float, 436},
    {"mf_Anim_RateMax", type::Float, 440},
    {"maf_WeaponTrailFade", type::Float, 444, Storage::PlainRun, 5},
    {"mi_LOS_Requested", type::Int, 468},
    {"mi_AggressorMove", type::Int, 472},
    {"mi_HurtStyle", type::Int, 476},
    {"mv_Action_StartPos", type::Vector, 480},
    {"mo_Target", type::Object, 496},
    {"mf_Idle_Delay", type::Float, 500},
    {"mfn_PreviousBehaviour", type::Function, 504},
    {"mi_HitPoints", type::Int, 508},
    {"mf_Taunt_Delay", type::Float, 512},
    {"mf_Push_Speed", type::Float, 528},
    {"mo_Push_Toward", type::Object, 532},
    {"mv_Bump_Point", type::Vector, 536},
    {"mv_TimedPush_Dir", type::Vector, 548},
    {"mb_StrikeRequest", type::Int, 560},
    {"mi_AggressorAnswerX", type::Int, 564},
    {"mi_HurtFlags", type::Int, 568},
    {"mi_HurtKind", type::Int, 572},
    {"mf_Turn_Speed", type::Float, 576},
    {"mi_PhysicsFlags", type::Int, 580},
    {"mv_Push_End", type::Vector, 588},
    {"mai_WeaponHit", type::Int, 608, Storage::PlainRun, 5},
    {"mb_MarkCell", type::Int, 632, Storage::Scalar, 1, 0, 1},
    {"mf_LOS_Validity", type::Float, 636},
    {"mi_HurtCount", type::Int, 640},
    {"mi_Attack_ItemFlags", type::Int, 644},
    {"mi_State", type::Int, 648},
    {"mf_Wall_Timer", type::Float, 652},
    {"maf_SlowMotion_Remaining", type::Float, 668, Storage::PlainRun, 6},
    {"mf_Boost_Timer", type::Float, 696},
    {"mf_Anim_TargetFrequency", type::Float, 708},
    {"mf_Push_TargetSpeed", type::Float, 712},
    {"mi_Push_Value", type::Int, 716},
    {"mf_Bump_Timer", type::Float, 720},
    {"mo_HurtObject", type::Object, 728},
    {"mo_LastAggressor", type::Object, 732},
    {"mf_Engage_Clock", type::Float, 736},
    {"mi_WaitFlags", type::Int, 740},
    {"mb_Boost", type::Int, 744},
    {"mf_Avoid_Timer", type::Float, 748},
    {"mb_TargetVisible", type::Int, 756},
    {"mf_Layout_ResultB", type::Float, 764},
    {"mf_Push_Duration", type::Float, 780},
    {"mb_Combo", type::Int, 784},
    {"mb_AttackGranted", type::Int, 788},
    {"mb_GridSnap", type::Int, 792},
    {"mo_LookTarget", type::Object, 796},
    {"mb_HasFightTarget", type::Int, 800},
    {"mv_HurtPos", type::Vector, 804},
    {"mi_HurtDirection", type::Int, 816},
    {"mi_Surface", type::Int, 824},
    {"mv_LookDir", type::Vector, 828},
    {"mf_Anim_RateStepTarget", type::Float, 844},
    {"mf_TimedPush_Ramp", type::Float, 848},
    {"mo_ApproachObject", type::Object, 852},
    {"mi_WallSide", type::Int, 856},
    {"mi_ModeRequest", type::Int, 860},
    {"maf_SlowMotion_Duration", type::Float, 864, Storage::PlainRun, 6},
    {"mf_Anim_RateStep", type::Float, 892},
    {"mi_Push_Kind", type::Int, 896},
    {"mb_TimedPush", type::Int, 900},
    {"mi_HurtExtra2", type::Int, 920},
    {"mi_HurtExtra", type::Int, 924},
    {"mao_ZDE_History", type::Object, 932, Storage::PlainRun, 5},
    {"mi_PathIndex", type::Int, 968},
    {"mi_AggressorAnswerY", type::Int, 972},
    {"mi_HurtSize", type::Int, 976},
    {"mi_Anim_LastAction", type::Int, 980},
    {"mv_TargetPos", type::Vector, 984},
    {"mf_CrashDamage", type::Float, 996},
    {"mi_DestKind", type::Int, 1000},
    {"maf_AttackRange", type::Float, 1004, Storage::PlainRun, 4},
    {"mav_Look_Aim", type::Vector, 1028, Storage::PlainRun, 2},
    {"mo_BoostEndEffect", type::Object, 1056},
    {"mi_Entry_Action", type::Int, 1060},
    {"mf_AttackReachExtra", type::Float, 1064, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(1.0f)},
    {"mi_Mode", type::Int, 1068},
    {"mf_WallAttackReach", type::Float, 1072, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(4.0f)},
    {"maf_PlayerFloat_Remaining", type::Float, 1076, Storage::PlainRun, 20},
    {"mi_PartGenEntry", type::Int, 1164},
    {"mo_SpawnPoint", type::Object, 1176},
    {"mo_Pelvis", type::Object, 1180},
    {"mv_TargetSight", type::Vector, 1184},
    {"mfn_Behaviour_Idle", type::Function, 1196, Storage::Scalar, 1, 0, kEmptyKey},
    {"mv_AttackOffset", type::Vector, 1200},
    {"mi_Path_Cell", type::Int, 1212},
    {"maf_Look_Weight", type::Float, 1216, Storage::PlainRun, 2},
    {.name = "maf_TurnAccel", .type = type::Float, .offset = 1232, .storage = Storage::PlainRun, .count = 5, .words = kTurnAccel},
    {"mb_AheadBlocked", type::Int, 1260},
    {"maf_Move_Window", type::Float, 1264, Storage::PlainRun, 5},
    {"mf_Repath_Timer", type::Float, 1288},
    {"mai_AttackUses", type::Int, 1300, Storage::PlainRun, 4},
    {"mai_PlayerFloat_Key", type::Int, 1320, Storage::PlainRun, 4},
    {"mai_Seq_Param", type::Int, 1336, Storage::PlainRun, 105},
    {"mo_CinematicLink", type::Object, 1768},
    {"mi_HitPointsMax", type::Int, 1800, Storage::Scalar, 1, 0, 20},
    {"mv_TargetDirXY", type::Vector, 1804},
    {"mai_AttackAction", type::Int, 1820, Storage::PlainRun, 4},
    {"mav_Look_Current", type::Vector, 1840, Storage::PlainRun, 2},
    {"mv_Position", type::Vector, 1868},
    {"mv_FromTargetSmooth", type::Vector, 1880},
    {"mb_CellMarked", type::Int, 1892},
    {"mi_JumpZone", type::Int, 1896},
    {"mao_HitSparkGen", type::Object, 1900, Storage::PlainRun, 6},
    {"mb_SpawnHold", type::Int, 1932},
    {"mb_Debug", type::Int, 1936},
    {"mi_AttackPower", type::Int, 1940, Storage::Scalar, 1, 0, 1},
    {"mo_Self", type::Object, 1944},
    {"mfn_Behaviour_Free", type::Function, 1948, Storage::Scalar, 1, 0, kFreeKey},
    {"mi_PlayerFloat_Count", type::Int, 1952},
    {"mb_Entry_Timed", type::Int, 1956},
    {"mf_Entry_Timer", type::Float, 1960},
    {"mi_Entry_WaitAction", type::Int, 1964},
    {"mb_IgnoreFrontCell", type::Int, 1968},
    {"mi_AlliedType", type::Int, 1972},
    {"mai_SideMoves", type::Int, 1980, Storage::PlainRun, 10},
    {"mav_Path", type::Vector, 2020, Storage::PlainRun, 30},
    {"mi_PathStatus", type::Int, 2384},
    {"mao_Weapon", type::Object, 2392, Storage::PlainRun, 5},
    {"mo_HitEffectTemplate", type::Object, 2412},
    {"mi_InteractValue", type::Int, 2416},
    {"mai_Seq_State", type::Int, 2424, Storage::PlainRun, 5},
    {"mfn_Behaviour_Fight", type::Function, 2448, Storage::Scalar, 1, 0, kFightKey},
    {"mo_LastInteractor", type::Object, 2456},
    {"mb_NoPath", type::Int, 2460},
    {"mai_Seq_Action", type::Int, 2468, Storage::PlainRun, 35},
    {"mai_ExtraChannel", type::Int, 2620, Storage::PlainRun, 10},
    {"mo_RegisteredTarget", type::Object, 2672},
    {"mav_TargetVelocityHistory", type::Vector, 2676, Storage::PlainRun, 10},
    {"mai_Look_LastAction", type::Int, 2804, Storage::PlainRun, 2},
    {"mi_HitPointsLow", type::Int, 2812, Storage::Scalar, 1, 0, 5},
    {"mv_TargetDir", type::Vector, 2816},
    {"mv_AttackShift", type::Vector, 2832},
    {"mi_Cell_Here", type::Int, 2844},
    {"mai_AttackHits", type::Int, 2856, Storage::PlainRun, 4},
    {"mai_AttackWeight", type::Int, 2876, Storage::PlainRun, 4},
    {"mao_WeaponTemplate", type::Object, 2896, Storage::PlainRun, 5},
    {"mo_DeathSpawn", type::Object, 2920},
    {"mi_Entry_Phase", type::Int, 2924},
    {"mo_Channel2", type::Object, 2932},
    {"mi_Cell_Saved", type::Int, 2936},
    {"mi_Cell_Ahead", type::Int, 2940},
    {"mi_Cell_Behind", type::Int, 2944},
    {"mi_Cell_SideB", type::Int, 2948},
    {"mf_SearchScale", type::Float, 2952, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(10.0f)},
    {"maf_PlayerFloat_Value", type::Float, 2956, Storage::PlainRun, 40},
    {"mf_Boost_Duration", type::Float, 3140},
    {"mo_ActionSource", type::Object, 3144},
    {"mo_JumpZoneManager", type::Object, 3148},
    {"mv_ToTarget", type::Vector, 3152},
    {"mf_Path_Hold", type::Float, 3164},
    {"mai_PlayerFloat_Segments", type::Int, 3172, Storage::PlainRun, 4},
    {"mb_Charger", type::Int, 3188},
    {"mf_WallAttackReachExtra", type::Float, 3192},
    {"mai_ActionHistory", type::Int, 3200, Storage::PlainRun, 30},
    {"mi_FrameCounter", type::Int, 3320},
    {"mai_Move_Action", type::Int, 3328, Storage::PlainRun, 5},
    {"mav_VelocityHistory", type::Vector, 3348, Storage::PlainRun, 6},
    {"mi_Cell_SideA", type::Int, 3428},
    {"mi_Boost_SparkInterval", type::Int, 3432},
    {"mb_Entry_KeepZones", type::Int, 3436},
    {"mv_Dest_Snapped", type::Vector, 3444},
    {"mi_InfoFlag1", type::Int, 3456, Storage::Scalar, 1, 0, 0x4000},
    {"mi_SpawnMode", type::Int, 3460, Storage::Scalar, 1, 0, 1},
    {"mo_HitEffect", type::Object, 3468},
    {"maf_Seq_ParamA", type::Float, 3472, Storage::PlainRun, 105},
    {"mb_CinematicLinked", type::Int, 3904},
    {"mo_Spawner", type::Object, 3908},
    {"mo_Channel29", type::Object, 3916},
    {"mv_Forward", type::Vector, 3920},
    {"mv_FromTargetDirXY", type::Vector, 3932},
    {"mfn_Behaviour_Down", type::Function, 3944, Storage::Scalar, 1, 0, kDownKey},
    {"mfn_Behaviour_Cinematic", type::Function, 3948, Storage::Scalar, 1, 0, kEntryKey},
    {"maf_Move_Delay", type::Float, 3952, Storage::PlainRun, 5},
    {"mv_Cell_Marked", type::Vector, 3976},
    {"mai_WeaponDamage", type::Int, 3996, Storage::PlainRun, 5},
    {"maf_PlayerFloat_Total", type::Float, 4016, Storage::PlainRun, 20},
    {"maf_Seq_ParamB", type::Float, 4104, Storage::PlainRun, 105},
    {"mai_SharedChannel", type::Int, 4552, Storage::PlainRun, 8},
    {"mi_SetupFlags", type::Int, 4584},
    {"mo_Head", type::Object, 4588},
    {"mv_FromTarget", type::Vector, 4592},
    {"mv_FromTargetDir", type::Vector, 4604},
    {"mi_DamageFactor", type::Int, 4616, Storage::Scalar, 1, 0, 1},
    {"maf_PlayerFloat_Current", type::Float, 4620, Storage::PlainRun, 4},
    {"mb_PartGen", type::Int, 4640},
    {"mao_WeaponRegistry", type::Object, 4644, Storage::PlainRun, 8},
};
// The last run, mao_WeaponRegistry, starts at 4644 and has eight places of 4 bytes, so it ends at
// 4676. A field added behind it must raise this number too.
inline constexpr std::uint32_t kBlockSize = 4676;
// Checked while compiling, so a row that the layout test rejects stops the build instead of
// showing up in play.
static_assert(LayoutIsSound(kVars, kBlockSize));

// The texts only describe. Functions are tied to events and to track 3 in kModel below, and the
// behaviours on track 2 come in through the behaviour switch, so a change of place has to be made
// there and in the text.
inline constexpr KeyRow kKeys[] = {
    {kRewindWatchKey, "applies an engagement request, the trails and the target; restarts after a rewind (event 7)"},
    {kSetupKey, "initialises the block, the dynamics and the collision, then mode 1 (event 5)"},
    {kStartKey, "visuals, action 1, the main actor as fight and look target, the free behaviour (event 4)"},
    {kRemoveKey, "mode 5 (event 6)"},
    {kUpdate0Key, "timers, hits, navigation, perception (track 0)"},
    {kUpdate4Key, "turning, animation speed, the report to the fight manager, the fall guard (track 4)"},
    {kHeadLookAtKey, "turns the head to the look target (track 3)"},
    {kEmptyKey, "engages an active actor (track 2)"},
    {kEntryKey, "the spawn entry (track 2)"},
    {kMessagesKey, "the message handler (event 9)"},
    {kFightKey, "turns, walks, runs, charges, strikes and approaches round the target (track 2)"},
    {kFreeKey, "the free behaviour (track 2)"},
    {kDownKey, "falls, knock-downs and death (track 2)"},
};

// The position in each list is the track or event number: kHeadLookAtKey is entry 3 of the tracks,
// kStartKey is entry 4 of the events, and kMessagesKey is entry 9. The zeros hold the places of
// numbers without a function, so taking one out would move each later function to the wrong event.
inline constexpr ModelDescription kModel = {
    .name = "Horde",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x40,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, 0, kHeadLookAtKey},
             .events = {0, 0, 0, 0, kStartKey, kSetupKey, kRemoveKey, kRewindWatchKey, 0, kMessagesKey}},
};

} // namespace scripts::Horde
