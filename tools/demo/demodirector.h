// The demo's Spinner scene (the Director's description: scripts/demo/demodirector_model.h).
// "Spinner" shows the demo cube's graphic object and material at (6, -6, 1) and carries one looping track
// of two AI-call events of a second each: the first moves it up by 1 and turns it by a quarter turn about
// the world's z axis, the second moves it down by 1 and turns it on; both scaled by the frame's share of
// the event, so it rises and sinks a unit a second and turns 90 degrees a second whatever the frame times.
// "Moon" shows the same cube at (7, -6, 1). The "Director", without a visual, plays its timeline by game
// time: Moon hung under Spinner at 0.5 s; at 1 s the recorder started and a copy of Spinner made at
// (6, -2, 1); at 2 s the copy's user flag 0x0100 and the rewind fraction printed; at 3 s the copy destroyed
// and that printed; at 4 s Spinner's material made its own and coloured 0xFF0000FF, then Spinner's colour,
// the cube's and Spinner's material flags printed; Spinner's tracks paused at 5 s and resumed at 6 s. It
// prints through native 8005 under world 50. Its AI items are items of the main world's bin.
#pragma once

#include "scripts/demo/demodirector_model.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/archive/worldwriter.h"
#include "tools/demo/democube.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoSpinner = scripts::DemoDirector::kSpinnerKey;
inline constexpr uint32_t kDemoMoon = scripts::DemoDirector::kMoonKey;
inline constexpr uint32_t kDemoDirector = 0x0E000B03;
inline constexpr int kDemoDirectorWorldIndex = scripts::DemoDirector::kWorldIndex;
inline constexpr float kDemoSpinnerTurn = 1.5707964f; // per second
// Spinner's track list.
EveListDesc DemoSpinnerTracks();
// Adds Spinner, Moon, the Director and their items; Spinner and Moon show the graphic object and the
// material of the keys. The objects' keys, for the world's object list.
std::vector<uint32_t> AddDemoDirector(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey);

} // namespace tvm_tools
