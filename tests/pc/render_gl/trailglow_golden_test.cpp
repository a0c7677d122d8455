// A glowing bone trail on real OpenGL (offscreen, 64 x 64): a smooth trail on a bone 2 units in front of
// the camera, swept through a quarter turn about the view axis over eight glow frames, so that its segment
// leaves a quarter disc. The glow pass draws it into the frame and into the glow mask (the frame's alpha);
// the composite then lightens exactly the pixels of the mask, by shader 39's quarter over the filtered
// copy. A glow pass without trails leaves the picture as it was. The picture against a golden.
#include "engine/base/engclock.h"
#include "engine/display/display.h"
#include "engine/modifiers/glowpass.h"
#include "engine/modifiers/trailmdf.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "tests/pc/render_gl/captured_frame.h"
#include "tests/pc/render_gl/modifier_scene.h"
#include "tests/support/png_golden.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <vector>

namespace trailglow_golden_test
{
constexpr int kSize = 64;
constexpr float kDepth = 2.0f;
constexpr float kLength = 1.5f;
constexpr D3DCOLOR kClear = 0xFF304050;
// 0xAABBGGRR: red 0x80, green 0x60, blue 0x40.
constexpr std::uint32_t kTrailColour = 0xFF406080;
// The level takes the material's colour and may write alpha (render-mode bit 5) while the trail draw
// allows it: the glow mask.
constexpr std::uint32_t kLevelFlags = 2u << 13 | 0x20;

class TrailGlowOnGl : public CapturedFrameTest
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
        settings_ = PC_Settings();
        PC_Settings().capabilities2 |= PC_CAPS2_DEST_ALPHA_BLEND;
        PC_Settings().features |= PC_FEATURE_EFFECTS;
        material_.emplace(kLevelFlags, kTrailColour);
        owner_.emplace();
        OBJ_AllocBoneArray(owner_->object, 1, false);
        tvm_tools::TrailBlock block;
        block.flags = MDF_TRAIL_SMOOTH;
        block.bones = {{0, kLength}};
        trail_ = owner_->Load({{MDF_TYPE_TRAIL, 0, 0, tvm_tools::WriteTrailBlock(block)}});
        ASSERT_NE(trail_, nullptr);
        static_cast<MDF_TrailData*>(trail_->data)->material = &material_->material->header;
        TIM_Clock.frameTime = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        if (available_)
        {
            owner_.reset();
            material_.reset();
            PC_Settings() = settings_;
            TIM_Clock.frameTime = 0.0f;
            EndFrame();
        }
        CapturedFrameTest::TearDown();
    }

    // The bone turned by the angle about the view axis, its segment (the third row) starting upwards.
    void TurnBone(float angle)
    {
        MATH_Matrix& bone = static_cast<MATH_Matrix*>(owner_->object->base->bones->entries)[0];
        bone = MATH_IdentityMatrix;
        bone.m[2][0] = std::sin(angle);
        bone.m[2][2] = std::cos(angle);
        bone.m[0][0] = std::cos(angle);
        bone.m[0][2] = -std::sin(angle);
        bone.m[3][1] = -kDepth;
    }

    std::vector<BYTE> Frame() const { return PLAT_D3D_SurfaceBytes(g_PCRender.currentMainTarget); }

    PCRenderSettings settings_{};
    std::optional<TEST_LevelMaterial> material_;
    std::optional<TEST_ModifierOwner> owner_;
    MDF_Modifier* trail_ = nullptr;
};

