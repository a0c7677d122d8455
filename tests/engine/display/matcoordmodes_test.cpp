// The coordinate-mode table of descriptor textures and mode 10: the coordinates each mode names or makes,
// and the render-state bits that say how the draw indexes them.
#include "engine/display/matcoordmodes.h"

#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/matrixstack.h"
#include "engine/world/gameobject.h"
#include "tests/engine/display/display_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace matcoordmodes_test
{
// Holds an object with the identity matrix and a geometry of two vertices but three coordinate
// pairs. Run leaves its result in m_context, as a pointer and render-state bits, and Pairs reads
// the floats back through that pointer.
class CoordinateModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_geometry.vertexCount = 2;
        m_geometry.positions = m_positions;
        m_geometry.normals = m_normals;
        m_geometry.coordinateCount = 3;
        m_geometry.coordinates = m_coordinates;
        DISP_MatrixStack_Reset(&m_context->stack, &MATH_IdentityMatrix);
        m_object.matrices = &m_matrix;
        m_context->currentObject = &m_object;
        m_context->work->coordinatePointer = nullptr;
        // Taking the output here drops what was collected before, so the mode 4 check can compare
        // the whole list with one line.
        TakeDisplayOutput();
    }

    bool Run(std::uint32_t mode, std::uint32_t parameter = 0)
    {
        return MAT_RunCoordinateMode(mode, m_context.get(), &m_geometry, parameter);
    }

    // Reads 2 * n floats through the current pointer, so a mode must first have set it to at least
    // n pairs.
    std::vector<float> Pairs(int n) const
    {
        const float* p = m_context->work->coordinatePointer;
        return std::vector<float>(p, p + 2 * n);
    }

    DisplayContextScope m_context;
    DISP_Geometry m_geometry{};
    MATH_Vector m_positions[2] = {{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 4.0f}};
    // Vertex 0 faces the origin, vertex 1 faces away from it.
    MATH_Vector m_normals[2] = {{-0.267261f, -0.534522f, -0.801784f}, {0.0f, 0.0f, 1.0f}};
    float m_coordinates[6] = {0.5f, 0.25f, 1.0f, 0.0f, 0.0f, 1.0f};
    MATH_Matrix m_matrix = MATH_IdentityMatrix;
    OBJ_GameObject m_object{};
};

TEST_F(CoordinateModeTest, ElementModesNameTheGeometrysOwnCoordinates)
{
    struct Row
    {
        std::uint32_t mode;
        std::uint32_t coordinateCount;
        bool indexedByVertex;
    };
    // Mode 1 indexes by vertex when there are enough pairs for the two vertices: counts 3 and 2
    // are enough, count 1 is not. Mode 5 takes the geometry's pairs here because the pointer
    // starts null.
    const Row rows[] = {{0, 3, false}, {9, 3, false}, {11, 3, false}, {15, 3, false},
                        {1, 3, true},  {1, 2, true},  {1, 1, false},  {5, 3, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mode);
        m_geometry.coordinateCount = row.coordinateCount;
        // Bit 0x2 starts set, so a row that expects false passes only if the mode clears it.
        m_context->renderStateFlags = 0x2;
        m_context->work->coordinatePointer = nullptr;
        EXPECT_TRUE(Run(row.mode));
        EXPECT_EQ(m_context->work->coordinatePointer, m_coordinates);
        EXPECT_EQ((m_context->renderStateFlags & 0x2) != 0, row.indexedByVertex);
    }
    float chosen[2] = {};
    m_context->work->coordinatePointer = chosen;
    EXPECT_TRUE(Run(5));
    EXPECT_EQ(m_context->work->coordinatePointer, chosen) << "mode 5 keeps coordinates already chosen";
}

