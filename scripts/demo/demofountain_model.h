// The description of the demo's Fountain, a particle generator whose track 0 adds one emitter entry at
// each time of its table (native 8400) and prints the key each returns (native 8005). "added" counts the
// entries added. Its keys are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoFountain
{

inline constexpr std::uint32_t kObjectKey = 0x0e001280;
inline constexpr std::uint32_t kInstanceKey = 0x0e001281;
inline constexpr std::uint32_t kFrameKey = 0x0e001284;

inline constexpr int kWorldIndex = 62;
// In front of the view at the origin, which looks along -y.
inline constexpr float kAt[3] = {-2.0f, -6.0f, 0.0f};

// An entry added from `time` s of game time on, at the fountain's place moved by `offset`, with the
// generator's own axes.
struct Entry
{
    float time;
    float offset[3];
};

inline constexpr Entry kEntries[] = {
    {1.0f, {0.5f, 0.0f, 0.0f}},
    {2.0f, {0.0f, 0.5f, 0.0f}},
    {3.0f, {-0.5f, 0.0f, 0.0f}},
};

inline constexpr VarRow kVars[] = {{"added", type::Int, 0}};
static_assert(LayoutIsSound(kVars, 4));

inline constexpr KeyRow kKeys[] = {{kFrameKey, "adds an emitter entry at 1, 2 and 3 s (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoFountain",
    .key = 0x0e001282,
    .variablesKey = 0x0e001283,
    .blockSize = 4,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}},
};

inline constexpr auto added = VarOf<std::int32_t>(kVars, "added", 0);

} // namespace scripts::DemoFountain
