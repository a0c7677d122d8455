/*
 * Keeps a fixed array of objects with the matrix each had when it was queued, and draws them a
 * second time on replay. The replay goes through the entries in queue order, sets the context to
 * the entry's object, matrix and visual, and draws through the lightmap pass or element by
 * element. The entries hold bare pointers, so a queued object and its visual must stay alive until
 * the replay, which is also what empties the list.
 */
#include "engine/display/laterdraw.h"

#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometry.h"
#include "engine/display/geometrydraw.h"
#include "engine/display/textureuser.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "pc/render/pclightmappass.h"
#include "pc/render/renderstatecache.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kReplaying = 0x2000;
constexpr std::uint32_t kReplayColour = 0xFF808080;
constexpr std::uint32_t kReplayRenderMode = 0xE4284;

struct Entry
{
    OBJ_GameObject* object;
    // A copy, because the top of the matrix stack will have changed by the time of the replay.
    MATH_Matrix matrix;
};
Entry g_entries[DISP_LATER_DRAW_CAPACITY];
int g_count = 0;
// Not cleared by the replay, so an overflow is logged once per run and not once per view.
bool g_overflowLogged = false;

void Draw(DISP_DisplayContext* context, Entry& entry)
{
    OBJ_Visual* visual = entry.object->base->visual;
    context->camera.currentMatrix = &entry.matrix;
    context->driver.v_SetObjectMatrix(&entry.matrix);
    context->currentGraphicObject = visual->graphicObject;
    context->currentObject = entry.object;
    DISP_SendObjectFog(context, visual);
    DISP_FrameWorkArea* work = context->work;
    work->baseColour = kReplayColour;
    work->coordinatePointer = nullptr;
    work->coloursToDraw = nullptr;
    work->coordinateColour = 0;
    // Adding an object does not check for a texture user, so a visual without one is drawn here
    // with -1 as its texture.
    context->driver.v_SetRenderMode(visual->textureUser ? visual->textureUser->texture : -1, kReplayRenderMode, 0);
    DISP_Geometry* geometry = DISP_GeometryOf(visual->graphicObject);
    if (!geometry)
    {
        return;
    }
    // The lightmap pass needs a buffer on both the visual and the geometry; with only one of them
    // the elements are drawn singly.
    if (visual->vertexBuffer && geometry->vertexBuffer)
    {
        PCDrawLightmapPass(visual, geometry);
        return;
    }
    const DISP_ElementSets* sets = visual->elementSets;
    // Sets and elements are paired by index, so the shorter list decides: 3 sets for 5 elements
    // draw the first 3.
    const std::uint32_t count = sets ? std::min<std::uint32_t>(sets->count, geometry->elementCount) : 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The draw reads three coordinate pairs a face: a set shorter than its element is not drawn.
        const DISP_ElementSets::Set& set = sets->sets[i];
        DISP_Element& element = geometry->elements[i];
        if (set.elements && set.count >= element.faceCount)
        {
            context->driver.v_DrawElement(&element, geometry->positions, reinterpret_cast<const float*>(set.elements),
                                          static_cast<std::int32_t>(geometry->vertexCount));
        }
    }
}
} // namespace

void DISP_LaterDraw_Add(OBJ_GameObject* object)
{
    if (g_count == DISP_LATER_DRAW_CAPACITY)
    {
        if (!g_overflowLogged)
        {
            g_overflowLogged = true;
            DISP_LogPrintf("DISP_LaterDraw_Add: the later-draw list is full (%d objects), further objects "
                           "are not drawn again\n",
                           DISP_LATER_DRAW_CAPACITY);
        }
        return;
    }
    g_entries[g_count++] = {object, *DISP_CurrentContext->stack.top};
}

void DISP_LaterDraw_Replay()
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    context->renderStateFlags |= kReplaying;
    g_RenderStateCache.Reset();
    for (int i = 0; i < g_count; ++i)
    {
        Draw(context, g_entries[i]);
    }
    // Emptied only after the last draw; the next Add then starts again at entry 0.
    g_count = 0;
    context->renderStateFlags &= ~kReplaying;
}
