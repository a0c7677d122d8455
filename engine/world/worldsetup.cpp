// stand-in: see worldsetup.h.
#include "engine/world/worldsetup.h"

#include "engine/world/gameobject.h"
#include "engine/world/worldtables.h"

void WOR_SetUpObject(WOR_World* world, OBJ_GameObject* object, int registerArgument)
{
    if (!world)
    {
        return;
    }
    object->world = world;
    object->thirdFlags |= 0x4;
    WOR_AddObject(world, object, object->identityFlags);
}
