// Per-pixel lighting on real OpenGL (offscreen EGL, 64 x 64): a quad facing the camera, with a flat normal
// map, lit per pixel by one omni light in front of its middle through the renderer's light passes (the
// diffuse pixel shader, then the specular one added over it) and the base pass. The diffuse picture follows
// the light's formula; the highlight peaks under the light and the specular pass only adds light; the
// pictures are compared with goldens.
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/display/materialdraw.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render_gl/loaded_texture.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"
#include "tests/support/texture_table.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace perpixellit_golden_test
{
constexpr int kSize = 64;
constexpr std::int32_t kNormalMap = 1;
constexpr std::int32_t kBase = 2;
constexpr std::uint32_t kParameterOptional = 0x10000;
constexpr std::uint32_t kParameterDiffuse = 0x20000;
constexpr std::uint32_t kParameterSpecular = 0x40000;
constexpr std::uint32_t kFeatureDiffuse = 0x8;
constexpr std::uint32_t kFeatureSpecular = 0x10;
constexpr std::uint32_t kFeatureLightCap = 7u << 5;
constexpr std::uint32_t kOmni = 3;
constexpr std::uint32_t kGrid = 5;
// The light's colour (grey 0x60) and range.
constexpr float kLightLevel = 0x60;
constexpr float kRangeStart = 0.5f;
constexpr float kRangeEnd = 2.5f;

// The diffuse pass at a point of the quad: the light's colour x N.L x attenuation, doubled, with the
// light at (0, 0, -0.5) and the normal -z.
float DiffuseAt(float x, float y)
{
    const float d = std::sqrt(x * x + y * y + 1.0f);
    const float attenuation = std::clamp((kRangeEnd - d) / (kRangeEnd - kRangeStart), 0.0f, 1.0f);
    return 2.0f * kLightLevel * (1.0f / d) * attenuation;
}

// A 2 x 2 texture of one texel value.
HRESULT LoadPlain(std::int32_t index, const std::array<std::uint8_t, 4>& texel)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 4; ++i)
    {
        rgba.insert(rgba.end(), texel.begin(), texel.end());
    }
    return TEST_LoadRgbaTexture(index, 2, 2, std::move(rgba));
}

class PerPixelLitOnGl : public RendererGlTest
{
protected:
    void SetUp() override
    {
        RendererGlTest::SetUp();
        if (!available_)
        {
            return;
        }
        DISP_InitTypeTable();
        AttachForFrame();
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
        const D3DMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        g_RenderStateCache.SetWorld(identity);
        g_RenderStateCache.SetProjection(identity);

        // The flat normal map: every texel the tangent-space normal (0, 0, 1); the level's own texture
        // white, which the passes multiply their light by. In the file's byte order.
        TextureTable_Set(std::vector<TEX_Texture>(kBase + 1));
        ASSERT_EQ(LoadPlain(kNormalMap, {0x80, 0x80, 0xFF, 0xFF}), D3D_OK);
        ASSERT_EQ(LoadPlain(kBase, {0xFF, 0xFF, 0xFF, 0xFF}), D3D_OK);

        // The quad from -0.5 to 0.5 in x and y at depth 0.5, facing -z, as a grid of kGrid x kGrid vertices
        // (the light passes work per vertex); u along x, v along y.
        constexpr std::uint32_t n = kGrid * kGrid;
        geometry_ = DISP_Geometry_Create(n, n, 1, n);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const float x = float(i % kGrid) / float(kGrid - 1) - 0.5f;
            const float y = float(i / kGrid) / float(kGrid - 1) - 0.5f;
            geometry_->positions[i] = {x, y, 0.5f};
            geometry_->normals[i] = {0.0f, 0.0f, -1.0f};
            geometry_->coordinates[2 * i] = x + 0.5f;
            geometry_->coordinates[2 * i + 1] = y + 0.5f;
            geometry_->colours[1 + i] = 0xFF000000u;
        }
        constexpr std::uint32_t cells = (kGrid - 1) * (kGrid - 1);
        DISP_Element& element = geometry_->elements[0];
        element.faceCount = 2 * cells;
        element.faces =
            static_cast<DISP_Face*>(MEM_GetDefaultAllocator()->MallocOrThrow((2 * cells + 1) * sizeof(DISP_Face)));
        std::memset(element.faces, 0, (2 * cells + 1) * sizeof(DISP_Face));
        for (std::uint32_t c = 0; c < cells; ++c)
        {
            const auto v00 = static_cast<std::uint16_t>(c / (kGrid - 1) * kGrid + c % (kGrid - 1));
            const auto v10 = static_cast<std::uint16_t>(v00 + 1);
            const auto v01 = static_cast<std::uint16_t>(v00 + kGrid);
            const auto v11 = static_cast<std::uint16_t>(v01 + 1);
            // The winding the default culling keeps.
            const std::uint16_t faces[2][3] = {{v00, v10, v01}, {v01, v10, v11}};
            for (int f = 0; f < 2; ++f)
            {
                for (int k = 0; k < 3; ++k)
                {
                    element.faces[2 * c + f].vertices[k] = faces[f][k];
                    element.faces[2 * c + f].coordinates[k] = faces[f][k];
                }
            }
        }
        context_->currentGraphicObject = &geometry_->header;
        context_->currentVertices = geometry_->positions;
        context_->work->coordinatePointer = geometry_->coordinates;
        context_->work->baseColour = 0xFF000000u;
        context_->currentMaterial = &material_;
        material_.wordA = 0xFFFFFFFFu; // white highlights
        level_.next = &optional_;
        level_.texture = kBase;
        optional_.texture = kNormalMap;
        PC_Settings().features |= kFeatureDiffuse | kFeatureSpecular | kFeatureLightCap;

