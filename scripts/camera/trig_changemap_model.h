// The description of the map-change trigger: armed and disarmed by messages, it asks the interface object
// for a map change when the main actor enters its volume or when told to fire.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Trig_ChangeMap
{

inline constexpr std::uint32_t kMessagesKey = 0x33005784;
inline constexpr std::uint32_t kWatchKey = 0x33005785;
inline constexpr std::uint32_t kInitKey = 0x33005786;

inline constexpr VarRow kVars[] = {
    {"mb_Armed", type::Int, 0},
    {"mi_World", type::Int, 4},
    {"mi_Entry", type::Int, 8},
    {"mf_FadeTime", type::Float, 12},
};
inline constexpr std::uint32_t kBlockSize = 16;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "arm, disarm and fire (track 0)"},
    {kWatchKey, "waits for the main actor in the volume (track 2)"},
    {kInitKey, "takes messages, watches when armed (event 5)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Trig_ChangeMap",
    .key = kOwnKeyFirst + 0x28,
    .variablesKey = kOwnVariablesFirst + 0x28,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, 0, kInitKey}},
};

inline constexpr auto mb_Armed = VarOf<std::int32_t>(kVars, "mb_Armed", 0);
inline constexpr auto mi_World = VarOf<std::int32_t>(kVars, "mi_World", 1);
inline constexpr auto mi_Entry = VarOf<std::int32_t>(kVars, "mi_Entry", 2);
inline constexpr auto mf_FadeTime = VarOf<float>(kVars, "mf_FadeTime", 3);

int bhv_Init();
int bhv_Messages();
int bhv_Watch();

} // namespace scripts::Trig_ChangeMap
