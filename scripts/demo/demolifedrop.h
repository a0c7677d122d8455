// The demo's life drop: its track 0.
#pragma once

#include "scripts/demo/demolifedrop_model.h"

namespace scripts::DemoLifeDrop
{

// Once game time reaches 4 s: the main actor loses a quarter of its maximum life, without protection.
int bhv_Frame();

} // namespace scripts::DemoLifeDrop
