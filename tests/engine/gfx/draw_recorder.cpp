/*
 * Swaps the render entry of the display's geometry type for a function that copies each object's
 * draw into a file-wide list, and puts the saved entry back on destruction. The entry is a plain
 * function pointer, so the list and the active recorder sit in file variables. The list is emptied
 * on construction, not on destruction.
 */
#include "tests/engine/gfx/draw_recorder.h"

#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

namespace
{
DrawRecorder* g_active = nullptr;
std::vector<Draw> g_draws;

void Record(OBJ_GameObject* object)
{
    OBJ_Visual* visual = object->base->visual;
    auto* geometry = reinterpret_cast<DISP_Geometry*>(visual->graphicObject);
    Draw draw{object, visual->material, {}, {}, 0, {}, object->secondFlags};
    for (std::uint32_t e = 0; e < geometry->elementCount; ++e)
    {
        draw.materials.push_back(geometry->elements[e].materialNumber);
        draw.faces.push_back(geometry->elements[e].faceCount);
    }
    // Geometry without colours or without vertices records 0.
    draw.firstColour = geometry->colours && geometry->vertexCount ? geometry->colours[1] : 0;
    const float* t = object->matrices[0].m[3];
    draw.translation = {t[0], t[1], t[2]};
    g_draws.push_back(draw);
    if (g_active && g_active->onDraw)
    {
        g_active->onDraw(object);
    }
}
} // namespace

DrawRecorder::DrawRecorder() : m_saved(DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render)
{
    g_draws.clear();
    g_active = this;
    DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = Record;
}

DrawRecorder::~DrawRecorder()
{
    DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = m_saved;
    g_active = nullptr;
}

std::vector<Draw>& DrawRecorder::draws()
{
    return g_draws;
}
