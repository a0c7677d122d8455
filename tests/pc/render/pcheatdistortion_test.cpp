/*
 * Exercises the heat shimmer: sources are queued with AddSource, and Render draws a distorted grid
 * for those in range and then empties the queue. The fixture drives the global g_PCHeatDistortion
 * with an identity camera and projection, so a source's z is its distance from the camera. Results
 * are read from the recorded draws, from the bump matrix left in texture stage 1 and from the host
 * copy of the vertex buffer. The index and phase tests need no device.
 */
#include "pc/render/pcheatdistortion.h"

#include "engine/display/displaycontext.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render/renderer_fixture.h"

#include <bit>
#include <cstring>

namespace pcheatdistortion_test
{
// Must match the grid's vertices byte for byte: 16 bytes of position, 4 of colour and 16 for two
// coordinate pairs make the 36 used as stride below.
struct GridVertex
{
    float x, y, z, rhw;
    std::uint32_t colour;
    float nu, nv, su, sv;
};

class HeatDistortionTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // Set ahead of Attach, so the renderer already has the capability when it comes up.
        PC_Settings().capabilities2 |= PC_CAPS2_HEAT_SHIMMERING;
        ASSERT_EQ(Attach(), 0);
        DISP_CurrentContext = context_;
        context_->camera.placement = MATH_IdentityMatrix;
        context_->camera.worldToView = MATH_IdentityMatrix;
        D3DMATRIX identity{};
        identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = identity.m[3][3] = 1.0f;
        g_RenderStateCache.SetProjection(identity);
        PCBeginFrame();
    }

    void Add(float x, float y, float z, float width, float height, float radius)
    {
        const float position[3] = {x, y, z};
        heat_.AddSource(position, width, height, radius);
    }

    float Distortion() const
    {
        DWORD bits = 0;
        device_->GetTextureStageState(1, D3DTSS_BUMPENVMAT00, &bits);
        // Direct3D takes float stage states as the raw bits in a DWORD, so the value is
        // reinterpreted and not converted.
        return std::bit_cast<float>(bits);
    }

    PCHeatDistortion& heat_ = g_PCHeatDistortion;
};

TEST(HeatGrid, TwoTrianglesPerCellRowByRow)
{
    std::uint16_t indices[PC_HEAT_GRID_INDICES];
    PCHeatDistortion::FillGridIndices(indices);
    // The grid has 6 x 6 vertices and 5 x 5 cells. A cell whose top left vertex is v uses v, v +
    // 6, v + 7 and v, v + 7, v + 1. The last cell is number 24, so its indices start at 24 x 6 =
    // 144 and its v is 4 x 6 + 4 = 28.
    const std::uint16_t first[6] = {0, 6, 7, 0, 7, 1};
    const std::uint16_t second[6] = {1, 7, 8, 1, 8, 2};
    const std::uint16_t last[6] = {28, 34, 35, 28, 35, 29};
    EXPECT_EQ(std::memcmp(indices, first, sizeof first), 0);
    EXPECT_EQ(std::memcmp(indices + 6, second, sizeof second), 0);
    EXPECT_EQ(std::memcmp(indices + 144, last, sizeof last), 0);
}

TEST(HeatPhase, StaysWithinMinusOneToOne)
{
    struct Case
    {
        float phase, step, expected;
    };
    // A phase past either end moves back by 1 and keeps the excess: 0.99 + 0.05 = 1.04 becomes
    // 0.04. The limit itself belongs to the range, so exactly 1 stays.
    const Case cases[] = {{0.99f, 0.05f, 0.04f}, {-0.99f, -0.05f, -0.04f}, {0.5f, 0.1f, 0.6f}, {1.0f, 0.0f, 1.0f}};
    for (const Case& c : cases)
    {
        PCHeatDistortion heat;
        heat.speed = 0.1f; // a second of frame time steps by the speed times 10
        heat.phase = c.phase;
        heat.StepPhase(c.step);
        EXPECT_NEAR(heat.phase, c.expected, 1e-6f) << c.phase << " " << c.step;
    }
}

