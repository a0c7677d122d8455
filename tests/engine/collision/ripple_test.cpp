#include "engine/collision/ripple.h"
#include "engine/display/displaycontext.h"
#include "engine/display/texture.h"
#include "engine/modifiers/renderrecord.h"
#include "engine/world/gameobject.h"
#include "engine/world/ripplesteps.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "tests/support/texture_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr std::uint32_t kSide = 16;

// A 16 x 16 surface over [0, 16) x [0, 16) at z = 0 with zeroed buffers, alone in the active list, and an
// object at the identity whose current vertices the test sets.
class RippleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_heights.assign(2 * kSide * kSide, 0);
        m_surface.flags = COL_RIPPLE_LISTED | COL_RIPPLE_SIMULATED;
        m_surface.firstEdge = {16, 0, 0};
        m_surface.secondEdge = {0, 16, 0};
        m_surface.width = m_surface.height = kSide;
        m_surface.current = m_heights.data();
        m_surface.previous = m_heights.data() + kSide * kSide;
        COL_ActiveRippleSurfaces = &m_surface;
        m_matrix = MATH_IdentityMatrix;
        m_object.identityFlags = 0x1;
        m_object.matrices = &m_matrix;
        m_context = std::make_unique<DISP_DisplayContext>();
        DISP_CurrentContext = m_context.get();
    }
    void TearDown() override
    {
        COL_ActiveRippleSurfaces = nullptr;
        DISP_CurrentContext = nullptr;
    }

    void Disturb(std::vector<MATH_Vector> vertices)
    {
        m_context->currentVertices = vertices.data();
        COL_DisturbRippleSurfaces(&m_object, static_cast<std::uint32_t>(vertices.size()));
    }

    std::int16_t Current(std::uint32_t x, std::uint32_t y) const { return m_surface.current[y * kSide + x]; }
    std::int16_t Previous(std::uint32_t x, std::uint32_t y) const { return m_surface.previous[y * kSide + x]; }
    bool Untouched() const
    {
        for (const std::int16_t h : m_heights)
        {
            if (h)
            {
                return false;
            }
        }
        return true;
    }

    std::vector<std::int16_t> m_heights;
    COL_RippleSurface m_surface{};
    MATH_Matrix m_matrix{};
    OBJ_GameObject m_object{};
    std::unique_ptr<DISP_DisplayContext> m_context;
};
} // namespace

TEST_F(RippleTest, StampsAPyramidAtTheMeanPosition)
{
    Disturb({{7.9f, 8.1f, 0.05f}, {8.5f, 8.3f, -0.1f}, {100, 100, 0}});
    const std::pair<std::uint32_t, std::int16_t> rings[] = {{8, 1024}, {9, 1024}, {10, 768}, {11, 512},
                                                            {12, 256}, {13, 0},   {4, 256},  {7, 1024}};
    for (const auto& [x, value] : rings)
    {
        EXPECT_EQ(Current(x, 8), value) << x;
        EXPECT_EQ(Previous(x, 8), -value) << x;
    }
    EXPECT_EQ(Current(12, 12), 256);
}

TEST_F(RippleTest, VerticesThatDoNotCount)
{
    struct Case
    {
        MATH_Vector vertex;
        bool counts;
    };
    const Case cases[] = {
        {{0.0f, 5.0f, 0.0f}, false},   // on the edge s = 0
        {{16.0f, 5.0f, 0.0f}, false},  // s = 1
        {{5.0f, 16.0f, 0.0f}, false},  // t = 1
        {{5.0f, 5.0f, 0.15f}, false},  // beyond sqrt(0.02) of the plane
        {{5.0f, 5.0f, -0.14f}, true},
    };
    for (const Case& c : cases)
    {
        std::fill(m_heights.begin(), m_heights.end(), 0);
        Disturb({c.vertex});
        EXPECT_EQ(!Untouched(), c.counts) << c.vertex.x << " " << c.vertex.y << " " << c.vertex.z;
    }
    std::fill(m_heights.begin(), m_heights.end(), 0);
    m_matrix.flags |= 0x8; // scaled
    Disturb({{5, 5, 0}});
    EXPECT_TRUE(Untouched());
    m_matrix.flags = 0;
    m_object.identityFlags = 0x2;
    Disturb({{5, 5, 0}});
    EXPECT_TRUE(Untouched());
    m_object.identityFlags = 0x4;
    m_surface.owner = &m_object;
    Disturb({{5, 5, 0}});
    EXPECT_TRUE(Untouched());
}

