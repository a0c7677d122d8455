// The description of one crow of a flock: its mode and life state, its flight and strike values, its
// manager, slot and target snapshots. The flock manager reads the mode and writes the slot directly.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Crow
{

// Identifies the model as a whole; the keys that follow identify its single functions.
inline constexpr std::uint32_t kModelKey = 0x2600007A;

// These keys are what the engine side uses to find a function, so each one has to stay the same in
// three places: here, in the kKeys rows, and in the Keys() cache or the track and event lists of
// kModel.
inline constexpr std::uint32_t kFrameKey = 0x2600012C;
inline constexpr std::uint32_t kRemoveKey = 0x26000075;
inline constexpr std::uint32_t kDeadKey = 0x26000173;
inline constexpr std::uint32_t kMessagesKey = 0x2600006D;
inline constexpr std::uint32_t kInitKey = 0x26000077;
// The perch, fall, hit recovery, cinematic and flight functions share track 2. Switching that
// track to one of them replaces the one before, so a crow is in only one of these behaviours at a
// time. A hit uses this to cut a flight short and start the fall or the recovery.
inline constexpr std::uint32_t kPerchKey = 0x26000121;
inline constexpr std::uint32_t kFallKey = 0x2600011F;
inline constexpr std::uint32_t kHitRecoverKey = 0x26000137;
inline constexpr std::uint32_t kRewindKey = 0x26000156;
inline constexpr std::uint32_t kCinematicKey = 0x2600006F;
inline constexpr std::uint32_t kFlyKey = 0x26000123;
inline constexpr std::uint32_t kFlockFlightKey = 0x26000136;
inline constexpr std::uint32_t kFlyToSlotKey = 0x2600099C;
inline constexpr std::uint32_t kApproachKey = 0x2600099E;
inline constexpr std::uint32_t kStrikeFlightKey = 0x260009A0;

// Each row gives a name, a type and a byte offset into the instance block. Integers, floats and
// object references take 4 bytes and vectors 12, and the rows follow one another without gaps:
// mv_SteerTarget starts at 8, so mi_HitLevel starts at 20. Inserting or retyping a row therefore
// moves every offset after it. The prefix mirrors the type: mi_ for Int, mf_ for Float, mo_ for
// Object, mv_ for Vector.
inline constexpr VarRow kVars[] = {
    {"mi_WasHit", type::Int, 0},
    {"mi_LayoutSlot", type::Int, 4},
    {"mv_SteerTarget", type::Vector, 8},
    {"mi_HitLevel", type::Int, 20},
    {"mi_StrikeLanded", type::Int, 24},
    {"mi_Mode", type::Int, 28},
    {"mf_BobTime", type::Float, 32},
    {"mf_StrikeCooldown", type::Float, 36},
    {"mi_Life", type::Int, 40},
    {"mi_HitKind", type::Int, 44},
    {"mf_ArrivalValue", type::Float, 48},
    {"mi_GridMarkEnabled", type::Int, 52},
    {"mi_SubState", type::Int, 56},
    {"mi_AttackEngaged", type::Int, 60},
    {"mf_RandomRadius", type::Float, 64},
    {"mf_FlapFrequency", type::Float, 68},
    {"mi_LifeStateRequest", type::Int, 72},
    {"mf_DeathTime", type::Float, 76},
    {"mv_TargetPosition", type::Vector, 80},
    {"mi_CinematicAction", type::Int, 92},
    {"mo_Master", type::Object, 96},
    {"mv_SpawnPosition", type::Vector, 100},
    {"mi_LifeState", type::Int, 112},
    {"mo_Body", type::Object, 116},
    {"mv_PreviousVelocity", type::Vector, 120},
    {"mf_CinematicAnimFrequency", type::Float, 132},
    {"mo_Manager", type::Object, 136},
    {"mv_TargetSight", type::Vector, 140},
    {"mi_PerchLoops", type::Int, 152},
    {"mo_CinematicLink", type::Object, 156},
    {"mi_InfoC", type::Int, 160},
    {"mi_LayoutCheck", type::Int, 164},
    {"mv_Position", type::Vector, 168},
    {"mi_GridMarkActive", type::Int, 180},
    {"mi_StrikeAllowed", type::Int, 184},
    {"mo_Self", type::Object, 188},
    {"mi_PeckMark", type::Int, 192},
    {"mi_CinematicKind", type::Int, 196},
    {"mi_CinematicParam", type::Int, 200},
    {"mf_CinematicDelay", type::Float, 204},
    {"mi_ZoneUserMode", type::Int, 208},
    {"mi_LaunchPattern", type::Int, 212},
    {"mv_Velocity", type::Vector, 216},
    // Written by the flock manager when it creates the crow.
    {"mi_Slot", type::Int, 228},
    {"mo_SecondReference", type::Object, 232},
    {"mf_MaxSpeed", type::Float, 236},
    {"mo_Location", type::Object, 240},
    {"mf_SlowRadius", type::Float, 244},
    {"mi_CinematicState", type::Int, 248},
    {"mi_Attacker", type::Int, 252},
    {"mi_SpawnMode", type::Int, 256},
    {"mf_Roll", type::Float, 260},
    {"mo_ActionSource", type::Object, 264},
    {"mi_GridCellValue", type::Int, 268},
    {"mi_IsLeader", type::Int, 272},
    {"mv_Destination", type::Vector, 276},
    {"mi_StrikeHurt", type::Int, 288},
    {"mv_ToTarget", type::Vector, 292},
    {"mo_Target", type::Object, 304},
    {"mi_PerchLoopCount", type::Int, 308},
    {"mi_CinematicOffset", type::Int, 312},
    {"mv_SlotCentre", type::Vector, 316},
    {"mi_InfoA", type::Int, 328},
    {"mi_CinematicHold", type::Int, 332},
    {"mv_Sight", type::Vector, 336},
    {"mf_MinSpeed", type::Float, 348},
    {"mv_GridPosition", type::Vector, 352},
    {"mo_Channel30", type::Object, 364},
    {"mv_FromTarget", type::Vector, 368},
};
// The end of the last row: mv_FromTarget starts at 368 and takes 12 bytes, which gives 380. A row
// added at the end has to raise this number too.
inline constexpr std::uint32_t kBlockSize = 380;
// The check runs at compile time, so a table it rejects stops the build and does not surface as
// corrupted variables in play.
static_assert(LayoutIsSound(kVars, kBlockSize));

// Pairs each function key above with its purpose and the track or event it belongs to. The
// inactive function of track 4 has no row, as it is interpreted data without a compiled body.
inline constexpr KeyRow kKeys[] = {
    {kFrameKey, "pose, target and strike cooldown (track 0)"},
    {kRemoveKey, "removes the crow: it leaves its flock and its managers (event 6)"},
    {kDeadKey, "destroys the dead crow after 10.6 s (track 2)"},
    {kMessagesKey, "the manager's commands, the strike grant and the kill order (track 1)"},
    {kInitKey, "the crow's initialisation, inactive (event 5)"},
    {kPerchKey, "perched idling and pecking (track 2)"},
    {kFallKey, "falls, then dies (track 2)"},
    {kHitRecoverKey, "recovers from a hit, then strikes again (track 2)"},
    {kRewindKey, "takes the crow back into its flock after a rewind (event 7)"},
    {kCinematicKey, "the cinematic link's wait, action and release (track 2)"},
    {kFlyKey, "take-off, free flight and flight to a destination (track 2)"},
    {kFlockFlightKey, "circling flight in the flock (track 2)"},
    {kFlyToSlotKey, "flight to the crow's slot around its target (track 2)"},
    {kApproachKey, "flight to the target before the first strike (track 2)"},
    {kStrikeFlightKey, "flight around the target and the strikes (track 2)"},
};

// Position in the two lists is the track or event number, so the zeros hold places and must stay.
// The messages function sits at track 1; initialisation, removal and rewind sit at events 5, 6 and
// 7. Track 0 is empty here because fn_Life_Setup switches it to the frame function.
inline constexpr ModelDescription kModel = {
    .name = "Crow",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x37,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, kMessagesKey}, .events = {0, 0, 0, 0, 0, kInitKey, kRemoveKey, kRewindKey}},
};

} // namespace scripts::Crow
