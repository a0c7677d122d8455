/*
 * Keeps one game object with one geometry alive for many writers and resizes it for each draw. A
 * reservation validates the counts, sizes the colour block, then either creates the pair or
 * resizes the existing one. The geometry's own counts are set to what the draw needs, while a
 * separate record remembers how much is allocated, so a smaller draw reuses the larger arrays.
 * Callers reserve first, fetch the geometry, fill it and draw before anyone else reserves.
 * Elements after the first get their triangles from a separate call made after the main
 * reservation.
 */
#include "engine/gfx/sharedgeometry.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

#include <cstring>

namespace
{
// The colour block: three lead words, the count word the geometry points at, then the colours, and one
// spare word.
constexpr std::size_t kColourLeadWords = 3;
constexpr std::uint32_t kSharedIdentity = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
constexpr std::int32_t kFirstVertices = 4, kFirstCoordinates = 4, kFirstElements = 1, kFirstTriangles = 2;

// Set and cleared along with GFX_SharedPairObject, whose visual points at this same geometry.
DISP_Geometry* g_geometry = nullptr;
std::uint32_t* g_colourBlock = nullptr;
// Allocated sizes, not sizes in use: the counts inside the geometry may be lower.
GFX_SharedCapacities g_capacity{};
std::uint32_t g_reservations = 0;

Allocator* Engine()
{
    return MEM_GetDefaultAllocator();
}

// Points at the count word, so entry 0 is the count and the colour of vertex v is entry 1 + v.
std::uint32_t* ColourArray()
{
    return g_colourBlock + kColourLeadWords;
}

// Must run before the geometry's colour pointer is set, because growing may move the block.
void EnsureColours(std::int32_t vertices)
{
    if (g_capacity.colours < vertices)
    {
        // Five words besides the colours: three lead, one count, one spare. For 4 vertices that is
        // 16 + 20 = 36 bytes.
        const std::size_t bytes = 4 * static_cast<std::size_t>(vertices) + 20;
        g_colourBlock = static_cast<std::uint32_t*>(g_colourBlock ? Engine()->ReallocOrThrow(g_colourBlock, bytes)
                                                                  : Engine()->MallocOrThrow(bytes));
        g_capacity.colours = vertices;
    }
    // Written on each call, as a smaller draw reuses the block with a lower count.
    ColourArray()[0] = static_cast<std::uint32_t>(vertices);
}

void* Allocate(std::uint64_t count, std::size_t size)
{
    return Engine()->MallocOrThrow(static_cast<std::size_t>(count * size));
}

// Expects no pair to exist and, with colours wanted, EnsureColours to have run already. The colour
// capacity is left alone here because that call has just set it.
void CreatePair(std::int32_t v, std::int32_t t, std::int32_t e, std::int32_t n, bool colours)
{
    std::memset(g_capacity.triangles, 0, sizeof g_capacity.triangles);
    g_geometry = DISP_Geometry_Create(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(t),
                                      static_cast<std::uint32_t>(e), 0);
    if (e > 0)
    {
        DISP_Geometry_SetElement(g_geometry, 0, 0, static_cast<std::uint32_t>(n));
    }
    GFX_SharedPairObject = OBJ_GameObject_Create(kSharedIdentity);
    GFX_SharedPairObject->base->visual->graphicObject = &g_geometry->header;
    // The visual's pointer was assigned directly, so the reference is taken by hand.
    DISP_RetainGraphicObject(&g_geometry->header);
    if (DISP_CurrentContext)
    {
        DISP_CurrentContext->currentObject = GFX_SharedPairObject;
    }
    g_capacity.vertices = v;
    g_capacity.coordinates = t;
    g_capacity.elements = e;
    g_capacity.triangles[0] = e > 0 ? n : 0;
    if (colours)
    {
        g_geometry->colours = ColourArray();
    }
}

// Growing discards the old faces, so the caller has to write them again. Shrinking only lowers the
// count: going from 10 triangles to 4 keeps room for 10.
void GrowElementZero(std::int32_t n)
{
    DISP_Element& element = g_geometry->elements[0];
    if (g_capacity.triangles[0] < n)
    {
        Engine()->Free(element.faces);
        // The allocation is given nothing but the element, so the count has to be in place first.
        element.faceCount = static_cast<std::uint32_t>(n);
        DISP_Geometry_AllocFaces(&element);
        g_capacity.triangles[0] = n;
    }
    element.faceCount = static_cast<std::uint32_t>(n);
}

// Vertex and coordinate arrays are replaced without copying when they grow, so their former
// contents are lost. Element records are reallocated instead, because they hold the pointers to
// their face arrays.
void ResizeLater(std::int32_t v, std::int32_t t, std::int32_t e, std::int32_t n, bool colours)
{
    // Set on each call, since EnsureColours may have moved the block. A draw without colours only
    // detaches it; the block stays allocated for later.
    g_geometry->colours = colours ? ColourArray() : nullptr;
    if (g_capacity.vertices < v)
    {
        Engine()->Free(g_geometry->positions);
        Engine()->Free(g_geometry->normals);
        g_geometry->positions = static_cast<MATH_Vector*>(Allocate(static_cast<std::uint64_t>(v), sizeof(MATH_Vector)));
        g_geometry->normals = static_cast<MATH_Vector*>(Allocate(static_cast<std::uint64_t>(v), sizeof(MATH_Vector)));
        g_capacity.vertices = v;
    }
    g_geometry->vertexCount = static_cast<std::uint32_t>(v);
    if (g_capacity.coordinates < t)
    {
        Engine()->Free(g_geometry->coordinates);
        g_geometry->coordinates = static_cast<float*>(Allocate(static_cast<std::uint64_t>(t), 2 * sizeof(float)));
        g_capacity.coordinates = t;
    }
    g_geometry->coordinateCount = static_cast<std::uint32_t>(t);
    if (g_capacity.elements < e)
    {
        // New element records start zeroed, so that freeing the geometry never sees garbage arrays.
        const std::size_t bytes = static_cast<std::size_t>(e) * sizeof(DISP_Element);
        g_geometry->elements =
            static_cast<DISP_Element*>(g_geometry->elements ? Engine()->ReallocOrThrow(g_geometry->elements, bytes)
                                                            : Engine()->MallocOrThrow(bytes));
        // Uses the old element capacity as the start of the new records, so it has to come before
        // the capacity is raised.
        std::memset(g_geometry->elements + g_capacity.elements, 0,
                    static_cast<std::size_t>(e - g_capacity.elements) * sizeof(DISP_Element));
        g_capacity.elements = e;
    }
    g_geometry->elementCount = static_cast<std::uint32_t>(e);
    if (e > 0)
    {
        GrowElementZero(n);
    }
}
} // namespace