TEST_F(TrailGlowOnGl, TheCompositeLightensExactlyThePixelsOfTheTrailsMask)
{
    // Eight glow frames, one sample each, over a quarter turn; the colour cleared before each so that the
    // frame holds the last strip only.
    constexpr int kFrames = MDF_TRAIL_SAMPLES;
    for (int k = 0; k < kFrames; ++k)
    {
        context_->driver.v_Clear(DISP_CLEAR_COLOUR | DISP_CLEAR_DEPTH_STENCIL, kClear);
        TurnBone(std::numbers::pi_v<float> / 2.0f * static_cast<float>(k) / (kFrames - 1));
        trail_->type->apply(trail_, owner_->object);
        ASSERT_EQ(MDF_GlowPass_Render(), 1);
    }
    const std::vector<BYTE> drawn = Frame();
    ASSERT_EQ(drawn.size(), std::size_t(kSize) * kSize * 4);
    MDF_GlowPass_Composite();
    const std::vector<BYTE> composited = Frame();
    const auto at = [](const std::vector<BYTE>& bytes, int x, int y)
    { return bytes.data() + (std::size_t(y) * kSize + x) * 4; };
    const auto masked = [&](int x, int y) { return at(drawn, x, y)[3] != 0; };
    // The mask is the quarter disc the segment swept, from upwards to the screen's left (x grows to the
    // left), about the bone's place in the middle of the frame.
    constexpr float kRadius = kLength * kSize / 2 / kDepth;
    int inside = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const float dx = static_cast<float>(kSize / 2 - x);
            const float dy = static_cast<float>(kSize / 2 - y);
            const float r = std::hypot(dx, dy);
            if (masked(x, y))
            {
                ++inside;
                EXPECT_EQ(at(drawn, x, y)[3], 0xFF) << "(" << x << ", " << y << ")";
                EXPECT_TRUE(dx >= -1.0f && dy >= -1.0f && r <= kRadius + 1.0f) << "(" << x << ", " << y << ")";
            }
            else
            {
                EXPECT_FALSE(dx >= 2.0f && dy >= 2.0f && r <= kRadius - 3.0f) << "(" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_GT(inside, 300);
    // Outside the mask nothing changes; inside, each pixel becomes the filtered copy plus a quarter: where
    // the copy is the trail's own colour, that colour plus a quarter.
    constexpr int kTrail[3] = {0x40, 0x60, 0x80}; // blue, green, red
    const BYTE* background = at(drawn, kSize - 1, kSize - 1);
    const int backdrop[3] = {background[0], background[1], background[2]};
    for (int y = 1; y < kSize - 1; ++y)
    {
        for (int x = 1; x < kSize - 1; ++x)
        {
            const BYTE* before = at(drawn, x, y);
            const BYTE* after = at(composited, x, y);
            bool surrounded = true;
            for (int v = -1; v <= 1; ++v)
            {
                for (int u = -1; u <= 1; ++u)
                {
                    surrounded = surrounded && masked(x + u, y + v);
                }
            }
            for (int c = 0; c < 3; ++c)
            {
                if (!masked(x, y))
                {
                    EXPECT_EQ(after[c], before[c]) << "(" << x << ", " << y << ") channel " << c;
                }
                else if (surrounded)
                {
                    EXPECT_EQ(before[c], kTrail[c]);
                    EXPECT_LE(std::abs(int(after[c]) - kTrail[c] * 5 / 4), kGoldenTolerance)
                        << "(" << x << ", " << y << ") channel " << c;
                }
                else
                {
                    // At the mask's edge the filtered copy mixes the trail with the background.
                    const int low = std::min(kTrail[c], backdrop[c]) * 5 / 4 - kGoldenTolerance;
                    const int high = std::max(kTrail[c], backdrop[c]) * 5 / 4 + kGoldenTolerance;
                    EXPECT_TRUE(after[c] >= low && after[c] <= high) << "(" << x << ", " << y << ") channel " << c;
                }
            }
        }
    }
    // A glow pass without trails leaves the picture as it is.
    EXPECT_EQ(MDF_GlowPass_Render(), 0);
    MDF_GlowPass_Composite();
    EXPECT_EQ(Frame(), composited);
    const std::optional<PngImage> frame = PresentFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(MatchesGolden(*frame, "render/trail-glow-quarter-turn.png"));
}

} // namespace trailglow_golden_test
