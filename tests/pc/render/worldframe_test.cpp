/*
 * Runs the view's late passes (alpha mask, halo occlusion, water, heat distortion, post-processing
 * and shadow maps) and compares what the device recorded. One test checks that frames after a
 * device reset match those before it. The other draws the same object with and without each pass
 * and expects identical device state. The fixture gives every pass something to draw, and it
 * registers its own objects with global managers, so TearDown() has to take them out again.
 * Comparisons across a reset use Signature(), which leaves addresses out, while ObjectDrawState()
 * keeps them and suits frames of one unreset device.
 */
#include "engine/ai/aiglobals.h"
#include "engine/display/geometry.h"
#include "engine/display/material.h"
#include "engine/modifiers/halomdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/watermdf.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcheatdistortion.h"
#include "pc/render/pcocclusion.h"
#include "pc/render/pcposteffects.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcshadowmanager.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pcwaterpass.h"
#include "pc/render/renderoptions.h"
#include "pc/render/renderstatecache.h"
#include "pc/render/worldframe.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/support/water_surface.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace worldframe_test
{
// What a frame's draws did, without the addresses a reset renews.
std::string Signature(const std::vector<PLAT_D3DDrawRecord>& frame)
{
    std::ostringstream out;
    for (const PLAT_D3DDrawRecord& draw : frame)
    {
        // Tests below search for these leading fields as text, so their order matters: call,
        // primitive type, primitive count, vertex count, then 1 or 0 for a bound pixel shader.
        out << draw.call << ' ' << draw.type << ' ' << draw.primitiveCount << ' ' << draw.vertexCount << ' '
            << (draw.pixelShader != nullptr) << ' ' << draw.fvf << ' ' << draw.elements.size() << " t";
        for (IDirect3DBaseTexture9* texture : draw.textures)
        {
            out << (texture != nullptr);
        }
        for (const auto& [state, value] : draw.states)
        {
            out << ' ' << value;
        }
        out << '\n';
    }
    return out.str();
}

class WorldFrameTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        MDF_RegisterModifierTypes();
        water_ = std::make_unique<TestWaterSurface>(std::vector<MATH_Vector>{
            {-1.0f, -1.0f, 0.5f}, {1.0f, -1.0f, 0.5f}, {-1.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 0.5f}});
        PC_Settings().capabilities2 |= PC_CAPS2_HEAT_SHIMMERING;
        ASSERT_EQ(Attach(), 0);
        DISP_CurrentContext = context_;
        // With both camera matrices set to identity, world and view coordinates coincide, so the
        // positions used below can be read directly as view space.
        context_->camera.placement = MATH_IdentityMatrix;
        context_->camera.worldToView = MATH_IdentityMatrix;
        // The values of these states become part of each draw record, and through it of
        // Signature().
        PLAT_D3D_WatchStates({D3DRS_ALPHABLENDENABLE, D3DRS_COLORWRITEENABLE, D3DRS_ZFUNC, D3DRS_FILLMODE});
        PLAT_D3D_SetOcclusionSamples(16);
        PC_Settings().features |= PC_FEATURE_R5G6B5_TARGETS;
        g_PCTextureManager.CreateShadowTargets();
        actor_.matrices = &actorMatrix_;
        // The global table now points at a member of this fixture; TearDown() must clear the entry
        // before the object dies.
        AI_GlobalObjects[0] = &actor_;
        g_PCShadowManager.recording = 1;
        for (int id = 0; id < 31; ++id)
        {
            DISP_SetRenderOption(id, 1);
        }
        // Each entry is option id, parameter index, value. For example {17, 9, 128.0f} sets
        // parameter 9 of option 17 to 128, which the reset test reads back at its end.
        const struct
        {
            int id, parameter;
            float value;
        } parameters[] = {{1, 0, 0.5f},    {8, 0, 0.9f},   {17, 0, 3.0f},   {17, 9, 128.0f}, {25, 0, 200.0f},
                          {26, 0, 200.0f}, {27, 1, 16.0f}, {29, 1, 128.0f}, {21, 6, 1.0f}};
        for (const auto& p : parameters)
        {
            DISP_SetRenderOptionParam(p.id, p.parameter, p.value);
        }
    }

    // The managers were handed pointers to halo_, actor_ and the water object, all of which end
    // with the fixture. They are emptied here, before the base class tears down its own part.
    void TearDown() override
    {
        g_PCOcclusionManager.ReleaseAll();
        // The halo is a plain member with nothing to free its sprite's point array, so that is
        // done by hand, after the occlusion manager has let go of the halo.
        MEM_Free(halo_.sprite.points);
        g_PCShadowManager.DiscardCasters();
        g_PCShadowManager.recording = 0;
        AI_GlobalObjects[0] = nullptr;
        water_.reset();
        g_PCWaterPass.Clear();
        RendererTest::TearDown();
    }

    // One frame: the objects leave an alpha-mask entry, a halo, a water surface, a heat source and a shadow
    // caster; then the renderer's steps of the view run.
    std::string Frame()
    {
        PCBeginFrame();
        const MATH_Matrix identity = MATH_IdentityMatrix;
        MDF_Water_BeginFrame();
        g_PCWaterPass.Add(water_->object, &identity);
        // Three zeroed vertices make one triangle without area, which is enough because only the
        // recorded draw counts. The buffer is handed over to the list; nothing here deletes it.
        auto* triangle = new std::uint8_t[3 * PC_FORMAT9_STRIDE]();
        g_RenderState.SetMode(0x8, 0, -1);
        g_PCAlphaMaskList.Add(nullptr, nullptr, triangle, 1);
        context_->currentObject = &actor_;
        g_PCShadowManager.QueueCaster(&actor_, nullptr, new std::uint8_t[3 * PC_FORMAT9_STRIDE](), 1);
        g_PCOcclusionManager.Request(&halo_);
        const float position[3] = {0.0f, 0.0f, 1.0f};
        g_PCHeatDistortion.AddSource(position, 2.0f, 2.0f, 4.0f);
        // These steps run in order once everything is queued: a source added after its pass would
        // be missing from this frame.
        RND_PostProcessPasses(context_);
        RND_SceneEnd();
        RND_EndView();
        context_->driver.v_Flip();
        // Read after the flip, which ends the frame; until then its draws are found through
        // PLAT_D3D_CurrentFrame().
        return Signature(PLAT_D3D_LastFrame(device_));
    }

    // Takes the address of actor_, which is declared further down. That is allowed for a member
    // not yet constructed, as long as nothing reads through the pointer before then.
    MDF_HaloData halo_{.registered = 1,
                       .haloSize = 8.0f,
                       .size = 4.0f,
                       .minimum = 255.0f,
                       .maximum = 255.0f,
                       .cameraOffset = 0.5f,
                       .materialKey = 0xFFFFFFFF,
                       .owner = &actor_};
    // The main actor, which casts a shadow.
    MATH_Matrix actorMatrix_ = MATH_IdentityMatrix;
    OBJ_GameObject actor_{};
    // One flat patch at height 0.5; asleep, it is drawn as one quad from its second frame on.
    std::unique_ptr<TestWaterSurface> water_;
};

