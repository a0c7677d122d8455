// Linked GLSL programs of the gl backend, made from the shaders' token streams or the fixed-function
// states and cached by what they were made from.
#pragma once

#include "platform/d3d9_rasteriser.h"
#include "platform/gl/gl_glsl.h"
#include "platform/gl/gl_texel_match.h"

#include <memory>
#include <string>
#include <unordered_map>

// The uniforms of the shared frame (gl_glsl.h) other than the constant registers.
struct PLAT_GlStateUniforms
{
    float viewport[4];
    float depthRange[2];
    float pointSize[3];
    float textureFactor[4];
    float fogColour[4];
    float fogRange[2];
    float alphaRef;
    float stageConstants[8][4];
    float bump[8][4];
};

struct PLAT_GlProgram
{
    unsigned name = 0;
    int viewport = -1;
    int depthRange = -1;
    int pointSize = -1;
    int vertexConstants = -1;
    int pixelConstants = -1;
    int textureFactor = -1;
    int stageConstants = -1;
    int bump = -1;
    int fogColour = -1;
    int fogRange = -1;
    int alphaRef = -1;
    // The coordinate sets its fragment stage samples each unit at.
    PLAT_GlSampledSets sampled;
    // Uploads what changed since this program's last draw.
    void Upload(const PLAT_GlStateUniforms& uniforms, const float (*vertex)[4], const float (*pixel)[4]);

    bool uploaded = false;
    PLAT_GlStateUniforms uniformCopy{};
    float vertexCopy[256][4] = {};
    float pixelCopy[32][4] = {};
};

// What a draw's program is made from.
struct PLAT_GlProgramSource
{
    PLAT_GlProgramKey key;
    const HeadlessVertexShader* vertexShader; // null: the fixed vertex stage
    const HeadlessPixelShader* pixelShader;   // null: the texture-stage cascade
    bool pretransformed;
    bool pointSizes;
    const DWORD (*stageStates)[33];
    DWORD textured;
    bool specularAdd;
};

class PLAT_GlProgramCache
{
public:
    // Null when the shaders cannot be translated or the program does not link (the draw is skipped).
    PLAT_GlProgram* Get(const PLAT_GlProgramSource& source);
    // Needs the context current.
    void Clear();

private:
    std::unordered_map<std::string, std::unique_ptr<PLAT_GlProgram>> programs_;
    std::string lastKey_;
    PLAT_GlProgram* last_ = nullptr;
};

// Compiles and links a vertex and a fragment source; 0 on failure (the log goes to the debugger output).
unsigned PLAT_Gl_LinkProgram(const std::string& vertex, const std::string& fragment);
// The state of a pass over the whole viewport, whatever the last draw left: blending, depth testing,
// culling, the scissor test and depth bias off, every channel written, polygons filled.
void PLAT_Gl_SetPassState();
