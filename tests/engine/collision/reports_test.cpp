// Reports made, merged, mirrored, filtered and applied, on a world whose report array and test context are
// filled by hand.
#include "engine/collision/reports.h"

#include "engine/collision/colpass.h"
#include "engine/collision/colset.h"
#include "engine/collision/reportqueries.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/anistep.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace reports_test
{
// Feeds contacts to the collision code by hand and checks what becomes of them. Add appends a
// report for the pair last set by Pair, COL_FilterReports merges, mirrors or supersedes reports,
// and COL_ApplyReports moves the object. Superseding sets a flag and leaves the record in its
// slot, so tests can name reports by the order in which they were added. COL_Context is global and
// carries the pair, the counts and the threshold from call to call, so the fixture starts it
// afresh for each test, and table rows do so again.
struct ReportScene : testing::Test
{
    void SetUp() override
    {
        mover = scene.AddMover({0, 0, 1}, 0.5f);
        floor = scene.Add({MakeBoxElement({-5, -5, -1}, {5, 5, 0})}, Placement({0, 0, 0}));
        Reset();
    }
    // The context outlives the fixture, and the contact test's last row leaves a threshold of 0 in
    // it.
    void TearDown() override { COL_Context.groundThreshold = 0.5f; }

    // Table rows call this so that Report(0) is again the first report of their own case.
    void Reset()
    {
        StartTestContext(scene.world);
        Pair(mover, floor);
    }

    // Later Add calls report for this pair until it is changed. An other without a collision set
    // leaves collisionSet null. The null element and face record fit contacts whose vectors come
    // from the caller and not from a tested face.
    void Pair(OBJ_GameObject* object, OBJ_GameObject* other)
    {
        COL_SetTestPair(object, other);
        COL_Context.zoneSet = COL_GetZoneSet(object);
        COL_Context.collisionSet = COL_GetCollisionSet(other) ? COL_GetCollisionSet(other)->elements[0] : nullptr;
        COL_Context.element = nullptr;
        COL_Context.faceRecord = nullptr;
        COL_Context.toOtherLocal = MATH_IdentityMatrix;
    }

    // Takes the correction before the normal, while COL_AddReport takes the normal first. Both are
    // vectors, so a swap would still compile.
    void Add(std::uint32_t flags, const MATH_Vector& correction, const MATH_Vector& normal,
             const MATH_Vector& point = {0, 0, 0})
    {
        COL_AddReport(&point, &normal, &correction, 0, flags, -1, -1, &COL_Context);
    }

    COL_Report& Report(std::uint32_t i) { return scene.world->reports[i]; }

    std::uint16_t State(OBJ_GameObject* object) { return *COL_ContactState(object); }

    CollisionWorld scene;
    OBJ_GameObject* mover = nullptr;
    OBJ_GameObject* floor = nullptr;
};

constexpr std::uint32_t GroundOverlap = COL_RF_GROUND | COL_RF_OVERLAP;
constexpr std::uint32_t WallOverlap = COL_RF_WALL | COL_RF_OVERLAP;

TEST_F(ReportScene, TheThousandAndFirstContactIsDroppedAndCounted)
{
    // Each contact has its own x, 0 to 1000, so the report in the last slot (999) can be told from
    // the one refused (1000).
    for (int i = 0; i < 1001; ++i)
    {
        Add(GroundOverlap, {0, 0, 0.1f}, {0, 0, 1}, {static_cast<float>(i), 0, 0});
    }
    EXPECT_EQ(scene.world->reportCount, COL_MAX_REPORTS);
    EXPECT_EQ(COL_Context.reportCount, COL_MAX_REPORTS);
    EXPECT_EQ(COL_Context.droppedContacts, 1u);
    EXPECT_EQ(COL_HasReport(mover, scene.world, COL_RF_GROUND), 1);
    EXPECT_EQ(COL_GetReportPoint(mover, scene.world, static_cast<std::int32_t>(0x80000000u | 999))->x, 999.0f);
}

// No filter runs here: the superseding happens as COL_AddReport takes the second report. The two
// normals have a dot of 0.995, about 6 degrees apart, which is near enough to count as one wall.
// On the tie at 0.1 the report at index 0 gives way.
TEST_F(ReportScene, OverlappingWallDuplicatesKeepTheLargerCorrectionAndOnATieTheNewer)
{
    struct Row
    {
        float first, second;
        std::uint32_t supersededIndex;
    };
    for (const Row& row : {Row{0.1f, 0.2f, 0}, Row{0.2f, 0.1f, 1}, Row{0.1f, 0.1f, 0}})
    {
        Reset();
        Add(WallOverlap, {row.first, 0, 0}, {1, 0, 0});
        Add(WallOverlap, {row.second, 0, 0}, {0.995f, 0.0998f, 0});
        EXPECT_TRUE(Report(row.supersededIndex).flags & COL_RF_SUPERSEDED) << row.first << " " << row.second;
        EXPECT_FALSE(Report(1 - row.supersededIndex).flags & COL_RF_SUPERSEDED);
    }
    Reset();
    Add(WallOverlap, {0.1f, 0, 0}, {1, 0, 0});
    Add(WallOverlap, {0.2f, 0, 0}, {0, 1, 0});
    EXPECT_FALSE((Report(0).flags | Report(1).flags) & COL_RF_SUPERSEDED) << "normals apart";
}

TEST_F(ReportScene, AFloorSupersedesTheWallAndOnlyTheGroundCorrectionMoves)
{
    Add(GroundOverlap, {0, 0, 0.2f}, {0, 0, 1});
    Add(WallOverlap, {0.3f, 0, 0}, {1, 0, 0});
    // The wall is superseded before anything moves, so the mover rises from z = 1 to 1.2 and its x
    // stays 0 instead of becoming 0.3. Just the mover is noted, not the floor.
    COL_ApplyReports(&COL_Context);
    EXPECT_TRUE(Report(1).flags & COL_RF_SUPERSEDED);
    EXPECT_TRUE(State(mover) & 0x10);
    ASSERT_EQ(COL_Context.notedCount, 1);
    EXPECT_EQ(COL_Context.notedObjects[0], mover);
    EXPECT_FLOAT_EQ(mover->matrices[0].m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(mover->matrices[0].m[3][2], 1.2f);
}

TEST_F(ReportScene, GroundReportsMergeIntoTheFirstWithTheLargestVerticalCorrection)
{
    Add(GroundOverlap, {0, 0, 0.1f}, {0, 0, 1}, {1, 0, 0});
    Add(GroundOverlap | COL_RF_FACE, {0, 0, 0.3f}, {0, 0.6f, 0.8f}, {2, 0, 0});
    Add(GroundOverlap, {0, 0, 0.2f}, {0, 0, 1}, {3, 0, 0});
    // The z corrections are 0.1, 0.3 and 0.2. The first report keeps its slot and its point (x =
    // 1) but takes the second's correction and normal and gains COL_RF_FACE from it.
    COL_FilterReports(&COL_Context);
    EXPECT_FLOAT_EQ(Report(0).correction.z, 0.3f);
    EXPECT_FLOAT_EQ(Report(0).point.x, 1.0f);
    EXPECT_FLOAT_EQ(Report(0).normal.y, 0.6f);
    EXPECT_EQ(Report(0).flags, GroundOverlap | COL_RF_FACE);
    EXPECT_TRUE(Report(1).flags & COL_RF_SUPERSEDED);
    EXPECT_TRUE(Report(2).flags & COL_RF_SUPERSEDED);
}

TEST_F(ReportScene, ComputeContactClassifiesRejectsAndPushes)
{
    struct Row
    {
        const char* name;
        float threshold;
        MATH_Vector normal;
        float centreDistance;   // from the contact point along the normal
        float previousDistance; // the same for the previous centre
        std::uint32_t flagsIn;
        std::uint32_t expected; // bits that must be set
        std::uint16_t stateBits;
        MATH_Vector correction;
    };
    const float c = std::sqrt(0.75f);
    const float s = std::sqrt(0.96f);
    // The contact point is the origin and the radius 0.5, so a centre 0.3 out along the normal is
    // 0.2 too deep. Ground is pushed along z alone, by 0.2 divided by the normal's z: 0.2 / 0.5 =
    // 0.4 in the first row and 0.2 / -0.2 = -1 in the negative-threshold row. With a normal z of 0
    // that division has no result, so the last row expects COL_RF_NO_CORRECTION and no push.
    const Row rows[] = {
        {"normal z at the threshold is ground",
         0.5f,
         {c, 0, 0.5f},
         0.3f,
         1.0f,
         COL_RF_OVERLAP | COL_RF_FACE,
         COL_RF_GROUND,
         0,
         {0, 0, 0.4f}},
        {"below minus the threshold is a ceiling",
         0.5f,
         {0, 0, -1},
         0.3f,
         1.0f,
         COL_RF_OVERLAP | COL_RF_FACE,
         COL_RF_CEILING,
         0,
         {0, 0, -0.2f}},
        {"the top of a cylinder is a wall", 0.5f, {0, 0, 1}, 0.3f, 1.0f, 0x420, COL_RF_WALL, 0, {0, 0, 0}},
        {"a previous centre behind the face is rejected",
         0.5f,
         {0, 0, 1},
         0.3f,
         -1.0f,
         COL_RF_OVERLAP | COL_RF_FACE,
         COL_RF_GROUND | COL_RF_SUPERSEDED | COL_RF_REJECTED,
         0,
         {0, 0, 0}},
        {"a negative threshold pushes along minus up",
         -0.5f,
         {s, 0, -0.2f},
         0.3f,
         1.0f,
         COL_RF_OVERLAP | COL_RF_FACE,
         COL_RF_GROUND,
         COL_CS_NOT_GROUND,
         {0, 0, -1.0f}},
        {"a threshold of 0 makes a vertical face ground without a push",
         0.0f,
         {1, 0, 0},
         0.3f,
         1.0f,
         COL_RF_OVERLAP | COL_RF_FACE,
         COL_RF_GROUND | COL_RF_NO_CORRECTION,
         0,
         {0, 0, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The contact state belongs to the object and is cleared too; otherwise a bit set by an
        // earlier row could satisfy this one.
        Reset();
        *COL_ContactState(mover) = 0;
        COL_Context.groundThreshold = row.threshold;
        const MATH_Vector point{0, 0, 0};
        COL_Context.centre = {row.normal.x * row.centreDistance, row.normal.y * row.centreDistance,
                              row.normal.z * row.centreDistance};
        COL_Context.previousCentre = {row.normal.x * row.previousDistance, row.normal.y * row.previousDistance,
                                      row.normal.z * row.previousDistance};
        COL_Context.radius = 0.5f;
        std::uint32_t flags = row.flagsIn;
        // The correction starts at 9 so that rows expecting zero prove it was written.
        MATH_Vector outPoint, outNormal{0, 0, 0}, outCorrection{9, 9, 9};
        // The return is 1 for the rejected contact too; its rejection shows in the flags and the
        // zero correction.
        ASSERT_EQ(COL_ComputeContact(&point, &row.normal, &outPoint, &outNormal, &outCorrection, &flags, -1, -1,
                                     &COL_Context, nullptr),
                  1);
        EXPECT_EQ(flags & row.expected, row.expected) << std::hex << flags;
        EXPECT_EQ(State(mover) & row.stateBits, row.stateBits);
        EXPECT_NEAR(outCorrection.x, row.correction.x, 1e-4f);
        EXPECT_NEAR(outCorrection.y, row.correction.y, 1e-4f);
        EXPECT_NEAR(outCorrection.z, row.correction.z, 1e-4f);
    }
}

TEST_F(ReportScene, AReportGoesToTheFasterBodyAndTheReverseDuplicateWithTheLargerCorrectionStays)
{
    OBJ_GameObject* a = scene.AddMover({0, 0, 1}, 0.5f, 0x4 | 0x100, {MakeSphereElement({0, 0, 0}, 0.5f)});
    OBJ_GameObject* b = scene.AddMover({1, 0, 1}, 0.5f, 0x4 | 0x100, {MakeSphereElement({0, 0, 0}, 0.5f)});
    // The two bodies are made alike, so the larger momentum makes b the faster one.
    a->base->dynamics->momentum = {0.1f, 0, 0};
    b->base->dynamics->momentum = {2.0f, 0, 0};
    Pair(b, a);
    Add(WallOverlap, {0.05f, 0, 0}, {1, 0, 0});
    Pair(a, b);
    Add(WallOverlap, {-0.1f, 0, 0}, {-1, 0, 0});
    // Report 0 is b against a with 0.05, report 1 is a against b with 0.1. As b is faster, the
    // filter appends report 1 turned round as report 2, with parties exchanged and normal and
    // correction negated, and supersedes the original. Reports 0 and 2 now name the same pair in
    // the same order, and the larger correction, 0.1, wins.
    COL_FilterReports(&COL_Context);
    ASSERT_EQ(scene.world->reportCount, 3u);
    EXPECT_TRUE(Report(0).flags & COL_RF_SUPERSEDED) << "the smaller reverse duplicate";
    EXPECT_TRUE(Report(1).flags & COL_RF_SUPERSEDED) << "mirrored away";
    const COL_Report& mirrored = Report(2);
    EXPECT_EQ(mirrored.object, b);
    EXPECT_EQ(mirrored.other, a);
    EXPECT_FALSE(mirrored.flags & COL_RF_SUPERSEDED);
    EXPECT_FLOAT_EQ(mirrored.correction.x, 0.1f);
    EXPECT_FLOAT_EQ(mirrored.normal.x, 1.0f);
    EXPECT_EQ(mirrored.userValue, 0);
    EXPECT_TRUE(State(b) & 0x100);
}

TEST_F(ReportScene, TheFiftyFirstNotedObjectIsNeitherListedNorMarked)
{
    // Sized once, because the context keeps the addresses, and 50 long to fill the list exactly.
    std::vector<OBJ_GameObject> others(50);
    for (OBJ_GameObject& other : others)
    {
        EXPECT_EQ(COL_NoteObject(&COL_Context, &other, 0x40), 1);
    }
    EXPECT_EQ(COL_NoteObject(&COL_Context, &others[3], 0x40), 0) << "already listed";
    *COL_ContactState(mover) = 0;
    // The mover is not listed and there is no room left, so the call returns 0 and must not set
    // 0x40 in its state either.
    EXPECT_EQ(COL_NoteObject(&COL_Context, mover, 0x40), 0);
    EXPECT_EQ(COL_Context.notedCount, 50);
    EXPECT_EQ(State(mover), 0);
}

TEST_F(ReportScene, RemovingAnObjectDropsEveryReportNamingIt)
{
    OBJ_GameObject* other = scene.AddMover({3, 0, 0}, 0.5f);
    Pair(mover, floor);
    Add(GroundOverlap, {0, 0, 0.1f}, {0, 0, 1}, {1, 0, 0});
    Pair(other, floor);
    Add(GroundOverlap, {0, 0, 0.1f}, {0, 0, 1}, {2, 0, 0});
    Pair(other, mover);
    // Together with the next two this makes three neighbouring reports to remove; a removal that
    // closed the gap and then stepped on would miss one.
    Add(WallOverlap, {0.1f, 0, 0}, {1, 0, 0}, {3, 0, 0});
    Add(WallOverlap, {0.1f, 0, 0}, {1, 0, 0}, {4, 0, 0});
    Pair(mover, floor);
    Add(GroundOverlap, {0, 0, 0.1f}, {0, 0, 1}, {5, 0, 0});
    // The mover is the object of reports 0 and 4 and the other of 2 and 3. Report 1 survives and
    // moves down to index 0.
    COL_RemoveObjectReports(mover, scene.world);
    ASSERT_EQ(scene.world->reportCount, 1u);
    EXPECT_EQ(Report(0).object, other);
    EXPECT_EQ(Report(0).other, floor);
}

TEST(ReportMask, AllOfAndAnyOfMatching)
{
    struct Row
    {
        std::uint32_t flags, mask;
        bool all, any;
    };
    // Flag bits 0x1000 and 0x2000 hide a report unless the mask asks for them, 0x40000 hides one
    // from mask 0x40, and the top bit hides one even from a mask that names its remaining bits.
    // Bit 0x40000000 in a mask is not required of the flags, and a mask of 0 matches a plain
    // report. Flags 0x40 against mask 0xC0 part the two functions: all-of lacks 0x80, any-of is
    // content with 0x40.
    const Row rows[] = {
        {0x60, 0x40, true, true},      {0x40, 0x80, false, false},     {0x40, 0xC0, false, true},
        {0x40, 0x0, true, true},       {0x1040, 0x40, false, false},   {0x1040, 0x1040, true, true},
        {0x2040, 0x40, false, false},  {0x2040, 0x2040, true, true},   {0x80001040, 0x1040, false, false},
        {0x40040, 0x40, false, false}, {0x40, 0x40000040, true, true}, {0x10040, 0x10040, true, true},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(COL_ReportMatches(row.flags, row.mask), row.all) << std::hex << row.flags << " " << row.mask;
        EXPECT_EQ(COL_ReportMatchesAny(row.flags, row.mask), row.any) << std::hex << row.flags << " " << row.mask;
    }
}

// A report's correction moves an animated object's root positions (the transition player's reference and
// the first player's two stored positions) only while a transition blends.
TEST(ReportRoots, TheRootPositionsFollowTheCorrectionOnlyWhileBlending)
{
    struct Row
    {
        const char* name;
        std::uint8_t playFlags;
        std::uint8_t transitionFlags;
        bool moved;
    };
    const Row rows[] = {{"blending", ANI_PLAY_TRANSITION, 0, true},
                        {"fixed pose", ANI_PLAY_TRANSITION, ANI_TRANSITION_FIXED_POSE, false},
                        {"no transition", 0, 0, false}};
    for (const Row& row : rows)
    {
        CollisionWorld scene;
        OBJ_GameObject* mover = scene.AddMover({0, 0, 1}, 0.5f, OBJ_ID_ANIMATED);
        OBJ_GameObject* floor = scene.Add({MakeBoxElement({-5, -5, -1}, {5, 5, 0})}, Placement({0, 0, 0}));
        ANI_AnimData* animation = ANI_Get(mover);
        ASSERT_NE(animation, nullptr);
        ANI_Player first{};
        ANI_Player transition{};
        first.reference = Placement({1, 2, 3});
        transition.reference = Placement({4, 5, 6});
        *ANI_StoredVector(&first, 1) = {1, 1, 1};
        *ANI_StoredVector(&first, 2) = {2, 2, 2};
        transition.transitionFlags = row.transitionFlags;
        // The two players above are locals that end before the scene does, so the original
        // pointers are kept and put back at the end of the row.
        ANI_Player* saved[2] = {animation->players[0], animation->players[1]};
        animation->players[0] = &first;
        animation->players[1] = &transition;
        animation->playFlags = row.playFlags;

        // The global context has to be pointed at this row's world, since the previous row's is
        // gone.
        StartTestContext(scene.world);
        COL_SetTestPair(mover, floor);
        COL_Context.zoneSet = COL_GetZoneSet(mover);
        const MATH_Vector point{0, 0, 0}, normal{0, 0, 1}, correction{0.25f, 0, 0.5f};
        COL_AddReport(&point, &normal, &correction, 0, COL_RF_GROUND | COL_RF_OVERLAP, -1, -1, &COL_Context);
        COL_ApplyReports(&COL_Context);

        // The stored roots shift by the correction's 0.25 in x and 0.5 in z, or not at all. The
        // mover itself goes from z = 1 to 1.5 in all three rows.
        const float d = row.moved ? 0.5f : 0.0f;
        const float dx = row.moved ? 0.25f : 0.0f;
        EXPECT_FLOAT_EQ(mover->matrices[0].m[3][2], 1.5f) << row.name;
        EXPECT_FLOAT_EQ(transition.reference.m[3][0], 4.0f + dx) << row.name;
        EXPECT_FLOAT_EQ(transition.reference.m[3][2], 6.0f + d) << row.name;
        EXPECT_FLOAT_EQ(ANI_StoredVector(&first, 1)->z, 1.0f + d) << row.name;
        EXPECT_FLOAT_EQ(ANI_StoredVector(&first, 2)->z, 2.0f + d) << row.name;
        EXPECT_FLOAT_EQ(first.reference.m[3][2], 3.0f) << row.name << ": the first player's own reference stays";
        animation->players[0] = saved[0];
        animation->players[1] = saved[1];
    }
}

// A test context on a world without a report array keeps nothing and counts the contact as dropped.
TEST_F(ReportScene, AWorldWithoutReportsDropsTheContact)
{
    // The array is put back before the checks, so the world has it again when the fixture is torn
    // down.
    COL_Report* kept = scene.world->reports;
    scene.world->reports = nullptr;
    Add(GroundOverlap, {0, 0, 0.1f}, {0, 0, 1}, {0, 0, 0});
    scene.world->reports = kept;
    EXPECT_EQ(scene.world->reportCount, 0u);
    EXPECT_EQ(COL_Context.droppedContacts, 1u);
}

} // namespace reports_test
