/*
 * Turns one MenuQuad into a call of the driver's quad slot, flipping bottom-up heights first so
 * that the fade and the driver see the same corner positions.
 */
#include "menu/game/menuquad.h"

#include "engine/display/displaycontext.h"
#include "menu/game/menutransition.h"

void MENU_DrawQuad(const MenuQuad& quad)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (!context || !context->driver.v_DrawQuad)
        return;
    // A bottom-up top of 0.9 becomes 0.1.
    const float top = quad.bottomUp ? 1.0f - quad.top : quad.top;
    const float bottom = quad.bottomUp ? 1.0f - quad.bottom : quad.bottom;
    const float xs[4] = {quad.left, quad.right, quad.right, quad.left};
    const float ys[4] = {top, top, bottom, bottom};
    uint32_t colours[4];
    for (int i = 0; i < 4; ++i)
        colours[i] = APP_GetMenuRevealAlpha(xs[i], ys[i], quad.colours[i]);
    // The v pair goes in bottom first, although the corners go top first.
    context->driver.v_DrawQuad(quad.left, top, quad.right, bottom, quad.uLeft, quad.vBottom, quad.uRight, quad.vTop,
                               colours[0], colours[1], colours[2], colours[3], quad.angle, quad.blend, quad.texture);
}
