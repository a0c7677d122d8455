// Geometry records and the rules that loading a geometry block applies to what it reads: the flag
// normalisation and the clamp of face indices into the vertex and coordinate arrays.
#pragma once

#include <cstdint>

// Three vertex indices, three texture-coordinate indices and one word.
struct DISP_Face
{
    std::uint16_t vertices[3];
    std::uint16_t coordinates[3];
    std::uint32_t word;
};
static_assert(sizeof(DISP_Face) == 16);

// Each step sees the result of the one before: 0x1000, 0x8000, 0x10, 0x4, 0x80, 0x100.
std::uint32_t DISP_Geometry_NormaliseFlags(std::uint32_t flags);

// Indices not below their count become count - 1. An empty array leaves its indices alone rather than
// wrapping them to 0xFFFF: the loader refuses faces over a geometry without vertices.
void DISP_Geometry_ClampFaces(DISP_Face* faces, std::uint32_t faceCount, std::uint32_t vertexCount,
                              std::uint32_t coordinateCount);
