/*
 * Checks how moving objects disturb height-field ripple surfaces and how those surfaces advance
 * and retire. The fixture hangs one surface on the global active list; a test hands object
 * vertices to the disturb call, which stamps both height grids, or calls the update, which steps
 * drawn surfaces and drops undrawn ones. The two grids swap roles at each wave step, so the
 * current and previous pointers matter as much as the heights. A last test, apart from the
 * fixture, checks which textures a list of render records marks as used.
 */
#include "engine/collision/ripple.h"
#include "engine/display/displaycontext.h"
#include "engine/display/texture.h"
#include "engine/display/texwaterfire.h"
#include "engine/modifiers/renderrecord.h"
#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "tests/support/image_requests.h"
#include "tests/support/texture_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ripple_test
{
constexpr std::uint32_t kSide = 16;

// A 16 x 16 surface over [0, 16) x [0, 16) at z = 0 with zeroed buffers, alone in the active list, and an
// object at the identity whose current vertices the test sets.
class RippleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One vector holds both grids, the current one first, so a swap shows up as the current
        // pointer moving by kSide * kSide. The edges are 16 units long for 16 cells, which makes
        // one cell one world unit.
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
    }
    // The global list would otherwise keep pointing at a surface that dies with the fixture.
    void TearDown() override { COL_ActiveRippleSurfaces = nullptr; }

    // The vertices reach the code under test through the display context, not as an argument. The
    // context points into this parameter, so the pointer holds only until the call returns.
    void Disturb(std::vector<MATH_Vector> vertices)
    {
        m_display.Get()->currentVertices = vertices.data();
        COL_DisturbRippleSurfaces(&m_object, static_cast<std::uint32_t>(vertices.size()));
    }

    std::int16_t Current(std::uint32_t x, std::uint32_t y) const { return m_surface.current[y * kSide + x]; }
    std::int16_t Previous(std::uint32_t x, std::uint32_t y) const { return m_surface.previous[y * kSide + x]; }
    // Looks at both grids, since a stamp writes to the previous one as well.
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
    ImageRequestContext m_display;
};

TEST_F(RippleTest, StampsAPyramidAtTheMeanPosition)
{
    // The first two vertices average to (8.2, 8.2), which is cell (8, 8); the third lies outside
    // the surface and must not pull the mean away.
    Disturb({{7.9f, 8.1f, 0.05f}, {8.5f, 8.3f, -0.1f}, {100, 100, 0}});
    // The stamp is four nested squares reaching 1, 2, 3 and 4 cells from the centre, each adding
    // 256. Cells 7 to 9 lie in all four and get 1024, cell 10 lies in three and gets 768, and cell
    // 13 is five away and gets nothing.
    const std::pair<std::uint32_t, std::int16_t> rings[] = {{8, 1024}, {9, 1024}, {10, 768}, {11, 512},
                                                            {12, 256}, {13, 0},   {4, 256},  {7, 1024}};
    for (const auto& [x, value] : rings)
    {
        EXPECT_EQ(Current(x, 8), value) << x;
        EXPECT_EQ(Previous(x, 8), -value) << x;
    }
    // The corner is four cells away along both axes, so it still gets 256: the rings are square,
    // not round.
    EXPECT_EQ(Current(12, 12), 256);
}

