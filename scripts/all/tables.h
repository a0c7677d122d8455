// Every script subsystem's registry table, in subsystem order, then the demo world's; the installer the
// game runs before the AI globals start; every surface table.
#pragma once

#include "scripts/kit/registration.h"
#include "scripts/kit/surface.h"

#include <vector>

namespace scripts
{

std::vector<Table> AllTables();
void InstallAllTables();
// Every script folder's surface table.
std::vector<Surface> AllSurfaces();

} // namespace scripts
