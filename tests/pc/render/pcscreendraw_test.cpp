/*
 * Checks the screen-space drawing slots by looking at the geometry they produce. A slot writes
 * vertices into a dynamic buffer and issues a draw; the simulated device records that draw, and
 * the test uses the recorded offset to find the vertices in the buffer's host copy. Positions are
 * worked out for a 64x64 back buffer. Flip ends the current frame, so draw records have to be read
 * from the current frame before it and from the last frame after it.
 */
#include "pc/render/pcdriverslots.h"

#include "engine/base/mathtypes.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render/renderer_fixture.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace pcscreendraw_test
{
// Mirrors the bytes of a screen vertex: four floats, a packed colour and two floats make 28 bytes,
// the stride used in LastQuad. Changing a field here without changing the buffer's layout would
// make the copied values meaningless.
struct Vertex
{
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};

class PCScreenDrawTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_EQ(Attach(), 0);
        DISP_CurrentContext = context_;
        // Opens the frame before the test body runs, so the slots can draw straight away.
        PCBeginFrame();
    }

    // The vertices of the last draw, read from the buffer's host copy at the draw's stream offset.
    std::vector<Vertex> LastQuad()
    {
        const std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded here and the empty result lets the caller's size check stop the test.
        EXPECT_FALSE(frame.empty());
        if (frame.empty())
        {
            return {};
        }
        const PLAT_D3DDrawRecord& draw = frame.back();
        EXPECT_EQ(draw.call, "DrawIndexedPrimitive");
        EXPECT_EQ(draw.primitiveCount, 2u);
        const PCDynVertexBuffer* buffer = g_PCRender.screenVertices;
        std::vector<Vertex> quad(4);
        // The base vertex counts whole vertices: a draw starting at vertex 4 is read from byte
        // 112.
        std::memcpy(quad.data(), buffer->host + static_cast<std::size_t>(draw.baseVertex) * 28, 4 * 28);
        return quad;
    }
};

TEST_F(PCScreenDrawTest, ARectangleCoversItsFractionOfTheBackBuffer)
{
    context_->driver.v_DrawRect(2.0f, 4.0f, 0.5f, 0.25f, 0x80112233, 1);
    const std::vector<Vertex> quad = LastQuad();
    ASSERT_EQ(quad.size(), 4u);
    // Position is given in pixels and size as a fraction of the screen, and everything moves back
    // half a pixel to fit Direct3D 9's pixel centres. Horizontally that is 2 - 0.5 = 1.5 to 2 +
    // 0.5 * 64 - 0.5 = 33.5.
    EXPECT_EQ(quad[0].x, 1.5f);
    EXPECT_EQ(quad[0].y, 3.5f);
    EXPECT_EQ(quad[2].x, 2.0f + 32.0f - 0.5f);
    EXPECT_EQ(quad[2].y, 4.0f + 16.0f - 0.5f);
    // The first and third bytes change places, 0x112233 becoming 0x332211, while alpha stays on
    // top.
    EXPECT_EQ(quad[0].colour, 0x80332211u);
    EXPECT_EQ(quad[2].u, 1.0f);
    DWORD blend = 0;
    device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 1u);
}

TEST_F(PCScreenDrawTest, QuadCornersColoursAndRotation)
{
    context_->driver.v_DrawQuad(0.25f, 0.25f, 0.75f, 0.75f, 0.0f, 1.0f, 1.0f, 0.0f, 0x80FF0000, 0x40000080, 0xFF00FF00,
                                0x00FFFFFF, 0.0f, 0, -1);
    const std::vector<Vertex> flat = LastQuad();
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_EQ(flat[0].x, 16.0f - 0.5f);
    EXPECT_EQ(flat[0].y, 16.0f - 0.5f);
    EXPECT_EQ(flat[1].x, 48.0f - 0.5f);
    EXPECT_EQ(flat[2].y, 48.0f - 0.5f);
    EXPECT_EQ(flat[0].colour, 0x8000007Fu) << "blue swapped to the low byte and halved, alpha kept";
    // The low byte 0x80 moves up to the device's red and is halved to 0x40; the alpha of 0x40 is
    // not halved.
    EXPECT_EQ(flat[1].colour, 0x40400000u);
    EXPECT_EQ(flat[2].colour, 0xFF007F00u);
    EXPECT_EQ(flat[0].v, 0.0f);
    EXPECT_EQ(flat[3].v, 1.0f);

    // A quarter turn about the centre (31.5, 31.5) carries corner 0 from (15.5, 15.5) to (47.5,
    // 15.5), where corner 1 was. This works because the quad is square in pixels.
    context_->driver.v_DrawQuad(0.25f, 0.25f, 0.75f, 0.75f, 0.0f, 1.0f, 1.0f, 0.0f, 0, 0, 0, 0,
                                std::numbers::pi_v<float> / 2.0f, 0, -1);
    const std::vector<Vertex> turned = LastQuad();
    ASSERT_EQ(turned.size(), 4u);
    EXPECT_NEAR(turned[0].x, flat[1].x, 1e-4f);
    EXPECT_NEAR(turned[0].y, flat[1].y, 1e-4f);
}

