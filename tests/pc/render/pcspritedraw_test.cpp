/*
 * Checks how sprite lists and ribbon strips become Direct3D draws: camera-facing quads, point
 * sprites, 16-bit batches and triangle strips. Each test notes how many draws the current frame
 * already holds, draws, and looks at the records added since. The vertices are then read back from
 * the host memory of the renderer's buffers, starting where the record says the draw began. The
 * fixture attaches the renderer for a frame and sets a single base colour before a list is drawn.
 */
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdriverslots.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render/renderer_fixture.h"

#include <bit>
#include <cstring>
#include <vector>

namespace pcspritedraw_test
{
// Must match the buffer byte for byte: stride 24 and FVF 0x142, which is position, diffuse colour
// and one pair of texture coordinates.
struct SpriteVertex
{
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

// The layout of FVF 0x62 with stride 20: the point size stands between position and colour.
struct PointVertex
{
    float x, y, z, size;
    std::uint32_t colour;
};

class SpriteDrawTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        DISP_InitTypeTable();
        AttachForFrame();
        context_->work->coloursToDraw = nullptr;
        context_->work->baseColour = 0xFF0000FFu; // red in engine order
    }

    // Sprites at the given vertices, each of the size given (the pair read as a float keeps the vertex index
    // in its low 16 bits).
    DISP_SpriteList List(const std::vector<std::pair<std::uint16_t, float>>& sprites, float scale, float width)
    {
        // The returned list points into pairs_, so a second call makes the pairs of an earlier
        // list invalid.
        pairs_.clear();
        for (const auto& [vertex, size] : sprites)
        {
            // Size 0.5 is 0x3F000000; with vertex 1 the word is 0x3F000001, stored as 0x0001 and
            // then 0x3F00. A size with low bits set would lose them here.
            const std::uint32_t word = (std::bit_cast<std::uint32_t>(size) & 0xFFFF0000u) | vertex;
            pairs_.push_back(static_cast<std::uint16_t>(word));
            pairs_.push_back(static_cast<std::uint16_t>(word >> 16));
        }
        DISP_SpriteList list{};
        list.pairCount = static_cast<std::uint32_t>(sprites.size());
        list.pairs = pairs_.data();
        // Scale and width travel as the bit patterns of floats, not as converted integers.
        list.wordA = std::bit_cast<std::uint32_t>(scale);
        list.wordB = std::bit_cast<std::uint32_t>(width);
        return list;
    }

    template <typename Vertex>
    const Vertex* Written(std::uint32_t stride, std::uint32_t fvf, const PLAT_D3DDrawRecord& draw)
    {
        PCDynVertexBuffer* buffer = g_PCBufferRegistry.GetDynVertexBuffer(1, stride, fvf);
        // An indexed draw records its first vertex as the base vertex, a plain draw as the start
        // vertex.
        const UINT first = draw.call == "DrawIndexedPrimitive" ? static_cast<UINT>(draw.baseVertex) : draw.startVertex;
        return reinterpret_cast<const Vertex*>(buffer->host + std::size_t{first} * stride);
    }

    std::vector<std::uint16_t> pairs_;
};

// Sizes whose low 16 bits are zero, so that the vertex index leaves them exact.
constexpr float kHalf = 0.5f;
constexpr float kTwo = 2.0f;

TEST_F(SpriteDrawTest, SpritesFaceTheCameraWithTheirSizeAndWidth)
{
    // The sprite names vertex 1, so its centre is (1, 2, 3). Size 0.5 times scale 2 reaches 1 up
    // and down, y = 1 and 3; width 3 stretches that sideways to x = 1 - 3 = -2 and 1 + 3 = 4.
    const MATH_Vector points[2] = {{0, 0, 5}, {1, 2, 3}};
    DISP_SpriteList list = List({{1, kHalf}}, kTwo, 3.0f);
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    context_->driver.v_DrawSprites(&list, points);
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call, "DrawIndexedPrimitive");
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    const SpriteVertex* v = Written<SpriteVertex>(24, 0x142, draws[0]);
    // z s = 1; with the identity view the right vector is x and the up vector y: width 3 along x.
    const float expected[4][4] = {{4, 1, 0, 0}, {-2, 1, 1, 0}, {-2, 3, 1, 1}, {4, 3, 0, 1}};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_FLOAT_EQ(v[c].x, expected[c][0]) << c;
        EXPECT_FLOAT_EQ(v[c].y, expected[c][1]) << c;
        EXPECT_FLOAT_EQ(v[c].z, 3.0f);
        EXPECT_FLOAT_EQ(v[c].u, expected[c][2]);
        EXPECT_FLOAT_EQ(v[c].v, expected[c][3]);
        EXPECT_EQ(v[c].colour, 0xFFFF0000u) << "red in the device's order";
    }
}

