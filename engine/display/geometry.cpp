/*
 * Applies the loading rules to flags and face indices, reads stored faces, and fills geometries
 * built in code. For the latter the arrays must exist first; setting an element allocates its
 * faces, which are then filled one by one. The setters ignore indices at or past the counts. A
 * lookup finds the geometry behind a graphic object by its type record.
 */
#include "engine/display/geometry.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/smalltypes.h"

#include <algorithm>

namespace
{
std::uint32_t SetBit(std::uint32_t flags, std::uint32_t bit, bool on)
{
    return on ? flags | bit : flags & ~bit;
}

void Clamp(std::uint16_t* indices, std::uint32_t count)
{
    if (count == 0)
    {
        return;
    }
    // With a count of 8, index 9 becomes 7.
    for (int i = 0; i < 3; ++i)
    {
        if (indices[i] >= count)
        {
            indices[i] = static_cast<std::uint16_t>(count - 1);
        }
    }
}
} // namespace

std::uint32_t DISP_Geometry_NormaliseFlags(std::uint32_t flags)
{
    // 0x2000 alone becomes 0x3000, while 0x5000 becomes 0x4000.
    flags = SetBit(flags, 0x1000, (flags & 0x3000) && !(flags & 0x4000));
    flags = SetBit(flags, 0x8000, flags & 0x18000);
    flags = SetBit(flags, 0x10, flags & 0x50);
    // Needs the 0x10 result from above: 0x44 first becomes 0x54, then loses 0x4 and ends as 0x50.
    flags = SetBit(flags, 0x4, (flags & 0x24) && !(flags & 0x10));
    // 0x280 becomes 0x200, as a set 0x200 removes 0x80; the next step does likewise with 0x400 and
    // 0x100.
    flags = SetBit(flags, 0x80, (flags & 0x80) && !(flags & 0x200));
    flags = SetBit(flags, 0x100, (flags & 0x100) && !(flags & 0x400));
    return flags;
}

void DISP_Geometry_ClampFaces(DISP_Face* faces, std::uint32_t faceCount, std::uint32_t vertexCount,
                              std::uint32_t coordinateCount)
{
    for (std::uint32_t f = 0; f < faceCount; ++f)
    {
        Clamp(faces[f].vertices, vertexCount);
        Clamp(faces[f].coordinates, coordinateCount);
    }
}

void DISP_Geometry_ReadFace(LOA_Cursor* cursor, DISP_Face* face)
{
    for (std::uint16_t& index : face->vertices)
    {
        index = LOA_ReadShort(cursor, 0);
    }
    for (std::uint16_t& index : face->coordinates)
    {
        index = LOA_ReadShort(cursor, 0);
    }
    face->word = LOA_ReadInt(cursor, 0);
}

void DISP_Geometry_AllocFaces(DISP_Element* element)
{
    // Widened before adding, so the largest 32-bit face count does not wrap to zero.
    const std::size_t count = std::size_t{element->faceCount} + 1;
    element->faces = static_cast<DISP_Face*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(DISP_Face) * count));
    std::fill_n(element->faces, count, DISP_Face{});
    element->faces[element->faceCount].word = 0xFFFFFFFF;
    // Former pointers are overwritten, not freed: an element that owns anything must be freed
    // before this call.
    element->strips = nullptr;
    element->indexList = nullptr;
}

void DISP_Geometry_SetVertex(DISP_Geometry* geometry, std::uint32_t i, float x, float y, float z, float nx, float ny,
                             float nz)
{
    if (!geometry || i >= geometry->vertexCount)
    {
        return;
    }
    geometry->positions[i] = {x, y, z};
    if (geometry->normals)
    {
        geometry->normals[i] = {nx, ny, nz};
    }
}

void DISP_Geometry_SetUV(DISP_Geometry* geometry, std::uint32_t i, float u, float v)
{
    if (!geometry || i >= geometry->coordinateCount)
    {
        return;
    }
    // Coordinates are u, v pairs: entry 3 fills floats 6 and 7.
    geometry->coordinates[2 * i] = u;
    geometry->coordinates[2 * i + 1] = v;
}

void DISP_Geometry_SetElement(DISP_Geometry* geometry, std::uint32_t i, std::uint32_t materialNumber,
                              std::uint32_t faceCount)
{
    if (!geometry || i >= geometry->elementCount)
    {
        return;
    }
    DISP_Element& element = geometry->elements[i];
    // Frees first, since allocating new faces overwrites the element's pointers.
    DISP_Geometry_FreeElement(&element);
    element.materialNumber = materialNumber;
    element.faceCount = faceCount;
    DISP_Geometry_AllocFaces(&element);
}

void DISP_Element_SetFace(DISP_Element* element, std::uint32_t i, const DISP_Face* face)
{
    // The bound also keeps the extra end face from being overwritten.
    if (!element || i >= element->faceCount)
    {
        return;
    }
    element->faces[i] = *face;
}

DISP_Geometry* DISP_GeometryOf(DISP_GraphicObject* object)
{
    // By record, not by index: an element set lends the geometry type index 12 while it draws.
    const auto isGeometry = [](DISP_GraphicObject* o)
    { return o && o->type == &DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY]; };
    if (isGeometry(object))
    {
        return reinterpret_cast<DISP_Geometry*>(object);
    }
    if (object && object->type == &DISP_GraphicObjectTypes[DISP_TYPE_ELEMENT_SET])
    {
        return reinterpret_cast<DISP_ElementSet*>(object)->geometry;
    }
    if (object && object->type == &DISP_GraphicObjectTypes[DISP_TYPE_LEVEL_OF_DETAIL])
    {
        // Only the first child counts, and only if it is itself a geometry: an element set there
        // gives null.
        DISP_GraphicObject* child = reinterpret_cast<DISP_DetailSelector*>(object)->children[0];
        return isGeometry(child) ? reinterpret_cast<DISP_Geometry*>(child) : nullptr;
    }
    return nullptr;
}
