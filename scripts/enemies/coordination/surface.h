// The procedures of the enemy coordination scripts that other models call.
#pragma once

#include "scripts/kit/surface.h"

namespace scripts::coordination
{

Surface SurfaceTable();
// The spawners', jump zones', cinematic links' and dialogs' procedures.
Surface LevelObjectsSurfaceTable();
// The loose weapon's procedures.
Surface WeaponSurfaceTable();
// The crows' and their flock manager's procedures.
Surface CrowSurfaceTable();
// The in-game interface's procedures.
Surface InterfaceSurfaceTable();

} // namespace scripts::coordination
