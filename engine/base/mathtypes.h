// The engine's shared maths records: three-float vectors, quaternions and the 80-byte matrix with its
// flag word. A point p is transformed as p x M (row vectors); rows 0-2 are the axes with the axis scale
// in their fourth float, row 3 is the translation and w.
#pragma once

#include <cstddef>
#include <cstdint>

struct MATH_Vector
{
    float x, y, z;
};
static_assert(sizeof(MATH_Vector) == 12);

struct MATH_Quaternion
{
    float x, y, z, w;
};
static_assert(sizeof(MATH_Quaternion) == 16);

// Flag word bits. Any bit of MATH_MF_NOT_IDENTITY means the matrix is not the identity; 0x10 and 0x20
// belong to the code that sets them and are only cleared here.
inline constexpr std::uint32_t MATH_MF_TRANSLATION = 0x02;
inline constexpr std::uint32_t MATH_MF_ROTATION = 0x04;
inline constexpr std::uint32_t MATH_MF_SCALE = 0x08;
inline constexpr std::uint32_t MATH_MF_NOT_IDENTITY = 0x3C;

struct MATH_Matrix
{
    float m[4][4]; // m[row][column]; m[i][3] is the scale of axis i (rows 0-2), m[3][3] is w
    std::uint32_t flags;
    std::uint32_t unused[3]; // carried along, never read by the maths code
};
static_assert(sizeof(MATH_Matrix) == 80);
static_assert(offsetof(MATH_Matrix, flags) == 64);

// Archives store the first 68 bytes: rows 0-2 with their fourth floats, the translation, w, the flags.
inline constexpr std::size_t MATH_MATRIX_RECORD_SIZE = 68;
// Decodes one stored record field by field (little-endian); the unused words become 0.
void MATH_MatrixFromRecord(MATH_Matrix* out, const std::uint8_t* record);

// Constants shared by the whole engine.
inline constexpr MATH_Vector MATH_XAxis{1.0f, 0.0f, 0.0f};
inline constexpr MATH_Vector MATH_YAxis{0.0f, 1.0f, 0.0f};
inline constexpr MATH_Vector MATH_ZAxis{0.0f, 0.0f, 1.0f};
inline constexpr MATH_Vector MATH_ZeroVector{0.0f, 0.0f, 0.0f};
inline constexpr MATH_Vector MATH_UnitScale{1.0f, 1.0f, 1.0f};
inline constexpr MATH_Matrix MATH_IdentityMatrix{
    {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
    0,
    {0, 0, 0}};
