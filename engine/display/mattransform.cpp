/*
 * Packs scale, offset and rotation into 32-bit words by editing raw float bits. The setters clear
 * only their own, disjoint bits, so they can run in any order without disturbing one another.
 */
#include "engine/display/mattransform.h"

#include <bit>

namespace
{
bool IsNeutral(std::uint32_t word)
{
    // An all-zero word counts as well, so a cleared level reads as scale 1 instead of scale 0.
    return word == 0 || word == MAT_NEUTRAL_WORD;
}

// The float 49152.0 has a unit in the last place of 1/256: adding a fraction puts round(t x 256) in
// its low byte.
constexpr float kFractionBase = 49152.0f;
} // namespace

float MAT_GetScale(std::uint32_t word)
{
    return IsNeutral(word) ? 1.0f : std::bit_cast<float>(word & ~0x1FFFFu);
}

float MAT_GetOffset(std::uint32_t word)
{
    return IsNeutral(word) ? 0.0f : std::bit_cast<float>(word << 16);
}

void MAT_SetScaleBits(std::uint32_t* word, std::uint32_t floatBits)
{
    *word = (*word & 0x1FFFFu) | (floatBits & ~0x1FFFFu);
}

void MAT_PackBitsLow15(std::uint32_t* word, std::uint32_t floatBits)
{
    *word = (*word & ~0xFFFEu) | ((floatBits >> 17) << 1 & 0xFFFEu);
}

void MAT_SetRotation(std::uint32_t* u, std::uint32_t* v, float turns)
{
    // Whole turns land above the low byte and drop out: 0.25 and 1.25 both leave 64 there, giving
    // k = 4.
    const std::uint32_t f = std::bit_cast<std::uint32_t>(kFractionBase + turns);
    *u &= ~0x10001u;
    *v &= ~0x10001u;
    *u |= (f >> 7 & 1) << 16 | (f >> 6 & 1);
    *v |= (f >> 5 & 1) << 16 | (f >> 4 & 1);
}

float MAT_GetRotation(std::uint32_t u, std::uint32_t v)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(kFractionBase) | MAT_GetRotationIndex(u, v) << 4;
    return std::bit_cast<float>(bits) - kFractionBase;
}

std::uint32_t MAT_GetRotationIndex(std::uint32_t u, std::uint32_t v)
{
    return (u >> 16 & 1) << 3 | (u & 1) << 2 | (v >> 16 & 1) << 1 | (v & 1);
}
