// The report natives over a hand-built report array: the filter classes, sides, selectors fed back, the
// conversions and the bounds of the script arrays.
#include "engine/ai/natives/aicolreports.h"

#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "platform/addr32.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace aicolreports_test
{
// A script array of n elements of the given number of words, with its dimension word in front.
struct ScriptArray
{
    // elementWords must be 1 for Objects() and 3 for Vectors(), because the views assume that much
    // room for each element. The two extra words are the dimension in front and the guard behind.
    ScriptArray(std::int32_t n, std::int32_t elementWords)
        : words(1 + static_cast<std::size_t>(n * elementWords) + 1, 0xDDDDDDDDu)
    {
        words[0] = static_cast<std::uint32_t>(n);
    }
    AI_ColObjects Objects() { return {words.data() + 1, static_cast<std::int32_t>(words[0])}; }
    AI_ColVectors Vectors()
    {
        // The length counts vectors, not words, although both views share the same storage.
        return {reinterpret_cast<MATH_Vector*>(words.data() + 1), static_cast<std::int32_t>(words[0])};
    }
    // The word just past the elements: never written.
    std::uint32_t Guard() const { return words.back(); }

    std::vector<std::uint32_t> words;
};

struct ReportNatives : testing::Test
{
    void SetUp() override
    {
        // Only me carries identity 0x100, which the first-object collection asks for. The floor is
        // a plain object added without zones.
        me = scene.AddMover({0, 0, 0}, 0.5f, 0x100, {MakeSphereElement({0, 0, 0}, 0.5f)});
        b = scene.AddMover({1, 0, 0}, 0.5f);
        c = scene.AddMover({2, 0, 0}, 0.5f);
        floor = scene.Add({}, Placement({0, 0, 0}));
        // The last field, 0xFFFF, stands for "no index" and is read back as -1; the 9 is what the
        // material byte native returns.
        material = {0x11, {0.5f, 0.25f}, 7, 9, 0xFFFF};
    }

    // Reports are numbered in the order of these calls, which is what Index() refers to. The
    // default point is not zero because a zero point counts as null and would be skipped by the
    // point search.
    void Add(OBJ_GameObject* first, OBJ_GameObject* second, std::uint32_t flags, const MATH_Vector& normal,
             const MATH_Vector& point = {1, 1, 1}, COL_SurfaceMaterial* surface = nullptr)
    {
        COL_Report& r = scene.world->reports[scene.world->reportCount++];
        r = {first, second, point, {0.5f, 0, 0}, normal, surface, flags, -1, -1, 0};
    }

    static MATH_Vector Normal(OBJ_GameObject* object, std::int32_t selector)
    {
        // Starts at nines so that an expected zero vector must have been written by the native.
        MATH_Vector v{9, 9, 9};
        AI_Col_GetReportNormal(object, selector, &v);
        return v;
    }

    CollisionWorld scene;
    OBJ_GameObject *me, *b, *c, *floor;
    COL_SurfaceMaterial material;
};

bool Equal(const MATH_Vector& a, const MATH_Vector& b)
{
    // Exact on purpose, since the values are copied or negated. -0 and 0 compare equal, so the
    // sign of a zero does not matter.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// A selector with the top bit set names a report by its place in the array, so Index(1) is
// 0x80000001. Otherwise it is a mask of report flags.
constexpr std::int32_t Index(std::uint32_t i)
{
    return static_cast<std::int32_t>(0x80000000u | i);
}

TEST_F(ReportNatives, TheFilterTreatsOptInAndRequiredBitsApart)
{
    struct Row
    {
        std::uint32_t flags;
        std::int32_t mask;
        std::int32_t single;
        std::int32_t collected;
    };
    // A report with 0x1000 is passed over unless the mask asks for that bit. For flags 0x1 and
    // mask 0x3 the single lookup wants every mask bit and fails, while the collection is content
    // with one. The last row is refused by both although 0x1 matches, because its top bit is not
    // asked for.
    for (const Row& row : {Row{0x1000, 0, 0, 0}, Row{0x1000, 0x1000, 1, 1}, Row{0x1, 0x3, 0, 1}, Row{0x3, 0x3, 1, 1},
                           Row{0x40000000, 0x40000000, 1, 1}, Row{0x80000001, 0x1, 0, 0}})
    {
        SCOPED_TRACE(row.flags);
        // Each row must see its own report alone.
        scene.world->reportCount = 0;
        Add(me, floor, row.flags, {0, 0, 1});
        EXPECT_EQ(AI_Col_HasReport(me, row.mask), row.single);
        ScriptArray points(4, 3);
        EXPECT_EQ(AI_Col_CollectReportPoints(me, points.Vectors(), 4, row.mask), row.collected);
    }
}

TEST_F(ReportNatives, TheZoneSetsContactStateAnswersMaskBit16)
{
    Add(me, floor, 0x1, {0, 0, 1});
    COL_GetZoneSet(me)->contactState = COL_CS_STILL_IN_CONTACT;
    EXPECT_EQ(AI_Col_HasReport(me, 0x10000), 2);
    COL_GetZoneSet(me)->contactState = 0;
    // The report added above does match bit 0x1, yet the answer is 0: once bit 16 is in the mask,
    // the zone set's state alone decides.
    EXPECT_EQ(AI_Col_HasReport(me, 0x10001), 0) << "the reports are not looked at";
}

TEST_F(ReportNatives, SidesSelectorsAndPoints)
{
    // Report 0 does not involve me. A mask search from me must pass over it, but an index reaches
    // it all the same.
    Add(b, floor, 0x1, {0, 0, 1}, {0, 0, 0});
    Add(b, me, 0x1, {1, 0, 0}, {-0.0f, 0, 0});
    Add(b, me, 0x1, {1, 0, 0}, {4, 0, 0});
    EXPECT_TRUE(Equal(Normal(me, 0x1), {-1, -0.0f, -0.0f})) << "me second: negated";
    EXPECT_TRUE(Equal(Normal(me, Index(1)), {1, 0, 0})) << "by index: as stored";
    MATH_Vector point{};
    AI_Col_GetReportPoint(me, 0x1, &point);
    EXPECT_TRUE(Equal(point, {4, 0, 0})) << "(-0, 0, 0) counts as null and is skipped";
    EXPECT_EQ(AI_Col_GetReportOtherObject(me, 0x1), b);
    // me is on neither side of report 0, and the second object is given.
    EXPECT_EQ(AI_Col_GetReportOtherObject(me, Index(0)), floor);

    // -1, the first index past the three reports, and one far beyond. Each native has its own none
    // value: a zero vector, null, 0 and, for the material index, -1.
    for (std::int32_t selector : {-1, Index(3), Index(0x7FFF)})
    {
        SCOPED_TRACE(selector);
        EXPECT_TRUE(Equal(Normal(me, selector), {0, 0, 0}));
        EXPECT_EQ(AI_Col_GetReportOtherObject(me, selector), nullptr);
        EXPECT_EQ(AI_Col_GetReportMaterialFlags(me, selector), 0);
        EXPECT_EQ(AI_Col_GetReportMaterialIndex(me, selector), -1);
    }
}

TEST_F(ReportNatives, AFoundSelectorFedBackNamesTheSameReport)
{
    COL_SurfaceMaterial other = {0x2, {1.5f, 2.5f}, 3, 4, 43};
    Add(me, floor, 0x1, {0, 0, 1}, {1, 1, 1}, &material);
    Add(me, floor, 0x1, {0, 0, 1}, {1, 1, 1}, &other);
    // The first material has flags 0x11 and so lacks 0x2; the second matches. The answer is an
    // index selector that the other natives accept directly.
    const std::int32_t found = AI_Col_FindReportByMaterial(me, 0x1, 0x2);
    EXPECT_EQ(found, Index(1));
    EXPECT_EQ(AI_Col_GetReportMaterialFlags(me, found), 0x2);
    EXPECT_EQ(AI_Col_GetReportMaterialIndex(me, found), 43);
    EXPECT_EQ(AI_Col_GetReportMaterialIndex(me, Index(0)), -1) << "an index of 0xFFFF";
    EXPECT_EQ(AI_Col_GetReportMaterialByte(me, Index(0)), 9);
    // Neither material has 0x100. The -1 can be passed on without a check, as the next lines show.
    const std::int32_t missing = AI_Col_FindReportByMaterial(me, 0x1, 0x100);
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(AI_Col_GetReportMaterialFlags(me, missing), 0) << "-1 fed back selects nothing";
}

TEST_F(ReportNatives, CollectedObjectsAreListedOnceWithinTheArray)
{
    // Three different objects in five reports. With room for two, b must take one place only, c
    // the other, and the floor is left out.
    for (OBJ_GameObject* other : {b, b, b, c, floor})
    {
        Add(me, other, 0x1, {0, 0, 1});
    }
    ScriptArray two(2, 1);
    // The capacity of 10 is larger than the array, so the array's own dimension has to stop the
    // writing.
    EXPECT_EQ(AI_Col_CollectReportObjects(me, two.Objects(), 10, 0x1), 2);
    EXPECT_EQ(two.words[1], ADDR32_FromPtr(b));
    EXPECT_EQ(two.words[2], ADDR32_FromPtr(c));
    EXPECT_EQ(two.Guard(), 0xDDDDDDDDu);
    ScriptArray none(0, 1);
    EXPECT_EQ(AI_Col_CollectReportObjects(me, none.Objects(), 10, 0x1), 0);
    EXPECT_EQ(none.Guard(), 0xDDDDDDDDu);
}

TEST_F(ReportNatives, ContactsAverageWithCapacityZero)
{
    ScriptArray points(1, 3), normals(1, 3), offsets(0, 3);
    // Capacity 0 asks for averages instead of lists. Without a matching report the averages are
    // written as zero, so old contents do not remain.
    EXPECT_EQ(AI_Col_CollectReportContacts(me, points.Vectors(), normals.Vectors(), offsets.Vectors(), 0, 0x1), 0);
    EXPECT_TRUE(Equal(points.Vectors().items[0], {0, 0, 0}));
    EXPECT_TRUE(Equal(normals.Vectors().items[0], {0, 0, 0}));
    EXPECT_EQ(offsets.Guard(), 0xDDDDDDDDu) << "an array of dimension 0 is not written";

    Add(me, floor, 0x1, {0, 0, 1}, {2, 0, 0});
    Add(me, floor, 0x1, {0, 0, 1}, {4, 0, 0});
    // The return value is the number of reports averaged, not the number of entries written: x
    // values 2 and 4 give one point at 3.
    EXPECT_EQ(AI_Col_CollectReportContacts(me, points.Vectors(), normals.Vectors(), offsets.Vectors(), 0, 0x1), 2);
    EXPECT_TRUE(Equal(points.Vectors().items[0], {3, 0, 0}));
    // With a capacity above 0 lists are wanted, and the offsets array of dimension 0 makes the
    // whole call yield nothing, even though the other arrays have room.
    EXPECT_EQ(AI_Col_CollectReportContacts(me, points.Vectors(), normals.Vectors(), offsets.Vectors(), 5, 0x1), 0)
        << "a list needs room in every array";
}

TEST_F(ReportNatives, CancellingNormalsFallBackToTheFirstSidedNormal)
{
    Add(me, floor, 0x1, {0, 0, 1});
    Add(me, floor, 0x1, {0, 0, -1});
    MATH_Vector sum{};
    // The two normals add up to zero, which gives no direction, so the first one is returned and
    // the call still counts as successful.
    EXPECT_EQ(AI_Col_SumReportNormals(me, 0x1, &sum), 1);
    EXPECT_TRUE(Equal(sum, {0, 0, 1}));
    // No report has 0x2. The earlier sum is overwritten with zero, so the output must not be taken
    // for a kept value.
    EXPECT_EQ(AI_Col_SumReportNormals(me, 0x2, &sum), 0);
    EXPECT_TRUE(Equal(sum, {0, 0, 0}));
}

TEST_F(ReportNatives, TheOpposingSearchKeepsTheMostOpposedBelowTheBound)
{
    // Against the direction (1, 0, 0) the three normals give -0.5, -0.4 and 0.2.
    Add(me, b, 0x80, {-0.5f, 0, 0});
    Add(me, c, 0x80, {-0.4f, 0, 0});
    Add(me, floor, 0x80, {0.2f, 0, 0});
    const MATH_Vector direction{1, 0, 0};
    struct Row
    {
        float threshold;
        OBJ_GameObject* found;
        std::int32_t index;
    };
    // A normal qualifies when its product is at or below the negated threshold: 0.5 still accepts
    // -0.5, while 0.6 accepts nothing. The index is 0 both for a hit on report 0 and for no hit,
    // so a caller has to test the returned object.
    for (const Row& row : {Row{0.0f, b, 0}, Row{0.45f, b, 0}, Row{0.5f, b, 0}, Row{0.6f, nullptr, 0}})
    {
        SCOPED_TRACE(row.threshold);
        // 99 is no valid answer here, so it shows that the index is written even when nothing is
        // found.
        std::int32_t index = 99;
        EXPECT_EQ(AI_Col_FindReportAgainstDir(me, &direction, row.threshold, &index), row.found);
        EXPECT_EQ(index, row.index);
    }
}

TEST_F(ReportNatives, DistinctNormalsAreBoundedByTheArray)
{
    // The first two normals differ by only 0.0005 and count as one, which leaves three distinct
    // ones out of four.
    for (float x : {0.0f, 0.0005f, 0.5f, 1.0f})
    {
        Add(me, floor, 0x1, {x, 0, 1});
    }
    ScriptArray two(2, 3);
    EXPECT_EQ(AI_Col_CollectReportNormals(me, two.Vectors(), 0x1), 2);
    EXPECT_EQ(two.Guard(), 0xDDDDDDDDu);
    ScriptArray many(8, 3);
    EXPECT_EQ(AI_Col_CollectReportNormals(me, many.Vectors(), 0x1), 3);
}

TEST_F(ReportNatives, FirstObjectsNeedIdentity0x100AndThePositiveSide)
{
    // In these reports me is second. The floor's report has only 0x1 and fails the mask 0x3, and
    // the normals of b and c point to opposite sides.
    Add(b, me, 0x3, {1, 0, 0});
    Add(c, me, 0x3, {-1, 0, 0});
    Add(floor, me, 0x1, {1, 0, 0});
    const MATH_Vector along{1, 0, 0};
    ScriptArray out(4, 1);
    EXPECT_EQ(AI_Col_CollectReportFirstObjects(me, out.Objects(), &along, 0x3), 1);
    EXPECT_EQ(out.words[1], ADDR32_FromPtr(b));
    // A zero direction has no positive side, so the side test falls away and c is listed along
    // with b.
    const MATH_Vector none{};
    EXPECT_EQ(AI_Col_CollectReportFirstObjects(me, out.Objects(), &none, 0x3), 2);
    // b is the first object in a report but was created without the identity, which is checked for
    // the asking object.
    EXPECT_EQ(AI_Col_CollectReportFirstObjects(b, out.Objects(), &none, 0), 0) << "no identity 0x100";
}

} // namespace aicolreports_test
