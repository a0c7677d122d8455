/*
 * Works out the flags and the transparency of a material by asking its type for the flags of one
 * element number. For a list and element -1 it goes through the geometry's elements and combines
 * what their material numbers return. Both queries leave the material unchanged.
 */
#include "engine/display/materialflags.h"

#include "engine/display/geometry.h"
#include "engine/display/standintypes.h"

namespace
{
constexpr std::uint32_t kNoMaterialFlags = 17;
constexpr std::uint32_t kAndBits = 0x240;
constexpr std::uint32_t kTransparentBits = 0xC0;

std::uint32_t ElementFlags(MAT_Material* material, std::int32_t element)
{
    return material->header.type->ElementFlags(&material->header, element);
}

bool IsList(const MAT_Material* material)
{
    return material->header.type->index == DISP_TYPE_MATERIAL_LIST;
}
} // namespace

std::uint32_t DISP_MaterialElementFlags(MAT_Material* material, std::int32_t element, const DISP_Geometry* geometry)
{
    if (!material)
    {
        return kNoMaterialFlags;
    }
    // A geometry without elements is sorted out here, because the all-ones start value would come
    // through the loop as 0x240.
    if (!IsList(material) || !geometry || element != -1 || geometry->elementCount == 0)
    {
        return ElementFlags(material, element);
    }
    std::uint32_t any = 0;
    std::uint32_t all = 0xFFFFFFFF;
    for (std::uint32_t i = 0; i < geometry->elementCount; ++i)
    {
        const std::uint32_t f =
            ElementFlags(material, static_cast<std::int32_t>(geometry->elements[i].materialNumber));
        any |= f;
        all &= f;
    }
    // Elements with 0x241 and 0x42 have the OR 0x243 and the AND 0x40, which gives 0x43.
    return (any & ~kAndBits) | (all & kAndBits);
}

int DISP_MaterialIsTransparent(MAT_Material* material, std::int32_t element, std::uint32_t, const DISP_Geometry* geometry)
{
    if (!material)
    {
        return 0;
    }
    const std::uint32_t f = ElementFlags(material, element);
    if (!IsList(material))
    {
        return (f & kTransparentBits) != 0;
    }
    if (f & 0x40)
    {
        return 1;
    }
    // For a list, 0x40 settles the answer, while 0x80 without it calls for a look at the elements.
    if (!(f & 0x80))
    {
        return 0;
    }
    if (element != -1 || !geometry)
    {
        return (f & kTransparentBits) != 0;
    }
    for (std::uint32_t i = 0; i < geometry->elementCount; ++i)
    {
        if (ElementFlags(material, static_cast<std::int32_t>(geometry->elements[i].materialNumber)) &
            kTransparentBits)
        {
            return 1;
        }
    }
    return 0;
}
