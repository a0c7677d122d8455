/*
 * Blends, adds and multiplies packed colours of four 8-bit channels, and converts between RGB
 * bytes and hue, lightness and saturation. DISP_InitColourTables has to run before the lookup
 * tables are used, as they hold zeros until then. Saturation is stored inverted, 0 for a full
 * colour and 1 for grey, and both conversions keep to that.
 */
#include "engine/display/colour.h"

#include <algorithm>
#include <bit>
#include <cmath>

std::uint8_t DISP_ColorIdentityTable[256];
std::uint8_t DISP_ColorCurveTable[256];
const std::uint8_t* DISP_ColorScaleTable = DISP_ColorIdentityTable;

namespace
{
// Entry n clears the top n bits of each byte, where a shift right by n brings in bits of the
// neighbouring channel.
constexpr std::uint32_t kMasks[8] = {0xFFFFFFFF, 0x7F7F7F7F, 0x3F3F3F3F, 0x1F1F1F1F,
                                     0x0F0F0F0F, 0x07070707, 0x03030303, 0x01010101};

// Wraps by one turn only, which is enough for a hue from 0 to 1 shifted by a third. The value
// rises from p to q, stays there, falls back and rests at p.
float HueChannel(float p, float q, float h)
{
    if (h < 0.0f)
    {
        h += 1.0f;
    }
    if (h > 1.0f)
    {
        h -= 1.0f;
    }
    if (h < 1.0f / 6.0f)
    {
        return p + (q - p) * 6.0f * h;
    }
    if (h < 0.5f)
    {
        return q;
    }
    if (h < 2.0f / 3.0f)
    {
        return p + (q - p) * (2.0f / 3.0f - h) * 6.0f;
    }
    return p;
}

std::int32_t Byte(float v)
{
    return std::clamp(static_cast<std::int32_t>(std::lround(v * 255.0f)), 0, 255);
}
} // namespace

void DISP_InitColourTables()
{
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        DISP_ColorIdentityTable[i] = static_cast<std::uint8_t>(i);
        // Three squarings, each scaled back by 256, approximate the eighth power: 128 goes 64, 16,
        // 1, and 255 ends at 248.
        const std::uint32_t a = ((i * i >> 8) * (i * i >> 8)) >> 8;
        DISP_ColorCurveTable[i] = static_cast<std::uint8_t>((a * a) >> 8);
    }
    DISP_ColorScaleTable = DISP_ColorIdentityTable;
}

std::uint32_t DISP_ColorLerp(std::uint32_t a, std::uint32_t b, float t)
{
    // The ends are returned exactly because the sum below falls short: seven truncated shares of
    // 255 add up to only 247.
    if (t >= 0.98f)
    {
        return b;
    }
    if (t <= 0.02f)
    {
        return a;
    }
    const std::uint32_t f = DISP_ColorFraction(t);
    std::uint32_t sum = 0;
    // Each bit of the fraction picks b or a for a share of 1/2 down to 1/128; bit 0 is not used. A
    // fraction of 0x80 between 0 and 200 gives 100. No channel can carry into the next, as its sum
    // stays at 247 or below.
    for (int bit = 7; bit >= 1; --bit)
    {
        sum += ((f & (1u << bit)) ? b : a) >> (8 - bit) & kMasks[8 - bit];
    }
    return sum;
}

void DISP_ColorAddSatArray(std::uint32_t c, const std::uint32_t* in, std::int32_t n, std::uint32_t* out)
{
    for (std::int32_t i = 0; i < n; ++i)
    {
        out[i] = in[i];
        DISP_ColorAddSat(&out[i], c);
    }
}

void DISP_ColorModulateArray(const std::uint32_t* in, const std::uint32_t* factors, std::int32_t n, std::uint32_t* out)
{
    for (std::int32_t i = 0; i < n; ++i)
    {
        std::uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            // Dividing by 256 instead of 255 means a factor of 255 still darkens slightly: 255
            // becomes 254.
            result |= ((in[i] >> shift & 0xFF) * (factors[i] >> shift & 0xFF) >> 8) << shift;
        }
        out[i] = result;
    }
}

void DISP_RGBToHSL(std::int32_t r, std::int32_t g, std::int32_t b, float* hue, float* lightness, float* saturation)
{
    const float rf = static_cast<float>(r) / 255.0f;
    const float gf = static_cast<float>(g) / 255.0f;
    const float bf = static_cast<float>(b) / 255.0f;
    const float high = std::max({rf, gf, bf});
    const float low = std::min({rf, gf, bf});
    const float l = (high + low) / 2.0f;
    *lightness = l;
    // Greys leave early, because the range of 0 would be a divisor in the hue, and for black in
    // the saturation too.
    if (high == low)
    {
        *hue = 0.0f;
        *saturation = 1.0f;
        return;
    }
    const float range = high - low;
    const float s = l <= 0.5f ? range / (high + low) : range / (2.0f - high - low);
    float h;
    if (high == rf)
    {
        h = (gf - bf) / range;
    }
    else if (high == gf)
    {
        h = (bf - rf) / range + 2.0f;
    }
    else
    {
        h = (rf - gf) / range + 4.0f;
    }
    h *= 60.0f;
    // Red with more blue than green gives a negative angle: (255, 0, 128) yields about -30
    // degrees, which becomes 330.
    if (h < 0.0f)
    {
        h += 360.0f;
    }
    *hue = h / 360.0f;
    *saturation = 1.0f - s;
}

void DISP_HSLToRGB(float hue, float lightness, float saturation, std::int32_t* r, std::int32_t* g, std::int32_t* b)
{
    const float s = 1.0f - saturation;
    const float l = lightness;
    if (s == 0.0f)
    {
        *r = *g = *b = Byte(l);
        return;
    }
    // p and q are the lowest and highest channel values. Hue 0, lightness 0.5 and stored
    // saturation 0 give q = 1 and p = 0, hence pure red.
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    *r = Byte(HueChannel(p, q, hue + 1.0f / 3.0f));
    *g = Byte(HueChannel(p, q, hue));
    *b = Byte(HueChannel(p, q, hue - 1.0f / 3.0f));
}
