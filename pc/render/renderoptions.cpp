/*
 * Keeps the on/off state of the numbered screen effects as one bit per id in
 * g_PCPostProcessManager.optionBits and hands their numbered parameters to the effect objects that
 * the manager holds. Each public function passes its id through Known before it shifts a bit or
 * looks up an effect, so no state lives here.
 */
#include "pc/render/renderoptions.h"

#include "engine/display/displayhooks.h"
#include "pc/render/pcposteffects.h"
#include "pc/render/pcpostprocess.h"

namespace
{
constexpr int kAfterimage = 1;
constexpr int kCameraBlur = 4;
constexpr int kColourDiffusion = 21;

// Ids come from script data: a bad one is refused rather than ending the game.
bool Known(int id, const char* operation)
{
    if (id >= 0 && id < PC_OPTION_COUNT)
    {
        return true;
    }
    DISP_LogPrintf("%s: renderer option %d is out of range (0-30), ignored\n", operation, id);
    return false;
}
} // namespace

void DISP_SetRenderOption(int id, int on)
{
    // Colour diffusion is always on; its parameter 0 steers it.
    if (!Known(id, "DISP_SetRenderOption") || id == kColourDiffusion)
    {
        return;
    }
    PCPostProcessManager& manager = g_PCPostProcessManager;
    // Read before the bits change below, as the skip flags depend on the off-to-on step. Id 4
    // tests bit 0x10.
    const bool wasOn = (manager.optionBits >> id & 1u) != 0;
    if (id == kAfterimage && !wasOn && on)
    {
        if (auto* afterimage = dynamic_cast<PCAfterimageEffect*>(manager.Effect(kAfterimage)))
        {
            afterimage->skip = 1;
        }
    }
    if (id == kCameraBlur)
    {
        if (auto* blur = dynamic_cast<PCCameraBlurEffect*>(manager.Effect(kCameraBlur)))
        {
            // Runs on each call for this id, also when it is switched off or was already on; only
            // the skip below needs a fresh start.
            blur->TakeReference();
            if (!wasOn && on)
            {
                blur->afterimage.skip = 1;
            }
        }
    }
    manager.optionBits = on ? manager.optionBits | 1u << id : manager.optionBits & ~(1u << id);
}

int DISP_IsRenderOptionOn(int id)
{
    return Known(id, "DISP_IsRenderOptionOn") && (g_PCPostProcessManager.optionBits >> id & 1u) ? 1 : 0;
}

void DISP_SetRenderOptionParam(int id, int parameter, float value)
{
    if (!Known(id, "DISP_SetRenderOptionParam"))
    {
        return;
    }
    // An id without an effect object drops the parameter silently.
    if (PCPostEffect* effect = g_PCPostProcessManager.Effect(id))
    {
        effect->SetParam(parameter, value);
    }
}

float DISP_GetRenderOptionParam(int id, int parameter)
{
    if (!Known(id, "DISP_GetRenderOptionParam"))
    {
        return 0.0f;
    }
    PCPostEffect* effect = g_PCPostProcessManager.Effect(id);
    return effect ? effect->GetParam(parameter) : 0.0f;
}

void DISP_SetRenderOptionWithParam(int id, int on, int parameter, float value)
{
    if (!Known(id, "DISP_SetRenderOptionWithParam"))
    {
        return;
    }
    // For id 21 this call changes nothing, but the parameter below is still set.
    DISP_SetRenderOption(id, on);
    DISP_SetRenderOptionParam(id, parameter, value);
}