TEST_F(SpriteDrawTest, WithAPointSizeInTheKeyTheyArePointSprites)
{
    const MATH_Vector points[1] = {{1, 2, 3}};
    DISP_SpriteList list = List({{0, kHalf}}, kTwo, 1.0f);
    g_RenderStateCache.SelectLightSet(0);
    // The bit is set by hand in the global key, so it has to be cleared after the draw or it would
    // outlast it.
    g_RenderStateCache.key.word0 |= VSK_POINT_SIZE;
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    context_->driver.v_DrawSprites(&list, points);
    g_RenderStateCache.key.word0 &= ~VSK_POINT_SIZE;
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, D3DPT_POINTLIST);
    const PointVertex* v = Written<PointVertex>(20, 0x62, draws[0]);
    EXPECT_FLOAT_EQ(v[0].size, 0.5f * 2.0f * 2000.0f);
    EXPECT_FLOAT_EQ(v[0].z, 3.0f);
}

TEST_F(SpriteDrawTest, LongSpriteListsAreDrawnInBatchesOf16BitQuads)
{
    std::vector<MATH_Vector> points(4, MATH_Vector{0, 0, 1});
    // Four corners for each of 16384 quads use up all 65536 values of a 16-bit index, so sprite
    // 16385 needs a second draw of two triangles.
    std::vector<std::pair<std::uint16_t, float>> sprites(16385, {std::uint16_t{3}, kHalf});
    DISP_SpriteList list = List(sprites, 1.0f, 1.0f);
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    context_->driver.v_DrawSprites(&list, points.data());
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitiveCount, 2u * 16384u);
    EXPECT_EQ(draws[1].primitiveCount, 2u);
}

TEST_F(SpriteDrawTest, RibbonStripsJoinTwoRowsAndLeaveOutRowsPastTheVertices)
{
    // Six vertices in two rows of three: 0-2 at y = 0 and 3-5 at y = 1, with x from 0 to 2.
    DISP_Geometry* geometry = DISP_Geometry_Create(6, 0, 1, 0);
    for (std::uint32_t i = 0; i < 6; ++i)
    {
        geometry->positions[i] = {static_cast<float>(i % 3), static_cast<float>(i / 3), 1.0f};
    }
    context_->currentGraphicObject = &geometry->header;
    // Rows 0-2 and 3-5; the second strip's second row would run to vertex 7.
    std::uint16_t good[12] = {0, 0, 3, 0, 1, 0, 4, 0, 2, 0, 5, 0};
    // Each strip point takes two values, the vertex first. Vertices 6 and 7 don't exist here, and
    // the single draw expected below shows that the whole strip is left out.
    std::uint16_t past[12] = {0, 0, 5, 0, 1, 0, 6, 0, 2, 0, 7, 0};
    DISP_Strip strips[2] = {{6, good}, {6, past}};
    DISP_StripRecord record{};
    record.word = 1;
    record.stripCount = 2;
    record.strips = strips;
    DISP_Element element{};
    element.strips = &record;
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    EXPECT_EQ(PCDrawRibbonStrips(&element, geometry->positions), 0);
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draws[0].primitiveCount, 4u);
    // A vertex is 36 bytes or nine floats, with x at 0, y at 1 and the first texture coordinate at
    // 7. The rows expected are vertices 0, 3, 1, 4, 2, 5.
    const float* v =
        reinterpret_cast<const float*>(g_PCRender.sharedVertices->host + std::size_t{draws[0].startVertex} * 36);
    const float rows[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (int c = 0; c < 6; ++c)
    {
        EXPECT_FLOAT_EQ(v[9 * c], rows[c][0]) << c;
        EXPECT_FLOAT_EQ(v[9 * c + 1], rows[c][1]) << c;
        EXPECT_FLOAT_EQ(v[9 * c + 7], 0.0f) << "coordinates (0, 0)";
    }
    DISP_Geometry_FreeContents(geometry);
    DISP_FreeGraphicObject(&geometry->header);
}

} // namespace pcspritedraw_test
