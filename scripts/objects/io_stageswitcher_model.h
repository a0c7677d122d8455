// The description of the stage switcher: one of four objects shown, the others hidden, by message 110.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_StageSwitcher
{

inline constexpr std::uint32_t kMessagesKey = 0x3300fd91;
inline constexpr std::uint32_t kEnableReceiveKey = 0x3300fd94;
inline constexpr std::uint32_t kInitKey = 0x3300fd95;
inline constexpr std::uint32_t kUnregisterKey = 0x3300fd96;

// Sizes the run below and bounds the loop and the range test in fn_ShowStage. A fifth stage would
// need a larger block, and its index 4 is already taken as another name for 2.
inline constexpr std::uint32_t kStages = 4;

inline constexpr VarRow kVars[] = {
    {"mi_IOId", type::Int, 0, Storage::Scalar, 1, 0, 0xFFFFFFFFu},
    {"mao_Stages", type::Object, 8, Storage::PlainRun, kStages},
};
// The run starts at byte 8 and holds four entries of 4 bytes: 8 + 4 * 4 = 24.
inline constexpr std::uint32_t kBlockSize = 24;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "110 shows the stage of its parameter (track 0)"},
    {kEnableReceiveKey, "turns message receipt on (event 5)"},
    {kInitKey, "the message function, registration, the request (event 4)"},
    {kUnregisterKey, "leaves the manager (event 6)"},
};

// The place in the events list is the event number: four zeros fill 0 to 3, so the set-up lands on
// 4, message receipt on 5 and leaving on 6.
inline constexpr ModelDescription kModel = {
    .name = "IO_StageSwitcher",
    .key = kOwnKeyFirst + 0x5A4,
    .variablesKey = kOwnVariablesFirst + 0x5A4,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kInitKey, kEnableReceiveKey, kUnregisterKey}},
};

} // namespace scripts::IO_StageSwitcher
