// The renderer's vertex stage on real OpenGL (offscreen EGL), through the render-state cache and the
// generated vertex shaders: one lit quad per vertex light type against the light formulas worked out here at
// every pixel (ambient + colour x factor, with the factor of the type: directional N.D; attenuated
// directional N.D x att; omni N.L x att; spot N.D x att x cone; att = clamp((end - d) / (end - start)),
// cone = clamp((L.D - cos outer) / (cos inner - cos outer))), and linear vertex fog.
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/driverinterface.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace vertexstage_golden_test
{
constexpr int kSize = 64;
// Engine colour: red in the low byte.
constexpr std::uint32_t kLightColour = 0x00C08040;
constexpr float kColour[3] = {0x40 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f};
constexpr float kAmbient[4] = {0.1f, 0.05f, 0.2f, 1.0f};
// The quad: x and y from -0.5 to 0.5 at z 0.5 (identity transforms), facing the light at -z.
constexpr float kLightAt[3] = {0.0f, 0.0f, -0.5f};
constexpr float kRangeStart = 0.5f;
constexpr float kRangeEnd = 2.5f;

struct LightRow
{
    const char* name;
    std::uint32_t type;
    float direction[3]; // toward the light
    // The factor at a point of the quad (x, y at z 0.5).
    float (*factor)(float x, float y);
};

void PrintTo(const LightRow& row, std::ostream* out)
{
    *out << row.name;
}

float Attenuation(float x, float y)
{
    const float d = std::sqrt((x - kLightAt[0]) * (x - kLightAt[0]) + (y - kLightAt[1]) * (y - kLightAt[1]) +
                              (0.5f - kLightAt[2]) * (0.5f - kLightAt[2]));
    return std::clamp((kRangeEnd - d) / (kRangeEnd - kRangeStart), 0.0f, 1.0f);
}

// The unit vector from the point to the light.
std::array<float, 3> ToLight(float x, float y)
{
    const float v[3] = {kLightAt[0] - x, kLightAt[1] - y, kLightAt[2] - 0.5f};
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// The normal is (0, 0, -1).
const LightRow kLights[] = {
    {"directional", 1, {0.0f, 0.0f, -1.0f}, [](float, float) { return 1.0f; }},
    {"attenuated directional", 2, {0.0f, 0.6f, -0.8f}, [](float x, float y) { return 0.8f * Attenuation(x, y); }},
    {"omni", 3, {0.0f, 0.0f, 0.0f}, [](float x, float y) { return -ToLight(x, y)[2] * Attenuation(x, y); }},
    // Inner half-angle 0, outer pi / 2: the cone factor is L.D itself.
    {"spot",
     4,
     {0.0f, 0.6f, -0.8f},
     [](float x, float y)
     {
         const std::array<float, 3> l = ToLight(x, y);
         const float cone = std::clamp(l[1] * 0.6f - l[2] * 0.8f, 0.0f, 1.0f);
         return 0.8f * Attenuation(x, y) * cone;
     }},
};

// Format 9: position, normal, colour, coordinates.
struct Vertex
{
    float position[3];
    float normal[3];
    std::uint32_t colour;
    float uv[2];
};
static_assert(sizeof(Vertex) == PC_FORMAT9_STRIDE);

// The quad from -0.5 to 0.5 in x and y under identity transforms, facing -z, with its bottom edge at depth
// zBottom and its top edge at zTop, drawn with the renderer's vertex formats and states (untextured, opaque);
// each pixel it covers is then compared with a colour that changes with y alone.
class VertexStageOnGl : public RendererGlTest
{
protected:
    void Begin()
    {
        AttachForFrame();
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        const D3DMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        g_RenderStateCache.SetWorld(identity);
        g_RenderStateCache.SetProjection(identity);
    }

    void DrawQuad(float zBottom, float zTop, D3DCOLOR colour)
    {
        g_RenderState.SetMode(0, 0, -1);
        g_RenderState.SetStreams(9, nullptr, nullptr, false);
        g_RenderState.Apply(context_->currentRenderFlags);
        g_RenderStateCache.Flush();
        // Two triangles in the winding the default culling keeps.
        const float corners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f},
                                     {-0.5f, 0.5f},  {0.5f, -0.5f}, {0.5f, 0.5f}};
        Vertex quad[6];
        for (int i = 0; i < 6; ++i)
        {
            const float z = corners[i][1] < 0.0f ? zBottom : zTop;
            quad[i] = {{corners[i][0], corners[i][1], z}, {0.0f, 0.0f, -1.0f}, colour, {0.0f, 0.0f}};
        }
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(Vertex)), D3D_OK);
    }

    // The quad covers columns and rows 16-47; its colours are interpolated between the vertices, so each
    // pixel inside is compared with the interpolation between the bottom and the top colours (0-255).
    void ExpectRows(const std::array<float, 3>& bottom, const std::array<float, 3>& top, const char* where)
    {
        IDirect3DSurface9* target = nullptr;
        ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
        const std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(target);
        target->Release();
        ASSERT_EQ(frame.size(), std::size_t(kSize) * kSize * 4);
        for (int py = 17; py < 47; ++py)
        {
            const float t = 1.5f - (py + 0.5f) / 32.0f; // 0 at the bottom edge (y -0.5), 1 at the top
            for (int px = 17; px < 47; ++px)
            {
                const BYTE* p = frame.data() + (std::size_t(py) * kSize + px) * 4;
                const int actual[3] = {p[2], p[1], p[0]};
                for (int c = 0; c < 3; ++c)
                {
                    const float expected = bottom[c] + (top[c] - bottom[c]) * t;
                    ASSERT_LE(std::abs(actual[c] - expected), 2.0f)
                        << where << " at (" << px << ", " << py << "): channel " << c << " is " << actual[c]
                        << ", expected " << expected;
                }
            }
        }
        // Outside the quad the clear colour stays.
        const BYTE* corner = frame.data();
        EXPECT_EQ(corner[0] | corner[1] << 8 | corner[2] << 16, 0) << where;
    }
};

