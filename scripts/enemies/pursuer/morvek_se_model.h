// The description of the Morvek's companion effect object: a screen pass and five effect objects, four it
// hides and shows, one it keeps at its place turned to the camera.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Morvek_SE
{

inline constexpr std::uint32_t kModelKey = 0x1A009E3B;
inline constexpr std::uint32_t kMessagesKey = 0x1A009E34;
// The message reception the objects' models share, under this model's own key.
inline constexpr std::uint32_t kEnableReceiveKey = 0x1A009E37;
inline constexpr std::uint32_t kSetupKey = 0x1A009E38;
inline constexpr std::uint32_t kReleaseKey = 0x1A009E39;
inline constexpr std::uint32_t kFacingKey = 0x1A009E3A;

inline constexpr VarRow kVars[] = {
    {"o_Facing", type::Object, 0},   {"o_Effect1", type::Object, 4},  {"o_Effect2", type::Object, 8},
    {"o_Effect3", type::Object, 12}, {"o_Effect4", type::Object, 16},
};
inline constexpr std::uint32_t kBlockSize = 20;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "hides or shows its effects on message 7 (track 0)"},
    {kEnableReceiveKey, "receives messages (event 5)"},
    {kSetupKey, "hidden, owns its effect objects, the facing track (event 4)"},
    {kReleaseKey, "lets its effect objects go (event 6)"},
    {kFacingKey, "keeps the facing object turned to the camera (track 4)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Morvek_SE",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0xAA3,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kSetupKey, kEnableReceiveKey, kReleaseKey}},
};

inline constexpr auto o_Facing = VarOf<std::uint32_t>(kVars, "o_Facing", 0);
inline constexpr Var<std::uint32_t> kEffects[] = {
    VarOf<std::uint32_t>(kVars, "o_Effect1", 1), VarOf<std::uint32_t>(kVars, "o_Effect2", 2),
    VarOf<std::uint32_t>(kVars, "o_Effect3", 3), VarOf<std::uint32_t>(kVars, "o_Effect4", 4)};

} // namespace scripts::Morvek_SE
