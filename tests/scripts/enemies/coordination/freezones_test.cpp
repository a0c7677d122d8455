// The fight manager's free zones: insertion in place and the ten-entry bound, the inside test of spheres
// and capsules with its id filters, the ageing with start delays and removal, the border points, and the
// clear that always empties the list.
#include "scripts/enemies/coordination/freezones.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace scripts;

namespace freezones_test
{
using namespace scripts::Enemies_FightManager;
// Works on one fight manager whose zone list is filled through the real insert procedure. Zones
// are addressed by index in some calls and by id in others; the index follows insertion order
// until a removal moves an entry.
class FreeZonesTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &fighter_models::kTestFighter});
        manager = RefOf(QuietActor(kModel));
        // Every test starts from an empty list, and the reports are cleared after it so that the
        // counts cover only the test's own calls.
        fn_FreeZone_Clear(manager, -1);
        m_diagnostics.clear();
    }
    AI_Instance* Self() const { return InstanceOf(manager); }
    std::int32_t Count() const { return Get(Self(), mi_ZoneCount); }
    void Sphere(std::int32_t id, const MATH_Vector& centre, float radius, float lifetime = 1.0f, float delay = 0.0f,
                ObjRef ignored = kNoObject)
    {
        // The leave time is fixed at 0.5 s, the value the ageing test starts from.
        fn_FreeZone_Insert(manager, kNoObject, ignored, kZoneSphere, id, centre, radius, {}, delay, lifetime, 0.5f);
    }
    // The axis runs from the start and is not an end point: start x 10 with axis x 4 ends at x 14.
    void Segment(std::int32_t id, const MATH_Vector& start, const MATH_Vector& axis, float radius)
    {
        fn_FreeZone_Insert(manager, kNoObject, kNoObject, kZoneSegment, id, start, radius, axis, 0.0f, 1.0f, 0.5f);
    }
    ObjRef At(const MATH_Vector& position)
    {
        OBJ_GameObject* object = Actor(fighter_models::kTestFighter, false);
        AI_Obj_SetPosition(object, position);
        return RefOf(object);
    }
    std::int32_t IsIn(std::int32_t filter, ObjRef actor, float extra = 0.0f, std::int32_t delayed = 0)
    {
        // 99 is neither a usable index in a list of ten nor the -1 for no zone, so an answer that
        // was never written shows up.
        std::int32_t out = 99;
        fni_FreeZone_IsIn(manager, &out, filter, actor, extra, delayed);
        return out;
    }
    std::int32_t Find(std::int32_t id)
    {
        std::int32_t out = 99;
        fni_FreeZone_Find(manager, &out, id);
        return out;
    }
    void Age(float seconds)
    {
        // Sets the frame time by hand and runs the zone update once, so a single call can age the
        // zones by any step.
        TIM_Clock.frameTime = seconds;
        fn_FreeZones_Update(manager);
    }
    int Reports(const char* text) const
    {
        return static_cast<int>(std::count(m_diagnostics.begin(), m_diagnostics.end(), text));
    }

    ObjRef manager = kNoObject;
};

// Compared with the whole reported text, so both strings must match it letter for letter, spelling
// included.
constexpr const char* kTooMany = "AI Error: Too Many FreeZone, An ingeneer Must Scale up The Buffer";
constexpr const char* kBadLifetime = "Invalid FreeZone Insert. The Delay is negative, or equal to 0";

