// The description of the skirt: a cloth object that knows the object that made it.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Clothing_Skirt
{

inline constexpr std::uint32_t kReleaseKey = 0x1a008a88;

inline constexpr VarRow kVars[] = {
    {"o_Owner", type::Object, 0},
};
inline constexpr std::uint32_t kBlockSize = 4;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kReleaseKey, "the owner lets the skirt go (event 6)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Clothing_Skirt",
    .key = kOwnKeyFirst + 0x8A8,
    .variablesKey = kOwnVariablesFirst + 0x8A8,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, 0, 0, kReleaseKey}},
};

inline constexpr auto o_Owner = VarOf<std::uint32_t>(kVars, "o_Owner");

} // namespace scripts::Clothing_Skirt
