// The description of the object switch: up to five objects switched on and off together.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_ObjectSwitch
{

inline constexpr std::uint32_t kMessagesKey = 0x3300fd66;
inline constexpr std::uint32_t kSetupKey = 0x3300fd6a;

// Sizes the variable row and bounds the loop in SwitchAll; a change here also needs a new
// kBlockSize.
inline constexpr std::uint32_t kSwitched = 5;

inline constexpr VarRow kVars[] = {
    {"mao_Switched", type::Object, 4, Storage::PlainRun, kSwitched},
};
// Five object slots of four bytes each, starting at offset 4, end at 4 + 5 * 4 = 24.
inline constexpr std::uint32_t kBlockSize = 24;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMessagesKey, "110 and 111, as ids or Event codes (track 0)"},
    {kSetupKey, "receipt on, the message function (event 5)"},
};

// The set-up key stands at index 5 of the events. The tracks stay empty because the set-up
// switches track 0 itself.
inline constexpr ModelDescription kModel = {
    .name = "IO_ObjectSwitch",
    .key = kOwnKeyFirst + 0x5AB,
    .variablesKey = kOwnVariablesFirst + 0x5AB,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, 0, kSetupKey}},
};

} // namespace scripts::IO_ObjectSwitch