        // One omni light of set 1 in front of the quad's middle.
        RenderStateCache& cache = g_RenderStateCache;
        cache.SetVertexLighting(true, true);
        cache.SelectLightSet(1);
        cache.ClearLights();
        PCLightParameters light{};
        light.position[2] = -0.5f;
        light.colour = 0x00606060;
        light.rangeStart = kRangeStart;
        light.rangeEnd = kRangeEnd;
        cache.AddLight(light, kOmni);
        cache.SelectLightSet(1);
    }
    void TearDown() override
    {
        if (geometry_)
        {
            DISP_Geometry_FreeContents(geometry_);
            DISP_FreeGraphicObject(&geometry_->header);
        }
        if (available_)
        {
            TEX_FreeTables();
        }
        RendererGlTest::TearDown();
    }

    PngImage Draw(std::uint32_t parameter)
    {
        optional_.parameter = kParameterOptional | parameter;
        // As the material code sets the level's mode before handing it over.
        context_->driver.v_SetRenderMode(level_.texture, level_.flags, level_.colourWord);
        EXPECT_EQ(g_PCRender.DrawPerPixelLit(context_, geometry_, &geometry_->elements[0], &level_), 1);
        IDirect3DSurface9* target = nullptr;
        EXPECT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
        const std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(target);
        target->Release();
        return PngFromBgra(frame, kSize, kSize);
    }

    static int Brightness(const PngImage& image, unsigned x, unsigned y)
    {
        const std::uint8_t* p = image.At(x, y);
        return p[0] + p[1] + p[2];
    }

    DISP_Geometry* geometry_ = nullptr;
    MAT_Material material_{};
    MAT_Level level_{};
    MAT_Level optional_{};
};

TEST_F(PerPixelLitOnGl, DiffuseFallsOffFromUnderTheLight)
{
    const PngImage frame = Draw(kParameterDiffuse);
    // The quad covers columns and rows 16-47. At pixels near its middle and corners the light
    // is what the formula gives there (the passes interpolate between vertices); the base pass adds nothing
    // without ambient light.
    const std::array<unsigned, 2> kAt[] = {{32, 32}, {16, 16}, {47, 47}, {24, 32}};
    for (const auto& at : kAt)
    {
        const float x = (float(at[0]) + 0.5f) / 32.0f - 1.0f;
        const float y = 1.0f - (float(at[1]) + 0.5f) / 32.0f;
        const std::uint8_t* p = frame.At(at[0], at[1]);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(p[c], DiffuseAt(x, y), 4.0f) << "(" << at[0] << ", " << at[1] << ") channel " << c;
        }
    }
    EXPECT_GT(Brightness(frame, 32, 32), Brightness(frame, 18, 18)) << "brightest under the light";
    EXPECT_EQ(Brightness(frame, 2, 2), 0) << "outside the quad";
    EXPECT_TRUE(MatchesGolden(frame, "render/per-pixel-diffuse.png"));
}

