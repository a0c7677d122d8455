/*
 * Runs the global water pass against a headless device and judges it by the draws that device
 * recorded. A test queues surfaces with Add, calls Render, and compares the frame's draw records
 * from before and after. Render draws the queue into a mask, copies the scene, then draws the
 * surfaces again over the off-screen target. A surface must be built by a first apply before its
 * draws can be counted, and MDF_Water_BeginFrame separates that apply from the measured one.
 */
#include "pc/render/pcwaterpass.h"

#include "engine/base/engclock.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/watermdf.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstate.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/support/d3d_device.h"
#include "tests/support/water_surface.h"

#include <cstring>
#include <vector>

namespace pcwaterpass_test
{
// Mirrors one vertex of the shared stream: six floats, a colour and two more floats make 24 + 4 +
// 8 = 36 bytes, the stride used below to find and copy vertices.
struct WaterVertex
{
    float x, y, z, nx, ny, nz;
    std::uint32_t colour;
    float u, v;
};

// Gives distinct addresses to serve as list keys without building objects. n must stay within 0 to
// 15, and the result must not be dereferenced, since no object lives there.
OBJ_GameObject* Object(int n)
{
    static std::uint8_t storage[16];
    return reinterpret_cast<OBJ_GameObject*>(&storage[n]);
}

class WaterPassTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        MDF_RegisterModifierTypes();
        AttachForFrame();
    }

    void TearDown() override
    {
        // The pass is a process-wide global, so surfaces still queued here would otherwise be left
        // for the next test.
        water_.Clear();
        RendererTest::TearDown();
    }

    PCWaterPass& water_ = g_PCWaterPass;
};

TEST_F(WaterPassTest, TheListHoldsTenSurfacesForOneFrame)
{
    const MATH_Matrix m = MATH_IdentityMatrix;
    // Eleven adds against room for ten: objects 0 to 9 are kept and object 10 is dropped, rather
    // than pushing out an earlier one.
    for (int i = 0; i < 11; ++i)
    {
        water_.Add(Object(i), &m);
    }
    EXPECT_EQ(water_.count, 10);
    EXPECT_EQ(water_.IsWater(Object(9)), 1);
    EXPECT_EQ(water_.IsWater(Object(10)), 0);
    water_.Clear();
    EXPECT_EQ(water_.IsWater(Object(0)), 0);
}

TEST_F(WaterPassTest, AnEmptyListTouchesNothing)
{
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    IDirect3DSurface9* target = nullptr;
    water_.Render();
    device_->GetRenderTarget(0, &target);
    EXPECT_EQ(target, g_PCRender.offscreenSurface);
    target->Release();
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), before);
    EXPECT_EQ(g_RenderState.enabled, 1u);
}

