/*
 * Copies a texture's level 0 into the bound framebuffer with one triangle and no vertex data. The
 * constructor makes the objects that each draw binds again and the destructor deletes them, so
 * their context must be current for all three.
 */
#include "platform/gl/gl_copy.h"

#include "platform/gl/gl_program.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace
{
// One triangle covering the viewport.
const char kVertexSource[] = R"(#version 330 core
void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture's rows and the framebuffer's rows count from the same end.
const char kFragmentSource[] = R"(#version 330 core
out vec4 colour;
uniform sampler2D source;
void main()
{
    colour = texelFetch(source, ivec2(gl_FragCoord.xy), 0);
}
)";
} // namespace

PLAT_GlCopyPass::PLAT_GlCopyPass()
{
    program_ = PLAT_Gl_LinkProgram(kVertexSource, kFragmentSource);
    source_ = glGetUniformLocation(program_, "source");
    glGenVertexArrays(1, &vertexArray_);
    glGenSamplers(1, &sampler_);
    // texelFetch does not filter, but the texture must still be complete: a minifying filter
    // without mipmaps lets one with only level 0 qualify.
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

PLAT_GlCopyPass::~PLAT_GlCopyPass()
{
    glDeleteSamplers(1, &sampler_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
}

void PLAT_GlCopyPass::Draw(unsigned texture, int width, int height, unsigned unit)
{
    glUseProgram(program_);
    glUniform1i(source_, GLint(unit));
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(unit, sampler_);
    glViewport(0, 0, width, height);
    PLAT_Gl_SetPassState();
    glBindVertexArray(vertexArray_);
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3).
    glDrawArrays(GL_TRIANGLES, 0, 3);
}
