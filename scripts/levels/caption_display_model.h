// The description of the caption display: the screen-text object that shows timed sequences of caption
// lines near the bottom of the screen, each line fading in, staying and fading out.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Caption_Display
{

inline constexpr std::uint32_t kObjectKey = 0x2f00872c;

inline constexpr std::uint32_t kMessagesKey = 0x2f008706;
inline constexpr std::uint32_t kEnableReceiveKey = 0x2f00871d;
inline constexpr std::uint32_t kSetupKey = 0x2f008720;
inline constexpr std::uint32_t kDisplayKey = 0x2f008721;
inline constexpr std::uint32_t kFadeInKey = 0x2f008724;
inline constexpr std::uint32_t kFadeOutKey = 0x2f008725;

// Times are in tenths of a second.
inline constexpr VarRow kVars[] = {
    {"mk_Bank", type::Int, 0},          {"mi_FirstIndex", type::Int, 4}, {"mi_Duration", type::Int, 8},
    {"mb_Active", type::Int, 12},       {"mb_SetUp", type::Int, 16},     {"mf_SequenceTime", type::Float, 20},
    {"mf_LineTime", type::Float, 24},   {"mf_Opacity", type::Float, 28}, {"mi_LinesStarted", type::Int, 32},
    {"mi_NextLineTime", type::Int, 36}, {"mi_LineStart", type::Int, 40},
};
inline constexpr std::uint32_t kBlockSize = 44;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "shows the sequence of a caption code (track 0)"},
    {kEnableReceiveKey, "receives messages (event 5)"},
    {kSetupKey, "sets the strings and the effect up once, then the display (track 3)"},
    {kDisplayKey, "times the running sequence (track 3)"},
    {kFadeInKey, "fades the line in (track 3)"},
    {kFadeOutKey, "fades the line out (track 3)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Caption_Display",
    .key = kOwnKeyFirst + 0xC7,
    .variablesKey = kOwnVariablesFirst + 0xC7,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey, 0, 0, kSetupKey}, .events = {0, 0, 0, 0, 0, kEnableReceiveKey}},
};

} // namespace scripts::Caption_Display
