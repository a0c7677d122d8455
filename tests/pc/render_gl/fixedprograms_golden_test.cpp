// Every fixed-function program of the renderer's pixel shader table, selected through the table on a device
// without pixel shaders and drawn on real OpenGL (offscreen EGL): each 4 x 4 quad must show what its texture
// stages work out, written here as plain formulas over the same inputs (each stage's result saturated, as a
// Direct3D 9 stage cascade does), so that a wrong argument, operation, result register or texture factor in
// the table, or a fault in the gl backend's stage emulation, shows as a wrong colour.
#include "pc/render/pcrender.h"
#include "pc/render/pixelshadertable.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"
#include "tests/support/d3d_device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace fixedprograms_golden_test
{
using Colour = std::array<float, 4>; // red, green, blue, alpha in 0..1

Colour Bytes(int r, int g, int b, int a)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

D3DCOLOR Packed(const Colour& c)
{
    const auto byte = [](float v) { return static_cast<D3DCOLOR>(std::lround(v * 255.0f)); };
    return byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

// What a quad feeds the programs: one texel per stage, the vertex colour, the texture factor left by the
// previous user, and the colours the post-processing keeps for programs 24 and 25.
struct ProgramInputs
{
    const char* name;
    std::array<Colour, 4> texel;
    Colour diffuse;
    Colour factor;
    float colour24[3];
    float colour25First[3];
    float colour25Second[3];
};

void PrintTo(const ProgramInputs& inputs, std::ostream* out)
{
    *out << inputs.name;
}

// Two sets: between them the lerp weights (texture 0's alpha) differ, doubled products run past 1 in some
// channels and not in others, and the subtraction of program 24 goes below 0 in some channels only.
const ProgramInputs kInputs[] = {
    {"first",
     {Bytes(200, 100, 50, 180), Bytes(64, 128, 192, 128), Bytes(30, 220, 90, 60), Bytes(150, 40, 240, 200)},
     Bytes(160, 192, 96, 144),
     Bytes(96, 160, 32, 200),
     {0.25f, 0.5f, 0.75f},
     {0.2f, 0.4f, 0.1f},
     {0.3f, 0.05f, 0.6f}},
    {"second",
     {Bytes(250, 40, 210, 50), Bytes(220, 60, 30, 250), Bytes(180, 20, 140, 200), Bytes(10, 90, 170, 40)},
     Bytes(90, 240, 200, 230),
     Bytes(240, 20, 130, 70),
     {0.9f, 0.2f, 0.5f},
     {0.6f, 0.1f, 0.9f},
     {0.1f, 0.7f, 0.2f}},
};

float Sat(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

Colour Sat(Colour c)
{
    for (float& v : c)
    {
        v = Sat(v);
    }
    return c;
}

Colour Mul(const Colour& a, const Colour& b, float scale = 1.0f)
{
    return Sat({a[0] * b[0] * scale, a[1] * b[1] * scale, a[2] * b[2] * scale, a[3] * b[3] * scale});
}

Colour Add(const Colour& a, const Colour& b)
{
    return Sat({a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]});
}

// Colour from one value, alpha from another.
Colour Rgb(const Colour& colour, float alpha)
{
    return {colour[0], colour[1], colour[2], alpha};
}

// weight x a + (1 - weight) x b on the colour channels.
Colour Lerp(float weight, const Colour& a, const Colour& b, float alpha)
{
    Colour out{};
    for (int c = 0; c < 3; ++c)
    {
        out[c] = weight * a[c] + (1.0f - weight) * b[c];
    }
    out[3] = alpha;
    return out;
}

// A colour packed as the table packs its post-processing colours: channel x 255 truncated, alpha 255.
Colour Truncated(const float rgb[3])
{
    return Bytes(int(rgb[0] * 255.0f), int(rgb[1] * 255.0f), int(rgb[2] * 255.0f), 255);
}

struct Program
{
    int id;
    std::function<Colour(const ProgramInputs&)> expected;
};

// Each program as the table of fixed-function programs describes it.
const Program kPrograms[] = {
    {0, [](const ProgramInputs& in) { return Rgb(Mul(in.texel[0], in.diffuse, 2), in.texel[0][3] * in.diffuse[3]); }},
    {1, [](const ProgramInputs& in) { return Rgb(Mul(in.texel[0], in.diffuse, 2), in.texel[0][3] * in.diffuse[3]); }},
    {2,
     [](const ProgramInputs& in)
     {
         const Colour grey = Bytes(63, 63, 63, 63);
         Colour current = Mul(in.texel[0], grey);
         for (int stage = 1; stage < 4; ++stage)
         {
             current = Rgb(Add(current, Mul(in.texel[stage], grey)), in.texel[stage][3] * grey[3]);
         }
         return current;
     }},
    {3, [](const ProgramInputs& in) { return Rgb(in.diffuse, in.texel[0][3] * in.diffuse[3]); }},
    {4, [](const ProgramInputs& in) { return Rgb(Mul(in.texel[0], in.diffuse), in.diffuse[3]); }},
    {5, [](const ProgramInputs& in) { return Rgb(in.texel[0], in.diffuse[3]); }},
    // 6-9: the first texture lit and doubled into the temporary register, the second texture doubled by white
    // (6, 8) or by the vertex colour (7, 9), blended by the first texture's alpha.
    {6,
     [](const ProgramInputs& in)
     {
         const Colour white = Bytes(255, 255, 255, 255);
         const float a = in.texel[0][3];
         return Lerp(a, Mul(in.texel[1], white, 2), Mul(in.texel[0], in.diffuse, 2), a);
     }},
    {7,
     [](const ProgramInputs& in)
     {
         const float a = in.texel[0][3];
         return Lerp(a, Mul(in.texel[0], in.diffuse, 2), Mul(in.texel[1], in.diffuse, 2), a);
     }},
    {8,
     [](const ProgramInputs& in)
     {
         const Colour white = Bytes(255, 255, 255, 255);
         const float a = in.texel[0][3];
         return Lerp(a, Mul(in.texel[0], in.diffuse, 2), Mul(in.texel[1], white, 2), a);
     }},
    {9,
     [](const ProgramInputs& in)
     {
         const float a = in.texel[0][3];
         return Lerp(a, Mul(in.texel[1], in.diffuse, 2), Mul(in.texel[0], in.diffuse, 2), a);
     }},
    {11, [](const ProgramInputs& in) { return in.factor; }},
    {24,
     [](const ProgramInputs& in)
     {
         Colour factor{};
         for (int c = 0; c < 3; ++c)
         {
             factor[c] = float(255 - int(in.colour24[c] * 128.0f)) / 255.0f;
         }
         factor[3] = 1.0f;
         const Colour temp = Mul(in.texel[0], factor);
         // Stage 1 reads its own texture (the pass binds the same picture to both stages).
         Colour difference{};
         for (int c = 0; c < 3; ++c)
         {
             difference[c] = Sat(in.texel[1][c] - factor[c]);
         }
         // The alpha never leaves the current register, which starts as the vertex colour.
         return Rgb(Add(temp, difference), in.diffuse[3]);
     }},
    {25,
     [](const ProgramInputs& in)
     {
         const Colour factor = Truncated(in.colour25First);
         const Colour constant = Truncated(in.colour25Second);
         const Colour first = Add(constant, Mul(in.texel[0], factor));
         return Rgb(Add(Add(first, first), in.texel[2]), in.texel[0][3]);
     }},
    {26,
     [](const ProgramInputs& in)
     {
         const float a = in.texel[0][3];
         return Lerp(a, in.texel[0], Bytes(0, 0, 0, 0), 0.0f);
     }},
    {39, [](const ProgramInputs& in) { return Add(in.texel[1], Mul(in.texel[0], in.factor)); }},
    {40, [](const ProgramInputs& in) { return Rgb(Mul(in.texel[0], in.diffuse, 2), in.texel[0][3] * in.factor[3]); }},
    // Every stage off: the vertex colour passes.
    {41, [](const ProgramInputs& in) { return in.diffuse; }},
};

// Pre-transformed, coloured, four coordinate sets.
struct Vertex
{
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float coords[4][2];
};
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX4;

constexpr int kQuad = 4;
constexpr int kPitch = 8;
constexpr int kSize = 64;

class FixedProgramsOnGl : public RendererGlTest, public ::testing::WithParamInterface<ProgramInputs>
{
protected:
    IDirect3DTexture9* OneTexel(const Colour& colour)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        const D3DCOLOR packed = Packed(colour);
        FillLevel(texture, 0, {BYTE(packed), BYTE(packed >> 8), BYTE(packed >> 16), BYTE(packed >> 24)});
        return texture;
    }

    // Only the stages decide the colour: no blending, test, fog, depth or culling.
    void PlainPixels()
    {
        device_->SetVertexShader(nullptr);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device_->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        device_->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
        ASSERT_EQ(device_->SetFVF(kFvf), D3D_OK);
    }

    void Quad(int index, D3DCOLOR diffuse)
    {
        const float left = float(index % (kSize / kPitch) * kPitch);
        const float top = float(index / (kSize / kPitch) * kPitch);
        const float corners[4][2] = {
            {left, top}, {left + kQuad, top}, {left, top + kQuad}, {left + kQuad, top + kQuad}};
        Vertex strip[4];
        for (int v = 0; v < 4; ++v)
        {
            strip[v] = {corners[v][0], corners[v][1], 0.5f,
                        1.0f,          diffuse,       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}};
        }
        EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex)), D3D_OK);
    }

    std::vector<BYTE> Frame()
    {
        IDirect3DSurface9* target = nullptr;
        EXPECT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
        D3DSURFACE_DESC desc{};
        target->GetDesc(&desc);
        EXPECT_EQ(desc.Width, UINT(kSize));
        std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(target);
        target->Release();
        return frame;
    }
};

