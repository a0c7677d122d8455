/*
 * Gathers glowing trails and objects through the frame and draws them in one go in
 * MDF_GlowPass_Render, which empties both lists and steps the frame number on every path. The
 * user's glow settings are asked at drawing time, so the lists fill even while a glow is off.
 * MDF_GlowPass_Composite comes after Render and does nothing unless the pending flag is set.
 */
#include "engine/modifiers/glowpass.h"

#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/renderobject.h"
#include "engine/modifiers/trailmdf.h"
#include "pc/render/pcglowcomposite.h"
#include "pc/render/pcsettings.h"

#include <algorithm>

namespace
{
// Display-context marks of the glow pass.
constexpr std::uint32_t kStateClear = 0x400;
constexpr std::uint32_t kStateSet = 0x2;
constexpr std::uint32_t kRenderFlagsSet = 0x800;

// Slots may be null after MDF_GlowPass_ForgetTrail, so a reader has to test each one.
MDF_TrailData* g_trails[MDF_GLOW_LIST_SIZE];
int g_trailCount = 0;
OBJ_GameObject* g_objects[MDF_GLOW_LIST_SIZE];
int g_objectCount = 0;
// The objects the latest pass drew; the list itself fills again before the next pass.
OBJ_GameObject* g_drawn[MDF_GLOW_LIST_SIZE];
int g_drawnCount = 0;
bool g_objectOverflowLogged = false;
std::uint32_t g_frame = 0;

bool TrailGlowOn()
{
    return PC_Settings().trailGlow != 0;
}

bool ObjectGlowOn()
{
    return PC_Settings().objectGlow != 0;
}

void EmptyLists()
{
    g_trailCount = 0;
    g_objectCount = 0;
    g_objectOverflowLogged = false;
}

void NextFrame()
{
    // 0 stands for "never drawn" in the trails.
    if (++g_frame == 0)
    {
        g_frame = 1;
    }
}
} // namespace

unsigned char MDF_GlowPass_CompositePending = 0;

void MDF_GlowPass_AddTrail(MDF_TrailData* trail)
{
    g_trails[g_trailCount % MDF_GLOW_LIST_SIZE] = trail;
    if (g_trailCount < MDF_GLOW_LIST_SIZE)
    {
        ++g_trailCount;
    }
}

// Clears every matching slot, as a trail may have been added more than once, and leaves the count
// alone so the other entries keep their places. A slot left as it was would have Render follow a
// pointer to a destroyed trail.
void MDF_GlowPass_ForgetTrail(const MDF_TrailData* trail)
{
    for (int i = 0; i < g_trailCount; ++i)
    {
        if (g_trails[i] == trail)
        {
            g_trails[i] = nullptr;
        }
    }
}

void MDF_GlowPass_AddObject(OBJ_GameObject* object)
{
    if (g_objectCount < MDF_GLOW_LIST_SIZE)
    {
        g_objects[g_objectCount++] = object;
    }
    else if (!g_objectOverflowLogged)
    {
        // Such an object is drawn nowhere this frame.
        DISP_LogPrintf("More than %d glowing objects in a frame: the rest are not drawn\n", MDF_GLOW_LIST_SIZE);
        g_objectOverflowLogged = true;
    }
}

int MDF_GlowPass_ObjectCount()
{
    return g_objectCount;
}

int MDF_GlowPass_TrailCount()
{
    return g_trailCount;
}

// Compares addresses without following them, so an object destroyed since the pass does no harm
// here.
bool MDF_GlowPass_Drew(const OBJ_GameObject* object)
{
    return std::find(g_drawn, g_drawn + g_drawnCount, object) != g_drawn + g_drawnCount;
}

std::uint32_t MDF_GlowPass_Frame()
{
    return g_frame;
}

bool MDF_GlowPass_Available()
{
    const PCRenderSettings& settings = PC_Settings();
    return (settings.capabilities2 & PC_CAPS2_DEST_ALPHA_BLEND) && (settings.features & PC_FEATURE_EFFECTS);
}

int MDF_GlowPass_Render()
{
    if (DISP_DisplayContext* context = DISP_CurrentContext)
    {
        context->renderStateFlags = (context->renderStateFlags & ~kStateClear) | kStateSet;
        context->currentRenderFlags |= kRenderFlagsSet;
    }
    // Reset before the early return, so that a pass which draws no objects also reports none.
    g_drawnCount = 0;
    if (!MDF_GlowPass_Available())
    {
        // The lists hold bare pointers valid for this frame, so they are emptied even when nothing
        // can be drawn.
        EmptyLists();
        NextFrame();
        return 0;
    }
    if ((g_trailCount > 0 && TrailGlowOn()) || (g_objectCount > 0 && ObjectGlowOn()))
    {
        MDF_GlowPass_CompositePending = 1;
        PCGlowClearMask();
    }
    // The number has to step before the loop, which stamps each drawn trail with it. Going from 7
    // to 8, a trail held in two slots is drawn and stamped 8 at the first and skipped at the
    // second.
    NextFrame();
    int drawn = 0;
    if (TrailGlowOn())
    {
        for (int i = g_trailCount; i-- > 0;)
        {
            MDF_TrailData* trail = g_trails[i];
            if (trail && trail->lastDrawnFrame != g_frame)
            {
                MDF_Trail_Draw(trail);
                trail->lastDrawnFrame = g_frame;
                ++drawn;
            }
        }
    }
    g_trailCount = 0;
    if (ObjectGlowOn())
    {
        for (int i = 0; i < g_objectCount; ++i)
        {
            DISP_RenderObject(g_objects[i]);
        }
        // Copied before the count is reset below, for MDF_GlowPass_Drew to search until the next
        // pass.
        std::copy_n(g_objects, g_objectCount, g_drawn);
        g_drawnCount = g_objectCount;
    }
    g_objectCount = 0;
    g_objectOverflowLogged = false;
    return drawn;
}

void MDF_GlowPass_Composite()
{
    if (!MDF_GlowPass_CompositePending || !MDF_GlowPass_Available() || (!TrailGlowOn() && !ObjectGlowOn()))
    {
        return;
    }
    MDF_GlowPass_CompositePending = 0;
    PCGlowComposite();
}
