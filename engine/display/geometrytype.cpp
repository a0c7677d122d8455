/*
 * Manages the life of a geometry object and enters its handlers in the graphic object type table.
 * Creation stores the counts first, and DISP_Geometry_AllocArrays sizes the arrays from them.
 * Release drops a reference and, when that calls for it, frees the contents before the object that
 * holds their pointers. The casts between DISP_Geometry and DISP_GraphicObject rely on the header
 * lying at the start of the geometry.
 */
#include "engine/display/geometry.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/geometrydraw.h"
#include "engine/display/geometryskin.h"
#include "engine/display/restpositions.h"
#include "engine/display/visual.h"
#include "pc/render/pcbuffers.h"

#include <cstring>

namespace
{
// The colour allocation starts this many words before the count word.
constexpr std::size_t kColourLeadWords = 3;

// Zeroing matters for the element array: an element that was never filled has null pointers, which
// DISP_Geometry_FreeElement can tell from real ones.
void* AllocZeroed(std::uint64_t size)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(static_cast<std::size_t>(size));
    std::memset(block, 0, static_cast<std::size_t>(size));
    return block;
}

void ReleaseGeometry(DISP_GraphicObject* object)
{
    if (DISP_DropReference(object))
    {
        DISP_Geometry_FreeContents(reinterpret_cast<DISP_Geometry*>(object));
        DISP_FreeGraphicObject(object);
    }
}

// Hands out the visual's own graphic object; nothing is copied and no reference is added here.
std::int32_t PrepareGeometry(OBJ_Visual* visual, DISP_GraphicObject** out)
{
    *out = visual->graphicObject;
    return 1;
}

// With all counts zero no array is allocated, so the new object starts with only its own block.
DISP_GraphicObject* NewGeometry()
{
    return &DISP_Geometry_Create(0, 0, 0, 0)->header;
}
} // namespace

DISP_Geometry* DISP_Geometry_Create(std::uint32_t vertexCount, std::uint32_t coordinateCount,
                                    std::uint32_t elementCount, std::uint32_t colourCount)
{
    auto* geometry =
        reinterpret_cast<DISP_Geometry*>(DISP_AllocGraphicObject(sizeof(DISP_Geometry), DISP_TYPE_GEOMETRY));
    // The counts must be set before DISP_Geometry_AllocArrays runs, as it takes all but the colour
    // count from the geometry.
    geometry->vertexCount = vertexCount;
    geometry->coordinateCount = coordinateCount;
    geometry->elementCount = elementCount;
    geometry->noBufferFlag = 1;
    DISP_Geometry_AllocArrays(geometry, true, colourCount);
    return geometry;
}

// Overwrites the array pointers without freeing what they held, so the geometry must not own such
// arrays yet. A count of zero leaves its pointer untouched.
void DISP_Geometry_AllocArrays(DISP_Geometry* geometry, bool withNormals, std::uint32_t colourCount)
{
    const std::uint64_t vertices = geometry->vertexCount;
    if (vertices)
    {
        geometry->positions = static_cast<MATH_Vector*>(AllocZeroed(vertices * sizeof(MATH_Vector)));
        if (withNormals)
        {
            geometry->normals = static_cast<MATH_Vector*>(AllocZeroed(vertices * sizeof(MATH_Vector)));
        }
    }
    if (colourCount)
    {
        auto* block = static_cast<std::uint32_t*>(
            AllocZeroed((kColourLeadWords + 1 + std::uint64_t{colourCount}) * sizeof(std::uint32_t)));
        // The pointer is set to the count word, not to the start of the block. For 10 colours the
        // block has 3 + 1 + 10 = 14 words, colours[0] is 10 and the colours begin at colours[1].
        geometry->colours = block + kColourLeadWords;
        geometry->colours[0] = colourCount;
    }
    if (geometry->coordinateCount)
    {
        // Two floats per coordinate: 100 coordinates take 800 bytes.
        geometry->coordinates =
            static_cast<float*>(AllocZeroed(std::uint64_t{geometry->coordinateCount} * 2 * sizeof(float)));
    }
    if (geometry->elementCount)
    {
        geometry->elements =
            static_cast<DISP_Element*>(AllocZeroed(std::uint64_t{geometry->elementCount} * sizeof(DISP_Element)));
    }
}

// Frees what the element owns but not the element itself, which is part of the geometry's array.
// The inner strip arrays go before the block that points to them.
void DISP_Geometry_FreeElement(DISP_Element* element)
{
    MEM_Free(element->faces);
    element->faces = nullptr;
    if (element->strips)
    {
        MEM_Free(element->strips->strips);
        MEM_Free(element->strips->sharedPairs);
        MEM_Free(element->strips);
        element->strips = nullptr;
    }
    delete element->indexList;
    element->indexList = nullptr;
}

void DISP_Geometry_FreeContents(DISP_Geometry* geometry)
{
    MEM_Free(geometry->positions);
    MEM_Free(geometry->normals);
    if (geometry->colours)
    {
        // Steps back over the lead words, because the allocator must get the address it gave out.
        MEM_Free(geometry->colours - kColourLeadWords);
    }
    geometry->positions = geometry->normals = nullptr;
    geometry->colours = nullptr;
    geometry->vertexCount = 0;
    DISP_Geometry_FreeSkin(geometry->skin);
    geometry->skin = nullptr;
    MEM_Free(geometry->coordinates);
    geometry->coordinates = nullptr;
    // Needs the array and its count intact, so both are cleared only after the loop; the sprite
    // lists below follow the same order.
    for (std::uint32_t i = 0; geometry->elements && i < geometry->elementCount; ++i)
    {
        DISP_Geometry_FreeElement(&geometry->elements[i]);
    }
    MEM_Free(geometry->elements);
    geometry->elements = nullptr;
    geometry->elementCount = 0;
    if (geometry->vertexBuffer)
    {
        // The buffer is given back through Release instead of being deleted here.
        geometry->vertexBuffer->Release();
        geometry->vertexBuffer = nullptr;
    }
    delete geometry->indexAccumulation;
    geometry->indexAccumulation = nullptr;
    for (std::uint32_t i = 0; geometry->spriteLists && i < geometry->spriteListCount; ++i)
    {
        MEM_Free(geometry->spriteLists[i].pairs);
    }
    MEM_Free(geometry->spriteLists);
    geometry->spriteLists = nullptr;
    geometry->spriteListCount = 0;
    DISP_DropRestPositions(geometry);
    geometry->options = 0;
}

void DISP_Geometry_RegisterType()
{
    DISP_GraphicObjectType& type = DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY];
    type.New = NewGeometry;
    type.Load = DISP_Geometry_Load;
    type.Release = ReleaseGeometry;
    type.Prepare = PrepareGeometry;
    type.Render = DISP_Geometry_Render;
    type.CollectTextures = DISP_Geometry_CollectTextures;
}
