/*
 * Turns a material's pixel region into fractions of the texture size, asking GetSize anew on each
 * call.
 */
#include "menu/menumaterial.h"

#include "menu/menuvisitor.h"

namespace
{
float Ratio(float value, int32_t size)
{
    return size > 0 ? value / static_cast<float>(size) : 0.0f;
}
} // namespace

void MenuMaterial::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitMaterial(*this);
}

float MenuMaterial::GetUStart()
{
    int32_t width = 0, height = 0;
    GetSize(width, height);
    return Ratio(x0, width);
}

float MenuMaterial::GetVStart()
{
    int32_t width = 0, height = 0;
    GetSize(width, height);
    return Ratio(y0, height);
}

float MenuMaterial::GetUExtent()
{
    int32_t width = 0, height = 0;
    GetSize(width, height);
    // A region from 64 to 192 in a texture 256 wide gives 128 / 256 = 0.5; the subtraction is done
    // in int, so it cannot overflow.
    return Ratio(static_cast<float>(x1 - x0), width);
}

float MenuMaterial::GetVExtent()
{
    int32_t width = 0, height = 0;
    GetSize(width, height);
    return Ratio(static_cast<float>(y1 - y0), height);
}
