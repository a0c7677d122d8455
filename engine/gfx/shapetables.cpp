#include "engine/gfx/shapetables.h"

#include "engine/gfx/shapemesh.h"

#include <numbers>
#include <span>

namespace
{
enum class Kind : std::uint8_t
{
    Sphere,  // m rings, n segments, radius r, centre at
    Prism,   // n sides, radius r, from z = a to z = b, centre caps when m is 1
    Cone,    // n sides, radius r, base at z = a, apex at z = b, centre base when m is 1
    Dart,    // n sides, radius r, neck at z = a, tip at z = b, vanes reaching c
    Box,     // from at, size (r, a, b)
    Polygon, // n sides, radius r, first corner at angle a, centre at
};

struct Part
{
    Kind kind;
    GFX_ShapeAxis axis;
    int n;
    int m;
    float r;
    float a;
    float b;
    float c;
    MATH_Vector at;
};

constexpr float kPi = std::numbers::pi_v<float>;
constexpr GFX_ShapeAxis Z = GFX_ShapeAxis::Z, X = GFX_ShapeAxis::X, Y = GFX_ShapeAxis::Y;

// 3: an eight-sided cone of height 1, apex up.
constexpr Part kCone[] = {{Kind::Cone, Z, 8, 0, 0.25f, 0.0f, 0.5f, 0, {}}};
// 4 (built at scale 0.5): a post with a crossbar, two eight-sided bars.
constexpr Part kCross[] = {{Kind::Prism, Z, 8, 0, 0.05f, 0.0f, 1.0f, 0, {}},
                           {Kind::Prism, X, 8, 0, 0.05f, -0.35f, 0.35f, 0, {0.0f, 0.0f, 0.7f}}};
// 5: a cone pointing down at the origin under a stem.
constexpr Part kDownCone[] = {{Kind::Cone, Z, 16, 1, 0.25f, 0.25f, 0.0f, 0, {}},
                              {Kind::Prism, Z, 8, 1, 0.08f, 0.25f, 0.5f, 0, {}}};
// 8: an arrow along z, one unit long.
constexpr Part kArrow[] = {{Kind::Prism, Z, 16, 0, 0.05f, 0.0f, 0.35f, 0, {}},
                           {Kind::Cone, Z, 16, 1, 0.12f, 0.35f, 0.5f, 0, {}}};
// 9: three finned axes out of a small ball.
constexpr Part kAxes[] = {{Kind::Sphere, Z, 6, 4, 0.06f, 0, 0, 0, {}},
                          {Kind::Dart, X, 3, 0, 0.02f, 0.35f, 0.5f, 0.07f, {}},
                          {Kind::Dart, Y, 3, 0, 0.02f, 0.35f, 0.5f, 0.07f, {}},
                          {Kind::Dart, Z, 3, 0, 0.02f, 0.35f, 0.5f, 0.07f, {}}};
// 10: a flat compass: a square and four points.
constexpr Part kCompass[] = {{Kind::Polygon, Z, 4, 0, 0.1f, kPi / 4, 0, 0, {}},
                             {Kind::Polygon, Z, 3, 0, 0.06f, 0.0f, 0, 0, {0.2f, 0.0f, 0.0f}},
                             {Kind::Polygon, Z, 3, 0, 0.06f, kPi / 2, 0, 0, {0.0f, 0.2f, 0.0f}},
                             {Kind::Polygon, Z, 3, 0, 0.06f, kPi, 0, 0, {-0.2f, 0.0f, 0.0f}},
                             {Kind::Polygon, Z, 3, 0, 0.06f, 3 * kPi / 2, 0, 0, {0.0f, -0.2f, 0.0f}}};
// 11: a ball of radius 1; 12: one of radius 0.5.
constexpr Part kBall[] = {{Kind::Sphere, Z, 8, 6, 0.5f, 0, 0, 0, {}}};
constexpr Part kSmallBall[] = {{Kind::Sphere, Z, 8, 4, 0.25f, 0, 0, 0, {}}};
// 28: a lamp: a bulb on a socket on a square foot.
constexpr Part kLamp[] = {{Kind::Sphere, Z, 8, 4, 0.15f, 0, 0, 0, {0.0f, 0.0f, 0.45f}},
                          {Kind::Prism, Z, 8, 1, 0.07f, 0.2f, 0.32f, 0, {}},
                          {Kind::Box, Z, 0, 0, 0.2f, 0.2f, 0.2f, 0, {-0.1f, -0.1f, 0.0f}}};
// Glyph 0: a small diamond.
constexpr Part kDiamond[] = {{Kind::Sphere, Z, 4, 3, 0.04f, 0, 0, 0, {}}};

struct TableRow
{
    int shape;
    std::span<const Part> parts;
};

constexpr TableRow kTables[] = {{3, kCone},     {4, kCross}, {5, kDownCone},   {8, kArrow}, {9, kAxes},
                                {10, kCompass}, {11, kBall}, {12, kSmallBall}, {28, kLamp}};

bool Add(GFX_ShapeMesh* mesh, const Part& p)
{
    switch (p.kind)
    {
    case Kind::Sphere:
        return GFX_ShapeMesh_AddSphere(mesh, p.m, p.n, p.r, p.at);
    case Kind::Prism:
        return GFX_ShapeMesh_AddPrism(mesh, p.axis, p.n, p.r, p.a, p.b, p.m == 1, p.at);
    case Kind::Cone:
        return GFX_ShapeMesh_AddCone(mesh, p.axis, p.n, p.r, p.a, p.b, p.m == 1, p.at);
    case Kind::Dart:
        return GFX_ShapeMesh_AddDart(mesh, p.axis, p.n, p.r, p.a, p.b, p.c);
    case Kind::Box:
        return GFX_ShapeMesh_AddHexahedron(mesh, p.at, {p.r, 0.0f, 0.0f}, {0.0f, p.a, 0.0f}, {0.0f, 0.0f, p.b});
    case Kind::Polygon:
        return GFX_ShapeMesh_AddPolygon(mesh, p.n, p.r, p.a, p.at);
    }
    return false;
}

bool AddAll(GFX_ShapeMesh* mesh, std::span<const Part> parts)
{
    mesh->vertexCount = 0;
    mesh->triangleCount = 0;
    for (const Part& p : parts)
    {
        if (!Add(mesh, p))
        {
            return false;
        }
    }
    return true;
}

// The glyphs are bars in a cell 0.2 wide and 0.325 high, 0.03 thick and 0.025 deep.
struct Stroke
{
    float x0, y0, x1, y1;
};

constexpr float kW = 0.2f, kH = 0.325f, kMid = kH / 2;
constexpr float kHalfWidth = 0.015f, kDepth = 0.025f;

// The seven segments a-g of the digits: top, upper right, lower right, bottom, lower left, upper left,
// middle.
constexpr Stroke kSegments[7] = {{0, kH, kW, kH}, {kW, kMid, kW, kH}, {kW, 0, kW, kMid},  {0, 0, kW, 0},
                                 {0, 0, 0, kMid}, {0, kMid, 0, kH},   {0, kMid, kW, kMid}};
// Bit s lights segment s.
constexpr std::uint8_t kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

constexpr Stroke kLetterX[] = {{0, 0, kW, kH}, {0, kH, kW, 0}};
constexpr Stroke kLetterY[] = {{0, kH, kW / 2, kMid}, {kW, kH, kW / 2, kMid}, {kW / 2, kMid, kW / 2, 0}};
constexpr Stroke kLetterZ[] = {{0, kH, kW, kH}, {kW, kH, 0, 0}, {0, 0, kW, 0}};
constexpr Stroke kPlus[] = {{kW / 2, kMid - 0.08f, kW / 2, kMid + 0.08f}, {0.02f, kMid, kW - 0.02f, kMid}};
constexpr std::span<const Stroke> kLetters[] = {kLetterX, kLetterY, kLetterZ, kPlus};

bool AddStroke(GFX_ShapeMesh* mesh, const Stroke& s)
{
    return GFX_ShapeMesh_AddStroke(mesh, s.x0, s.y0, s.x1, s.y1, kHalfWidth, kDepth);
}
} // namespace

bool GFX_ShapeTable(int shape, GFX_ShapeMesh* mesh)
{
    for (const TableRow& row : kTables)
    {
        if (row.shape == shape)
        {
            return AddAll(mesh, row.parts);
        }
    }
    return false;
}

bool GFX_GlyphTable(int glyph, GFX_ShapeMesh* mesh)
{
    if (glyph < 0 || glyph >= GFX_GLYPH_COUNT)
    {
        return false;
    }
    if (glyph == 0)
    {
        return AddAll(mesh, kDiamond);
    }
    mesh->vertexCount = 0;
    mesh->triangleCount = 0;
    constexpr int kFirstLetter = 11;
    if (glyph < kFirstLetter)
    {
        const std::uint8_t lit = kDigitSegments[glyph - 1];
        for (int s = 0; s < 7; ++s)
        {
            if ((lit >> s & 1) && !AddStroke(mesh, kSegments[s]))
            {
                return false;
            }
        }
        return true;
    }
    for (const Stroke& s : kLetters[glyph - kFirstLetter])
    {
        if (!AddStroke(mesh, s))
        {
            return false;
        }
    }
    return true;
}
