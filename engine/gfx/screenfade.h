// stand-in: the special effects are not built yet: a full-screen colour fade is only recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Creates the full-screen colour fade (or creates it again): fade-in, hold and fade-out in seconds.
void GFX_StartScreenFade(std::uint32_t colour, float fadeIn, float hold, float fadeOut);
// Test control: the fades started since the last take ("0x00000000 0 0.001 0.3").
std::vector<std::string> GFX_TakeScreenFades();
