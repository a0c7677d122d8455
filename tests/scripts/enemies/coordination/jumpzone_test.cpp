// Jump zones: the tracking of the zone end next to the main actor, a jump along the curve as the Horde
// drives it, and the refusal of indices outside the zones; with the pursuer's curve and message builder.
#include "scripts/enemies/coordination/jumpzone.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/pursuer/curve.h"
#include "scripts/enemies/pursuer/morvek_message.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace scripts;

namespace jumpzone_test
{
namespace J = scripts::JumpZone;
struct CurveCase
{
    float t;
    MATH_Vector expected;
};

TEST(QuadraticBezier, RunsFromTheFirstPointThroughTheControlsPullToTheLast)
{
    const MATH_Vector p0{1.0f, 2.0f, 0.0f};
    const MATH_Vector p1{3.0f, 2.0f, 4.0f};
    const MATH_Vector p2{5.0f, 6.0f, 0.0f};
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x = 0.25 + 1.5 + 1.25 = 3, y = 0.5 + 1 +
    // 1.5 = 3 and z = 0.5 x 4 = 2. The curve is pulled towards the control point without passing
    // through it.
    const CurveCase cases[] = {{0.0f, p0}, {0.5f, {3.0f, 3.0f, 2.0f}}, {1.0f, p2}};
    for (const CurveCase& c : cases)
    {
        SCOPED_TRACE(c.t);
        MATH_Vector out{};
        Morvek::fnv_Bezier(kNoObject, &out, c.t, p0, p1, p2);
        EXPECT_FLOAT_EQ(out.x, c.expected.x);
        EXPECT_FLOAT_EQ(out.y, c.expected.y);
        EXPECT_FLOAT_EQ(out.z, c.expected.z);
    }
}

TEST(ActorCommMessage, IsZeroFilledBesideItsIdAndItsTwoIntegers)
{
    struct Case
    {
        std::int32_t id, parameter, second;
    };
    const Case cases[] = {{0x10000001, 0, 0}, {0x40000002, 7, -3}, {INT32_MIN, INT32_MAX, -1}};
    for (const Case& c : cases)
    {
        AI_Message out;
        // Fills the message with a non-zero pattern first, so that a field the builder leaves
        // unwritten shows up in the byte comparison below instead of passing as zero by chance.
        std::memset(&out, 0xA5, sizeof out);
        Morvek::fn_ActorComm_MakeMessage(kNoObject, &out, c.id, c.parameter, c.second);
        AI_Message expected{};
        expected.id = c.id;
        expected.i1 = c.parameter;
        expected.i2 = c.second;
        EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0) << c.id;
    }
}

