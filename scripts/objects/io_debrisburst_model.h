// The description of the debris burst: up to 50 copies of a piece thrown out in a fan along the object's
// x axis, each on its own ballistic path; near the reference point they stop on a first floor with an
// impact, farther out they fall to a second floor 5 lower; they rest, fade, and the burst repeats.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_DebrisBurst
{

// These keys tie the functions to the tables of kModel below. kMainKey and kCreateKey stand in
// neither the track table nor the event table, so they do not start by themselves: kStartKey leads
// to the creation, and the creation to the main function.
inline constexpr std::uint32_t kMessagesKey = 0x2800003e;
inline constexpr std::uint32_t kSetupKey = 0x28000041;
inline constexpr std::uint32_t kDestroyKey = 0x28000043;
inline constexpr std::uint32_t kMainKey = 0x28000048;
inline constexpr std::uint32_t kCreateKey = 0x28000049;
inline constexpr std::uint32_t kStartKey = 0x28000051;

// The offsets in kVars are literals, so this number cannot change alone. With 51 pieces mav_Dir
// would need 51 * 12 = 612 bytes from 88 and end at 700, past the start of maaf_Vel at 692.
inline constexpr std::uint32_t kPieces = 50;

// Each row fixes a variable's byte offset in the instance block. A PlainRun takes just its
// elements: mai_TrailEntryA runs from 1316 for 50 * 4 bytes to 1516, where mf_LandTime begins. An
// AiArray needs room beyond them: the 600 bytes of mav_Dir end at 688, but the next row starts at
// 692. For maaf_Vel the count must stay the product of its dims, 2 * 50 = 100.
inline constexpr VarRow kVars[] = {
    {"mi_RepeatsMax", type::Int, 0},
    {"mo_ImpactFxA", type::Object, 4},
    {"mo_TrailFxA", type::Object, 8},
    {"mf_FloorB", type::Float, 16},
    {"mi_LaunchPending", type::Int, 32},
    {"mi_Count", type::Int, 36},
    {"ms_LandSound", type::SoundEvent, 40},
    {"mv_ImpactOffsetB", type::Vector, 44},
    {"ms_PassSound", type::SoundEvent, 56},
    {"mf_WaitMin", type::Float, 60},
    {"mo_TrailFxB", type::Object, 64},
    {"mv_ImpactOffsetA", type::Vector, 68},
    {"mf_FloorA", type::Float, 80},
    {"mav_Dir", type::Vector, 88, Storage::AiArray, kPieces},
    {.name = "maaf_Vel",
     .type = type::Float,
     .offset = 692,
     .storage = Storage::AiArray,
     .count = 2 * kPieces,
     .dims = {2, kPieces}},
    {"mf_SpeedMin", type::Float, 1104},
    {"mai_PassSoundDone", type::Int, 1112, Storage::PlainRun, kPieces},
    {"mai_TrailEntryA", type::Int, 1316, Storage::PlainRun, kPieces},
    {"mf_LandTime", type::Float, 1516},
    {"mi_Stopped", type::Int, 1520},
    {"mi_StartAnyway", type::Int, 1524},
    {"mf_SpeedMax", type::Float, 1528},
    {"mi_LandSoundCount", type::Int, 1532},
    {"mi_PassSoundCount", type::Int, 1536},
    {"mo_Template", type::Object, 1540},
    {"mf_LaunchTime", type::Float, 1748},
    {"mi_InFlight", type::Int, 1752},
    {"mf_WaitMax", type::Float, 1756},
    {"mf_PitchMax", type::Float, 1760},
    {"mf_TurnMin", type::Float, 1764},
    {"mi_Fade", type::Int, 1768},
    {"mai_TrailEntryB", type::Int, 1780, Storage::PlainRun, kPieces},
    {"mi_RepeatCount", type::Int, 1980},
    {"mf_SpreadMin", type::Float, 1984},
    {"mf_SpreadMax", type::Float, 1988},
    {"mi_RepeatsMin", type::Int, 1992},
    {"mi_Repeats", type::Int, 1996},
    {"mf_NearDistance", type::Float, 2000},
    {"mv_Reference", type::Vector, 2004},
    {"mao_Pieces", type::Object, 2020, Storage::PlainRun, kPieces},
    {"mf_TurnMax", type::Float, 2220},
    {"mf_PitchMin", type::Float, 2224},
    {"mf_Gravity", type::Float, 2228},
    {"mo_Reference", type::Object, 2232},
    {"mi_Endless", type::Int, 2236},
    {"mo_ImpactFxB", type::Object, 2240},
    {"mav_Start", type::Vector, 2244, Storage::AiArray, kPieces},
    {"mai_Landed", type::Int, 2852, Storage::PlainRun, kPieces},
};
// The end of the last row: mai_Landed at 2852 plus 50 * 4 bytes gives 3052.
inline constexpr std::uint32_t kBlockSize = 3052;
// Checked while compiling, so a row that breaks the layout stops the build instead of corrupting a
// neighbour at run time.
static_assert(LayoutIsSound(kVars, kBlockSize));
static_assert(FindVar(kVars, "mf_SpeedMin").offset == 1104);

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "110 releases, 111 holds the next launch (track 0)"},
    {kSetupKey, "ranges, the number of bursts, the reference and its floors (event 5)"},
    {kDestroyKey, "destroys the pieces (event 6)"},
    {kMainKey, "launch, flight, rest, fade, wait and repeat (the creating track)"},
    {kCreateKey, "makes the pieces, then the main function"},
    {kStartKey, "the creation unless held (track 2)"},
};

// The position in a list is the track or event number, so the zeros hold places: kStartKey must
// stay third for track 2, and kSetupKey sixth for event 5.
inline constexpr ModelDescription kModel = {
    .name = "IO_DebrisBurst",
    .key = kOwnKeyFirst + 0x5A1,
    .variablesKey = kOwnVariablesFirst + 0x5A1,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey, 0, kStartKey}, .events = {0, 0, 0, 0, 0, kSetupKey, kDestroyKey}},
};

} // namespace scripts::IO_DebrisBurst
