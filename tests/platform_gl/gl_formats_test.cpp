// Each texture format's host bytes, uploaded and fetched on a real context, give Direct3D's colours: the
// byte order, the channels a format lacks and the signed bump offsets.
#include "platform/gl/gl_formats.h"
#include "platform/gl/gl_program.h"
#include "tests/platform_gl/gl_context.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace gl_formats_test
{
constexpr int kTolerance = 2;

const char* const kVertexShader = R"(#version 330 core
void main()
{
    vec2 corner = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID & 2) * 2.0 - 1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
})";
const char* const kFragmentShader = R"(#version 330 core
uniform sampler2D image;
out vec4 colour;
void main()
{
    colour = texelFetch(image, ivec2(gl_FragCoord.xy), 0);
})";

GLuint Compile(GLenum type, const char* text)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Uploads two texels in the format and draws them into the 2 x 1 target; returns its R, G, B, A bytes.
std::vector<BYTE> FetchTwoTexels(PLAT_GlOffscreen* context, const PLAT_GlTextureFormat& format,
                                 const std::vector<BYTE>& texels)
{
    context->Bind(2, 1);
    GLuint program = glCreateProgram();
    GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // The context is shared by every test of the program: the state this draw relies on is set here, not
    // taken from whatever the test before left (another texture unit, blending, a scissor).
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format.internalFormat), 2, 1, 0, format.format, format.type, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    glViewport(0, 0, 2, 1);
    PLAT_Gl_SetPassState();
    glUseProgram(program);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::vector<BYTE> pixels = context->ReadPixels();
    glDeleteTextures(1, &texture);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    context->Release();
    return pixels;
}

struct FormatCase
{
    const char* name;
    D3DFORMAT format;
    std::vector<BYTE> texels;   // host bytes of two texels
    std::vector<BYTE> expected; // R, G, B, A of each
};

const FormatCase kCases[] = {
    {"A8R8G8B8", D3DFMT_A8R8G8B8, {10, 20, 30, 40, 200, 150, 100, 250}, {30, 20, 10, 40, 100, 150, 200, 250}},
    {"X8R8G8B8 alpha is one",
     D3DFMT_X8R8G8B8,
     {10, 20, 30, 0, 200, 150, 100, 7},
     {30, 20, 10, 255, 100, 150, 200, 255}},
    {"R5G6B5", D3DFMT_R5G6B5, {0x00, 0xF8, 0xE0, 0x07}, {255, 0, 0, 255, 0, 255, 0, 255}},
    {"A1R5G5B5", D3DFMT_A1R5G5B5, {0x1F, 0x80, 0x00, 0x7C}, {0, 0, 255, 255, 255, 0, 0, 0}},
    {"X1R5G5B5 alpha is one", D3DFMT_X1R5G5B5, {0x00, 0x7C, 0xE0, 0x03}, {255, 0, 0, 255, 0, 255, 0, 255}},
    {"A4R4G4B4", D3DFMT_A4R4G4B4, {0x0F, 0xF0, 0x00, 0x0F}, {0, 0, 255, 255, 255, 0, 0, 0}},
    {"A8L8 luminance replicated", D3DFMT_A8L8, {100, 200, 50, 255}, {100, 100, 100, 200, 50, 50, 50, 255}},
    // 64 / 127 of full scale; -64 is negative (clamped by the byte target), not 192.
    {"V8U8 signed", D3DFMT_V8U8, {64, 0xC0, 127, 0}, {129, 0, 255, 255, 255, 0, 255, 255}},
};

TEST(GlFormats, HostBytesSampleAsDirect3DColours)
{
    PLAT_GlOffscreen* context = TEST_GlContext();
    ASSERT_NE(context, nullptr) << "no EGL context for OpenGL 3.3 core";
    for (const FormatCase& row : kCases)
    {
        SCOPED_TRACE(row.name);
        PLAT_GlTextureFormat format{};
        ASSERT_TRUE(PLAT_Gl_TextureFormat(row.format, &format));
        const std::vector<BYTE> pixels = FetchTwoTexels(context, format, row.texels);
        ASSERT_EQ(pixels.size(), row.expected.size());
        for (std::size_t i = 0; i < pixels.size(); ++i)
        {
            EXPECT_LE(std::abs(int(pixels[i]) - int(row.expected[i])), kTolerance) << "byte " << i;
        }
    }
}

TEST(GlFormats, KindsOfTheRemainingFormats)
{
    struct KindCase
    {
        D3DFORMAT format;
        bool known;
        bool compressed;
        bool depth;
    };
    const KindCase cases[] = {
        {D3DFMT_DXT1, true, true, false},      {D3DFMT_DXT3, true, true, false},  {D3DFMT_DXT5, true, true, false},
        {D3DFMT_D16, true, false, true},       {D3DFMT_D24S8, true, false, true}, {D3DFMT_D24X8, true, false, true},
        {D3DFMT_D32, true, false, true},       {D3DFMT_R16F, true, false, false}, {D3DFMT_P8, false, false, false},
        {D3DFMT_INDEX16, false, false, false},
    };
    for (const KindCase& row : cases)
    {
        SCOPED_TRACE(row.format);
        PLAT_GlTextureFormat format{};
        ASSERT_EQ(PLAT_Gl_TextureFormat(row.format, &format), row.known);
        if (row.known)
        {
            EXPECT_EQ(format.compressed, row.compressed);
            EXPECT_EQ(format.depth, row.depth);
        }
    }
}

} // namespace gl_formats_test
