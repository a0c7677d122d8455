// The description of the actor manager model: the lists of the actors in the fight by type, and the ray
// cache of the position queries. Readers of other models read the counts (bytes 432 to 440) and the active
// lists (element (slot, type) of the array at byte 1272) directly: the layout is fixed around them.
#pragma once

#include "scripts/kit/description.h"

#include <bit>

namespace scripts::Actor_Manager
{

inline constexpr std::uint32_t kListenKey = 0x080003AC;
inline constexpr std::uint32_t kWaitStartKey = 0x080003AD;
inline constexpr std::uint32_t kWaitKey = 0x32000868;
inline constexpr std::uint32_t kInitKey = 0x320003A8;
inline constexpr std::uint32_t kStartKey = 0x320003A9;
inline constexpr std::uint32_t kOnRemoveKey = 0x32002FA0;
// The manager's object.
inline constexpr std::uint32_t kObjectKey = 0x080003B6;

inline constexpr std::uint32_t kTypes = 3;
inline constexpr std::uint32_t kSlots = 50;

inline constexpr VarRow kVars[] = {
    {"mf_Wait_StartTime", type::Float, 0},
    {"mi_SavedValue", type::Int, 4},
    {"maf_RayCheck_Time", type::Float, 8, Storage::AiArray, kSlots},
    {"mf_Wait_Duration", type::Float, 212, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(1.0f)},
    {"mai_RayCheck_Clear", type::Int, 216, Storage::AiArray, kSlots},
    {"mf_Query_MaxAngleUp", type::Float, 420, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(0.7f)},
    {"mi_SavedValue_Key", type::Int, 424, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mai_ActiveCount", type::Int, 428, Storage::AiArray, kTypes},
    {"mf_Query_MaxAngleDown", type::Float, 444, Storage::Scalar, 1, 0, std::bit_cast<std::uint32_t>(0.7f)},
    {"mai_InactiveCount", type::Int, 448, Storage::AiArray, kTypes},
    {.name = "mao_InactiveActors",
     .type = type::Object,
     .offset = 464,
     .storage = Storage::AiArray,
     .count = kSlots * kTypes,
     .dims = {kSlots, kTypes}},
    // Unused bytes before the pinned active lists; the loader packs initial values in row order, so the
    // gap is a row of its own.
    {"mai_Spare", type::Int, 1072, Storage::PlainRun, 50},
    {.name = "mao_ActiveActors",
     .type = type::Object,
     .offset = 1272,
     .storage = Storage::AiArray,
     .count = kSlots * kTypes,
     .dims = {kSlots, kTypes}},
};
inline constexpr std::uint32_t kBlockSize = 1880;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kListenKey, "message listener (track 0)"},
    {kWaitStartKey, "starts the wait"},
    {kWaitKey, "waits"},
    {kInitKey, "clears the lists and signals readiness (event 5)"},
    {kStartKey, "installs the listener and the removal hook, restores the saved value (event 4)"},
    {kOnRemoveKey, "the manager's removal (its own event 6 listener)"},
};

// The game state's ready flag.
inline constexpr CrossRow kWrites[] = {
    {"ActorManagerReady", "Universe", 216, type::Int, "Actor_Manager::bhv_Init"},
};

inline constexpr ModelDescription kModel = {
    .name = "Actor_Manager",
    .key = kOwnKeyFirst + 0x12,
    .variablesKey = kOwnVariablesFirst + 0x12,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey, 0}},
    .writes = kWrites,
};

inline constexpr auto mf_Wait_StartTime = VarOf<float>(kVars, "mf_Wait_StartTime");
inline constexpr auto mi_SavedValue = VarOf<std::int32_t>(kVars, "mi_SavedValue");
inline constexpr auto maf_RayCheck_Time = ArrayOf<float>(kVars, "maf_RayCheck_Time");
inline constexpr auto mf_Wait_Duration = VarOf<float>(kVars, "mf_Wait_Duration");
inline constexpr auto mai_RayCheck_Clear = ArrayOf<std::int32_t>(kVars, "mai_RayCheck_Clear");
inline constexpr auto mf_Query_MaxAngleUp = VarOf<float>(kVars, "mf_Query_MaxAngleUp");
inline constexpr auto mi_SavedValue_Key = VarOf<std::int32_t>(kVars, "mi_SavedValue_Key");
inline constexpr auto mai_ActiveCount = ArrayOf<std::int32_t>(kVars, "mai_ActiveCount");
inline constexpr auto mf_Query_MaxAngleDown = VarOf<float>(kVars, "mf_Query_MaxAngleDown");
inline constexpr auto mai_InactiveCount = ArrayOf<std::int32_t>(kVars, "mai_InactiveCount");
inline constexpr auto mao_InactiveActors = Array2Of<std::uint32_t>(kVars, "mao_InactiveActors");
inline constexpr auto mao_ActiveActors = Array2Of<std::uint32_t>(kVars, "mao_ActiveActors");
inline constexpr auto kUniverseReady = CrossOf<std::int32_t>(kWrites, "ActorManagerReady");

// Other models read these bytes directly: the counts of the three lists at 432, 436 and 440 (after the
// array's dimension word), the active lists at 1272 with the slot fastest, and the two angle limits.
static_assert(mai_ActiveCount.offset + 4 == 432 && mai_ActiveCount.count == 3);
static_assert(mao_ActiveActors.offset == 1272 && mao_ActiveActors.dims[0] == kSlots &&
              mao_ActiveActors.dims[1] == kTypes);
static_assert(mf_Query_MaxAngleUp.offset == 420 && mf_Query_MaxAngleDown.offset == 444);

} // namespace scripts::Actor_Manager
