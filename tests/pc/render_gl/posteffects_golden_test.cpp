// The screen effects whose result can be worked out by hand, run by the post-processing manager on real
// OpenGL (offscreen EGL) over a known scene of four coloured quarters: each quarter's middle must show the
// effect's formula applied to that quarter's colour. The afterimage is followed over two frames; a tint
// zone switches its effect by where the camera stands.
#include "engine/base/vec3.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/renderoptionlocks.h"
#include "engine/modifiers/rendersettings.h"
#include "engine/modifiers/zonemdf.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderoptions.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"
#include "tests/support/png_golden.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace posteffects_golden_test
{
using Rgb = std::array<float, 3>; // 0..1

constexpr int kSize = 64;

// The scene's four quarters (left top, right top, left bottom, right bottom), opaque.
const D3DCOLOR kQuarters[4] = {0xFFC86432, 0xFF1EDCA0, 0xFF8040FA, 0xFF0A0A0A};

Rgb ColourOf(D3DCOLOR c)
{
    return {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f};
}

float Sat(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Each level raises the channel's black point to 1 - level / 255: c = 255 / level - 1, t (1 + c) - c.
Rgb ChannelLevels(const Rgb& t, const Rgb& levels)
{
    Rgb out{};
    for (int c = 0; c < 3; ++c)
    {
        const float k = 255.0f / levels[c] - 1.0f;
        out[c] = Sat(t[c] * (1.0f + k) - k);
    }
    return out;
}

struct Effect
{
    const char* name;
    int option;
    std::vector<std::pair<int, float>> parameters;
    std::function<Rgb(const Rgb&)> expected;
};

void PrintTo(const Effect& effect, std::ostream* out)
{
    *out << effect.name;
}

const Effect kEffects[] = {
    // The colour doubled times the texel.
    {"colour fill",
     29,
     {{0, 100.0f}, {1, 160.0f}, {2, 255.0f}},
     [](const Rgb& t) {
         return Rgb{Sat(2.0f * t[0] * 100.0f / 255.0f), Sat(2.0f * t[1] * 160.0f / 255.0f), Sat(2.0f * t[2])};
     }},
    // 0.9 gives the constant 0.7: the texel plus 2 x 0.7 - 1.
    {"brightness up",
     8,
     {{0, 0.9f}},
     [](const Rgb& t) {
         return Rgb{Sat(t[0] + 0.4f), Sat(t[1] + 0.4f), Sat(t[2] + 0.4f)};
     }},
    {"brightness down",
     8,
     {{0, 0.3f}},
     [](const Rgb& t) {
         return Rgb{Sat(t[0] - 0.4f), Sat(t[1] - 0.4f), Sat(t[2] - 0.4f)};
     }},
    {"channel levels",
     25,
     {{0, 192.0f}, {1, 255.0f}, {2, 100.0f}},
     [](const Rgb& t) {
         return ChannelLevels(t, {192.0f, 255.0f, 128.0f});
     }}, // 100 is stored as 128
    // texel + 2 (texel x contrast / 2 + contrast / 4 x tint / 255).
    {"contrast and tint",
     26,
     {{0, 64.0f}, {1, 128.0f}, {2, 200.0f}, {3, 0.5f}},
     [](const Rgb& t)
     {
         const float tint[3] = {64.0f, 128.0f, 200.0f};
         Rgb out{};
         for (int c = 0; c < 3; ++c)
         {
             out[c] = Sat(t[c] + 2.0f * (t[c] * 0.25f + 0.125f * tint[c] / 255.0f));
         }
         return out;
     }},
    // A straight grey curve (black 0, white 255, gamma 1, no saturation) read by the texel's green, blended
    // half and half with the texel.
    {"colour curve",
     27,
     {{1, 0.0f}, {2, 255.0f}, {3, 1.0f}, {4, 0.0f}, {5, 0.0f}, {0, 0.5f}},
     [](const Rgb& t) {
         return Rgb{0.5f * t[1] + 0.5f * t[0], t[1], 0.5f * t[1] + 0.5f * t[2]};
     }},
};

class PostEffectsOnGl : public RendererGlTest
{
protected:
    void SetUp() override
    {
        RendererGlTest::SetUp();
        if (!available_)
        {
            return;
        }
        PC_Settings().features |= PC_FEATURE_EFFECTS;
        PC_Settings().capabilities |= PC_CAPS_COLOR_DIFFUSION;
        AttachForFrame();
        ASSERT_NE(g_PCRender.offscreenSurface, nullptr);
    }

    // The scene: four quarters of known colours in the off-screen colour target.
    void Scene(const D3DCOLOR (&quarters)[4])
    {
        device_->SetRenderTarget(0, g_PCRender.offscreenSurface);
        const int half = kSize / 2;
        for (int q = 0; q < 4; ++q)
        {
            const LONG x = (q % 2) * half;
            const LONG y = (q / 2) * half;
            const D3DRECT rect{x, y, x + half, y + half};
            ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, quarters[q], 1.0f, 0), D3D_OK);
        }
    }

    void Switch(const Effect& effect)
    {
        // Only the effect under test; colour diffusion, always on in the game, is switched by no call.
        constexpr int kColourDiffusion = 21;
        g_PCPostProcessManager.optionBits = effect.option == kColourDiffusion ? 1u << kColourDiffusion : 0;
        DISP_SetRenderOption(effect.option, 1);
        for (const auto& [number, value] : effect.parameters)
        {
            DISP_SetRenderOptionParam(effect.option, number, value);
        }
    }

    // Each quarter's middle 8 x 8 pixels against the formula over that quarter's colour.
    void ExpectQuarters(const std::function<Rgb(int)>& expected, const std::string& where)
    {
        const std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(g_PCRender.offscreenSurface);
        ASSERT_EQ(frame.size(), std::size_t(kSize) * kSize * 4);
        for (int q = 0; q < 4; ++q)
        {
            const Rgb want = expected(q);
            const int cx = (q % 2) * (kSize / 2) + kSize / 4;
            const int cy = (q / 2) * (kSize / 2) + kSize / 4;
            for (int y = cy - 4; y < cy + 4; ++y)
            {
                for (int x = cx - 4; x < cx + 4; ++x)
                {
                    const BYTE* at = frame.data() + (std::size_t(y) * kSize + x) * 4;
                    const int actual[3] = {at[2], at[1], at[0]};
                    for (int c = 0; c < 3; ++c)
                    {
                        const int byte = int(std::lround(want[c] * 255.0f));
                        ASSERT_LE(std::abs(actual[c] - byte), 2)
                            << where << ", quarter " << q << " at (" << x << ", " << y << "): channel " << c << " is "
                            << actual[c] << ", expected " << byte;
                    }
                }
            }
        }
    }
};

