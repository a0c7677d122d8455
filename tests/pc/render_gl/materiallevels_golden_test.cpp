// Material levels over a texture, drawn by the object renderer on real OpenGL (offscreen, 64 x 64): a quad
// with its own vertex colours under a 4 x 4 checkerboard, once per colour source of a level, and once with a
// two-texture level whose second texture shows where the first one's alpha is set. The colours the stage
// set-up gives (texture x colour, doubled) are checked at the middle of texels, and the frames against
// goldens.
#include "engine/display/display.h"
#include "engine/display/material.h"
#include "engine/display/mattransform.h"
#include "engine/display/renderobject.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "tests/pc/render_gl/captured_frame.h"
#include "tests/pc/render_gl/loaded_block.h"
#include "tests/pc/render_gl/loaded_texture.h"
#include "tests/pc/render_gl/shown_object.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"
#include "tests/support/texture_table.h"
#include "tools/demo/demotextures.h"
#include "tools/display/gobjwriter.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace materiallevels_golden_test
{
constexpr std::int32_t kChecker = 1;
constexpr std::int32_t kPlain = 2;
// Texel colours as red, green, blue, alpha: the checkerboard's even squares are opaque, its odd ones clear.
constexpr std::array<int, 4> kEven = {0xC0, 0x40, 0x20, 0xFF};
constexpr std::array<int, 4> kOdd = {0x20, 0x80, 0xE0, 0x00};
constexpr std::array<int, 4> kPlainTexel = {0x30, 0x50, 0x70, 0xFF};
// Wrapped coordinates, point sampling.
constexpr std::uint32_t kWrap = 0x3;
constexpr std::uint32_t kMaterialColour = 0xFF3060A0u; // 0xAABBGGRR
constexpr float kHalf = 0.6f;
// Grey, so that black quads show.
constexpr D3DCOLOR kClear = 0xFF404040;
constexpr std::array<int, 3> kClearRgb = {0x40, 0x40, 0x40};
// The quad's corner colours (0xAABBGGRR), the last grey, under which the doubled modulation gives the texels
// back.
constexpr std::array<std::uint32_t, 4> kCorners = {0xFF204080u, 0xFF802040u, 0xFF408020u, 0xFF808080u};

std::uint32_t SourceBits(std::uint32_t source)
{
    return source << 13;
}

HRESULT LoadTexels(std::int32_t index, int size, const std::vector<std::array<int, 4>>& texels)
{
    std::vector<std::uint8_t> rgba;
    for (const std::array<int, 4>& t : texels)
    {
        rgba.insert(rgba.end(), {std::uint8_t(t[0]), std::uint8_t(t[1]), std::uint8_t(t[2]), std::uint8_t(t[3])});
    }
    return TEST_LoadRgbaTexture(index, size, size, std::move(rgba));
}

// A quad in the x-z plane facing the camera (+y), corners (-h, -h), (h, -h), (-h, h), (h, h) in (x, z), with
// one texture repeat over it (texel (0, 0) at the top left as the camera sees it: world x grows to the
// screen's left) and a colour of its own at each corner.
tvm_tools::WrittenItem QuadGeometry(const std::array<std::uint32_t, 4>& colours)
{
    tvm_tools::Geometry geometry;
    geometry.normalsPresent = 1;
    for (int i = 0; i < 4; ++i)
    {
        const float x = i & 1 ? kHalf : -kHalf;
        const float z = i & 2 ? kHalf : -kHalf;
        geometry.positions.push_back({x, 0.0f, z});
        geometry.normals.push_back({0.0f, 1.0f, 0.0f});
        geometry.coordinates.push_back({i & 1 ? 0.0f : 1.0f, i & 2 ? 0.0f : 1.0f});
    }
    geometry.colours.assign(colours.begin(), colours.end());
    tvm_tools::GeometryElement element;
    element.faces.push_back({{0, 2, 1, 0, 2, 1}, 0});
    element.faces.push_back({{1, 2, 3, 1, 2, 3}, 0});
    geometry.elements.push_back(element);
    const tvm_tools::TexForm form{false, false};
    return {tvm_tools::DemoGraphicObject(1, geometry.version, tvm_tools::GeometryBody(geometry, form)), {}, {}};
}

std::array<int, 3> Rgb(const PngImage& image, unsigned x, unsigned y)
{
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

// 2 x texel x colour, saturated, per channel (the stage's doubled modulation).
std::array<int, 3> Doubled(const std::array<int, 4>& texel, const std::array<int, 3>& colour)
{
    std::array<int, 3> out{};
    for (int c = 0; c < 3; ++c)
    {
        out[c] = std::min(255, (2 * texel[c] * colour[c] + 127) / 255);
    }
    return out;
}

::testing::AssertionResult Near(const std::array<int, 3>& actual, const std::array<int, 3>& expected)
{
    for (int c = 0; c < 3; ++c)
    {
        if (std::abs(actual[c] - expected[c]) > 2)
        {
            return ::testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") against (" << expected[0] << ", "
                   << expected[1] << ", " << expected[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

class MaterialLevelsGolden : public CapturedFrameTest
{
protected:
    void SetUp() override
    {
        CapturedFrameTest::SetUp();
        if (!available_)
        {
            return;
        }
        BeginFrame(kClear);
        TextureTable_Set(std::vector<TEX_Texture>(kPlain + 1));
        std::vector<std::array<int, 4>> checker;
        for (int i = 0; i < 16; ++i)
        {
            checker.push_back((i % 4 + i / 4) % 2 ? kOdd : kEven);
        }
        ASSERT_EQ(LoadTexels(kChecker, 4, checker), D3D_OK);
        ASSERT_EQ(LoadTexels(kPlain, 2, std::vector<std::array<int, 4>>(4, kPlainTexel)), D3D_OK);
        geometry_ = TEST_LoadBlock(QuadGeometry(kCorners));
    }
    void TearDown() override
    {
        if (available_)
        {
            if (geometry_)
            {
                DISP_ReleaseGraphicObject(geometry_);
            }
            TEX_FreeTables();
            EndFrame();
        }
        CapturedFrameTest::TearDown();
    }

    // Draws the geometry with a material of the levels at the place.
    void Show(std::vector<MAT_Level> levels, MATH_Vector place)
    {
        for (MAT_Level& level : levels)
        {
            level.uWord = level.vWord = MAT_NEUTRAL_WORD;
        }
        MAT_Material* material = TEST_NewMaterial(levels.data(), static_cast<int>(levels.size()));
        material->colour = kMaterialColour;
        MAT_ComputeFlags(material);
        TEST_ShownObject shown(geometry_, &material->header, TEST_ShownObject::At(place));
        DISP_RenderObject(&shown.object);
        material->levels = nullptr;
        TEST_FreeMaterial(&material->header);
    }

    // The quad drawn within the width x height cell at (left, top): its extent is where the pixels differ
    // from the clear colour, and the middle of each of its 4 x 4 texels shows the colour given for an even
    // or an odd square.
    template <class ColourOf>
    void ExpectTexels(const PngImage& frame, unsigned left, unsigned top, unsigned width, unsigned height,
                      ColourOf colourOf)
    {
        const unsigned right = left + width;
        const unsigned bottom = top + height;
        unsigned x0 = right, y0 = bottom, x1 = 0, y1 = 0;
        for (unsigned y = top; y < bottom; ++y)
        {
            for (unsigned x = left; x < right; ++x)
            {
                if (Rgb(frame, x, y) != kClearRgb)
                {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, y + 1);
                }
            }
        }
        ASSERT_LT(x0, x1) << "the quad is drawn";
        for (int j = 0; j < 4; ++j)
        {
            for (int i = 0; i < 4; ++i)
            {
                const unsigned x = x0 + unsigned((i + 0.5f) * float(x1 - x0) / 4.0f);
                const unsigned y = y0 + unsigned((j + 0.5f) * float(y1 - y0) / 4.0f);
                EXPECT_TRUE(Near(Rgb(frame, x, y), colourOf((i + j) % 2 == 0)))
                    << "texel (" << i << ", " << j << ") at (" << x << ", " << y << ")";
            }
        }
    }

    DISP_GraphicObject* geometry_ = nullptr;
};

TEST_F(MaterialLevelsGolden, EachColourSourceOverTheCheckerboard)
{
    // Sources 0-3 on the upper row, 4-7 on the lower, from the screen's left (world x grows to the left).
    for (std::uint32_t source = 0; source < 8; ++source)
    {
        MAT_Level level{};
        level.texture = kChecker;
        level.flags = kWrap | SourceBits(source);
        const float x = 2.1f - 1.4f * float(source % 4);
        Show({level}, {x, -3.0f, source < 4 ? 0.7f : -0.7f});
    }
    const std::optional<PngImage> frame = PresentFrame();
    ASSERT_TRUE(frame.has_value());
    // Where the source gives one colour for the whole quad, each texel shows that colour times the texel,
    // doubled: the material's colour (2), grey (4, the texels themselves), nothing (1 without lit colours in
    // the work area, 7). The others follow the vertex colours (3, 5) and the lit colours (0, 6): the golden.
    const std::array<int, 3> material = {0xA0, 0x60, 0x30};
    const struct
    {
        std::uint32_t source;
        std::array<int, 3> colour;
    } kFlat[] = {{1, {0, 0, 0}}, {2, material}, {4, {0x80, 0x80, 0x80}}, {7, {0, 0, 0}}};
    for (const auto& row : kFlat)
    {
        SCOPED_TRACE(::testing::Message() << "colour source " << row.source);
        ExpectTexels(*frame, 16 * (row.source % 4), row.source < 4 ? 0 : 32, 16, 32,
                     [&](bool even) { return Doubled(even ? kEven : kOdd, row.colour); });
    }
    EXPECT_TRUE(MatchesGolden(*frame, "render/colour-sources.png"));
}

// The level and the next one (flag 0x1000) make one two-texture draw, fixed shader 6: the first texture times
// the vertex colour (the material's colour), doubled, where its alpha is clear, and the second texture times
// white, doubled, where it is set.
TEST_F(MaterialLevelsGolden, TheSecondTextureShowsWhereTheFirstIsOpaque)
{
    MAT_Level first{};
    first.texture = kChecker;
    first.flags = kWrap | SourceBits(4);
    MAT_Level second{};
    second.texture = kPlain;
    second.flags = kWrap | SourceBits(4) | MAT_LEVEL_TWO_TEXTURE;
    Show({first, second}, {0.0f, -1.5f, 0.0f});
    const std::optional<PngImage> frame = PresentFrame();
    ASSERT_TRUE(frame.has_value());
    ExpectTexels(*frame, 0, 0, 64, 64,
                 [](bool even) {
                     return even ? Doubled(kPlainTexel, {0xFF, 0xFF, 0xFF}) : Doubled(kOdd, {0xA0, 0x60, 0x30});
                 });
    EXPECT_TRUE(MatchesGolden(*frame, "render/two-texture-level.png"));
}

} // namespace materiallevels_golden_test
