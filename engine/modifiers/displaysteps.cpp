// stand-in: see displaysteps.h.
#include "engine/modifiers/displaysteps.h"

#include "engine/display/displayhooks.h"
#include "engine/display/renderobject.h"

namespace
{
constexpr int kGlowObjects = 32;
OBJ_GameObject* g_glowObjects[kGlowObjects];
int g_glowObjectCount = 0;
bool g_glowOverflowLogged = false;
} // namespace

unsigned char MDF_GlowPass_CompositePending = 0;

void MDF_GlowPass_AddObject(OBJ_GameObject* object)
{
    if (g_glowObjectCount < kGlowObjects)
    {
        g_glowObjects[g_glowObjectCount++] = object;
    }
    else if (!g_glowOverflowLogged)
    {
        // Such an object is drawn nowhere this frame.
        DISP_LogPrintf("More than %d glowing objects in a frame: the rest are not drawn\n", kGlowObjects);
        g_glowOverflowLogged = true;
    }
}

int MDF_GlowPass_ObjectCount()
{
    return g_glowObjectCount;
}

void MDF_GlowPass_Render()
{
    for (int i = 0; i < g_glowObjectCount; ++i)
    {
        DISP_RenderObject(g_glowObjects[i]);
    }
    g_glowObjectCount = 0;
    g_glowOverflowLogged = false;
}

void MDF_GlowPass_Composite()
{
    MDF_GlowPass_CompositePending = 0;
}

void MDF_SpriteField_DrawAll() {}
