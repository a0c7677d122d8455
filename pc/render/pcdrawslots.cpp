// stand-in: the renderer's primitive drawing is not built yet: the drawing slots draw nothing.
#include "pc/render/pcdriverslots.h"

void PCDrawRect(float x, float y, float width, float height, std::uint32_t colour, std::int32_t blend) {}

void PCDrawQuad(float x0, float y0, float x1, float y1, float uLeft, float vBottom, float uRight, float vTop,
                std::uint32_t colour0, std::uint32_t colour1, std::uint32_t colour2, std::uint32_t colour3,
                float angle, std::int32_t blend, std::int32_t texture)
{
}

std::int32_t PCDrawElement(DISP_Element* element, const MATH_Vector* vertices, const float* coordinates,
                           std::int32_t vertexCount)
{
    return 0;
}

void PCDrawSprites(DISP_SpriteList* sprites, const MATH_Vector* points) {}

std::int32_t PCDrawLineStrip(const MATH_Vector* ring, std::int32_t ringSize, std::uint32_t colour,
                             std::int32_t first, std::int32_t count)
{
    return 0;
}
