#include "scripts/all/tables.h"

#include "scripts/camera/surface.h"
#include "scripts/enemies/brute/registry.h"
#include "scripts/enemies/brute/surface.h"
#include "scripts/enemies/coordination/registry.h"
#include "scripts/enemies/coordination/surface.h"
#include "scripts/enemies/pursuer/registry.h"
#include "scripts/objects/registry.h"
#include "scripts/objects/surface.h"
#include "scripts/player/surface.h"

namespace scripts
{

std::vector<Table> AllTables()
{
    return {objects::Registry(), coordination::Registry(), brute::Registry(), pursuer::Registry()};
}

std::vector<Surface> AllSurfaces()
{
    return {objects::SurfaceTable(), coordination::SurfaceTable(), brute::SurfaceTable(), player::SurfaceTable(),
            camera::SurfaceTable()};
}

void InstallAllTables()
{
    InstallTables(AllTables());
}

} // namespace scripts
