// The description of the message relay model.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::MessageRelay
{

inline constexpr std::uint32_t kRelayKey = 0x3B01C4D3;

inline constexpr VarRow kVars[] = {
    {"mo_Relay_Target", type::Object, 0},
};
// The one reference fills the whole 4-byte block; another row needs this size and blockSize raised
// together.
static_assert(LayoutIsSound(kVars, 4));

inline constexpr KeyRow kKeys[] = {
    {kRelayKey, "relay (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "MessageRelay",
    .key = kOwnKeyFirst + 2,
    .variablesKey = kOwnVariablesFirst + 2,
    .blockSize = 4,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kRelayKey}, .events = {}},
};

// Read as a raw 32-bit word, which bhv_Relay takes as an object reference and resolves with
// ObjectOf.
inline constexpr auto mo_Relay_Target = VarOf<std::uint32_t>(kVars, "mo_Relay_Target", 0);

} // namespace scripts::MessageRelay