TEST_F(RippleTest, StampsWrapAtTheBorders)
{
    Disturb({{0.1f, 0.1f, 0.0f}});
    EXPECT_EQ(Current(0, 0), 1024);
    EXPECT_EQ(Current(15, 15), 1024);
    EXPECT_EQ(Current(12, 0), 256);
    EXPECT_EQ(Current(13, 0), 512);
    EXPECT_EQ(Current(5, 0), 0);
}

// The object moved by its matrix: the surface is seen in the object's own space.
TEST_F(RippleTest, ObjectSpaceVertices)
{
    m_matrix.m[3][0] = 4.0f;
    Disturb({{1.2f, 8.2f, 0.0f}}); // world (5.2, 8.2)
    EXPECT_EQ(Current(5, 8), 1024);
}

TEST_F(RippleTest, DrawnSurfacesAreUpdatedOnceThenLeaveTheList)
{
    TextureTable_Set({TEX_Texture{0x77, 8, 4}});
    COL_RippleSurface fresh{};
    fresh.flags = COL_RIPPLE_LISTED | COL_RIPPLE_SIMULATED | COL_RIPPLE_DRAWN;
    fresh.texture = 0;
    m_surface.next = &fresh;
    m_surface.flags |= COL_RIPPLE_DRAWN;
    const int steps = COL_RippleStandInSteps();
    COL_UpdateActiveRippleSurfaces();
    EXPECT_EQ(COL_RippleStandInSteps(), steps + 4);
    EXPECT_EQ(fresh.width, 8u);
    EXPECT_EQ(fresh.height, 4u);
    ASSERT_NE(fresh.current, nullptr);
    EXPECT_EQ(fresh.flags, COL_RIPPLE_LISTED | COL_RIPPLE_SIMULATED | COL_RIPPLE_UPDATED);
    EXPECT_EQ(fresh.previous, fresh.current + 32);
    EXPECT_EQ(fresh.previous[31], 0);
    // Not drawn again: both leave; the updated mark stays.
    COL_UpdateActiveRippleSurfaces();
    EXPECT_EQ(COL_ActiveRippleSurfaces, nullptr);
    EXPECT_EQ(fresh.flags, COL_RIPPLE_SIMULATED | COL_RIPPLE_UPDATED);
    EXPECT_EQ(COL_RippleStandInSteps(), steps + 4);
    // A non-square surface stamps inside its own rows: the squares of up to 9 rows wrap over its 4.
    COL_ActiveRippleSurfaces = &fresh;
    fresh.firstEdge = {8, 0, 0};
    fresh.secondEdge = {0, 4, 0};
    Disturb({{4.1f, 3.9f, 0.0f}});
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ(fresh.current[row * 8 + 4], 6 * 256) << row;
    }
    MEM_Free(fresh.current);
    MEM_Free(fresh.colours);
}

TEST(RippleTextures, TypeSixRecordsMarkTheirTextures)
{
    MDF_RenderRecord a{}, b{}, c{};
    a.texture = 3;
    b.texture = -1;
    c.texture = 7;
    a.next = &b;
    b.next = &c;
    MDF_RenderRecords = &a;
    std::uint8_t usage[10] = {};
    MDF_RenderRecord_MarkTextures(usage);
    EXPECT_EQ(std::vector<std::uint8_t>(usage, usage + 10), (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0}));
    MDF_RenderRecords = nullptr;
}
