// The description of the fade switch: one group of objects switched on and off by Events 206 and 207,
// with a fade of a glowing visual; the switched objects change at the fade's switch time.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_FadeSwitch
{

inline constexpr std::uint32_t kMessagesKey = 0x68007e2d;
inline constexpr std::uint32_t kSetupKey = 0x68007e30;
inline constexpr std::uint32_t kMakeUniqueKey = 0x68007e31;
inline constexpr std::uint32_t kFadeKey = 0x68007e35;

inline constexpr std::uint32_t kSwitched = 3;

inline constexpr VarRow kVars[] = {
    {"mi_Shown", type::Int, 0},
    // At rest the last fade is complete: the first one starts from its beginning.
    {.name = "mf_Fade", .type = type::Float, .offset = 4, .init = 0x3F800000u},
    {"mi_Target", type::Int, 8},
    {"mi_Instant", type::Int, 12},
    {"mf_SwitchTime", type::Float, 16},
    {"mi_GlowGraphic", type::Int, 20},
    {"m_Msg", type::Message, 24},
    {"mo_Glow", type::Object, 76},
    {"mf_FadeTime", type::Float, 80},
    {"mo_Modifier", type::Object, 84},
    {"mao_Switched", type::Object, 92, Storage::PlainRun, kSwitched},
    {"mo_Forward", type::Object, 104},
};
inline constexpr std::uint32_t kBlockSize = 108;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "Events 206 and 207 start a fade (track 0)"},
    {kSetupKey, "receipt and the message function (event 5)"},
    {kMakeUniqueKey, "a visual of its own for the glow (event 4)"},
    {kFadeKey, "the fade and the switch at its time (track 2)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_FadeSwitch",
    .key = kOwnKeyFirst + 0x5A2,
    .variablesKey = kOwnVariablesFirst + 0x5A2,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kMakeUniqueKey, kSetupKey}},
};

} // namespace scripts::IO_FadeSwitch
