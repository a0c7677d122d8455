/*
 * Checks the tangent frames built for per-pixel lighting and the passes that draw with them. The
 * first fixture builds a geometry of one element and either runs the frame builder on its own work
 * arrays or draws the element, which also stores split vertices in the geometry. The second
 * fixture adds a material, two linked levels and a light set, and compares the pixel shaders of
 * the recorded draws with the passes expected. Settings and render state are global, so the tests
 * set what they depend on before they draw.
 */
#include "pc/render/pctangentframes.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "pc/render/pcbuffers.h"
#include "pc/render/pcrender.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render/renderer_fixture.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace pctangentframes_test
{
// Position and texture coordinates share one index, so a corner here stands for both entries of a
// face.
struct Corner
{
    MATH_Vector position;
    float u, v;
};

// A geometry of one element: each face has three vertices of its own unless `shared` maps a corner to an
// earlier vertex; every normal is +z and every vertex has a colour.
class TangentFrameTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        DISP_InitTypeTable();
        AttachForFrame();
    }

    void TearDown() override
    {
        // Null when a test built nothing or has already freed its geometry. The geometry goes
        // before the base class tears the renderer down.
        if (geometry_)
        {
            DISP_Geometry_FreeContents(geometry_);
            DISP_FreeGraphicObject(&geometry_->header);
        }
        RendererTest::TearDown();
    }

    // Vertices given once; faces name them by index (the texture coordinates follow the vertices).
    void Build(const std::vector<Corner>& vertices, const std::vector<std::array<std::uint16_t, 3>>& faces,
               bool withNormals = true)
    {
        const auto n = static_cast<std::uint32_t>(vertices.size());
        // Room for one coordinate pair and one colour per vertex, and a single element.
        geometry_ = DISP_Geometry_Create(n, n, 1, n);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            geometry_->positions[i] = vertices[i].position;
            geometry_->normals[i] = {0.0f, 0.0f, 1.0f};
            geometry_->coordinates[2 * i] = vertices[i].u;
            geometry_->coordinates[2 * i + 1] = vertices[i].v;
            // Entry 0 of the colours holds their count, so vertex i has entry 1 + i. The index in
            // the low bits shows later which vertex a colour was copied from.
            geometry_->colours[1 + i] = 0xFF000000u | i;
        }
        if (!withNormals)
        {
            // Leaves a geometry without normals, so that the draw has to make its own.
            MEM_Free(geometry_->normals);
            geometry_->normals = nullptr;
        }
        DISP_Element& element = geometry_->elements[0];
        element.faceCount = static_cast<std::uint32_t>(faces.size());
        // One face more than needed keeps the allocation from being empty when there are no faces.
        element.faces =
            static_cast<DISP_Face*>(MEM_GetDefaultAllocator()->MallocOrThrow((faces.size() + 1) * sizeof(DISP_Face)));
        // Clears the face fields that the loop below doesn't set, and the spare face at the end.
        std::memset(element.faces, 0, (faces.size() + 1) * sizeof(DISP_Face));
        for (std::size_t f = 0; f < faces.size(); ++f)
        {
            for (int k = 0; k < 3; ++k)
            {
                element.faces[f].vertices[k] = faces[f][k];
                element.faces[f].coordinates[k] = faces[f][k];
            }
        }
    }

    // Returns the builder's result: the number of vertices added by splits, or -1 when they don't
    // fit. Tangents, binormals and frame normals are indexed by final vertex number, but the added
    // arrays start at 0 for the first new vertex. The faces in the geometry may be changed; its
    // vertex arrays are grown only by the draw.
    int BuildFrames()
    {
        const std::size_t room = PC_TANGENT_VERTICES;
        // Every array is filled afresh, so a second build in the same test doesn't see sums left
        // by the first.
        tangents_.assign(room, {});
        binormals_.assign(room, {});
        frameNormals_.assign(room, {});
        addedPositions_.assign(room, {});
        addedNormals_.assign(room, {});
        addedColours_.assign(room, 0);
        // The work structure holds bare pointers into the vectors, which must not be resized until
        // the build returns.
        const PCTangentWork work{tangents_.data(),       binormals_.data(),    frameNormals_.data(),
                                 addedPositions_.data(), addedNormals_.data(), addedColours_.data()};
        return PCBuildTangentFrames(geometry_, geometry_->normals, geometry_->colours + 1, 0, work);
    }

    const DISP_Face& Face(int f) const { return geometry_->elements[0].faces[f]; }

    // Owned by the fixture and freed in TearDown; Build overwrites it without freeing what was
    // there.
    DISP_Geometry* geometry_ = nullptr;
    std::vector<MATH_Vector> tangents_, binormals_, frameNormals_, addedPositions_, addedNormals_;
    std::vector<std::uint32_t> addedColours_;
};

