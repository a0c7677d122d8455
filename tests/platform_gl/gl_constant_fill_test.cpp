// Full-screen fills of a pixel shader constant become clears: only a shader that moves one whole constant
// into its output qualifies, and a fill leaves the bytes the draw leaves, in the channels it writes, however
// the quad's triangles lie, with an occlusion query counting it as the draw's samples.
#include "platform/d3d9_control.h"
#include "platform/gl/gl_constant_fill.h"
#include "tests/platform_gl/gl_scene.h"
#include "tests/support/shader_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace gl_constant_fill_test
{
TEST(GlMovedConstant, OnlyAShaderThatMovesOneWholeConstantIntoItsOutputQualifies)
{
    struct Case
    {
        const char* text;
        int reg; // -1: does not qualify
        bool defined;
        bool clampedRead;
    };
    const Case cases[] = {
        {"ps.1.1\nmov r0, c7\n", 7, false, true},
        {"ps.1.1\ndef c2, 0, 1, 0, 0.5\nmov r0, c2\n", 2, true, true},
        {"ps.1.1\ndef c3, 1, 1, 1, 1\nmov r0, c2\n", 2, false, true},
        {"ps.1.1\nmov_sat r0, c5\n", 5, false, true},
        {"ps.2.0\nmov oC0, c3\n", 3, false, false},
        {"ps.1.1\nmov r0, -c7\n", -1, false, false},
        {"ps.1.1\nmov r0, c7.a\n", -1, false, false},
        {"ps.1.1\nmov r0.a, c7\n", -1, false, false},
        {"ps.1.1\nmov_x2 r0, c7\n", -1, false, false},
        {"ps.1.1\ntex t0\nmov r0, c7\n", -1, false, false},
        {"ps.1.1\nmov r0, v0\n", -1, false, false},
        {"ps.1.1\nmov r0, c7\nmov r0, c6\n", -1, false, false},
        {"ps.1.1\nmov r1, c7\n", -1, false, false},
        {"ps.2.0\nmov r0, c3\nmov oC0, r0\n", -1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const AssemblyResult assembled = Assemble(std::string(c.text));
        ASSERT_EQ(assembled.result, D3D_OK) << assembled.errors;
        PLAT_GlMovedConstant moved;
        ASSERT_EQ(PLAT_Gl_MovedConstant(assembled.tokens, &moved), c.reg >= 0);
        if (c.reg < 0)
        {
            continue;
        }
        EXPECT_EQ(moved.reg, c.reg);
        EXPECT_EQ(moved.defined, c.defined);
        EXPECT_EQ(moved.clampedRead, c.clampedRead);
        if (c.defined)
        {
            EXPECT_EQ(moved.value[1], 1.0f);
            EXPECT_EQ(moved.value[3], 0.5f);
        }
    }
    // Cut short: the instruction's operands are missing.
    const AssemblyResult whole = Assemble("ps.1.1\nmov r0, c7\n");
    ASSERT_EQ(whole.result, D3D_OK);
    PLAT_GlMovedConstant moved;
    EXPECT_FALSE(PLAT_Gl_MovedConstant(std::vector<DWORD>(whole.tokens.begin(), whole.tokens.begin() + 2), &moved));
}

class GlConstantFill : public GlSceneTest
{
protected:
    // The back buffer cleared to (0x20, 0x40, 0x60, 0x80), the shader `mov r0, c0` with c0 as given.
    void BeginFill(const float (&constant)[4])
    {
        Begin(0x80204060);
        const AssemblyResult assembled = Assemble("ps.1.1\nmov r0, c0\n");
        ASSERT_EQ(assembled.result, D3D_OK) << assembled.errors;
        ASSERT_EQ(device_->CreatePixelShader(assembled.tokens.data(), &shader_), D3D_OK);
        ASSERT_EQ(device_->SetPixelShader(shader_), D3D_OK);
        ASSERT_EQ(device_->SetPixelShaderConstantF(0, constant, 1), D3D_OK);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    // The render target's bytes, inside the scene.
    std::vector<BYTE> Target()
    {
        IDirect3DSurface9* target = nullptr;
        EXPECT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
        std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(target);
        target->Release();
        return frame;
    }
    void TearDown() override
    {
        if (shader_)
        {
            device_->SetPixelShader(nullptr);
            shader_->Release();
        }
        GlSceneTest::TearDown();
    }
    IDirect3DPixelShader9* shader_ = nullptr;
};

constexpr float kGreenNoAlpha[4] = {0.0f, 1.0f, 0.0f, 0.0f};
constexpr std::array<int, 4> kCleared = {0x20, 0x40, 0x60, 0x80};

TEST_F(GlConstantFill, AFillWritesOnlyItsChannelsOverTheWholeTarget)
{
    struct Case
    {
        const char* name;
        DWORD colourWrite; // bit 0 red to bit 3 alpha
        std::array<int, 4> expected;
    };
    const Case cases[] = {
        {"alpha only", 0x8, {0x20, 0x40, 0x60, 0}},
        {"all channels", 0xF, {0, 255, 0, 0}},
        {"green and blue", 0x2 | 0x4, {0x20, 255, 0, 0x80}},
    };
    BeginFill(kGreenNoAlpha);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80204060, 1.0f, 0), D3D_OK);
        device_->SetRenderState(D3DRS_COLORWRITEENABLE, c.colourWrite);
        Quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
        device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        const std::vector<BYTE> frame = Target();
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}, std::pair{31, 17}})
        {
            ExpectPixel(Pixel(frame, x, y), c.expected,
                        ("(" + std::to_string(x) + ", " + std::to_string(y) + ")").c_str());
        }
    }
    Finish();
}

