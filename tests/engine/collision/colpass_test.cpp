// The collision pass on small worlds: who is tested, the rest rule, the repeat iterations and their
// put-back, the single-object pass, and the object-against-object tests.
#include "engine/collision/colpass.h"

#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/broadphase.h"
#include "engine/world/objparts.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace colpass_test
{
// Each test gets a fresh world through the scene member. Objects start with a previous matrix
// equal to their own, so a test calls SetPrevious to make one appear to have moved.
struct PassScene : testing::Test
{
    // The top face lies at z = 0, so a sphere of radius 0.5 touches it when its centre is below z
    // = 0.5.
    OBJ_GameObject* Floor() { return scene.Add({MakeBoxElement({-10, -10, -1}, {10, 10, 0})}, Placement({0, 0, 0})); }

    void SetPrevious(OBJ_GameObject* object, const MATH_Vector& position)
    {
        *COL_GetZoneSet(object)->previous = Placement(position);
    }

    MATH_Vector Position(const OBJ_GameObject* object) const
    {
        return {object->matrices[0].m[3][0], object->matrices[0].m[3][1], object->matrices[0].m[3][2]};
    }

    // Looks at the reporting object only; an object that was merely hit by another does not count.
    bool AnyReportOf(const OBJ_GameObject* object) const
    {
        for (std::uint32_t i = 0; i < scene.world->reportCount; ++i)
        {
            if (scene.world->reports[i].object == object)
            {
                return true;
            }
        }
        return false;
    }

    CollisionWorld scene;
};

// Sets the loaded box too, so that code which starts again from it sees the same bounds.
void SetBox(OBJ_GameObject* object, const MATH_Vector& min, const MATH_Vector& max)
{
    object->volume->min = object->volume->loadedMin = min;
    object->volume->max = object->volume->loadedMax = max;
}

// A sphere volume shares the fields of a box: min is the centre, max.x the radius, and all bits
// set in max.z mark it as a sphere. That pattern is a NaN, which equals nothing by value, so the
// mark can only be recognised by its bits.
void SetSphere(OBJ_GameObject* object, const MATH_Vector& centre, float radius)
{
    object->volume->min = centre;
    object->volume->max = {radius, 0, std::bit_cast<float>(0xFFFFFFFFu)};
}

// The centres are 0.8 apart and the radii add up to 1, so the two overlap. Both are linked and
// both have moved, which leaves the cleared 0x20 bit as the difference between them.
TEST_F(PassScene, AnObjectThatDoesNotCollideActivelyIsOnlyHit)
{
    OBJ_GameObject* passive = scene.AddMover({0, 0, 0}, 0.5f, 0x100, {MakeSphereElement({0, 0, 0}, 0.5f)});
    passive->secondFlags &= ~0x20u;
    OBJ_GameObject* active = scene.AddMover({0.8f, 0, 0}, 0.5f, 0x100, {MakeSphereElement({0, 0, 0}, 0.5f)});
    // Both come from z = 1, so the rest rule does not skip either of them.
    SetPrevious(passive, {0, 0, 1});
    SetPrevious(active, {0.8f, 0, 1});
    Link(passive, active);
    COL_WorldPass(scene.world);
    EXPECT_TRUE(AnyReportOf(active));
    EXPECT_FALSE(AnyReportOf(passive));
}

// The sphere reaches 0.1 into the floor, so it would be reported if it were tested. Its move of
// 0.000001 is below the limit, and the rest rule ends its test first.
TEST_F(PassScene, AnAwakeBodyAtRestIsPutBackAndStoppedAndAnAsleepOneIsLeft)
{
    for (const bool awake : {true, false})
    {
        OBJ_GameObject* floor = Floor();
        OBJ_GameObject* body = scene.AddMover({0, 0, 0.4f}, 0.5f, 0x4);
        DYN_DynamicsData* dynamics = body->base->dynamics;
        // The top bit is what tells the awake body from the asleep one.
        dynamics->flags = awake ? 0x80000001u : 0x1u;
        dynamics->momentum = {1, 0, 0};
        dynamics->acceleration = {0.0005f, 0, 0};
        body->matrices[0].m[3][2] = 0.4f + 1e-6f; // within 0.00001 of the previous position
        Link(body, floor);
        COL_WorldPass(scene.world);
        EXPECT_FALSE(AnyReportOf(body)) << awake;
        // The comparison is exact on purpose: near 0.4 a float can hold a difference of 0.000001,
        // so a body put back and one left alone give different values.
        EXPECT_EQ(body->matrices[0].m[3][2], awake ? 0.4f : 0.4f + 1e-6f);
        EXPECT_EQ(dynamics->momentum.x, awake ? 0.0f : 1.0f);
        // Both objects stay in the world until the test ends, so they are made inactive to keep
        // them out of the second round.
        body->secondFlags &= ~0x1u;
        floor->secondFlags &= ~0x1u;
    }
}

// The walls leave a gap of 0.8 for a sphere 1.0 wide, so no position between them is free and the
// iterations cannot settle. The pass then restores x to 0.05 from the previous position but keeps
// z at 5, not 5.5.
TEST_F(PassScene, ASphereSqueezedBetweenWallsIsPutBackAfterSixIterationsKeepingItsHeight)
{
    OBJ_GameObject* walls = scene.Add(
        {MakeBoxElement({-2, -2, 0}, {-0.4f, 2, 10}), MakeBoxElement({0.4f, -2, 0}, {2, 2, 10})}, Placement({0, 0, 0}));
    OBJ_GameObject* sphere = scene.AddMover({0, 0, 5}, 0.5f);
    SetPrevious(sphere, {0.05f, 0, 5.5f});
    Link(sphere, walls);
    COL_WorldPass(scene.world);
    EXPECT_GT(COL_Context.notedCount, 0);
    EXPECT_FLOAT_EQ(sphere->matrices[0].m[3][0], 0.05f);
    EXPECT_FLOAT_EQ(sphere->matrices[0].m[3][2], 5.0f);
    EXPECT_TRUE(*COL_ContactState(sphere) & COL_CS_STILL_IN_CONTACT);
    EXPECT_EQ(COL_GetZoneSet(sphere)->previous->m[3][0], sphere->matrices[0].m[3][0]) << "previous stored";
}

// The box is relative to the object, so a move from x = 0 to 2 adds 2 on the low side: -0.5 - 2 =
// -2.5. Coming from 4 adds it on the high side, 0.5 + 2 = 2.5. That min is back at -0.5 shows that
// the second call does not build on the first.
TEST_F(PassScene, ABoxMovingAlongXIsExtendedBackward)
{
    OBJ_GameObject* object = scene.AddMover({2, 0, 0}, 0.5f);
    SetPrevious(object, {0, 0, 0});
    COL_ExtendBoxesAlongMotion(&scene.world->zoneSetA);
    EXPECT_FLOAT_EQ(object->volume->min.x, -2.5f);
    EXPECT_FLOAT_EQ(object->volume->max.x, 0.5f);
    SetPrevious(object, {4, 0, 0});
    COL_ExtendBoxesAlongMotion(&scene.world->zoneSetA);
    EXPECT_FLOAT_EQ(object->volume->min.x, -0.5f);
    EXPECT_FLOAT_EQ(object->volume->max.x, 2.5f);
}

TEST_F(PassScene, TheSingleObjectPassKeepsTheReportsAlreadyThere)
{
    OBJ_GameObject* floor = Floor();
    OBJ_GameObject* body = scene.AddMover({0, 0, 0.4f}, 0.5f);
    SetPrevious(body, {0, 0, 0.6f});
    Link(body, floor);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        // The element number serves as a tag, so a moved or overwritten report would be noticed.
        scene.world->reports[i] = {.object = floor, .flags = COL_RF_WALL | COL_RF_SUPERSEDED, .element = int(i)};
    }
    scene.world->reportCount = 3;
    COL_CollideObject(body);
    ASSERT_GE(scene.world->reportCount, 4u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(scene.world->reports[i].object, floor);
        EXPECT_EQ(scene.world->reports[i].element, i);
    }
    EXPECT_EQ(scene.world->reports[3].object, body);
    // The sphere sank to 0.4 and is pushed out until it rests on the floor, one radius above z =
    // 0.
    EXPECT_NEAR(body->matrices[0].m[3][2], 0.5f, 1e-3f);
}