// Opens a scene with just the jump zone model and a main actor whose position the tests steer.
// Each test builds its own zones object through Zones.
class JumpZoneTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&J::kModel});
        Puppet();
    }
    void TearDown() override
    {
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    // A zone stores references to objects, not coordinates, so each point needs an object of its
    // own placed in the world.
    ObjRef PointAt(const MATH_Vector& at)
    {
        OBJ_GameObject* point = Plain();
        AI_Obj_SetPosition(point, at);
        return RefOf(point);
    }
    // Zone 0 from (0, 0) over (5, 0, 5) to (10, 0); zone 1 from (20, 0) to (30, 0); tracking on.
    ObjRef Zones()
    {
        OBJ_GameObject* object = Actor(J::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(object);
        const MATH_Vector points[2][3] = {{{0, 0, 0}, {5, 0, 5}, {10, 0, 0}}, {{20, 0, 0}, {25, 0, 3}, {30, 0, 0}}};
        for (std::int64_t k = 0; k < 2; ++k)
        {
            for (std::int64_t p = 0; p < 3; ++p)
            {
                // The index pair names the point first (take-off, control, landing) and the zone
                // second; swapped, the points would land in the wrong zones.
                SetAt(self, J::mao_Zone_Points, {p, k}, PointAt(points[k][p]));
            }
        }
        Set(self, J::mi_Tracking, 1);
        // The init event is raised by hand only now, after the points and the tracking switch are
        // set, so the initialisation finds them in place.
        AI_RaiseEvent(object, kEventInit);
        return RefOf(object);
    }
};

// The path holds one main actor position per frame, so its length is also the number of frames
// run.
struct TrackCase
{
    const char* name;
    std::vector<MATH_Vector> path;
    std::int32_t zone;
    std::int32_t end;
    float timeOfFirstEnd; // the take-off end of zone 0
};

// Distances decide each row. At x = 5 both ends are 5 away and the take-off stays; at 5.5 the
// landing is nearer, 4.5 against 5.5. In the fourth row the first frame picks the end and the two
// after it add 0.25 s each, giving 0.5. Losing the end or changing zone puts the time back to 0.
const TrackCase kTrackCases[] = {
    {"as near to both ends: the first stays", {{5, 0, 0}}, 0, J::kTakeOffEnd, 0.0f},
    {"a strictly nearer landing", {{5.5f, 0, 0}}, 0, J::kLandingEnd, 0.0f},
    {"beyond 6 units", {{0, 7, 0}}, -1, -1, 0.0f},
    {"kept between 6 and 10", {{0, 5, 0}, {0, 8, 0}, {0, 9.9f, 0}}, 0, J::kTakeOffEnd, 0.5f},
    {"dropped beyond 10", {{0, 5, 0}, {0, 8, 0}, {0, 11, 0}}, -1, -1, 0.0f},
    {"another zone takes over", {{0, 5, 0}, {0, 5, 0}, {20, 5, 0}}, 1, J::kTakeOffEnd, 0.0f},
};

TEST_F(JumpZoneTest, TheTrackedEndIsTheNearestWithinSixAndIsKeptWithinTen)
{
    for (const TrackCase& c : kTrackCases)
    {
        SCOPED_TRACE(c.name);
        const ObjRef zones = Zones();
        AI_Instance* self = InstanceOf(zones);
        PuppetPath(c.path);
        Frames(static_cast<int>(c.path.size()), 0.25f);
        EXPECT_EQ(Get(self, J::mi_TrackedZone), c.zone);
        EXPECT_EQ(Get(self, J::mi_TrackedEnd), c.end);
        EXPECT_FLOAT_EQ(GetAt(self, J::maf_Track_Time, {J::kTakeOffEnd, 0}), c.timeOfFirstEnd);
        // All cases run in one scene, so this object's tracking is switched off and its track
        // function removed before the next case builds its own zones.
        Set(self, J::mi_Tracking, 0);
        AI_InstanceOfObject(ObjectOf(zones))->tracks[2].function = nullptr;
    }
}

// The Horde's calling order: it selects the tracked zone, starts a 0.667 s jump from the take-off and is
// placed on the curve each frame; the progress passes 1 while the position stays at the landing point.
TEST_F(JumpZoneTest, AJumpFollowsTheCurveToTheLandingAndFreesTheZone)
{
    const ObjRef zones = Zones();
    PuppetPath({{1, 1, 0}});
    // One frame lets the tracking find the take-off of zone 0, about 1.4 units away; the selection
    // below returns that tracked zone.
    Frame();
    std::int32_t zone = -1;
    J::fn_iSelectJumpZoneForObject(zones, &zone, kMainActor, kNoObject);
    ASSERT_EQ(zone, 0);
    std::int32_t free = 0;
    J::fni_Zone_IsFree(zones, &free, zone);
    ASSERT_EQ(free, 1);
    // Start point and duration are set before the start, and the start is what makes the zone stop
    // counting as free.
    J::fn_Jump_SetStartPoint(zones, zone, 0);
    J::fn_Jump_SetTotalTime(zones, zone, 0.667f);
    J::fn_Jump_Start(zones, zone);
    J::fni_Zone_IsFree(zones, &free, zone);
    EXPECT_EQ(free, 0);

    float progress = 0.0f;
    float previousX = -1.0f;
    float highest = 0.0f;
    MATH_Vector at{};
    int frames = 0;
    // The jump takes about 20 of these frames. Running on to a progress of 1.2 also covers frames
    // after the landing, and the limit of 60 ends the loop if the progress stalls.
    for (; frames < 60 && progress < 1.2f; ++frames)
    {
        Frame(1.0f / 30.0f);
        J::fnf_Jump_GetProgress(zones, &progress, zone);
        J::fn_vJump_Update(zones, &at, zone);
        J::fnf_Jump_GetProgress(zones, &progress, zone);
        // The progress may pass 1 but the position may not, so the expected point is computed from
        // the capped value. Halfway, at t = 0.5, it is x = 5 and z = 2.5.
        const float t = std::min(progress, 1.0f);
        EXPECT_NEAR(at.x, 10.0f * t, 1e-4f);
        EXPECT_NEAR(at.z, 10.0f * t * (1.0f - t), 1e-4f) << "2t (5) + t^2 (0 - 10) up";
        EXPECT_GE(at.x, previousX);
        previousX = at.x;
        highest = std::max(highest, at.z);
        if (progress < 1.0f)
        {
            MATH_Vector direction{};
            J::fnv_Jump_GetDirection(zones, &direction, zone);
            EXPECT_FLOAT_EQ(direction.x, 1.0f) << "from the take-off towards the landing";
        }
    }
    EXPECT_GT(progress, 1.0f) << "not capped";
    EXPECT_FLOAT_EQ(at.x, 10.0f);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    // The frames need not hit the middle of the jump exactly, so the highest point seen may lie
    // slightly below the true 2.5.
    EXPECT_NEAR(highest, 2.5f, 0.05f);
    J::fni_Zone_IsFree(zones, &free, zone);
    EXPECT_EQ(free, 1);
    EXPECT_TRUE(m_diagnostics.empty() ||
                std::all_of(m_diagnostics.begin(), m_diagnostics.end(),
                            [](const std::string& d)
                            { return d.find("not reserved") != std::string::npos || d == "JumpZone: zone lines"; }));
}

// From the landing point the offsets measured from the take-off are still added, and the direction points
// from the landing towards the take-off.
TEST_F(JumpZoneTest, AJumpFromTheLandingPointAddsTheSameOffsets)
{
    const ObjRef zones = Zones();
    // The last argument picks the end to start from: 1 is the landing, where the other tests pass
    // 0 for the take-off.
    J::fn_Jump_SetStartPoint(zones, 0, 1);
    J::fn_Jump_SetTotalTime(zones, 0, 0.5f);
    J::fn_Jump_Start(zones, 0);
    MATH_Vector direction{};
    J::fnv_Jump_GetDirection(zones, &direction, 0);
    EXPECT_FLOAT_EQ(direction.x, -1.0f);
    MATH_Vector at{};
    // 40 frames are about 1.33 s, well past the 0.5 s jump, so the final position is compared: 10
    // for the landing plus the offset of 10.
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame(1.0f / 30.0f);
        J::fn_vJump_Update(zones, &at, 0);
    }
    EXPECT_FLOAT_EQ(at.x, 20.0f) << "the landing point plus the take-off's offset to it";
}

