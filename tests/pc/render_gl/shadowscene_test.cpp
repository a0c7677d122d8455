// The shadow maps drawn on real OpenGL (offscreen EGL): a square caster between a point light and a wall
// darkens the wall's middle to the shadow's brightness, under technique 1 (depth comparison) and
// technique 2 (darkness map), while the wall outside the shadow stays fully lit.
#include "engine/ai/aiglobals.h"
#include "engine/base/d3dxmath.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/light.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcshadowmanager.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "platform/gl/gl_rasteriser.h"
#include "tests/pc/render/format9_vertices.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/pc/render/shadow_objects.h"

#include <array>
#include <deque>

namespace shadowscene_test
{
constexpr float kWallDepth = 10.0f;
constexpr float kCasterDepth = 5.0f;
constexpr float kLightNear = 9.9f;
constexpr float kLightFar = 20.0f;

class ShadowSceneOnGl : public RendererTest
{
protected:
    void SetUp() override
    {
        if (!PLAT_Gl_MakeRasteriser())
        {
            GTEST_SKIP() << "no EGL context for OpenGL 3.3 core here";
        }
        PLAT_D3D_SetRasteriserFactory(PLAT_Gl_MakeRasteriser);
        RendererTest::SetUp();
        DISP_InitTypeTable();
        PC_Settings().quality[3] = 1;
        AttachForFrame();
        // Shadow scaling: the receivers' map coordinates cover the whole map.
        PC_Settings().features |= PC_FEATURE_R5G6B5_TARGETS | PC_FEATURE_SHADOW_SCALING;
        context_->camera.placement = MATH_IdentityMatrix;
        g_PCShadowManager.recording = 1;
    }

    void TearDown() override
    {
        if (attached_)
        {
            g_PCShadowManager.DiscardCasters();
            g_PCShadowManager.recording = 0;
            g_PCShadowManager.lightCount = 0;
            AI_GlobalObjects[0] = nullptr;
            DISP_LightList_Free(&context_->lightsB);
            g_RenderState.textureObject = nullptr;
            RendererTest::TearDown();
        }
        PLAT_D3D_SetRasteriserFactory(factory_);
    }

    // The factory as the test found it: the gl backend, once chosen in the process, installed its own.
    const PLAT_D3DRasteriserFactory factory_ = PLAT_D3D_RasteriserFactory();

    // A point light at the camera, in list B; its near radius sits just before the wall, so the wall's fade
    // ramp is nearly 0 and a shadow there has the slot's brightness.
    void PointLight()
    {
        ShadowTestObject_AddLight(objects_, context_, {0.0f, 0.0f, 0.0f}, DISP_LIGHT_POINT, kLightNear, kLightFar);
    }

    // The caster: a 3 x 3 square facing the light, recorded as the main actor's own element.
    void Caster()
    {
        OBJ_GameObject* actor = ShadowTestObject_Add(objects_, {0.0f, 0.0f, kCasterDepth}, 2.2f);
        actor->identityFlags |= OBJ_ID_ANIMATED;
        AI_GlobalObjects[0] = actor;
        context_->currentObject = actor;
        g_RenderState.SetMode(0x8, 0x40, -1);
        // As when an element is drawn: the snapshot's shader key has the element format's texture set.
        g_RenderState.SetStreams(9, g_PCRender.sharedVertices, nullptr, true);
        g_RenderState.BindStreams();
        g_PCShadowManager.QueueCaster(actor, nullptr,
                                      TEST_Format9Vertices({{-1.5f, -1.5f, 0.0f},
                                                            {1.5f, -1.5f, 0.0f},
                                                            {-1.5f, 1.5f, 0.0f},
                                                            {-1.5f, 1.5f, 0.0f},
                                                            {1.5f, -1.5f, 0.0f},
                                                            {1.5f, 1.5f, 0.0f}}),
                                      2);
    }

