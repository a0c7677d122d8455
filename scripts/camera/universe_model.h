// The description of the universe: the game-state instance that outlives the worlds. Only the variables
// that the described models read or write are laid out so far, at the bytes their models state.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Universe
{

inline constexpr VarRow kVars[] = {
    {"Univ_WeaponTemplateKey", type::Int, 24},
    {"Univ_FightManagerReady", type::Int, 44},
    {"Univ_DialogManagerReady", type::Int, 148},
    {"Univ_DialogSetInUse", type::Int, 152},
    {"Univ_GameStateBits", type::Int, 132},
    {"Univ_KeptPlayerWord", type::Int, 168},
    {"Univ_LevelManagerPresent", type::Int, 188},
    {"Univ_Difficulty", type::Int, 196},
    {"Univ_IOManagerPresent", type::Int, 208},
    {"Univ_ActorManagerPresent", type::Int, 216},
    {"Univ_LoadedWorld", type::Int, 220},
    {"Univ_CombatManagerPresent", type::Int, 224},
    {"Univ_CamManagerPresent", type::Int, 236},
};
inline constexpr std::uint32_t kBlockSize = 240;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr ModelDescription kModel = {
    .name = "Universe",
    .key = kOwnKeyFirst + 0x25,
    .variablesKey = kOwnVariablesFirst + 0x25,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = {},
    .data = {},
};

inline constexpr auto kCamManagerPresent = VarOf<std::int32_t>(kVars, "Univ_CamManagerPresent");

} // namespace scripts::Universe
