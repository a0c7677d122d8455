// The proximity, broad-phase and zone-collection natives: enrolment on first use, the null entry and the
// array bounds, the sphere collection counting past its capacity, the 8-bit count of zone collections.
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"

#include "engine/collision/reports.h"
#include "engine/world/broadphase.h"
#include "engine/world/objparts.h"
#include "platform/addr32.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace aicolnear_test
{
constexpr std::int32_t kAll = -1;

// A script array of n object words with its dimension word in front and a guard word behind.
struct Objects
{
    // The filler tells an entry that was never written from a written null entry, which is 0.
    explicit Objects(std::int32_t n) : words(static_cast<std::size_t>(n) + 2, 0xDDDDDDDDu)
    {
        words[0] = static_cast<std::uint32_t>(n);
    }
    // The view points into words, so the Objects instance must outlive the call that uses it.
    AI_ColObjects Array() { return {words.data() + 1, static_cast<std::int32_t>(words[0])}; }
    // Skips the dimension word. At(n) is therefore the guard, not an element.
    std::uint32_t At(std::size_t i) const { return words[i + 1]; }
    std::uint32_t Guard() const { return words.back(); }

    std::vector<std::uint32_t> words;
};

struct NearNatives : testing::Test
{
    // An object with collision geometry and a neighbour list, outside the broad phase.
    OBJ_GameObject* Listed(const MATH_Vector& at, float extent)
    {
        OBJ_GameObject* object =
            scene.Add({MakeBoxElement({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f})}, Placement(at), extent);
        object->secondFlags |= OBJ_SF_PAIR_LIST;
        OBJ_CreatePairList(object);
        return object;
    }

    CollisionWorld scene;
};

TEST_F(NearNatives, TheFirstCallEnrolsAndFillsTheList)
{
    ASSERT_NE(scene.world->broadPhase, nullptr);
    OBJ_GameObject* me = Listed({0, 0, 0}, 1.0f);
    Objects lone(4);
    // The return value leaves out the closing null entry: entry 0 is written although the count is
    // 0.
    EXPECT_EQ(AI_Col_CollectBroadPhaseObjects(me, kAll, 0, 0, lone.Array()), 0);
    EXPECT_EQ(lone.At(0), 0u) << "only the null entry";
    EXPECT_EQ(lone.At(1), 0xDDDDDDDDu);
    // Listed does not enrol the object, so this flag can only come from the collecting call
    // itself.
    EXPECT_NE(me->secondFlags & OBJ_SF_COLLISION_MAP, 0u);

    OBJ_GameObject* near = Listed({1, 0, 0}, 1.0f);
    AI_Col_EnrolInBroadPhase(near);
    // Exactly enough room for the one neighbour and the null entry behind it.
    Objects two(2);
    EXPECT_EQ(AI_Col_CollectBroadPhaseObjects(me, kAll, 0, 0, two.Array()), 1);
    EXPECT_EQ(two.At(0), ADDR32_FromPtr(near));
    EXPECT_EQ(two.At(1), 0u);
    // The neighbour is still there, but the single place is reserved for the null entry, so
    // nothing is reported.
    Objects one(1);
    EXPECT_EQ(AI_Col_CollectBroadPhaseObjects(me, kAll, 0, 0, one.Array()), 0) << "the last entry is the null";
    EXPECT_EQ(one.At(0), 0u);
    // With dimension 0 the guard lies where entry 0 would be, so a null entry written without a
    // bounds check would overwrite it.
    Objects none(0);
    EXPECT_EQ(AI_Col_CollectBroadPhaseObjects(me, kAll, 0, 0, none.Array()), 0);
    EXPECT_EQ(none.Guard(), 0xDDDDDDDDu);
}

TEST_F(NearNatives, TheSphereCountPassesTheCapacity)
{
    // The mover stands far from the query sphere, so only the box object below can be counted.
    OBJ_GameObject* me = scene.AddMover({-20, 0, 0}, 0.5f);
    // Three overlapping elements in one object: matches are counted per element, so the same
    // object is listed repeatedly.
    OBJ_GameObject* box = scene.Add({MakeBoxElement({-1, -1, -1}, {1, 1, 1}), MakeSphereElement({0, 0, 0}, 1.0f),
                                     MakeCylinderElement({0, 0, 0}, 1.0f, 1.0f)},
                                    Placement({0, 0, 0}), 5.0f);
    Objects out(2);
    // The capacity argument is 5 but the array has two entries. Two are written and 3 is returned,
    // so a caller must clamp the result before using it as a length.
    EXPECT_EQ(AI_Col_CollectNearObjects(me, out.Array(), {0, 0, 0}, 0.5f, kAll, 0, 0, 0, 5), 3);
    EXPECT_EQ(out.At(0), ADDR32_FromPtr(box));
    EXPECT_EQ(out.At(1), ADDR32_FromPtr(box));
    EXPECT_EQ(out.Guard(), 0xDDDDDDDDu) << "the array bounds the capacity";
}

TEST_F(NearNatives, ZoneCollectionsAreBoundedByTheArrayAnd255)
{
    // The extent of 1000 covers the whole 20 by 15 grid of objects placed below, so all 300 are
    // candidates.
    OBJ_GameObject* me = scene.Add({}, Placement({0, 0, 0}), 1000.0f);
    for (int i = 0; i < 300; ++i)
    {
        scene.Add({}, Placement({static_cast<float>(i % 20), static_cast<float>(i / 20), 0}), 0.1f);
    }
    Objects three(3);
    EXPECT_EQ(AI_Col_CollectObjectsInZone(me, three.Array(), 0, 253, kAll, 0, 0), 3);
    EXPECT_EQ(three.Guard(), 0xDDDDDDDDu);
    // The array has room for all 300 objects, which leaves the 8-bit count as the only thing that
    // can stop the collection, at 255.
    Objects all(400);
    EXPECT_EQ(AI_Col_CollectObjectsInZone(me, all.Array(), 0, 253, kAll, 0, 0), 255);
    for (int i = 0; i < 255; ++i)
    {
        ASSERT_NE(all.At(static_cast<std::size_t>(i)), ADDR32_FromPtr(me)) << "mode 253 never gives me";
    }
    EXPECT_EQ(AI_Col_CollectObjectsInZone(me, all.Array(), 0, 2, kAll, 0, 0), 0) << "no identity 0x400";
    EXPECT_EQ(AI_Col_CollectObjectsOnSegment(me, all.Array(), 0, {0, 0, 0}, {1, 0, 0}, 0, kAll, 0, 0), 0);
}

TEST_F(NearNatives, NullAndInactiveOthersAreNeverMet)
{
    OBJ_GameObject* me = scene.AddMover({0, 0, 0}, 2.0f);
    OBJ_GameObject* other = scene.AddMover({0.5f, 0, 0}, 0.5f);
    EXPECT_EQ(AI_Col_IsObjectInBV(me, other), 1);
    // Only the agreement of the two natives is checked, not a particular answer.
    EXPECT_EQ(AI_Col_TestObjects(me, other), AI_Col_TestObjectsNoPairCheck(me, other));
    // Nothing has moved since the positive answer above, so the cleared active bit alone accounts
    // for the change.
    other->secondFlags &= ~OBJ_SF_ACTIVE;
    EXPECT_EQ(AI_Col_IsObjectInBV(me, other), 0);
    EXPECT_EQ(AI_Col_IsObjectInBV(me, nullptr), 0);
    EXPECT_EQ(AI_Col_TestZones(me, nullptr, 0, 0), 0);
    EXPECT_EQ(AI_Col_TestZoneBV(me, nullptr, 0), 0);
    EXPECT_EQ(AI_Col_TestPosInZone(me, nullptr, 0), 0);
    EXPECT_EQ(AI_Col_TestObjects(me, nullptr), 0);
    EXPECT_EQ(AI_Col_TestQuadZone({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, nullptr, 0), 0);
}

TEST_F(NearNatives, TheSweepOriginRule)
{
    OBJ_GameObject* me = scene.AddMover({3, 0, 0}, 0.5f, 0x4);
    // The mover stands at x = 3. Setting the x translation of the previous matrix to 0 makes it
    // look as if it had swept from there.
    COL_GetZoneSet(me)->previous->m[3][0] = 0;
    EXPECT_EQ(AI_Col_IsAtSweepOrigin(me), 0);
    AI_Col_SetZoneMatrixPosition(me, {3, 0, 0});
    EXPECT_EQ(AI_Col_IsAtSweepOrigin(me), 1);
    // The flag is set before the record is read, since the rotation part must exist for the spin
    // checks below.
    AI_Dyn_SetFlags(me, DYN_F_ROTATION, 0);
    DYN_RotationRecord* body = AI_Dyn_Record(me)->rotation;
    ASSERT_NE(body, nullptr);
    // Having a rotation record is not enough to leave the sweep origin; the angular velocity set
    // next is what counts.
    EXPECT_EQ(AI_Col_IsAtSweepOrigin(me), 1);
    body->angular = {0, 0, 1};
    EXPECT_EQ(AI_Col_IsAtSweepOrigin(me), 0) << "a spinning body";
    EXPECT_EQ(AI_Col_IsAtSweepOrigin(scene.Add({}, Placement({0, 0, 0}))), 1) << "no zone set";
}

} // namespace aicolnear_test
