/*
 * Checks the one geometry that effects share: its arrays grow on demand, smaller requests lower
 * only the counts, and freeing gives everything back. Pointers are compared to tell a reused block
 * from a new one, and the number of live blocks must return to where it started.
 */
#include "engine/display/geometry.h"
#include "engine/gfx/sharedgeometry.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

namespace sharedgeometry_test
{
class SharedGeometry : public ::testing::Test
{
protected:
    EffectsFixture fx;
};

TEST_F(SharedGeometry, ReservationsOnlyGrowTheArrays)
{
    const std::int64_t baseline = EffectsFixture::LiveBlocks();
    EXPECT_FALSE(GFX_ReserveSharedGeometry(0, 4, 1, 2, true)) << "nothing to draw before the pair exists";
    EXPECT_EQ(GFX_SharedGeometry(), nullptr);
    EXPECT_EQ(GFX_SharedGeometryCapacities().colours, 0) << "not even the colour array";

    ASSERT_TRUE(GFX_ReserveSharedGeometry1(8, 8, 4, true));
    DISP_Geometry* geometry = GFX_SharedGeometry();
    const MATH_Vector* positions = geometry->positions;
    std::uint32_t* colours = geometry->colours;
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours[0], 8u);

    ASSERT_TRUE(GFX_ReserveSharedGeometry1(4, 4, 2, false));
    EXPECT_EQ(geometry->positions, positions) << "8-vertex arrays kept";
    EXPECT_EQ(geometry->vertexCount, 4u);
    EXPECT_EQ(geometry->elements[0].faceCount, 2u);
    EXPECT_EQ(geometry->colours, nullptr) << "detached";

    // Turning colours off only detached the block. When it returns, the count at its front is
    // rewritten from 8 to 4.
    ASSERT_TRUE(GFX_ReserveSharedGeometry1(4, 4, 2, true));
    EXPECT_EQ(geometry->colours, colours) << "the same block comes back";
    EXPECT_EQ(colours[0], 4u);

    GFX_ReserveElementTriangles(1, 5);
    EXPECT_EQ(GFX_SharedGeometryCapacities().triangles[1], 0) << "element 1 does not exist";

    // A later reserve adds elements without triangles; freeing never sees garbage element records.
    ASSERT_TRUE(GFX_ReserveSharedGeometry(4, 4, 3, 2, true));
    EXPECT_EQ(geometry->elementCount, 3u);
    EXPECT_EQ(geometry->elements[2].faces, nullptr);
    GFX_ReserveElementTriangles(1, 6);
    EXPECT_EQ(geometry->elements[1].faceCount, 6u);
    ASSERT_NE(geometry->elements[1].faces, nullptr);
    // The array holds one entry more than its faces, filled with an end mark. Growing to 9 faces
    // must write the mark again at index 9.
    EXPECT_EQ(geometry->elements[1].faces[6].word, 0xFFFFFFFFu);
    GFX_ReserveElementTriangles(1, 9);
    EXPECT_EQ(geometry->elements[1].faces[9].word, 0xFFFFFFFFu);

    // From here on `geometry` dangles, so the lines below ask for the shared pair again.
    GFX_FreeSharedGeometry();
    EXPECT_EQ(GFX_SharedObject(), nullptr);
    EXPECT_EQ(fx.display->currentObject, nullptr);
    EXPECT_EQ(EffectsFixture::LiveBlocks(), baseline);

    ASSERT_TRUE(GFX_EnsureSharedGeometry());
    EXPECT_NE(GFX_SharedObject(), nullptr) << "a new pair";
    EXPECT_EQ(GFX_SharedGeometry()->vertexCount, 4u);
}

TEST_F(SharedGeometry, OversizedReservationsAreRefused)
{
    ASSERT_TRUE(GFX_ReserveSharedGeometry1(4, 4, 2, true));
    const std::uint32_t vertices = GFX_SharedGeometry()->vertexCount;
    struct Row
    {
        std::int32_t v, e;
    };
    // Each row breaks one limit: a vertex above 15000, an element above 64, or a negative count.
    for (const Row row : {Row{15001, 1}, Row{4, 65}, Row{-1, 1}, Row{4, -2}})
    {
        // Drops earlier output, so that the line counted below comes from this refusal.
        TakeDisplayOutput();
        EXPECT_FALSE(GFX_ReserveSharedGeometry(row.v, 4, row.e, 2, true)) << row.v << " " << row.e;
        EXPECT_EQ(GFX_SharedGeometry()->vertexCount, vertices);
        EXPECT_EQ(TakeDisplayOutput().size(), 1u) << "one line";
    }
    // Exactly at both limits is still accepted.
    EXPECT_TRUE(GFX_ReserveSharedGeometry(15000, 4, 64, 2, false));
}

} // namespace sharedgeometry_test
