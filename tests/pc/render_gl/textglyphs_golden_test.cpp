// A text object's letters on real OpenGL (offscreen, 64 x 64): the font picture holds two glyph cells, each
// split in four coloured quarters, and magenta everywhere else; a FONTDESC block gives each letter its
// cell's rectangle. The string "AB" is drawn by the text drawing through the object renderer; each letter's
// quad hangs down from the letter's position and has its size (the 0.325 and 0.65 factors of the text
// drawing, in view pixels), and shows exactly its glyph's rectangle of the texture as the block was read
// (its left and top edges moved half a texel inwards): the quarters in place, upright and unmirrored, and
// no texel from outside the rectangle.
// The texture is laid out as the texture reader leaves an image file (TGA, BMP): rows as stored, the bottom
// row first. The glyph rectangles address those rows, so a glyph's "v top" is the lower edge of the letter
// as it stands, and the text drawing puts "v bottom" on the quad's upper edge.
#include "engine/display/display.h"
#include "engine/display/font.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/display/mattransform.h"
#include "engine/display/renderobject.h"
#include "engine/display/textlayout.h"
#include "engine/display/textrender.h"
#include "engine/display/texture.h"
#include "engine/display/textvisual.h"
#include "engine/gfx/sharedgeometry.h"
#include "tests/pc/render_gl/captured_frame.h"
#include "tests/pc/render_gl/loaded_texture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"
#include "tests/support/text_rig.h"
#include "tests/support/texture_table.h"
#include "tools/display/fontdescwriter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace textglyphs_golden_test
{
constexpr std::int32_t kFontTexture = 1;
constexpr std::uint32_t kFontKey = 0x7000;
constexpr int kTexels = 16;
// The camera's near plane lies in front of the depth the text is drawn at (0.06).
constexpr float kNear = 0.05f;

// Colours as red, green, blue bits (1 = the channel full).
enum Colour
{
    Black = 0,
    Red = 1,
    Green = 2,
    Blue = 4,
    Magenta = Red | Blue,
    White = Red | Green | Blue,
};

// The quarters of each glyph cell: top left, top right, bottom left, bottom right (top as the letter stands).
constexpr std::array<Colour, 4> kQuartersA = {Red, Green, Blue, White};
constexpr std::array<Colour, 4> kQuartersB = {Green, Red, White, Blue};

// Pixel (x, y) of the font picture, rows from its top: 'A' fills the upper left 8 x 8 cell, 'B' the upper
// right one.
Colour TexelColour(int x, int y)
{
    if (y >= kTexels / 2)
    {
        return Magenta;
    }
    const std::array<Colour, 4>& quarters = x < kTexels / 2 ? kQuartersA : kQuartersB;
    const int cellX = x % (kTexels / 2);
    return quarters[(y >= kTexels / 4 ? 2 : 0) + (cellX >= kTexels / 4 ? 1 : 0)];
}

// The colour a captured pixel shows, by channel; -1 when a channel is neither clearly on nor clearly off.
int Classify(const std::uint8_t* px)
{
    int colour = 0;
    for (int c = 0; c < 3; ++c)
    {
        if (px[c] >= 0xC0)
        {
            colour |= 1 << c;
        }
        else if (px[c] > 0x40)
        {
            return -1;
        }
    }
    return colour;
}

// The cells of 'A' and 'B' as the FONTDESC block gives them, {u left, v top, u right, v bottom}: the
// picture's two upper cells, the texture's last eight rows.
constexpr std::array<float, 4> kCellA = {0.0f, 0.5f, 0.5f, 1.0f};
constexpr std::array<float, 4> kCellB = {0.5f, 0.5f, 1.0f, 1.0f};

// A letter's quad in view pixels (top-down), the glyph cell it shows, and where across the quad (fractions
// from its left and top edges) the cell's quarters meet.
struct LetterQuad
{
    float left, right, top, bottom;
    const std::array<Colour, 4>* quarters;
    float splitX, splitY;
};

class TextGlyphsGolden : public CapturedFrameTest
{
protected:
    void SetUp() override
    {
        CapturedFrameTest::SetUp();
        if (!available_)
        {
            return;
        }
        // The letters are placed by unprojecting view pixels: the camera needs a field of view.
        context_->camera.fieldOfView = 1.0f;
        context_->camera.viewWidthFraction = 1.0f;
        context_->camera.viewHeightFraction = 1.0f;
        context_->projection = {0, 1.0f, 1.0f, 0};
        BeginFrame(0xFF000000, kNear);
        std::vector<TEX_Texture> textures(kFontTexture + 1);
        textures[kFontTexture].key = kFontKey;
        TextureTable_Set(textures);
        std::vector<std::uint8_t> texels;
        // Stored bottom row first, as an image file's rows are.
        for (int y = kTexels - 1; y >= 0; --y)
        {
            for (int x = 0; x < kTexels; ++x)
            {
                const Colour c = TexelColour(x, y);
                texels.insert(texels.end(), {static_cast<std::uint8_t>(c & Red ? 0xFF : 0),
                                             static_cast<std::uint8_t>(c & Green ? 0xFF : 0),
                                             static_cast<std::uint8_t>(c & Blue ? 0xFF : 0), 0xFF});
            }
        }
        ASSERT_EQ(TEST_LoadRgbaTexture(kFontTexture, kTexels, kTexels, std::move(texels)), D3D_OK);
        TEX_ImageInfo info{};
        info.width = kTexels;
        info.height = kTexels;
        TEX_RegisterFont(kFontKey, &info);
        font_ = TEX_FindFontByKey(kFontKey);
        ASSERT_NE(font_, nullptr);
        tvm_tools::FontDesc desc;
        desc.glyphs = {{'A', kCellA}, {'B', kCellB}};
        const std::vector<std::uint8_t> block = tvm_tools::FontDescBlock(desc, {});
        ASSERT_EQ(TEX_ReadFontDescBytes(font_, block.data(), static_cast<std::uint32_t>(block.size())), 1);
        // Colour source 4: the texels themselves; clamped, point sampled.
        level_.texture = kFontTexture;
        level_.flags = 4u << 13;
        level_.uWord = level_.vWord = MAT_NEUTRAL_WORD;
        material_ = TEST_NewMaterial(&level_, 1);
        MAT_ComputeFlags(material_);
        rig_.emplace();
        rig_->visual.material = &material_->header;
    }
    void TearDown() override
    {
        if (available_)
        {
            if (rig_)
            {
                rig_->visual.material = nullptr;
                rig_.reset();
            }
            if (material_)
            {
                material_->levels = nullptr;
                TEST_FreeMaterial(&material_->header);
            }
            GFX_FreeSharedGeometry();
            TEX_FreeFonts();
            TEX_FreeTables();
            EndFrame();
        }
        CapturedFrameTest::TearDown();
    }

    // The quad of shown letter i of string 0, from the letter's laid-out position and size and the string's
    // position, in the pixels of the view the text was drawn in (rows from the top): the letter's position is
    // its upper left corner. The quad spans the glyph as read, u left to u right across and v bottom (the
    // letter's top) to v top down; the cell's quarters meet at its middle.
    LetterQuad QuadOf(int i, const std::array<Colour, 4>* quarters, const std::array<float, 4>& cell) const
    {
        const DISP_TextVisual* text = rig_->text;
        const DISP_TextString& string = text->strings[0];
        const DISP_TextLetter& letter = text->letters[string.firstLetter + i];
        const float vw = text->viewWidth;
        const float vh = text->viewHeight;
        const float a = std::trunc(vw * string.position.x) + static_cast<float>(letter.x);
        LetterQuad quad{};
        quad.left = vw / 2.0f - (vw / 2.0f - a) * 0.325f;
        quad.right = quad.left + static_cast<float>(letter.width) / 2.0f * 0.65f;
        quad.top = std::trunc(vh * string.position.y) + static_cast<float>(letter.y / 2);
        quad.bottom = quad.top + static_cast<float>(letter.height) / 2.0f * 0.65f;
        quad.quarters = quarters;
        const TEX_Glyph& glyph = font_->glyphs[(letter.code & DISP_TL_CHAR) - TEX_FONT_FIRST_CODE];
        quad.splitX = ((cell[0] + cell[2]) / 2.0f - glyph.uLeft) / (glyph.uRight - glyph.uLeft);
        quad.splitY = (glyph.vBottom - (cell[1] + cell[3]) / 2.0f) / (glyph.vBottom - glyph.vTop);
        return quad;
    }

    MAT_Level level_{};
    MAT_Material* material_ = nullptr;
    TEX_Font* font_ = nullptr;
    std::optional<TextRig> rig_;
    MATH_Matrix placement_{};
};

TEST_F(TextGlyphsGolden, EachLetterShowsItsGlyphRectangleOnItsQuad)
{
    DISP_Text_SetString(&rig_->object, 0, "AB");
    const MATH_Vector at{0.25f, 0.5f, 0.0f};
    DISP_Text_SetLetterPos(rig_->text, 0, &at);
    const MATH_Vector size{0.05f, 0.0f, 0.0f};
    DISP_Text_SetLettersSize(&rig_->object, 0, 0, -1, &size);
    // The text object goes with the camera: its letters are placed in the camera's space.
    placement_ = context_->camera.placement;
    rig_->object.matrices = &placement_;
    rig_->object.fadeLevel = 255;
    rig_->visual.flags = 0x0D2251FF;
    DISP_RenderObject(&rig_->object);
    const std::optional<PngImage> frame = PresentFrame();
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(rig_->text->viewWidth, frame->width);
    ASSERT_EQ(rig_->text->viewHeight, frame->height);
    const LetterQuad quads[2] = {QuadOf(0, &kQuartersA, kCellA), QuadOf(1, &kQuartersB, kCellB)};
    // Half a texel of the 16 moved off each cell's left and top edges.
    EXPECT_FLOAT_EQ(font_->glyphs['A' - TEX_FONT_FIRST_CODE].uLeft, 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(font_->glyphs['B' - TEX_FONT_FIRST_CODE].vTop, 0.5f + 1.0f / 32.0f);
    for (const LetterQuad& q : quads)
    {
        // Large enough that every quarter has pixels well inside it.
        ASSERT_GT(q.right - q.left, 6.0f);
        ASSERT_GT(q.bottom - q.top, 6.0f);
    }
    // Pixels whose centre lies within this of a quad's edge or of a quarter's edge are not judged.
    const float margin = 0.75f;
    int judged[2] = {0, 0};
    for (unsigned y = 0; y < frame->height; ++y)
    {
        for (unsigned x = 0; x < frame->width; ++x)
        {
            const float cx = static_cast<float>(x) + 0.5f;
            const float cy = static_cast<float>(y) + 0.5f;
            int want = Black;
            bool undecided = false;
            for (int n = 0; n < 2; ++n)
            {
                const LetterQuad& q = quads[n];
                const bool near =
                    cx > q.left - margin && cx < q.right + margin && cy > q.top - margin && cy < q.bottom + margin;
                if (!near)
                {
                    continue;
                }
                const float fx = (cx - q.left) / (q.right - q.left);
                const float fy = (cy - q.top) / (q.bottom - q.top);
                const float width = q.right - q.left;
                const float height = q.bottom - q.top;
                const bool inside = cx > q.left + margin && cx < q.right - margin && cy > q.top + margin &&
                                    cy < q.bottom - margin && std::fabs(fx - q.splitX) * width > margin &&
                                    std::fabs(fy - q.splitY) * height > margin;
                if (!inside)
                {
                    undecided = true;
                    continue;
                }
                want = (*q.quarters)[(fy > q.splitY ? 2 : 0) + (fx > q.splitX ? 1 : 0)];
                ++judged[n];
            }
            if (undecided && want == Black)
            {
                continue;
            }
            ASSERT_EQ(Classify(frame->At(x, y)), want) << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_GT(judged[0], 16);
    EXPECT_GT(judged[1], 16);
    EXPECT_TRUE(MatchesGolden(*frame, "render/text-glyphs.png"));
}

} // namespace textglyphs_golden_test
