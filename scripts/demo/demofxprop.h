// The demo's moving prop as an effects owner: the compiled twin of its track, which the game runs once the
// script tables are installed (its streamed function file then carries no nodes).
#pragma once

#include "scripts/demo/demofxprop_model.h"

namespace scripts::DemoFxProp
{

int bhv_Frame();

} // namespace scripts::DemoFxProp
