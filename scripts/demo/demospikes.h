// The demo's Spikes: the tile that hurts the player standing on it.
#pragma once

#include "scripts/demo/demospikes_model.h"

namespace scripts::DemoSpikes
{

// The main actor within reach and a second past the last hit: a plain hit of 10 pushing him away from the
// tile, sent as an AI message.
int bhv_Hurt();

} // namespace scripts::DemoSpikes
