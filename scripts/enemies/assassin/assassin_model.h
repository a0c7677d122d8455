// The description of an Assassin: a wall lurker that one hit kills. Its block is laid out whole by the
// model's data (136 bytes); it starts with no status bit set.
#pragma once

#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Assassin
{

// The first six keys fill the event and track slots of kModel.data; the eight from kDeathKey on
// stand in no slot, only as behaviour rows in kKeys.
inline constexpr std::uint32_t kRestoreKey = 0x3B00EEFD;
inline constexpr std::uint32_t kSetupKey = 0x3B00C085;
inline constexpr std::uint32_t kStartKey = 0x3B00C086;
inline constexpr std::uint32_t kRemoveKey = 0x3B00C087;
inline constexpr std::uint32_t kMessagesKey = 0x3B00C088;
inline constexpr std::uint32_t kFrameKey = 0x3B00C089;
inline constexpr std::uint32_t kDeathKey = 0x3B00E141;
inline constexpr std::uint32_t kWallWaitKey = 0x3B00E117;
inline constexpr std::uint32_t kWallKey = 0x3B00E118;
inline constexpr std::uint32_t kWallStartKey = 0x3B00E15D;
inline constexpr std::uint32_t kHideEdgeKey = 0x3B00E159;
inline constexpr std::uint32_t kHideWallKey = 0x3B00E15B;
inline constexpr std::uint32_t kSlideInKey = 0x3B00E16B;
inline constexpr std::uint32_t kSlideOutKey = 0x3B00E16D;

// Rows stand in offset order without gaps: an int, float or object takes 4 bytes and a vector 12,
// so mv_TargetPos at 48 is followed by mi_FlagsApplied at 60. The order of the rows matters as
// much as the offsets, since the handles in assassin_vars.h give each row's position as a number;
// a row put in the middle shifts every position after it.
inline constexpr VarRow kVars[] = {
    {"mf_WallDistance", type::Float, 0},    {"mf_StateTime", type::Float, 4},   {"mi_DialogId", type::Int, 8},
    {"mf_SlideSpeed", type::Float, 12},     {"mi_Flags", type::Int, 16},        {"mi_LinkAction", type::Int, 20},
    {"mo_Location", type::Object, 24},      {"mo_WallZone", type::Object, 28},  {"mo_Target", type::Object, 32},
    {"mo_Channel30", type::Object, 36},     {"mi_Restored", type::Int, 40},     {"mi_AlliedType", type::Int, 44},
    {"mv_TargetPos", type::Vector, 48},     {"mi_FlagsApplied", type::Int, 60}, {"mo_LinkSource", type::Object, 64},
    {"mv_WallPoint", type::Vector, 68},     {"mo_Channel43", type::Object, 80}, {"mv_WallDir", type::Vector, 84},
    {"mf_TargetDistSqXY", type::Float, 96}, {"mf_TauntTime", type::Float, 100}, {"mf_Now", type::Float, 104},
    {"mo_Channel3", type::Object, 108},     {"mo_Weapon", type::Object, 112},   {"mo_Spawner", type::Object, 116},
    {"mi_SetupFlags", type::Int, 120},      {"mv_Pos", type::Vector, 124},
};
// The last row, mv_Pos, starts at 124 and takes 12 bytes, which gives 136; a row added behind it
// has to raise this by its own size.
inline constexpr std::uint32_t kBlockSize = 136;
static_assert(LayoutIsSound(kVars, kBlockSize));

// The event and track numbers in these texts repeat the slots of kModel.data by hand, so a key
// moved to another slot needs its text changed too.
inline constexpr KeyRow kKeys[] = {
    {kRestoreKey, "marks the restore and applies its status (event 7)"},
    {kSetupKey, "dynamics, channels, the full-life look, action 0 (event 5)"},
    {kStartKey, "the main actor as target, then finds its wall (event 4)"},
    {kRemoveKey, "lets go of its weapon, managers, spawner, lines, looks and wall zone (event 6)"},
    {kMessagesKey, "its position and time, then its messages newest first (track 1)"},
    {kFrameKey, "its status, dynamics and the target's time factor (track 3)"},
    {kDeathKey, "the death action, then destroyed 10.6 s later (behaviour)"},
    {kWallWaitKey, "waits on its flat wall, leaps at a target rising before it (behaviour)"},
    {kWallKey, "clings at its edge, jumps, slides out or back, taunts (behaviour)"},
    {kWallStartKey, "finds its wall once it has a location (behaviour)"},
    {kHideEdgeKey, "hidden at its edge until the target comes into its zone (behaviour)"},
    {kHideWallKey, "hidden on its flat wall until the target comes into its zone (behaviour)"},
    {kSlideInKey, "slides back to its wall point (behaviour)"},
    {kSlideOutKey, "slides out along its wall towards the target (behaviour)"},
};

// The position in each list is the track or event number, so the zeros hold places: kMessagesKey
// is track 1, kFrameKey track 3, and kStartKey to kRestoreKey are events 4 to 7. Taking out a zero
// would move the keys behind it to other numbers.
inline constexpr ModelDescription kModel = {
    .name = "Assassin",
    .key = model_keys::kAssassin,
    .variablesKey = kOwnVariablesFirst + 0xCF0,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, kMessagesKey, 0, kFrameKey},
             .events = {0, 0, 0, 0, kStartKey, kSetupKey, kRemoveKey, kRestoreKey}},
};

} // namespace scripts::Assassin