TEST_F(CoordinateModeTest, GeneratedCoordinates)
{
    const float iso = 0.70710677f;
    struct Row
    {
        const char* name;
        std::uint32_t mode;
        std::uint32_t parameter;
        std::vector<float> pairs;
    };
    // The shade u is the sum of the low three colour bytes over 768: 0x00FFFFFF gives 3 x 255 =
    // 765, and 0x00000030 gives 48, which is 0.0625.
    m_context->work->currentColours[0] = 0x00FFFFFF;
    m_context->work->currentColours[1] = 0x00000030;
    // This x offset of 10 shows in the 0x60 row, where bit 0x40 adds the object's matrix to the x
    // y projection of 0x20: x 1 becomes 11 and x 0 becomes 10.
    m_matrix.m[3][0] = 10.0f;
    const std::vector<Row> rows = {
        // The eye is at the origin: vertex 0 faces it (v 0 kept at 0.1), vertex 1 faces away (2 kept at 0.9).
        {"shade", 3, 0, {765.0f / 768.0f, 0.1f, 48.0f / 768.0f, 0.9f}},
        {"planar y z", 6, 0x00, {2.0f, 3.0f, 0.0f, 4.0f}},
        {"planar x z", 6, 0x10, {1.0f, 3.0f, 0.0f, 4.0f}},
        {"planar x y", 6, 0x20, {1.0f, 2.0f, 0.0f, 0.0f}},
        {"planar isometric", 6, 0x30, {-iso, 0.0f, 0.0f, 4.0f * 0.57735026f}},
        {"planar in the object's space", 6, 0x60, {11.0f, 2.0f, 10.0f, 0.0f}},
        {"depth and height", 8, 0, {3.0f, 3.0f, 4.0f, 4.0f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_context->renderStateFlags = 0;
        EXPECT_TRUE(Run(row.mode, row.parameter));
        EXPECT_EQ(m_context->work->coordinatePointer, &m_context->work->coordinates[0][0]);
        EXPECT_EQ(m_context->renderStateFlags & 0x2, 0x2u) << "indexed like the vertices";
        const std::vector<float> pairs = Pairs(2);
        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            // The tolerance still separates 765 / 768 = 0.9961 from 1.0, so a divisor of 765 would
            // fail.
            EXPECT_NEAR(pairs[i], row.pairs[i], 0.002f) << i;
        }
    }
}

TEST_F(CoordinateModeTest, QuadChromeAndTheRefusedSpecularMode)
{
    m_context->renderStateFlags = 0x2;
    EXPECT_TRUE(Run(7));
    // Mode 7 has to clear 0x2 and set 0x10; the mask 0x12 checks both at once.
    EXPECT_EQ(m_context->renderStateFlags & 0x12, 0x10u);
    EXPECT_EQ(Pairs(4), (std::vector<float>{0, 0, 0, 1, 1, 0, 1, 1}));

    for (std::uint32_t chrome : {2u, 10u})
    {
        m_context->work->coordinatePointer = nullptr;
        EXPECT_FALSE(Run(chrome)) << "the renderer makes chrome coordinates";
        EXPECT_EQ(m_context->work->coordinatePointer, nullptr);
    }

    // Mode 4 returns false but still sets 0x2, so a false result does not mean that the flags were
    // left alone.
    m_context->renderStateFlags = 0;
    EXPECT_FALSE(Run(4));
    EXPECT_EQ(m_context->renderStateFlags & 0x2, 0x2u);
    EXPECT_EQ(TakeDisplayOutput(),
              std::vector<std::string>{"\nSpecular vectors no longer supported... see Orrin Talbek for details\n"});
}

TEST_F(CoordinateModeTest, GeneratorsAndTheTransformStayInsideTheWorkArray)
{
    // The vertex count exceeds the work array by 100, so both the generator and the transform must
    // stop at DISP_WORK_VERTICES.
    std::vector<MATH_Vector> many(DISP_WORK_VERTICES + 100, MATH_Vector{1.0f, 2.0f, 3.0f});
    m_geometry.vertexCount = static_cast<std::uint32_t>(many.size());
    m_geometry.positions = many.data();
    m_geometry.normals = nullptr;
    EXPECT_TRUE(Run(6));
    float* const work = &m_context->work->coordinates[0][0];
    EXPECT_EQ(m_context->work->coordinatePointer, work) << "the pointer after the array is untouched";
    // Two scale rows, then the offset. Mode 6 made (y, z) = (2, 3) for the last vertex, so u is 2
    // x 2 + 0.5 = 4.5 and v is 3 x 3 - 1 = 8.
    const float transform[6] = {2.0f, 0.0f, 0.0f, 3.0f, 0.5f, -1.0f};
    MAT_TransformCoordinates(m_context.get(), transform, m_geometry.vertexCount);
    EXPECT_EQ(m_context->work->coordinatePointer, work);
    EXPECT_FLOAT_EQ(work[2 * (DISP_WORK_VERTICES - 1)], 4.5f);
    EXPECT_FLOAT_EQ(work[2 * (DISP_WORK_VERTICES - 1) + 1], 8.0f);

    m_context->work->coordinatePointer = m_coordinates;
    MAT_TransformCoordinates(m_context.get(), transform, 3);
    EXPECT_EQ(Pairs(3), (std::vector<float>{1.5f, -0.25f, 2.5f, -1.0f, 0.5f, 2.0f}));
}

} // namespace matcoordmodes_test
