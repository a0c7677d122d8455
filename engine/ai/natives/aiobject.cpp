// stand-in: see aiobject.h.
#include "engine/ai/natives/aiobject.h"

OBJ_GameObject* AI_Grid_FilterObjects[2] = {};
