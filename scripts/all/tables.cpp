#include "scripts/all/tables.h"

#include "scripts/enemies/brute/registry.h"
#include "scripts/enemies/pursuer/registry.h"
#include "scripts/objects/registry.h"

namespace scripts
{

std::vector<Table> AllTables()
{
    return {objects::Registry(), brute::Registry(), pursuer::Registry()};
}

void InstallAllTables()
{
    InstallTables(AllTables());
}

} // namespace scripts
