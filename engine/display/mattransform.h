// The transform words of a material level (U and V): a scale in the high bits, an offset in the low 16
// bits shifted up, and a 4-bit rotation index spread over bits 0 and 16 of both words. Other modules edit
// levels through these operations.
#pragma once

#include <cstdint>

// The words that read as scale 1 and offset 0.
inline constexpr std::uint32_t MAT_NEUTRAL_WORD = 0x08001000;

// The float whose bits are the word with its low 17 bits cleared; 1.0 for a neutral word.
float MAT_GetScale(std::uint32_t word);
// The float whose bits are the word shifted left by 16; 0.0 for a neutral word.
float MAT_GetOffset(std::uint32_t word);
// Bits 17-31 of the word from bits 17-31 of the float's bits; bits 0-16 kept.
void MAT_SetScaleBits(std::uint32_t* word, std::uint32_t floatBits);
// Bits 1-15 of the word from bits 17-31 of the float's bits; bit 0 and bits 16-31 kept.
void MAT_PackBitsLow15(std::uint32_t* word, std::uint32_t floatBits);
// k = turns x 16 (rounded) into U bits 16 and 0 and V bits 16 and 0, from the high bit down.
void MAT_SetRotation(std::uint32_t* u, std::uint32_t* v, float turns);
// k / 16.
float MAT_GetRotation(std::uint32_t u, std::uint32_t v);
// The rotation index k (0 to 15, k x 22.5 degrees).
std::uint32_t MAT_GetRotationIndex(std::uint32_t u, std::uint32_t v);
