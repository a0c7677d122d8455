// The description of the particle-burst model.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Enemies_FXBurst
{

// Describes the burst's block, six generator refs in a row, and puts its one behaviour on track 2,
// the third entry of the tracks, with no events.
inline constexpr std::uint32_t kEmitKey = 0x1301342f;

inline constexpr VarRow kVars[] = {
    {"mo_BurstGenerator1", type::Object, 0},  {"mo_BurstGenerator2", type::Object, 4},
    {"mo_BurstGenerator3", type::Object, 8},  {"mo_BurstGenerator4", type::Object, 12},
    {"mo_BurstGenerator5", type::Object, 16}, {"mo_BurstGenerator6", type::Object, 20},
};
// Six refs of 4 bytes fill 24 bytes. A seventh would sit at offset 24 and raise the size to 28,
// both here and in blockSize of kModel, and would need an accessor and a place in fn_Emit's list.
static_assert(LayoutIsSound(kVars, 24));

inline constexpr KeyRow kKeys[] = {
    {kEmitKey, "emit once, then wait for a message (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Enemies_FXBurst",
    .key = kOwnKeyFirst + 4,
    .variablesKey = kOwnVariablesFirst + 4,
    .blockSize = 24,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, 0, kEmitKey}, .events = {}},
};

inline constexpr auto mo_BurstGenerator1 = VarOf<std::uint32_t>(kVars, "mo_BurstGenerator1");
inline constexpr auto mo_BurstGenerator2 = VarOf<std::uint32_t>(kVars, "mo_BurstGenerator2");
inline constexpr auto mo_BurstGenerator3 = VarOf<std::uint32_t>(kVars, "mo_BurstGenerator3");
inline constexpr auto mo_BurstGenerator4 = VarOf<std::uint32_t>(kVars, "mo_BurstGenerator4");
inline constexpr auto mo_BurstGenerator5 = VarOf<std::uint32_t>(kVars, "mo_BurstGenerator5");
inline constexpr auto mo_BurstGenerator6 = VarOf<std::uint32_t>(kVars, "mo_BurstGenerator6");

} // namespace scripts::Enemies_FXBurst
