// The description of the swing pole: a pole the player swings on, which leans towards the player, oscillates
// with a decaying amplitude and settles back upright when the player leaves.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::SwingPole
{

inline constexpr std::uint32_t kInitKey = 0x33000F8D;
inline constexpr std::uint32_t kSettleKey = 0x33000F9B;

inline constexpr VarRow kVars[] = {
    {"mf_Lean", type::Float, 0},   {"mf_Amplitude", type::Float, 4},   {"mv_SwingDirection", type::Vector, 8},
    {"mf_Phase", type::Float, 20}, {"mv_RestSight", type::Vector, 24},
};
inline constexpr std::uint32_t kBlockSize = 36;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "records the rest sight (event 5)"},
    {kSettleKey, "damps the swing back to rest (track 2)"},
};

// The game's data names the swing object's model by this key; the player recognises his swing by it.
inline constexpr std::uint32_t kModelKey = 0x33000F88;

inline constexpr ModelDescription kModel = {
    .name = "SwingPole",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0xAC,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, 0, kInitKey, 0}},
};

} // namespace scripts::SwingPole
