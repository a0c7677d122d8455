/*
 * Draws a two-triangle element through the driver's v_DrawElement and checks which vertices,
 * coordinates, colours and primitive types reach the device. The fixture attaches the renderer,
 * lends the context a work area and begins a frame; each test then varies flags, strips, index
 * lists or modes. Results come from the device's record of the current frame, and Drawn copies the
 * vertices of a draw back out of stream 0. Draws accumulate within a frame, so tests take the last
 * record or compare counts taken before and after.
 */
#include "pc/render/pcelementdraw.h"

#include "engine/display/geometry.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcrender.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/support/d3d_device.h"

#include <cstring>
#include <memory>
#include <vector>

namespace pcelementdraw_test
{
// The element is a unit square: vertices 0, 1, 2 form the first face and 2, 3, 0 the second. The
// coordinate indices of the faces deliberately differ from their vertex indices, so a test can
// tell which of the two was used to fetch a coordinate.
class PCElementDrawTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_EQ(Attach(), 0);
        work_ = std::make_unique<DISP_FrameWorkArea>();
        // The context gets a plain pointer while work_ keeps the ownership, so TearDown has to
        // clear it.
        context_->work = work_.get();
        context_->currentRenderFlags = 0x1000000;
        DISP_CurrentContext = context_;
        PCBeginFrame();
        faces_[0] = {{0, 1, 2}, {2, 1, 0}, 0};
        faces_[1] = {{2, 3, 0}, {0, 0, 0}, 0};
        element_.faceCount = 2;
        element_.faces = faces_;
    }

    void TearDown() override
    {
        // Cleared before the base class takes the context down, because the work area belongs to
        // this fixture and not to the context.
        context_->work = nullptr;
        RendererTest::TearDown();
    }

    // Mirrors the stream layout the element draws use: 12 bytes of position, 12 of normal, 4 of
    // colour and 8 of coordinates, 36 in all. The byte offsets in the copy test below rest on the
    // same size.
    struct Vertex
    {
        float position[3];
        float normal[3];
        std::uint32_t colour;
        float u, v;
    };

    // The vertices as the device holds them.
    static std::vector<Vertex> Drawn(const PLAT_D3DDrawRecord& draw, std::uint32_t count)
    {
        std::vector<Vertex> v(count);
        const std::vector<BYTE> bytes = StreamBytes(draw, 0, draw.startVertex, count);
        // A read of the wrong length leaves the vertices zeroed, so the caller's expectations fail
        // on defined values instead of the helper copying past the end.
        if (bytes.size() == count * sizeof(Vertex))
        {
            std::memcpy(v.data(), bytes.data(), bytes.size());
        }
        return v;
    }

    std::unique_ptr<DISP_FrameWorkArea> work_;
    const MATH_Vector vertices_[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The four u values are all different, so u alone identifies the pair that was read: 0.25 is
    // pair 1 and 0.75 is pair 3.
    const float uv_[8] = {0.0f, 0.0f, 0.25f, 0.0f, 0.5f, 0.5f, 0.75f, 1.0f};
    DISP_Face faces_[3] = {};
    DISP_Element element_{};
};

TEST_F(PCElementDrawTest, TheVertexColourRule)
{
    std::uint32_t perVertex[4] = {0x00000011, 0x00000022, 0x00000033, 0x00000044};
    struct Row
    {
        bool perVertexColours;
        std::uint32_t alphaMode;
        std::uint32_t xorWord;
        std::uint32_t expected; // vertex 2, device order
    };
    // The steps run in this order: take the vertex's own colour or the base colour, force alpha to
    // FF under mode 0x400, exclusive-or with the word, then swap red and blue. The last row fixes
    // the order: alpha 80 becomes FF and FF ^ FF gives 00, whereas without the forcing it would be
    // 7F. In the fourth row 03 ^ FF = FC lands in the red byte after the swap.
    const Row rows[] = {
        {false, 0, 0, 0x80030201},
        {true, 0, 0, 0x00330000},
        {true, 0x400, 0, 0xFF330000},
        {false, 0, 0x000000FF, 0x80FC0201},
        {false, 0x400, 0xFF000000, 0x00030201},
    };
    for (const Row& row : rows)
    {
        work_->baseColour = 0x80010203;
        work_->coloursToDraw = row.perVertexColours ? perVertex : nullptr;
        work_->coordinateColour = row.xorWord;
        g_RenderState.SetMode(row.alphaMode, 0, -1);
        EXPECT_EQ(PCVertexColour(2), row.expected) << std::hex << row.expected;
    }
}

