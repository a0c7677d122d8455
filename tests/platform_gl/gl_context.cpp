/*
 * Makes the offscreen context on the first call and hands each caller the same pointer.
 */
#include "tests/platform_gl/gl_context.h"

PLAT_GlOffscreen* TEST_GlContext()
{
    static PLAT_GlOffscreen* const offscreen = PLAT_GlOffscreen::Create().release();
    return offscreen;
}
