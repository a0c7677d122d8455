/*
 * Switches one global shading state on and off; an intensity word of 51 becomes 0.2.
 */
#include "engine/display/shademode.h"

DISP_ShadeModeState DISP_ShadeMode{};

void DISP_BeginShadeMode(std::uint32_t intensityWord, std::uint32_t flagWord)
{
    DISP_ShadeMode = {1, static_cast<float>(intensityWord) / 255.0f, static_cast<std::uint8_t>(flagWord & 1)};
}

void DISP_EndShadeMode()
{
    DISP_ShadeMode = {};
}
