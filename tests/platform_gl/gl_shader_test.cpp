// Shader token streams on the gl backend: every text of the renderer translates into GLSL that compiles and
// links, and drawn shaders give the colours worked out by hand (offscreen EGL).
#include "platform/gl/gl_fixed.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_shader.h"
#include "platform/shadertokens.h"
#include "tests/platform_gl/gl_context.h"
#include "tests/platform_gl/gl_scene.h"
#include "tests/support/shader_texts.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <bit>

namespace gl_shader_test
{
const PLAT_GlProgramKey kKey{};

class GlTranslation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context_ = TEST_GlContext();
        if (!context_)
        {
            GTEST_SKIP() << "no EGL context for OpenGL 3.3 core here";
        }
        context_->Bind(1, 1);
    }
    void TearDown() override
    {
        if (context_)
        {
            context_->Release();
        }
    }
    // Links and frees; false when the program does not link.
    static bool Links(const std::string& vertex, const std::string& fragment)
    {
        const unsigned program = PLAT_Gl_LinkProgram(vertex, fragment);
        glDeleteProgram(program);
        return program != 0;
    }
    PLAT_GlOffscreen* context_ = nullptr;
};

TEST_F(GlTranslation, EveryPixelShaderTextTranslatesCompilesAndLinks)
{
    const std::string vertex = PLAT_Gl_FixedVertexShader(kKey, true, false);
    for (const NamedText& shader : PixelShaderTexts())
    {
        SCOPED_TRACE(shader.name);
        const AssemblyResult assembled = Assemble(shader.text);
        ASSERT_EQ(assembled.result, D3D_OK);
        const std::string stages = PLAT_Gl_TranslatePixelShader(assembled.tokens);
        ASSERT_FALSE(stages.empty());
        EXPECT_TRUE(Links(vertex, PLAT_Gl_FragmentSource(kKey, stages))) << stages;
    }
}

TEST_F(GlTranslation, EveryVertexShaderTextTranslatesCompilesAndLinks)
{
    const DWORD stages[8][33] = {};
    const std::string fragment = PLAT_Gl_FragmentSource(kKey, PLAT_Gl_FixedPixelShader(stages, 0, false));
    for (const NamedText& shader : VertexShaderTexts())
    {
        SCOPED_TRACE(shader.name);
        const AssemblyResult assembled = Assemble(shader.text);
        ASSERT_EQ(assembled.result, D3D_OK);
        const std::string vertex = PLAT_Gl_TranslateVertexShader(assembled.tokens, kKey);
        ASSERT_FALSE(vertex.empty());
        EXPECT_TRUE(Links(vertex, fragment)) << vertex;
    }
}

