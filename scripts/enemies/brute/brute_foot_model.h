// The description of a Brute's foot or knee: the bone it follows, its offset, which part it is and the
// Brute that owns it. Other models read the part index (16) and the owner (20) of the part they target.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Brute_Foot
{

inline constexpr std::uint32_t kModelKey = 0x1A003A9E;

inline constexpr std::uint32_t kSetupKey = 0x1a003a9a;
inline constexpr std::uint32_t kStartKey = 0x1a003a9b;
inline constexpr std::uint32_t kDestroyedKey = 0x1a003a9c;
inline constexpr std::uint32_t kFollowKey = 0x1a003aaf;
// The registry places of the four functions, fixed by the game.
inline constexpr std::uint32_t kFirstPosition = 202;

inline constexpr VarRow kVars[] = {
    {"o_Father", type::Object, 0},
    {"v_Offset", type::Vector, 4},
    {"i_Foot", type::Int, 16},
    {"o_Owner", type::Object, 20},
};
inline constexpr std::uint32_t kBlockSize = 24;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kSetupKey, "zone 2's user byte 2, state byte 130 (event 5)"},
    {kStartKey, "the follow track on track 2 (event 4)"},
    {kDestroyedKey, "the owner forgets the part, the actor manager drops it (event 6)"},
    {kFollowKey, "follows the bone (track 2)"},
};

// The game state's word that says the actor manager keeps the lists the parts join and leave.
inline constexpr CrossRow kReads[] = {
    {"ActorManagerPresent", "Universe", 216, type::Int, "Brute_Foot::fn_ActorManager_Add"},
};

inline constexpr ModelDescription kModel = {
    .name = "Brute_Foot",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x7E1,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kStartKey, kSetupKey, kDestroyedKey}},
    .writes = kReads,
};

} // namespace scripts::Brute_Foot
