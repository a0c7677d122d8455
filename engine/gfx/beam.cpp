/*
 * Turns two end points into a camera-facing strip of textured triangles. GFX_RenderBeam finds the
 * direction and a sideways offset, then picks a plain quad or an eight-vertex strip with fading
 * caps. Either way the shared geometry is reserved, filled and drawn in one go, and that order has
 * to hold because the buffers are not the beam's own.
 */
#include "engine/gfx/beam.h"

#include "engine/base/vec3.h"
#include "engine/display/geometry.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/quadbatch.h"
#include "engine/gfx/sharedgeometry.h"

#include <algorithm>

namespace
{
// Texture repeats every this many units along a capped beam.
constexpr float kTextureLength = 10.0f;

struct Triangle
{
    std::uint16_t v[3];
};

// Fills the reserved shared geometry: positions with their colours, coordinates, and triangles whose
// texture indices equal their vertex indices.
void Fill(const MATH_Vector* positions, const std::uint32_t* colours, int vertices, const float* coordinates,
          int coordinateCount, const Triangle* triangles, int triangleCount)
{
    DISP_Geometry* g = GFX_SharedGeometry();
    std::copy(positions, positions + vertices, g->positions);
    // Vertex colours start at index 1; the first word of the array is left as it is.
    std::copy(colours, colours + vertices, g->colours + 1);
    // Each coordinate is a pair of floats, hence twice the count.
    std::copy(coordinates, coordinates + 2 * coordinateCount, g->coordinates);
    DISP_Element& element = g->elements[0];
    element.materialNumber = 0;
    for (int t = 0; t < triangleCount; ++t)
    {
        const std::uint16_t* v = triangles[t].v;
        element.faces[t] = {{v[0], v[1], v[2]}, {v[0], v[1], v[2]}, 0};
    }
}

// Here the texture is stretched once over the whole beam, whatever its length; only the capped
// form repeats it.
void DrawPlain(const GFX_Beam& b, const MATH_Vector& n)
{
    if (!GFX_ReserveSharedGeometry1(4, 4, 2, true))
    {
        return;
    }
    const MATH_Vector& s = b.start;
    const MATH_Vector& e = b.end;
    const MATH_Vector positions[4] = {{s.x + n.x, s.y + n.y, s.z + n.z},
                                      {s.x - n.x, s.y - n.y, s.z - n.z},
                                      {e.x - n.x, e.y - n.y, e.z - n.z},
                                      {e.x + n.x, e.y + n.y, e.z + n.z}};
    const std::uint32_t colours[4] = {b.colour, b.colour, b.colour, b.colour};
    const float coordinates[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    const Triangle triangles[2] = {{{0, 1, 2}}, {{2, 3, 0}}};
    Fill(positions, colours, 4, coordinates, 4, triangles, 2);
    GFX_DrawSharedObject(GFX_DRAW_CLEAR, GFX_DRAW_SET);
}

// The caps are cut out of the beam's own length, so the strip still runs exactly from start to
// end.
void DrawCapped(const GFX_Beam& b, const MATH_Vector& d, const MATH_Vector& n)
{
    if (!GFX_ReserveSharedGeometry1(8, 8, 6, true))
    {
        return;
    }
    const float length = MATH_Vec3Length(&d);
    float c = b.capLength;
    float middle = length - 2 * c;
    // A beam shorter than its two caps loses the middle and splits its length between them. Length
    // 30 with caps of 5 leaves a middle of 20; length 6 would leave -4, so the middle becomes 0
    // and each cap 3.
    if (middle < 0.0f)
    {
        middle = 0.0f;
        c = length / 2;
    }
    MATH_Vector cap;
    // d is not normalized, so the division by length makes the cap vector c long. GFX_RenderBeam
    // has already turned away a zero d.
    MATH_Vec3Scale(&cap, &d, c / length);
    const MATH_Vector& s = b.start;
    const MATH_Vector& e = b.end;
    const MATH_Vector s1{s.x + cap.x, s.y + cap.y, s.z + cap.z};
    const MATH_Vector e1{e.x - cap.x, e.y - cap.y, e.z - cap.z};
    const MATH_Vector positions[8] = {{s1.x + n.x, s1.y + n.y, s1.z + n.z}, {s1.x - n.x, s1.y - n.y, s1.z - n.z},
                                      {e1.x - n.x, e1.y - n.y, e1.z - n.z}, {e1.x + n.x, e1.y + n.y, e1.z + n.z},
                                      {s.x + n.x, s.y + n.y, s.z + n.z},    {s.x - n.x, s.y - n.y, s.z - n.z},
                                      {e.x - n.x, e.y - n.y, e.z - n.z},    {e.x + n.x, e.y + n.y, e.z + n.z}};
    // The outer vertices keep the beam's colour with zero alpha, so the caps fade in opacity
    // without shifting in hue.
    const std::uint32_t clear = b.colour & 0x00FFFFFF;
    const std::uint32_t colours[8] = {b.colour, b.colour, b.colour, b.colour, clear, clear, clear, clear};
    const float w = middle / kTextureLength;
    const float k = c / kTextureLength;
    // The texture runs through the caps without a jump, with 0 at the inner start. For a middle of
    // 20 and caps of 5, w is 2 and k is 0.5, so it goes from -0.5 to 2.5.
    const float coordinates[16] = {0, 0, 0, 1, w, 1, w, 0, -k, 0, -k, 1, k + w, 1, k + w, 0};
    // Two triangles each for the middle, the start cap and the end cap; neighbouring parts share
    // the inner vertices 0 to 3.
    const Triangle triangles[6] = {{{0, 1, 2}}, {{2, 3, 0}}, {{4, 5, 1}}, {{1, 0, 4}}, {{3, 2, 6}}, {{6, 7, 3}}};
    Fill(positions, colours, 8, coordinates, 8, triangles, 6);
    GFX_DrawSharedObject(GFX_DRAW_CLEAR, GFX_DRAW_SET);
}
} // namespace

void* GFX_CreateBeam(OBJ_GameObject*)
{
    // The cap length is not set below and stays zero, so a new beam is drawn plain until something
    // gives it caps.
    auto* b = static_cast<GFX_Beam*>(GFX_NewZeroed(sizeof(GFX_Beam)));
    b->start = {-10.0f, 0.0f, 0.0f};
    b->end = {10.0f, 10.0f, 0.0f};
    b->up = {0.0f, 0.0f, 1.0f};
    b->halfWidth = 0.1f;
    b->colour = 0xFFFFFFFF;
    return b;
}

int GFX_RenderBeam(GFX_Effect*, void* data)
{
    const auto* b = static_cast<const GFX_Beam*>(data);
    MATH_Vector d;
    MATH_Vec3Sub(&d, &b->end, &b->start);
    // Coinciding ends have no direction to draw along, capped or not.
    if (MATH_Vec3IsZero(&d))
    {
        return 1;
    }
    const MATH_Vector n = GFX_FacingSide(b->start, b->end, b->halfWidth, b->up);
    if (b->capLength > 0.0f)
    {
        DrawCapped(*b, d, n);
    }
    else
    {
        DrawPlain(*b, n);
    }
    return 1;
}
