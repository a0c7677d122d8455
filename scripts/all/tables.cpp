/*
 * Collects the tables that each script subsystem supplies into two lists, one of registry tables
 * and one of surface tables, and hands the registry list to the installer. InstallAllTables is the
 * only step that acts on anything, while the two list functions just gather and return. A new
 * subsystem has to be added to each list by hand.
 */
#include "scripts/all/tables.h"

#include "scripts/camera/registry.h"
#include "scripts/camera/surface.h"
#include "scripts/demo/registry.h"
#include "scripts/enemies/assassin/registry.h"
#include "scripts/enemies/assassin/surface.h"
#include "scripts/enemies/boss_fights/registry.h"
#include "scripts/enemies/boss_fights/surface.h"
#include "scripts/enemies/brute/registry.h"
#include "scripts/enemies/brute/surface.h"
#include "scripts/enemies/coordination/registry.h"
#include "scripts/enemies/coordination/surface.h"
#include "scripts/enemies/crowmaster/registry.h"
#include "scripts/enemies/crowmaster/surface.h"
#include "scripts/enemies/disciple/registry.h"
#include "scripts/enemies/disciple/surface.h"
#include "scripts/enemies/horde/registry.h"
#include "scripts/enemies/horde/surface.h"
#include "scripts/enemies/pouncer/registry.h"
#include "scripts/enemies/pouncer/surface.h"
#include "scripts/enemies/pursuer/registry.h"
#include "scripts/enemies/pursuer/surface.h"
#include "scripts/enemies/silhouette/registry.h"
#include "scripts/enemies/silhouette/surface.h"
#include "scripts/levels/registry.h"
#include "scripts/levels/surface.h"
#include "scripts/objects/registry.h"
#include "scripts/objects/surface.h"
#include "scripts/player/surface.h"
#include "scripts/player/talvan_behaviours.h"

namespace scripts
{

// Calls each subsystem's Registry function anew and returns a fresh vector, so nothing is cached
// between calls.
std::vector<Table> AllTables()
{
    // The demo world's table comes last: the subsystems' rows take their places first.
    return {objects::Registry(),    levels::Registry(),      coordination::Registry(), horde::Registry(),
            disciple::Registry(),   brute::Registry(),       pursuer::Registry(),      silhouette::Registry(),
            crowmaster::Registry(), boss_fights::Registry(), player::Registry(),       camera::Registry(),
            pouncer::Registry(),    assassin::Registry(),    demo::Registry()};
}

// The order here differs from that of AllTables, so an index into one list must not be used in the
// other.
std::vector<Surface> AllSurfaces()
{
    // One folder may supply several tables, as coordination does, so entries do not match
    // subsystems one to one. The demo world adds none.
    return {objects::SurfaceTable(),
            coordination::SurfaceTable(),
            coordination::LevelObjectsSurfaceTable(),
            coordination::WeaponSurfaceTable(),
            coordination::CrowSurfaceTable(),
            coordination::InterfaceSurfaceTable(),
            horde::SurfaceTable(),
            disciple::SurfaceTable(),
            brute::SurfaceTable(),
            assassin::SurfaceTable(),
            player::SurfaceTable(),
            camera::SurfaceTable(),
            levels::SurfaceTable(),
            boss_fights::SurfaceTable(),
            silhouette::SurfaceTable(),
            crowmaster::SurfaceTable(),
            pursuer::SurfaceTable(),
            pouncer::SurfaceTable()};
}

// Passes the rows on in exactly the order AllTables gives them.
void InstallAllTables()
{
    InstallTables(AllTables());
}

} // namespace scripts
