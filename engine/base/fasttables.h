// The maths module's start-up: the lookup tables behind the fast square root, reciprocal, reciprocal
// square root, sine and cosine, and the gradient-noise tables that modifiers and effects sample.
// The mantissa tables hold values that are added to a prepared sign-and-exponent field.
#pragma once

#include <bit>
#include <cstdint>

// Index (float bits >> 13) & 0x7FF: the lowest exponent bit, then the ten highest mantissa bits.
extern std::uint32_t MATH_FastSqrtTable[2048];
extern std::uint32_t MATH_FastInvSqrtTable[2048];
// Index (float bits >> 13) & 0x3FF.
extern std::uint32_t MATH_FastReciprocalTable[1024];
// sin(i x pi / 512).
extern float MATH_SineTable[1024];

// 512 / pi: radians to sine-table steps.
inline constexpr float MATH_SineFactor = static_cast<float>(512.0 / 3.14159265358979323846);
// Adding 3 x 2^51 to a double leaves the nearest integer (ties to even) in the low 32 bits.
inline constexpr double MATH_RoundingConstant = 6755399441055744.0;

// Perlin's reference gradient-noise tables with B = 256: entries 256..513 repeat entries 0..257.
struct MATH_NoiseTableSet
{
    std::int32_t p[514];
    float g3[514][3];
    float g2[514][2];
    float g1[514];
};
extern MATH_NoiseTableSet MATH_NoiseTables;

// Seeds the C-library generator with 1, then fills every table (the noise tables draw from it).
void MATH_Init();
// Fills MATH_NoiseTables from the C-library generator in its current state.
void MATH_InitNoiseTables();

// The table forms. Square root and reciprocal square root are for x > 0, the reciprocal for x != 0.
// inline: solvers call them per joint, and a call costs as much as the lookup.
inline float MATH_FastSqrt(float x)
{
    const std::uint32_t b = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t exponent = (((b & 0x7F800000u) + 0x3F800000u) >> 1) & 0x7F800000u;
    return std::bit_cast<float>(exponent + MATH_FastSqrtTable[(b >> 13) & 0x7FF]);
}

inline float MATH_FastInvSqrt(float x)
{
    const std::uint32_t b = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t exponent = ((0xBD800000u - (b & 0x7F800000u)) >> 1) & 0x7F800000u;
    return std::bit_cast<float>(exponent + MATH_FastInvSqrtTable[(b >> 13) & 0x7FF]);
}

inline float MATH_FastReciprocal(float x)
{
    const std::uint32_t b = std::bit_cast<std::uint32_t>(x);
    return std::bit_cast<float>(MATH_FastReciprocalTable[(b >> 13) & 0x3FF] + 0x7E800000u - (b & 0xFF800000u));
}

float MATH_FastSin(float angle);
float MATH_FastCos(float angle);
