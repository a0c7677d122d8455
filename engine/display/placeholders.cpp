// stand-in: the special effects' builder of the placeholder shapes is not built yet: each shape is a
// plain graphic-object header, which draws nothing.
#include "engine/display/placeholders.h"

#include "engine/display/gobjtypes.h"

namespace
{
DISP_GraphicObject* g_shapes[DISP_PLACEHOLDER_SHAPES] = {};
bool g_built = false;
} // namespace

DISP_GraphicObject* DISP_GetPlaceholderShape(int n)
{
    if (n < 0 || n >= DISP_PLACEHOLDER_SHAPES)
    {
        return nullptr;
    }
    if (!g_built)
    {
        for (DISP_GraphicObject*& shape : g_shapes)
        {
            shape = DISP_NewGraphicObject(DISP_TYPE_PLAIN);
            DISP_RetainGraphicObject(shape);
        }
        g_built = true;
    }
    return g_shapes[n];
}

void DISP_ReleasePlaceholderShapes()
{
    if (!g_built)
    {
        return;
    }
    for (DISP_GraphicObject*& shape : g_shapes)
    {
        DISP_FreeGraphicObject(shape);
        shape = nullptr;
    }
    g_built = false;
}
