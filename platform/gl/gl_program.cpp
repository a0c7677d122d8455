/*
 * Turns a draw's shaders or fixed-function states into a linked GLSL program, caches it under a
 * byte key and sends it the uniforms that changed. On a miss, Get generates the fragment source
 * first, because that fills in which uniforms the vertex stage must pass on; then it links and
 * looks up the locations. A failure is cached as null, so the same combination is not tried again
 * before Clear. Upload writes to the program in use, so its caller must have made this one current
 * with glUseProgram.
 */
#include "platform/gl/gl_program.h"

#include "platform/d3d9_resources.h"
#include "platform/dialog.h"
#include "platform/gl/gl_fixed.h"
#include "platform/gl/gl_shader.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstring>

namespace
{
// A translation the driver refuses is a fault of the translation: its log goes to the debugger output.
void Report(const char* what, GLuint object, void (*infoLog)(GLuint, GLsizei, GLsizei*, GLchar*),
            const std::string& source)
{
    // The zeroed last byte is never offered to the driver, so the text stays terminated; a log
    // over 2046 characters is cut.
    char log[2048] = {};
    infoLog(object, sizeof log - 1, nullptr, log);
    OutputDebugStringA((what + std::string(log) + "\n" + source).c_str());
}

GLuint Compile(GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
    {
        Report("GL shader does not compile: ", shader, glGetShaderInfoLog, source);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The vertex output components left beside the shared frame's own for the uniforms passed to the pixel
// stage: the context's limit, asked once (one context draws for the process).
int PassableComponents()
{
    static const int components = []
    {
        GLint outputs = 0;
        GLint inputs = 0;
        glGetIntegerv(GL_MAX_VERTEX_OUTPUT_COMPONENTS, &outputs);
        glGetIntegerv(GL_MAX_FRAGMENT_INPUT_COMPONENTS, &inputs);
        // Both stages must fit, so the smaller limit counts: 64 outputs and 128 inputs leave 64
        // less the frame's share, and never less than zero.
        return std::max(0, std::min(outputs, inputs) - PLAT_GL_FRAME_OUTPUT_COMPONENTS);
    }();
    return components;
}

// Appends the value's raw bytes, so two values share a key only when they match byte for byte, any
// padding included.
template <class Bytes> void Append(std::string* key, const Bytes& value)
{
    key->append(reinterpret_cast<const char*>(&value), sizeof value);
}
} // namespace

unsigned PLAT_Gl_LinkProgram(const std::string& vertex, const std::string& fragment)
{
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    GLuint program = 0;
    if (vs && fs)
    {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked)
        {
            Report("GL program does not link: ", program, glGetProgramInfoLog, "");
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Shader name 0 is ignored here, and a shader attached to a linked program lives on until that
    // program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

namespace
{
// Uploads the registers between the first and the last that differ from the copy.
template <std::size_t N> void UploadRegisters(int location, const float (*registers)[4], float (&copy)[N][4], bool all)
{
    // Starts from the whole range or from an empty one (first = N, last = 0) that each difference
    // widens. If only registers 4 and 9 changed, first is 4 and last 10: six registers go in one
    // call, the unchanged ones between them included.
    std::size_t first = all ? 0 : N;
    std::size_t last = all ? N : 0;
    for (std::size_t i = 0; i < N && !all; ++i)
    {
        if (std::memcmp(copy[i], registers[i], sizeof copy[i]) != 0)
        {
            first = std::min(first, i);
            last = i + 1;
        }
    }
    if (location < 0 || first >= last)
    {
        return;
    }
    std::memcpy(copy[first], registers[first], (last - first) * sizeof copy[0]);
    glUniform4fv(location + GLint(first), GLsizei(last - first), copy[first]);
}
} // namespace

void PLAT_GlProgram::Upload(const PLAT_GlStateUniforms& u, const float (*vertex)[4], const float (*pixel)[4])
{
    // Both calls must read the flag before it is set below: until the first upload the zeroed
    // copies do not show what the program holds, so every register is sent.
    UploadRegisters(vertexConstants, vertex, vertexCopy, !uploaded);
    UploadRegisters(pixelConstants, pixel, pixelCopy, !uploaded);
    if (uploaded && std::memcmp(&uniformCopy, &u, sizeof u) == 0)
    {
        return;
    }
    uniformCopy = u;
    uploaded = true;
    glUniform4fv(viewport, 1, u.viewport);
    glUniform2fv(depthRange, 1, u.depthRange);
    glUniform3fv(pointSize, 1, u.pointSize);
    glUniform4fv(textureFactor, 1, u.textureFactor);
    glUniform4fv(fogColour, 1, u.fogColour);
    glUniform2fv(fogRange, 1, u.fogRange);
    glUniform1f(alphaRef, u.alphaRef);
    glUniform4fv(stageConstants, 8, &u.stageConstants[0][0]);
    glUniform4fv(bump, 8, &u.bump[0][0]);
}

PLAT_GlProgram* PLAT_GlProgramCache::Get(const PLAT_GlProgramSource& source)
{
    std::string key;
    Append(&key, source.key);
    if (source.vertexShader)
    {
        Append(&key, source.vertexShader->Serial());
    }
    else
    {
        // The fixed vertex stage has four variants, numbered 1 to 4: pretransformed vertices with
        // point sizes give 1 + 1 + 2 = 4.
        key += char(1 + source.pretransformed + 2 * source.pointSizes);
    }
    if (source.pixelShader)
    {
        Append(&key, source.pixelShader->Serial());
    }
    else
    {
        key += PLAT_Gl_FixedPixelKey(source.stageStates, source.textured, source.specularAdd);
    }
    // Runs of draws with one program skip the map lookup. The null test matters after Clear, which
    // leaves lastKey_ as it was: without it the same key would return null instead of building the
    // program again.
    if (last_ && key == lastKey_)
    {
        return last_;
    }
    auto found = programs_.find(key);
    if (found == programs_.end())
    {
        const std::string stages =
            source.pixelShader ? PLAT_Gl_TranslatePixelShader(source.pixelShader->Tokens())
                               : PLAT_Gl_FixedPixelShader(source.stageStates, source.textured, source.specularAdd);
        PLAT_GlPassedUniforms passed;
        const std::string fragment =
            stages.empty() ? "" : PLAT_Gl_FragmentSource(source.key, stages, &passed, PassableComponents());
        const std::string vertex =
            source.vertexShader
                ? PLAT_Gl_TranslateVertexShader(source.vertexShader->Tokens(), source.key, passed)
                : PLAT_Gl_FixedVertexShader(source.key, source.pretransformed, source.pointSizes, passed);
        std::unique_ptr<PLAT_GlProgram> program;
        const GLuint name = vertex.empty() || fragment.empty() ? 0 : PLAT_Gl_LinkProgram(vertex, fragment);
        if (name != 0)
        {
            program = std::make_unique<PLAT_GlProgram>();
            program->name = name;
            program->viewport = glGetUniformLocation(name, "uViewport");
            program->depthRange = glGetUniformLocation(name, "uDepthRange");
            program->pointSize = glGetUniformLocation(name, "uPointSize");
            program->vertexConstants = glGetUniformLocation(name, "uVC");
            program->pixelConstants = glGetUniformLocation(name, "uPC");
            program->textureFactor = glGetUniformLocation(name, "uTFactor");
            program->stageConstants = glGetUniformLocation(name, "uStageConstant");
            program->bump = glGetUniformLocation(name, "uBump");
            program->fogColour = glGetUniformLocation(name, "uFogColour");
            program->fogRange = glGetUniformLocation(name, "uFogRange");
            program->alphaRef = glGetUniformLocation(name, "uAlphaRef");
            program->sampled = PLAT_Gl_SampledSets(stages, source.key.projected);
            // glUniform1iv sets the program in use. The sampler units never change afterwards, so
            // they are set here once and Upload leaves them out.
            glUseProgram(name);
            const GLint units[8] = {0, 1, 2, 3, 4, 5, 6, 7};
            glUniform1iv(glGetUniformLocation(name, "uSampler"), 8, units);
        }
        // The map owns each program through a pointer, so the addresses handed out stay valid when
        // it grows, until Clear.
        found = programs_.emplace(key, std::move(program)).first;
    }
    lastKey_ = key;
    last_ = found->second.get();
    return last_;
}

void PLAT_GlProgramCache::Clear()
{
    for (auto& [key, program] : programs_)
    {
        if (program)
        {
            glDeleteProgram(program->name);
        }
    }
    programs_.clear();
    last_ = nullptr;
}

// With the depth test off GL writes no depth either, so the depth mask needs no change here.
void PLAT_Gl_SetPassState()
{
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
