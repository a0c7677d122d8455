// The description of the view-spot pool: up to five groups of up to five actors kept at the group's
// spots (up to twenty) that the camera sees. Entry (k, g) of a two-dimensional array is element k of
// group g.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Object_ViewSpotPool
{

// The same 0x164 is added for the variables key in kModel, so the two have to be changed together.
inline constexpr std::uint32_t kModelKey = kOwnKeyFirst + 0x164;
// These keys are also named in the rows of registry.cpp, which tie each of them to its function.
inline constexpr std::uint32_t kMessagesKey = 0x70000151;
inline constexpr std::uint32_t kInitKey = 0x70000152;
inline constexpr std::uint32_t kFrameKey = 0x70000153;

// These bounds size the arrays below and also limit the loops in object_viewspotpool.cpp. Changing
// one moves the offsets of the rows that follow in kVars, so those and kBlockSize must be worked
// out again.
inline constexpr std::uint32_t kGroups = 5;
inline constexpr std::uint32_t kActors = 5;
inline constexpr std::uint32_t kSpots = 20;

// Offsets are in bytes and written by hand. Each two-dimensional array is given at least 8 bytes
// beyond its 4-byte elements: mao_Spots begins at 708 and holds 100 entries, and 708 + 400 + 8 =
// 1116 is where mb_StartActive begins.
inline constexpr VarRow kVars[] = {
    {"maf_DistSq", type::Float, 0, Storage::PlainRun, kActors},
    {.name = "mai_ActorSpot",
     .type = type::Int,
     .offset = 24,
     .storage = Storage::AiArray,
     .count = kActors * kGroups,
     .dims = {kActors, kGroups}},
    {"mai_SpotCount", type::Int, 136, Storage::PlainRun, kGroups},
    {"mi_GroupCount", type::Int, 156},
    {"mb_Started", type::Int, 160},
    {"mai_ActorCount", type::Int, 168, Storage::PlainRun, kGroups},
    {.name = "mai_SpotActor",
     .type = type::Int,
     .offset = 188,
     .storage = Storage::AiArray,
     .count = kSpots * kGroups,
     .dims = {kSpots, kGroups}},
    {"mb_Deactivate", type::Int, 596},
    {.name = "mao_Actors",
     .type = type::Object,
     .offset = 600,
     .storage = Storage::AiArray,
     .count = kActors * kGroups,
     .dims = {kActors, kGroups}},
    {.name = "mao_Spots",
     .type = type::Object,
     .offset = 708,
     .storage = Storage::AiArray,
     .count = kSpots * kGroups,
     .dims = {kSpots, kGroups}},
    {"mb_StartActive", type::Int, 1116},
};
// The last variable begins at 1116 and takes 4 bytes, which makes 1120.
inline constexpr std::uint32_t kBlockSize = 1120;
// A wrong offset, count or block size that the check can detect stops the build instead of showing
// up at run time.
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start and stop messages (track 0)"},
    {kInitKey, "counts the groups, actors and spots (event 5)"},
    {kFrameKey, "releases the actors out of view and fills the spots in view (track 4)"},
};

// Only the message function and the set-up are attached here, the latter after five zeros so that
// it lands on event 5. The frame function is absent because Start puts it on its track at run
// time.
inline constexpr ModelDescription kModel = {
    .name = "Object_ViewSpotPool",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x164,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, 0, kInitKey}},
};

// The last argument is the row's index in kVars, counted from 0. A row inserted in the middle
// shifts the index of each handle after it.
inline constexpr auto maf_DistSq = RunOf<float>(kVars, "maf_DistSq", 0);
// Holds the spot index of an actor, or -1 while it is free. mai_SpotActor is its mirror, and the
// pool depends on the two agreeing.
inline constexpr auto mai_ActorSpot = Array2Of<std::int32_t>(kVars, "mai_ActorSpot", 1);
inline constexpr auto mai_SpotCount = RunOf<std::int32_t>(kVars, "mai_SpotCount", 2);
inline constexpr auto mi_GroupCount = VarOf<std::int32_t>(kVars, "mi_GroupCount", 3);
inline constexpr auto mb_Started = VarOf<std::int32_t>(kVars, "mb_Started", 4);
inline constexpr auto mai_ActorCount = RunOf<std::int32_t>(kVars, "mai_ActorCount", 5);
inline constexpr auto mai_SpotActor = Array2Of<std::int32_t>(kVars, "mai_SpotActor", 6);
// The pool's code only reads this flag, as it does mb_StartActive and the two object arrays; their
// values come from outside it.
inline constexpr auto mb_Deactivate = VarOf<std::int32_t>(kVars, "mb_Deactivate", 7);
// Entries are object references, and kNoObject ends a group's list.
inline constexpr auto mao_Actors = Array2Of<std::uint32_t>(kVars, "mao_Actors", 8);
inline constexpr auto mao_Spots = Array2Of<std::uint32_t>(kVars, "mao_Spots", 9);
inline constexpr auto mb_StartActive = VarOf<std::int32_t>(kVars, "mb_StartActive", 10);

} // namespace scripts::Object_ViewSpotPool