    // The wall at depth 10 across the whole view, drawn as a shadow receiver: white texture, grey vertex
    // colour (doubled by the shader to full white where lit).
    void Wall()
    {
        OBJ_GameObject* wall = ShadowTestObject_Add(objects_, {0.0f, 0.0f, 0.0f}, 20.0f);
        context_->currentObject = wall;
        D3DXMATRIX projection;
        D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1.0f, 1.0f, 100.0f);
        g_RenderStateCache.SetWorld(D3DMATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
        g_RenderStateCache.SetProjection(projection);
        g_RenderState.SetMode(0, 0, -1);
        g_RenderState.textureObject = g_PCTextureManager.PowerRamp(0).texture;
        context_->work->baseColour = 0xFF808080;
        context_->work->coloursToDraw = nullptr;
        context_->work->coordinateColour = 0;
        g_PCShadowManager.UpdateTextureMatrices();
        g_PCShadowManager.DrawReceiver(&wallElement_, wallVertices_, wallCoordinates_);
    }

    std::vector<BYTE> Frame()
    {
        IDirect3DSurface9* target = nullptr;
        EXPECT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
        std::vector<BYTE> frame = PLAT_D3D_SurfaceBytes(target);
        target->Release();
        return frame;
    }

    static int Red(const std::vector<BYTE>& frame, int x, int y) { return frame[(std::size_t(y) * 64 + x) * 4 + 2]; }

    std::deque<ShadowTestObject> objects_;
    DISP_Face wallFaces_[2] = {{{0, 1, 2}, {0, 0, 0}, 0}, {{2, 1, 3}, {0, 0, 0}, 0}};
    DISP_Element wallElement_{2, 0, wallFaces_, nullptr, nullptr};
    const MATH_Vector wallVertices_[4] = {{-12.0f, -12.0f, kWallDepth},
                                          {12.0f, -12.0f, kWallDepth},
                                          {-12.0f, 12.0f, kWallDepth},
                                          {12.0f, 12.0f, kWallDepth}};
    // Every corner samples the ramp texture's white corner.
    const float wallCoordinates_[8] = {0.998f, 0.998f, 0.998f, 0.998f, 0.998f, 0.998f, 0.998f, 0.998f};
};

TEST_F(ShadowSceneOnGl, ACasterDarkensTheWallToTheShadowBrightness)
{
    struct Row
    {
        int technique;
        float floor; // the slot's brightness: the technique's floor, the light having no intensity of its own
    };
    for (const Row row : {Row{1, 0.2f}, Row{2, 0.4f}})
    {
        SCOPED_TRACE(row.technique);
        ShadowTest_UseTechnique(device_, row.technique);
        g_PCShadowManager.DiscardCasters();
        DISP_LightList_Clear(&context_->lightsB);
        PointLight();
        Caster();
        g_PCShadowManager.RenderShadowMaps();
        ASSERT_EQ(g_PCShadowManager.lightCount, 1);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        Wall();
        const std::vector<BYTE> frame = Frame();
        ASSERT_EQ(frame.size(), 64u * 64u * 4u);
        const float ramp = (kWallDepth - kLightNear) / (kLightFar - kLightNear);
        const float shadowed = 255.0f * (row.floor + (1.0f - row.floor) * ramp);
        // The caster's shadow on the wall spans -3 to 3 (pixels 22 to 41); the light's frustum about -4.4 to
        // 4.4, beyond which the map's border answers.
        const std::array<int, 2> inside[] = {{32, 32}, {25, 32}, {39, 32}, {32, 25}, {32, 39}};
        const std::array<int, 2> outside[] = {{19, 32}, {45, 32}, {32, 19}, {32, 45}, {5, 5}, {58, 58}};
        for (const auto& [x, y] : inside)
        {
            EXPECT_NEAR(Red(frame, x, y), shadowed, 4.0f) << x << ", " << y << " is in the caster's shadow";
        }
        for (const auto& [x, y] : outside)
        {
            EXPECT_NEAR(Red(frame, x, y), 255.0f, 3.0f) << x << ", " << y << " is lit";
        }
    }
}

} // namespace shadowscene_test