TEST_F(JumpZoneTest, AZeroDurationHoldsTheJumperAtTheTakeOffAndIndicesOutsideTheZonesAreRefused)
{
    const ObjRef zones = Zones();
    J::fn_Jump_SetStartPoint(zones, 1, 0);
    // No total time is set for this zone, so its duration is still zero when the jump starts.
    J::fn_Jump_Start(zones, 1);
    // Starts at a point that is not expected, so the result must have been written by the call.
    MATH_Vector at{1, 1, 1};
    J::fn_vJump_Update(zones, &at, 1);
    EXPECT_EQ(at.x, 20.0f);
    EXPECT_EQ(at.z, 0.0f);
    for (const std::int32_t index : {-2, 20, INT32_MAX})
    {
        // Cleared for each index, so the first message belongs to the position update and the last
        // to the query for the total time. Refused calls still write their outputs, a zero vector
        // and a zero time.
        m_diagnostics.clear();
        J::fn_vJump_Update(zones, &at, index);
        EXPECT_EQ(at.x, 0.0f);
        float total = 1.0f;
        J::fnf_Jump_GetTotalTime(zones, &total, index);
        EXPECT_EQ(total, 0.0f);
        EXPECT_EQ(m_diagnostics.front(), "JumpZone:: fn_vJump_Update: _i_JumpZoneIndex is invalid");
        EXPECT_EQ(m_diagnostics.back(), "JumpZone:: fn_Jump_Start: _i_JumpZoneIndex is invalid");
    }
}

} // namespace jumpzone_test
