// The help zone's behaviours: the message handler that arms it, the wait function that starts its help
// function when the main actor enters, and the help functions at positions 448 and 450 to 483; the hint
// zones at 484 to 504 are the interactive objects' (scripts/objects/hintzones.cpp).
#pragma once

#include "scripts/enemies/coordination/helpzone_model.h"

namespace scripts::HelpZone
{

int bhv_Messages();
int bhv_Wait();
// The help function of the registry position (448, 450 to 483), and the hint zones' (484 to 504).
template <int Position> int bhv_Help();

} // namespace scripts::HelpZone
