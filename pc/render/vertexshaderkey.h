// The 96-bit key of a generated vertex shader: word 0 describes the vertex layout, transforms, lights and
// texture-coordinate generation, word 1 the lights lit per pixel; word 2 is carried along unread.
#pragma once

#include <cstdint>

struct VertexShaderKey
{
    std::uint32_t word0;
    std::uint32_t word1;
    std::uint32_t word2;

    // Word 1, then word 0; word 2 is not compared.
    static bool Less(const VertexShaderKey& a, const VertexShaderKey& b)
    {
        return a.word1 < b.word1 || (a.word1 == b.word1 && a.word0 < b.word0);
    }
};

struct VertexShaderKeyLess
{
    bool operator()(const VertexShaderKey& a, const VertexShaderKey& b) const { return VertexShaderKey::Less(a, b); }
};

// Word 0.
inline constexpr std::uint32_t VSK_TEXMODE_MASK = 0x7;
inline constexpr std::uint32_t VSK_VERTEX_LIGHTING = 0x8;
inline constexpr int VSK_LIGHT_SHIFT = 4;
inline constexpr std::uint32_t VSK_LIGHT_TYPES = 0xFFF0;
inline constexpr std::uint32_t VSK_SKINNED = 0x10000;
inline constexpr std::uint32_t VSK_SWAP_TEXSETS = 0x20000;
inline constexpr std::uint32_t VSK_COLOUR = 0x40000;
inline constexpr std::uint32_t VSK_UNTRANSFORMED = 0x80000;
inline constexpr std::uint32_t VSK_NORMAL = 0x100000;
inline constexpr int VSK_TEXSET_SHIFT = 21;
inline constexpr std::uint32_t VSK_TEXSET_MASK = 0xE00000;
inline constexpr std::uint32_t VSK_WATER = 0x1000000;
inline constexpr std::uint32_t VSK_CHROME0 = 0x2000000;
inline constexpr std::uint32_t VSK_CHROME1 = 0x4000000;
inline constexpr std::uint32_t VSK_DISPLACED = 0x8000000;
inline constexpr std::uint32_t VSK_POINT_SIZE = 0x10000000;
inline constexpr std::uint32_t VSK_PIXEL_LIGHT_VECTORS = 0x20000000;
inline constexpr std::uint32_t VSK_PIXEL_HALF_VECTORS = 0x40000000;
// Word 1.
inline constexpr std::uint32_t VSK1_FIRST_SLOT = 0x3;
inline constexpr std::uint32_t VSK1_TWO_LIGHTS = 0x4;

inline std::uint32_t VSK_LightType(std::uint32_t word0, int slot)
{
    return (word0 >> (VSK_LIGHT_SHIFT + 3 * slot)) & 7;
}