// A one-patch surface asleep: its first apply builds it, and from the next frame on it is drawn flat.
TEST_F(WaterPassTest, EachSurfaceDrawsIntoTheMaskThenOverTheScene)
{
    const TestWaterSurface water({{-1.0f, -1.0f, 0.1f}, {1.0f, -1.0f, 0.3f}, {-1.0f, 1.0f, 0.2f}, {1.0f, 1.0f, 0.4f}});
    const MATH_Matrix m = MATH_IdentityMatrix;
    water_.Add(water.object, &m);
    water_.Render();
    ASSERT_EQ(water.Data()->initialised, 1);
    MDF_Water_BeginFrame();
    water_.Add(water.object, &m);
    // Counted after the Render that builds the surface, so its draws stay out of the difference.
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    water_.Render();
    EXPECT_EQ(water.Data()->drawnThisFrame, 1); // cleared after the mask, set again by the second draw
    std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
    ASSERT_EQ(frame.size() - before, 3u); // mask quad, scene copy, surface
    EXPECT_EQ(frame[before].pixelShader, FixedShaderHandle(11)) << "the mask";
    EXPECT_EQ(frame[before + 1].pixelShader, nullptr) << "the scene copy";
    const PLAT_D3DDrawRecord& surface = frame.back();
    EXPECT_EQ(surface.pixelShader, FixedShaderHandle(10));
    EXPECT_EQ(surface.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(surface.primitiveCount, 2u);
    for (int stage = 1; stage < 4; ++stage)
    {
        EXPECT_EQ(surface.textures[stage], g_PCPostProcessManager.targetA.texture) << stage;
    }
    WaterVertex quad[4];
    std::memcpy(quad, g_PCRender.sharedVertices->host + static_cast<std::size_t>(surface.startVertex) * 36,
                sizeof quad);
    // The strip takes the corners given above in the order 0, 2, 1, 3, so the heights 0.1, 0.3,
    // 0.2, 0.4 come out as 0.1, 0.2, 0.3, 0.4.
    const float expected[4][3] = {{-1, -1, 0.1f}, {-1, 1, 0.2f}, {1, -1, 0.3f}, {1, 1, 0.4f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad[i].x, expected[i][0]);
        EXPECT_EQ(quad[i].y, expected[i][1]);
        EXPECT_EQ(quad[i].z, expected[i][2]);
        EXPECT_EQ(quad[i].nz, 1.0f);
        EXPECT_EQ(quad[i].colour, 0u);
    }
    IDirect3DSurface9* target = nullptr;
    device_->GetRenderTarget(0, &target);
    EXPECT_EQ(target, g_PCRender.offscreenSurface);
    target->Release();
    EXPECT_EQ(g_RenderState.enabled, 1u);
}

// Two patches side by side, the left one stirred: over the scene the left is drawn as H-3 strips of
// consecutive index pairs whose points carry the simulated heights, the right asleep as one flat quad.
TEST_F(WaterPassTest, AwakePatchesDrawStripsAndAsleepOnesAQuad)
{
    // A camera that sees every patch.
    context_->camera.worldToView = MATH_IdentityMatrix;
    for (MATH_Vector& plane : context_->camera.sidePlanes)
    {
        plane = {0.0f, 0.0f, 0.0f};
    }
    const std::int64_t delta = TIM_Clock.frameDelta;
    TIM_Clock.frameDelta = 16667;
    const TestWaterSurface water(TEST_WaterLattice(2, 1, 1.0f, 1.0f));
    water.Apply();
    MDF_WaterData* data = water.Data();
    ASSERT_EQ(data->initialised, 1);
    MATH_Vector point{0.5f, 0.5f, 0.0f};
    float strength = 0.5f;
    MDF_Water_Disturb(nullptr, &point, &strength, 1, 0, nullptr, nullptr);
    const MATH_Matrix m = MATH_IdentityMatrix;
    MDF_Water_BeginFrame();
    water_.Add(water.object, &m);
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    water_.Render();
    TIM_Clock.frameDelta = delta;
    const MDF_WaterPatch* left = data->patches[0];
    const MDF_WaterPatch* right = data->patches[1];
    ASSERT_EQ(left->flags, 0u);
    ASSERT_EQ(right->flags, MDF_WP_ASLEEP);
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    // The left patch gives H - 3 strips and the right one quad. With H = 11 that is 9 draws per
    // pass, so 9 for the mask, 1 copy and 9 over the scene make 19.
    const std::size_t perSurface = static_cast<std::size_t>(left->H - 3) + 1;
    ASSERT_EQ(draws.size(), 2 * perSurface + 1); // mask, scene copy, surface
    const std::uint32_t w = left->W - 2u;
    for (std::size_t s = 0; s < perSurface - 1; ++s)
    {
        // Skips the mask draws and the scene copy to reach strip s of the second pass.
        const PLAT_D3DDrawRecord& strip = draws[perSurface + 1 + s];
        EXPECT_EQ(strip.type, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(strip.primitiveCount, 2 * w - 2);
        const DISP_Strip& pairs = left->strips.strips[s];
        const std::vector<BYTE> bytes = StreamBytes(strip, 0, strip.startVertex, pairs.pairCount);
        ASSERT_EQ(bytes.size(), pairs.pairCount * 36u);
        for (std::uint32_t k = 0; k < pairs.pairCount; ++k)
        {
            WaterVertex vertex;
            std::memcpy(&vertex, &bytes[k * 36u], sizeof vertex);
            // A pair holds two indices, and the first picks the position. Points alternate between
            // row s + 1 and row s: with w = 8 and s = 1 the indices start 16, 8, 17, 9.
            const std::uint16_t index = pairs.pairs[2 * k];
            EXPECT_EQ(index, k % 2 == 0 ? s * w + k / 2 + w : s * w + k / 2);
            EXPECT_EQ(vertex.z, left->mesh.positions[index].z);
        }
    }
    // A height other than zero shows that the comparison above did not just match a still surface.
    EXPECT_NE(left->mesh.positions[3 * w + 3].z, 0.0f);
    const PLAT_D3DDrawRecord& quad = draws.back();
    EXPECT_EQ(quad.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(quad.primitiveCount, 2u);
}

} // namespace pcwaterpass_test
