/*
 * Calls the world-frame passes one after another on the renderer's global managers, asking for the
 * halo, water and heat conditions at the moment each pass is due. The remaining passes run without
 * a condition.
 */
#include "tests/support/world_frame_passes.h"

#include "pc/render/pcdrawlist.h"
#include "pc/render/pcheatdistortion.h"
#include "pc/render/pcocclusion.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pcshadowmanager.h"
#include "pc/render/pcwaterpass.h"

namespace
{
// Index of the entry in the settings' switches that turns heat distortion on.
constexpr int kHeatSwitch = 18;
} // namespace

void TEST_BeginWorldFrame()
{
    g_PCShadowManager.DiscardCasters();
}

void TEST_RunWorldFramePasses()
{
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
    if (settings.switches[kHeatSwitch])
    {
        g_PCHeatDistortion.Render();
    }
    PCRunPostProcessing();
    PCRenderShadowMaps();
}
