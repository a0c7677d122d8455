#include "engine/display/placeholders.h"

#include "engine/display/effecthooks.h"

DISP_GraphicObject* DISP_GetPlaceholderShape(int n)
{
    const DISP_EffectHooks& hooks = DISP_GetEffectHooks();
    // The special effects number the shapes unsigned: a negative n names none.
    return hooks.shape ? hooks.shape(static_cast<std::uint32_t>(n)) : nullptr;
}

void DISP_ReleasePlaceholderShapes()
{
    if (DISP_GetEffectHooks().freeShapes)
    {
        DISP_GetEffectHooks().freeShapes();
    }
}
