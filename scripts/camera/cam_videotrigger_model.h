// The video trigger: a configured message plays a full-screen video (or hands a few of them to the next
// load), after which a message goes on to up to two targets.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Cam_VideoTrigger
{

inline constexpr std::uint32_t kMainKey = 0x320036C3;
inline constexpr std::uint32_t kInitKey = 0x320036C6;
inline constexpr std::uint32_t kStartKey = 0x320036C7;

inline constexpr VarRow kVars[] = {
    {"mi_VideoTens", type::Int, 0},
    {"mi_TriggerMessage", type::Int, 4},
    {"mi_ForwardMessage", type::Int, 8},
    {"mb_StartAtOnce", type::Int, 12},
    {"mao_Targets", type::Object, 16, Storage::AiArray, 2},
    {"mi_VideoUnits", type::Int, 28},
    {"mb_Played", type::Int, 32},
    {"mi_VideoType", type::Int, 36},
};
inline constexpr std::uint32_t kBlockSize = 40;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMainKey, "plays on its message and forwards afterwards (track 0)"},
    {kInitKey, "takes messages (event 5)"},
    {kStartKey, "the message to itself at once, and its main track (event 4)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Cam_VideoTrigger",
    .key = kOwnKeyFirst + 0x2C6,
    .variablesKey = kOwnVariablesFirst + 0x2C6,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kStartKey, kInitKey}},
};

int bhv_Main();
int bhv_Init();
int bhv_Start();

} // namespace scripts::Cam_VideoTrigger
