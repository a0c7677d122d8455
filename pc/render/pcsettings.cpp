/*
 * Holds the settings record and answers the renderer's yes-or-no questions about it. Every query
 * reads the record afresh, so a changed setting counts from the next call.
 */
#include "pc/render/pcsettings.h"

PCRenderSettings& PC_Settings()
{
    // Built on the first call, so initialisers in other source files can use it too.
    static PCRenderSettings settings;
    return settings;
}

bool PC_HasCapability(std::uint32_t bits)
{
    // One matching bit is enough when several are passed.
    return (PC_Settings().capabilities & bits) != 0;
}

int PC_ShadowTechnique()
{
    // The default word 0x7898 shifted by 10 is 30, whose low two bits give technique 2.
    return static_cast<int>((PC_Settings().features >> PC_FEATURE_SHADOW_TECHNIQUE_SHIFT) & 3);
}

bool PC_ShadowsAllowed()
{
    const PCRenderSettings& settings = PC_Settings();
    return settings.quality[3] > 0 && (settings.features & PC_FEATURE_SHADOWS) &&
           (settings.capabilities & PC_CAPS_PIXEL_SHADERS_11);
}

namespace
{
// The user switch behind each post-processing option (the video options' numbering); -1: none.
constexpr int kEffectSwitches[31] = {-1, 15, -1, -1, 17, -1, -1, -1, 11, -1, -1, -1, -1, -1, -1, -1,
                                     -1, 12, -1, -1, -1, 2,  13, -1, -1, 14, 14, 14, -1, 16, -1};
} // namespace

std::int32_t PC_EffectSwitch(int id)
{
    // The range test must come first, as it guards the table lookup.
    if (id < 0 || id >= 31 || kEffectSwitches[id] < 0)
    {
        return 0;
    }
    return PC_Settings().switches[kEffectSwitches[id]];
}

std::int32_t PC_IsRenderFeatureOn(int id)
{
    const PCRenderSettings& settings = PC_Settings();
    const bool master = (settings.features & PC_FEATURE_EFFECTS) != 0;
    switch (id)
    {
    // Returned raw, without the master bit; the other options are reduced to 0 or 1.
    case 17:
        return PC_EffectSwitch(id);
    case 1:
    case 4:
    case 8:
    case 22:
    case 25:
    case 26:
    case 27:
    case 29:
        return PC_EffectSwitch(id) != 0 && master ? 1 : 0;
    case 21:
        return PC_EffectSwitch(id) != 0 && master && (settings.capabilities & PC_CAPS_COLOR_DIFFUSION) ? 1 : 0;
    default:
        return 0;
    }
}
