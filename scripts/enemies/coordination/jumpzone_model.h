// The description of the jump-zone model: up to twenty zones of three level points each (take-off,
// control, landing), the curve offsets measured at start-up, each zone's jump in flight, and the zone end
// the main actor stands next to.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::JumpZone
{

inline constexpr std::uint32_t kInitKey = 0x13016EFD;
inline constexpr std::uint32_t kTrackKey = 0x13016F11;

// These three sizes set both the array extents in kVars and the loop bounds of the procedures, so
// changing one also moves the offsets of the rows that follow an affected array.
inline constexpr std::uint32_t kZones = 20;
inline constexpr std::uint32_t kEnds = 2;
inline constexpr std::uint32_t kPoints = 3;

// Reads as -1 in a signed int. The rows that carry it are the three scalars for which the code
// gives -1 a meaning: no tracked zone, no tracked end, and every zone for the debug drawing.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Each array takes one 4-byte word per dimension besides its elements. maf_Jump_Elapsed needs 20 *
// 4 + 4 = 84 bytes, so it runs from 492 to 576; mav_Jump_Offsets needs 40 * 12 + 8 = 488, from 4
// to 492. A new or resized row has to keep this sum for all offsets after it.
inline constexpr VarRow kVars[] = {
    {"mi_TrackedEnd", type::Int, 0, Storage::Scalar, 1, 0, kNone},
    {.name = "mav_Jump_Offsets",
     .type = type::Vector,
     .offset = 4,
     .storage = Storage::AiArray,
     .count = kEnds * kZones,
     .dims = {kEnds, kZones}},
    {"maf_Jump_Elapsed", type::Float, 492, Storage::AiArray, kZones},
    {"mi_TrackedZone", type::Int, 576, Storage::Scalar, 1, 0, kNone},
    {"maf_Zone_Spare", type::Float, 580, Storage::AiArray, kZones},
    {"mav_Jump_Start", type::Vector, 664, Storage::AiArray, kZones},
    {.name = "maf_Track_Time",
     .type = type::Float,
     .offset = 908,
     .storage = Storage::AiArray,
     .count = kEnds * kZones,
     .dims = {kEnds, kZones}},
    {"mai_Jump_Reserved", type::Int, 1076, Storage::AiArray, kZones},
    // An array of the data that no function reads.
    {"mai_Spare_1160", type::Int, 1160, Storage::AiArray, kZones},
    {.name = "mao_Zone_Points",
     .type = type::Object,
     .offset = 1244,
     .storage = Storage::AiArray,
     .count = kPoints * kZones,
     .dims = {kPoints, kZones}},
    {.name = "maf_Zone_Params",
     .type = type::Float,
     .offset = 1492,
     .storage = Storage::AiArray,
     .count = kPoints * kZones,
     .dims = {kPoints, kZones}},
    {"mi_Debug_Zone", type::Int, 1740, Storage::Scalar, 1, 0, kNone},
    {"maf_Jump_FallSlope", type::Float, 1744, Storage::AiArray, kZones},
    {"mi_Tracking", type::Int, 1828},
    {"mi_Spare_1832", type::Int, 1832},
    {"maf_Jump_TotalTime", type::Float, 1836, Storage::AiArray, kZones},
    {"maf_Jump_RiseSlope", type::Float, 1920, Storage::AiArray, kZones},
};
// The end of the last row: 1920 + 84 = 2004.
inline constexpr std::uint32_t kBlockSize = 2004;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "start-up (event 5)"},
    {kTrackKey, "tracks the zone end next to the main actor (track 2)"},
};

// The position in the events list is the event number, so kInitKey stands at index 5. The tracking
// function is absent because bhv_Init starts it by key.
inline constexpr ModelDescription kModel = {
    .name = "JumpZone",
    .key = kOwnKeyFirst + 0x32,
    .variablesKey = kOwnVariablesFirst + 0x32,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, 0, kInitKey, 0}},
};

// The last argument is the row's position in kVars, counted from 0, so inserting or moving a row
// means renumbering the handles here and the two vector handles in jumpzone.h. Positions 1 and 5
// belong to those two.
inline constexpr auto mi_TrackedEnd = VarOf<std::int32_t>(kVars, "mi_TrackedEnd", 0);
inline constexpr auto maf_Jump_Elapsed = ArrayOf<float>(kVars, "maf_Jump_Elapsed", 2);
inline constexpr auto mi_TrackedZone = VarOf<std::int32_t>(kVars, "mi_TrackedZone", 3);
inline constexpr auto maf_Zone_Spare = ArrayOf<float>(kVars, "maf_Zone_Spare", 4);
inline constexpr auto maf_Track_Time = Array2Of<float>(kVars, "maf_Track_Time", 6);
inline constexpr auto mai_Jump_Reserved = ArrayOf<std::int32_t>(kVars, "mai_Jump_Reserved", 7);
inline constexpr auto mao_Zone_Points = Array2Of<std::uint32_t>(kVars, "mao_Zone_Points", 9);
inline constexpr auto maf_Zone_Params = Array2Of<float>(kVars, "maf_Zone_Params", 10);
inline constexpr auto mi_Debug_Zone = VarOf<std::int32_t>(kVars, "mi_Debug_Zone", 11);
inline constexpr auto maf_Jump_FallSlope = ArrayOf<float>(kVars, "maf_Jump_FallSlope", 12);
inline constexpr auto mi_Tracking = VarOf<std::int32_t>(kVars, "mi_Tracking", 13);
inline constexpr auto maf_Jump_TotalTime = ArrayOf<float>(kVars, "maf_Jump_TotalTime", 15);
inline constexpr auto maf_Jump_RiseSlope = ArrayOf<float>(kVars, "maf_Jump_RiseSlope", 16);

} // namespace scripts::JumpZone