TEST_F(GlTranslation, ThePixelStagesUniformsComeFromTheVertexStageWhenTheyFit)
{
    // Alpha test and table fog add the uniforms of the shared frame to those of the stages.
    PLAT_GlProgramKey key{};
    key.alphaFunc = D3DCMP_GREATEREQUAL;
    key.fog = 2;
    const DWORD fixed[8][33] = {};
    std::vector<std::string> bodies = {PLAT_Gl_FixedPixelShader(fixed, 0, true)};
    for (const NamedText& shader : PixelShaderTexts())
    {
        bodies.push_back(PLAT_Gl_TranslatePixelShader(Assemble(shader.text).tokens));
    }
    const AssemblyResult vertexShader = Assemble(std::string(VertexShaderTexts()[0].text));
    for (const std::string& body : bodies)
    {
        SCOPED_TRACE(body);
        PLAT_GlPassedUniforms passed;
        const std::string fragment = PLAT_Gl_FragmentSource(key, body, &passed, 1000);
        ASSERT_FALSE(passed.empty());
        for (const PLAT_GlPassedUniform& uniform : passed)
        {
            // Each read once in the list, and none left in the pixel stage.
            EXPECT_EQ(std::count_if(passed.begin(), passed.end(),
                                    [&](const PLAT_GlPassedUniform& other)
                                    { return other.expression == uniform.expression; }),
                      1);
            std::size_t reads = 0;
            for (std::size_t at = fragment.find(uniform.expression); at != std::string::npos;
                 at = fragment.find(uniform.expression, at + 1))
            {
                ++reads;
            }
            // A single uniform's name stays in its declaration.
            EXPECT_EQ(reads, uniform.expression.back() == ']' ? 0u : 1u) << uniform.expression;
        }
        EXPECT_TRUE(Links(PLAT_Gl_FixedVertexShader(key, true, false, passed), fragment));
        EXPECT_TRUE(Links(PLAT_Gl_TranslateVertexShader(vertexShader.tokens, key, passed), fragment));
    }
    // Beyond the room left, the pixel stage keeps reading its uniforms itself.
    const std::string body = PLAT_Gl_TranslatePixelShader(Assemble(std::string("ps.1.1\nmov r0, c7\n")).tokens);
    PLAT_GlPassedUniforms passed;
    PLAT_GlPassedUniforms fitting;
    const std::string kept = PLAT_Gl_FragmentSource(kKey, body, &passed, 3);
    EXPECT_TRUE(passed.empty());
    EXPECT_NE(kept.find("clamp(uPC[7]"), std::string::npos);
    EXPECT_EQ(kept, PLAT_Gl_FragmentSource(kKey, body));
    EXPECT_EQ(PLAT_Gl_FragmentSource(kKey, body, &fitting, 4).find("clamp(uPC[7]"), std::string::npos);
    ASSERT_EQ(fitting.size(), 1u);
    EXPECT_EQ(fitting[0].expression, "uPC[7]");
}

TEST_F(GlTranslation, StreamsThatRunOutOrNameUnknownRegistersAreNotTranslated)
{
    AssemblyResult assembled = Assemble(std::string("ps.1.1\ntex t0\nmov r0, t0\n"));
    ASSERT_EQ(assembled.result, D3D_OK);
    std::vector<DWORD> cut(assembled.tokens.begin(), assembled.tokens.end() - 2);
    EXPECT_TRUE(PLAT_Gl_TranslatePixelShader(cut).empty());
    std::vector<DWORD> unknown = assembled.tokens;
    unknown[1] = (unknown[1] & ~0xFFFFu) | 0x7FFF; // an operation no version has
    EXPECT_TRUE(PLAT_Gl_TranslatePixelShader(unknown).empty());
    EXPECT_TRUE(PLAT_Gl_TranslateVertexShader(assembled.tokens, kKey).empty());
}

// The stream of a text whose last instruction keeps only its first `operands` operand tokens, so that the
// end token follows them at once.
std::vector<DWORD> LastInstructionCut(const std::string& text, DWORD operands)
{
    const AssemblyResult assembled = Assemble(text);
    EXPECT_EQ(assembled.result, D3D_OK) << assembled.errors;
    std::size_t last = 1;
    for (std::size_t at = 1; at + 1 < assembled.tokens.size(); at += 1 + PLAT_ShaderLengthOf(assembled.tokens[at]))
    {
        last = at;
    }
    std::vector<DWORD> cut(assembled.tokens.begin(), assembled.tokens.begin() + std::ptrdiff_t(last + 1 + operands));
    cut[last] = (cut[last] & ~(0xFu << 24)) | (operands << 24);
    cut.push_back(PLAT_SHADER_END);
    return cut;
}

