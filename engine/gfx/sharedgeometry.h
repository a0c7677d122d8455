// The shared effect pair: one game object whose visual holds one growable geometry that every effect
// kind (and the display layer's batched and text drawing) fills and draws. Capacities only grow.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct DISP_Geometry;

// The largest draw the display's work area takes, and the size of the triangle-capacity table.
inline constexpr std::int32_t GFX_SHARED_MAX_VERTICES = 15000;
inline constexpr std::int32_t GFX_SHARED_MAX_ELEMENTS = 64;

// Sizes the pair for a draw. Nothing for 0 vertices. Refuses (logging one line, changing nothing) more
// than 15000 vertices, more than 64 elements, or a negative count. True when the pair is ready to draw.
bool GFX_ReserveSharedGeometry(std::int32_t vertices, std::int32_t coordinates, std::int32_t elements,
                               std::int32_t triangles, bool colours);
bool GFX_ReserveSharedGeometry1(std::int32_t vertices, std::int32_t coordinates, std::int32_t triangles, bool colours);
// For an element below the element count; anything else does nothing.
void GFX_ReserveElementTriangles(std::int32_t element, std::int32_t triangles);
// Removes the object (with the geometry) and frees the colour block; the next reserve builds anew.
void GFX_FreeSharedGeometry();
// The pair's object; null until a reservation builds it.
extern OBJ_GameObject* GFX_SharedPairObject;
// Builds the pair with the manager's first reservation; false when refused.
bool GFX_BuildSharedGeometry();
// GFX_BuildSharedGeometry when the pair does not exist. Inline: every effect create asks.
inline bool GFX_EnsureSharedGeometry()
{
    return GFX_SharedPairObject || GFX_BuildSharedGeometry();
}

// Counts the reservations (and frees) of the pair. Every writer reserves before it writes, so a writer
// that finds the count one above the value after its own last reservation knows its data is still there.
std::uint32_t GFX_SharedReservations();

inline OBJ_GameObject* GFX_SharedObject()
{
    return GFX_SharedPairObject;
}
DISP_Geometry* GFX_SharedGeometry();
// The capacities kept beside the pair.
struct GFX_SharedCapacities
{
    std::int32_t vertices;
    std::int32_t coordinates;
    std::int32_t elements;
    std::int32_t colours;
    std::int32_t triangles[GFX_SHARED_MAX_ELEMENTS];
};
const GFX_SharedCapacities& GFX_SharedGeometryCapacities();
