// The help zone: its wait function (a stand-in: it logs each frame it runs in the player stand-ins' log,
// talvan_calllog.h, while a test records) and the hint zones' functions of the interactive objects
// (scripts/objects/hintzones.cpp), one for each registry position from 484.
#pragma once

#include "scripts/enemies/coordination/helpzone_model.h"

namespace scripts::HelpZone
{

int bhv_Wait();
template <int Position> int bhv_Help();

} // namespace scripts::HelpZone
