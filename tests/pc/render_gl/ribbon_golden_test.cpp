// A ribbon on real OpenGL (offscreen, 64 x 64): eight known points straight across the view, 2 units in
// front of the camera, the newest on the left, built and drawn as the world display builds and draws it
// (built inside its owner's drawing, drawn after the world's objects). Its keys run from red through grey
// (the middle key, at point 4) to blue. Each node's column shows the colour the key lookup gives for its
// point, and the pointed tips end where the tip lengths put them. The picture against a golden.
#include "engine/display/display.h"
#include "engine/display/displaycontext.h"
#include "engine/modifiers/ribbonmdf.h"
#include "tests/pc/render_gl/captured_frame.h"
#include "tests/pc/render_gl/modifier_scene.h"
#include "tests/support/png_golden.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace ribbon_golden_test
{
constexpr int kSize = 64;
constexpr int kPoints = 8;
constexpr float kDepth = 2.0f;
// At depth 2 a unit across is 16 pixels (a 90-degree view 64 pixels wide); x grows to the screen's left.
constexpr float kPixelsPerUnit = kSize / 2 / kDepth;
constexpr int kAxisRow = kSize / 2;
constexpr float kTip = 0.2f;
constexpr float kHalfWidth = 0.15f;
// 0xAABBGGRR.
constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kGrey = 0xFF808080;
constexpr std::uint32_t kBlue = 0xFFFF0000;
constexpr std::uint32_t kVertexColours = 0u << 13;

// The screen column of point n, 7 pixels apart from column 8; pixel centres lie on whole coordinates.
float Column(int n)
{
    return 8.0f + 7.0f * static_cast<float>(n);
}

float XOf(float column)
{
    return (kSize / 2 - column) / kPixelsPerUnit;
}

class RibbonOnGl : public CapturedFrameTest
{
protected:
    void SetUp() override
    {
        CapturedFrameTest::SetUp();
        if (!available_)
        {
            return;
        }
        BeginFrame(0xFF000000);
        MDF_RegisterModifierTypes();
        material_.emplace(kVertexColours, 0xFFFFFFFF);
        owner_.emplace();
        tvm_tools::RibbonBlock block;
        block.capacity = kPoints;
        block.startTip = block.middleTip = block.endTip = kTip;
        block.startWidth = block.middleWidth = block.endWidth = kHalfWidth;
        block.startColour = kRed;
        block.middleIndex = 4;
        block.middleColour = kGrey;
        block.endColour = kBlue;
        ribbon_ = owner_->Load({{MDF_TYPE_RIBBON, 0, 0, tvm_tools::WriteRibbonBlock(block)}});
        ASSERT_NE(ribbon_, nullptr);
        Data()->material = &material_->material->header;
    }
    void TearDown() override
    {
        if (available_)
        {
            owner_.reset();
            material_.reset();
            EndFrame();
        }
        CapturedFrameTest::TearDown();
    }

    MDF_RibbonData* Data() const { return static_cast<MDF_RibbonData*>(ribbon_->data); }

    std::optional<TEST_LevelMaterial> material_;
    std::optional<TEST_ModifierOwner> owner_;
    MDF_Modifier* ribbon_ = nullptr;
};

TEST_F(RibbonOnGl, TheStripFollowsTheKeysAndTheTipsEndWhereTheirLengthsPutThem)
{
    // A first frame, outside any display, makes the arrays; the main loop does not run, so no point is
    // added and the eight points are the test's own.
    {
        DISP_DisplayContext* const saved = std::exchange(DISP_CurrentContext, nullptr);
        ribbon_->type->unapply(ribbon_, nullptr);
        MDF_Ribbon_DrawAll();
        DISP_CurrentContext = saved;
    }
    MDF_RibbonData* data = Data();
    ASSERT_NE(data->points, nullptr);
    for (int n = 0; n < kPoints; ++n)
    {
        data->points[n] = {XOf(Column(n)), -kDepth, 0.0f};
    }
    data->head = 0;
    data->count = kPoints;
    owner_->BuildInsideItsDrawing(context_, nullptr);
    ASSERT_EQ(data->display.vertexCount, 2u * kPoints + 2);
    MDF_Ribbon_DrawAll();
    const std::optional<PngImage> frame = PresentFrame();
    ASSERT_TRUE(frame.has_value());
    const auto lit = [&](int x, int y)
    {
        const std::uint8_t* p = frame->At(x, y);
        return p[0] != 0 || p[1] != 0 || p[2] != 0;
    };
    // Each node's column, on the strip's axis, shows its key's colour.
    for (int n = 0; n < kPoints; ++n)
    {
        SCOPED_TRACE(n);
        const std::uint32_t key = MDF_Ribbon_KeyAt(data, n).colour;
        const std::uint8_t* p = frame->At(int(Column(n)), kAxisRow);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_LE(std::abs(int(p[c]) - int(key >> (8 * c) & 0xFF)), kGoldenTolerance) << "channel " << c;
        }
    }
    // Along the axis the strip runs from the front tip to the tail tip.
    const int front = int(std::ceil(Column(0) - kTip * kPixelsPerUnit));
    const int tail = int(std::floor(Column(kPoints - 1) + kTip * kPixelsPerUnit));
    for (int x = 0; x < kSize; ++x)
    {
        EXPECT_EQ(lit(x, kAxisRow), x >= front && x <= tail) << "column " << x;
    }
    // Across, the body is two half-widths wide.
    const int top = int(std::ceil(kAxisRow - kHalfWidth * kPixelsPerUnit));
    const int bottom = int(std::floor(kAxisRow + kHalfWidth * kPixelsPerUnit));
    for (int y = 0; y < kSize; ++y)
    {
        EXPECT_EQ(lit(int(Column(3)), y), y >= top && y <= bottom) << "row " << y;
    }
    EXPECT_TRUE(MatchesGolden(*frame, "render/ribbon-eight-points.png"));
}

} // namespace ribbon_golden_test
