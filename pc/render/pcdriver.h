// The PC display driver: the renderer's implementations of the 26 driver slots, the frame start that the
// display layer calls directly, and the conversions of engine colours and matrices to the device's forms.
#pragma once

#include <cstdint>

struct DISP_DisplayContext;
struct MATH_Matrix;

// Writes the 26 slots; returns 1.
std::int32_t DISP_InstallPCDriver(DISP_DisplayContext* context);
// Frame bookkeeping at the start of every display frame.
void PCBeginFrame();
// Slot 12: fog (1), palette refresh (22), 31, 32 and 35 accepted; any other id gets a debugger warning.
// Always 0.
std::intptr_t Xbox_l_Request(std::uint32_t id, std::intptr_t parameter);
// 0xAABBGGRR -> 0xAARRGGBB (and back). Inline: the vertex loops call it for every vertex.
inline std::uint32_t PCSwapRedBlue(std::uint32_t colour)
{
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}
// The colour's four bytes, lowest first (red of an engine colour), each / 255: a shader constant.
void PCColourBytesToFloats(std::uint32_t colour, float out[4]);
// With the scale bit, each of rows 0-2 is multiplied by its fourth float, which becomes 0; the last
// element is 1.0 in both cases.
void PCConvertEngineMatrix(float out[16], const MATH_Matrix* matrix);
