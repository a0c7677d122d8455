// Sprite fields on real OpenGL (offscreen, 64 x 64), built inside their owner's drawing and drawn after
// the world's objects, as the world display does. A 3 x 4 grid grows out of a quad facing the camera 2 units
// away: 12 upright cards stand at u = (r + 1) / 4 across and v = (c + 1) / 5 up the quad, red at their
// roots and green at their tips. Beside it two one-card fields lean the same card towards the eye so far
// that the edge-on fade takes all of it: with the fade (flag 0x1000) nothing of it shows, without it the
// card is drawn. The picture against a golden.
#include "engine/display/display.h"
#include "engine/display/geometry.h"
#include "engine/modifiers/spritefield.h"
#include "tests/pc/render_gl/captured_frame.h"
#include "tests/pc/render_gl/modifier_scene.h"
#include "tests/support/png_golden.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace spritefield_golden_test
{
constexpr int kSize = 64;
constexpr float kDepth = 2.0f;
// At depth 2 a unit is 16 pixels (a 90-degree view 64 pixels wide); x grows to the screen's left, z up.
constexpr float kPixelsPerUnit = kSize / 2 / kDepth;
constexpr int kRows = 3;
constexpr int kColumns = 4;
// The quad: 4 units across, 3.75 up; the cards' tips stand 0.5 above their roots (8 pixels).
constexpr float kAcross = 4.0f;
constexpr float kUp = 3.75f;
constexpr float kBottom = -1.875f;
constexpr float kHeight = 0.5f;
constexpr float kHalfWidth = 0.15f;
// 0xAABBGGRR.
constexpr std::uint32_t kRoot = 0xFF0000FF;
constexpr std::uint32_t kTip = 0xFF00FF00;
constexpr std::uint32_t kClear = 0xFF604020;
// Vertex colours, blended by their alpha.
constexpr std::uint32_t kLevelFlags = 0u << 13 | 1u << 16;
// The leaning cards' roots: 1.625 units to either side of the middle (columns 6 and 58), on the axis.
constexpr float kLeaningX = 1.625f;

int ColumnOf(float x)
{
    return static_cast<int>(std::lround(kSize / 2 - x * kPixelsPerUnit));
}

int RowOf(float z)
{
    return static_cast<int>(std::lround(kSize / 2 - z * kPixelsPerUnit));
}

// Red, green, blue of a colour 0xAABBGGRR, in the picture's order.
std::array<int, 3> Rgb(std::uint32_t c)
{
    return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
}

// The colour a fraction f of the way from a to b, as the rasteriser interpolates it.
std::array<int, 3> Between(std::uint32_t a, std::uint32_t b, float f)
{
    const std::array<int, 3> from = Rgb(a);
    const std::array<int, 3> to = Rgb(b);
    std::array<int, 3> out{};
    for (int c = 0; c < 3; ++c)
    {
        out[c] = static_cast<int>(std::lround(float(from[c]) + float(to[c] - from[c]) * f));
    }
    return out;
}

class SpriteFieldOnGl : public CapturedFrameTest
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
        MDF_RegisterModifierTypes();
        material_.emplace(kLevelFlags, 0xFFFFFFFF);
        // The placement quad (g0, g1 across, g2 up) and the same quad raised by the cards' height (g4 to g6).
        geometry_ = DISP_Geometry_Create(7, 0, 0, 0);
        const MATH_Vector g0{kAcross / 2, -kDepth, kBottom};
        const MATH_Vector g1{-kAcross / 2, -kDepth, kBottom};
        const MATH_Vector g2{kAcross / 2, -kDepth, kBottom + kUp};
        const MATH_Vector raise{0.0f, 0.0f, kHeight};
        const MATH_Vector points[7] = {g0, g1, g2, MATH_ZeroVector, Add(g0, raise), Add(g1, raise), Add(g2, raise)};
        std::copy(points, points + 7, geometry_->positions);
        owner_.emplace();
    }
    void TearDown() override
    {
        if (available_)
        {
            owner_.reset();
            DISP_Geometry_FreeContents(geometry_);
            DISP_FreeGraphicObject(&geometry_->header);
            material_.reset();
            EndFrame();
        }
        CapturedFrameTest::TearDown();
    }

    static MATH_Vector Add(const MATH_Vector& a, const MATH_Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

    static tvm_tools::SpriteFieldBlock Grid()
    {
        tvm_tools::SpriteFieldBlock b;
        b.countA = kRows;
        b.countB = kColumns;
        b.params[MDF_SFP_WIDTH] = kHalfWidth;
        b.rootColour = kRoot;
        b.tipColour = kTip;
        return b;
    }

    // One card at x on the axis, its direction twice the unit vector halfway between the way to the eye
    // and up: the fade's cosine (taken with the direction's length) is about 1.41, past 1, and the size of
    // 0.25 keeps the drawn card short.
    static tvm_tools::SpriteFieldBlock Leaning(float x, std::uint32_t flags)
    {
        tvm_tools::SpriteFieldBlock b = Grid();
        b.mode = MDF_SF_LIST;
        b.flags = flags;
        const float length = std::hypot(x, kDepth);
        const float k = 2.0f * std::sqrt(0.5f);
        b.stored = {{{x, -kDepth, 0.0f}, {-x / length * k, kDepth / length * k, k}}};
        b.params[MDF_SFP_SIZE] = 0.25f;
        return b;
    }

    // The fields loaded onto the owner, each given the test's material.
    void Load(const std::vector<tvm_tools::SpriteFieldBlock>& fields)
    {
        std::vector<tvm_tools::ModifierRecordDesc> records;
        for (const tvm_tools::SpriteFieldBlock& b : fields)
        {
            records.push_back({MDF_TYPE_SPRITE_FIELD, 0, 0, tvm_tools::WriteSpriteFieldBlock(b)});
        }
        for (MDF_Modifier* m = owner_->Load(records); m; m = m->next)
        {
            static_cast<MDF_SpriteFieldData*>(m->data)->material = &material_->material->header;
        }
    }

    std::optional<TEST_LevelMaterial> material_;
    DISP_Geometry* geometry_ = nullptr;
    std::optional<TEST_ModifierOwner> owner_;
};