class VertexLightsOnGl : public VertexStageOnGl, public ::testing::WithParamInterface<LightRow>
{
};

TEST_P(VertexLightsOnGl, TheQuadShowsTheLightsFormulaAtEveryPixel)
{
    const LightRow& row = GetParam();
    Begin();
    RenderStateCache& cache = g_RenderStateCache;
    cache.SetVertexLighting(true, true);
    cache.SelectLightSet(0);
    cache.ClearLights();
    PCLightParameters light{};
    std::memcpy(light.position, kLightAt, sizeof light.position);
    std::memcpy(light.direction, row.direction, sizeof light.direction);
    light.colour = kLightColour;
    light.rangeStart = kRangeStart;
    light.rangeEnd = kRangeEnd;
    light.innerAngle = 0.0f;
    light.outerAngle = std::numbers::pi_v<float> / 2.0f;
    cache.AddLight(light, row.type);
    std::memcpy(cache.lightSets[0].constants[0], kAmbient, sizeof kAmbient);
    cache.dirty |= RSC_LIGHTS;
    cache.SelectLightSet(0);
    DrawQuad(0.5f, 0.5f, 0xFFFFFFFF);
    const auto at = [&](float x, float y)
    {
        std::array<float, 3> out{};
        for (int c = 0; c < 3; ++c)
        {
            out[c] = std::clamp(kAmbient[c] + kColour[c] * row.factor(x, y), 0.0f, 1.0f) * 255.0f;
        }
        return out;
    };
    // The lights' factors are the same at the four corners or change with y alone.
    EXPECT_EQ(at(-0.5f, 0.5f), at(0.5f, 0.5f));
    ExpectRows(at(0.5f, -0.5f), at(0.5f, 0.5f), row.name);
}

// Fog from depth 0 to 1 at full density over a quad from depth 0.8 (bottom) to 0.2 (top): the fog factor
// (end - z) / (end - start) that the vertex shader works out runs from 0.2 to 0.8 up the quad, and each pixel
// is the vertex colour that much and the fog colour the rest; the same whether the device's table fog is off
// (the ForceVSFog capability) or on with the renderer's table of 0 to 1.
TEST_F(VertexStageOnGl, VertexFogBlendsTowardsItsColourWithDepth)
{
    for (const bool forceVertexFog : {true, false})
    {
        SCOPED_TRACE(forceVertexFog ? "table fog off" : "table fog on");
        PC_Settings().capabilities = forceVertexFog ? kDefaultProfileCaps | PC_CAPS_FORCE_VS_FOG : kDefaultProfileCaps;
        Begin();
        g_RenderStateCache.SetVertexLighting(false, false);
        DISP_FogRecord fog{};
        fog.flags = 1;
        fog.start = 0.0f;
        fog.end = 1.0f;
        fog.density = 1.0f;
        fog.colour = 0x00406080; // engine colour: red 0x80, green 0x60, blue 0x40
        context_->driver.l_Request(DISP_REQUEST_FOG, reinterpret_cast<std::intptr_t>(&fog));
        DrawQuad(0.8f, 0.2f, 0xFF2080E0);
        const float colour[3] = {0x20, 0x80, 0xE0};
        const float fogColour[3] = {0x80, 0x60, 0x40};
        std::array<float, 3> bottom{};
        std::array<float, 3> top{};
        for (int c = 0; c < 3; ++c)
        {
            bottom[c] = 0.2f * colour[c] + 0.8f * fogColour[c];
            top[c] = 0.8f * colour[c] + 0.2f * fogColour[c];
        }
        ExpectRows(bottom, top, "fog");
        Detach();
    }
}

