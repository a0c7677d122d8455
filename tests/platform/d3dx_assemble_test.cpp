// The shader assembler: every pixel-shader text of the renderer, the vertex-shader instructions and
// registers its generated shaders use, and the texts it must refuse.
#include "platform/d3dx.h"

#include "platform/shadertokens.h"
#include "tests/support/shader_texts.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace d3dx_assemble_test
{
// Runs each pixel shader text through the assembler and checks the frame of the token stream:
// version first, end token last, and a length that agrees with an independent walk over the
// tokens.
TEST(D3DXAssembler, EveryPixelShaderTextAssembles)
{
    for (const NamedText& shader : PixelShaderTexts())
    {
        SCOPED_TRACE(shader.name);
        const AssemblyResult out = Assemble(shader.text);
        ASSERT_EQ(out.result, D3D_OK) << out.errors;
        // The smallest stream is a version and an end token. This has to stop the test on failure,
        // because front and back below need a stream that is not empty.
        ASSERT_GE(out.tokens.size(), 2u);
        // The expected version is read from the first six characters of the text; any text that
        // does not start with ps.2.0 is expected to be 1.1.
        const bool two = std::strncmp(shader.text, "ps.2.0", 6) == 0;
        EXPECT_EQ(out.tokens.front(), two ? D3DPS_VERSION(2, 0) : D3DPS_VERSION(1, 1));
        EXPECT_EQ(out.tokens.back(), PLAT_SHADER_END);
        // The counter finds the end by stepping through the tokens. A match means that it stops at
        // the last one, so no token before it is mistaken for the end.
        EXPECT_EQ(PLAT_ShaderTokenCount(out.tokens.data(), out.tokens.size()), out.tokens.size());
    }
}

// What the generated vertex shaders use: every declaration, register file and instruction, relative
// constant reads, swizzles and masks.
TEST(D3DXAssembler, VertexShaderInstructionsAndRegistersAssemble)
{
    for (const NamedText& shader : VertexShaderTexts())
    {
        SCOPED_TRACE(shader.name);
        const AssemblyResult out = Assemble(shader.text);
        ASSERT_EQ(out.result, D3D_OK) << out.errors;
        EXPECT_EQ(out.tokens.front(), D3DVS_VERSION(1, 1));
        EXPECT_EQ(out.tokens.back(), PLAT_SHADER_END);
    }
}

// Pins single bits of the encoding. The first stream has seven tokens: version, instruction,
// destination, three sources and end.
TEST(D3DXAssembler, TokenLayout)
{
    const AssemblyResult out = Assemble(std::string("vs_1_1\nmad r1.xy, -v2.zw, c[a0.x + 5].x, r0\n"));
    ASSERT_EQ(out.result, D3D_OK) << out.errors;
    ASSERT_EQ(out.tokens.size(), 7u);
    // The number of parameter tokens that follow goes into bits 24 and up: one destination and
    // three sources make 4.
    EXPECT_EQ(out.tokens[1], DWORD(PLAT_SOP_MAD) | 4u << 24);
    EXPECT_EQ(out.tokens[2], PLAT_SHADER_PARAM | 1u | PLAT_SREG_TEMP << 11 | 0x3u << 16);
    // A short swizzle repeats its last letter, so zw means z, w, w, w. At two bits per component
    // that is 2 + 3 * 4 + 3 * 16 + 3 * 64 = 0xFE.
    EXPECT_EQ(out.tokens[3], PLAT_SHADER_PARAM | 2u | PLAT_SREG_INPUT << 11 | 0xFEu << 16 | PLAT_SMOD_NEGATE << 24);
    // The offset 5 sits in the register number and the flag marks the relative read. The address
    // register gets no token of its own, which is why the stream has seven tokens and not eight.
    EXPECT_EQ(out.tokens[4], PLAT_SHADER_PARAM | 5u | PLAT_SREG_CONST << 11 | 0x00u << 16 | PLAT_SHADER_RELATIVE);
    // No swizzle means x, y, z, w in order: 0 + 1 * 4 + 2 * 16 + 3 * 64 = 0xE4.
    EXPECT_EQ(out.tokens[5], PLAT_SHADER_PARAM | 0u | PLAT_SREG_TEMP << 11 | 0xE4u << 16);

    const AssemblyResult pixel =
        Assemble(std::string("ps.1.1\ntex t0\nmul_x2 r0.rgb, t0_bx2, 1-v0.a\n+mov_sat r0.a, c7\n"));
    ASSERT_EQ(pixel.result, D3D_OK) << pixel.errors;
    // The tex instruction takes two tokens after the version, one for itself and one for t0, so
    // mul starts at index 3.
    EXPECT_EQ(pixel.tokens[3], DWORD(PLAT_SOP_MUL) | 3u << 24);
    EXPECT_EQ(pixel.tokens[4], PLAT_SHADER_PARAM | PLAT_SREG_TEMP << 11 | 0x7u << 16 | 1u << 21);
    EXPECT_EQ(pixel.tokens[5] >> 24 & 0xF, DWORD(PLAT_SMOD_BX2));
    EXPECT_EQ(pixel.tokens[6] >> 24 & 0xF, DWORD(PLAT_SMOD_COMPLEMENT));
    // The single letter a is repeated into all four places, and four times the value 3 gives 0xFF.
    EXPECT_EQ(pixel.tokens[6] >> 16 & 0xFF, 0xFFu);
    // The plus sign becomes a flag on the second instruction of the pair; the first one carries no
    // mark.
    EXPECT_EQ(pixel.tokens[7], DWORD(PLAT_SOP_MOV) | 2u << 24 | PLAT_SHADER_COISSUE);
    EXPECT_EQ(pixel.tokens[8], PLAT_SHADER_PARAM | PLAT_SREG_TEMP << 11 | 0x8u << 16 | PLAT_SHADER_SATURATE);
}

TEST(D3DXAssembler, RefusedTextsGiveTheFailureCodeAnErrorTextAndNoTokens)
{
    // Each text is meant to break one rule. Several lie just past a limit: version 1.1 pixel
    // shaders have r0 and r1, c0 to c7 and t0 to t3, and vertex shaders r0 to r11. The huge
    // register number does not fit in 32 bits, so it also tests the number parsing.
    const NamedText cases[] = {
        {"unknown instruction", "ps.1.1\nfoo r0, c0\n"},
        {"instruction of another version", "ps.1.1\nrcp r0, c0\n"},
        {"temporary out of range", "ps.1.1\nmov r2, c0\n"},
        {"constant out of range", "ps.1.1\nmov r0, c8\n"},
        {"texture register out of range", "ps.1.1\ntex t4\n"},
        {"vertex temporary out of range", "vs_1_1\nmov r12, v0\n"},
        {"relative constant out of range", "vs_1_1\nmov r0, c[a0.x + 256]\n"},
        {"huge register number", "vs_1_1\nmov r0, v99999999999\n"},
        {"input written", "vs_1_1\nmov v0, r0\n"},
        {"bad write mask", "vs_1_1\nmov r0.yx, v0\n"},
        {"write mask ps.1.1 cannot do", "ps.1.1\nmov r0.xy, c0\n"},
        {"missing version line", "mov r0, c0\n"},
        {"empty text", ""},
        {"unknown version", "ps.3.0\nmov r0, c0\n"},
        {"co-issue first", "ps.1.1\n+mov r0.a, c0\n"},
        {"co-issue of two colour halves", "ps.1.1\nmov r0.rgb, c0\n+mov r0.rgb, c1\n"},
        {"co-issue in a vertex shader", "vs_1_1\nmov r0.xyz, v0\n+mov r0.w, v0\n"},
        {"co-issue after a texture instruction", "ps.1.1\ntex t0\n+mov r0.a, t0\n"},
        {"missing operand", "ps.1.1\nmul r0, c0\n"},
        {"bad swizzle", "vs_1_1\nmov r0, v0.xq\n"},
        {"bad def value", "ps.1.1\ndef c0, 1.0f, x, 0, 0\n"},
        {"texture instruction after arithmetic", "ps.1.1\nmov r0, c0\ntex t0\n"},
        {"sampler in an arithmetic slot", "ps.2.0\nmov r0, s0\n"},
        {"unknown declaration usage", "vs_1_1\ndcl_colour v3\n"},
    };
    for (const NamedText& c : cases)
    {
        SCOPED_TRACE(c.name);
        const AssemblyResult out = Assemble(std::string(c.text));
        // The three checks belong together: a caller can rely on the code, finds an explanation in
        // the error text, and gets no half-finished token stream.
        EXPECT_EQ(out.result, D3DXERR_INVALIDDATA);
        EXPECT_FALSE(out.errors.empty());
        EXPECT_TRUE(out.tokens.empty());
    }
}

TEST(D3DXAssembler, NeverReadsPastTheLength)
{
    // An unterminated copy of exactly `length` bytes: any read past it is caught by the sanitizer.
    const std::string text = "ps.1.1\nmov r0, c7\nmov r0, c8\n";
    // The cut falls right after a newline, so what remains is a complete program with one mov, and
    // only the length says where it ends.
    const std::size_t length = text.find("mov r0, c8");
    auto bytes = std::make_unique<char[]>(length);
    std::memcpy(bytes.get(), text.data(), length);
    const AssemblyResult out = Assemble(bytes.get(), length);
    EXPECT_EQ(out.result, D3D_OK) << out.errors;
}

// Covers the injected failure, which is chosen by shader text, and then assembly from a file.
TEST(D3DXAssembler, InjectedFailureAndFiles)
{
    const std::string text = "ps.1.1\nmov r0,c7\n";
    PLAT_D3DX_FailAssemblyOf(text);
    EXPECT_EQ(Assemble(text).result, D3DXERR_INVALIDDATA);
    // The same program with a space after the comma assembles, so the injected failure matches the
    // exact text and not its meaning.
    EXPECT_EQ(Assemble(std::string("ps.1.1\nmov r0, c7\n")).result, D3D_OK);
    PLAT_D3DX_FailAssemblyOf("");
    EXPECT_EQ(Assemble(text).result, D3D_OK);

    TempDir dir;
    // The string is kept in a variable because the pointer from c_str is valid only as long as the
    // string lives.
    const std::string path = dir.Write("shader.psh", text).string();
    ID3DXBuffer* shader = nullptr;
    ASSERT_EQ(D3DXAssembleShaderFromFile(path.c_str(), nullptr, nullptr, 0, &shader, nullptr), D3D_OK);
    EXPECT_EQ(static_cast<const DWORD*>(shader->GetBufferPointer())[0], D3DPS_VERSION(1, 1));
    shader->Release();
    // A file that cannot be found gives a different code from a text that cannot be assembled, so
    // callers can tell the two apart.
    EXPECT_EQ(D3DXAssembleShaderFromFile((path + ".missing").c_str(), nullptr, nullptr, 0, &shader, nullptr),
              D3DERR_NOTAVAILABLE);
}

} // namespace d3dx_assemble_test
