// stand-in: see worldviewsteps.h.
#include "engine/display/worldviewsteps.h"

#include "engine/display/displaycontext.h"

#include <cstdint>

void DISP_ParticleGridStep(DISP_DisplayContext* context) {}

void DISP_DrawLateList(DISP_DisplayContext* context) {}

void DISP_FlushTextLayer() {}

namespace
{
constexpr std::uint32_t kNoMaterialDrawing = 0x2000000;
} // namespace

void MAT_DrawSprites(DISP_GraphicObject*, DISP_GraphicObject*, DISP_SpriteList* sprites)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (context && !(context->currentRenderFlags & kNoMaterialDrawing))
    {
        context->driver.v_DrawSprites(sprites, context->currentVertices);
    }
}