// A quad skinned to two bones through the bone palette (the default capabilities split bones): every vertex a
// quarter on bone 0 (moved 0.4 right) and three quarters on bone 1 (moved 0.4 down), so the whole quad lands
// 0.1 right and 0.3 down of where its vertices are: the pixels it covers move with it.
TEST_F(VertexStageOnGl, ASkinnedQuadFollowsItsWeightedBones)
{
    Begin();
    // Format 3: position, normal, bone register offsets (three registers a bone), three weights, coordinates.
    struct SkinnedVertex
    {
        float position[3];
        float normal[3];
        std::int16_t indices[4];
        float weights[3];
        float uv[2];
    };
    static_assert(sizeof(SkinnedVertex) == 52);
    const float corners[6][2] = {{-0.25f, -0.25f}, {0.25f, -0.25f}, {-0.25f, 0.25f},
                                 {-0.25f, 0.25f},  {0.25f, -0.25f}, {0.25f, 0.25f}};
    auto* buffer = new PCVertexBuffer(6, sizeof(SkinnedVertex), 0);
    for (int i = 0; i < 6; ++i)
    {
        const SkinnedVertex v{
            {corners[i][0], corners[i][1], 0.5f}, {0.0f, 0.0f, -1.0f}, {0, 3, 0, 0}, {0.25f, 0.75f, 0.0f}, {}};
        std::memcpy(buffer->host + i * sizeof v, &v, sizeof v);
    }
    buffer->Init(true);
    g_RenderStateCache.SetVertexLighting(false, false);
    g_RenderState.SetMode(0, 0, -1);
    g_RenderState.SetStreams(3, buffer, nullptr, true);
    g_RenderState.BindStreams();
    g_RenderStateCache.SetBoneCount(2);
    MATH_Matrix bones[2];
    const MATH_Vector moves[2] = {{0.4f, 0.0f, 0.0f}, {0.0f, -0.4f, 0.0f}};
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        MATH_MatrixSetIdentity(&bones[i]);
        MATH_SetTranslation(&bones[i], &moves[i]);
        g_RenderStateCache.SetBoneMatrix(i, &bones[i]);
    }
    g_RenderState.Apply(context_->currentRenderFlags);
    g_RenderStateCache.Flush();
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    g_RenderState.UnbindStreams();
    buffer->Release();
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
    const std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(target);
    target->Release();
    ASSERT_EQ(frame.size(), std::size_t(kSize) * kSize * 4);
    // Moved, the quad spans x -0.15 to 0.35 and y -0.55 to -0.05: columns 27.2 to 43.2, rows 33.6 to 49.6.
    int covered = 0;
    for (int py = 0; py < kSize; ++py)
    {
        for (int px = 0; px < kSize; ++px)
        {
            const float x = (px + 0.5f) / 32.0f - 1.0f;
            const float y = 1.0f - (py + 0.5f) / 32.0f;
            const BYTE* p = frame.data() + (std::size_t(py) * kSize + px) * 4;
            const int red = p[2];
            if (x > -0.14f && x < 0.34f && y > -0.54f && y < -0.06f)
            {
                EXPECT_EQ(red, 255) << "inside at (" << px << ", " << py << ")";
                ++covered;
            }
            else if (x < -0.16f || x > 0.36f || y < -0.56f || y > -0.04f)
            {
                EXPECT_EQ(red, 0) << "outside at (" << px << ", " << py << ")";
            }
        }
    }
    EXPECT_GT(covered, 200);
}

INSTANTIATE_TEST_SUITE_P(Types, VertexLightsOnGl, ::testing::ValuesIn(kLights),
                         [](const auto& info)
                         {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace vertexstage_golden_test
