// The feedback manager's block: the rumble requests, the pushes its data gives and the hit tint.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::FX_Manager
{

inline constexpr std::uint32_t kModelKey = kOwnKeyFirst + 0x2A0;
inline constexpr std::uint32_t kInitKey = 0x320031f6;
inline constexpr std::uint32_t kMainKey = 0x320031f3;
inline constexpr std::uint32_t kReleaseKey = 0x320031f8;
inline constexpr std::uint32_t kRewindWatchKey = 0x32060a17;

// Shared length of the three parallel rumble arrays, which also serves as the upper limit when the
// stored count is clamped.
inline constexpr std::uint32_t kRumbleSlots = 10;
inline constexpr std::uint32_t kPushObjects = 5;
inline constexpr std::uint32_t kPushesPerObject = 3;

// Offsets are in bytes, and each array takes one extra word per dimension. Ten floats need 4 + 40
// = 44 bytes, so the strengths at 4 are followed by the overlaps at 48; the fifteen push times
// need 8 + 60 = 68, from 352 to 420. Changing a count therefore moves every row after it, and
// changing the row order also breaks the indices used by the handles.
inline constexpr VarRow kVars[] = {
    {"mi_Rumble_Count", type::Int, 0},
    {"maf_Rumble_Strength", type::Float, 4, Storage::AiArray, kRumbleSlots},
    {"maf_Rumble_Overlap", type::Float, 48, Storage::AiArray, kRumbleSlots},
    {"maf_Rumble_Remaining", type::Float, 92, Storage::AiArray, kRumbleSlots},
    {"mf_Rumble_HoldTime", type::Float, 136},
    {"mao_Push_Object", type::Object, 140, Storage::AiArray, kPushObjects},
    {.name = "mav_Push_Velocity",
     .type = type::Vector,
     .offset = 164,
     .storage = Storage::AiArray,
     .count = kPushObjects * kPushesPerObject,
     .dims = {kPushesPerObject, kPushObjects}},
    {.name = "maf_Push_Time",
     .type = type::Float,
     .offset = 352,
     .storage = Storage::AiArray,
     .count = kPushObjects * kPushesPerObject,
     .dims = {kPushesPerObject, kPushObjects}},
    {"mb_HitTint", type::Int, 420},
    {"mf_HitTint_Elapsed", type::Float, 424},
    {"mf_HitTint_Duration", type::Float, 428},
    {"mf_HitTint_Delay", type::Float, 432},
    {"mf_HitTint_Strength", type::Float, 436},
    {"mi_HitTint_Mode", type::Int, 440},
    {"mo_SpawnedRing", type::Object, 444},
};
// The last variable starts at 444 and takes 4 bytes, which gives 448.
inline constexpr std::uint32_t kBlockSize = 448;
// Checks the table against the block size at compile time, so an edit to one has to be matched in
// the other.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "start-up (event 5)"},
    {kMainKey, "messages and the frame's feedback (track 1)"},
    {kReleaseKey, "the universe forgets the manager (event 6)"},
    {kRewindWatchKey, "the end of a rewind resets the feedback (track 2)"},
};

// A key's position in a list is its track or event number: the main function is track 1, the
// rewind watch track 2, start-up event 5 and release event 6. A zero leaves that number without a
// function.
inline constexpr ModelDescription kModel = {
    .name = "FX_Manager",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x2A0,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, kMainKey, kRewindWatchKey}, .events = {0, 0, 0, 0, 0, kInitKey, kReleaseKey}},
};

} // namespace scripts::FX_Manager
