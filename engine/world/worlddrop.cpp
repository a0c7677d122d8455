#include "engine/world/worlddrop.h"

#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace
{
int g_holds = 0;
std::vector<WOR_World*> g_dropped;
std::vector<OBJ_GameObject*> g_spawned;

// The scripts' key caches may hold the world's objects: the new generation has them resolve their keys again.
void DestroyWorld(WOR_World* world)
{
    WOR_World_Destroy(world);
    ++ENG_WorldGeneration;
}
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
        DestroyWorld(world);
        return;
    }
    WOR_World_Forget(world);
    g_dropped.push_back(world);
}

void WOR_DropSpawnedObject(OBJ_GameObject* object)
{
    if (g_holds == 0)
    {
        OBJ_GameObject_Remove(object, 0);
        return;
    }
    if (std::find(g_spawned.begin(), g_spawned.end(), object) == g_spawned.end())
    {
        g_spawned.push_back(object);
    }
}

void WOR_ForgetDroppedSpawnedObject(const OBJ_GameObject* object)
{
    const auto kept = std::find(g_spawned.begin(), g_spawned.end(), object);
    if (kept != g_spawned.end())
    {
        g_spawned.erase(kept);
    }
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
    // An animated object's channels are its own, made in the world that first prepared it: a world that
    // takes the object up takes them too, or they would go with the dropped world under the object's poses.
    std::vector<OBJ_GameObject*> channels;
    WOR_Table_ForEach(&loaded->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          const ANI_AnimData* animation = dropped.count(object) ? ANI_Get(object) : nullptr;
                          const ANI_ChannelList* list = animation ? animation->channelList : nullptr;
                          for (std::uint32_t i = 0; i < ANI_GetChannelCount(list); ++i)
                          {
                              OBJ_GameObject* channel = ANI_GetChannel(list, i);
                              if (channel && dropped.count(channel))
                              {
                                  channels.push_back(channel);
                              }
                          }
                      });
    for (OBJ_GameObject* channel : channels)
    {
        if (!WOR_Table_Contains(&loaded->allObjects, channel))
        {
            WOR_Table_Push(&loaded->allObjects, channel);
        }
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
                          object->secondFlags = (object->secondFlags & ~(OBJ_SF_HIDDEN | OBJ_SF_REMOVED)) |
                                                OBJ_VisibilityAtLoad(object->secondFlags);
                      });
}

void WOR_FreeDroppedWorlds()
{
    std::vector<WOR_World*> dropped;
    dropped.swap(g_dropped);
    // First, as a world's close frees the objects made at run time before the rest: their makers' removal
    // events then find them gone. Each leaves the list as it is freed, and so does any other kept object
    // that a removal event destroys meanwhile.
    while (!g_spawned.empty())
    {
        OBJ_GameObject_Remove(g_spawned.front(), 0);
    }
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
        DestroyWorld(world);
    }
}
