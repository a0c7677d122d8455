// The edge query natives over line items held by one object: strict sphere test, the ten-hit slot, flip
// order, kinds, the rectangle's right angle, bounded crossings and the none values of bad slots and hits.
#include "engine/ai/natives/aicoledges.h"

#include "engine/collision/itemquery.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace aicoledges_test
{
struct EdgeNatives : testing::Test
{
    // The holder sits at the origin without rotation, so item coordinates can be read as world
    // coordinates in the queries below.
    OBJ_GameObject* Holder(const std::vector<tvm_tools::LineEventDesc>& items)
    {
        return scene.Add({MakeLineItemElement(items)}, Placement({0, 0, 0}), 50.0f);
    }

    CollisionWorld scene;
};

MATH_Vector Point(std::int32_t slot, std::int32_t hit, std::int32_t side)
{
    // The sevens show that a none value is really written: if the native left the output alone, v
    // would stay (7, 7, 7) and not compare equal to zero.
    MATH_Vector v{7, 7, 7};
    AI_Col_GetQueryHitPoint(slot, hit, side, &v);
    return v;
}

bool Equal(const MATH_Vector& a, const MATH_Vector& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

TEST_F(EdgeNatives, TheSphereIsStrictAndTheSlotKeepsTen)
{
    // Eleven parallel edges, one more than a slot holds, 0.1 apart along z. Each carries its index
    // as its value, so a hit can be traced back to its item.
    std::vector<tvm_tools::LineEventDesc> items;
    for (int i = 0; i < 11; ++i)
    {
        items.push_back(LineItem({0, 0, 0.1f * i}, {1, 0, 0.1f * i}, 1, {0, 0, 1}, 1, static_cast<std::uint32_t>(i)));
    }
    OBJ_GameObject* holder = Holder(items);
    // Edge 0 lies exactly 2 below the centre and the others are farther away, so a test with <=
    // would report a hit here.
    EXPECT_EQ(AI_Col_QuerySphere(holder, 0, {0.5f, 2, 0}, 2.0f), 0) << "the distance equals the radius";
    EXPECT_EQ(AI_Col_GetQueryHitCount(0), 0);
    // The radius of 5 reaches all eleven edges. The query answers 1 for "something was hit", and
    // the number kept is read separately.
    EXPECT_EQ(AI_Col_QuerySphere(holder, 0, {0.5f, 0, 0.5f}, 5.0f), 1);
    EXPECT_EQ(AI_Col_GetQueryHitCount(0), 10);
    // Hit 9 carrying value 9 shows that hits are kept in element order and that the eleventh item,
    // value 10, is the one dropped.
    EXPECT_EQ(COL_ItemQuery_GetValue(COL_GetItemQuery(scene.world, 0), 9), 9u) << "table and element order";
}

TEST_F(EdgeNatives, BadSlotsAndHitsGiveNoneValues)
{
    OBJ_GameObject* holder = Holder({LineItem({0, 0, 0}, {1, 0, 0})});
    ASSERT_EQ(AI_Col_QuerySphere(holder, 0, {0.5f, 0, 0}, 1.0f), 1);
    EXPECT_EQ(AI_Col_QuerySphere(holder, 2, {0.5f, 0, 0}, 1.0f), 0);
    EXPECT_EQ(AI_Col_QueryOrientedVolume(holder, -1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 0);
    // In turn: a bad slot, an index just past the ten places, a negative index, and an index
    // inside the ten places but past the single stored hit.
    for (auto [slot, hit] : {std::pair{2, 0}, std::pair{0, 10}, std::pair{0, -1}, std::pair{0, 1}})
    {
        SCOPED_TRACE(slot * 100 + hit);
        EXPECT_TRUE(Equal(Point(slot, hit, 0), {0, 0, 0}));
        EXPECT_EQ(AI_Col_FindConnectedQueryHit(slot, hit, 1, 0, 0), -1);
        AI_Col_OrientQueryHit(slot, hit, {-1, 0, 0});
        AI_Col_ChainQueryHits(slot, hit, 0);
    }
    EXPECT_EQ(AI_Col_GetQueryHitCount(2), 0);
    EXPECT_TRUE(Equal(Point(0, 0, 2), {0, 0, 0})) << "side 2 names no end";
    // End A of the edge is (0, 0, 0). Had one of the orient calls in the loop reached hit 0, the
    // direction (-1, 0, 0) would have flipped it and side 0 would read (1, 0, 0).
    EXPECT_TRUE(Equal(Point(0, 0, 0), {0, 0, 0})) << "the flags stayed";
}

TEST_F(EdgeNatives, OrientingFlipsTheEndsAndKindsFilter)
{
    OBJ_GameObject* holder = Holder({LineItem({0, 0, 0}, {1, 0, 0}), LineItem({1, 0, 0}, {2, 0, 0})});
    ASSERT_EQ(AI_Col_QuerySphere(holder, 1, {1, 0, 0}, 3.0f), 1);
    AI_Col_OrientQueryHit(1, 0, {-1, 0, 0});
    EXPECT_TRUE(Equal(Point(1, 0, 0), {1, 0, 0})) << "side 0 is end B";
    // Turned back before the connection search, so that the first edge again ends at (1, 0, 0),
    // where the second begins.
    AI_Col_OrientQueryHit(1, 0, {1, 0, 0});
    EXPECT_EQ(AI_Col_FindConnectedQueryHit(1, 0, 0, 0, 0), -1) << "kind 0 connects nothing";
    EXPECT_EQ(AI_Col_FindConnectedQueryHit(1, 0, 1, 0, 0), 1);
    EXPECT_EQ(AI_Col_FindConnectedQueryHit(1, 0, 1, 0, 2), -1);
    // The second edge ends at the asked point, while the first comes no nearer than 1.
    EXPECT_EQ(AI_Col_FindNearestQueryHit(1, {2, 0, 0}, 0, 0), 1) << "kind 0 accepts every edge";
}

TEST_F(EdgeNatives, TheRectangleGetsARightAngleAndNeedsANormal)
{
    OBJ_GameObject* holder = Holder({LineItem({0.5f, -1, 0.5f}, {0.5f, 1, 0.5f})});
    ASSERT_EQ(AI_Col_QueryOrientedVolume(holder, 0, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}), 1);
    const COL_ItemQuery* slot = COL_GetItemQuery(scene.world, 0);
    // The second edge was given as (1, 0, 1). It keeps its length of sqrt(2) but is turned square
    // to the first edge within their plane, giving (0, 0, 1.414).
    EXPECT_TRUE(Equal(slot->shape.quad.edges[1], {0, 0, std::sqrt(2.0f)}));
    EXPECT_TRUE(Equal(slot->shape.quad.normal, {0, -1, 0}));
    // (2, 0, 0) is parallel to the first edge, so their cross product is zero and there is no
    // normal. The query is refused before the slot is touched.
    EXPECT_EQ(AI_Col_QueryOrientedVolume(holder, 0, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 0);
    EXPECT_EQ(AI_Col_GetQueryHitCount(0), 1) << "the slot stays as it was";
}

TEST_F(EdgeNatives, CrossingsStopAtTheCapacityAndTheArrays)
{
    OBJ_GameObject* holder = Holder({LineItem({-5, 0, 0}, {5, 0, 0}), LineItem({-5, 0.5f, 0}, {5, 0.5f, 0})});
    ASSERT_EQ(AI_Col_QuerySphere(holder, 0, {0, 0, 0}, 2.0f), 1);
    std::int32_t indices[1 + 4] = {4, -7, -7, -7, -7};
    MATH_Vector points[5];
    points[0].x = std::bit_cast<float>(4u);
    const AI_ColInts ints{indices + 1, 4};
    // The vectors are declared one shorter than the integers, so the smaller array has to set the
    // limit.
    const AI_ColVectors vectors{points + 1, 3};
    // The two lines pass a distance of 1 from the origin at four places, x = ±1 and about ±0.87.
    // Capacity 10, four integers and three vectors leave room for 3.
    EXPECT_EQ(AI_Col_RunQuery(0, {0, 0, 0}, 1.0f, 0, 0, ints, vectors, 10), 3);
    EXPECT_EQ(indices[4], -7);
    EXPECT_EQ(AI_Col_RunQuery(0, {0, 0, 0}, 1.0f, 0, 0, ints, vectors, 1), 1);
    EXPECT_EQ(AI_Col_RunQuery(0, {0, 0, 0}, 1.0f, 0, 0, ints, {points + 1, 0}, 4), 0);
}

} // namespace aicoledges_test