class EachPostEffectOnGl : public PostEffectsOnGl, public ::testing::WithParamInterface<Effect>
{
};

TEST_P(EachPostEffectOnGl, EachQuarterShowsTheEffectOfItsColour)
{
    const Effect& effect = GetParam();
    Scene(kQuarters);
    Switch(effect);
    g_PCPostProcessManager.RenderFrame();
    ExpectQuarters([&](int q) { return effect.expected(ColourOf(kQuarters[q])); }, effect.name);
}

INSTANTIATE_TEST_SUITE_P(Effects, EachPostEffectOnGl, ::testing::ValuesIn(kEffects),
                         [](const auto& info)
                         {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The first frame after the afterimage is switched on is left alone; the next lays the kept frame over the
// new scene with weight amount.
TEST_F(PostEffectsOnGl, TheAfterimageLaysTheLastFrameOverTheNextWithItsAmount)
{
    constexpr float kAmount = 0.25f;
    Scene(kQuarters);
    Switch({"afterimage", 1, {{0, kAmount}}, nullptr});
    g_PCPostProcessManager.RenderFrame();
    ExpectQuarters([](int q) { return ColourOf(kQuarters[q]); }, "first frame");
    const D3DCOLOR next[4] = {0xFF000000, 0xFFFFFFFF, 0xFF204060, 0xFFF0F0F0};
    Scene(next);
    g_PCPostProcessManager.RenderFrame();
    // The quad's alpha is the amount truncated to a byte.
    const float weight = float(int(kAmount * 255.0f)) / 255.0f;
    ExpectQuarters(
        [&](int q)
        {
            const Rgb before = ColourOf(kQuarters[q]);
            const Rgb now = ColourOf(next[q]);
            Rgb out{};
            for (int c = 0; c < 3; ++c)
            {
                out[c] = weight * before[c] + (1.0f - weight) * now[c];
            }
            return out;
        },
        "second frame");
}
// The effects that blur, spread or bend the picture, over the same scene, against reference pictures
// (regenerated with TVM_UPDATE_GOLDENS=1, see tests/support/png_golden.h).
struct PictureEffect
{
    const char* name;
    int option;
    std::vector<std::pair<int, float>> parameters;
};

void PrintTo(const PictureEffect& effect, std::ostream* out)
{
    *out << effect.name;
}

const PictureEffect kPictureEffects[] = {
    {"soft-glow", 22, {}},
    {"colour-diffusion", 21, {}},
    // A 4-cell grid, the full alpha, the default exponent, radius and zoom.
    {"lens-warp-4", 17, {{0, 4.0f}, {9, 255.0f}}},
};

class PostEffectGoldens : public PostEffectsOnGl, public ::testing::WithParamInterface<PictureEffect>
{
};

TEST_P(PostEffectGoldens, ThePictureMatchesItsReference)
{
    const PictureEffect& effect = GetParam();
    Scene(kQuarters);
    Switch({effect.name, effect.option, effect.parameters, nullptr});
    g_PCPostProcessManager.RenderFrame();
    const std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(g_PCRender.offscreenSurface);
    ASSERT_EQ(frame.size(), std::size_t(kSize) * kSize * 4);
    EXPECT_TRUE(MatchesGolden(PngFromBgra(frame, kSize, kSize), std::string("posteffects/") + effect.name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Effects, PostEffectGoldens, ::testing::ValuesIn(kPictureEffects),
                         [](const auto& info)
                         {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
// Camera blur: the reference view taken, then the camera turned (a quarter radian about its up axis and a
// tenth about its side axis). The picture is smeared along the turn: each quarter's middle keeps its colour,
// the borders between quarters are mixed, and the whole against a reference picture.
TEST_F(PostEffectsOnGl, CameraBlurSmearsThePictureAlongTheCameraTurn)
{
    Scene(kQuarters);
    MATH_Matrix& view = context_->camera.worldToView;
    MATH_MatrixSetIdentity(&view);
    Switch({"camera blur", 4, {{1, 0.0f}}, nullptr});
    const float a = 0.5f;
    const float b = 0.3f;
    // Turned about y by a, then about x by b.
    const float turned[3][3] = {{std::cos(a), 0.0f, -std::sin(a)},
                                {std::sin(a) * std::sin(b), std::cos(b), std::cos(a) * std::sin(b)},
                                {std::sin(a) * std::cos(b), -std::sin(b), std::cos(a) * std::cos(b)}};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            view.m[r][c] = turned[r][c];
        }
    }
    g_PCPostProcessManager.RenderFrame();
    ExpectQuarters([](int q) { return ColourOf(kQuarters[q]); }, "camera blur");
    const std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(g_PCRender.offscreenSurface);
    ASSERT_EQ(frame.size(), std::size_t(kSize) * kSize * 4);
    // On the border between the top quarters the colour is neither quarter's.
    const BYTE* border = frame.data() + (std::size_t(8) * kSize + kSize / 2) * 4;
    const D3DCOLOR mixed = D3DCOLOR(border[0] | border[1] << 8 | border[2] << 16) | 0xFF000000;
    EXPECT_NE(mixed, kQuarters[0]);
    EXPECT_NE(mixed, kQuarters[1]);
    EXPECT_TRUE(MatchesGolden(PngFromBgra(frame, kSize, kSize), "posteffects/camera-blur.png"));
}

// A tint zone around the camera's place: while the camera stands inside its box the zone pass switches the
// channel levels on with the zone's tint bytes, and the frame shows them; once it stands outside, the
// frame is the scene.
TEST_F(PostEffectsOnGl, ATintZoneModulatesTheFrameOnlyWhileTheCameraIsInsideIt)
{
    MDF_RegisterModifierTypes();
    WOR_World world{};
    WOR_World* const savedWorld = std::exchange(WOR_CurrentWorld, &world);
    OBJ_GameObject* owner = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
    owner->matrices[0] = MATH_IdentityMatrix;
    owner->volume->min = {-2.0f, -2.0f, -2.0f};
    owner->volume->max = {2.0f, 2.0f, 2.0f};
    MDF_Modifier* zone = MDF_CreateModifier(owner, MDF_TYPE_ZONE, nullptr);
    owner->extended->modifiers = zone;
    auto* data = static_cast<MDF_ZoneData*>(zone->data);
    data->settingsFlags = MDF_RS_TINT;
    data->values.tint = 0x00E0A0C0; // levels 192, 160 and 224 for red, green and blue
    MDF_Zone_ResetPass();
    MDF_LockRenderOptionBlend(-1, 0);
    g_PCPostProcessManager.optionBits = 0;
    MATH_Matrix& camera = context_->camera.placement;
    for (const bool inside : {true, false})
    {
        SCOPED_TRACE(inside ? "inside" : "outside");
        camera = MATH_IdentityMatrix;
        camera.m[3][0] = inside ? 1.0f : 5.0f;
        MDF_Zone_UpdateRenderOptions(&world);
        EXPECT_EQ(DISP_IsRenderOptionOn(25), inside ? 1 : 0);
        Scene(kQuarters);
        g_PCPostProcessManager.RenderFrame();
        ExpectQuarters(
            [&](int q)
            {
                const Rgb scene = ColourOf(kQuarters[q]);
                return inside ? ChannelLevels(scene, {192.0f, 160.0f, 224.0f}) : scene;
            },
            "tint zone");
    }
    MDF_Zone_ResetPass();
    OBJ_GameObject_Remove(owner, 0);
    WOR_CurrentWorld = savedWorld;
}

// A device reset between two frames with several effects on: the frame after it is the frame before it
// (targets, effect parameters and shaders all come back).
TEST_F(PostEffectsOnGl, AFrameAfterADeviceResetEqualsTheFrameBeforeIt)
{
    const auto frame = [&]
    {
        Scene(kQuarters);
        g_PCPostProcessManager.optionBits = 1u << 21;
        for (const int option : {8, 22, 27})
        {
            DISP_SetRenderOption(option, 1);
        }
        DISP_SetRenderOptionParam(8, 0, 0.7f);
        DISP_SetRenderOptionParam(27, 0, 0.5f);
        g_PCPostProcessManager.RenderFrame();
        return PLAT_D3D_SurfaceBytes(g_PCRender.offscreenSurface);
    };
    const std::vector<BYTE> before = frame();
    ASSERT_EQ(before.size(), std::size_t(kSize) * kSize * 4);
    ASSERT_TRUE(LoseAndResetDevice());
    const std::vector<BYTE> after = frame();
    ASSERT_EQ(after.size(), before.size());
    int worst = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        worst = std::max(worst, std::abs(int(after[i]) - int(before[i])));
    }
    EXPECT_LE(worst, kGoldenTolerance);
    // The frame is not the plain scene: the effects drew.
    int changed = 0;
    for (int q = 0; q < 4; ++q)
    {
        const BYTE* p = after.data() + (std::size_t((q / 2) * 32 + 16) * kSize + (q % 2) * 32 + 16) * 4;
        changed += (D3DCOLOR(p[0] | p[1] << 8 | p[2] << 16) | 0xFF000000) != kQuarters[q];
    }
    EXPECT_GT(changed, 0);
}

} // namespace posteffects_golden_test
