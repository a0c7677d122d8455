// The description of the Ashwave object: the player's wave power played by an object of its own, its clock
// and two value ramps (ramp 1 the wave's radius, ramp 2 its fade), five rings and a core, and the list of
// the objects one wave has hit.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Ashwave
{

// The model data names only this key. The other behaviours are reached at run time, when a running
// one looks up the next key and switches the track to it.
inline constexpr std::uint32_t kStartKey = 0x057CCBAF;
inline constexpr std::uint32_t kVanishKey = 0x3D000444;
inline constexpr std::uint32_t kCollapseKey = 0x3D000443;
inline constexpr std::uint32_t kStartCollapseKey = 0x3D000437;
inline constexpr std::uint32_t kExpandKey = 0x3D000438;
inline constexpr std::uint32_t kCleanupKey = 0x3D00047D;
// Sizes both the list kept in the instance and the array that fn_CollectHits gathers into, so one
// frame can never list more objects than a wave can record.
inline constexpr std::uint32_t kHitListSize = 25;

// The last number of a plain row is its byte offset. The hit list takes 25 times 4 bytes from 120
// and so ends at 220, where mo_Owner begins; another list size moves the two rows after it and the
// block size. The row order matters as well, since the handles name their rows by index.
inline constexpr VarRow kVars[] = {
    {"mf_Ramp1End", type::Float, 0},     {"mf_CoreScale", type::Float, 4},
    {"mi_Ramp2Reverse", type::Int, 8},   {"mi_Ramp1Reverse", type::Int, 12},
    {"mi_HitParam", type::Int, 16},      {"mo_Ring0", type::Object, 20},
    {"mo_Ring1", type::Object, 24},      {"mo_Ring2", type::Object, 28},
    {"mf_Ring0Scale", type::Float, 32},  {"mo_Ring3", type::Object, 36},
    {"mf_Ring1Scale", type::Float, 40},  {"mo_Ring4", type::Object, 44},
    {"mf_Ring2Scale", type::Float, 48},  {"mf_Ring3Scale", type::Float, 52},
    {"mi_Mode", type::Int, 56},          {"mf_Ramp2Start", type::Float, 60},
    {"mf_Ring4Scale", type::Float, 64},  {"mf_DurationFlag", type::Float, 68},
    {"mv_ScreenPos", type::Vector, 72},  {"mf_Ramp2End", type::Float, 84},
    {"mf_HitParam2", type::Float, 88},   {"mf_Ramp1Amplitude", type::Float, 92},
    {"mf_Duration", type::Float, 96},    {"mi_HitFlags", type::Int, 100},
    {"mf_Ramp1Start", type::Float, 104}, {"mf_Clock", type::Float, 108},
    {"mi_HitCount", type::Int, 112},     {"mao_HitObjects", type::Object, 120, Storage::PlainRun, kHitListSize},
    {"mo_Owner", type::Object, 220},     {"mf_Ramp2Amplitude", type::Float, 224},
};
// The last variable starts at 224 and takes 4 bytes.
inline constexpr std::uint32_t kBlockSize = 228;
// A table that fails this check stops the build, not the game.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kStartKey, "builds the rings and the distortion, then the main behaviour (track 2)"},
    {kVanishKey, "the rings and the core out of the update, then destroyed (track 2)"},
    {kCollapseKey, "the collapse (track 2)"},
    {kStartCollapseKey, "the switch into the collapse (the main behaviour of mode 0)"},
    {kExpandKey, "the expansion (the main behaviour of mode 1)"},
    {kCleanupKey, "the clean-up that destroys the rings (reached by its key only)"},
};

// The start key stands in the third place of the tracks, which is track 2 counted from 0.
inline constexpr ModelDescription kModel = {
    .name = "Ashwave",
    .key = kOwnKeyFirst + 0x90,
    .variablesKey = kOwnVariablesFirst + 0x90,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kStartKey}},
};

} // namespace scripts::Ashwave
