#include "pc/render/pcsettings.h"

PCRenderSettings& PC_Settings()
{
    static PCRenderSettings settings;
    return settings;
}

bool PC_HasCapability(std::uint32_t bits)
{
    return (PC_Settings().capabilities & bits) != 0;
}

int PC_ShadowTechnique()
{
    return static_cast<int>((PC_Settings().features >> PC_FEATURE_SHADOW_TECHNIQUE_SHIFT) & 3);
}
