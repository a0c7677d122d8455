// Renderer option blending for activation zones: each routine blends the current parameters of one
// renderer option (21 colour diffusion, 22 soft glow, 25 colour balance, 26 contrast and tint, 27 colour
// curve) toward a zone's values by a weight w from 0 to 1 and switches the option on or off. An option
// whose lock byte is set (MDF_LockRenderOptionBlend) is left alone: an effect or a script owns it.
#pragma once

#include <cstdint>

// Option 21: mode bits 0-2 (parameters 0, 1 and 6), then five values of which the low bytes count: the
// second word gives parameter 3, the third 5, the fourth 4, the fifth 2, the sixth 7.
struct COL_ZoneOption21
{
    std::uint32_t mode;
    std::uint32_t words[5];
};

// Option 27: parameters 0 to 5.
struct COL_ZoneOption27
{
    float first;
    std::uint32_t second, third;
    float fourth;
    std::uint32_t fifth, sixth;
};

void COL_BlendZoneOption21(const COL_ZoneOption21* zone, float w);
void COL_BlendZoneOption22(std::uint32_t zone, float w);
void COL_BlendZoneOption25(const std::uint8_t* zone, float w);
void COL_BlendZoneOption26(const std::uint8_t* zone, float w);
void COL_BlendZoneOption27(const COL_ZoneOption27* zone, float w);
// Copies mode bits 0-2 and the second, fourth, fifth and sixth words; the third word becomes 0.
void COL_CopyZoneOption21(const COL_ZoneOption21* source, COL_ZoneOption21* destination);