TEST_F(FreeZonesTest, AnIdInsertedAgainIsReplacedInPlaceAndAnEleventhNewZoneIsRefused)
{
    for (std::int32_t id = 1; id <= 10; ++id)
    {
        Sphere(id, {static_cast<float>(id), 0.0f, 0.0f}, 1.0f);
    }
    EXPECT_EQ(Count(), 10);
    EXPECT_EQ(Reports(kTooMany), 0);
    // The list is full but id 3 is already in it, at index 2. The new sphere takes over that
    // entry, and the full list is reported all the same.
    Sphere(3, {}, 4.0f);
    EXPECT_EQ(Count(), 10) << "replaced, not added";
    EXPECT_EQ(Find(3), 2);
    EXPECT_FLOAT_EQ(GetAt(Self(), maf_ZoneRadius, 2), 4.0f);
    EXPECT_EQ(Reports(kTooMany), 1) << "reported even when it only replaces";
    Sphere(11, {}, 1.0f);
    EXPECT_EQ(Count(), 10) << "no room for a new zone";
    EXPECT_EQ(Find(11), -1);

    fn_FreeZone_Clear(manager, -1);
    m_diagnostics.clear();
    // Negative lifetimes on both sides of -1 are refused; only -1 itself is accepted, as the
    // permanent marker.
    for (const float lifetime : {0.0f, -0.5f, -2.0f})
    {
        Sphere(5, {}, 1.0f, lifetime);
        EXPECT_EQ(Count(), 0) << lifetime;
    }
    EXPECT_EQ(Reports(kBadLifetime), 3);
    Sphere(5, {}, 1.0f, kZonePermanent);
    EXPECT_EQ(Count(), 1) << "-1 is permanent, not refused";
}

