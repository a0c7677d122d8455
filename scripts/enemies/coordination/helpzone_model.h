// The description of the help zone: a level zone that puts a help text on show through the hint manager
// while the main actor stands in it, in one world. Its wait function waits for message 110 and the
// actor's entry; its configured help function (positions 448 and 450 to 483 here, 484 to 504 the hint
// zones of scripts/objects/hintzones.cpp) then runs every frame until the actor leaves or it stops.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::HelpZone
{

inline constexpr std::uint32_t kMessagesKey = 0x0B00462F;
inline constexpr std::uint32_t kEnableReceiveKey = 0x0B004632;
inline constexpr std::uint32_t kWaitKey = 0x0B004640;

// The help functions at positions 448 and 450 to 483, in registry order.
inline constexpr std::uint32_t kHelpKeys[] = {
    0x0B00463E, 0x0B004649, 0x0B004657, 0x0B004659, 0x0B00465E, 0x0B004670, 0x0B004675, 0x0B00467A, 0x0B00467D,
    0x0B00468C, 0x0B004690, 0x0B00469A, 0x26000B48, 0x26000B3F, 0x260009FD, 0x260001C1, 0x0B00478B, 0x0B004794,
    0x0B004796, 0x260009EF, 0x260009F0, 0x0B0047B6, 0x260001B4, 0x260009E7, 0x0B0047CA, 0x260009DA, 0x0B0047D4,
    0x260009D1, 0x0B0047E1, 0x260009CA, 0x260009C5, 0x260009BA, 0x260009BB, 0x8A0003B8, 0x2600098C,
};

// The hint zones' functions, in registry order from position 484.
inline constexpr std::uint32_t kHintZoneKeys[] = {
    0x8A0003BA, 0x2600098A, 0x26000951, 0x8A0005B5, 0x26000905, 0x260008F3, 0x260008F4,
    0x260008F5, 0x8A0018B6, 0x260008EB, 0x260008EC, 0x260008ED, 0x260008F7, 0x260008E7,
    0x260001DE, 0x260001DF, 0x260001ED, 0x260001F3, 0x26000200, 0x26000205, 0x260008E1,
};
inline constexpr std::uint32_t kFirstHintZonePosition = 484;

// mi_HelpData is the text the zone gives with its help (its two data words); mt_SecondText the hint
// zones' second text.
inline constexpr VarRow kVars[] = {
    {"mi_WorldIndex", type::Int, 0},
    {"mi_Armed", type::Int, 4},
    {"mi_Result", type::Int, 8},
    {"mi_Result2", type::Int, 12},
    {"mi_Result3", type::Int, 16},
    {"mfn_OnEnter", type::Function, 20},
    {"mi_HelpData", type::Int, 24, Storage::PlainRun, 2},
    {"mt_SecondText", type::Int, 32, Storage::PlainRun, 2},
    {"mi_RequireInside", type::Int, 40},
    {"mf_StartTime", type::Float, 44},
};
inline constexpr std::uint32_t kBlockSize = 48;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "message 110 arms the zone (track 0)"},
    {kEnableReceiveKey, "enables message receipt (event 5)"},
    {kWaitKey, "waits for the main actor (track 2)"},
    {0x0B00463E, "help"},
    {0x0B004649, "help"},
    {0x0B004657, "help"},
    {0x0B004659, "help"},
    {0x0B00465E, "help"},
    {0x0B004670, "help"},
    {0x0B004675, "help"},
    {0x0B00467A, "help"},
    {0x0B00467D, "help"},
    {0x0B00468C, "help"},
    {0x0B004690, "help"},
    {0x0B00469A, "help"},
    {0x26000B48, "help"},
    {0x26000B3F, "help"},
    {0x260009FD, "help"},
    {0x260001C1, "help"},
    {0x0B00478B, "help"},
    {0x0B004794, "help"},
    {0x0B004796, "help"},
    {0x260009EF, "help"},
    {0x260009F0, "help"},
    {0x0B0047B6, "help"},
    {0x260001B4, "help"},
    {0x260009E7, "help"},
    {0x0B0047CA, "help"},
    {0x260009DA, "help"},
    {0x0B0047D4, "help"},
    {0x260009D1, "help"},
    {0x0B0047E1, "help"},
    {0x260009CA, "help"},
    {0x260009C5, "help"},
    {0x260009BA, "help"},
    {0x260009BB, "help"},
    {0x8A0003B8, "help"},
    {0x2600098C, "help"},
    {0x8A0003BA, "hint zone"},
    {0x2600098A, "hint zone"},
    {0x26000951, "hint zone"},
    {0x8A0005B5, "hint zone"},
    {0x26000905, "hint zone"},
    {0x260008F3, "hint zone"},
    {0x260008F4, "hint zone"},
    {0x260008F5, "hint zone"},
    {0x8A0018B6, "hint zone"},
    {0x260008EB, "hint zone"},
    {0x260008EC, "hint zone"},
    {0x260008ED, "hint zone"},
    {0x260008F7, "hint zone"},
    {0x260008E7, "hint zone"},
    {0x260001DE, "hint zone"},
    {0x260001DF, "hint zone"},
    {0x260001ED, "hint zone"},
    {0x260001F3, "hint zone"},
    {0x26000200, "hint zone"},
    {0x26000205, "hint zone"},
    {0x260008E1, "hint zone"},
};

inline constexpr ModelDescription kModel = {
    .name = "HelpZone",
    .key = kOwnKeyFirst + 0x361,
    .variablesKey = kOwnVariablesFirst + 0x361,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey, 0, kWaitKey}, .events = {0, 0, 0, 0, 0, kEnableReceiveKey}},
};

inline constexpr auto mi_WorldIndex = VarOf<std::int32_t>(kVars, "mi_WorldIndex", 0);
inline constexpr auto mi_Armed = VarOf<std::int32_t>(kVars, "mi_Armed", 1);
inline constexpr auto mi_Result = VarOf<std::int32_t>(kVars, "mi_Result", 2);
inline constexpr auto mi_Result2 = VarOf<std::int32_t>(kVars, "mi_Result2", 3);
inline constexpr auto mi_Result3 = VarOf<std::int32_t>(kVars, "mi_Result3", 4);
inline constexpr auto mfn_OnEnter = VarOf<std::uint32_t>(kVars, "mfn_OnEnter", 5);
inline constexpr auto mi_HelpData = RunOf<std::int32_t>(kVars, "mi_HelpData", 6);
inline constexpr auto mt_SecondText = RunOf<std::int32_t>(kVars, "mt_SecondText", 7);
inline constexpr auto mi_RequireInside = VarOf<std::int32_t>(kVars, "mi_RequireInside", 8);
inline constexpr auto mf_StartTime = VarOf<float>(kVars, "mf_StartTime", 9);

} // namespace scripts::HelpZone
