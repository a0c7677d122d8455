// The description of the owned effect: an effect object an enemy duplicates for itself, which outlives a
// stop for 10.6 s so that its particles die out.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Enemies_OwnedFX
{

inline constexpr std::uint32_t kModelKey = kOwnKeyFirst + 0x161;
inline constexpr std::uint32_t kMessagesKey = 0x13019118;
inline constexpr std::uint32_t kEnableReceiveKey = 0x1301911B;
inline constexpr std::uint32_t kReleaseKey = 0x1301911D;
inline constexpr std::uint32_t kExpireKey = 0x13019134;

inline constexpr VarRow kVars[] = {
    {"mf_StopTime", type::Float, 4},
    {"mo_Owner", type::Object, 8},
};
inline constexpr std::uint32_t kBlockSize = 12;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "the stop message starts the expiry (track 0)"},
    {kEnableReceiveKey, "enables message receipt (event 5)"},
    {kReleaseKey, "the owner and the father drop their references (event 6)"},
    {kExpireKey, "destroys the effect 10.6 s after the stop (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Enemies_OwnedFX",
    .key = kModelKey,
    .variablesKey = kOwnVariablesFirst + 0x161,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, 0, kEnableReceiveKey, kReleaseKey}},
};

inline constexpr auto mf_StopTime = VarOf<float>(kVars, "mf_StopTime", 0);
inline constexpr auto mo_Owner = VarOf<std::uint32_t>(kVars, "mo_Owner", 1);

} // namespace scripts::Enemies_OwnedFX
