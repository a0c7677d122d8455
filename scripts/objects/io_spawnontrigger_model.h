// The description of the spawn-on-trigger: one copy of a fixed template at its own place on the first
// trigger. It has no variables of its own.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_SpawnOnTrigger
{

inline constexpr std::uint32_t kMessagesKey = 0x3300b65c;
inline constexpr std::uint32_t kEnableReceiveKey = 0x3300b65f;
inline constexpr std::uint32_t kSetupKey = 0x3300b660;
// The object copied.
inline constexpr std::uint32_t kTemplateKey = 0x33000d47;

// The data gives it one unused word.
inline constexpr std::uint32_t kBlockSize = 4;

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "110 or Event 206 makes the copy, then the track stops (track 0)"},
    {kEnableReceiveKey, "turns message receipt on (event 5)"},
    {kSetupKey, "the message function (event 4)"},
};

inline constexpr ModelDescription kModel = {
    .name = "IO_SpawnOnTrigger",
    .key = kOwnKeyFirst + 0x5A6,
    .variablesKey = kOwnVariablesFirst + 0x5A6,
    .blockSize = kBlockSize,
    .vars = {},
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kSetupKey, kEnableReceiveKey}},
};

} // namespace scripts::IO_SpawnOnTrigger
