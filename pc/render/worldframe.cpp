/*
 * Runs the renderer's closing steps of a world view. RND_EndView must come after RND_SceneEnd,
 * since it discards the casters that the shadow maps are drawn from.
 */
#include "pc/render/worldframe.h"

#include "engine/display/displaycontext.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/pcheatdistortion.h"
#include "pc/render/pcocclusion.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pcshadowmanager.h"
#include "pc/render/pcwaterpass.h"

void RND_PostProcessPasses(DISP_DisplayContext* context)
{
    if (!g_PCRender.device)
    {
        return;
    }
    DISP_CurrentContext = context;
    const PCRenderSettings& settings = PC_Settings();
    g_PCShadowManager.UpdateTextureMatrices();
    g_PCAlphaMaskList.FlushAlphaMask();
    if (DISP_IsHaloPassOn())
    {
        g_PCOcclusionManager.Render();
    }
    if (DISP_IsWaterPathOn())
    {
        g_PCWaterPass.Render();
    }
    if (settings.switches[PC_SWITCH_HEAT_SHIMMERING])
    {
        g_PCHeatDistortion.Render();
    }
    PCRunPostProcessing();
}

void RND_SceneEnd()
{
    if (g_PCRender.device)
    {
        PCRenderShadowMaps();
    }
}

void RND_EndView()
{
    // Not tied to a device, unlike the two steps above: recorded casters are dropped even when no
    // shadow map was drawn from them.
    g_PCShadowManager.DiscardCasters();
}
