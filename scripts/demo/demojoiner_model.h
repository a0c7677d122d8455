// The description of the demo's Joiner: once the universe says the combat manager is present, its track 0
// makes the demo actor join the combat manager as the player's side (allied type 2), so that the manager
// keeps a ring of slots round the walking actor. The player's own join will do this in the game. Its keys
// are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoJoiner
{

inline constexpr std::uint32_t kObjectKey = 0x0e001901;
inline constexpr std::uint32_t kInstanceKey = 0x0e001902;
inline constexpr std::uint32_t kFrameKey = 0x0e001905;
// The demo actor, which joins.
inline constexpr std::uint32_t kActorKey = 0x0e000180;

inline constexpr VarRow kVars[] = {
    {"joined", type::Int, 0},
};
static_assert(LayoutIsSound(kVars, 4));

inline constexpr KeyRow kKeys[] = {
    {kFrameKey, "joins the demo actor once the combat manager is present (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoJoiner",
    .key = 0x0e001903,
    .variablesKey = 0x0e001904,
    .blockSize = 4,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}, .events = {}},
};

inline constexpr auto joined = VarOf<std::int32_t>(kVars, "joined", 0);

} // namespace scripts::DemoJoiner