TEST_F(FreeZonesTest, TheInsideTestTakesSpheresCapsulesIdClassesAndDelays)
{
    // The expected answers below are indices in this order: id 5 is 0, 60 is 1, 120 is 2 and 7 is
    // 3.
    Sphere(5, {0.0f, 0.0f, 0.0f}, 2.0f);
    Segment(60, {10.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 1.0f);
    Sphere(120, {20.0f, 0.0f, 0.0f}, 1.0f);
    Sphere(7, {30.0f, 0.0f, 0.0f}, 1.0f, 0.5f, 0.3f);
    struct Case
    {
        const char* what;
        MATH_Vector at;
        std::int32_t filter;
        float extra;
        std::int32_t delayed;
        std::int32_t zone;
    };
    // The segment is a flat strip without round ends. It has radius 1 and ends at x 14, yet x 14.2
    // on its line is outside, and so is x 9.9 before its start. Distances must be below the
    // radius: 2.0 from a sphere of radius 2 is out, while 2.5 with an extra 1.0 is in.
    const Case cases[] = {
        {"inside the sphere, any id", {1.5f, 0.0f, 0.0f}, kAnyZone, 0.0f, 0, 0},
        {"the sphere's border is outside", {2.0f, 0.0f, 0.0f}, kAnyZone, 0.0f, 0, -1},
        {"the extra radius reaches it", {2.5f, 0.0f, 0.0f}, kAnyZone, 1.0f, 0, 0},
        {"id 5 is in 1 to 20", {1.0f, 0.0f, 0.0f}, kZones1To20, 0.0f, 0, 0},
        {"id 5 is not in 50 to 100", {1.0f, 0.0f, 0.0f}, kZones50To100, 0.0f, 0, -1},
        {"the exact id", {1.0f, 0.0f, 0.0f}, 5, 0.0f, 0, 0},
        {"another exact id", {1.0f, 0.0f, 0.0f}, 6, 0.0f, 0, -1},
        {"beside the segment", {12.0f, 0.5f, 0.0f}, kZones50To100, 0.0f, 0, 1},
        {"above the segment: the capsule is flat", {12.0f, 0.5f, 3.0f}, kAnyZone, 0.0f, 0, 1},
        {"past the segment's end, on its line", {14.2f, 0.0f, 0.0f}, kAnyZone, 0.0f, 0, -1},
        {"before the segment's start", {9.9f, 0.0f, 0.0f}, kAnyZone, 0.0f, 0, -1},
        {"too far beside the segment", {12.0f, 1.2f, 0.0f}, kAnyZone, 0.0f, 0, -1},
        {"id 120 is in 100 to 150", {20.0f, 0.0f, 0.0f}, kZones100To150, 0.0f, 0, 2},
        {"a delayed zone counts by its lifetime", {30.0f, 0.0f, 0.0f}, kAnyZone, 0.0f, 0, 3},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsIn(c.filter, At(c.at), c.extra, c.delayed), c.zone) << c.what;
    }

    // The 3 is an index, that of id 7. With its lifetime at 0 but its 0.3 s start delay still
    // pending, the zone is found only when delayed zones are asked for.
    fn_FreeZone_SetLifetime(manager, 3, 0.0f);
    const ObjRef delayed = At({30.0f, 0.0f, 0.0f});
    EXPECT_EQ(IsIn(kAnyZone, delayed), -1) << "no lifetime left";
    EXPECT_EQ(IsIn(kAnyZone, delayed, 0.0f, 1), 3) << "its start delay counts when asked";

    const ObjRef ignored = At({1.0f, 0.0f, 0.0f});
    // This zone is far from the actor, which stands inside zone 0. Being ignored by any one zone
    // still takes the actor out of the whole test, whereas another actor at the same spot is found
    // in zone 0.
    Sphere(8, {50.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 0.0f, ignored);
    EXPECT_EQ(IsIn(kAnyZone, ignored), -1) << "ignored by one zone, in none";
    EXPECT_EQ(IsIn(kAnyZone, At({1.0f, 0.0f, 0.0f})), 0);
}

TEST_F(FreeZonesTest, ZonesAgeAfterTheirStartDelayAndGoWhenTheirLifetimeRunsOut)
{
    Sphere(1, {}, 1.0f, 1.0f, 0.25f);
    Age(0.2f);
    EXPECT_FLOAT_EQ(GetAt(Self(), maf_ZoneStartDelay, 0), 0.05f);
    EXPECT_FLOAT_EQ(GetAt(Self(), maf_ZoneLifetime, 0), 1.0f) << "no ageing while the delay runs";
    // Only 0.05 s of delay is left, so 0.15 s of this 0.2 s step carries over to the lifetime: 1.0
    // becomes 0.85.
    Age(0.2f);
    EXPECT_FLOAT_EQ(GetAt(Self(), maf_ZoneStartDelay, 0), 0.0f);
    EXPECT_NEAR(GetAt(Self(), maf_ZoneLifetime, 0), 0.85f, 1e-6f) << "the delay's overshoot taken";
    EXPECT_FLOAT_EQ(GetAt(Self(), maf_ZoneLeaveTime, 0), 0.5f) << "the leave time waits too";
    // The lifetime drops to 0.25, so the zone stays; the next step of 0.3 s takes it below 0 and
    // removes it.
    Age(0.6f);
    EXPECT_FLOAT_EQ(GetAt(Self(), maf_ZoneLeaveTime, 0), 0.0f) << "stops at 0";
    EXPECT_EQ(Count(), 1);
    Age(0.3f);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(GetAt(Self(), mai_ZoneType, 0), -1) << "the entry reset";

    fn_FreeZone_Clear(manager, -1);
    Sphere(1, {}, 1.0f, 0.5f);
    Sphere(2, {}, 1.0f, kZonePermanent);
    Sphere(3, {}, 1.0f, 2.0f);
    // Zone 1 lands exactly on the permanent marker, so expiry must be settled before the result
    // could be read as one. Zone 3 moves from the last entry into index 0 and keeps its 2.0 until
    // the next update.
    Age(1.5f);
    EXPECT_EQ(Count(), 2) << "0.5 - 1.5 lands on -1.0: removed, not made permanent";
    EXPECT_EQ(Find(3), 0) << "the last zone moved into the hole";
    EXPECT_FLOAT_EQ(GetAt(Self(), maf_ZoneLifetime, 0), 2.0f) << "and not aged again in that frame";
    EXPECT_FLOAT_EQ(GetAt(Self(), maf_ZoneLifetime, 1), kZonePermanent);
    // Zone 3 runs out now, and the permanent zone moves down from index 1 to 0.
    Age(10.0f);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Find(2), 0) << "the permanent zone stays";
}

