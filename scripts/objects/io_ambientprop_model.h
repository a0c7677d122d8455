// The description of the ambient prop: after a random wait it plays an action on itself and up to five
// companions, then moves to a random spot around its home; its wait runs slower while the camera does not
// see it.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_AmbientProp
{

inline constexpr std::uint32_t kMessagesKey = 0x3300a187;
inline constexpr std::uint32_t kSetupKey = 0x3300a18a;
inline constexpr std::uint32_t kStartKey = 0x3300a18b;
inline constexpr std::uint32_t kMainKey = 0x3300a18d;

inline constexpr std::uint32_t kCompanions = 5;

inline constexpr VarRow kVars[] = {
    {"mi_Started", type::Int, 0},       {"mf_Timer", type::Float, 4},
    {"mf_OffsetXMin", type::Float, 8},  {"mf_OffsetZMax", type::Float, 12},
    {"mf_Wait", type::Float, 16},       {"mf_WaitMin", type::Float, 20},
    {"mi_StartAtOnce", type::Int, 24},  {"mf_OffsetXMax", type::Float, 28},
    {"mf_OffsetYMin", type::Float, 32}, {"mf_OffsetYMax", type::Float, 36},
    {"mv_Home", type::Vector, 40},      {"mf_WaitMax", type::Float, 52},
    {"mf_OffsetZMin", type::Float, 56}, {"mao_Companions", type::Object, 64, Storage::PlainRun, kCompanions},
    {"mf_UnseenRate", type::Float, 84},
};
inline constexpr std::uint32_t kBlockSize = 88;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "start and stop (track 0)"},
    {kSetupKey, "its home, receipt on (event 5)"},
    {kStartKey, "the message function, a start at once when asked (event 4)"},
    {kMainKey, "the wait, the act with its companions and the move (track 4)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_AmbientProp",
    .key = kOwnKeyFirst + 0x5A9,
    .variablesKey = kOwnVariablesFirst + 0x5A9,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kSetupKey}},
};

} // namespace scripts::IO_AmbientProp
