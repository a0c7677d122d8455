// stand-in: see trackedobjects.h.
#include "engine/world/trackedobjects.h"

void ENG_ForgetTrackedObject(OBJ_GameObject* object) {}