TEST_F(WorldFrameTest, FramesAfterAResetEqualTheFramesBeforeIt)
{
    // The halo's part of the frame relies on occlusion queries, so the test stops here if the
    // device does not offer them.
    ASSERT_TRUE(PC_HasCapability(PC_CAPS_OCCLUSION_QUERIES));
    Frame(); // the afterimage skips the first frame after it is switched on
    // The reference is the second frame, since the first differs both in the afterimage and in how
    // the water is drawn. The third frame must repeat it, which shows that the frames have settled
    // before the reset.
    const std::string before = Frame();
    EXPECT_EQ(Frame(), before);
    // Reads as a triangle strip (5) of 2 primitives over 4 vertices, the flat patch drawn as a
    // single quad.
    EXPECT_NE(before.find("DrawPrimitive 5 2 4"), std::string::npos);     // the water surface
    // Reads as a triangle list (4) of 1 primitive with 3 vertices and a pixel shader bound.
    EXPECT_NE(before.find("DrawPrimitiveUP 4 1 3 1"), std::string::npos); // the caster in a shadow map
    // A frame in which the afterimage has no copy of the last frame to lay over.
    auto* afterimage = dynamic_cast<PCAfterimageEffect*>(g_PCPostProcessManager.Effect(1));
    ASSERT_NE(afterimage, nullptr);
    afterimage->skip = 1;
    const std::string skipped = Frame();
    // The skipped frame must differ from the reference; otherwise matching it after the reset
    // would prove nothing.
    EXPECT_NE(skipped, before);
    EXPECT_EQ(Frame(), before);
    g_PCRender.ResetDevice();
    g_PCRender.BeginScene();
    // The copy went with the device.
    EXPECT_EQ(Frame(), skipped);
    EXPECT_EQ(Frame(), before);
    EXPECT_EQ(Frame(), before);
    // The reset must leave the options switched on and their parameters untouched; 128 is the
    // value given in SetUp().
    for (const int id : {1, 8, 17, 21, 22, 25, 26, 27, 29})
    {
        EXPECT_EQ(DISP_IsRenderOptionOn(id), 1) << id;
    }
    EXPECT_EQ(DISP_GetRenderOptionParam(17, 9), 128.0f);
}