OBJ_GameObject* GFX_SharedPairObject = nullptr;

bool GFX_ReserveSharedGeometry(std::int32_t v, std::int32_t t, std::int32_t e, std::int32_t n, bool colours)
{
    // Counted before any check, so refused and zero-vertex calls advance the count too.
    ++g_reservations;
    if (v == 0)
    {
        return GFX_SharedPairObject != nullptr;
    }
    // Coordinates and triangles have no upper limit here, only vertices and elements do.
    if (v < 0 || t < 0 || e < 0 || n < 0 || v > GFX_SHARED_MAX_VERTICES || e > GFX_SHARED_MAX_ELEMENTS)
    {
        DISP_LogPrintf("[Error] Effects: shared geometry of %d vertices and %d elements refused\n", v, e);
        return false;
    }
    if (colours)
    {
        EnsureColours(v);
    }
    if (!GFX_SharedPairObject)
    {
        CreatePair(v, t, e, n, colours);
    }
    else
    {
        ResizeLater(v, t, e, n, colours);
    }
    return true;
}

bool GFX_ReserveSharedGeometry1(std::int32_t v, std::int32_t t, std::int32_t n, bool colours)
{
    return GFX_ReserveSharedGeometry(v, t, 1, n, colours);
}

// Call it after the main reservation, which sets the element count that the index is checked
// against. A later main reservation resizes element 0 only.
void GFX_ReserveElementTriangles(std::int32_t i, std::int32_t n)
{
    ++g_reservations;
    if (!g_geometry || i < 0 || static_cast<std::uint32_t>(i) >= g_geometry->elementCount || n < 0 ||
        i >= GFX_SHARED_MAX_ELEMENTS)
    {
        return;
    }
    DISP_Element& element = g_geometry->elements[i];
    if (n > g_capacity.triangles[i])
    {
        // An element that already has faces keeps them when it grows. The array gets one record
        // beyond the n usable ones, and that record's word is set to 0xFFFFFFFF.
        if (g_capacity.triangles[i] > 0)
        {
            const std::size_t bytes = (static_cast<std::size_t>(n) + 1) * sizeof(DISP_Face);
            element.faces = static_cast<DISP_Face*>(Engine()->ReallocOrThrow(element.faces, bytes));
            element.faces[n].word = 0xFFFFFFFF;
        }
        else
        {
            element.faceCount = static_cast<std::uint32_t>(n);
            Engine()->Free(element.faces);
            DISP_Geometry_AllocFaces(&element);
        }
        g_capacity.triangles[i] = n;
    }
    element.faceCount = static_cast<std::uint32_t>(n);
}

void GFX_FreeSharedGeometry()
{
    ++g_reservations;
    if (GFX_SharedPairObject)
    {
        // The visual's material is the drawing effect's, not a reference of the object.
        GFX_SharedPairObject->base->visual->material = nullptr;
        // The colours lie inside a block that is owned and freed here, and the pointer aims three
        // words past its start, so the geometry must let go of it before removal.
        g_geometry->colours = nullptr;
        // Every allocated element goes with the geometry.
        g_geometry->elementCount = static_cast<std::uint32_t>(g_capacity.elements);
        if (DISP_CurrentContext && DISP_CurrentContext->currentObject == GFX_SharedPairObject)
        {
            DISP_CurrentContext->currentObject = nullptr;
        }
        OBJ_GameObject* object = GFX_SharedPairObject;
        // The globals are cleared before the removal, so nothing that runs during it can find a
        // pair that is going away.
        GFX_SharedPairObject = nullptr;
        g_geometry = nullptr;
        OBJ_GameObject_Remove(object, 0);
    }
    if (g_colourBlock)
    {
        Engine()->Free(g_colourBlock);
        g_colourBlock = nullptr;
    }
    // Zero capacities force fresh allocations next time. With a stale colour capacity,
    // EnsureColours would skip its allocation and write the count through a null block.
    g_capacity = {};
}

// Room for a single quad: 4 vertices, 4 coordinates and 2 triangles in one element.
bool GFX_BuildSharedGeometry()
{
    return GFX_ReserveSharedGeometry(kFirstVertices, kFirstCoordinates, kFirstElements, kFirstTriangles, true);
}

std::uint32_t GFX_SharedReservations()
{
    return g_reservations;
}

// Null until a reservation builds the pair. Read the array pointers again after each reservation,
// since growing replaces them.
DISP_Geometry* GFX_SharedGeometry()
{
    return g_geometry;
}

const GFX_SharedCapacities& GFX_SharedGeometryCapacities()
{
    return g_capacity;
}
