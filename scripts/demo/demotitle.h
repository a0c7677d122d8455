// The demo's Title: the compiled twin of its track, which the game runs once the script tables are
// installed (its streamed function file then carries no nodes).
#pragma once

#include "scripts/demo/demotitle_model.h"

namespace scripts::DemoTitle
{

int bhv_Frame();

} // namespace scripts::DemoTitle
