/*
 * Tests the post-processing manager and its effects, from option bits and parameters through
 * derived constants to the draws themselves. Callers go through the DISP_ option functions, which
 * act on the global g_PCPostProcessManager; its RenderFrame runs the effects whose conditions
 * hold, in a fixed order, and the effects draw with its DrawQuad and Blur helpers. Tests either
 * run a whole frame or call one effect's Render directly, which bypasses options and switches.
 * Results come from the recorded draws, the device constants, the render targets and the host copy
 * of the quad buffer.
 */
#include "pc/render/pcpostprocess.h"

#include "pc/render/pcbuffers.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcposteffects.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderoptions.h"
#include "tests/pc/render/renderer_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace pcpostprocess_test
{
class PostProcessTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // Set before attaching, because the effects and their targets are created then.
        PC_Settings().capabilities |= PC_CAPS_COLOR_DIFFUSION;
        AttachForFrame();
        // Throws away what attaching has logged, so that tests counting lines see only their own.
        TakeLog();
    }

    PCPostProcessManager& manager_ = g_PCPostProcessManager;
};

// Records when the manager runs it.
class RecordingEffect : public PCPostEffect
{
public:
    // Both the id and the availability are fixed at construction. The effect keeps a pointer to
    // the caller's vector, so it must not outlive that vector.
    RecordingEffect(int id, std::vector<int>* runs, bool available)
        : PCPostEffect(&g_PCPostProcessManager), id_(id), runs_(runs), available_(available)
    {
    }
    bool IsAvailable() override { return available_; }
    void Render() override { runs_->push_back(id_); }
    void RestoreDevice() override {}
    void ReleaseDevice() override {}

private:
    int id_;
    std::vector<int>* runs_;
    bool available_;
};

// Lists the ids in ascending order, so it says which options are on but not the order in which
// their effects run.
std::vector<int> OptionsOn()
{
    std::vector<int> on;
    for (int id = 0; id < PC_OPTION_COUNT; ++id)
    {
        if (DISP_IsRenderOptionOn(id))
        {
            on.push_back(id);
        }
    }
    return on;
}

TEST_F(PostProcessTest, CreationSwitchesOnBrightnessDiffusionAndGlowOnly)
{
    EXPECT_EQ(OptionsOn(), (std::vector<int>{8, 21, 22}));
    // Option 21 stays on when it is switched off, whereas 22, a few lines down, does go off.
    DISP_SetRenderOption(21, 0);
    EXPECT_EQ(DISP_IsRenderOptionOn(21), 1);
    DISP_SetRenderOption(22, 0);
    DISP_SetRenderOption(3, 1);
    EXPECT_EQ(OptionsOn(), (std::vector<int>{3, 8, 21}));
    EXPECT_EQ(manager_.width, 800); // the default profile has NonPow2Textures
    EXPECT_EQ(manager_.height, 600);
    EXPECT_NE(manager_.targetA.surface, nullptr);
    EXPECT_NE(manager_.downsample[5].texture, nullptr);
    // Colour diffusion's own targets exist before any reset: its blur runs from the first frame.
    auto* diffusion = dynamic_cast<PCColourDiffusionEffect*>(manager_.Effect(21));
    ASSERT_NE(diffusion, nullptr);
    // Entry 5 is checked as the far end of the target list, as with the downsample textures above.
    EXPECT_NE(diffusion->targets[5].surface, nullptr);
}

TEST_F(PostProcessTest, IdsOutsideTheSetChangeNothingReadZeroAndAreLogged)
{
    const std::uint32_t before = manager_.optionBits;
    // Valid ids run from 0 to 30, so -1 and 31 lie just outside, and 32 would also be too large a
    // shift for the 32 option bits.
    for (const int id : {-1, 31, 32, 1000})
    {
        DISP_SetRenderOption(id, 1);
        DISP_SetRenderOptionParam(id, 0, 5.0f);
        DISP_SetRenderOptionWithParam(id, 1, 0, 5.0f);
        EXPECT_EQ(DISP_IsRenderOptionOn(id), 0) << id;
        EXPECT_EQ(DISP_GetRenderOptionParam(id, 0), 0.0f) << id;
        const std::vector<std::string> log = TakeLog();
        // Two setters, the combined setter and two getters make five calls, and each logs one
        // line.
        ASSERT_EQ(log.size(), 5u) << id;
        EXPECT_EQ(log[0],
                  "DISP_SetRenderOption: renderer option " + std::to_string(id) + " is out of range (0-30), ignored\n");
    }
    // The comparison covers all the rounds: a bad id must not have touched the bit of a valid
    // option.
    EXPECT_EQ(manager_.optionBits, before);
}