TEST_F(SpriteFieldOnGl, TwelveCardsStandAtTheirPlacesAndAnEdgeOnCardFadesAway)
{
    Load({Grid(), Leaning(kLeaningX, MDF_SF_EDGE_FADE), Leaning(-kLeaningX, 0)});
    owner_->BuildInsideItsDrawing(context_, &geometry_->header);
    const auto* grid = static_cast<const MDF_SpriteFieldData*>(owner_->object->extended->modifiers->data);
    ASSERT_EQ(grid->elementCount, std::uint32_t(kRows * kColumns));
    EXPECT_EQ(MDF_SpriteField_Registered(), 3);
    MDF_SpriteField_DrawAll();
    const std::optional<PngImage> frame = PresentFrame();
    ASSERT_TRUE(frame.has_value());
    const std::array<int, 3> clear = Rgb(kClear);
    const auto colour = [&](int x, int y)
    {
        const std::uint8_t* p = frame->At(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto near = [](const std::array<int, 3>& got, const std::array<int, 3>& want)
    {
        for (int c = 0; c < 3; ++c)
        {
            if (std::abs(got[c] - want[c]) > kGoldenTolerance)
            {
                return false;
            }
        }
        return true;
    };
    const auto print = [](const std::array<int, 3>& c) { return ::testing::PrintToString(c); };
    for (int r = 0; r < kRows; ++r)
    {
        const float u = float(r + 1) / (kRows + 1);
        const int x = ColumnOf(kAcross / 2 - kAcross * u);
        for (int c = 0; c < kColumns; ++c)
        {
            SCOPED_TRACE(::testing::Message() << "card " << r << ", " << c);
            const float v = float(c + 1) / (kColumns + 1);
            const int root = RowOf(kBottom + kUp * v);
            const int tip = RowOf(kBottom + kUp * v + kHeight);
            const int span = root - tip;
            // One pixel in from either end, the colour an eighth of the way from that end's colour.
            const std::array<int, 3> nearRoot = Between(kRoot, kTip, 1.0f / span);
            const std::array<int, 3> nearTip = Between(kRoot, kTip, float(span - 1) / span);
            EXPECT_TRUE(near(colour(x, root - 1), nearRoot)) << print(colour(x, root - 1)) << " vs " << print(nearRoot);
            EXPECT_TRUE(near(colour(x, tip + 1), nearTip)) << print(colour(x, tip + 1)) << " vs " << print(nearTip);
            // Beyond either end, and halfway to the next card across, the quad's background.
            EXPECT_EQ(colour(x, root + 2), clear);
            EXPECT_EQ(colour(x, tip - 2), clear);
            EXPECT_EQ(colour(x + 8, (root + tip) / 2), clear);
        }
    }
    // The faded card leaves its place as cleared; its twin without the fade is drawn.
    int faded = 0;
    int drawn = 0;
    for (int y = 16; y < 40; ++y)
    {
        for (int dx = -5; dx <= 5; ++dx)
        {
            faded += colour(ColumnOf(kLeaningX) + dx, y) != clear;
            drawn += colour(ColumnOf(-kLeaningX) + dx, y) != clear;
        }
    }
    EXPECT_EQ(faded, 0);
    EXPECT_GT(drawn, 10);
    EXPECT_TRUE(MatchesGolden(*frame, "render/sprite-field-grid-3x4.png"));
}

} // namespace spritefield_golden_test
