// stand-in: see world.h.
#include "engine/world/world.h"

#include <cstdio>

WOR_World* WOR_CreateSuperWorld()
{
    auto* world = new WOR_World{};
    std::snprintf(world->name, sizeof world->name, "%s", "SuperWorld");
    return world;
}

void WOR_World_Destroy(WOR_World* world)
{
    delete world;
}

void WOR_UpdatePass(WOR_World* world) {}

void WOR_DisplayPass(WOR_World* world, DISP_DisplayContext* context) {}

void WOR_SetFirstViewContext(WOR_World* world, DISP_DisplayContext* context) {}

void WOR_Reinit(WOR_World* world, std::uint32_t reason) {}

std::size_t WOR_ObjectCount(const WOR_World* world)
{
    return 0;
}

OBJ_GameObject* WOR_ObjectAt(WOR_World* world, std::size_t index)
{
    return nullptr;
}

void WOR_LoadWorldTable() {}

void WOR_LoadListKeyTable() {}

void WOR_FreeLoadedKeyArrays() {}

void WOR_InitVisitedTable() {}

void WOR_FreeVisitedTable() {}

void WOR_ClearPendingTransitionZone() {}

void WOR_TransitionTest(OBJ_GameObject* object, int mode) {}