TEST_F(PassScene, ARefusedBroadPhaseInsertionIsTriedAgain)
{
    WOR_BroadPhase* phase = scene.world->broadPhase;
    std::vector<OBJ_GameObject*> fillers;
    // Fills the broad phase to its limit. The fillers stand 10 apart from x = 100 on with an
    // extent of 1, clear of each other and of the body near the origin.
    while (phase->count < WOR_BP_MAX_END_POINTS)
    {
        fillers.push_back(scene.Add({}, Placement({100.0f + 10.0f * fillers.size(), 0, 0}), 1));
        WOR_BroadPhase_Insert(fillers.back(), phase);
    }
    OBJ_GameObject* body = scene.AddMover({0, 0, 5}, 0.5f);
    // With 0x80 cleared the pass has to insert the body itself. While there is no room the bit
    // must stay clear, since it is what makes a later pass try again.
    body->secondFlags &= ~0x80u;
    Link(body, Floor());
    COL_WorldPass(scene.world);
    EXPECT_FALSE(body->secondFlags & 0x80u);
    WOR_BroadPhase_Remove(fillers.back(), scene.world);
    COL_WorldPass(scene.world);
    EXPECT_TRUE(body->secondFlags & 0x80u);
    EXPECT_NE(body->broadPhaseIndex, 0xFFFF);
}

