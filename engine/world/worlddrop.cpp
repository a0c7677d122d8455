#include "engine/world/worlddrop.h"

#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <unordered_set>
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

void WOR_TakeUpDroppedObjects(WOR_World* loaded)
{
    if (g_dropped.empty() || !loaded)
    {
        return;
    }
    std::unordered_set<const OBJ_GameObject*> dropped;
    for (WOR_World* world : g_dropped)
    {
        WOR_Table_ForEach(&world->allObjects, [&](OBJ_GameObject* object) { dropped.insert(object); });
    }
    // Leaving the super world marked it removed and hidden; read anew it would be neither, unless its block
    // says so. Merged into the super world again, it then runs and shows as the world's own objects do.
    WOR_Table_ForEach(&loaded->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          if (!dropped.count(object) || (object->passBits & OBJ_STATE_MERGED))
                          {
                              return;
                          }
                          object->secondFlags &= ~(OBJ_SF_HIDDEN | OBJ_SF_REMOVED);
                          if (object->secondFlags & OBJ_SF_HIDDEN_AT_LOAD)
                          {
                              object->secondFlags |= OBJ_SF_HIDDEN;
                          }
                          if (object->secondFlags & OBJ_SF_REMOVED_AT_LOAD)
                          {
                              object->secondFlags |= OBJ_SF_REMOVED;
                          }
                      });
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
