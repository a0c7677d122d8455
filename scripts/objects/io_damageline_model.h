// The description of the damage line: switched on, it spawns copies of its templates at points along a
// line through it at random intervals, and keeps a damage timer per point through which the actor manager
// hits the actors inside its volume.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_DamageLine
{

// The first four keys are wired into the model's tracks and events below. The spawn and tick keys
// are absent there, because fn_StartLine puts them on their tracks itself.
inline constexpr std::uint32_t kMessagesKey = 0x2800008b;
inline constexpr std::uint32_t kSetupKey = 0x2800008e;
inline constexpr std::uint32_t kDestroyKey = 0x28000090;
inline constexpr std::uint32_t kStartKey = 0x28000094;
inline constexpr std::uint32_t kSpawnKey = 0x28000099;
inline constexpr std::uint32_t kTicksKey = 0x280000a3;

inline constexpr std::uint32_t kTemplates = 10;
// Sizes the copies, the points and the hit timers alike, so changing it shifts the offsets of the
// variables that follow those arrays.
inline constexpr std::uint32_t kSlots = 100;

// Each row gives a name, a type and a byte offset in the instance block. The offsets are not
// simply packed: mao_Spawned takes 100 entries of 4 bytes from 48 and ends at 448, where
// mi_NextPoint begins, but mav_Points takes 1204 bytes for 100 vectors of 12.
inline constexpr VarRow kVars[] = {
    {"mf_HitStrength", type::Float, 0},
    {"mao_Templates", type::Object, 4, Storage::PlainRun, kTemplates},
    {"mao_Spawned", type::Object, 48, Storage::PlainRun, kSlots},
    {"mi_NextPoint", type::Int, 448},
    {"mi_PointCount", type::Int, 452},
    {"mi_StartAtOnce", type::Int, 456},
    {"mf_Spacing", type::Float, 460},
    {"mf_IntervalMin", type::Float, 464},
    {"maf_HitWait", type::Float, 468, Storage::AiArray, kSlots},
    {"mf_OffsetYMin", type::Float, 876},
    {"mv_LineStart", type::Vector, 880},
    {"mf_OffsetYMax", type::Float, 892},
    {"mi_SpawnedCount", type::Int, 896},
    {"mf_LengthMin", type::Float, 904},
    {"mf_LengthMax", type::Float, 908},
    {"mf_OffsetZMin", type::Float, 912},
    {"mf_OffsetZMax", type::Float, 916},
    {"mav_Points", type::Vector, 920, Storage::AiArray, kSlots},
    {"mi_TemplateCount", type::Int, 2124},
    {"mf_IntervalMax", type::Float, 2128},
    {"mv_NewPoint", type::Vector, 2132},
    {"mf_LastSpawn", type::Float, 2144},
};
inline constexpr std::uint32_t kBlockSize = 2156;
// Checks the rows against the block size while compiling, so a bad layout stops the build.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "110 starts the line (track 0)"},
    {kSetupKey, "receives, its start point, the counts bounded (event 5)"},
    {kDestroyKey, "destroys every copy it made (event 6)"},
    {kStartKey, "starts the line at once when asked (event 4)"},
    {kSpawnKey, "copies at the next point after a random wait (track 2)"},
    {kTicksKey, "a damage timer per point (track 4)"},
};

// A position in the track or event list is the track or event number, and 0 leaves it without a
// function.
inline constexpr ModelDescription kModel = {
    .name = "IO_DamageLine",
    .key = kOwnKeyFirst + 0x1B9,
    .variablesKey = kOwnVariablesFirst + 0x1B9,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kStartKey, kSetupKey, kDestroyKey}},
};

} // namespace scripts::IO_DamageLine