TEST_F(PCScreenDrawTest, ALineStripWrapsAroundItsRing)
{
    const MATH_Vector ring[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    D3DMATRIX world{};
    world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
    world.m[3][1] = 5.0f;
    g_RenderStateCache.SetWorld(world);
    // Both starts name the same point, as 7 wraps to 3 in a ring of four. Three points from there
    // are 3, 0 and 1, joined by two segments.
    for (const std::int32_t first : {3, 7})
    {
        context_->driver.v_DrawLineStrip(ring, 4, 0xFF00FF00, first, 3);
        const std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
        ASSERT_FALSE(frame.empty());
        const PLAT_D3DDrawRecord& draw = frame.back();
        EXPECT_EQ(draw.type, D3DPT_LINESTRIP);
        EXPECT_EQ(draw.primitiveCount, 2u);
        // These vertices take 20 bytes, or five floats, so indices 0, 5 and 10 are the x values of
        // successive points. Index 1 is y, which shows that the world translation of 5 is already
        // applied in the buffer.
        const auto* vertices = reinterpret_cast<const float*>(g_PCRender.fillVertices->host +
                                                              static_cast<std::size_t>(draw.startVertex) * 20);
        EXPECT_EQ(vertices[0], 3.0f) << first;
        EXPECT_EQ(vertices[5], 0.0f) << first;
        EXPECT_EQ(vertices[10], 1.0f) << first;
        EXPECT_EQ(vertices[1], 5.0f);
    }
    const std::size_t draws = PLAT_D3D_CurrentFrame(device_).size();
    // A line needs two points, so a count of 1 or 0 returns 0 and adds no draw.
    EXPECT_EQ(context_->driver.v_DrawLineStrip(ring, 4, 0, 0, 1), 0);
    EXPECT_EQ(context_->driver.v_DrawLineStrip(ring, 4, 0, 0, 0), 0);
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), draws);
}

TEST_F(PCScreenDrawTest, FlipPresentsTheFrameAndTheDynamicBufferStartsOver)
{
    context_->driver.v_DrawRect(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFF, 0);
    const unsigned presents = PLAT_D3D_PresentCount(device_);
    context_->driver.v_Flip();
    EXPECT_EQ(PLAT_D3D_PresentCount(device_), presents + 1);
    // The cursor returns to the start with the flip, so the next frame fills the buffer from the
    // beginning.
    EXPECT_EQ(g_PCRender.screenVertices->cursor, 0u);
    EXPECT_EQ(PLAT_D3D_LastFrame(device_).size(), 1u);
}

TEST_F(PCScreenDrawTest, FillScreenClearsOrDrawsAQuad)
{
    // Starts the target from zero, so the red found below can only come from FillScreen.
    context_->driver.v_Clear(1, 0);
    g_PCRender.FillScreen(0x7, 0xFF0000FF, 1.0f, 0.0f);
    const std::vector<BYTE> target = PLAT_D3D_SurfaceBytes(g_PCRender.offscreenSurface);
    ASSERT_GE(target.size(), 4u);
    EXPECT_EQ(target[2], 0xFF) << "the engine's red (byte 0) reaches the device's red (byte 2)";
    EXPECT_EQ(target[0], 0x00);
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), 0u) << "bits 0 and 2 together only clear";
    // With bit 0 alone the fill goes through a quad, raising the count of draws from 0 to 1, and
    // it leaves alpha writes switched off.
    g_PCRender.FillScreen(0x1, 0x00FF0000, 1.0f, 0.0f);
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), 1u);
    EXPECT_EQ(g_RenderState.allowAlphaWrites, 0);
}

} // namespace pcscreendraw_test