TEST_F(PerPixelLitOnGl, TheSpecularPassAddsAHighlight)
{
    // Alone, the highlight is brightest at the pixel under the light, where N.H is 1 (the ramp's last texel).
    const PngImage highlight = Draw(kParameterSpecular);
    const int peak = Brightness(highlight, 32, 32);
    EXPECT_GT(peak, 0);
    for (unsigned y = 0; y < kSize; ++y)
    {
        for (unsigned x = 0; x < kSize; ++x)
        {
            ASSERT_LE(Brightness(highlight, x, y), peak) << "(" << x << ", " << y << ")";
        }
    }
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    const PngImage diffuse = Draw(kParameterDiffuse);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    const PngImage both = Draw(kParameterDiffuse | kParameterSpecular);
    for (unsigned y = 0; y < kSize; ++y)
    {
        for (unsigned x = 0; x < kSize; ++x)
        {
            ASSERT_GE(Brightness(both, x, y), Brightness(diffuse, x, y)) << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_GT(Brightness(both, 32, 32), Brightness(diffuse, 32, 32)) << "the highlight under the light";
    EXPECT_TRUE(MatchesGolden(highlight, "render/per-pixel-highlight.png"));
    EXPECT_TRUE(MatchesGolden(both, "render/per-pixel-diffuse-and-highlight.png"));
}

// The element drawn through the material code: on the left for an object that lets its optional level be lit
// per pixel, on the right for one that does not (drawn plainly from the level's base colour, unlit). The light
// stands in front of the left quad's middle.
TEST_F(PerPixelLitOnGl, MaterialDrawLightsOnlyTheFlaggedObjectPerPixel)
{
    constexpr std::uint32_t kColourSourceBase = 4u << 13;
    constexpr std::uint32_t kRenderLevelsWithoutLighting = 0x1 | 0x40;
    constexpr std::uint8_t kObjectPerPixel = 0x2;
    RenderStateCache& cache = g_RenderStateCache;
    cache.SelectLightSet(1);
    cache.ClearLights();
    PCLightParameters light{};
    light.position[0] = -0.5f;
    light.position[2] = -0.5f;
    light.colour = 0x00606060;
    light.rangeStart = kRangeStart;
    light.rangeEnd = kRangeEnd;
    cache.AddLight(light, kOmni);
    level_.flags = kColourSourceBase;
    optional_.parameter = kParameterOptional | kParameterDiffuse;
    MAT_Material* material = TEST_NewMaterial(nullptr, 0);
    material->levels = &level_;
    context_->currentRenderFlags = kRenderLevelsWithoutLighting;
    OBJ_GameObject lit{};
    lit.thirdFlags = kObjectPerPixel;
    OBJ_GameObject plain{};
    struct Side
    {
        OBJ_GameObject* object;
        float x;
    };
    for (const Side& side : {Side{&lit, -0.5f}, Side{&plain, 0.5f}})
    {
        const D3DMATRIX world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {side.x, 0, 0, 1}}};
        cache.SetWorld(world);
        context_->currentObject = side.object;
        MAT_DrawElement(&geometry_->header, &material->header, &geometry_->elements[0]);
    }
    TEST_FreeMaterial(&material->header);
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
    const PngImage frame = PngFromBgra(PLAT_D3D_SurfaceBytes(target), kSize, kSize);
    target->Release();
    // Per pixel the left quad is brightest under the light and falls off to its sides; the right one is one
    // flat white.
    EXPECT_GT(Brightness(frame, 16, 32), Brightness(frame, 2, 32));
    EXPECT_NEAR(frame.At(16, 32)[0], DiffuseAt(0.0f, 0.0f), 8.0f);
    EXPECT_EQ(Brightness(frame, 40, 32), Brightness(frame, 60, 20));
    EXPECT_EQ(frame.At(48, 32)[0], 0xFF);
    EXPECT_TRUE(MatchesGolden(frame, "render/per-pixel-through-material.png"));
}

} // namespace perpixellit_golden_test
