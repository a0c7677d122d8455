#include "pc/render/pctangentframes.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "pc/render/pcbuffers.h"
#include "tests/pc/render/renderer_fixture.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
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
        geometry_ = DISP_Geometry_Create(n, n, 1, n);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            geometry_->positions[i] = vertices[i].position;
            geometry_->normals[i] = {0.0f, 0.0f, 1.0f};
            geometry_->coordinates[2 * i] = vertices[i].u;
            geometry_->coordinates[2 * i + 1] = vertices[i].v;
            geometry_->colours[1 + i] = 0xFF000000u | i;
        }
        if (!withNormals)
        {
            MEM_Free(geometry_->normals);
            geometry_->normals = nullptr;
        }
        DISP_Element& element = geometry_->elements[0];
        element.faceCount = static_cast<std::uint32_t>(faces.size());
        element.faces = static_cast<DISP_Face*>(
            MEM_GetDefaultAllocator()->MallocOrThrow((faces.size() + 1) * sizeof(DISP_Face)));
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

    int BuildFrames()
    {
        const std::size_t room = PC_TANGENT_VERTICES;
        tangents_.assign(room, {});
        binormals_.assign(room, {});
        frameNormals_.assign(room, {});
        addedPositions_.assign(room, {});
        addedNormals_.assign(room, {});
        addedColours_.assign(room, 0);
        const PCTangentWork work{tangents_.data(),       binormals_.data(),    frameNormals_.data(),
                                 addedPositions_.data(), addedNormals_.data(), addedColours_.data()};
        return PCBuildTangentFrames(geometry_, geometry_->normals, geometry_->colours + 1, 0, work);
    }

    const DISP_Face& Face(int f) const { return geometry_->elements[0].faces[f]; }

    DISP_Geometry* geometry_ = nullptr;
    std::vector<MATH_Vector> tangents_, binormals_, frameNormals_, addedPositions_, addedNormals_;
    std::vector<std::uint32_t> addedColours_;
};

// u along x, v along y.
const std::vector<Corner> kSquare = {
    {{0, 0, 0}, 0, 0}, {{1, 0, 0}, 1, 0}, {{0, 1, 0}, 0, 1}, {{1, 1, 0}, 1, 1}};

void ExpectVector(const MATH_Vector& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}
} // namespace

TEST_F(TangentFrameTest, FacesThatAgreeAddNoVertexAndLeaveTheGeometry)
{
    Build(kSquare, {{0, 1, 2}, {1, 3, 2}});
    const MATH_Vector* positions = geometry_->positions;
    EXPECT_EQ(BuildFrames(), 0);
    EXPECT_EQ(geometry_->vertexCount, 4u);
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
    EXPECT_EQ(Face(1).vertices[0], 0);
    ExpectVector(tangents_[0], 1, 0, 0, "the shared corner keeps one direction");
    ExpectVector(tangents_[3], 1, 0, 0, "the flipped face's own corner");
}

TEST_F(TangentFrameTest, AFaceTurnedAQuarterSplitsTheSharedCornerAndRestarts)
{
    // The second face shares only vertex 0; its tangent is (0, -1, 0), at 90 degrees to the first face's.
    Build({{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 1, 0}, {{0, 1, 0}, 0, 1}, {{-1, 0, 0}, 0, 1}, {{0, -1, 0}, 1, 0}},
          {{0, 1, 2}, {0, 3, 4}});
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
        auto mapped = [&](float x, float y) {
            return Corner{{x, y, 0}, x * std::cos(a) + y * std::sin(a), -x * std::sin(a) + y * std::cos(a)};
        };
        Build({kSquare[0], kSquare[1], kSquare[2], mapped(0, 0), mapped(0, -1), mapped(1, -1)},
              {{0, 1, 2}, {3, 4, 5}});
        EXPECT_EQ(BuildFrames(), 0);
        if (row.shared)
        {
            ExpectVector(tangents_[3], tangents_[0].x, tangents_[0].y, tangents_[0].z, "one tangent");
            EXPECT_GT(std::fabs(tangents_[0].y), 0.01f) << "the average of both";
        }
        else
        {
            ExpectVector(tangents_[0], 1, 0, 0, "its own");
            EXPECT_NEAR(tangents_[3].x, std::cos(a), 1e-5f);
        }
        DISP_Geometry_FreeContents(geometry_);
        DISP_FreeGraphicObject(&geometry_->header);
        geometry_ = nullptr;
    }
}

TEST_F(TangentFrameTest, TheDrawGrowsTheGeometryForGood)
{
    Build({{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 1, 0}, {{0, 1, 0}, 0, 1}, {{-1, 0, 0}, 0, 1}, {{0, -1, 0}, 1, 0}},
          {{0, 1, 2}, {0, 3, 4}});
    context_->currentGraphicObject = &geometry_->header;
    context_->currentVertices = geometry_->positions;
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    PCDynVertexBuffer* buffer = PCDrawPerPixelElement(&geometry_->elements[0], geometry_->positions,
                                                      geometry_->coordinates);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(geometry_->vertexCount, 6u);
    EXPECT_EQ(context_->currentVertices, geometry_->positions) << "the context follows the moved positions";
    ExpectVector(geometry_->positions[5], 0, 0, 0, "the added position");
    ExpectVector(geometry_->normals[5], 0, 0, 1, "the added normal");
    EXPECT_EQ(geometry_->colours[0], 6u);
    EXPECT_EQ(geometry_->colours[1 + 5], 0xFF000000u);
    EXPECT_EQ(geometry_->colours[1 + 4], 0xFF000004u);
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    EXPECT_EQ(draws[0].streams[0].stride, 44u);

    // A second draw finds every corner in agreement.
    PCDrawPerPixelElement(&geometry_->elements[0], geometry_->positions, geometry_->coordinates);
    EXPECT_EQ(geometry_->vertexCount, 6u);
}

TEST_F(TangentFrameTest, TemporaryNormalsAreDroppedAfterTheDraw)
{
    Build(kSquare, {{0, 1, 2}, {1, 3, 2}}, false);
    context_->currentGraphicObject = &geometry_->header;
    ASSERT_NE(PCDrawPerPixelElement(&geometry_->elements[0], geometry_->positions, geometry_->coordinates),
              nullptr);
    EXPECT_EQ(geometry_->normals, nullptr);
}

TEST_F(TangentFrameTest, AnElementWithoutFacesIsReportedAndNotDrawn)
{
    Build(kSquare, {});
    context_->currentGraphicObject = &geometry_->header;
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
    vertices[0] = {{0, 0, 0}, 0, 0};
    vertices[1] = {{1, 0, 0}, 1, 0};
    vertices[2] = {{0, 1, 0}, 0, 1};
    vertices[3] = {{-1, 0, 0}, 0, 1};
    vertices[4] = {{0, -1, 0}, 1, 0};
    Build(vertices, {{0, 1, 2}, {0, 3, 4}});
    EXPECT_EQ(BuildFrames(), -1);
    EXPECT_EQ(Face(1).vertices[0], 0);
    context_->currentGraphicObject = &geometry_->header;
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    EXPECT_EQ(PCDrawPerPixelElement(&geometry_->elements[0], geometry_->positions, geometry_->coordinates),
              nullptr);
    EXPECT_EQ(geometry_->vertexCount, PC_TANGENT_VERTICES);
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].streams[0].stride, 36u) << "the ordinary element vertices";
}
