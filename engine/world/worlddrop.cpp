#include "engine/world/worlddrop.h"

#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <vector>

namespace
{
int g_holds = 0;
std::vector<WOR_World*> g_dropped;
} // namespace

void WOR_BeginDropHold()
{
    ++g_holds;
}

void WOR_EndDropHold()
{
    if (g_holds > 0)
    {
        --g_holds;
    }
}

void WOR_DropWorld(WOR_World* world)
{
    if (!world)
    {
        return;
    }
    if (g_holds == 0)
    {
        WOR_World_Destroy(world);
        return;
    }
    WOR_World_Forget(world);
    g_dropped.push_back(world);
}

void WOR_FreeDroppedWorlds()
{
    std::vector<WOR_World*> dropped;
    dropped.swap(g_dropped);
    for (WOR_World* world : dropped)
    {
        WOR_Table_ForEach(&world->allObjects,
                          [world](OBJ_GameObject* object)
                          {
                              if (object->worldCount > 0)
                              {
                                  WOR_RemoveObject(world, object);
                                  if (object->world == world)
                                  {
                                      object->world = nullptr;
                                  }
                              }
                          });
        WOR_World_Destroy(world);
    }
}
