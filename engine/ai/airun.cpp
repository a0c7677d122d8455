// stand-in: see airun.h.
#include "engine/ai/airun.h"

void AI_RunInstance(AI_Instance* instance) {}

bool AI_RaiseEvent(OBJ_GameObject* object, int event)
{
    return false;
}
