/*
 * Decides whether a point shows at a pixel by comparing its depth with the scene depth the driver
 * reports there. A world point goes into view space, is projected to screen x, y and depth, and is
 * then tested against the bounds and the driver's answer. Where a step needs the current display
 * context, it has a fallback for when there is none.
 */
#include "engine/gfx/screensample.h"

#include "engine/base/matrix.h"
#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/display/driverinterface.h"

#include <algorithm>

namespace
{
// Keeps its old value when a sample falls outside the bounds or the request goes unanswered.
float g_depthThreshold = 0.0f;
} // namespace

GFX_SampleBounds GFX_GetSampleBounds()
{
    const DISP_DisplayContext* context = DISP_CurrentContext;
    if (!context)
    {
        // Zero bounds are empty, as no x is both >= 0 and < 0, so samples against them are hidden.
        return {};
    }
    const DISP_Camera& camera = context->camera;
    const auto left = static_cast<float>(camera.originX);
    const auto top = static_cast<float>(camera.originY);
    // The far edges count from the uncut origin: a view at -10, 100 wide, ends at 90.
    return {std::max(left, 0.0f), std::max(top, 0.0f),
            std::min(left + camera.viewWidth, static_cast<float>(context->screenWidth)),
            std::min(top + camera.viewHeight, static_cast<float>(context->screenHeight))};
}

MATH_Vector GFX_WorldToView(const MATH_Vector& world)
{
    MATH_Vector view = world;
    if (DISP_CurrentContext && DISP_CurrentContext->camera.currentMatrix)
    {
        MATH_TransformPoint(&view, DISP_CurrentContext->camera.currentMatrix, &world);
    }
    return view;
}

MATH_Vector GFX_ProjectViewPoint(const MATH_Vector& view)
{
    if (!DISP_CurrentContext)
    {
        return {DISP_BEHIND_CAMERA, DISP_BEHIND_CAMERA, -1.0f};
    }
    DISP_Camera& camera = DISP_CurrentContext->camera;
    const MATH_Matrix* saved = camera.currentMatrix;
    // The point is already in view space, so the camera's own matrix must not move it again; it is
    // put back below for later users.
    camera.currentMatrix = &MATH_IdentityMatrix;
    // In the picture's rows, or a sample would read the scene's depth at the row mirrored about the centre.
    const MATH_Vector out = DISP_Camera_ProjectPointInRows(&camera, view);
    camera.currentMatrix = saved;
    return out;
}

bool GFX_SampleVisible(const GFX_SampleBounds& bounds, float x, float y, float depth)
{
    if (!(x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom))
    {
        return false;
    }
    const DISP_DisplayContext* context = DISP_CurrentContext;
    DISP_DepthQuery query{x, y, 0.0f};
    if (!context || !context->driver.l_Request ||
        context->driver.l_Request(DISP_REQUEST_SCENE_DEPTH, reinterpret_cast<std::intptr_t>(&query)) != 1)
    {
        // A device that cannot tell the scene depth would otherwise hide every glow for good.
        return true;
    }
    g_depthThreshold = query.depth;
    // A point exactly at the scene depth still shows.
    return !(depth > g_depthThreshold);
}

float GFX_DepthThreshold()
{
    return g_depthThreshold;
}