// What an object drawn after a pass meets on the device: the draw's record (shaders, vertex layout, streams,
// textures, watched states), the first two stages' operations, the transforms, and where it lands (render
// target, depth surface, viewport). The index buffer is
// left out: every indexed draw binds its own.
std::string ObjectDrawState(IDirect3DDevice9* device, const PLAT_D3DDrawRecord& draw)
{
    std::ostringstream out;
    out << draw.call << ' ' << draw.type << ' ' << draw.primitiveCount << " vs " << draw.vertexShader << " ps "
        << draw.pixelShader << " decl " << draw.declaration << " fvf " << draw.fvf << " elements "
        << draw.elements.size() << '\n';
    for (const PLAT_D3DStreamRecord& stream : draw.streams)
    {
        out << "stream " << stream.buffer << ' ' << stream.stride << '\n';
    }
    for (IDirect3DBaseTexture9* texture : draw.textures)
    {
        out << "texture " << texture << '\n';
    }
    for (const auto& [state, value] : draw.states)
    {
        out << "state " << state << ' ' << value << '\n';
    }
    for (DWORD stage = 0; stage < 2; ++stage)
    {
        for (const D3DTEXTURESTAGESTATETYPE type :
             {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2,
              D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS})
        {
            DWORD value = 0;
            device->GetTextureStageState(stage, type, &value);
            out << "stage " << stage << ' ' << type << ' ' << value << '\n';
        }
    }
    // The texture stages, transforms, targets and viewport are asked of the device itself, so this
    // must be called right after the draw, before anything else changes them.
    for (const D3DTRANSFORMSTATETYPE transform : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
    {
        D3DMATRIX m{};
        device->GetTransform(transform, &m);
        out << "transform " << transform;
        // Row 0 holds the first axis, and row 3, written next, the translation in Direct3D's
        // row-vector layout.
        for (const float f : m.m[0])
        {
            out << ' ' << f;
        }
        for (const float f : m.m[3])
        {
            out << ' ' << f;
        }
        out << '\n';
    }
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    device->GetRenderTarget(0, &target);
    device->GetDepthStencilSurface(&depth);
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    out << "target " << target << " depth " << depth << " viewport " << viewport.X << ' ' << viewport.Y << ' '
        << viewport.Width << ' ' << viewport.Height << ' ' << viewport.MinZ << ' ' << viewport.MaxZ << '\n';
    // Both getters add a reference, which is returned once the address has been written. Either
    // pointer can be null, for instance when no depth surface is set.
    if (target)
    {
        target->Release();
    }
    if (depth)
    {
        depth->Release();
    }
    return out.str();
}

TEST_F(WorldFrameTest, EachPassLeavesTheNextObjectDrawAsAFrameWithoutIt)
{
    // Replaces the short list from SetUp() with a wider one, since any render state a pass leaves
    // changed could alter the next object.
    PLAT_D3D_WatchStates({D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE, D3DRS_SRCBLEND,
                          D3DRS_DESTBLEND, D3DRS_CULLMODE, D3DRS_ZFUNC, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC,
                          D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE, D3DRS_STENCILENABLE, D3DRS_COLORWRITEENABLE,
                          D3DRS_BLENDOP, D3DRS_TEXTUREFACTOR});
    DISP_FrameWorkArea work{};
    work.baseColour = 0xFF808080;
    context_->work = &work;
    // Two triangles, 0-1-2 and 2-3-0, cover the unit square given by the four vertices below.
    DISP_Face faces[2] = {{{0, 1, 2}, {2, 1, 0}, 0}, {{2, 3, 0}, {0, 0, 0}, 0}};
    DISP_Element element{};
    element.faceCount = 2;
    element.faces = faces;
    const MATH_Vector vertices[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const float uv[8] = {0.0f, 0.0f, 0.25f, 0.0f, 0.5f, 0.5f, 0.75f, 1.0f};
    const MATH_Matrix identity = MATH_IdentityMatrix;
    const float heatAt[3] = {0.0f, 0.0f, 1.0f};
    // The halo's sprite is drawn once per level of its material.
    MAT_Level level{};
    level.texture = -1;
    // Works on a copy, so pointing it at the local level leaves the shared default material
    // unchanged.
    MAT_Material material = MAT_DefaultMaterial;
    material.levels = &level;
    halo_.material = &material.header;

    // Queueing and running are kept apart so that the comparison frame can queue the same work and
    // leave out just the pass. Any difference in the object's draw then comes from the pass alone.
    struct Case
    {
        const char* name;
        std::function<void()> queue; // what the view's objects left for the pass
        std::function<void()> pass;
    };
    // Post-processing queues nothing: the render options switched on in SetUp() are expected to
    // make it draw, and the check on passDraws below confirms that.
    const Case cases[] = {
        {"alpha-mask replay",
         []
         {
             g_RenderState.SetMode(0x8, 0, -1);
             g_PCAlphaMaskList.Add(nullptr, nullptr, new std::uint8_t[3 * PC_FORMAT9_STRIDE](), 1);
         },
         [] { g_PCAlphaMaskList.FlushAlphaMask(); }},
        {"halo occlusion", [this] { g_PCOcclusionManager.Request(&halo_); }, [] { g_PCOcclusionManager.Render(); }},
        {"water",
         [this, &identity]
         {
             MDF_Water_BeginFrame();
             g_PCWaterPass.Add(water_->object, &identity);
         },
         [] { g_PCWaterPass.Render(); }},
        {"heat distortion", [&heatAt] { g_PCHeatDistortion.AddSource(heatAt, 2.0f, 2.0f, 4.0f); },
         [] { g_PCHeatDistortion.Render(); }},
        {"post-processing", [] {}, [] { PCRunPostProcessing(); }},
        {"shadow maps",
         [this]
         {
             context_->currentObject = &actor_;
             g_PCShadowManager.QueueCaster(&actor_, nullptr, new std::uint8_t[3 * PC_FORMAT9_STRIDE](), 1);
         },
         [] { PCRenderShadowMaps(); }},
    };
    // One frame: the sources queued, the pass (or not), then an object drawn as the view's objects are.
    const auto frame = [&](const Case& c, bool withPass)
    {
        PCBeginFrame();
        c.queue();
        // Counted after queueing, so passDraws holds only what the pass itself drew.
        const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
        if (withPass)
        {
            c.pass();
        }
        const std::size_t passDraws = PLAT_D3D_CurrentFrame(device_).size() - before;
        // Sets the same mode in both kinds of frame, so the element is drawn at once and its
        // record is the last one in the list.
        g_RenderState.SetMode(0, 0, -1);
        context_->driver.v_DrawElement(&element, vertices, uv, 0);
        const std::vector<PLAT_D3DDrawRecord> draws = PLAT_D3D_CurrentFrame(device_);
        EXPECT_EQ(draws.size(), before + passDraws + 1) << "the object is drawn once, straight away";
        const std::string state = ObjectDrawState(device_, draws.back());
        // State and constants are captured before the steps below, which may draw and change both.
        const std::vector<float> constants = VertexConstants(0, 96);
        // In a frame without the pass the queued work is still waiting. It is flushed or cleared
        // here so that it does not carry over into the next frame.
        g_PCAlphaMaskList.FlushAlphaMask();
        RND_EndView();
        g_PCWaterPass.Clear();
        context_->driver.v_Flip();
        return std::make_tuple(passDraws, state, constants);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int warm = 0; warm < 2; ++warm)
        {
            frame(c, true); // first-frame work (surfaces built, the afterimage's skipped frame) done
        }
        // The frame with the pass comes first, then the one without it, on the same device and
        // with the same queued work.
        const auto [passDraws, after, afterConstants] = frame(c, true);
        const auto [noDraws, without, withoutConstants] = frame(c, false);
        // Guards against an empty comparison: a pass that drew nothing would leave the state
        // unchanged and match trivially.
        EXPECT_GT(passDraws, 0u) << "the pass drew something";
        EXPECT_EQ(noDraws, 0u);
        EXPECT_EQ(after, without);
        EXPECT_EQ(afterConstants, withoutConstants) << "the vertex shader constants";
    }
    // The material and the work area are locals of this test, so the pointers to them are cleared
    // before they go out of scope and TearDown() runs.
    halo_.material = nullptr;
    context_->work = nullptr;
}

} // namespace worldframe_test
