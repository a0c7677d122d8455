// stand-in: see displaysteps.h.
#include "engine/modifiers/displaysteps.h"

void MDF_SpriteField_DrawAll() {}