TEST_F(HeatDistortionTest, SourcesWithinTheirRadiusDrawAndTheListEmpties)
{
    Add(0, 0, 0, 2, 2, 4); // camera at the source: the full distortion
    Add(0, 0, 5, 2, 2, 5); // radius not above the distance: counted, not drawn
    Add(0, 0, 1, 0, 2, 4); // no width: skipped
    Add(0, 0, 1, 2, 0, 4); // no height: skipped
    Add(0, 0, 1, 2, 2, 0); // no radius: skipped
    // Adding does not filter by size or distance; unsuitable sources take up places in the list
    // until Render passes over them.
    EXPECT_EQ(heat_.sourceCount, 5u);
    heat_.Render();
    const std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].primitiveCount, 50u);
    EXPECT_EQ(frame[0].vertexCount, 36u);
    EXPECT_FLOAT_EQ(Distortion(), 0.018f);
    EXPECT_EQ(heat_.sourceCount, 0u);
    heat_.Render();
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), 1u);

    Add(0, 0, 2, 2, 2, 4); // half-way to the radius
    heat_.Render();
    // The strength falls linearly with distance: 0.018 x (1 - 2 / 4) = 0.009.
    EXPECT_FLOAT_EQ(Distortion(), 0.009f);
}

TEST_F(HeatDistortionTest, TheGridFadesToNothingAtItsBorder)
{
    Add(0, 0, 0, 2, 2, 4);
    heat_.Render();
    const std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
    ASSERT_EQ(frame.size(), 1u);
    GridVertex grid[36];
    // The draw's base vertex says where in the buffer this grid was written, so it is scaled by
    // the vertex size to get the byte offset.
    std::memcpy(grid, heat_.vertices->host + static_cast<std::size_t>(frame[0].baseVertex) * 36, sizeof grid);
    for (int r = 0; r < 6; ++r)
    {
        for (int c = 0; c < 6; ++c)
        {
            const std::uint32_t alpha = grid[r * 6 + c].colour >> 24;
            if (r == 0 || r == 5 || c == 0 || c == 5)
            {
                EXPECT_EQ(alpha, 0u) << r << " " << c;
            }
        }
    }
    // 0.2 of the half size from the centre on both axes: 0.8 x 0.8 x 0.8 x 255.
    EXPECT_EQ(grid[2 * 6 + 2].colour, 130u << 24);
    EXPECT_EQ(grid[0].x, 0.0f); // view x -1 is the screen's left edge, 1 its right
    EXPECT_EQ(grid[35].x, 64.0f);
    EXPECT_EQ(grid[35].su, 1.0f);
}

TEST_F(HeatDistortionTest, TheSixtyFifthSourceIsIgnored)
{
    for (int i = 0; i < 65; ++i)
    {
        Add(0, 0, 0, 2, 2, 4);
    }
    // The list holds 64 sources; a further one is dropped and does not replace an earlier one.
    EXPECT_EQ(heat_.sourceCount, 64u);
    heat_.Render();
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), 64u);
}

TEST_F(HeatDistortionTest, WithoutTheCapabilityNothingIsStoredOrDrawn)
{
    // Taken away after the renderer was attached, so the capability must be looked at when a
    // source is added and not just at creation.
    PC_Settings().capabilities2 = 0;
    Add(0, 0, 0, 2, 2, 4);
    EXPECT_EQ(heat_.sourceCount, 0u);
    heat_.Render();
    EXPECT_TRUE(PLAT_D3D_CurrentFrame(device_).empty());
}

TEST_F(HeatDistortionTest, AResetRebuildsTheBuffersAndKeepsThePhase)
{
    heat_.phase = 0.25f;
    g_PCRender.ResetDevice();
    EXPECT_EQ(heat_.phase, 0.25f);
    ASSERT_NE(heat_.indices, nullptr);
    ASSERT_NE(heat_.vertices, nullptr);
    // The scene and the frame have to be begun again after a reset before anything is drawn.
    g_PCRender.BeginScene();
    PCBeginFrame();
    Add(0, 0, 0, 2, 2, 4);
    heat_.Render();
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), 1u);
}

} // namespace pcheatdistortion_test
