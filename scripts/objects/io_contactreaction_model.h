// The description of the contact reaction: once on and ready, an animated object that plays its reaction
// when an actor of the actor manager's lists runs through its watched volume; its on and ready states are
// kept under its owner key.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_ContactReaction
{

inline constexpr std::uint32_t kMessagesKey = 0x3300A125;
inline constexpr std::uint32_t kEnableReceiveKey = 0x3300A128;
inline constexpr std::uint32_t kStartKey = 0x3300A129;
inline constexpr std::uint32_t kReactKey = 0x3300A12E;

inline constexpr VarRow kVars[] = {
    {"mb_Ready", type::Int, 0},
    {"mb_On", type::Int, 4},
    {"mi_OnMessage", type::Int, 8},
    {"mo_Volume", type::Object, 12},
    {"mb_CustomMessages", type::Int, 16},
    {"mi_OffMessage", type::Int, 20},
    {"mk_owner", type::Int, 24, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mb_ChooseByAction", type::Int, 28},
    {"mi_ReactionAction", type::Int, 32},
    {"mo_Volume5", type::Object, 40},
    {"mo_Volume6", type::Object, 44},
    {"mo_Volume7", type::Object, 48},
};
inline constexpr std::uint32_t kBlockSize = 52;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "the configured on and off messages, the checkpoint (track 0)"},
    {kEnableReceiveKey, "turns message receipt on"},
    {kStartKey, "its saved state, the tracks (event 4)"},
    {kReactKey, "watches the volume while on (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_ContactReaction",
    .key = kOwnKeyFirst + 0x2E0,
    .variablesKey = kOwnVariablesFirst + 0x2E0,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kEnableReceiveKey}},
};

} // namespace scripts::IO_ContactReaction
