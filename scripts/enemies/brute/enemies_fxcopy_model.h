// The description of the effect-copy model.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Enemies_FXCopy
{

// The init and start keys are bound to events in kModel; bhv_Start looks the update key up at run
// time.
inline constexpr std::uint32_t kInitKey = 0x13018df5;
inline constexpr std::uint32_t kStartKey = 0x13018df6;
inline constexpr std::uint32_t kUpdateKey = 0x13018df8;

// Four variables of 4 bytes each fill the 16 bytes of the block without a gap.
inline constexpr VarRow kVars[] = {
    {"mf_CopyTimer", type::Float, 0},
    {"mo_CopyTemplate", type::Object, 4},
    {"mf_CopyDuration", type::Float, 8},
    {"mo_Copy", type::Object, 12},
};
static_assert(LayoutIsSound(kVars, 16));

inline constexpr KeyRow kKeys[] = {
    {kInitKey, "init: the timer takes the duration"},
    {kStartKey, "start: track 2 gets the update"},
    {kUpdateKey, "update (track 2)"},
};

// The start sits at event 4 and the init at event 5. Event 6 is 0, so no release behaviour is
// bound.
inline constexpr ModelDescription kModel = {
    .name = "Enemies_FXCopy",
    .key = kOwnKeyFirst + 3,
    .variablesKey = kOwnVariablesFirst + 3,
    .blockSize = 16,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, kInitKey, 0}},
};

// Each handle is looked up by the row's name and must carry the type that fits the row.
inline constexpr auto mf_CopyTimer = VarOf<float>(kVars, "mf_CopyTimer");
inline constexpr auto mo_CopyTemplate = VarOf<std::uint32_t>(kVars, "mo_CopyTemplate");
inline constexpr auto mf_CopyDuration = VarOf<float>(kVars, "mf_CopyDuration");
inline constexpr auto mo_Copy = VarOf<std::uint32_t>(kVars, "mo_Copy");

} // namespace scripts::Enemies_FXCopy
