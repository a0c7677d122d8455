// The later-draw replay's lightmap pass: the geometry's prebuilt buffer with the visual's lightmap buffer
// as the second stream, under the lightmaps switch and the two-stream capability.
#include "pc/render/pclightmappass.h"

#include "engine/display/geometry.h"
#include "engine/display/visual.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render/renderer_fixture.h"

#include <memory>

namespace pclightmappass_test
{
// Holds a geometry of three elements in which the middle one has no index list, so a complete pass
// makes two draws. The other two share one list of two triangles. The positions belong to the
// geometry and the lightmap data to the visual, which is how the pass receives its two streams.
class PCLightmapPassTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        AttachForFrame();
        // Both buffers hold four vertices, one for each index value from 0 to 3 used by the list;
        // their vertex sizes differ, 20 and 12 bytes.
        positions_ = g_PCBufferRegistry.CreateVertexBuffer(4, 20, 0);
        lightmap_ = g_PCBufferRegistry.CreateVertexBuffer(4, 12, 0);
        list_ = std::make_unique<PCIndexList>(2, indices_, nullptr, nullptr);
        elements_[0].indexList = list_.get();
        elements_[2].indexList = list_.get();
        geometry_.elementCount = 3;
        geometry_.elements = elements_;
        geometry_.vertexBuffer = positions_;
        visual_.vertexBuffer = lightmap_;
    }

    void TearDown() override
    {
        // The list and the buffers are let go before the base class tears down the renderer they
        // were created under.
        list_.reset();
        positions_->Release();
        lightmap_->Release();
        RendererTest::TearDown();
    }

    DWORD StageState(D3DTEXTURESTAGESTATETYPE type)
    {
        DWORD value = 0;
        device_->GetTextureStageState(0, type, &value);
        return value;
    }

    DWORD SamplerState(D3DSAMPLERSTATETYPE type)
    {
        DWORD value = 0;
        device_->GetSamplerState(0, type, &value);
        return value;
    }

    const std::uint16_t indices_[6] = {0, 1, 2, 2, 1, 3};
    std::unique_ptr<PCIndexList> list_;
    PCVertexBuffer* positions_ = nullptr;
    PCVertexBuffer* lightmap_ = nullptr;
    DISP_Element elements_[3] = {};
    DISP_Geometry geometry_{};
    OBJ_Visual visual_{};
};

TEST_F(PCLightmapPassTest, DrawsOnlyUnderTheSwitchTheCapabilityAndBothBuffers)
{
    struct Row
    {
        const char* name;
        int lightmapSwitch;
        bool twoStreams;
        bool visualBuffer;
        bool geometryBuffer;
        std::size_t draws;
    };
    // The first row meets all conditions and each later row takes away exactly one, so a pass that
    // ignores a condition fails in the row named after it.
    const Row rows[] = {
        {"all there", 1, true, true, true, 2},           {"switch off", 0, true, true, true, 0},
        {"one stream", 1, false, true, true, 0},         {"no lightmap buffer", 1, true, false, true, 0},
        {"no geometry buffer", 1, true, true, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row writes the switch, the capabilities and both buffers anew, so nothing carries
        // over from the row before.
        PC_Settings().switches[PC_SWITCH_LIGHTMAPS] = row.lightmapSwitch;
        PC_Settings().capabilities = row.twoStreams ? kDefaultProfileCaps : kDefaultProfileCaps & ~PC_CAPS_TWO_STREAMS;
        visual_.vertexBuffer = row.visualBuffer ? lightmap_ : nullptr;
        geometry_.vertexBuffer = row.geometryBuffer ? positions_ : nullptr;
        // The frame's record grows from row to row; the count taken here separates this row's
        // draws from the earlier ones.
        const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
        PCDrawLightmapPass(&visual_, &geometry_);
        const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
        ASSERT_EQ(draws.size(), row.draws);
        for (const PLAT_D3DDrawRecord& draw : draws)
        {
            EXPECT_EQ(draw.call, "DrawIndexedPrimitive");
            EXPECT_EQ(draw.primitiveCount, 2u);
            EXPECT_EQ(draw.vertexCount, 4u);
            // Declaration 1 is the one that reads from two streams: the geometry's buffer comes
            // from stream 0 and the visual's from stream 1.
            EXPECT_EQ(draw.declaration, g_RenderState.Declaration(1));
            EXPECT_EQ(draw.streams[0].buffer, positions_->device);
            EXPECT_EQ(draw.streams[1].buffer, lightmap_->device);
        }
    }
}

TEST_F(PCLightmapPassTest, LeavesTheStageAsTheObjectDrawsExpectIt)
{
    // The pass changes device state directly, so what it leaves behind matters to whatever is
    // drawn next.
    PCDrawLightmapPass(&visual_, &geometry_);
    EXPECT_EQ(StageState(D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE2X));
    EXPECT_EQ(StageState(D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(StageState(D3DTSS_COLORARG2), D3DTA_DIFFUSE);
    EXPECT_EQ(SamplerState(D3DSAMP_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_BORDER));
    EXPECT_EQ(SamplerState(D3DSAMP_ADDRESSV), static_cast<DWORD>(D3DTADDRESS_BORDER));
    // With border addressing and a border colour of 0, lookups outside the texture give zero in
    // all channels.
    EXPECT_EQ(SamplerState(D3DSAMP_BORDERCOLOR), 0u);
    EXPECT_EQ(g_RenderStateCache.key.word0 & VSK_SWAP_TEXSETS, 0u) << "texture set 0 feeds the first output again";
    for (UINT stream = 0; stream < 2; ++stream)
    {
        // GetStreamSource adds a reference to a buffer it returns. Null is expected here, so there
        // is nothing to release.
        IDirect3DVertexBuffer9* bound = nullptr;
        UINT offset = 0;
        UINT stride = 0;
        device_->GetStreamSource(stream, &bound, &offset, &stride);
        EXPECT_EQ(bound, nullptr) << stream;
    }
    // Both streams are now empty on the device. The dirty bit makes the render state bind its
    // buffers again; without it the next draw would take the earlier ones for still bound.
    EXPECT_NE(g_RenderState.dirty & RS_STREAMS, 0u);
}

} // namespace pclightmappass_test