TEST_P(FixedProgramsOnGl, EachProgramDrawsWhatItsStagesWorkOut)
{
    const ProgramInputs& in = GetParam();
    PLAT_D3D_SetProfile(PLAT_D3D_Profile(PLAT_D3DProfileId::NoPixelShadersWithTempReg));
    PC_Settings().capabilities = kDefaultProfileCaps & ~PC_CAPS_PIXEL_SHADERS_11;
    PC_Settings().capabilities |= PC_CAPS_FFP_HAS_TEMP_REG;
    AttachForFrame();
    ASSERT_NE(device_, nullptr);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    PlainPixels();
    IDirect3DTexture9* textures[4] = {};
    for (DWORD stage = 0; stage < 4; ++stage)
    {
        textures[stage] = OneTexel(in.texel[stage]);
        device_->SetTexture(stage, textures[stage]);
    }
    PCSetFixedShaderColours(in.colour24, in.colour25First, in.colour25Second);
    for (std::size_t i = 0; i < std::size(kPrograms); ++i)
    {
        const int id = kPrograms[i].id;
        ASSERT_EQ(g_PixelShaderTable.IsAvailable(id), 1) << "program " << id;
        // Programs that keep the factor draw with the one left by the previous user.
        device_->SetRenderState(D3DRS_TEXTUREFACTOR, Packed(in.factor));
        g_PixelShaderTable.Select(id);
        Quad(int(i), Packed(in.diffuse));
    }
    const std::vector<BYTE> frame = Frame();
    for (std::size_t i = 0; i < std::size(kPrograms); ++i)
    {
        const Colour expected = kPrograms[i].expected(in);
        const std::array<int, 4> bytes = {
            int(std::lround(expected[0] * 255.0f)), int(std::lround(expected[1] * 255.0f)),
            int(std::lround(expected[2] * 255.0f)), int(std::lround(expected[3] * 255.0f))};
        const int left = int(i % (kSize / kPitch) * kPitch);
        const int top = int(i / (kSize / kPitch) * kPitch);
        const std::string where = "program " + std::to_string(kPrograms[i].id) + " (" + in.name + " inputs)";
        for (int y = top; y < top + kQuad; ++y)
        {
            for (int x = left; x < left + kQuad; ++x)
            {
                const BYTE* at = frame.data() + (std::size_t(y) * kSize + x) * 4;
                const std::array<int, 4> actual = {at[2], at[1], at[0], at[3]};
                for (int c = 0; c < 4; ++c)
                {
                    EXPECT_LE(std::abs(actual[c] - bytes[c]), 2)
                        << where << " at (" << x << ", " << y << "): channel " << c << " is " << actual[c]
                        << ", expected " << bytes[c];
                }
            }
        }
    }
    g_PixelShaderTable.Select(0);
    for (DWORD stage = 0; stage < 4; ++stage)
    {
        device_->SetTexture(stage, nullptr);
        textures[stage]->Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, FixedProgramsOnGl, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace fixedprograms_golden_test
