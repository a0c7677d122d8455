// Every script subsystem's registry table, in subsystem order, and the installer the game runs before
// the AI globals start.
#pragma once

#include "scripts/kit/registration.h"

#include <vector>

namespace scripts
{

std::vector<Table> AllTables();
void InstallAllTables();

} // namespace scripts
