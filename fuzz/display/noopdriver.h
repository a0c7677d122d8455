// A driver whose slots do nothing, for the targets that draw without a device.
#pragma once

#include "engine/display/displaycontext.h"

#include <cstdint>

inline void FUZZ_NoOpDriver(DISP_DisplayContext* context)
{
    DISP_DriverInterface& d = context->driver;
    d.v_SetObjectMatrix = [](const MATH_Matrix*) {};
    d.v_SetCamera = [](DISP_Camera*) {};
    d.v_DrawRect = [](float, float, float, float, std::uint32_t, std::int32_t) {};
    d.v_SetRenderMode = [](std::int32_t, std::uint32_t, std::uint32_t) {};
    d.v_DrawElement = [](DISP_Element*, const MATH_Vector*, const float*, std::int32_t) { return std::int32_t{0}; };
}