TEST_F(PostProcessTest, ParametersAreStoredByEachEffectsRules)
{
    struct Case
    {
        int id;
        int written;
        float value;
        int read;
        float expected;
    };
    // Each row writes one parameter and reads it back. Some are limited (parameter 3 of 26 to the
    // range 0 to 2, so 3 gives 2 and -1 gives 0), some lose their fraction (6.9 gives 6), and some
    // become a flag (0.5 or 0.7 gives 1, 0.2 gives 0). Camera blur turns 1.5 into 0 instead of
    // limiting it to 1. Ids 3, 12 and 22 have no parameters and read 0.
    const Case cases[] = {
        {8, 0, 0.9f, 0, 0.9f},   {25, 0, 100.0f, 0, 128.0f}, {25, 1, 255.0f, 1, 255.0f}, {26, 3, 3.0f, 3, 2.0f},
        {26, 3, -1.0f, 3, 0.0f}, {26, 1, 300.0f, 1, 300.0f}, {21, 8, 3.8f, 8, 0.0f},     {21, 4, 6.9f, 4, 6.0f},
        {21, 0, 0.4f, 0, 0.0f},  {21, 6, 0.5f, 6, 1.0f},     {1, 0, 0.5f, 0, 0.5f},      {4, 0, 1.5f, 0, 0.0f},
        {4, 0, 0.25f, 0, 0.25f}, {17, 8, 0.7f, 8, 1.0f},     {17, 10, 0.2f, 10, 0.0f},   {17, 0, 12.0f, 0, 12.0f},
        {27, 3, 2.2f, 3, 2.2f},  {12, 0, 4.0f, 0, 0.0f},     {3, 0, 4.0f, 0, 0.0f},      {22, 0, 4.0f, 0, 0.0f},
        {29, 7, 4.0f, 7, 0.0f},
    };
    for (const Case& c : cases)
    {
        DISP_SetRenderOptionParam(c.id, c.written, c.value);
        EXPECT_FLOAT_EQ(DISP_GetRenderOptionParam(c.id, c.read), c.expected) << c.id << " " << c.written;
    }
    // The bias goes in through 8 and comes back through 7; a write of 7 stores it the same way.
    for (const int written : {8, 7})
    {
        DISP_SetRenderOptionParam(21, written, 3.8f);
        EXPECT_NEAR(DISP_GetRenderOptionParam(21, 7), 3.8f, 1e-5f) << written;
    }
    DISP_SetRenderOptionParam(29, 0, 51.0f);
    EXPECT_NEAR(DISP_GetRenderOptionParam(29, 0), 51.0f, 1e-4f);
    // Neutral starts before the first write.
    EXPECT_EQ(DISP_GetRenderOptionParam(29, 1), 255.0f);
    // Parameter 2 of id 25 is not written above, so this reads its starting value; parameters 0
    // and 1 were changed by the table.
    EXPECT_EQ(DISP_GetRenderOptionParam(25, 2), 255.0f);
}

