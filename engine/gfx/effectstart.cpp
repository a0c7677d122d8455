/*
 * Hands the display code one table of effect and world functions to call back; EndFrame passes on
 * the automatic list and does not check the world for null.
 */
#include "engine/display/effecthooks.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/markershapes.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/world.h"

namespace
{
void EndFrame(WOR_World* world)
{
    GFX_EndFrameEffects(&world->effectLists[GFX_LIST_AUTOMATIC]);
}
} // namespace

void GFX_InstallDisplayHooks()
{
    DISP_SetEffectHooks({EndFrame, GFX_ReserveSharedGeometry, GFX_FreeSharedGeometry, GFX_SharedGeometry,
                         GFX_ReserveElementTriangles, GFX_SharedObject, GFX_GetShape, GFX_FreeShapes,
                         WOR_ResetEffectCaches});
}
