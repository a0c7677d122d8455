// The renderer's shade mode: while it is on, the following draws are shaded with its intensity and flag.
#pragma once

#include <cstdint>

struct DISP_ShadeModeState
{
    std::uint8_t active;
    float intensity; // 0 to 1
    std::uint8_t flag;
};

extern DISP_ShadeModeState DISP_ShadeMode;

// The intensity word (0..255) and the flag word (bit 0) of the record that asks for the mode.
void DISP_BeginShadeMode(std::uint32_t intensityWord, std::uint32_t flagWord);
void DISP_EndShadeMode();
