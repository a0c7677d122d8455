// stand-in: the renderer's sprite drawing is not built yet (the display layer's sprite lists are not
// either): the slot draws nothing.
#include "pc/render/pcdriverslots.h"

void PCDrawSprites(DISP_SpriteList* sprites, const MATH_Vector* points) {}