// There are n(n-1)/2 pairs with j below i. Each must give a bit number inside that range and none
// may repeat, so together they fill the range exactly.
TEST(PairBit, IsABijectionOntoThePairRange)
{
    constexpr std::uint32_t n = COL_PAIR_SLOTS;
    std::vector<std::uint32_t> table(n * (n - 1) / 64 + 1);
    std::vector<bool> seen(n * (n - 1) / 2);
    for (std::uint32_t i = 1; i < n; ++i)
    {
        for (std::uint32_t j = 0; j < i; ++j)
        {
            std::uint32_t bit;
            std::uint32_t word;
            COL_PairBit(table.data(), i, j, n, &bit, &word);
            // Joins the word and the bit within it into one number: word 2, bit 5 gives 69.
            const std::uint32_t k = word * 32 + bit;
            ASSERT_LT(k, seen.size());
            ASSERT_FALSE(seen[k]) << i << " " << j;
            seen[k] = true;
        }
    }
}

// Containment gives 1 for inside, 0 for overlapping but not inside, and -1 for apart or when the
// first volume is not a box. A sphere at 0.51 reaches 1.01 and still counts as inside; at 0.7 it
// reaches 1.2 and does not.
TEST_F(PassScene, ObjectTestsAndBoxContainment)
{
    OBJ_GameObject* box = scene.Add({}, Placement({0, 0, 0}));
    SetBox(box, {-1, -1, -1}, {1, 1, 1});
    OBJ_GameObject* sphere = scene.Add({}, Placement({0, 0, 0}));
    struct Row
    {
        MATH_Vector position;
        float radius;
        int contains;
        int overlap;
    };
    const Row rows[] = {
        {{0, 0, 0}, 0.5f, 1, 1},
        {{0.51f, 0, 0}, 0.5f, 1, 1}, // pokes out by 0.01
        {{0.7f, 0, 0}, 0.5f, 0, 1},  // further, still overlapping
        {{3, 0, 0}, 0.5f, -1, 0},    // apart
    };
    for (const Row& row : rows)
    {
        sphere->matrices[0] = Placement(row.position);
        SetSphere(sphere, {0, 0, 0}, row.radius);
        EXPECT_EQ(COL_BoundingBoxContains(box, sphere, nullptr), row.contains) << row.position.x;
        EXPECT_EQ(COL_TestObjects(box, sphere, 0, 0, 0), row.overlap) << row.position.x;
        EXPECT_EQ(COL_BoundingVolumesOverlap(sphere, box), row.overlap) << row.position.x;
    }
    EXPECT_EQ(COL_BoundingBoxContains(sphere, box, nullptr), -1) << "the first is not a box";
    EXPECT_EQ(COL_TestObjects(box, box, 0, 0, 1), 1) << "an object against itself uses its volume";
}

} // namespace colpass_test