// Two triangles over three corners each that leave out neighbouring corners overlap and leave a corner's
// triangle undrawn; a quad whose right edge runs through the last column's pixel centres leaves that column
// (a pixel centre on a left or top edge is drawn, one on a right or bottom edge is not); a quad from the
// first pixel centres to past the last covers all.
TEST_F(GlConstantFill, TrianglesThatLeaveAPartOfTheTargetLeaveItAsItWas)
{
    BeginFill(kGreenNoAlpha);
    const TEST_ScreenVertex overlapping[6] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0, 0}, {63.5f, -0.5f, 0.5f, 1, 0, 0, 0},
                                              {63.5f, 63.5f, 0.5f, 1, 0, 0, 0}, {-0.5f, -0.5f, 0.5f, 1, 0, 0, 0},
                                              {63.5f, -0.5f, 0.5f, 1, 0, 0, 0}, {-0.5f, 63.5f, 0.5f, 1, 0, 0, 0}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, overlapping, sizeof(TEST_ScreenVertex)), D3D_OK);
    std::vector<BYTE> frame = Target();
    ExpectPixel(Pixel(frame, 5, 5), {0, 255, 0, 0}, "under both triangles");
    ExpectPixel(Pixel(frame, 40, 60), kCleared, "in the corner neither covers");

    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80204060, 1.0f, 0), D3D_OK);
    Quad(0.0f, 0.0f, 63.0f, 64.0f, 0xFFFFFFFF);
    frame = Target();
    ExpectPixel(Pixel(frame, 62, 30), {0, 255, 0, 0}, "inside");
    ExpectPixel(Pixel(frame, 63, 30), kCleared, "the last column");

    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80204060, 1.0f, 0), D3D_OK);
    Quad(0.0f, 0.0f, 64.0f, 64.0f, 0xFFFFFFFF);
    frame = Finish();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}})
    {
        ExpectPixel(Pixel(frame, x, y), {0, 255, 0, 0},
                    ("(" + std::to_string(x) + ", " + std::to_string(y) + ")").c_str());
    }
}

TEST_F(GlConstantFill, AnOcclusionQueryCountsTheFillsSamples)
{
    BeginFill(kGreenNoAlpha);
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    ASSERT_EQ(query->Issue(D3DISSUE_BEGIN), D3D_OK);
    Quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    ASSERT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
    HRESULT answer = S_FALSE;
    const DWORD samples = AwaitSamples(query, &answer);
    EXPECT_EQ(answer, S_OK);
    EXPECT_EQ(samples, 64u * 64u);
    query->Release();
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 30, 30), {0, 255, 0, 0}, "filled");
}
} // namespace gl_constant_fill_test
