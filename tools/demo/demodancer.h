// The demo's Dancer (its description: scripts/demo/demodancer_model.h): the demo actor's object, with
// the same kit, channel map and skeleton, at (-6, 6, 0), with an AI instance whose track plays action 1
// (a one-shot idle) at 3 s, and once it has ended forces action 2 (the walk) from its frame 30 and prints
// the first player's frame and the action through native 8005 under world 51. Its AI items are items of
// the main world's bin.
#pragma once

#include "scripts/demo/demodancer_model.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoDancer = 0x0E000B20;
inline constexpr int kDemoDancerWorldIndex = scripts::DemoDancer::kWorldIndex;

// Adds the Dancer and its AI items; the actor's items were written from actorBase (AddDemoActor).
void AddDemoDancer(WorldArchive& archive, uint32_t actorBase);

} // namespace tvm_tools