// u along x, v along y.
const std::vector<Corner> kSquare = {{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 1, 0}, {{0, 1, 0}, 0, 1}, {{1, 1, 0}, 1, 1}};

void ExpectVector(const MATH_Vector& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

TEST_F(TangentFrameTest, FacesThatAgreeAddNoVertexAndLeaveTheGeometry)
{
    // The two faces share the edge from vertex 1 to vertex 2 and have the same mapping, so their
    // tangents are equal and no corner is split.
    Build(kSquare, {{0, 1, 2}, {1, 3, 2}});
    const MATH_Vector* positions = geometry_->positions;
    EXPECT_EQ(BuildFrames(), 0);
    EXPECT_EQ(geometry_->vertexCount, 4u);
    // The same pointer means that the positions weren't allocated again.
    EXPECT_EQ(geometry_->positions, positions);
    for (int k = 0; k < 4; ++k)
    {
        ExpectVector(tangents_[k], 1, 0, 0, "tangent along u");
        ExpectVector(binormals_[k], 0, 1, 0, "binormal along v");
        ExpectVector(frameNormals_[k], 0, 0, 1, "frame normal");
    }
}

TEST_F(TangentFrameTest, AMirroredFaceIsNegatedInsteadOfSplit)
{
    // The second face maps u towards -x: its tangent is flipped before it is added.
    Build({{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 1, 0}, {{0, 1, 0}, 0, 1}, {{-1, 0, 0}, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    EXPECT_EQ(BuildFrames(), 0);
    // Vertex 3 lies at x = -1 with u = 1, so the raw tangent is (-1, 0, 0). Negated, it agrees
    // with the first face, and vertex 0 can stay shared.
    EXPECT_EQ(Face(1).vertices[0], 0);
    ExpectVector(tangents_[0], 1, 0, 0, "the shared corner keeps one direction");
    ExpectVector(tangents_[3], 1, 0, 0, "the flipped face's own corner");
}

TEST_F(TangentFrameTest, AFaceTurnedAQuarterSplitsTheSharedCornerAndRestarts)
{
    // The second face shares only vertex 0; its tangent is (0, -1, 0), at 90 degrees to the first face's.
    Build({{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 1, 0}, {{0, 1, 0}, 0, 1}, {{-1, 0, 0}, 0, 1}, {{0, -1, 0}, 1, 0}},
          {{0, 1, 2}, {0, 3, 4}});
    // One vertex is added and takes number 5, the old vertex count. Its copied data is therefore
    // in slot 0 of the added arrays, while its tangent is in slot 5.
    EXPECT_EQ(BuildFrames(), 1);
    EXPECT_EQ(Face(0).vertices[0], 0) << "the first face keeps its corner";
    EXPECT_EQ(Face(1).vertices[0], 5) << "the second face uses the added vertex";
    ExpectVector(addedPositions_[0], 0, 0, 0, "a copy of vertex 0");
    ExpectVector(addedNormals_[0], 0, 0, 1, "with its normal");
    EXPECT_EQ(addedColours_[0], 0xFF000000u);
    ExpectVector(tangents_[0], 1, 0, 0, "vertex 0");
    ExpectVector(tangents_[5], 0, -1, 0, "the split copy");
    // T x B of the turned face is -z, against the vertex normal: the frame normal is turned round.
    ExpectVector(frameNormals_[5], 0, 0, 1, "frame normal along the vertex normal");
}

// Two separate vertices with the same position, texture coordinates and normal are averaged if
// their tangents are close enough. The limit lies somewhere between the 20 and 60 degrees tried
// here.
TEST_F(TangentFrameTest, CoincidingVerticesShareTheirSumsOnlyWhenAllAgree)
{
    struct Row
    {
        float degrees;
        bool shared;
    };
    for (const Row& row : {Row{20.0f, true}, Row{60.0f, false}})
    {
        // Vertex 3 lies on vertex 0 with its own face, whose mapping is turned by the angle.
        const float a = row.degrees * 3.14159265f / 180.0f;
        // Turns the texture coordinates by the angle, which makes the tangent (cos a, sin a, 0).
        // At 60 degrees its x is 0.5.
        auto mapped = [&](float x, float y) {
            return Corner{{x, y, 0}, x * std::cos(a) + y * std::sin(a), -x * std::sin(a) + y * std::cos(a)};
        };
        Build({kSquare[0], kSquare[1], kSquare[2], mapped(0, 0), mapped(0, -1), mapped(1, -1)}, {{0, 1, 2}, {3, 4, 5}});
        // No vertex is added at either angle: the faces share no index, so corners that disagree
        // are separate already.
        EXPECT_EQ(BuildFrames(), 0);
        if (row.shared)
        {
            ExpectVector(tangents_[3], tangents_[0].x, tangents_[0].y, tangents_[0].z, "one tangent");
            // Vertex 0 alone would have a tangent with y = 0, so any y above the limit must come
            // from the other face.
            EXPECT_GT(std::fabs(tangents_[0].y), 0.01f) << "the average of both";
        }
        else
        {
            ExpectVector(tangents_[0], 1, 0, 0, "its own");
            EXPECT_NEAR(tangents_[3].x, std::cos(a), 1e-5f);
        }
        // Each row builds its own geometry. The pointer is cleared after the last one too, because
        // TearDown would otherwise free it again.
        DISP_Geometry_FreeContents(geometry_);
        DISP_FreeGraphicObject(&geometry_->header);
        geometry_ = nullptr;
    }
}

TEST_F(TangentFrameTest, TheDrawGrowsTheGeometryForGood)
{
    // The same faces as in the quarter-turn test, so exactly one vertex, number 5, has to be
    // added.
    Build({{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 1, 0}, {{0, 1, 0}, 0, 1}, {{-1, 0, 0}, 0, 1}, {{0, -1, 0}, 1, 0}},
          {{0, 1, 2}, {0, 3, 4}});
    context_->currentGraphicObject = &geometry_->header;
    // Set to the old array on purpose: the draw moves the positions to a larger one and has to
    // update this pointer with them.
    context_->currentVertices = geometry_->positions;
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    PCDynVertexBuffer* buffer =
        PCDrawPerPixelElement(&geometry_->elements[0], geometry_->positions, geometry_->coordinates);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(geometry_->vertexCount, 6u);
    EXPECT_EQ(context_->currentVertices, geometry_->positions) << "the context follows the moved positions";
    ExpectVector(geometry_->positions[5], 0, 0, 0, "the added position");
    ExpectVector(geometry_->normals[5], 0, 0, 1, "the added normal");
    // The count in entry 0 grows along with the array, the new vertex takes the colour of vertex
    // 0, and vertex 4 shows that the old colours were carried over.
    EXPECT_EQ(geometry_->colours[0], 6u);
    EXPECT_EQ(geometry_->colours[1 + 5], 0xFF000000u);
    EXPECT_EQ(geometry_->colours[1 + 4], 0xFF000004u);
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    EXPECT_EQ(draws[0].streams[0].stride, 44u);

    // A second draw finds every corner in agreement.
    PCDrawPerPixelElement(&geometry_->elements[0], geometry_->positions, geometry_->coordinates);
    // The split is kept in the faces as well as in the vertex arrays, so drawing again adds
    // nothing.
    EXPECT_EQ(geometry_->vertexCount, 6u);
}

TEST_F(TangentFrameTest, TemporaryNormalsAreDroppedAfterTheDraw)
{
    Build(kSquare, {{0, 1, 2}, {1, 3, 2}}, false);
    context_->currentGraphicObject = &geometry_->header;
    ASSERT_NE(PCDrawPerPixelElement(&geometry_->elements[0], geometry_->positions, geometry_->coordinates), nullptr);
    // The pointer is null again, as before the draw, so normals made for one draw don't stay in
    // the geometry.
    EXPECT_EQ(geometry_->normals, nullptr);
}

TEST_F(TangentFrameTest, AnElementWithoutFacesIsReportedAndNotDrawn)
{
    Build(kSquare, {});
    context_->currentGraphicObject = &geometry_->header;
    // Empties the debug output first, so that the one line counted below comes from this draw.
    TakeDebug();
    EXPECT_EQ(PCDrawPerPixelElement(&geometry_->elements[0], geometry_->positions, nullptr), nullptr);
    const std::vector<std::string> lines = TakeDebug();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "No vertex data, skipping primitive.\n");
}

TEST_F(TangentFrameTest, AGeometryWithoutRoomForTheSplitsIsDrawnPlainlyAndKeepsItsFaces)
{
    // 15000 vertices fill the work arrays: the split the second face needs has no room.
    std::vector<Corner> vertices(PC_TANGENT_VERTICES, Corner{{5, 5, 5}, 0, 0});
    // The first five vertices repeat the quarter-turn case. The rest are used by no face and only
    // fill the arrays.
    vertices[0] = {{0, 0, 0}, 0, 0};
    vertices[1] = {{1, 0, 0}, 1, 0};
    vertices[2] = {{0, 1, 0}, 0, 1};
    vertices[3] = {{-1, 0, 0}, 0, 1};
    vertices[4] = {{0, -1, 0}, 1, 0};
    Build(vertices, {{0, 1, 2}, {0, 3, 4}});
    EXPECT_EQ(BuildFrames(), -1);
    // The failed build leaves no face pointing at a vertex that was never added.
    EXPECT_EQ(Face(1).vertices[0], 0);
    context_->currentGraphicObject = &geometry_->header;
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    // Null doesn't mean that nothing was drawn: one draw is still recorded, with 36-byte vertices
    // instead of the 44-byte ones of the per-pixel path.
    EXPECT_EQ(PCDrawPerPixelElement(&geometry_->elements[0], geometry_->positions, geometry_->coordinates), nullptr);
    EXPECT_EQ(geometry_->vertexCount, PC_TANGENT_VERTICES);
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].streams[0].stride, 36u) << "the ordinary element vertices";
}

// An element drawn by the per-pixel passes: set 1 with `lights` lights, a level followed by an optional level
// whose parameter asks for diffuse and/or specular light.
class PerPixelLitTest : public TangentFrameTest
{
protected:
    void SetUp() override
    {
        TangentFrameTest::SetUp();
        Build(kSquare, {{0, 1, 2}, {1, 3, 2}});
        context_->currentGraphicObject = &geometry_->header;
        context_->currentVertices = geometry_->positions;
        context_->work->coordinatePointer = geometry_->coordinates;
        context_->currentMaterial = &material_;
        // The level passed to the draw leads to the optional level through next. Both are members,
        // so the pointer stays valid for the whole test.
        level_.next = &optional_;
        level_.texture = -1;
        optional_.texture = -1;
        // Bits 5 to 7 of the features hold a number from 0 to 7; here it is set to 7 and the other
        // bits are kept.
        PC_Settings().features = (PC_Settings().features & ~0xE0u) | (7u << 5);
        // The only state watched, so states[0] of a draw record is the blend switch.
        PLAT_D3D_WatchStates({D3DRS_ALPHABLENDENABLE});
    }

    // Selecting the set comes first because currentSet has to point at set 1 before its count is
    // written.
    void UseLights(int count)
    {
        g_RenderStateCache.SelectLightSet(1);
        g_RenderStateCache.currentSet->count = count;
    }

    // Runs the whole sequence of passes on element 0 and returns only the draws it added, one
    // record for each pass.
    std::vector<PLAT_D3DDrawRecord> Draw(std::int32_t* result = nullptr)
    {
        const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
        const std::int32_t r = g_PCRender.DrawPerPixelLit(context_, geometry_, &geometry_->elements[0], &level_);
        if (result)
        {
            *result = r;
        }
        return DrawsSince(before);
    }

    void ExpectShaders(const std::vector<PLAT_D3DDrawRecord>& draws, const std::vector<int>& ids)
    {
        // Compares the lengths first, so that a missing pass ends the helper before it reads past
        // the records.
        ASSERT_EQ(draws.size(), ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            EXPECT_EQ(draws[i].pixelShader, FixedShaderHandle(ids[i])) << "draw " << i << " should use " << ids[i];
        }
    }

    MAT_Material material_{};
    MAT_Level level_{};
    MAT_Level optional_{};
};

TEST_F(PerPixelLitTest, ThreeLightsWithDiffuseAndSpecularTakeFourPassesAndTheBase)
{
    UseLights(3);
    // 0x60000 joins 0x20000 for diffuse and 0x40000 for specular light. Three lights of both kinds
    // fit in four passes, so a pass can take more than one light; shader 20 is the base.
    optional_.parameter = 0x60000;
    std::int32_t result = 0;
    const std::vector<PLAT_D3DDrawRecord> draws = Draw(&result);
    EXPECT_EQ(result, 1);
    ExpectShaders(draws, {17, 16, 19, 18, 20});
    EXPECT_EQ(draws[0].streams[0].stride, 44u) << "the first pass builds the per-pixel vertices";
    EXPECT_EQ(draws[1].call, "DrawPrimitive");
    EXPECT_EQ(draws[1].startVertex, draws[0].startVertex) << "later passes reuse them";
    EXPECT_EQ(draws[0].states[0].second, 0u) << "the first pass is not blended";
    EXPECT_EQ(draws[1].states[0].second, 1u) << "later passes add to it";
}

TEST_F(PerPixelLitTest, OneDiffuseLightThenTheBaseWithTheAmbientOrTheVertexColour)
{
    UseLights(1);
    optional_.parameter = 0x20000;
    ExpectShaders(Draw(), {16, 20});
    // The flags change only the base pass, from shader 20 to 21; the light pass remains 16.
    optional_.flags = 0x6000;
    ExpectShaders(Draw(), {16, 21});
}

TEST_F(PerPixelLitTest, WithoutLightsOnlyTheUnblendedBasePassIsDrawn)
{
    optional_.parameter = 0x60000;
    // Two ways to end up without light passes: the number in the features is 7 but there are no
    // lights, or there are two lights and the number is 0.
    for (const int cap : {7, 0})
    {
        PC_Settings().features = (PC_Settings().features & ~0xE0u) | (static_cast<std::uint32_t>(cap) << 5);
        UseLights(cap == 0 ? 2 : 0);
        // Asks for blending beforehand, so that the base pass must switch it off itself when no
        // pass has come before it.
        g_RenderState.SetMode(0x10000, 0, -1); // blend mode 1
        const std::vector<PLAT_D3DDrawRecord> draws = Draw();
        ExpectShaders(draws, {20});
        EXPECT_EQ(draws[0].states[0].second, 0u) << cap;
    }
}

TEST_F(PerPixelLitTest, RefusalsDrawNothing)
{
    UseLights(1);
    optional_.parameter = 0;
    // Starts at 1 so that the 0 expected below must have been returned by the call.
    std::int32_t result = 1;
    EXPECT_TRUE(Draw(&result).empty());
    EXPECT_EQ(result, 0) << "neither diffuse nor specular asked for";

    // Asks for diffuse light again, so that this refusal comes from the index list and vertex
    // format set below and not from the parameter.
    optional_.parameter = 0x20000;
    const std::uint16_t indices[3] = {0, 1, 2};
    geometry_->elements[0].indexList = new PCIndexList(1, indices, nullptr, nullptr);
    geometry_->vertexFormat = 2;
    TakeDebug();
    const VertexShaderKey key = g_RenderStateCache.key;
    EXPECT_TRUE(Draw(&result).empty());
    EXPECT_EQ(result, 0);
    const std::vector<std::string> lines = TakeDebug();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Unsupported per-pixel lit primitive!\n");
    // A refused draw leaves the shader key as it was, so the next draw isn't affected.
    EXPECT_EQ(g_RenderStateCache.key.word0, key.word0);
}

TEST_F(PerPixelLitTest, TheSpecularRampFollowsThePower)
{
    UseLights(1);
    optional_.parameter = 0x40000;
    struct Row
    {
        bool settings;
        float power;
        int ramp; // -1: stage 3 keeps what it had
    };
    // Powers 1.5, 16, 64 and 200 give the whole part of their base-2 logarithm: 0, 4, 6 and 7. A
    // power of exactly 1 is a case of its own and gives ramp 5, and a power of 0 from the settings
    // binds no ramp.
    for (const Row& row : {Row{false, 1.0f, 5}, Row{false, 1.5f, 0}, Row{false, 200.0f, 7}, Row{false, 64.0f, 6},
                           Row{true, 0.0f, -1}, Row{true, 16.0f, 4}})
    {
        if (row.settings)
        {
            PC_Settings().features |= PC_FEATURE_SETTINGS_SPECULAR_POWER;
            // The settings hold the power as an integer, while the material holds the bits of a
            // float.
            PC_Settings().specularPower = static_cast<std::uint32_t>(row.power);
        }
        material_.wordB = std::bit_cast<std::uint32_t>(row.power);
        // Ramp 2 is expected by no other row, so finding it after the draw proves that stage 3 was
        // left alone.
        g_PCTextureManager.SetSpecialTexture(3, 2);
        const std::vector<PLAT_D3DDrawRecord> draws = Draw();
        ASSERT_EQ(draws.size(), 2u);
        const int expected = row.ramp < 0 ? 2 : row.ramp;
        EXPECT_EQ(draws[0].textures[3], g_PCTextureManager.PowerRamp(expected).texture) << row.power;
        // The settings are global; without this the flag would still be on after the test or in a
        // later row.
        PC_Settings().features &= ~PC_FEATURE_SETTINGS_SPECULAR_POWER;
    }
}

TEST_F(PerPixelLitTest, TheCallLeavesKeyLightsFogAndStagesAsItFoundThem)
{
    UseLights(3);
    optional_.parameter = 0x60000;
    optional_.texture = -1;
    g_RenderState.fogColour = 0xFF336699u;
    const VertexShaderKey key = g_RenderStateCache.key;
    const std::uint32_t typeBits = g_RenderStateCache.currentSet->typeBits;
    Draw();
    EXPECT_EQ(g_RenderStateCache.key.word0, key.word0);
    EXPECT_EQ(g_RenderStateCache.key.word1, key.word1);
    EXPECT_EQ(g_RenderStateCache.currentSet->count, 3);
    EXPECT_EQ(g_RenderStateCache.currentSet->typeBits, typeBits);
    EXPECT_EQ(g_RenderState.fogColour, 0xFF336699u);
    // All bits are set, so the whole render state counts as changed after the passes.
    EXPECT_EQ(g_RenderState.dirty, 0xFFFFFFFFu);
    for (DWORD stage = 1; stage <= 3; ++stage)
    {
        // GetTexture adds a reference to a texture it returns. Only null passes here, so there is
        // nothing to release.
        IDirect3DBaseTexture9* bound = nullptr;
        device_->GetTexture(stage, &bound);
        EXPECT_EQ(bound, nullptr) << stage;
    }
}

} // namespace pctangentframes_test
