// stand-in: see anipasses.h.
#include "engine/world/anipasses.h"

void ANI_DisplaySkeleton(OBJ_GameObject* object) {}
