// stand-in: the help zone's model is not built yet. Its description holds the words the hint zones'
// functions use (the world index, three results, the two texts and the start time) and the keys of its
// wait function and of those hint functions.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::HelpZone
{

inline constexpr std::uint32_t kWaitKey = 0x0B004640;

// The hint zones' functions, in registry order from position 484.
inline constexpr std::uint32_t kHintZoneKeys[] = {
    0x8A0003BA, 0x2600098A, 0x26000951, 0x8A0005B5, 0x26000905, 0x260008F3, 0x260008F4,
    0x260008F5, 0x8A0018B6, 0x260008EB, 0x260008EC, 0x260008ED, 0x260008F7, 0x260008E7,
    0x260001DE, 0x260001DF, 0x260001ED, 0x260001F3, 0x26000200, 0x26000205, 0x260008E1,
};
inline constexpr std::uint32_t kFirstHintZonePosition = 484;

// The first text is the zone's two data words.
inline constexpr VarRow kVars[] = {
    {"mi_WorldIndex", type::Int, 0},
    {"mi_Result", type::Int, 8},
    {"mi_Result2", type::Int, 12},
    {"mi_Result3", type::Int, 16},
    {"mi_HelpData", type::Int, 24, Storage::PlainRun, 2},
    {"mt_SecondText", type::Int, 32, Storage::PlainRun, 2},
    {"mf_StartTime", type::Float, 44},
};
inline constexpr std::uint32_t kBlockSize = 48;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kWaitKey, "waits for the main actor"},
    {0x8A0003BA, "hint zone"}, {0x2600098A, "hint zone"}, {0x26000951, "hint zone"}, {0x8A0005B5, "hint zone"},
    {0x26000905, "hint zone"}, {0x260008F3, "hint zone"}, {0x260008F4, "hint zone"}, {0x260008F5, "hint zone"},
    {0x8A0018B6, "hint zone"}, {0x260008EB, "hint zone"}, {0x260008EC, "hint zone"}, {0x260008ED, "hint zone"},
    {0x260008F7, "hint zone"}, {0x260008E7, "hint zone"}, {0x260001DE, "hint zone"}, {0x260001DF, "hint zone"},
    {0x260001ED, "hint zone"}, {0x260001F3, "hint zone"}, {0x26000200, "hint zone"}, {0x26000205, "hint zone"},
    {0x260008E1, "hint zone"},
};

inline constexpr ModelDescription kModel = {
    .name = "HelpZone",
    .key = kOwnKeyFirst + 0x361,
    .variablesKey = kOwnVariablesFirst + 0x361,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
};

} // namespace scripts::HelpZone
