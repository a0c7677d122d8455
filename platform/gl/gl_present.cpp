/*
 * Shows a frame by drawing one triangle whose fragment program looks each colour channel up in a
 * gamma ramp. The constructor makes the GL objects once. The Draw that takes host pixels uploads
 * them to the pass's own texture, then calls the Draw that takes a texture, which uploads the ramp
 * and draws. Unit 0 carries the frame and unit 1 the ramp, in the program's uniforms and in the
 * binds alike. Viewport, bindings and render states stay changed afterwards, so a caller that
 * caches them must renew its copy.
 */
#include "platform/gl/gl_present.h"

#include "platform/gl/gamma_ramp.h"
#include "platform/gl/gl_program.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <vector>

namespace
{
// One triangle covering the viewport; the frame's top row is drawn at the top.
const char kVertexSource[] = R"(#version 330 core
out vec2 uv;
void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Adding 0.5 before truncation lands on the right entry even when the product falls just short: a
// byte of 128 reads as 128/255 and gives index 128. A ramp entry of 32896 there comes out as
// 32896/65535, again 128/255.
const char kFragmentSource[] = R"(#version 330 core
in vec2 uv;
out vec4 colour;
uniform sampler2D frame;
uniform usampler2D ramp;
float Corrected(float value, int channel)
{
    int index = int(value * 255.0 + 0.5);
    return float(texelFetch(ramp, ivec2(index, 0), 0)[channel]) / 65535.0;
}
void main()
{
    vec4 texel = texture(frame, uv);
    colour = vec4(Corrected(texel.r, 0), Corrected(texel.g, 1), Corrected(texel.b, 2), 1.0);
}
)";

GLuint Compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}
} // namespace

PLAT_GlPresentPass::PLAT_GlPresentPass()
{
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexSource);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "frame"), 0);
    glUniform1i(glGetUniformLocation(program_, "ramp"), 1);
    glGenVertexArrays(1, &vertexArray_);

    GLuint textures[2];
    glGenTextures(2, textures);
    frame_ = textures[0];
    ramp_ = textures[1];
    // The frame's texture may be another's, with filters of its own: the pass's sampler decides.
    glGenSamplers(1, &sampler_);
    // A minification filter that uses no mipmaps lets a texture of one level be complete, and an
    // integer texture such as the ramp needs nearest filters.
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

PLAT_GlPresentPass::~PLAT_GlPresentPass()
{
    const GLuint textures[2] = {frame_, ramp_};
    glDeleteTextures(2, textures);
    glDeleteSamplers(1, &sampler_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
}

void PLAT_GlPresentPass::Draw(const BYTE* pixels, UINT width, UINT height, const D3DGAMMARAMP& gamma, int viewportWidth,
                              int viewportHeight)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame_);
    // The device's colours are B, G, R, A in memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    Draw(frame_, gamma, viewportWidth, viewportHeight);
}

void PLAT_GlPresentPass::Draw(unsigned texture, const D3DGAMMARAMP& gamma, int viewportWidth, int viewportHeight)
{
    const D3DGAMMARAMP shown = PLAT_ShownGammaRamp(gamma);
    // The ramp comes as three separate arrays, while a texel needs its channels side by side:
    // entry 2 fills elements 6 to 8.
    std::vector<WORD> ramp(256 * 3);
    for (int i = 0; i < 256; ++i)
    {
        ramp[i * 3] = shown.red[i];
        ramp[i * 3 + 1] = shown.green[i];
        ramp[i * 3 + 2] = shown.blue[i];
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, ramp_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16UI, 256, 1, 0, GL_RGB_INTEGER, GL_UNSIGNED_SHORT, ramp.data());
    glBindSampler(1, sampler_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(0, sampler_);

    glViewport(0, 0, viewportWidth, viewportHeight);
    PLAT_Gl_SetPassState();
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    // No vertex attributes are read: vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3),
    // which covers the viewport without an inner edge.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}