TEST_F(PostProcessTest, DerivedConstants)
{
    auto* brightness = dynamic_cast<PCBrightnessEffect*>(manager_.Effect(8));
    ASSERT_NE(brightness, nullptr);
    DISP_SetRenderOptionParam(8, 0, 0.9f);
    // The constant is not simply the parameter: 0.9 gives 0.7, while 0.3 below is passed through
    // as it is. The two values lie on either side of 0.5, the setting at which the effect draws
    // nothing.
    EXPECT_FLOAT_EQ(brightness->constant[0], 0.7f);
    DISP_SetRenderOptionParam(8, 0, 0.3f);
    EXPECT_FLOAT_EQ(brightness->constant[2], 0.3f);
    EXPECT_EQ(brightness->constant[3], 0.0f);

    auto* afterimage = dynamic_cast<PCAfterimageEffect*>(manager_.Effect(1));
    ASSERT_NE(afterimage, nullptr);
    DISP_SetRenderOptionParam(1, 0, 0.5f);
    // The amount becomes the alpha of a black colour: 0.5 x 255 = 127.5, cut to 127 = 0x7F.
    EXPECT_EQ(afterimage->colour, 0x7F000000u);

    auto* blur = dynamic_cast<PCCameraBlurEffect*>(manager_.Effect(4));
    ASSERT_NE(blur, nullptr);
    DISP_SetRenderOptionParam(4, 0, 0.75f);
    EXPECT_EQ(blur->afterimage.amount, 0.75f);
    // An amount outside the range sets the blur's own amount to 0 but is not handed on, so the
    // afterimage it contains keeps the last valid value, 0.75.
    DISP_SetRenderOptionParam(4, 0, 2.0f);
    EXPECT_EQ(blur->amount, 0.0f);
    EXPECT_EQ(blur->afterimage.amount, 0.75f);

    auto* tint = dynamic_cast<PCContrastTintEffect*>(manager_.Effect(26));
    ASSERT_NE(tint, nullptr);
    // Written before the colour so that both enter the constants. At strength 2 a full channel
    // gives 0.5; the second channel was not written and still counts as 127, giving 0.5 x 127 /
    // 255.
    DISP_SetRenderOptionParam(26, 3, 2.0f);
    DISP_SetRenderOptionParam(26, 0, 255.0f);
    EXPECT_FLOAT_EQ(tint->first[0], 0.5f);
    EXPECT_FLOAT_EQ(tint->first[1], 0.5f * 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(tint->second[2], 1.0f);
}

TEST(CameraBlurPasses, BinaryDigitsOfTheLargerHalfShiftAtMostSix)
{
    struct Case
    {
        float h, t;
        int passes;
    };
    // The larger magnitude is halved, cut to a whole number and its binary digits are counted: 80
    // gives 40 = 101000, six digits; -6 gives 3 = 11, two digits; 1.5 gives 0, no pass. The huge
    // last value shows the limit of six.
    const Case cases[] = {{80.0f, 0.0f, 6}, {0.0f, -6.0f, 2}, {1.0f, 1.5f, 0},   {2.0f, 0.0f, 1},
                          {62.0f, 0.0f, 5}, {64.0f, 0.0f, 6}, {1.0e12f, 0.0f, 6}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(PCCameraBlurEffect::PassCount(c.h, c.t), c.passes) << c.h << " " << c.t;
    }
}

TEST(ColourCurve, DefaultTableAtSampleIndices)
{
    // The table is filled by the constructor, so a null manager is enough and no device is needed.
    const PCColourCurveEffect curve(nullptr);
    struct Case
    {
        int index;
        std::uint32_t colour;
    };
    // Black point 32 and white point 192 with gamma 1, then hue 50 degrees and saturation 0.2 at the
    // entry's lightness.
    const Case cases[] = {{0, 0x000000},   {31, 0x000000},  {32, 0x000000},  {100, 0x827A56},
                          {112, 0x989066}, {150, 0xC3C1B5}, {192, 0xFFFFFF}, {255, 0xFFFFFF}};
    for (const Case& c : cases)
    {
        // Entry 100 as an example: (100 - 32) / (192 - 32) = 0.425, times 255 is 108. The colour
        // 0x827A56 has 130 as its largest channel and 86 as its smallest, and their mean is again
        // 108.
        EXPECT_EQ(curve.table[c.index], c.colour) << c.index;
    }
}

TEST(ColourCurve, HueAndSaturationKeepTheLightness)
{
    struct Case
    {
        int r, g, b;
        // The hue counts in sixths of the colour circle: 0 is red, 2 green and 4 blue. Saturation
        // runs from 0 to 1.
        float hue, saturation;
        std::uint8_t out[3];
    };
    const Case cases[] = {
        {128, 128, 128, 0.0f, 0.0f, {128, 128, 128}}, // grey stays grey
        {255, 0, 0, 0.0f, 1.0f, {255, 0, 0}},         // full red
        {0, 255, 0, 4.0f, 1.0f, {0, 0, 255}},         // lightness 0.5 as blue
        {255, 255, 255, 2.0f, 1.0f, {255, 255, 255}}, // white has no room for colour
    };
    for (const Case& c : cases)
    {
        std::uint8_t out[3];
        // The three results come first, as pointers, followed by the source colour and the wanted
        // hue and saturation. Lightness is the mean of the largest and smallest channel: pure
        // green has (255 + 0) / 2, which is also that of pure blue.
        PCColourSetHueSaturation(&out[0], &out[1], &out[2], c.r, c.g, c.b, c.hue, c.saturation);
        EXPECT_EQ(out[0], c.out[0]) << c.r << " " << c.hue;
        EXPECT_EQ(out[1], c.out[1]) << c.r << " " << c.hue;
        EXPECT_EQ(out[2], c.out[2]) << c.r << " " << c.hue;
    }
}

TEST_F(PostProcessTest, EffectsRunInTheFixedOrderUnderTheirConditions)
{
    std::vector<int> runs;
    std::unique_ptr<PCPostEffect> saved[PC_OPTION_COUNT];
    for (int id = 0; id < PC_OPTION_COUNT; ++id)
    {
        // The real effects are parked here while recorders take their places. Slots without an
        // effect stay null, as RenderFrame finds them in normal use.
        saved[id].reset(manager_.effects[id]);
        manager_.effects[id] = saved[id] ? new RecordingEffect(id, &runs, id != 29) : nullptr;
    }
    // Sets the bits of all 31 options directly, so that what fails to run is held back by
    // something other than its option bit.
    manager_.optionBits = 0x7FFFFFFFu;
    manager_.RenderFrame();
    // 29 is unavailable; ids without a user switch never run.
    EXPECT_EQ(runs, (std::vector<int>{8, 17, 21, 25, 26, 27, 4, 1, 22}));

    runs.clear();
    PC_Settings().switches[14] = 0; // the colour grading switch stops 25, 26 and 27
    manager_.RenderFrame();
    EXPECT_EQ(runs, (std::vector<int>{8, 17, 21, 4, 1, 22}));
    // Conditions are evaluated anew for each frame and must not clear the bit, or the effect would
    // not return once its switch is on again.
    EXPECT_EQ(manager_.optionBits, 0x7FFFFFFFu) << "a skipped option stays on";

    runs.clear();
    PC_Settings().features &= ~PC_FEATURE_EFFECTS;
    manager_.RenderFrame();
    EXPECT_EQ(runs, (std::vector<int>{17})); // the lens warp's switch is taken as it is

    // The manager is global and outlives this test, so the recorders, which point to the local
    // vector, must be deleted and the originals put back. release() hands each one over without
    // deleting it. An ASSERT placed between the two loops could return early and skip this.
    for (int id = 0; id < PC_OPTION_COUNT; ++id)
    {
        delete manager_.effects[id];
        manager_.effects[id] = saved[id].release();
    }
}

TEST_F(PostProcessTest, TheSceneIsKeptForTheNextFrameOnlyWhenAnAfterimageWillRead)
{
    IDirect3DSurface9* target = nullptr;
    device_->GetRenderTarget(0, &target);
    ASSERT_EQ(target, g_PCRender.offscreenSurface);
    // GetRenderTarget added a reference, which is given back at once; the pointer was needed just
    // for the comparison.
    target->Release();
    struct Case
    {
        int option;
        float blurAmount;
        bool copied;
    };
    // Option 1 needs the previous scene whenever it is on. Option 4 needs it only with an amount
    // above 0, because it reads the scene through the afterimage it contains.
    const Case cases[] = {{-1, 0.0f, false}, {1, 0.0f, true}, {4, 0.0f, false}, {4, 0.5f, true}};
    std::uint32_t fill = 0xFF100000u;
    for (const Case& c : cases)
    {
        // Both surfaces are blanked first and the scene gets a new colour in each round, starting
        // with 0xFF200000. A copy left from an earlier case can therefore not pass for a new one.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device_->SetRenderTarget(0, manager_.targetB.surface);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        // RenderFrame expects the scene on the offscreen surface, so that is bound again before
        // the fill.
        device_->SetRenderTarget(0, g_PCRender.offscreenSurface);
        fill += 0x00100000u;
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, fill, 1.0f, 0);
        // Written directly, because option 21 cannot be switched off through DISP_SetRenderOption.
        manager_.optionBits = 0;
        DISP_SetRenderOptionParam(4, 0, c.blurAmount);
        if (c.option >= 0)
        {
            DISP_SetRenderOption(c.option, 1);
        }
        manager_.RenderFrame();
        const std::vector<BYTE> bytes = PLAT_D3D_SurfaceBytes(manager_.targetB.surface);
        ASSERT_GE(bytes.size(), 4u);
        std::uint32_t first = 0;
        std::memcpy(&first, bytes.data(), 4);
        // One pixel is enough: the scene is a single colour, so the first four bytes of the kept
        // target equal the fill exactly when it was copied.
        EXPECT_EQ(first == fill, c.copied) << c.option << " " << std::hex << first;
    }
}