TEST_F(GlTranslation, AnInstructionWithFewerOperandsThanItsOperationReadsIsNotTranslated)
{
    struct Case
    {
        const char* text;
        DWORD operands; // what the last instruction keeps
    };
    const Case pixel[] = {
        {"ps.1.1\nmad r0, v0, v0, v0\n", 1},
        {"ps.1.1\nlrp r0, v0, v1, v0\n", 3},
        {"ps.1.1\ntex t0\n", 0},
        {"ps.1.1\ntex t0\ntexbem t1, t0\n", 1},
        {"ps.1.1\ntex t0\ntexm3x2pad t1, t0\n", 1},
        {"ps.2.0\ndcl t0\ndcl_2d s0\ntexld r0, t0, s0\n", 2},
        {"ps.2.0\ndef c0, 1.0, 0.5, 0.25, 0.0\n", 3},
    };
    for (const Case& c : pixel)
    {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(PLAT_Gl_TranslatePixelShader(LastInstructionCut(c.text, c.operands)).empty());
    }
    const Case vertex[] = {
        {"vs.1.1\ndcl_position v0\nm4x4 oPos, v0, c0\n", 2},
        {"vs.1.1\ndcl_position v0\nmov oPos, v0\n", 1},
        {"vs.1.1\ndcl_position v0\n", 1},
    };
    for (const Case& c : vertex)
    {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(PLAT_Gl_TranslateVertexShader(LastInstructionCut(c.text, c.operands), kKey).empty());
    }
    // Uncut, the same streams translate.
    EXPECT_FALSE(PLAT_Gl_TranslatePixelShader(LastInstructionCut(pixel[0].text, 4)).empty());
    EXPECT_FALSE(PLAT_Gl_TranslateVertexShader(LastInstructionCut(vertex[0].text, 3), kKey).empty());
}

class GlShaderDraw : public GlSceneTest
{
protected:
    // Assembles a text and makes the device's shader from it (released at the end).
    template <class Shader>
    Shader* Make(const std::string& text, HRESULT (IDirect3DDevice9::*create)(const DWORD*, Shader**))
    {
        const AssemblyResult assembled = Assemble(text);
        EXPECT_EQ(assembled.result, D3D_OK) << assembled.errors;
        Shader* shader = nullptr;
        EXPECT_EQ((device_->*create)(assembled.tokens.data(), &shader), D3D_OK);
        owned_.push_back(shader);
        return shader;
    }
    IDirect3DPixelShader9* PixelShader(const std::string& text)
    {
        return Make(text, &IDirect3DDevice9::CreatePixelShader);
    }
    IDirect3DVertexShader9* VertexShader(const std::string& text)
    {
        return Make(text, &IDirect3DDevice9::CreateVertexShader);
    }
    void TearDown() override
    {
        for (IDirect3DUnknown9* object : owned_)
        {
            if (object)
            {
                object->Release();
            }
        }
        GlSceneTest::TearDown();
    }
    // Two known textures: one colour each (1 x 1).
    void BindTextures()
    {
        device_->SetTexture(0, Texture(1, 1, D3DFMT_A8R8G8B8, {50, 100, 200, 255})); // R 200, G 100, B 50
        device_->SetTexture(1, Texture(1, 1, D3DFMT_A8R8G8B8, {192, 128, 64, 128})); // R 64, G 128, B 192
    }
    std::vector<IDirect3DUnknown9*> owned_;
};

TEST_F(GlShaderDraw, CoIssuedModulateDoublesColourAndKeepsAlpha)
{
    Begin();
    BindTextures();
    device_->SetPixelShader(PixelShader(PixelShaderTexts()[0].text)); // id 1
    Quad(0, 0, 8, 8, 0x80404040);
    const std::vector<BYTE> frame = Finish();
    // r0.rgb = 2 * v0 * t0, r0.a = v0.a * t0.a.
    ExpectPixel(Pixel(frame, 4, 4), {101, 50, 25, 128}, "id 1");
}

TEST_F(GlShaderDraw, ConstantsReachThePixelShaderClampedToTheOneXRange)
{
    Begin();
    const float c0[4] = {0.5f, 0.25f, 1.0f, 1.0f};
    const float c1[4] = {2.0f, -1.0f, 0.0f, 1.0f};
    device_->SetPixelShaderConstantF(0, c0, 1);
    device_->SetPixelShaderConstantF(1, c1, 1);
    // c1 reads as (1, -1, 0, 1) on a 1.x unit; the sum saturates in r0.
    device_->SetPixelShader(PixelShader("ps.1.1\nadd r0, c0, c1\n"));
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    device_->SetPixelShader(PixelShader("ps.1.1\nmov r0, c1\n"));
    Quad(8, 0, 16, 8, 0xFFFFFFFF);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 4, 4), {255, 0, 255, 255}, "sum");
    ExpectPixel(Pixel(frame, 12, 4), {255, 0, 0, 255}, "clamped constant");
}

