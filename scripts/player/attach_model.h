// The description of the attachment model: it keeps two objects on two skeleton channels of its object,
// each placed on its channel with its own axes (element i of the three axis arrays).
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Attach
{

inline constexpr std::uint32_t kKeepKey = 0x3300E767;

inline constexpr VarRow kVars[] = {
    {"mao_Attached", type::Object, 4, Storage::PlainRun, 2}, {"mav_AxisX", type::Vector, 68, Storage::AiArray, 2},
    {"mav_AxisY", type::Vector, 96, Storage::AiArray, 2},    {"mav_AxisZ", type::Vector, 124, Storage::AiArray, 2},
    {"mai_Channels", type::Int, 156, Storage::PlainRun, 2},
};
inline constexpr std::uint32_t kBlockSize = 164;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kKeepKey, "keeps the two objects on their channels (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "Attach",
    .key = kOwnKeyFirst + 0x93,
    .variablesKey = kOwnVariablesFirst + 0x93,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kKeepKey}},
};

} // namespace scripts::Attach
