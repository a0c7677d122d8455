// The description of the camera model: the game's one camera object, its tracks and its variable block.
// The block keeps the variables' order; five of them sit at bytes that other models read and write
// directly (the sub-mode at 68, the slow-motion switch at 112 and its time scale at 264, the flag of a
// restarted zone behaviour at 2164 and the idle-look state at 2324), so unused bytes lie before the last
// four. Arrays are AI arrays with their dimension word.
#pragma once

#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Camera
{

// The camera's object.
inline constexpr std::uint32_t kObjectKey = 0xCC000403;

// The first line of every report of an inconsistency the camera finds.
inline constexpr const char* kAssert = "===> Camera ASSERT : <===";
// The focus kind that frames the fight's target.
inline constexpr std::int32_t kFocusFightTarget = 3;
// Whose slow motion runs (mi_SlowMo_Kind): none, a placement's, a main-actor state's.
inline constexpr std::int32_t kSlowMoNone = 1;
inline constexpr std::int32_t kSlowMoPlacement = 3;
inline constexpr std::int32_t kSlowMoState = 4;
// Placement kinds (mi_Place_Kind): none, a fight reaction, the delayed shot around the focus object.
inline constexpr std::int32_t kPlaceNone = 1;
inline constexpr std::int32_t kPlaceFight = 31;
inline constexpr std::int32_t kPlaceDelayedFocus = 51;

// mi_LoopSoundId without a loop sound.
inline constexpr std::int32_t kNoLoopSound = -2;
// The camera's own sounds, by type 1 to 4.
inline constexpr std::uint32_t kSound1Key = 0xF00600A3;
// The keys fall while the types rise: type n has the key 0xF00600A4 minus n, so type 2 is
// 0xF00600A2 and type 4 is 0xF00600A0. Adding the type to the first key would give wrong sounds.
inline constexpr std::uint32_t kSound2Key = 0xF00600A2;
inline constexpr std::uint32_t kSound3Key = 0xF00600A1;
inline constexpr std::uint32_t kSound4Key = 0xF00600A0;

// Registered functions.
inline constexpr std::uint32_t kEmptyKey = 0xB60024DD;
inline constexpr std::uint32_t kEmptyKey2 = 0x080009C9;
// Not on a track when the object starts: the description puts kInitKey on track 0, and this
// handler takes the track over after the initialisation. Messages are therefore handled by
// bhv_messages only from then on.
inline constexpr std::uint32_t kMessagesKey = 0xB60024E0;
inline constexpr std::uint32_t kStopSideTracksKey = 0xB60024DF;
inline constexpr std::uint32_t kModeFollowKey = 0xB6002511;
inline constexpr std::uint32_t kModeZoneKey = 0xB6002512;
// The description does not name this key on a track; the work is reached through kFrameTailKey,
// which runs it after the frame extras. Putting it on track 4 by itself would drop the extras.
inline constexpr std::uint32_t kEndOfFrameKey = 0x33004AA4;
inline constexpr std::uint32_t kModeDrivenKey = 0x5500004E;
// Fifth entry of the description's events, which is event 4 when counted from 0.
inline constexpr std::uint32_t kStartKey = 0x3200043D;
// First entry of the description's tracks, so it runs before anything that relies on the variables
// it prepares on that track.
inline constexpr std::uint32_t kInitKey = 0x3200043E;
inline constexpr std::uint32_t kModeDebugFreeKey = 0x08002787;
inline constexpr std::uint32_t kIdleAKey = 0x1B05014F;
// Has track 3 to itself, so choosing a zone can go on beside the mode behaviour of track 2.
// Message 113 puts it there each time a candidate zone is offered.
inline constexpr std::uint32_t kSelectZoneKey = 0x08000010;
// On track 1 from the start. Mode changes switch track 2, so they do not interrupt this update.
inline constexpr std::uint32_t kMainUpdateKey = 0x32000EB1;
inline constexpr std::uint32_t kResumeModeKey = 0x32000451;
// Also used as a test: fn_EndInsert compares the function on track 2 with this one to learn
// whether the free camera is already running before it sets mb_OverrideAsked.
inline constexpr std::uint32_t kModeFreeCamKey = 0x55000018;
// Like the end-of-frame work, this is run through kFrameTailKey and is not named in the
// description's tracks. It changes a placement that must already exist, so it has to come after
// track 2.
inline constexpr std::uint32_t kFrameExtrasKey = 0x5500001A;
inline constexpr std::uint32_t kModeFreeLookKey = 0x5500002D;
// The description leaves event 6 at 0, so this function has to be attached while the game runs; it
// is not there merely because the model is registered.
inline constexpr std::uint32_t kListenerLostKey = 0x5500003C;
inline constexpr std::uint32_t kIdleBKey = 0x5500003E;
// Takes its orders from the variable block. Whoever switches track 2 to it first writes
// mi_Trans_Request and sets mb_Trans_RequestPending; inserts also write mf_Trans_Duration and
// mb_Trans_EffectAlways.
inline constexpr std::uint32_t kModeTransitionKey = 0x55000040;
inline constexpr std::uint32_t kModeAlternateKey = 0x55000048;
// Put on track 2 by fn_EnterInsertMode, where it holds the camera until a transition or a zone
// behaviour replaces it.
inline constexpr std::uint32_t kModeFixedKey = 0x5500011B;
inline constexpr std::uint32_t kModeSpecialCutKey = 0x9000114B;
// Ours: the per-frame tail that runs the frame extras, then the end-of-frame work, on one track. The
// extras shake the placement the mode behaviour of track 2 has just made; before it they would be lost.
inline constexpr std::uint32_t kFrameTailKey = kOwnKeyFirst + 0x220;
// Ours: the removal of an object the camera names (event 6 of that object, run as the camera).
inline constexpr std::uint32_t kForgetRemovedKey = kOwnKeyFirst + 0x1C0;

// The places the game fixes for four of them.
inline constexpr std::uint32_t kModeFollowPosition = 897;
inline constexpr std::uint32_t kModeZonePosition = 898;
inline constexpr std::uint32_t kModeFreeCamPosition = 909;
inline constexpr std::uint32_t kModeSpecialCutPosition = 917;

// Mode types (mi_RequestedMode, mi_CurrentMode).
inline constexpr std::int32_t kModeNone = 0;
// The mode numbers are shared with other models: message 114 carries one in i1, and it goes into
// mi_RequestedMode unchanged. Renumbering them here would change what existing senders ask for,
// with no error to show it.
inline constexpr std::int32_t kModeZone = 1;
inline constexpr std::int32_t kModeFollow = 2;
inline constexpr std::int32_t kModeDebugFly = 3;
inline constexpr std::int32_t kModeResume = 4;
inline constexpr std::int32_t kModeDefaultZone = 5;
// Sub-modes (mi_SubMode).
inline constexpr std::int32_t kSubZone = 0;
// Entered by fn_FreeLook_RequestEnter and left by fn_LeaveFreeLook, which goes back to kSubZone
// and also turns the main actor. Writing another sub-mode directly would skip that turn and leave
// mb_FreeLook_RestoreActor unset.
inline constexpr std::int32_t kSubFreeLook = 1;
// The linked camera. Leaving it for a re-centre calls fn_ResetSubMode before kSubZone is set, and
// the request then becomes kFromLinkedRecentre instead of kRecentre.
inline constexpr std::int32_t kSubAlternate = 2;
// The player cannot break out of this one: requests for a free look or a re-centre return at once
// while it is set.
inline constexpr std::int32_t kSubWaypoint = 3;
// Relation types between two zones (mi_ZoneRelation).
inline constexpr std::int32_t kRelationCut = 0;
inline constexpr std::int32_t kRelationRestart = 1;
inline constexpr std::int32_t kRelationKeepA = 2;
inline constexpr std::int32_t kRelationBlendA = 3;
inline constexpr std::int32_t kRelationBlendB = 4;
inline constexpr std::int32_t kRelationKeepB = 5;
// Transition types (mi_TransitionType).
inline constexpr std::int32_t kTransitionNone = 1;
// This group starts at 1, not at 0. The row of mi_TransitionType gives the variable the literal 1
// as its first value, so a new block begins with kTransitionNone; the two must stay equal.
inline constexpr std::int32_t kTransitionOtherType = 2;
inline constexpr std::int32_t kTransitionIntoFreeCamA = 3;
inline constexpr std::int32_t kTransitionIntoFreeCamB = 4;
inline constexpr std::int32_t kTransitionSameType = 5;
// Zone types of Cam_Zone's mi_ZoneType.
inline constexpr std::int32_t kZoneFixed = 2;
// For this type fn_EndInsert may ask for an override, provided the free camera is on track 2.
// kZoneFixed is the type that turns the exits from free look and linked camera into their to-zone
// requests.
inline constexpr std::int32_t kZoneFreeCam = 4;
// mi_DebugMode's value that turns the diagnostic colour flashes on.
inline constexpr std::int32_t kDebugFlashes = 9;

// Length of three parallel arrays: weights, positions and foes. Their rows write the count as a
// plain 12, and this constant only sizes the weights' first values, so a change has to be made in
// both places. It also moves later offsets: one more foe adds 4 bytes to the weights, 12 to the
// positions and 4 to the foes.
inline constexpr std::uint32_t kFoes = 12;
// Length of the history's zone keys, zones and times, whose rows also write 10 themselves. Each of
// them takes 44 bytes: the dimension word and ten words of data. The keys, for example, run from
// 1500 to 1544.
inline constexpr std::uint32_t kHistory = 10;
// The row of mao_TargetZ_Zones writes its 8 itself. The array ends at 2272 + 4 + 8 * 4 = 2308, and
// mi_IdleLookState has to stay at 2324, so there is room for four more zones before that fixed
// place would have to move.
inline constexpr std::uint32_t kTargetZones = 8;

namespace detail
{
// First values are stored as raw 32-bit words whatever the variable's type. For an integer the
// cast is enough and gives 0xFFFFFFFF.
inline constexpr std::uint32_t kMinusOne = static_cast<std::uint32_t>(-1);
// A float needs its bit pattern, here 0x3F800000. A plain cast of 1.0f would store the integer 1,
// which read back as a float is almost zero.
inline constexpr std::uint32_t kFloatOne = std::bit_cast<std::uint32_t>(1.0f);
// The bits are 0xBF800000. Rows for times and start times use it, so that a time not yet set reads
// as -1 and cannot be mistaken for the valid time 0.
inline constexpr std::uint32_t kFloatMinusOne = std::bit_cast<std::uint32_t>(-1.0f);
// Builds N copies of the word W during compilation, because a table row with an array needs one
// word for each element. The dimension word of the AI array is not among them: twelve foes take
// twelve words here, although the array occupies thirteen in the block.
template <std::uint32_t N, std::uint32_t W> constexpr auto Filled()
{
    std::array<std::uint32_t, N> words{};
    words.fill(W);
    return words;
}
// For integer arrays. The zone history uses it, so an unused slot holds the key -1, the same first
// value as mi_CurrentZoneKey.
template <std::uint32_t N> inline constexpr auto kMinusOnes = Filled<N, kMinusOne>();
// For float arrays, used with two lengths: 12 for the foes' weights and 10 for the history's
// times. kMinusOnes would not do here, since the bits 0xFFFFFFFF read as a float are not a number.
template <std::uint32_t N> inline constexpr auto kFloatMinusOnes = Filled<N, kFloatMinusOne>();
// The vector (1, 0, 0), so that mv_AttackShake_Dir starts with length 1 and not as a null vector
// without a direction.
inline constexpr std::uint32_t kUnitX[] = {kFloatOne, 0, 0};
} // namespace detail

// Each row gives name, type and byte offset, then where needed the storage, count and first value.
// Scalars take 4 bytes, vectors 12, and an AI array 4 more than its elements: mav_Cand_LookOffset
// starts at 1104 and takes 4 + 30 * 12 = 364 bytes, so the next row is at 1468. The rows follow
// one another without a hole except at 260, from 1924 to 2164 and from 2308 to 2324; those holes
// keep the following variables at their fixed places. Inserting a row elsewhere shifts all that
// follow.
inline constexpr VarRow kVars[] = {
    {"mf_ShakeEx_Amplitude", type::Float, 0},
    {"mb_Shake_Running", type::Bool, 4},
    {"mi_TransitionType", type::Int, 8, Storage::Scalar, 1, 0, 1},
    {"mf_Trans_StartFOV", type::Float, 12},
    {"mb_SlowMo_Ramping", type::Bool, 16},
    {"mf_ZoneSwitchTime", type::Float, 20, Storage::Scalar, 1, 0, detail::kFloatMinusOne},
    {"mi_SpecialCut_State", type::Int, 24},
    {"mi_PreviousZoneKey", type::Int, 28},
    {"mv_FreeCam_CeilingNormal", type::Vector, 32},
    {"mf_AltIdleTime", type::Float, 44},
    {"mb_Focus_Active", type::Bool, 48},
    {"mf_PrevHorizDistance", type::Float, 52},
    {"mf_FreeCam_LookHeightBlend", type::Float, 56, Storage::Scalar, 1, 0, detail::kFloatOne},
    {"mf_FreeCam_LookHeight", type::Float, 60},
    {"mf_LookRampYNeg", type::Float, 64},
    {"mi_SubMode", type::Int, 68},
    {"mv_FreeLook_Previous", type::Vector, 72},
    {"mv_FreeLook_Offsets", type::Vector, 84},
    {"mf_SlowMo_StartTime", type::Float, 96},
    {"mv_ShakeEx_SightOffset", type::Vector, 100},
    {"mb_SlowMo_Free", type::Bool, 112, Storage::Scalar, 1, 0, 1},
    {"mf_AltZoomMinFOV", type::Float, 116},
    {"mv_PrevPlanarPosition", type::Vector, 120},
    {"mf_LookRampXNeg", type::Float, 132},
    {"mi_RequestedMode", type::Int, 136},
    {"mf_Trans_FOVRate", type::Float, 140},
    {"mf_Trans_SightProgress", type::Float, 144},
    {"mv_Trans_StartSight", type::Vector, 148},
    {"mv_Trans_FromUp", type::Vector, 160},
    {"mv_PrevTargetPoint", type::Vector, 172},
    {"mi_Fight_CountA", type::Int, 184},
    {"mf_ShakeEx_CurrentAmplitude", type::Float, 188},
    {"mi_SlowMo_Kind", type::Int, 192},
    {"mf_Trans_Duration", type::Float, 196},
    {"mv_Trans_FromPosition", type::Vector, 200},
    {"mi_Trans_Request", type::Int, 212},
    {"mf_FreeCam_Distance", type::Float, 216},
    {"mf_FreeCam_LagBlend", type::Float, 220},
    {"mf_FreeLook_Yaw", type::Float, 224},
    {"mf_FreeLook_Pitch", type::Float, 228},
    {"mb_InsertPlaying", type::Bool, 232},
    {"mb_AlternateChanged", type::Bool, 236},
    {"mi_Fight_CountB", type::Int, 240},
    {"mf_Shake_RollAmplitude", type::Float, 244},
    {"mo_Fight_EventObject", type::Object, 248},
    {"mi_Fight_EventParam", type::Int, 252},
    {"mf_Trans_EndRate", type::Float, 256},
    {"mf_SlowMo_TimeScale", type::Float, 264},
    {"mf_Trans_FromFOV", type::Float, 268},
    {"mi_Focus_State", type::Int, 272},
    {"mf_LookRampYPos", type::Float, 276},
    {"mi_ZoneRelation", type::Int, 280},
    {"mv_FramingCentrePrev", type::Vector, 284},
    {.name = "maf_Fight_FoeWeights",
     .type = type::Float,
     .offset = 296,
     .storage = Storage::AiArray,
     .count = 12,
     .words = detail::kFloatMinusOnes<kFoes>},
    {"mb_ShakeEx_Running", type::Bool, 348},
    {"mf_Trans_Fraction", type::Float, 352},
    {"mf_AltStartTime", type::Float, 356, Storage::Scalar, 1, 0, detail::kFloatMinusOne},
    {"mf_MainActorSpeed", type::Float, 360},
    {"mv_MainActorPosition", type::Vector, 364},
    {"mf_Orbit_Angle", type::Float, 376},
    {"mv_LookOffset", type::Vector, 380},
    {"mf_FreeCam_SmoothedMinDistance", type::Float, 392},
    {"mf_LookRampXPos", type::Float, 396},
    {"mv_LastSight", type::Vector, 400},
    {"mf_FramingBlend", type::Float, 412},
    {"mf_Shake_Duration", type::Float, 416},
    {"mb_Trans_SightBlending", type::Bool, 420},
    {"mv_Trans_FromAxisX", type::Vector, 424},
    {"mv_FreeCam_WallNormal", type::Vector, 436},
    {"mi_Focus_Kind", type::Int, 448},
    {"mv_LookPoint", type::Vector, 452},
    {"mv_PrevTargetOffset", type::Vector, 464},
    {"mb_FreeCam_HeightLock", type::Bool, 476},
    {"mo_ZoneTarget", type::Object, 480},
    {"mb_Fight_Event64", type::Bool, 484},
    {"mf_ShakeEx_FadeIn", type::Float, 488},
    {"mb_Place_Active", type::Bool, 492},
    {"mf_Trans_PositionRate", type::Float, 496},
    {"mf_SlowMo_LastStartTime", type::Float, 500},
    {"mi_LastChosenAltZoneKey", type::Int, 504},
    {"mb_ZoneChanged", type::Bool, 508},
    {"mav_Fight_FoePositions", type::Vector, 512, Storage::AiArray, 12},
    {"mao_Fight_Foes", type::Object, 660, Storage::AiArray, 12},
    {"mb_FreeLook_Held", type::Bool, 712},
    {"mi_Place_Kind", type::Int, 716},
    {"mf_Place_Time", type::Float, 720},
    {"mf_Trans_PositionProgress", type::Float, 724},
    {"mv_Trans_StartLookPoint", type::Vector, 728},
    {"mv_Trans_StartUp", type::Vector, 740},
    {"mv_Trans_FromSight", type::Vector, 752},
    {"mf_Trans_StartRate", type::Float, 764},
    {"mv_Trans_TargetUp", type::Vector, 768},
    {"mv_Trans_TargetSight", type::Vector, 780},
    {"mv_PrevTarget", type::Vector, 792},
    {"mi_CurrentMode", type::Int, 804},
    {"mf_Fight_LastReactionTime", type::Float, 808},
    {"mf_Trans_TargetFOV", type::Float, 812},
    {"mf_HangBlend", type::Float, 816},
    {"mf_FreeCam_TargetHeight", type::Float, 820},
    {"mv_Position", type::Vector, 824},
    {"mv_FramingCentre", type::Vector, 836},
    {"mi_Fight_EventKind", type::Int, 848},
    {"mv_Focus_Sight", type::Vector, 852},
    {"mi_CameraType", type::Int, 864},
    {"mf_Shake_Factor", type::Float, 868},
    {"mf_Shake_Elapsed", type::Float, 872},
    {"mf_Trans_FOVProgress", type::Float, 876},
    {"mb_Trans_PositionBlending", type::Bool, 880},
    {"mv_Trans_StartPosition", type::Vector, 884},
    {"mf_SlowMo_RampRate", type::Float, 896},
    {"mv_Trans_TargetPosition", type::Vector, 900},
    {"mv_TargetPoint", type::Vector, 912},
    {"mv_FreeCam_GroundNormal", type::Vector, 924},
    {"mo_Focus_Object", type::Object, 936},
    {"mb_BlockSelectInMode2", type::Bool, 940},
    {"mb_Fight_Event100", type::Bool, 944},
    {"mf_ShakeEx_CurrentRoll", type::Float, 948},
    {"mv_Place_SightPoint", type::Vector, 952},
    {"mi_Place_ChosenIndex", type::Int, 964},
    {"mf_Trans_SightRate", type::Float, 968},
    {"mi_CurrentZoneKey", type::Int, 972, Storage::Scalar, 1, 0, detail::kMinusOne},
    {"mv_AltLookPoint", type::Vector, 976},
    {"mf_FreeCam_ZoomOutBlend", type::Float, 988},
    {"mv_LastUp", type::Vector, 992},
    {"mi_Fight_FoeCount", type::Int, 1004},
    {"mv_Focus_Position", type::Vector, 1008},
    {"mf_FreeCam_HeightBlend", type::Float, 1020, Storage::Scalar, 1, 0, detail::kFloatOne},
    {"mv_FreeLook_Offset", type::Vector, 1024},
    {"mb_KeepPlacementOnZoneEntry", type::Bool, 1036},
    {"mb_Trans_FOVBlending", type::Bool, 1040},
    {"mb_Trans_RequestPending", type::Bool, 1044},
    {"mv_WantedPosition", type::Vector, 1048},
    {"mf_FreeLook_Level", type::Float, 1060},
    {"mb_FreeCam_Continue", type::Bool, 1064},
    {"mv_CameraSight", type::Vector, 1068},
    {"mb_FirstFrame", type::Bool, 1080, Storage::Scalar, 1, 0, 1},
    {"mo_InsertTrigger", type::Object, 1084},
    {"mb_LookStickXActive", type::Bool, 1088},
    {"mv_Cand_ChosenUp", type::Vector, 1092},
    {"mav_Cand_LookOffset", type::Vector, 1104, Storage::AiArray, 30},
    {"mv_MoveSincePosition", type::Vector, 1468},
    {"mo_RayCaster", type::Object, 1480},
    {"mf_LookStickX", type::Float, 1484},
    {"mb_LookStickYActive", type::Bool, 1488},
    {"mb_MoveStickXActive", type::Bool, 1492},
    {"mf_Focus_Distance", type::Float, 1496},
    {.name = "mai_History_ZoneKeys",
     .type = type::Int,
     .offset = 1500,
     .storage = Storage::AiArray,
     .count = 10,
     .words = detail::kMinusOnes<kHistory>},
    {"mf_Debug_MoveRate", type::Float, 1544, Storage::Scalar, 1, 0, detail::kFloatOne},
    {"mf_RollSign", type::Float, 1548},
    {"mf_LookStickY", type::Float, 1552},
    {"mb_MoveStickYActive", type::Bool, 1556},
    {"mav_FreeCam_Probes", type::Vector, 1560, Storage::AiArray, 9},
    {"mv_MainActorHead", type::Vector, 1672},
    {"mf_Fight_HoldTime", type::Float, 1684},
    {"mi_PadIndex", type::Int, 1688},
    {"mb_Trace", type::Bool, 1692},
    {"mf_IdleLookRenewTime", type::Float, 1696, Storage::Scalar, 1, 0, detail::kFloatMinusOne},
    {"mo_OverrideObject", type::Object, 1700},
    {"mo_Pendulum_Pattern", type::Object, 1704},
    {"mo_Place_Subject", type::Object, 1708},
    {"mf_LookLimitX", type::Float, 1712},
    {"mv_FreeCam_LookPoint", type::Vector, 1716},
    {"maf_Probe_Scores", type::Float, 1728, Storage::AiArray, 9},
    {"mo_CurrentZone", type::Object, 1768},
    {"mf_LastClock", type::Float, 1772},
    {"mf_RealFrameTime", type::Float, 1776},
    {"mf_LookLimitY", type::Float, 1780},
    {"mf_TargetScreenHeight", type::Float, 1784},
    {"mb_SlaveSpherePlaced", type::Bool, 1788},
    {"mav_Probe_Vectors", type::Vector, 1792, Storage::AiArray, 9},
    {"mv_MainActorPrevPosition", type::Vector, 1904},
    {"mo_PreviousZone", type::Object, 1916},
    {"mf_Place_Focal", type::Float, 1920},
    {"mb_ZoneBehaviorRestarted", type::Bool, 2164},
    {"mb_RestartInstant", type::Bool, 2168},
    {"mv_PlacementPoint", type::Vector, 2172},
    {"mf_FreeCam_OutHorizDistance", type::Float, 2184},
    {"mv_FreeCam_OutTarget", type::Vector, 2188},
    {"mv_FreeCam_OutTargetOffset", type::Vector, 2200},
    {"mv_FreeCam_OutDirection", type::Vector, 2212},
    {"mb_FreeCam_Placed", type::Bool, 2224},
    {"mb_LosEscaped", type::Bool, 2228},
    {"mf_HangStartTime", type::Float, 2232, Storage::Scalar, 1, 0, detail::kFloatMinusOne},
    {"mv_Pendulum_Sight", type::Vector, 2236},
    {"mf_Debug_Speed", type::Float, 2248},
    {"mb_FreeLookUsed", type::Bool, 2252},
    {"mi_FrameCount", type::Int, 2256},
    {"mf_IdleStartTime", type::Float, 2260, Storage::Scalar, 1, 0, detail::kFloatMinusOne},
    {"mo_CamSphereInner", type::Object, 2264},
    {"mf_Cand_Roll", type::Float, 2268},
    {"mao_TargetZ_Zones", type::Object, 2272, Storage::AiArray, 8},
    {"mi_IdleLookState", type::Int, 2324, Storage::Scalar, 1, 0, detail::kMinusOne},
    {"mi_LoopSoundId", type::Int, 2328, Storage::Scalar, 1, 0, static_cast<std::uint32_t>(-2)},
    {"mav_Cand_RayOrigin", type::Vector, 2332, Storage::AiArray, 30},
    {"mi_Probe_SweepCount", type::Int, 2696},
    {"mv_ProbeOrigin", type::Vector, 2700},
    {"mf_Probe_BestScore", type::Float, 2712},
    {"mi_Probe_BestIndex", type::Int, 2716},
    {"mf_JumpStartHeight", type::Float, 2720},
    {"mv_Pendulum_A", type::Vector, 2724},
    {"mv_Place_Position", type::Vector, 2736},
    {.name = "mv_AttackShake_Dir", .type = type::Vector, .offset = 2748, .words = detail::kUnitX},
    {"mb_FreeLook_RestoreActor", type::Bool, 2760},
    {"mv_FreeCam_LookOffset", type::Vector, 2764},
    {"mv_MainActorSight", type::Vector, 2776},
    {"mo_CamSphereOuter", type::Object, 2788},
    {"mb_ExternallyDriven", type::Bool, 2792},
    {"mo_CamSlaveSphere", type::Object, 2796},
    {"mf_JumpStartTime", type::Float, 2800, Storage::Scalar, 1, 0, detail::kFloatMinusOne},
    {"mo_DefaultZone", type::Object, 2804},
    {"mf_FreeCam_OrbitSpeed", type::Float, 2808, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(1.5f)},
    {"mb_AttackShake_Running", type::Bool, 2812},
    {"mb_OverrideAsked", type::Bool, 2816},
    {"mb_Place_Static", type::Bool, 2820},
    {"mv_FreeCam_OutPlanarPosition", type::Vector, 2824},
    {"mv_Cand_ChosenSight", type::Vector, 2836},
    {"mf_FreeCam_FOV", type::Float, 2848},
    {"mb_JumpWithin", type::Bool, 2852},
    {"mao_History_Zones", type::Object, 2856, Storage::AiArray, 10},
    {"mv_Pendulum_B", type::Vector, 2900},
    {"mf_AttackShake_Phase", type::Float, 2912},
    {"mi_DebugMode", type::Int, 2916},
    {"mb_ZoneTestsAllowed", type::Bool, 2920},
    {"maf_Probe_VectorLengthSq", type::Float, 2924, Storage::AiArray, 9},
    {"mo_CurrentAltZone", type::Object, 2964},
    {.name = "maf_History_Times",
     .type = type::Float,
     .offset = 2968,
     .storage = Storage::AiArray,
     .count = 10,
     .words = detail::kFloatMinusOnes<kHistory>},
    {"mv_Request_Sight", type::Vector, 3012},
    {"mv_Place_Sight", type::Vector, 3024},
    {"mf_PlayTime", type::Float, 3036},
    {"mb_DynamicPlacements", type::Bool, 3040, Storage::Scalar, 1, 0, 1},
    {"mav_Cand_Position", type::Vector, 3044, Storage::AiArray, 30},
    {"mo_MainActor", type::Object, 3408},
    {"mi_CombatCommState", type::Int, 3412},
    {"mv_Place_Up", type::Vector, 3416},
    {"mf_Place_Roll", type::Float, 3428},
    {"mb_WaypointForced", type::Bool, 3432},
    {"mv_Cand_ChosenPosition", type::Vector, 3436},
    {"mai_Cand_Priority", type::Int, 3448, Storage::AiArray, 30},
    {"mav_Probe_EndPoints", type::Vector, 3572, Storage::AiArray, 9},
    {"mb_JumpBelowStart", type::Bool, 3684},
    {"mb_FramingActive", type::Bool, 3688},
    {"mv_Request_Position", type::Vector, 3692},
    {"mb_WasExternallyDriven", type::Bool, 3704},
    {"mb_InstantPlacement", type::Bool, 3708, Storage::Scalar, 1, 0, 1},
    {"mo_LastChosenAltZone", type::Object, 3712},
    {"mb_Trans_EffectAlways", type::Bool, 3716},
    {"mv_Pendulum_Axis", type::Vector, 3720},
    {"mf_Place_TimeScale", type::Float, 3732},
};
// The end of the last row: mf_Place_TimeScale at 3732 plus its 4 bytes. A variable added at the
// end has to raise this too.
inline constexpr std::uint32_t kBlockSize = 3736;
// Checks the table against the block size during compilation, so a mistake in a hand-written
// offset can stop the build instead of letting two variables share bytes.
static_assert(LayoutIsSound(kVars, kBlockSize));
// Pins the five variables that other models reach by byte offset. A layout can be sound in itself
// and still have moved one of them, and those models would then read or write a neighbour; this
// turns such a move into a build error.
static_assert(FindVar(kVars, "mi_SubMode").offset == 68 && FindVar(kVars, "mb_SlowMo_Free").offset == 112 &&
              FindVar(kVars, "mf_SlowMo_TimeScale").offset == 264 &&
              FindVar(kVars, "mb_ZoneBehaviorRestarted").offset == 2164 &&
              FindVar(kVars, "mi_IdleLookState").offset == 2324);

// Pairs each registered function's key with a short description. A new function key needs a row
// here as well as its constant above. The object key and the sound keys are not functions and so
// have no row.
inline constexpr KeyRow kKeys[] = {
    {kEmptyKey, "does nothing"},
    {kEmptyKey2, "does nothing (the same function)"},
    {kModeZoneKey, "zone-mode behaviour (track 2)"},
    {kModeFollowKey, "follow or forced-waypoint behaviour (track 2)"},
    {kModeFreeCamKey, "free-camera zone behaviour (track 2)"},
    {kModeSpecialCutKey, "special cuts and delayed placements (track 2)"},
    {kModeDebugFreeKey, "debug fly camera (track 2)"},
    {kResumeModeKey, "resume mode (track 2)"},
    {kModeFreeLookKey, "free look (track 2)"},
    {kModeFixedKey, "fixed camera (track 2)"},
    {kModeTransitionKey, "request-driven camera moves (track 2)"},
    {kModeAlternateKey, "alternate camera (track 2)"},
    {kModeDrivenKey, "placed from outside this frame"},
    {kFrameExtrasKey, "shake, roll wobble and line-of-sight escape"},
    {kEndOfFrameKey, "end-of-frame flags (track 4)"},
    {kFrameTailKey, "the frame extras, then the end-of-frame work (track 4)"},
    {kMainUpdateKey, "the per-frame main update (track 1)"},
    {kMessagesKey, "message handler (track 0 after the initialisation)"},
    {kStartKey, "binds the camera to view 0 (event 4)"},
    {kInitKey, "initialisation (track 0 at start)"},
    {kListenerLostKey, "the sound listener loses the camera (event 6 of the camera)"},
    {kForgetRemovedKey, "forgets a removed object it names (event 6 of the objects it watches)"},
    {kStopSideTracksKey, "stops tracks 2 and 3"},
    {kIdleAKey, "diagnostics only"},
    {kIdleBKey, "diagnostics only"},
    {kSelectZoneKey, "zone selection (track 3)"},
};

// Joins the tables into the model that the camera's functions name when they open a Procedure on
// the camera. The position in the list is the track or event number: initialisation on track 0,
// main update on 1, the frame tail on 4, and the start function on event 4. Tracks 2 and 3 begin
// empty, because the mode behaviour and the zone selection are put there while the game runs. The
// frame tail's higher track number matters, since it has to work on the placement track 2 has made
// in the same frame.
inline constexpr ModelDescription kModel = {
    .name = "Camera",
    .key = kOwnKeyFirst + 0x20,
    .variablesKey = kOwnVariablesFirst + 0x20,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kInitKey, kMainUpdateKey, 0, 0, kFrameTailKey}, .events = {0, 0, 0, 0, kStartKey, 0, 0}},
};

} // namespace scripts::Camera
