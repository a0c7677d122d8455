// The demo's Fountain: the compiled twin of its track, which the game runs once the script tables are
// installed (its streamed function file then carries no nodes).
#pragma once

#include "scripts/demo/demofountain_model.h"

namespace scripts::DemoFountain
{

int bhv_Frame();

} // namespace scripts::DemoFountain
