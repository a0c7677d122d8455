// stand-in: the renderer's element and sprite drawing is not built yet (the geometry elements and sprite
// lists of the display layer are not either): those slots draw nothing.
#include "pc/render/pcdriverslots.h"

std::int32_t PCDrawElement(DISP_Element* element, const MATH_Vector* vertices, const float* coordinates,
                           std::int32_t vertexCount)
{
    return 0;
}

void PCDrawSprites(DISP_SpriteList* sprites, const MATH_Vector* points) {}

