// stand-in: see renderoptions.h.
#include "pc/render/renderoptions.h"

#include <cstdint>

namespace
{
constexpr int kOptions = 31;
constexpr int kParameters = 10;

std::uint32_t s_bits;
float s_parameters[kOptions][kParameters];

bool Known(int id, int parameter = 0)
{
    return id >= 0 && id < kOptions && parameter >= 0 && parameter < kParameters;
}
} // namespace

void DISP_SetRenderOption(int id, int on)
{
    if (Known(id))
    {
        s_bits = on ? s_bits | 1u << id : s_bits & ~(1u << id);
    }
}

int DISP_IsRenderOptionOn(int id)
{
    return Known(id) && (s_bits >> id & 1u) ? 1 : 0;
}

void DISP_SetRenderOptionParam(int id, int parameter, float value)
{
    if (Known(id, parameter))
    {
        s_parameters[id][parameter] = value;
    }
}

float DISP_GetRenderOptionParam(int id, int parameter)
{
    return Known(id, parameter) ? s_parameters[id][parameter] : 0.0f;
}
