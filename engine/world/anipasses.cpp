// stand-in: see anipasses.h.
#include "engine/world/anipasses.h"

void ANI_StepWorld(WOR_World* world) {}

void ANI_PoseWorld(WOR_World* world) {}

void ANI_Reset(OBJ_GameObject* object) {}

void ANI_DisplaySkeleton(OBJ_GameObject* object) {}
