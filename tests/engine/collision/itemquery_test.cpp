// Line-item queries over a small world: collecting, reading in world space, orienting and connecting
// entries, sphere hits, keeping framed items upright, forgetting removed objects, and tipping a body
// over the item along its supporting edge.
#include "engine/collision/itemquery.h"

#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/collision/colvec.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/lineevents.h"
#include "engine/collision/raycast.h"
#include "engine/collision/reports.h"
#include "engine/collision/zones.h"
#include "engine/world/objparts.h"
#include "engine/world/segmentshape.h"
#include "engine/world/worldtables.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace itemquery_test
{
// Compares each axis on its own, so a vector passes when all three differences stay within the
// tolerance. A NaN component fails.
void ExpectNear(const MATH_Vector& a, const MATH_Vector& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct ItemScene : testing::Test
{
    // Puts the items into a single element of one object. Entries come back in the order of this
    // vector, which the tests rely on when they use an entry index as an item number.
    OBJ_GameObject* Holder(const std::vector<tvm_tools::LineEventDesc>& items, const MATH_Matrix& matrix)
    {
        return scene.Add({MakeLineItemElement(items)}, matrix, 50.0f);
    }
    COL_ItemQuery* Slot(int slot) { return COL_GetItemQuery(scene.world, slot); }

    CollisionWorld scene;
};

// The items lie at z from 0 to 1.1 and the sphere of radius 2 is centred at z = 0.5, so the
// farthest is only 0.6 away and all twelve are in reach. The count of 10 therefore comes from the
// limit on entries, not from the geometry.
TEST_F(ItemScene, TwelveItemsInRangeGiveTenEntries)
{
    std::vector<tvm_tools::LineEventDesc> items;
    for (int i = 0; i < 12; ++i)
    {
        // The last argument is the item's own value, set here to its index, so that an entry can
        // be traced back to the item it was taken from.
        items.push_back(LineItem({0, 0, 0.1f * i}, {1, 0, 0.1f * i}, 1, {0, 0, 1}, 1, static_cast<std::uint32_t>(i)));
    }
    OBJ_GameObject* holder = Holder(items, Placement({0, 0, 0}));
    const COL_Sphere sphere{{0.5f, 0, 0.5f}, 2.0f};
    EXPECT_EQ(COL_QueryItemsSphere(1, holder, &sphere), 1);
    const COL_ItemQuery* query = Slot(1);
    ASSERT_EQ(COL_ItemQuery_GetCount(query), 10u);
    EXPECT_EQ(query->kind, COL_ITEM_SHAPE_SPHERE);
    // The tenth entry holds value 9: the first ten items are kept in list order and the two after
    // them are dropped.
    EXPECT_EQ(COL_ItemQuery_GetValue(query, 9), 9u);
    EXPECT_EQ(COL_ItemQuery_GetObject(query, 0), holder);
    // A query fills only the slot it names, so slot 0 stays empty after a query on slot 1.
    EXPECT_EQ(COL_ItemQuery_GetCount(Slot(0)), 0u);
}

TEST_F(ItemScene, ShapesMeetItemsInTheObjectsSpace)
{
    // The holder is scaled by 2 and turned a quarter about z: its item from local (3, -1, 0) to (3, 1, 0)
    // lies in the world from (2, 6, 0) to (-2, 6, 0).
    OBJ_GameObject* holder = Holder({LineItem({3, -1, 0}, {3, 1, 0})}, Placement({0, 0, 0}, 1.5707964f, 2.0f));
    const auto box = [](MATH_Vector centre, float extent) {
        return COL_OrientedBox{centre, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {extent, extent, extent}};
    };
    // A quad upright across x at the value, over y 5 to 7 and z -1 to 1.
    const auto quad = [](float x) { return COL_Quad{{x, 5, -1}, {1, 0, 0}, {{0, 2, 0}, {0, 0, 2}}}; };
    // The expected number is used both as the return value and as the entry count. That works only
    // because the holder has a single item.
    struct Row
    {
        const char* name;
        std::function<int()> run;
        int expected;
    } rows[] = {
        {"sphere reaching the item",
         [&]
         {
             // The item runs along y = 6, so the centre is 1.0 away and the radius of 1.1 reaches
             // it. In the next row the centre is 1.2 away and the same radius falls short.
             COL_Sphere s{{0, 7, 0}, 1.1f};
             return COL_QueryItemsSphere(0, holder, &s);
         },
         1},
        {"sphere short of it",
         [&]
         {
             COL_Sphere s{{0, 7.2f, 0}, 1.1f};
             return COL_QueryItemsSphere(0, holder, &s);
         },
         0},
        {"sphere at the unscaled place",
         [&]
         {
             // Without the scale the item would lie at y = 3, right at this centre. A hit here
             // would mean that the matrix's scale had been ignored.
             COL_Sphere s{{0, 3, 0}, 0.5f};
             return COL_QueryItemsSphere(0, holder, &s);
         },
         0},
        {"box over it",
         [&]
         {
             COL_OrientedBox b = box({0, 6, 0}, 0.5f);
             return COL_QueryItemsBox(0, holder, &b);
         },
         1},
        {"box beside it",
         [&]
         {
             // This box covers y from 6.5 to 7.5 and misses the item at y = 6 by 0.5.
             COL_OrientedBox b = box({0, 7, 0}, 0.5f);
             return COL_QueryItemsBox(0, holder, &b);
         },
         0},
        {"quad across it",
         [&]
         {
             COL_Quad q = quad(0);
             return COL_QueryItemsQuad(0, holder, &q);
         },
         1},
        {"quad past its end",
         [&]
         {
             // The item ends at x = 2, so a quad standing at x = 3 is beyond it, although its y
             // and z ranges would still take the item in.
             COL_Quad q = quad(3);
             return COL_QueryItemsQuad(0, holder, &q);
         },
         0},
        // Local corners: the half-extents grow with the row scales.
        {"local box on the item",
         [&]
         {
             MATH_Vector a{2.8f, -0.2f, -0.2f}, b{3.2f, 0.2f, 0.2f};
             return COL_QueryItemsBoxLocal(0, holder, &a, &b);
         },
         1},
        {"local box off the item",
         [&]
         {
             // In local space the item lies at x = 3 and this box begins at x = 3.6. Both sides
             // scale alike, so the gap remains in the world.
             MATH_Vector a{3.6f, -0.2f, -0.2f}, b{4.0f, 0.2f, 0.2f};
             return COL_QueryItemsBoxLocal(0, holder, &a, &b);
         },
         0},
        {"local sphere",
         [&]
         {
             // The centre is 0.4 from the item in local space, inside the radius of 0.5. In the
             // world that distance doubles to 0.8, so the radius has to grow to 1.0 as well, or
             // the case would miss.
             COL_Sphere s{{3, 0, 0.4f}, 0.5f};
             return COL_QueryItemsSphereLocal(0, holder, &s);
         },
         1},
        {"non-finite sphere",
         [&]
         {
             // Comparisons with NaN are false, so a distance test could go either way depending on
             // how it is written. The query has to report no hit.
             COL_Sphere s{{std::numeric_limits<float>::quiet_NaN(), 6, 0}, 1.0f};
             return COL_QueryItemsSphere(0, holder, &s);
         },
         0},
        {"unknown slot",
         [&]
         {
             // This is the sphere that hits in the first row, so only the slot number can explain
             // the 0. Slots 0 and 1 are the ones used in these tests.
             COL_Sphere s{{0, 7, 0}, 1.1f};
             return COL_QueryItemsSphere(2, holder, &s);
         },
         0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.run(), row.expected);
        EXPECT_EQ(COL_ItemQuery_GetCount(Slot(0)), static_cast<std::uint32_t>(row.expected));
        // Cleared by hand so that no row can pass or fail on the count left by the row before it.
        Slot(0)->count = 0;
    }
}

// The placement sends local (x, y) to (10 - 2y, 2x). The item's start (1, 0) becomes (10, 2) and
// its end (1, 2) becomes (6, 2).
TEST_F(ItemScene, ReadersGiveWorldValuesAndOutOfRangeDefaults)
{
    OBJ_GameObject* holder =
        Holder({LineItem({1, 0, 0}, {1, 2, 0}, 2, {1, 0, 0}, 0x6, 7)}, Placement({10, 0, 0}, 1.5707964f, 2.0f));
    COL_ItemQuery* query = Slot(0);
    const COL_Sphere sphere{{8, 2, 0}, 1.0f};
    ASSERT_EQ(COL_QueryItemsSphere(0, holder, &sphere), 1);
    MATH_Vector start;
    MATH_Vector end;
    ASSERT_TRUE(COL_ItemQuery_GetEnds(query, 0, &start, &end));
    ExpectNear(start, {10, 2, 0});
    ExpectNear(end, {6, 2, 0});
    MATH_Vector v;
    ASSERT_TRUE(COL_ItemQuery_GetDirection(query, 0, &v));
    // The direction is end minus start in world space, 6 - 10 = -4, and it is not brought to unit
    // length.
    ExpectNear(v, {-4, 0, 0});
    ASSERT_TRUE(COL_ItemQuery_GetReference(query, 0, &v));
    // The reference turns with the object but keeps unit length: local (1, 0, 0) reads as (0, 1,
    // 0) and not (0, 2, 0).
    ExpectNear(v, {0, 1, 0});
    // Unlike the reference, the size does follow the object's scale of 2.
    EXPECT_FLOAT_EQ(COL_ItemQuery_GetSize(query, 0), 2.0f * SegmentShape().Radius());
    EXPECT_EQ(COL_ItemQuery_GetMask(query, 0), 0x6u);
    // The item was built with 2 as its third argument and still reads back as kind 1, so the two
    // numbers must not be taken for each other.
    EXPECT_EQ(COL_ItemQuery_GetKind(query, 0), 1);
    ASSERT_TRUE(COL_ItemQuery_ClosestPoint(query, 0, &v));
    // No point is passed in. The expected place is the query sphere's centre, which lies on the
    // item midway between x = 10 and x = 6.
    ExpectNear(v, {8, 2, 0});

    // Reversed, the ends and the direction swap.
    query->entries[0].flags |= COL_ENTRY_REVERSED;
    // The bit was set after the query had run, so the readers have to apply it at each read. End 0
    // is now the stored end at x = 6.
    ASSERT_TRUE(COL_ItemQuery_GetEnd(query, 0, 0, &v));
    ExpectNear(v, {6, 2, 0});
    ASSERT_TRUE(COL_ItemQuery_GetDirection(query, 0, &v));
    ExpectNear(v, {4, 0, 0});

    // One index below the range, one just past the single entry held, and one just past the ten
    // that a slot can hold.
    for (int index : {-1, 1, 10})
    {
        SCOPED_TRACE(index);
        // A marker value: a reader that returns false must leave its output as it was, so a caller
        // has to test the result before using the vector.
        MATH_Vector untouched{9, 9, 9};
        EXPECT_EQ(COL_ItemQuery_GetObject(query, index), nullptr);
        EXPECT_EQ(COL_ItemQuery_GetKind(query, index), 0);
        EXPECT_EQ(COL_ItemQuery_GetMask(query, index), 0u);
        EXPECT_EQ(COL_ItemQuery_GetValue(query, index), 0u);
        EXPECT_EQ(COL_ItemQuery_GetSize(query, index), 0.0f);
        EXPECT_FALSE(COL_ItemQuery_GetEnd(query, index, 0, &untouched));
        EXPECT_FALSE(COL_ItemQuery_ClosestPoint(query, index, &untouched));
        ExpectNear(untouched, {9, 9, 9});
    }
    EXPECT_EQ(COL_ItemQuery_GetCount(nullptr), 0u);
    EXPECT_EQ(COL_GetItemQuery(scene.world, -1), nullptr);
}

// From the origin point, items 0 and 1 are both 1 away at y = 1 and y = -1, and item 2 is 3 away.
// A kind or mask of 0 lets everything through.
TEST_F(ItemScene, FindNearestByKindAndMaskKeepsTheEarlierOnATie)
{
    OBJ_GameObject* holder =
        Holder({LineItem({0, 1, 0}, {1, 1, 0}, 1, {0, 0, 1}, 0x1), LineItem({0, -1, 0}, {1, -1, 0}, 1, {0, 0, 1}, 0x2),
                LineItem({0, 3, 0}, {1, 3, 0}, 1, {0, 0, 1}, 0x4)},
               Placement({0, 0, 0}));
    const COL_Sphere sphere{{0, 0, 0}, 10.0f};
    ASSERT_EQ(COL_QueryItemsSphere(0, holder, &sphere), 1);
    const COL_ItemQuery* query = Slot(0);
    const MATH_Vector origin{0.5f, 0, 0};
    const MATH_Vector high{0.5f, 2.5f, 0};
    EXPECT_EQ(COL_ItemQuery_FindNearest(query, &origin, 0, 0), 0);
    // Mask 0x6 shares no bit with item 0 (0x1) but one each with items 1 (0x2) and 2 (0x4). One
    // shared bit is enough, and item 1 is the nearer of the two.
    EXPECT_EQ(COL_ItemQuery_FindNearest(query, &origin, 0, 0x6), 1);
    // At y = 2.5 item 2 is 0.5 away and item 0 is 1.5 away, so the later entry wins on distance.
    EXPECT_EQ(COL_ItemQuery_FindNearest(query, &high, 1, 0), 2);
    EXPECT_EQ(COL_ItemQuery_FindNearest(query, &high, 2, 0), -1);
    EXPECT_EQ(COL_ItemQuery_FindNearest(query, &origin, 0, 0x8), -1);
}

// When the ends meet, entry 0 is set so that the meeting place is read at the same end of both
// entries. Start on start copies b's bit, and start on end takes its opposite. For example, b
// stored from -5 to 0 and not reversed ends at the meeting place, so a is reversed to end there
// too.
TEST(ItemQueries, OrientLikeFollowsAnEndWithinATenth)
{
    struct Row
    {
        // A gap of 0.05 on each axis is about 0.087 in length, and 0.15 is about 0.26. The two
        // rows with the wide gap use pairings that would set the bit if the ends met, so a bit
        // still clear shows that nothing was done.
        float gap;         // per axis between the meeting ends
        bool startToStart; // a's start meets b's start, else a's start meets b's end
        bool bReversed;
        bool expected; // a's reversed bit afterwards (it starts cleared)
    } rows[] = {
        {0.05f, true, true, true},   {0.05f, true, false, false}, {0.05f, false, false, true},
        {0.05f, false, true, false}, {0.15f, true, true, false},  {0.15f, false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.gap << " " << row.startToStart << " " << row.bReversed);
        CollisionWorld world;
        const MATH_Vector meet{row.gap, row.gap, row.gap};
        const auto b = row.startToStart ? LineItem({0, 0, 0}, {-5, 0, 0}) : LineItem({-5, 0, 0}, {0, 0, 0});
        OBJ_GameObject* holder = world.Add({MakeLineItemElement({LineItem(meet, {5, 0, 0}), b})}, Placement({0, 0, 0}));
        const COL_Sphere sphere{{0, 0, 0}, 1.0f};
        ASSERT_EQ(COL_QueryItemsSphere(0, holder, &sphere), 1);
        COL_ItemQuery* query = COL_GetItemQuery(world.world, 0);
        ASSERT_EQ(query->count, 2u);
        // Set after the query, because the case needs b's bit in a state that the stored item does
        // not give.
        query->entries[1].flags = row.bReversed ? COL_ENTRY_REVERSED : 0;
        COL_ItemQuery_OrientLike(query, 0, 1);
        EXPECT_EQ((query->entries[0].flags & COL_ENTRY_REVERSED) != 0, row.expected);
    }
}

TEST_F(ItemScene, ConnectionsAlongAChainOfItems)
{
    // Three items: 0 from (0,0,0) to (2,0,0); 1 from (2,0,0) on to (4,0,0); 2 stored backwards from
    // (2,2,0) to (2,0,0), leaving item 0's end upward.
    OBJ_GameObject* holder =
        Holder({LineItem({0, 0, 0}, {2, 0, 0}), LineItem({2, 0, 0}, {4, 0, 0}), LineItem({2, 2, 0}, {2, 0.05f, 0})},
               Placement({0, 0, 0}));
    // The sphere reaches all three items, and the entries keep the item numbers. Item 2 stops at y
    // = 0.05, short of item 0's end, and still counts as meeting it.
    const COL_Sphere sphere{{2, 0, 0}, 5.0f};
    ASSERT_EQ(COL_QueryItemsSphere(0, holder, &sphere), 1);
    COL_ItemQuery* query = Slot(0);
    // A connection names its kind: 0 meets nothing.
    EXPECT_EQ(COL_ItemQuery_FindConnected(query, 0, 0, 0, 0), -1);
    // Mode 0 looks for items whose start or end meets entry 0's second end (2, 0, 0).
    EXPECT_EQ(COL_ItemQuery_FindConnected(query, 0, 1, 0, 0), 1);
    // A search also sets the found entry's direction so that it reads away from the meeting place.
    // Item 1 already starts there and stays as stored.
    EXPECT_EQ(query->entries[1].flags & COL_ENTRY_REVERSED, 0u);
    const MATH_Vector up{0, 1, 0};
    // Items 1 and 2 both meet the end at (2, 0, 0). Item 1 runs at right angles to up while item 2
    // leads upward, so the direction decides between them.
    EXPECT_EQ(COL_ItemQuery_FindConnectedAlong(query, 0, 1, 0, &up, 0), 2);
    // Met at its end, item 2 reads from (2,0,0) upward.
    EXPECT_EQ(query->entries[2].flags & COL_ENTRY_REVERSED, COL_ENTRY_REVERSED);
    MATH_Vector d;
    ASSERT_TRUE(COL_ItemQuery_GetDirection(query, 2, &d));
    // Stored, item 2 runs from y = 2 down to 0.05. Only with the reversed bit does it read as
    // rising by 1.95.
    EXPECT_GT(d.y, 0.0f);
    const MATH_Vector east{1, 0, 0};
    EXPECT_EQ(COL_ItemQuery_FindConnectedAlong(query, 0, 1, 0, &east, 0), 1);
    // Mode 1 follows entry 0's first end (0, 0, 0): nothing else meets it.
    EXPECT_EQ(COL_ItemQuery_FindConnected(query, 0, 1, 0, 1), -1);
    // With 2, which is neither of the two modes above, the search finds nothing.
    EXPECT_EQ(COL_ItemQuery_FindConnected(query, 0, 1, 0, 2), -1);
    // Orienting along a direction.
    COL_ItemQuery_OrientAlong(query, 1, &east);
    EXPECT_EQ(query->entries[1].flags & COL_ENTRY_REVERSED, 0u);
    const MATH_Vector west{-1, 0, 0};
    COL_ItemQuery_OrientAlong(query, 1, &west);
    // Item 1 runs toward +x, against west, so it is reversed. East agreed with it and left the bit
    // clear.
    EXPECT_EQ(query->entries[1].flags & COL_ENTRY_REVERSED, COL_ENTRY_REVERSED);

    // One entry: nothing to connect to.
    const COL_Sphere one{{0, 0, 0}, 0.5f};
    // Only item 0 comes within 0.5 of the origin. The slot held three entries before and now holds
    // one, so a new query replaces the old entries and indices kept from before lose their
    // meaning.
    ASSERT_EQ(COL_QueryItemsSphere(0, holder, &one), 1);
    ASSERT_EQ(query->count, 1u);
    EXPECT_EQ(COL_ItemQuery_FindConnected(query, 0, 1, 0, 0), -1);
}

TEST_F(ItemScene, SphereHitsStopAtTheCapacity)
{
    OBJ_GameObject* holder =
        Holder({LineItem({-4, 0, 0}, {4, 0, 0}), LineItem({-4, 5, 0}, {4, 5, 0})}, Placement({0, 0, 0}));
    const COL_Sphere sphere{{0, 0, 0}, 10.0f};
    ASSERT_EQ(COL_QueryItemsSphere(0, holder, &sphere), 1);
    const COL_ItemQuery* query = Slot(0);
    // Filled with -1 so that places the call did not write can be told from a real index of 0.
    int indices[4] = {-1, -1, -1, -1};
    MATH_Vector points[4] = {};
    const MATH_Vector centre{0, 0, 0};
    ASSERT_EQ(COL_ItemQuery_SphereHits(query, &centre, 1.0f, 0, 0, indices, points, 1), 1);
    // Item 0 crosses the unit sphere at x = 1 and x = -1, but there is room for one hit. The
    // second index stays -1, so nothing is written past the capacity.
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], -1);
    // The larger parameter first.
    ExpectNear(points[0], {1, 0, 0});
    ASSERT_EQ(COL_ItemQuery_SphereHits(query, &centre, 1.0f, 0, 0, indices, points, 4), 2);
    ExpectNear(points[1], {-1, 0, 0});
    const MATH_Vector between{0, 2.5f, 0};
    // The point is 2.5 from both items and the radius is 3, so each is crossed at x = ±1.66, the
    // root of 9 - 6.25, well within its ends at ±4. That gives two hits for each item, with item
    // 1's last.
    EXPECT_EQ(COL_ItemQuery_SphereHits(query, &between, 3.0f, 0, 0, indices, points, 4), 4);
    EXPECT_EQ(indices[3], 1);
    EXPECT_EQ(COL_ItemQuery_SphereHits(query, &centre, 1.0f, 2, 0, indices, points, 4), 0);
}

