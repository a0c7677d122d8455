// stand-in: see aiobject.h.
#include "engine/ai/natives/aiobject.h"

void AI_Obj_ClearDestroyedList() {}
