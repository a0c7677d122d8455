/*
 * Draws camera-facing and world-space effect shapes through one shared object whose geometry is
 * refilled for each draw. A caller reserves room in the shared geometry, writes positions, colours
 * and triangles into it, may convert the positions from view pixels to world points, and then
 * draws the object with temporary flag changes. GFX_DrawQuad runs that order for a single quad.
 * The helpers work on the current display context and the shared geometry, so what one caller
 * wrote lasts only until the next fills it.
 */
#include "engine/gfx/effectdraw.h"

#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/renderobject.h"
#include "engine/gfx/sharedgeometry.h"

#include <cassert>
#include <cstring>

namespace
{
// Render flags under which the display never defers the shared object (it is refilled by every draw).
[[maybe_unused]] constexpr std::uint32_t kNoDeferral = 0x8 | 0x4; // read by an assertion
constexpr std::uint32_t kNoSort = 0x4;
constexpr std::uint32_t kPerspective = 0x1;
// Texture corners in the order in which a quad's corners are given, so corner i takes entry i.
constexpr float kQuadCoordinates[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

MATH_Vector Row(const MATH_Matrix& m, int row)
{
    return {m.m[row][0], m.m[row][1], m.m[row][2]};
}
} // namespace

void GFX_DrawSharedObject(std::uint32_t clear, std::uint32_t set)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    OBJ_GameObject* shared = GFX_SharedObject();
    if (!context || !shared)
    {
        return;
    }
    assert(context->renderStateFlags & kNoDeferral);
    // Both flag words belong to the context and outlive this draw, so each is saved whole and put
    // back whole.
    const std::uint32_t saved = context->baseRenderFlags;
    // Object drawing keeps only some render flags; a kind that draws twice draws both times alike.
    const std::uint32_t renderFlags = context->renderStateFlags;
    // Clearing comes before setting, so a bit named in both ends up set. With saved 0x121, clear
    // 0x120 and set 0x800, the draw runs with 0x801.
    context->baseRenderFlags = (saved & ~clear) | set;
    // Object drawing drops the pass's 0x8; 0x4 outlives it and keeps the object out of the depth sort,
    // whose flush would find the geometry refilled and the material gone.
    context->renderStateFlags |= kNoSort;
    DISP_RenderObject(shared);
    context->baseRenderFlags = saved;
    context->renderStateFlags = renderFlags;
}

GFX_ViewRect GFX_GetViewRect()
{
    const DISP_DisplayContext* context = DISP_CurrentContext;
    if (!context)
    {
        return {};
    }
    const DISP_Camera& camera = context->camera;
    return {static_cast<float>(camera.originX), static_cast<float>(camera.originY), camera.viewWidth,
            camera.viewHeight};
}

MATH_Vector GFX_ViewToWorld(float x, float y, float depth)
{
    // Without a context the view coordinates come back unconverted, so a caller can't tell that
    // case from the result.
    MATH_Vector out{x, y, depth};
    if (DISP_CurrentContext)
    {
        const MATH_Vector screen{x, y, depth};
        DISP_Camera_ScreenToWorld(&DISP_CurrentContext->camera, &out, &screen);
    }
    return out;
}

void GFX_SharedViewPixelsToWorld(int n)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    DISP_Geometry* geometry = GFX_SharedGeometry();
    if (!context || !geometry)
    {
        return;
    }
    const std::uint32_t flags = context->camera.flags;
    context->camera.flags &= ~kPerspective;
    for (int i = 0; i < n; ++i)
    {
        // Copied first, because the conversion writes its result over the same position.
        const MATH_Vector screen = geometry->positions[i];
        DISP_Camera_ScreenToWorld(&context->camera, &geometry->positions[i], &screen);
    }
    context->camera.flags = flags;
}

void GFX_SetSharedTriangles(int element, const GFX_Triangle* triangles, int count, std::uint32_t material)
{
    // The geometry must already be reserved, with this element and room for count faces: nothing
    // is checked here.
    DISP_Element& e = GFX_SharedGeometry()->elements[element];
    for (int k = 0; k < count; ++k)
    {
        const std::uint16_t* t = triangles[k];
        e.faces[k] = {{t[0], t[1], t[2]}, {t[3], t[4], t[5]}, 0};
    }
    e.faceCount = static_cast<std::uint32_t>(count);
    e.materialNumber = material;
}

GFX_CameraAxes GFX_GetCameraAxes()
{
    if (!DISP_CurrentContext)
    {
        return {MATH_ZeroVector, MATH_XAxis, MATH_YAxis, MATH_ZAxis};
    }
    const MATH_Matrix& placement = DISP_CurrentContext->camera.placement;
    // The placement matrix holds the three axes in rows 0 to 2 and the position in row 3.
    return {Row(placement, 3), Row(placement, 0), Row(placement, 1), Row(placement, 2)};
}

bool GFX_ReserveQuads(std::int32_t quads)
{
    // A zero or negative count is refused before the shared geometry is touched. One quad asks for
    // 4 vertices and 2 triangles.
    if (quads <= 0 || !GFX_ReserveSharedGeometry1(4 * quads, 4, 2 * quads, true))
    {
        return false;
    }
    DISP_Geometry* geometry = GFX_SharedGeometry();
    // Four coordinates serve every quad: the texture indices of all faces stay within 0 to 3,
    // while the vertex indices move on by four.
    std::memcpy(geometry->coordinates, kQuadCoordinates, sizeof kQuadCoordinates);
    DISP_Element& element = geometry->elements[0];
    element.materialNumber = 0;
    for (std::int32_t q = 0; q < quads; ++q)
    {
        // Quad 3 starts at vertex 12 and gets the triangles (12,13,14) and (14,15,12). Vertex
        // indices are 16 bits wide, so quad 16383, ending at vertex 65535, is the last they can
        // address.
        const auto f = static_cast<std::uint16_t>(4 * q);
        element.faces[2 * q] = {
            {f, static_cast<std::uint16_t>(f + 1), static_cast<std::uint16_t>(f + 2)}, {0, 1, 2}, 0};
        element.faces[2 * q + 1] = {
            {static_cast<std::uint16_t>(f + 2), static_cast<std::uint16_t>(f + 3), f}, {2, 3, 0}, 0};
    }
    return true;
}

void GFX_SetQuad(std::int32_t q, const MATH_Vector* corners, std::uint32_t colour)
{
    DISP_Geometry* geometry = GFX_SharedGeometry();
    for (int i = 0; i < 4; ++i)
    {
        geometry->positions[4 * q + i] = corners[i];
        // Vertex colours start at slot 1, one past the matching position: corner 1 of quad 2 is
        // position 9 and colour 10.
        geometry->colours[1 + 4 * q + i] = colour;
    }
}

void GFX_DrawQuad(const MATH_Vector* corners, std::uint32_t colour, std::int32_t subMaterial, std::uint32_t clear)
{
    if (!GFX_ReserveQuads(1))
    {
        return;
    }
    GFX_SetQuad(0, corners, colour);
    // Must follow the reserve, which puts the sub-material back to 0.
    GFX_SharedGeometry()->elements[0].materialNumber = static_cast<std::uint32_t>(subMaterial);
    GFX_DrawSharedObject(clear, GFX_DRAW_SET);
}
