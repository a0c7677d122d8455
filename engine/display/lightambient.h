// stand-in: the display layer's object lighting does not keep an ambient colour in the context yet; the
// renderer's vertex lighting reads it through this call, which answers black.
#pragma once

#include <cstdint>

struct DISP_DisplayContext;

// The context's ambient colour word (engine order, red in byte 0).
std::uint32_t DISP_AmbientColour(const DISP_DisplayContext* context);