TEST_F(PostProcessTest, QuadCornersAreHalfAPixelBackWithEachStagesRectangle)
{
    // A rectangle is left, top, right, bottom. Each stage gets a different one, and the third is
    // reversed, so mixed-up stages or corners show in the values.
    const PCTexRect rects[4] = {{0, 0, 1, 1}, {0.25f, 0.5f, 0.75f, 1.0f}, {1, 1, 0, 0}, {0.1f, 0.2f, 0.3f, 0.4f}};
    manager_.DrawQuad(2.0f, 4.0f, 34.0f, 20.0f, 0x80112233u, rects);
    const std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].call, "DrawIndexedPrimitive");
    EXPECT_EQ(frame[0].primitiveCount, 2u);
    // 16 bytes of position, 4 of colour and four coordinate pairs of 8 bytes make 52.
    EXPECT_EQ(frame[0].streams[0].stride, 52u);
    struct Vertex
    {
        float x, y, z, rhw;
        std::uint32_t colour;
        float uv[4][2];
    };
    Vertex quad[4];
    std::memcpy(quad, manager_.quadVertices->host + static_cast<std::size_t>(frame[0].baseVertex) * 52, sizeof quad);
    // Corners run clockwise from the top left. Direct3D 9 puts pixel centres at whole coordinates,
    // so 2 becomes 1.5 and 34 becomes 33.5; without the shift the texels would be blended with
    // their neighbours.
    const float xs[4] = {1.5f, 33.5f, 33.5f, 1.5f};
    const float ys[4] = {3.5f, 3.5f, 19.5f, 19.5f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad[i].x, xs[i]) << i;
        EXPECT_EQ(quad[i].y, ys[i]) << i;
        EXPECT_EQ(quad[i].z, 0.0f);
        EXPECT_EQ(quad[i].rhw, 1.0f);
        EXPECT_EQ(quad[i].colour, 0x80332211u);
    }
    EXPECT_EQ(quad[1].uv[1][0], 0.75f); // right, top of stage 1
    EXPECT_EQ(quad[1].uv[1][1], 0.5f);
    EXPECT_EQ(quad[3].uv[3][0], 0.1f); // left, bottom of stage 3
    EXPECT_EQ(quad[3].uv[3][1], 0.4f);
    EXPECT_EQ(quad[2].uv[2][0], 0.0f);
}

