// Packed engine-colour arithmetic (four 8-bit channels, red in the low byte) used by the lighting and the
// whole display layer. A factor t becomes the 8-bit fraction f = round(t x 256); near 0 and 1 it snaps.
#pragma once

#include <cstdint>

// The two 256-entry tables of DISP_ColorScale: the identity, and a curve that darkens the low end.
extern std::uint8_t DISP_ColorIdentityTable[256];
extern std::uint8_t DISP_ColorCurveTable[256];
// The table DISP_ColorScale maps its fraction through (the identity after DISP_InitColourTables).
extern const std::uint8_t* DISP_ColorScaleTable;
void DISP_InitColourTables();

// c x t through the set bits 7 to 3 of f; t >= 0.98 gives c, t <= 0.02 gives 0.
std::uint32_t DISP_ColorScaleBits(std::uint32_t c, float t);
// The same with f mapped through DISP_ColorScaleTable.
std::uint32_t DISP_ColorScale(std::uint32_t c, float t);
// a + (b - a) t per channel; t >= 0.98 gives b, t <= 0.02 gives a.
std::uint32_t DISP_ColorLerp(std::uint32_t a, std::uint32_t b, float t);
// Per channel min(255, out + c), from the halved sums (the lowest bit of a channel may be lost).
void DISP_ColorAddSat(std::uint32_t* out, std::uint32_t c);
// Per channel max(0, out - c).
void DISP_ColorSubSat(std::uint32_t* out, std::uint32_t c);
void DISP_ColorAddSatArray(std::uint32_t c, const std::uint32_t* in, std::int32_t n, std::uint32_t* out);
// Each channel a x b >> 8.
void DISP_ColorModulateArray(const std::uint32_t* in, const std::uint32_t* factors, std::int32_t n,
                             std::uint32_t* out);
// Hue and lightness in 0-1; the stored saturation is 1 - the saturation. DISP_HSLToRGB inverts it.
void DISP_RGBToHSL(std::int32_t r, std::int32_t g, std::int32_t b, float* hue, float* lightness,
                   float* saturation);
void DISP_HSLToRGB(float hue, float lightness, float saturation, std::int32_t* r, std::int32_t* g,
                   std::int32_t* b);