TEST_F(PCElementDrawTest, FacesTakeTheirCoordinatesByTheRenderStateFlags)
{
    struct Row
    {
        std::uint32_t flags;
        float u0; // first corner of the first face
        std::uint32_t colour;
        float u3; // first corner of the second face (vertex 2)
    };
    work_->baseColour = 0xFF0000FF;
    // Without flags the face's coordinate indices count: corner 0 has index 2, so u is 0.5. Flag
    // 0x2 uses the vertex indices instead, giving pair 0 for the first face and pair 2 for the
    // second. Flag 0x2000 reads the pairs in sequence, so the second face starts at pair 3, and it
    // replaces the base colour by grey.
    const Row rows[] = {{0, 0.5f, 0xFFFF0000, 0.0f}, {0x2, 0.0f, 0xFFFF0000, 0.5f}, {0x2000, 0.0f, 0xFF808080, 0.75f}};
    for (const Row& row : rows)
    {
        context_->renderStateFlags = row.flags;
        context_->driver.v_DrawElement(&element_, vertices_, uv_, 0);
        const PLAT_D3DDrawRecord draw = PLAT_D3D_CurrentFrame(device_).back();
        EXPECT_EQ(draw.type, D3DPT_TRIANGLELIST);
        EXPECT_EQ(draw.primitiveCount, 2u);
        const std::vector<Vertex> v = Drawn(draw, 6);
        EXPECT_EQ(v[0].u, row.u0) << row.flags;
        // Positions come from the vertex indices whatever the flags say; corner 1 of the first
        // face is vertex 1 in each row.
        EXPECT_EQ(v[1].position[0], 1.0f);
        EXPECT_EQ(v[0].colour, row.colour) << row.flags;
    }
    EXPECT_EQ(Drawn(PLAT_D3D_CurrentFrame(device_).back(), 6)[3].u, 0.75f) << "the replay reads three pairs per face";
    // Every draw of the frame still finds its vertices in the device afterwards. No geometry gives normals:
    // they are zero, not the bytes of the range the first draw discarded.
    const std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
    ASSERT_EQ(frame.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        // Two faces take six vertices and the draws of one frame are appended, so they start at 0,
        // 6 and 12.
        EXPECT_EQ(frame[i].startVertex, 6 * i);
        const std::vector<Vertex> v = Drawn(frame[i], 6);
        EXPECT_EQ(v[3].position[1], 1.0f) << i;
        EXPECT_EQ(v[3].u, rows[i].u3) << i;
        EXPECT_EQ(v[5].colour, rows[i].colour) << i;
        for (const Vertex& vertex : v)
        {
            EXPECT_EQ(vertex.normal[0], 0.0f) << i;
            EXPECT_EQ(vertex.normal[1], 0.0f) << i;
            EXPECT_EQ(vertex.normal[2], 0.0f) << i;
        }
    }
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

TEST_F(PCElementDrawTest, StripsAreDrawnOnlyWhenTheirRecordSaysSo)
{
    // Each strip corner is a pair of indices, first the vertex and then the coordinate. Four
    // corners make two triangles; the third corner is vertex 3 with pair 3, hence the u of 0.75
    // below.
    std::uint16_t corners[8] = {0, 0, 1, 1, 3, 3, 2, 2};
    DISP_Strip strip{4, corners};
    DISP_StripRecord record{0, 1, &strip, corners, {}};
    element_.strips = &record;
    context_->driver.v_DrawElement(&element_, vertices_, uv_, 0);
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).back().type, D3DPT_TRIANGLELIST);
    // The record was attached for the draw above too, but with its word at 0 the faces were drawn
    // as a triangle list.
    record.word = 1;
    context_->driver.v_DrawElement(&element_, vertices_, uv_, 0);
    const PLAT_D3DDrawRecord draw = PLAT_D3D_CurrentFrame(device_).back();
    EXPECT_EQ(draw.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(Drawn(draw, 4)[2].u, 0.75f);
    // Under this flag the corner that had 0.75 in the previous draw must read 0, so the
    // coordinates have to be written even when none are wanted.
    context_->renderStateFlags = 0x10;
    context_->driver.v_DrawElement(&element_, vertices_, uv_, 0);
    EXPECT_EQ(Drawn(PLAT_D3D_CurrentFrame(device_).back(), 4)[2].u, 0.0f) << "no stale coordinates";
    // The replay's coordinates are three pairs a face, not indexed by the strips' corners.
    context_->renderStateFlags = 0x2000;
    context_->driver.v_DrawElement(&element_, vertices_, uv_, 0);
    const PLAT_D3DDrawRecord replayed = PLAT_D3D_CurrentFrame(device_).back();
    EXPECT_EQ(replayed.type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(Drawn(replayed, 6)[3].u, 0.75f);
}

TEST_F(PCElementDrawTest, DrawingKeepsTheKeyAndTheLightSet)
{
    g_RenderStateCache.key.word0 |= VSK_VERTEX_LIGHTING | (3u << VSK_LIGHT_SHIFT);
    g_RenderStateCache.lightSets[0].typeBits = 3u << VSK_LIGHT_SHIFT;
    const VertexShaderKey before = g_RenderStateCache.key;
    context_->driver.v_DrawElement(&element_, vertices_, uv_, 0);
    EXPECT_EQ(g_RenderStateCache.key.word0, before.word0);
    EXPECT_EQ(g_RenderStateCache.lightSets[0].typeBits, 3u << VSK_LIGHT_SHIFT);
    // The key ends up as it was, yet the shader bit is dirty after the draw. An unchanged key is
    // therefore no sign that the shader state needs no update.
    EXPECT_NE(g_RenderStateCache.dirty & RSC_SHADER, 0u);
    const PLAT_D3DDrawRecord draw = PLAT_D3D_CurrentFrame(device_).back();
    // The streamed text is evaluated only when the expectation fails, so the log is drained just
    // in that case and then shows why no shader was found.
    EXPECT_NE(draw.vertexShader, nullptr) << [this]
    {
        std::string log;
        for (const std::string& line : TakeLog())
        {
            log += line;
        }
        return log;
    }();
}

TEST_F(PCElementDrawTest, ACopyHoldsThreeVerticesPerFace)
{
    const std::size_t draws = PLAT_D3D_CurrentFrame(device_).size();
    // With the last argument true the call draws nothing and returns an array that the caller owns
    // and must free, which the unique_ptr does here.
    std::unique_ptr<std::uint8_t[]> copy(PCDrawElementFaces(&element_, vertices_, uv_, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), draws);
    float x = 0.0f;
    // One face is 3 x 36 = 108 bytes, and one more vertex leads to its second corner.
    std::memcpy(&x, copy.get() + 108 + 36 + 0, 4); // second face, second corner: vertex 3
    EXPECT_EQ(x, 0.0f);
    std::memcpy(&x, copy.get() + 36 + 4, 4);
    EXPECT_EQ(x, 0.0f);
    DISP_Element empty{};
    // An element without faces yields null instead of an empty array, so callers have to check the
    // result.
    EXPECT_EQ(PCDrawElementFaces(&empty, vertices_, uv_, true), nullptr);
}

// The leak check of the sanitizer build sees a copy that nobody frees.
TEST_F(PCElementDrawTest, AnAlphaMaskElementIsDrawnOnceAndItsCopyHandedOn)
{
    PC_Settings().features |= PC_FEATURE_EFFECTS;
    g_RenderState.SetMode(0x8, 0, -1);
    const std::size_t draws = PLAT_D3D_CurrentFrame(device_).size();
    context_->driver.v_DrawElement(&element_, vertices_, uv_, 0);
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), draws + 1);
}