TEST_F(PostProcessTest, BlurTakesFourTapsPerQuadAndAddsTheLaterGroups)
{
    // The recorded draws carry only the render states named here, and blending is what tells the
    // first group from later ones.
    PLAT_D3D_WatchStates({D3DRS_ALPHABLENDENABLE});
    // A tap is a weight followed by its x and y offset in source texels.
    const PCBlurTap kernel[5] = {{0.5f, -1, 0}, {-0.75f, 1, 0}, {0.25f, 0, 2}, {0.1f, 0, 0}, {0.2f, 2, 2}};
    struct Case
    {
        int taps;
        std::size_t draws;
        float lastConstants[4];
    };
    // A constant is the magnitude of weight plus bias: with a bias of 0.1, 0.5 gives 0.6 and -0.75
    // gives 0.65. Five taps need a second quad, which holds only tap 4: 0.2 + 0.1 = 0.3, with
    // zeros for the idle stages.
    const Case cases[] = {{3, 1, {0.6f, 0.65f, 0.35f, 0.0f}}, {5, 2, {0.3f, 0.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases)
    {
        const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
        manager_.Blur(manager_.downsample[2].texture, 64, 64, manager_.downsample[1].texture, 128, 128, kernel, c.taps,
                      0.1f, 1.0f, 0.5f);
        const std::vector<PLAT_D3DDrawRecord> frame = DrawsSince(before);
        ASSERT_EQ(frame.size(), c.draws);
        // The first group overwrites the target, so blending must be off; the later group is added
        // to it.
        EXPECT_EQ(frame[0].states[0].second, FALSE);
        if (c.draws > 1)
        {
            EXPECT_EQ(frame[1].states[0].second, TRUE);
        }
        const PLAT_D3DDrawRecord& last = frame.back();
        // Number of taps in the last group: 3 taps give 2 % 4 + 1 = 3, and 5 taps give 4 % 4 + 1 =
        // 1. The stages beyond that must have no texture bound.
        const int used = (c.taps - 1) % 4 + 1;
        for (int s = 0; s < 4; ++s)
        {
            EXPECT_EQ(last.textures[s] != nullptr, s < used) << c.taps << " stage " << s;
        }
        float constants[16] = {};
        device_->GetPixelShaderConstantF(0, constants, 4);
        for (int s = 0; s < 4; ++s)
        {
            EXPECT_FLOAT_EQ(constants[s * 4], c.lastConstants[s]) << c.taps << " " << s;
            // The weight fills its whole register, so the first and the last float are compared.
            EXPECT_FLOAT_EQ(constants[s * 4 + 3], c.lastConstants[s]);
        }
        struct Vertex
        {
            float x, y, z, rhw;
            std::uint32_t colour;
            float uv[4][2];
        };
        // The quad buffer holds one quad: what it holds now is the last group's.
        Vertex quad[4];
        std::memcpy(quad, manager_.quadVertices->host + static_cast<std::size_t>(last.baseVertex) * 52, sizeof quad);
        // Right edge of the 64 wide target, less half a pixel.
        EXPECT_EQ(quad[2].x, 63.5f);
        if (c.taps == 3)
        {
            // Tap 0 moves stage 0 one source texel left; tap 2 moves stage 2 two texels (v scale 0.5) down.
            EXPECT_FLOAT_EQ(quad[0].uv[0][0], -1.0f / 128.0f);
            EXPECT_FLOAT_EQ(quad[2].uv[0][0], 1.0f - 1.0f / 128.0f);
            EXPECT_FLOAT_EQ(quad[0].uv[2][1], 2.0f * 0.5f / 128.0f);
            EXPECT_FLOAT_EQ(quad[2].uv[2][1], 0.5f + 2.0f * 0.5f / 128.0f);
        }
        else
        {
            // Tap 4 on stage 0; the unused stages keep the unmoved rectangle.
            EXPECT_FLOAT_EQ(quad[0].uv[0][0], 2.0f / 128.0f);
            EXPECT_FLOAT_EQ(quad[0].uv[0][1], 1.0f / 128.0f);
            EXPECT_FLOAT_EQ(quad[2].uv[1][1], 0.5f);
        }
    }
}

TEST_F(PostProcessTest, EffectsThatDrawNothingInTheirQuietCases)
{
    struct Case
    {
        int id;
        int parameter;
        float value;
        std::size_t draws;
    };
    // The order matters for id 17: parameter 9 is still 255 when parameter 5 is set to 0, so that
    // row shows that parameter 5 alone can silence the effect.
    const Case cases[] = {
        {8, 0, 0.5f, 0},  {8, 0, 0.9f, 1},    {17, 9, 0.0f, 0},   {17, 9, 255.0f, 20},
        {17, 5, 0.0f, 0}, {29, 0, 100.0f, 1}, {25, 0, 200.0f, 1},
    };
    auto draws = [this] { return PLAT_D3D_CurrentFrame(device_).size(); };
    for (const Case& c : cases)
    {
        const std::size_t before = draws();
        DISP_SetRenderOptionParam(c.id, c.parameter, c.value);
        // Called directly, so neither option bits nor user switches decide the outcome, just the
        // parameters.
        manager_.effects[c.id]->Render();
        EXPECT_EQ(draws() - before, c.draws) << c.id << " " << c.value;
    }
    // The afterimage waits one frame after it is switched on.
    DISP_SetRenderOption(1, 1);
    DISP_SetRenderOptionParam(1, 0, 0.5f);
    const std::size_t before = draws();
    manager_.effects[1]->Render();
    EXPECT_EQ(draws(), before);
    manager_.effects[1]->Render();
    EXPECT_EQ(draws(), before + 1);
}

TEST_F(PostProcessTest, TheLensWarpGridStaysWithinThePrimitiveLimit)
{
    // With this parameter at 0 the warp draws nothing, as the test above shows, and there would be
    // no strips to count.
    DISP_SetRenderOptionParam(17, 9, 255.0f);
    DISP_SetRenderOptionParam(17, 0, 4.0f);
    manager_.effects[17]->Render();
    std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
    ASSERT_EQ(frame.size(), 4u); // one strip per grid row
    // A row of four cells has two triangles per cell, 4 x 2 = 8.
    EXPECT_EQ(frame[0].primitiveCount, 8u);
    EXPECT_EQ(frame[0].type, D3DPT_TRIANGLESTRIP);

    auto* warp = dynamic_cast<PCLensWarpEffect*>(manager_.Effect(17));
    ASSERT_NE(warp, nullptr);
    DISP_SetRenderOptionParam(17, 0, 1.0e9f);
    // One strip has two triangles per cell, so twice the grid size must fit into a single draw on
    // this device.
    EXPECT_LE(static_cast<std::uint32_t>(warp->GridSize()) * 2u, g_PCRender.caps.MaxPrimitiveCount);
    DISP_SetRenderOptionParam(17, 0, -3.0f);
    // A negative size ends as 0 and must not reach the unsigned arithmetic of the limit as a huge
    // number.
    EXPECT_EQ(warp->GridSize(), 0);
}

TEST_F(PostProcessTest, AResetKeepsOptionsAndParametersAndRestoresTheTargets)
{
    DISP_SetRenderOption(27, 1);
    DISP_SetRenderOptionParam(25, 1, 200.0f);
    // Written through 8 and read through 7 below, since reading 8 gives 0.
    DISP_SetRenderOptionParam(21, 8, 3.8f);
    const std::uint32_t bits = manager_.optionBits;
    g_PCRender.ResetDevice();
    EXPECT_EQ(manager_.optionBits, bits);
    EXPECT_EQ(DISP_GetRenderOptionParam(25, 1), 200.0f);
    EXPECT_NEAR(DISP_GetRenderOptionParam(21, 7), 3.8f, 1e-5f);
    EXPECT_EQ(manager_.initialised, 1);
    EXPECT_NE(manager_.targetB.surface, nullptr);
    auto* diffusion = dynamic_cast<PCColourDiffusionEffect*>(manager_.Effect(21));
    ASSERT_NE(diffusion, nullptr);
    EXPECT_NE(diffusion->targets[0].surface, nullptr);
    // The reset ended the old scene; drawing needs a new scene and a new frame.
    g_PCRender.BeginScene();
    PCBeginFrame();
    manager_.RenderFrame();
    EXPECT_FALSE(PLAT_D3D_CurrentFrame(device_).empty());
}

TEST_F(PostProcessTest, AvailabilityFollowsTheFixedShaders)
{
    struct Row
    {
        PLAT_D3DProfileId profile;
        // These are option ids. The shader ids named in the comment below are a separate series,
        // so 25 there is not option 25 here.
        std::vector<int> available;
    };
    // Without pixel shaders only the fixed programs of ids 1, 2, 4, 5 and 25 of those the effects use are
    // there: the afterimage (5), camera blur and lens warp (4), soft glow (1, 4, 2) and contrast and tint (25).
    const Row rows[] = {{PLAT_D3DProfileId::Default, {1, 4, 8, 17, 21, 22, 25, 26, 27, 29}},
                        {PLAT_D3DProfileId::NoPixelShaders, {1, 4, 17, 22, 26}}};
    for (const Row& row : rows)
    {
        // Profile and capabilities have to be in place before attaching, so the renderer is taken
        // down and brought up again for each row.
        Detach();
        PLAT_D3D_SetProfile(PLAT_D3D_Profile(row.profile));
        if (row.profile == PLAT_D3DProfileId::NoPixelShaders)
        {
            // Nothing in the loop sets these bits again, so the row without pixel shaders belongs
            // after the default one.
            PC_Settings().capabilities &= ~(PC_CAPS_PIXEL_SHADERS_11 | PC_CAPS_FFP_HAS_TEMP_REG);
        }
        AttachForFrame();
        for (const int id : {1, 4, 8, 17, 21, 22, 25, 26, 27, 29})
        {
            const bool expected = std::find(row.available.begin(), row.available.end(), id) != row.available.end();
            EXPECT_EQ(manager_.effects[id]->IsAvailable(), expected) << static_cast<int>(row.profile) << ' ' << id;
        }
        EXPECT_TRUE(manager_.effects[0]->IsAvailable()); // a null effect
        // An id can be valid and still have no effect object, so code that walks the array must
        // test for null.
        EXPECT_EQ(manager_.effects[3], nullptr);
    }
}

} // namespace pcpostprocess_test
