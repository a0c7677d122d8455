// stand-in: see displaysteps.h.
#include "engine/modifiers/displaysteps.h"

void MDF_Water_BeginFrame() {}

namespace
{
constexpr int kGlowObjects = 32;
int g_glowObjectCount = 0;
} // namespace

unsigned char MDF_GlowPass_CompositePending = 0;

void MDF_GlowPass_AddObject(OBJ_GameObject*)
{
    g_glowObjectCount = g_glowObjectCount < kGlowObjects ? g_glowObjectCount + 1 : kGlowObjects;
}

int MDF_GlowPass_ObjectCount()
{
    return g_glowObjectCount;
}

void MDF_GlowPass_Render()
{
    g_glowObjectCount = 0;
}

void MDF_GlowPass_Composite()
{
    MDF_GlowPass_CompositePending = 0;
}

void MDF_SpriteField_DrawAll() {}