// The row whose z component is largest in size decides. With x at 0.6 and z at -0.8, z wins and
// the items make a half turn about x. With z at +0.8 the object counts as upright and the items
// are reset.
TEST(ItemQueries, UprightChoosesTheTurnFromTheRowHeights)
{
    const MATH_Vector pivot{1, 2, 3};
    struct Row
    {
        const char* name;
        MATH_Vector x, y, z; // the rows
        // Null stands for a reset to the loaded place instead of a turn.
        const MATH_Vector* axis;
        float angle; // unused with a reset
    } rows[] = {
        {"lying on +x", {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, &MATH_YAxis, 1.5707964f},
        {"lying on -x", {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, &MATH_YAxis, -1.5707964f},
        {"lying on +y", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, &MATH_XAxis, -1.5707964f},
        {"lying on -y", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, &MATH_XAxis, 1.5707964f},
        {"upside down", {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, &MATH_XAxis, 3.1415927f},
        {"x high, z down further", {0.6f, 0, 0.6f}, {0, 1, 0}, {0, 0, -0.8f}, &MATH_XAxis, 3.1415927f},
        {"upright", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr, 0},
        {"x high, z up further", {0.6f, 0, 0.6f}, {0, 1, 0}, {0, 0, 0.8f}, nullptr, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CollisionWorld world;
        // Both items lie on the same line. The first is framed and carries a reference, the second
        // is plain, so any difference in the outcome comes from the frame.
        OBJ_GameObject* holder = world.Add(
            {MakeLineItemElement({LineItem({1, 0, 0}, {3, 0, 0}, 2, {0, 1, 0}), LineItem({1, 0, 0}, {3, 0, 0})})},
            Placement({0, 0, 0}));
        COL_LineEventList* list = COL_GetObjectItemList(holder);
        ASSERT_NE(list, nullptr);
        // Moved away from the loaded place, so that a reset shows.
        const MATH_Vector shift{0, 0, 5};
        list->items[0]->Move(shift, shift);
        list->items[1]->Move(shift, shift);
        MATH_Matrix m = MATH_IdentityMatrix;
        // The rows are the object's axes in world space, so the third column holds their heights.
        m.m[0][0] = row.x.x, m.m[0][1] = row.x.y, m.m[0][2] = row.x.z;
        m.m[1][0] = row.y.x, m.m[1][1] = row.y.y, m.m[1][2] = row.y.z;
        m.m[2][0] = row.z.x, m.m[2][1] = row.z.y, m.m[2][2] = row.z.z;
        COL_UprightObjectItems(holder, &m, &pivot);
        // Where the framed item starts after the shift, before any turn. In the upside down row it
        // is (0, -2, 2) from the pivot, and a half turn about x makes that (0, 2, -2), which puts
        // it at (1, 4, 1).
        MATH_Vector start{1, 0, 5};
        MATH_Vector reference{0, 1, 0};
        if (row.axis)
        {
            MATH_Matrix turn = MATH_IdentityMatrix;
            MATH_Quaternion q;
            MATH_MatrixFromAxisAngleAtPoint(&turn, &pivot, row.axis, row.angle, &q, true);
            MATH_TransformPoint(&start, &turn, &start);
            MATH_RotateVector(&reference, &turn, &reference);
        }
        else
        {
            // A reset undoes the shift of 5 along z. The reference was never turned, so it is
            // still expected as loaded.
            start = {1, 0, 0};
        }
        ExpectNear(*list->items[0]->Point(0), start, 1e-4f);
        ExpectNear(*list->items[0]->ThirdVector(), reference, 1e-4f);
        // Plain items never turn, and keep their place on a reset.
        ExpectNear(*list->items[1]->Point(0), {1, 0, 5});
    }
}

// Both queries name the holder but also collect the other object's item, 0.5 away, so each slot
// mixes entries of a removed object with those of one that stays.
TEST_F(ItemScene, ARemovedObjectLeavesBothSlots)
{
    OBJ_GameObject* holder = Holder({LineItem({0, 0, 0}, {1, 0, 0})}, Placement({0, 0, 0}));
    OBJ_GameObject* other = Holder({LineItem({0, 0, 0.5f}, {1, 0, 0.5f})}, Placement({0, 0, 0}));
    const COL_Sphere sphere{{0.5f, 0, 0}, 1.0f};
    ASSERT_EQ(COL_QueryItemsSphere(0, holder, &sphere), 1);
    ASSERT_EQ(COL_QueryItemsSphere(1, holder, &sphere), 1);
    ASSERT_EQ(Slot(0)->count, 2u);
    COL_ForgetObject(scene.world, holder);
    for (int slot = 0; slot < 2; ++slot)
    {
        SCOPED_TRACE(slot);
        const COL_ItemQuery* query = Slot(slot);
        EXPECT_EQ(query->object, nullptr);
        // The order of entries from different objects is not fixed by this test, so it looks up
        // which of the two belongs to the object that stays.
        const int kept = COL_ItemQuery_GetObject(query, 0) == other ? 0 : 1;
        EXPECT_EQ(COL_ItemQuery_GetObject(query, kept), other);
        EXPECT_EQ(COL_ItemQuery_GetObject(query, 1 - kept), nullptr);
        MATH_Vector v;
        // An entry whose object is gone can no longer be read in world space, and its readers
        // return false. Code holding an entry index across a removal must check for this.
        EXPECT_FALSE(COL_ItemQuery_GetEnd(query, 1 - kept, 0, &v));
    }
}

TEST_F(ItemScene, AtRestByPositionAndSpin)
{
    OBJ_GameObject* mover = scene.AddMover({1, 2, 3}, 0.5f, 0x4);
    EXPECT_TRUE(COL_IsAtRest(mover));
    COL_ZoneSet* set = COL_GetZoneSet(mover);
    // Rest is judged by comparing the previous matrix with the current one. A difference of
    // 0.00005 still counts as rest, and the further 0.0002 makes 0.00025, which does not.
    set->previous->m[3][0] += 0.00005f;
    EXPECT_TRUE(COL_IsAtRest(mover));
    set->previous->m[3][0] += 0.0002f;
    EXPECT_FALSE(COL_IsAtRest(mover));
    // Puts the positions level again, so that the spin below is the only thing that can break the
    // rest.
    set->previous->m[3][0] = mover->matrices[0].m[3][0];
    DYN_DynamicsData* record = mover->base->dynamics;
    // Must come before the writes to the angular vector, which go through the rotation record that
    // these flags provide.
    DYN_ChangeFlags(record, 0x10004, record->flags);
    record->rotation->angular = {0, 0, 0.1f};
    EXPECT_FALSE(COL_IsAtRest(mover));
    record->rotation->angular = {0, 0, 0};
    EXPECT_TRUE(COL_IsAtRest(mover));
    // An object that was not added as a mover counts as at rest.
    EXPECT_TRUE(COL_IsAtRest(scene.Add({}, Placement({0, 0, 0}))));
}

// A unit box body resting on a floor at z = 0 with its centre at (0, 0, 0.5), optionally carrying line
// items of its own; the floor carries a framed item along the body's edge at x = 0.5.
struct TipScene
{
    explicit TipScene(const std::vector<tvm_tools::LineEventDesc>& own = {})
    {
        // A body with items of its own needs an element to carry them and one more flag. Without
        // items the plain mover is enough.
        body = own.empty() ? scene.AddMover({0, 0, 0.5f}, 0.5f, 0x4)
                           : scene.AddMover({0, 0, 0.5f}, 0.5f, 0x4 | 0x100, {MakeLineItemElement(own)});
        record = body->base->dynamics;
        record->inverseMass = 1.0f;
        // The flags come first because the inertia and pivot below are written through the
        // rotation record.
        DYN_ChangeFlags(record, 0x10004, record->flags);
        // The tip takes its spin axis from this force's direction, so it has to be set even though
        // no step is run.
        record->force->vectors[0] = {0, 0, -9.81f};
        // Diagonal terms whose half sides come out at 0.5.
        record->rotation->inertia = MATH_IdentityMatrix;
        for (int i = 0; i < 3; ++i)
        {
            record->rotation->inertia.m[i][i] = 2.0f / 3.0f;
        }
        record->rotation->pivot = {0, 0, 0};
    }

    // The item belongs to a separate object, since the body's own items are not used for tipping.
    // Its line at x = 0.5, z = 0 is the body's lower edge on the +x side.
    void Floor(const MATH_Vector& reference)
    {
        scene.Add({MakeLineItemElement({LineItem({0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, 2, reference)})},
                  Placement({0, 0, 0}), 50.0f);
    }

    // Adds the contact straight to the world's list, so no collision step is needed. Ground and
    // wall reports differ here by their flags alone.
    void Report(std::uint32_t flags, const MATH_Vector& point)
    {
        scene.world->reports[scene.world->reportCount++] = {body,    nullptr, point, {}, {0, 0, 1},
                                                            nullptr, flags,   -1,    -1, 0};
    }

    MATH_Vector Velocity() const
    {
        MATH_Vector v;
        DYN_GetVelocity(record, &v);
        return v;
    }

    CollisionWorld scene;
    OBJ_GameObject* body = nullptr;
    DYN_DynamicsData* record = nullptr;
};

// A tip needs a body record, a report near the item, and a reference pointing from the edge toward
// the body. The item is at x = 0.5 and the body's centre at x = 0, so -x qualifies and +x does
// not.
TEST(TipBody, TipsOverTheItemAlongTheSupportingEdge)
{
    struct Row
    {
        const char* name;
        MATH_Vector reference;
        std::uint32_t reportFlags; // 0: no report
        MATH_Vector contact;
        bool bodyRecord;
        int expected;
    } rows[] = {
        {"ground contact at the edge", {-1, 0, 0}, COL_RF_GROUND, {0.5f, 0, 0}, true, 1},
        {"wall contact when no ground", {-1, 0, 0}, COL_RF_WALL, {0.5f, 0, 0}, true, 1},
        {"reference pointing away", {1, 0, 0}, COL_RF_GROUND, {0.5f, 0, 0}, true, 0},
        {"contact at the far edge", {-1, 0, 0}, COL_RF_GROUND, {-0.5f, 0, 0}, true, 0},
        {"no report", {-1, 0, 0}, 0, {0.5f, 0, 0}, true, 0},
        {"no body record", {-1, 0, 0}, COL_RF_GROUND, {0.5f, 0, 0}, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TipScene tip;
        tip.Floor(row.reference);
        if (row.reportFlags)
        {
            tip.Report(row.reportFlags, row.contact);
        }
        if (!row.bodyRecord)
        {
            // Takes the rotation record away again, which is why the refused branch below tests
            // the pointer before reading the spin.
            DYN_ChangeFlags(tip.record, 0x4, tip.record->flags);
        }
        ASSERT_EQ(DYN_TipBody(tip.body, 2.0f, 3.0f), row.expected);
        if (row.expected)
        {
            // Pushed along the item's reference; spun about reference x gravity.
            ExpectNear(tip.Velocity(), {-2, 0, 0});
            // Reference (-1, 0, 0) crossed with the downward direction (0, 0, -1) gives (0, -1,
            // 0), and the second speed of 3 makes it (0, -3, 0). The force's size of 9.81 does not
            // enter.
            ExpectNear(tip.record->rotation->angular2, {0, -3, 0});
        }
        else
        {
            ExpectNear(tip.Velocity(), {0, 0, 0});
            if (tip.record->rotation)
            {
                ExpectNear(tip.record->rotation->angular2, {0, 0, 0});
            }
        }
    }
}

// The own item is given in the body's space. With the body at z = 0.5, its z of -0.5 lands at 0,
// on the same edge that the floor's item uses.
TEST(TipBody, TheBodysOwnItemsAndNonFiniteSpeedsAreRefused)
{
    // The body's own item along the same edge is skipped.
    TipScene tip({LineItem({0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, 2, {-1, 0, 0})});
    tip.Report(COL_RF_GROUND, {0.5f, 0, 0});
    EXPECT_EQ(DYN_TipBody(tip.body, 2.0f, 3.0f), 0);
    tip.Floor({-1, 0, 0});
    EXPECT_EQ(DYN_TipBody(tip.body, std::numeric_limits<float>::quiet_NaN(), 3.0f), 0);
    EXPECT_EQ(DYN_TipBody(tip.body, 2.0f, std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(DYN_TipBody(tip.body, 2.0f, 3.0f), 1);
    // Exactly one push of 2 shows that the refused calls before it left nothing behind. Had the
    // infinite spin call still pushed, this would read -4.
    ExpectNear(tip.Velocity(), {-2, 0, 0});
}

TEST(TipBody, AFactorOf0AndAnInertiaNoBoxHasAreRefused)
{
    for (bool zeroFactor : {true, false})
    {
        SCOPED_TRACE(zeroFactor ? "factor 0" : "negative difference");
        TipScene tip;
        tip.Floor({-1, 0, 0});
        tip.Report(COL_RF_GROUND, {0.5f, 0, 0});
        if (zeroFactor)
        {
            // The other scenes use 1.0 here. With 0 the tip is refused before any change to the
            // body.
            tip.record->inverseMass = 0.0f;
        }
        else
        {
            // For a box, the square of one side goes with the sum of the other two terms minus its
            // own. Here that is 2/3 + 2/3 - 5, which is negative, so no side length exists.
            tip.record->rotation->inertia.m[0][0] = 5.0f;
        }
        // Momentum is compared instead of velocity, because a velocity worked out with a factor of
        // 0 would read 0 even if a push had been stored.
        const MATH_Vector momentum = tip.record->momentum;
        EXPECT_EQ(DYN_TipBody(tip.body, 2.0f, 3.0f), 0);
        ExpectNear(tip.record->momentum, momentum);
        ExpectNear(tip.record->rotation->angular2, {0, 0, 0});
    }
}

} // namespace itemquery_test
