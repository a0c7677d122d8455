// Packed engine-colour arithmetic (four 8-bit channels, red in the low byte) used by the lighting and the
// whole display layer. A factor t becomes the 8-bit fraction f = round(t x 256); near 0 and 1 it snaps.
#pragma once

#include <bit>
#include <cstdint>

// The two 256-entry tables of DISP_ColorScale: the identity, and a curve that darkens the low end.
extern std::uint8_t DISP_ColorIdentityTable[256];
extern std::uint8_t DISP_ColorCurveTable[256];
// The table DISP_ColorScale maps its fraction through (the identity after DISP_InitColourTables).
extern const std::uint8_t* DISP_ColorScaleTable;
void DISP_InitColourTables();

// round(t x 256) as the low byte of the float t + 49152, whose unit in the last place is 1/256.
inline std::uint32_t DISP_ColorFraction(float t)
{
    return std::bit_cast<std::uint32_t>(t + 49152.0f) & 0xFF;
}

// The sum over the set bits 7 to 3 of f of c >> (8 - bit), channel by channel. Inline and branch-free:
// the per-vertex lighting calls it once per vertex and light.
inline std::uint32_t DISP_ColorScaleByBits(std::uint32_t c, std::uint32_t f)
{
    const auto term = [c, f](int bit, std::uint32_t mask) { return (c >> (8 - bit) & mask) & (0u - (f >> bit & 1)); };
    return term(7, 0x7F7F7F7F) + term(6, 0x3F3F3F3F) + term(5, 0x1F1F1F1F) + term(4, 0x0F0F0F0F) + term(3, 0x07070707);
}

// c x t through the set bits 7 to 3 of f; t >= 0.98 gives c, t <= 0.02 gives 0.
inline std::uint32_t DISP_ColorScaleBits(std::uint32_t c, float t)
{
    return t >= 0.98f ? c : t <= 0.02f ? 0 : DISP_ColorScaleByBits(c, DISP_ColorFraction(t));
}
// The same with f mapped through DISP_ColorScaleTable.
inline std::uint32_t DISP_ColorScale(std::uint32_t c, float t)
{
    return t >= 0.98f ? c : t <= 0.02f ? 0 : DISP_ColorScaleByBits(c, DISP_ColorScaleTable[DISP_ColorFraction(t)]);
}
// a + (b - a) t per channel; t >= 0.98 gives b, t <= 0.02 gives a.
std::uint32_t DISP_ColorLerp(std::uint32_t a, std::uint32_t b, float t);
// Per channel min(255, out + c), from the halved sums (the lowest bit of a channel may be lost).
inline void DISP_ColorAddSat(std::uint32_t* out, std::uint32_t c)
{
    const std::uint32_t half = (*out >> 1 & 0x7F7F7F7F) + (c >> 1 & 0x7F7F7F7F);
    const std::uint32_t overflow = (half & 0x80808080) >> 7;
    *out = (half & 0x7F7F7F7F) << 1 | overflow * 0xFF;
}
// Per channel max(0, out - c).
inline void DISP_ColorSubSat(std::uint32_t* out, std::uint32_t c)
{
    std::uint32_t complement = ~*out;
    DISP_ColorAddSat(&complement, c);
    *out = ~complement;
}
void DISP_ColorAddSatArray(std::uint32_t c, const std::uint32_t* in, std::int32_t n, std::uint32_t* out);
// Each channel a x b >> 8.
void DISP_ColorModulateArray(const std::uint32_t* in, const std::uint32_t* factors, std::int32_t n, std::uint32_t* out);
// Hue and lightness in 0-1; the stored saturation is 1 - the saturation. DISP_HSLToRGB inverts it.
void DISP_RGBToHSL(std::int32_t r, std::int32_t g, std::int32_t b, float* hue, float* lightness, float* saturation);
void DISP_HSLToRGB(float hue, float lightness, float saturation, std::int32_t* r, std::int32_t* g, std::int32_t* b);
