// The description of an action pack: an object whose action kit lends its actions to the main actor's
// kit at start and takes them back when it is removed. It keeps no variables.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::ActionPack
{

inline constexpr std::uint32_t kLendKey = 0x7B00142E;
inline constexpr std::uint32_t kUnloadKey = 0x7B00142F;

inline constexpr std::uint32_t kBlockSize = 4;

inline constexpr KeyRow kKeys[] = {
    {kLendKey, "lends the kit's actions to the main actor, then sleeps (track 0)"},
    {kUnloadKey, "takes them back (event 6)"},
};

inline constexpr ModelDescription kModel = {
    .name = "ActionPack",
    .key = kOwnKeyFirst + 0x92,
    .variablesKey = kOwnVariablesFirst + 0x92,
    .blockSize = kBlockSize,
    .vars = {},
    .keys = kKeys,
    .data = {.tracks = {kLendKey}, .events = {0, 0, 0, 0, 0, 0, kUnloadKey}},
};

} // namespace scripts::ActionPack