TEST_F(GlShaderDraw, PixelShaderTwoSamplesThroughDeclaredSamplers)
{
    Begin();
    BindTextures();
    const float c0[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    device_->SetPixelShaderConstantF(0, c0, 1);
    device_->SetPixelShader(PixelShader("ps.2.0\ndcl t0.xy\ndcl_2d s1\ntexld r0, t0, s1\nmul r0, r0, c0\n"
                                        "mov oC0, r0\n"));
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 4, 4), {32, 64, 96, 128}, "texld from s1");
}

TEST_F(GlShaderDraw, VertexShaderTransformsAndReadsConstantsRelativeToA0)
{
    Begin();
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    owned_.push_back(declaration);
    device_->SetVertexDeclaration(declaration);
    // Rows of a matrix that halves x and y (row vectors: c0..c3 are the columns' dot products).
    const float matrix[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float colours[8] = {1, 0, 0, 1, 0, 1, 0, 1};
    const float index[4] = {1.0f, 0, 0, 0};
    device_->SetVertexShaderConstantF(0, matrix, 4);
    device_->SetVertexShaderConstantF(4, colours, 2);
    device_->SetVertexShaderConstantF(6, index, 1);
    device_->SetVertexShader(VertexShader("vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\nmov a0.x, c6.x\n"
                                          "mov oD0, c[a0.x + 4]\n"));
    // A quad over the whole clip space, drawn at half size around the centre.
    const float quad[] = {-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, -1, 0.5f};
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 12), D3D_OK);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 32, 32), {0, 255, 0, 255}, "centre: c[a0.x + 4] is c5");
    ExpectPixel(Pixel(frame, 17, 17), {0, 255, 0, 255}, "inside the half-size quad");
    ExpectPixel(Pixel(frame, 14, 14), {0, 0, 0, 255}, "outside it");
}

TEST_F(GlShaderDraw, PreTransformedVerticesPassTheVertexShaderBy)
{
    // Screen-space drawing leaves the last object's vertex shader set: pre-transformed positions are window
    // pixels all the same, whatever the shader would have made of them.
    Begin();
    device_->SetVertexShader(VertexShader("vs_1_1\ndcl_position v0\ndcl_color v1\nmov oPos, v0\n"
                                          "mov oD0, c0\n"));
    const float red[4] = {1, 0, 0, 1};
    device_->SetVertexShaderConstantF(0, red, 1);
    Quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFF00FF00);
    const std::vector<BYTE> frame = Finish();
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}, std::pair{32, 32}})
    {
        ExpectPixel(Pixel(frame, x, y), {0, 255, 0, 255}, "the whole target in the vertices' own colour");
    }
}

TEST_F(GlShaderDraw, TexbemOffsetsBySignedBumpTexelsThroughTheStagesMatrix)
{
    Begin();
    // U = 64 (about +0.5), V = 0; the second texture is red on the left, green on the right.
    device_->SetTexture(0, Texture(1, 1, D3DFMT_V8U8, {64, 0}));
    device_->SetTexture(1, Texture(2, 1, D3DFMT_A8R8G8B8, {0, 0, 255, 255, 0, 255, 0, 255}));
    device_->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device_->SetPixelShader(PixelShader("ps.1.1\ntex t0\ntexbem t1, t0\nmov r0, t1\n"));
    // Stage 1 has no coordinates of its own (0, 0): the offset alone picks the texel.
    for (const auto& [m00, left] : {std::pair{0.5f, 0.0f}, std::pair{1.5f, 8.0f}})
    {
        device_->SetTextureStageState(1, D3DTSS_BUMPENVMAT00, std::bit_cast<DWORD>(m00));
        device_->SetTextureStageState(1, D3DTSS_BUMPENVMAT11, std::bit_cast<DWORD>(1.0f));
        Quad(left, 0, left + 8, 8, 0xFFFFFFFF);
    }
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 4, 4), {255, 0, 0, 255}, "offset 0.25");
    ExpectPixel(Pixel(frame, 12, 4), {0, 255, 0, 255}, "offset 0.75");
}

} // namespace gl_shader_test