TEST_F(PCElementDrawTest, TheFirstLockOfAFrameDiscardsAndLaterOnesDoNot)
{
    context_->driver.v_DrawElement(&element_, vertices_, uv_, 0);
    context_->driver.v_DrawElement(&element_, vertices_, uv_, 0);
    const std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
    ASSERT_GE(frame.size(), 2u);
    // The second draw goes behind the six vertices of the first, which the device may still be
    // reading.
    EXPECT_EQ(frame[frame.size() - 2].startVertex + 6, frame.back().startVertex);
    context_->driver.v_Flip();
    PCBeginFrame();
    // Asked before the next draw, because a lock taken in the new frame would use up the discard.
    EXPECT_EQ(g_PCRender.sharedVertices->UploadLockFlags() & D3DLOCK_DISCARD, D3DLOCK_DISCARD);
    context_->driver.v_DrawElement(&element_, vertices_, uv_, 0);
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).back().startVertex, 0u);
}

TEST_F(PCElementDrawTest, IndexListsDrawTheSmallerStreamAndSplitChildrenWithTheirBones)
{
    PCVertexBuffer* big = g_PCBufferRegistry.CreateVertexBuffer(40, 32, 0);
    PCVertexBuffer* small = g_PCBufferRegistry.CreateVertexBuffer(30, 8, 0);
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    PCIndexList list(2, indices, nullptr, nullptr);
    // A count of -1 means the list does not know its vertex range. The draw then takes the smaller
    // of the two bound buffers, min(40, 30) = 30, since a larger range would run past the end of
    // the second stream.
    ASSERT_EQ(list.vertexCount, -1);
    g_RenderState.SetStreams(4, big, small, true);
    element_.indexList = &list;
    context_->driver.v_DrawElement(&element_, vertices_, uv_, 0);
    PLAT_D3DDrawRecord draw = PLAT_D3D_CurrentFrame(device_).back();
    EXPECT_EQ(draw.call, "DrawIndexedPrimitive");
    EXPECT_EQ(draw.vertexCount, 30u);

    PC_Settings().capabilities |= PC_CAPS_USE_BONE_SPLITTING;
    auto* child = new PCIndexList(2, indices, nullptr, nullptr);
    auto* empty = new PCIndexList(0, indices, nullptr, nullptr);
    // Children and bone maps are matched by position: the entry {7, 3} is in map 1, beside the
    // child that has triangles.
    list.children = {empty, child};
    list.boneMaps = {new PCBoneMap, new PCBoneMap};
    list.boneMaps[1]->map = {{7, 3}};
    list.flags = 1;
    list.vertexCount = 4;
    const std::size_t draws = PLAT_D3D_CurrentFrame(device_).size();
    EXPECT_EQ(list.Render(device_), 1);
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), draws + 1) << "the child without triangles is skipped";
    // Unbound first, so that the render state does not keep pointers to buffers released on the
    // next lines.
    g_RenderState.UnbindStreams();
    big->Release();
    small->Release();
}

} // namespace pcelementdraw_test
