// The description of the demo's interface skin: the game's in-game interface names its pictures by frame
// number (an element material index of its effect's material) and leaves the material to the game's data.
// In the demo world that material is the list of the skin's carrier (tools/demo/demogameinterface.cpp), one
// picture a frame; the skin's track 0 gives it to the interface's effect whenever the effect exists. Its
// keys are the demo main world's, so its files travel in that world's bin.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::DemoInterfaceSkin
{

inline constexpr std::uint32_t kObjectKey = 0x0e003420;
inline constexpr std::uint32_t kInstanceKey = 0x0e003421;
inline constexpr std::uint32_t kFrameKey = 0x0e003424;
// The object whose visual's material is the list of the interface's frames.
inline constexpr std::uint32_t kCarrierKey = 0x0e003428;

inline constexpr KeyRow kKeys[] = {
    {kFrameKey, "gives the in-game interface's effect the carrier's list of frames (track 0)"},
};

inline constexpr ModelDescription kModel = {
    .name = "DemoInterfaceSkin",
    .key = 0x0e003422,
    .variablesKey = 0x0e003423,
    .blockSize = 0,
    .vars = {},
    .keys = kKeys,
    .data = {.tracks = {kFrameKey}, .events = {}},
};

} // namespace scripts::DemoInterfaceSkin
