#include "engine/gfx/effectdraw.h"

#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/display/renderobject.h"
#include "engine/display/geometry.h"
#include "engine/gfx/sharedgeometry.h"

#include <cassert>

namespace
{
// Render flags under which the display never defers the shared object (it is refilled by every draw).
constexpr std::uint32_t kNoDeferral = 0x8 | 0x4;
constexpr std::uint32_t kPerspective = 0x1;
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
    const std::uint32_t saved = context->baseRenderFlags;
    // Object drawing keeps only some render flags; a kind that draws twice draws both times alike.
    const std::uint32_t renderFlags = context->renderStateFlags;
    context->baseRenderFlags = (saved & ~clear) | set;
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
        const MATH_Vector screen = geometry->positions[i];
        DISP_Camera_ScreenToWorld(&context->camera, &geometry->positions[i], &screen);
    }
    context->camera.flags = flags;
}

void GFX_SetSharedTriangles(int element, const GFX_Triangle* triangles, int count, std::uint32_t material)
{
    DISP_Element& e = GFX_SharedGeometry()->elements[element];
    for (int k = 0; k < count; ++k)
    {
        const std::uint16_t* t = triangles[k];
        e.faces[k] = {{t[0], t[1], t[2]}, {t[3], t[4], t[5]}, 0};
    }
    e.faceCount = static_cast<std::uint32_t>(count);
    e.materialNumber = material;
}
