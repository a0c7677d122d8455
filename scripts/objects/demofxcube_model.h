// The description of the demo's effects cube: its track 0 counts its frames and sets off an explosion at
// the cube every 3 s, from the first frame its world runs, with the effects materials object's
// sub-materials. Its keys are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoFxCube
{

inline constexpr std::uint32_t kObjectKey = 0x0e000d01;
inline constexpr std::uint32_t kInstanceKey = 0x0e000d02;
inline constexpr std::uint32_t kExplodeKey = 0x0e000d05;
// The object whose visual's material lists the effects' textures.
inline constexpr std::uint32_t kMaterialsObjectKey = 0x0e000e21;

inline constexpr VarRow kVars[] = {
    {"frames", type::Int, 0},
    {"next", type::Int, 4, Storage::Scalar, 1, 0, 1}, // the frame of the next explosion
};
static_assert(LayoutIsSound(kVars, 8));

inline constexpr KeyRow kKeys[] = {{kExplodeKey, "sets off an explosion every 3 s (track 0)"}};

inline constexpr ModelDescription kModel = {
    .name = "DemoFxCube",
    .key = 0x0e000d03,
    .variablesKey = 0x0e000d04,
    .blockSize = 8,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kExplodeKey}},
};

inline constexpr auto frames = VarOf<std::int32_t>(kVars, "frames");
inline constexpr auto next = VarOf<std::int32_t>(kVars, "next");

inline constexpr std::int32_t kPeriodFrames = 180;
inline constexpr float kExplosionSize = 1.0f;
inline constexpr float kExplosionSeconds = 1.0f;

} // namespace scripts::DemoFxCube
