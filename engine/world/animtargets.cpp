/*
 * Clears the target pointers of a world's animated objects in one pass over its object table,
 * going from each animation record to the visuals of its channels.
 */
#include "engine/world/animtargets.h"

#include "engine/display/visual.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

void WOR_ClearAnimationTargets(WOR_World* world)
{
    if (!world)
    {
        return;
    }
    WOR_Table_ForEach(&world->allObjects,
                      [](OBJ_GameObject* object)
                      {
                          ANI_AnimData* animation = ANI_Get(object);
                          if (!animation)
                          {
                              return;
                          }
                          // An animated object has no visual of its own, so its targets sit in the
                          // display record of its animation data.
                          animation->display.targets[0] = animation->display.targets[1] = nullptr;
                          const std::uint32_t count = ANI_GetChannelCount(animation->channelList);
                          for (std::uint32_t i = 0; i < count; ++i)
                          {
                              OBJ_GameObject* channel = ANI_GetChannel(animation->channelList, i);
                              // Empty list positions and channels without a visual hold no targets
                              // and are passed over; the flag is tested before the visual pointer
                              // is read.
                              if (channel && (channel->identityFlags & OBJ_ID_VISUAL) && channel->base->visual)
                              {
                                  channel->base->visual->display.targets[0] =
                                      channel->base->visual->display.targets[1] = nullptr;
                              }
                          }
                      });
}
