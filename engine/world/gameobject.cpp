// stand-in: see gameobject.h.
#include "engine/world/gameobject.h"

bool OBJ_HasAi(const OBJ_GameObject* object)
{
    return false;
}

void OBJ_RunDeferredDeletes(int mode) {}
