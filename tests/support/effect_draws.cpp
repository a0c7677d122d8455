/*
 * Swaps the geometry type's render slot for Record, which copies the shared geometry into g_draws
 * instead of drawing it. The slot takes a plain function, so the list is global to the file and
 * only one recorder may live at a time.
 */
#include "tests/support/effect_draws.h"

#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/gfx/sharedgeometry.h"

#include <utility>

namespace
{
std::vector<EffectDraw> g_draws;

void Record(OBJ_GameObject*)
{
    const DISP_Geometry* g = GFX_SharedGeometry();
    if (!g)
    {
        return;
    }
    EffectDraw draw{};
    draw.positions.assign(g->positions, g->positions + g->vertexCount);
    if (g->colours)
    {
        // The colour of vertex i is entry i + 1, so the copy starts one past the beginning.
        draw.colours.assign(g->colours + 1, g->colours + 1 + g->vertexCount);
    }
    // Each coordinate is two floats: 4 coordinates copy 8 values.
    draw.coordinates.assign(g->coordinates, g->coordinates + 2 * g->coordinateCount);
    if (g->elementCount > 0)
    {
        const DISP_Element& element = g->elements[0];
        draw.triangles = element.faceCount;
        draw.subMaterial = element.materialNumber;
        for (std::uint32_t f = 0; f < element.faceCount; ++f)
        {
            draw.faceVertices.insert(draw.faceVertices.end(), element.faces[f].vertices, element.faces[f].vertices + 3);
        }
    }
    draw.drawFlags = DISP_CurrentContext ? DISP_CurrentContext->baseRenderFlags : 0;
    g_draws.push_back(std::move(draw));
}
} // namespace

EffectDrawRecorder::EffectDrawRecorder() : m_saved(DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render)
{
    DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = Record;
    g_draws.clear();
}

EffectDrawRecorder::~EffectDrawRecorder()
{
    DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = m_saved;
    g_draws.clear();
}

std::vector<EffectDraw> EffectDrawRecorder::Take()
{
    // Leaves the list empty, so the next take starts with the draws that follow.
    return std::exchange(g_draws, {});
}