TEST_F(FreeZonesTest, TheBorderPointIsJustOutsideTheZoneOnTheActorsSide)
{
    Sphere(1, {0.0f, 0.0f, 1.0f}, 2.0f);
    Segment(2, {10.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 1.0f);
    // Type 9 is neither a sphere nor a segment; it takes index 2 for the unsupported case.
    fn_FreeZone_Insert(manager, kNoObject, kNoObject, 9, 3, {}, 1.0f, {}, 0.0f, 1.0f, 0.0f);
    struct Case
    {
        const char* what;
        std::int32_t index;
        MATH_Vector position;
        MATH_Vector answer;
    };
    const MATH_Vector forward{0.0f, 1.0f, 0.0f};
    // The flat offset from the zone is stretched to the radius. For the sphere, (1, 0) becomes (2,
    // 0) at the centre's height. For the segment, the nearest point on the line is (12, 0), so 0.5
    // across becomes 1. With no offset there is no direction, and the point is taken opposite to
    // the fallback: forward +y gives -y.
    const Case cases[] = {
        {"sphere: flattened, at the centre's height", 0, {1.0f, 0.0f, 3.0f}, {2.0f, 0.0f, 1.0f}},
        {"sphere, at its centre: away from the fallback", 0, {0.0f, 0.0f, 1.0f}, {0.0f, -2.0f, 1.0f}},
        {"segment: across the line, at the actor's height", 1, {12.0f, 0.5f, 0.7f}, {12.0f, 1.0f, 0.7f}},
        {"segment, on its line: away from the fallback", 1, {12.0f, 0.0f, 0.0f}, {12.0f, -1.0f, 0.0f}},
        {"an unsupported type gives the position", 2, {5.0f, 5.0f, 5.0f}, {5.0f, 5.0f, 5.0f}},
        {"an index past the live zones gives the position", 3, {5.0f, 5.0f, 5.0f}, {5.0f, 5.0f, 5.0f}},
        {"a negative index too", -1, {5.0f, 5.0f, 5.0f}, {5.0f, 5.0f, 5.0f}},
    };
    for (const Case& c : cases)
    {
        MATH_Vector out{};
        fnv_FreeZone_GetBorderPoint(manager, &out, c.index, 0, c.position, forward);
        EXPECT_NEAR(out.x, c.answer.x, 1e-5f) << c.what;
        EXPECT_NEAR(out.y, c.answer.y, 1e-5f) << c.what;
        EXPECT_NEAR(out.z, c.answer.z, 1e-5f) << c.what;
    }
    EXPECT_EQ(Reports("Invalid FreeZone Index Used"), 2);
    EXPECT_EQ(Reports("Zone Type NOT Supported. Returning the actor position"), 1);

    MATH_Vector closest{};
    // The segment ends at x 14; the projection is not held to that end, so x 20 comes back
    // unchanged.
    fnv_FreeZone_GetClosestPoint(manager, &closest, 1, {20.0f, 3.0f, 1.0f});
    EXPECT_FLOAT_EQ(closest.x, 20.0f) << "the line, not the segment";
    EXPECT_FLOAT_EQ(closest.y, 0.0f);
}

TEST_F(FreeZonesTest, ClearingOneIndexStillEmptiesTheList)
{
    Sphere(1, {}, 1.0f);
    Sphere(2, {}, 1.0f);
    Sphere(3, {}, 1.0f);
    // Index 1 is only the second of the three zones, yet ids 1 and 3 are gone as well: the
    // argument does not limit the clear.
    fn_FreeZone_Clear(manager, 1);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Find(1), -1);
    EXPECT_EQ(Find(3), -1);
    Sphere(4, {}, 1.0f);
    EXPECT_EQ(Find(4), 0) << "a new zone takes the first entry";
}

} // namespace freezones_test