TEST_F(RippleTest, VerticesThatDoNotCount)
{
    struct Case
    {
        MATH_Vector vertex;
        bool counts;
    };
    // The bounds exclude both ends of the surface. For the distance, 0.15 squared is 0.0225, above
    // 0.02, while 0.14 squared is 0.0196, just below it.
    const Case cases[] = {
        {{0.0f, 5.0f, 0.0f}, false},  // on the edge s = 0
        {{16.0f, 5.0f, 0.0f}, false}, // s = 1
        {{5.0f, 16.0f, 0.0f}, false}, // t = 1
        {{5.0f, 5.0f, 0.15f}, false}, // beyond sqrt(0.02) of the plane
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
    // Cleared so that the next rejection can come only from the identity bits.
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
    // The centre is cell (0, 0). Column 15 is one step to the left across the border, 13 is three
    // steps and 12 is four, giving 1024, 512 and 256.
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
    // Ignoring the matrix would centre the stamp on column 1 and leave only 256 here, four cells
    // away.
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
    m_surface.current[8 * kSide + 8] = 1000;
    COL_UpdateActiveRippleSurfaces();
    // The surface with buffers took one wave step: its grids swapped and the impulse spread.
    EXPECT_EQ(m_surface.current, m_heights.data() + kSide * kSide);
    // Half of the impulse of 1000 arrives at the neighbour, less 1.
    EXPECT_EQ(Current(7, 8), 500 - 1);
    EXPECT_EQ(Current(8, 8), 0);
    // The new one got zeroed buffers of its texture's size, a step, and handed its flat image over.
    EXPECT_EQ(fresh.width, 8u);
    EXPECT_EQ(fresh.height, 4u);
    ASSERT_NE(fresh.current, nullptr);
    // The step has swapped the grids, so the lower of the two pointers is the start of the block.
    // It holds two grids of 8 x 4 = 32 heights and then the bytes, at height 64.
    std::int16_t* block = std::min(fresh.current, fresh.previous);
    EXPECT_EQ(std::max(fresh.current, fresh.previous), block + 32);
    EXPECT_EQ(fresh.bytes, reinterpret_cast<std::uint8_t*>(block + 64));
    // The update consumes the drawn mark; a surface has to be drawn again to survive the next
    // update.
    EXPECT_EQ(fresh.flags, COL_RIPPLE_LISTED | COL_RIPPLE_SIMULATED | COL_RIPPLE_UPDATED);
    ASSERT_EQ(ImageRequestContext::Requests().size(), 1u) << "the first surface has no image buffers";
    EXPECT_EQ(ImageRequestContext::Requests()[0].id, 37u);
    EXPECT_EQ(ImageRequestContext::Requests()[0].texture, 0);
    EXPECT_EQ(ImageRequestContext::Requests()[0].pixels, fresh.colours);
    for (std::uint32_t i = 0; i < 32; ++i)
    {
        // A height of zero maps to byte 128, and the colour is looked up with that byte.
        EXPECT_EQ(fresh.bytes[i], 128u) << i;
        EXPECT_EQ(fresh.colours[i], TEX_WaterColours()[128]) << i;
    }
    // Not drawn again: both leave; the updated mark stays.
    COL_UpdateActiveRippleSurfaces();
    EXPECT_EQ(COL_ActiveRippleSurfaces, nullptr);
    EXPECT_EQ(fresh.flags, COL_RIPPLE_SIMULATED | COL_RIPPLE_UPDATED);
    EXPECT_EQ(ImageRequestContext::Requests().size(), 1u);
    // A non-square surface stamps inside its own rows: the squares of up to 9 rows wrap over its 4.
    COL_ActiveRippleSurfaces = &fresh;
    fresh.firstEdge = {8, 0, 0};
    fresh.secondEdge = {0, 4, 0};
    Disturb({{4.1f, 3.9f, 0.0f}});
    for (int row = 0; row < 4; ++row)
    {
        // The squares cover 3, 5, 7 and 9 rows, 24 in all. Wrapped over 4 rows from centre row 3,
        // they fall evenly, 6 on each.
        EXPECT_EQ(fresh.current[row * 8 + 4], 6 * 256) << row;
    }
    // This frees both grids and the bytes together; the colours are a separate allocation.
    MEM_Free(block);
    MEM_Free(fresh.colours);
}

// The walls of the surface's field are flattened before the wave step: a walled impulse spreads nowhere.
TEST_F(RippleTest, WallsAreFlattenedBeforeTheWave)
{
    struct Row
    {
        const char* name;
        std::vector<std::uint8_t> mask;
        std::int16_t left;
    };
    // Seventeen bytes: a wall count for each of the 16 rows, plus the column of the single wall.
    std::vector<std::uint8_t> walled(kSide + 1, 0);
    walled[8] = 1;
    walled[9] = 8; // row 8: one wall, at column 8
    std::vector<std::uint8_t> elsewhere = walled;
    elsewhere[9] = 3;
    // The impulse sits at (8, 8), so only a wall on that very cell removes it. A wall at column 3
    // of the same row leaves the neighbour's 499 alone, and so does a mask that ends before the
    // last row.
    const Row rows[] = {{"no walls", {}, 499},
                        {"walled", walled, 0},
                        {"wall elsewhere", elsewhere, 499},
                        {"mask too short", {0, 1, 8}, 499}};
    for (const Row& row : rows)
    {
        std::fill(m_heights.begin(), m_heights.end(), 0);
        // Each update swaps the grids, so the pointers are reset along with the heights, or the
        // impulse would land in the other half on the next row.
        m_surface.current = m_heights.data();
        m_surface.previous = m_heights.data() + kSide * kSide;
        m_surface.current[8 * kSide + 8] = 1000;
        m_surface.wallMask = row.mask.empty() ? nullptr : row.mask.data();
        m_surface.wallMaskLength = static_cast<std::uint32_t>(row.mask.size());
        m_surface.flags = COL_RIPPLE_LISTED | COL_RIPPLE_SIMULATED | COL_RIPPLE_DRAWN;
        COL_ActiveRippleSurfaces = &m_surface;
        COL_UpdateActiveRippleSurfaces();
        EXPECT_EQ(Current(7, 8), row.left) << row.name;
    }
}

TEST(RippleTextures, TypeSixRecordsMarkTheirTextures)
{
    MDF_RenderRecord a{}, b{}, c{};
    a.texture = 3;
    // A record with a negative texture is passed over without ending the walk, so the one after it
    // still marks entry 7.
    b.texture = -1;
    c.texture = 7;
    a.next = &b;
    b.next = &c;
    MDF_RenderRecords = &a;
    std::uint8_t usage[10] = {};
    MDF_RenderRecord_MarkTextures(usage);
    EXPECT_EQ(std::vector<std::uint8_t>(usage, usage + 10), (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0}));
    // The records live on this stack frame, so the global list must not outlast them.
    MDF_RenderRecords = nullptr;
}

} // namespace ripple_test
