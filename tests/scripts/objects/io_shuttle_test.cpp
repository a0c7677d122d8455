// The shuttle: a sliding leg out and back with its acceleration, braking and pause ending exactly on its
// ends, an endless run braking to rest on the stop message, turning legs one way with a reverse request
// between them, the messages it starts and stops on, and its finished state kept for good.
#include "scripts/objects/io_shuttle.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace scripts;

namespace io_shuttle_test
{
// A power of two, so the step is exact as a float and 32 frames make exactly one second.
constexpr float kStep = 1.0f / 32.0f;
// The event code sits in the high 16 bits and the message id in the low 16. An Event message with
// code 207 matches it, one with code 206 does not.
constexpr std::int32_t kStopMessage = (objects::kEventOff << 16) | objects::kMsgEvent;
constexpr std::int32_t kSliding = 0x1000 | 0x100;
constexpr std::int32_t kTurning = 0x1000 | 0x200;
// The two runs go by the same index: entry i of kReached tells whether heading i has been reached.
const auto kHeadings = RunOf<MATH_Vector>(IO_Shuttle::kVars, "mav_Headings");
const auto kReached = RunOf<std::int32_t>(IO_Shuttle::kVars, "mai_HeadingReached");

// The defaults give a leg with all its phases: 0.5 s up to speed over 0.5 units, 1.5 s at 2 units
// a second over 3 units, then 0.5 units of braking. A test names just the fields it changes, in
// the order of their declaration, as designated initializers require.
struct Slide
{
    float maxSpeed = 2.0f;
    float accelTime = 0.5f;
    float decelTime = 0.5f;
    float length = 4.0f;
    // With 0 the length ends nothing and the run goes on until it is stopped.
    std::int32_t hasEnd = 1;
    float pauseAtEnd = 1.0f;
};

// Shuttle() makes the object with its flags, owner and messages, Slider() adds the values of a
// sliding leg, and Events() starts it. After that the tests drive it by messages and frames and
// compare its place or sight with the expected one. Variables that are read at set-up have to be
// written before Events().
class ShuttleTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_Shuttle::kModel});
        Frame(kStep);
    }
    // A shuttle at (0, 0, 1) with its own key as owner key (or the one given), started by 110 and
    // stopped by Event 207; its events raised.
    OBJ_GameObject* Shuttle(std::int32_t flags, std::int32_t owner = 0)
    {
        OBJ_GameObject* shuttle = Actor(IO_Shuttle::kModel, false);
        AI_Obj_ChangeExtendedFlags(shuttle, flags, 0);
        AI_Obj_SetPosition(shuttle, {0, 0, 1});
        // An owner of 0 means the shuttle's own key, which keeps its saved state apart from that
        // of other shuttles. Giving two shuttles one owner is how the reload test passes the state
        // on.
        setVar<std::int32_t>(shuttle, "mk_owner", owner ? owner : AI_Obj_GetKey(shuttle));
        setVar<std::int32_t>(shuttle, "mi_StartMessage", objects::kMsgSwitchOn);
        setVar<std::int32_t>(shuttle, "mi_StopMessage", kStopMessage);
        // The events have not been raised yet at this point. The caller writes its remaining
        // variables first and then calls Events().
        return shuttle;
    }
    // A sliding shuttle along +X; its events raised.
    OBJ_GameObject* Slider(const Slide& s, std::int32_t owner = 0)
    {
        OBJ_GameObject* shuttle = Shuttle(kSliding, owner);
        setVar<std::int32_t>(shuttle, "mi_AxisCode", 1);
        setVar<float>(shuttle, "mf_MaxSpeed", s.maxSpeed);
        setVar<float>(shuttle, "mf_AccelTime", s.accelTime);
        setVar<float>(shuttle, "mf_DecelTime", s.decelTime);
        setVar<float>(shuttle, "mf_LegLength", s.length);
        setVar<std::int32_t>(shuttle, "mi_HasEnd", s.hasEnd);
        setVar<float>(shuttle, "mf_PauseAtEnd", s.pauseAtEnd);
        // Has to come last: the braking distance and the corrected braking time are worked out
        // here from the values above, and tests read them before any frame has run.
        Events(shuttle);
        return shuttle;
    }
    static void Events(OBJ_GameObject* shuttle)
    {
        AI_RaiseEvent(shuttle, kEventInit);
        AI_RaiseEvent(shuttle, kEventStart);
    }
    static float X(OBJ_GameObject* shuttle) { return PositionOf(RefOf(shuttle)).x; }
    static MATH_Vector Sight(OBJ_GameObject* shuttle)
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(shuttle, &sight);
        return sight;
    }
    // The motion runs on track 2, so a null function there means that it has ended or never began.
    static bool Moving(OBJ_GameObject* shuttle) { return AI_InstanceOfObject(shuttle)->tracks[2].function; }
};

TEST_F(ShuttleTest, ASlidingLegAcceleratesBrakesPausesAndComesBackExactlyOntoItsEnds)
{
    OBJ_GameObject* shuttle = Slider({});
    EXPECT_EQ(var<std::int32_t>(shuttle, "mi_Finished"), 1) << "at rest after its set-up";
    // Half of the top speed times the braking time: 2.0 * 0.5 / 2 = 0.5.
    EXPECT_FLOAT_EQ(var<float>(shuttle, "mf_BrakeDistance"), 0.5f);
    AI_Msg_SendId(shuttle, objects::kMsgSwitchOn, 0);
    const float started = AI_Time_GetCurrent();
    float reachedEnd = -1.0f;
    float leftEnd = -1.0f;
    float topSpeed = 0.0f;
    // The shuttle still counts as finished until it has read the start message, so without the two
    // forced frames the loop would end before it began. The cap of 400 frames is 12.5 s, while
    // out, pause and back take about 6 s.
    for (int i = 0; (i < 400 && var<std::int32_t>(shuttle, "mi_Finished") != 1) || i < 2; ++i)
    {
        Frame(kStep);
        const float x = X(shuttle);
        // Checked in each frame, so passing an end by a little for a single frame fails too.
        ASSERT_TRUE(x >= 0.0f && x <= 4.0f) << x;
        topSpeed = std::max(topSpeed, var<float>(shuttle, "mf_Speed"));
        const float now = AI_Time_GetCurrent() - started;
        // An exact comparison is meant here: the shuttle has to be put onto its end, not merely
        // near it. Only the first such frame is kept.
        if (x == 4.0f && reachedEnd < 0.0f)
        {
            reachedEnd = now;
        }
        if (reachedEnd >= 0.0f && x < 4.0f && leftEnd < 0.0f)
        {
            leftEnd = now;
        }
    }
    EXPECT_EQ(var<std::int32_t>(shuttle, "mi_Finished"), 1);
    EXPECT_FALSE(Moving(shuttle)) << "its motion stopped";
    EXPECT_EQ(X(shuttle), 0.0f) << "back on its start";
    EXPECT_FLOAT_EQ(topSpeed, 2.0f);
    // 0.5 units accelerating, 3 at full speed, 0.5 braking and creeping: about 2.5 s out.
    EXPECT_NEAR(reachedEnd, 2.5f, 0.15f);
    EXPECT_NEAR(leftEnd - reachedEnd, 1.0f, 2.0f * kStep) << "the pause, its overshoot included";
    EXPECT_TRUE(m_diagnostics.empty()) << m_diagnostics.size();
}

TEST_F(ShuttleTest, AnEndlessRunBrakesToRestOnTheStopMessageAndNeverFinishes)
{
    OBJ_GameObject* shuttle = Slider({.length = 2.0f, .hasEnd = 0});
    AI_Msg_SendId(shuttle, objects::kMsgSwitchOn, 0);
    // 160 frames are 5 s: 0.5 units while accelerating and 4.5 s at 2 units a second make about
    // 9.5, well past the length of 2.
    Frames(160, kStep);
    EXPECT_FLOAT_EQ(var<float>(shuttle, "mf_Speed"), 2.0f) << "runs on at full speed";
    const float x = X(shuttle);
    EXPECT_GT(x, 5.0f);
    AI_Msg_SendFull(shuttle, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, objects::kEventOff, 0);
    // Two seconds, four times the braking time, so the shuttle is at rest before its place is
    // taken.
    Frames(64, kStep);
    EXPECT_EQ(var<float>(shuttle, "mf_Speed"), 0.0f);
    const float rest = X(shuttle);
    EXPECT_NEAR(rest - x, 0.5f, 0.1f) << "about its braking distance";
    Frames(32, kStep);
    EXPECT_EQ(X(shuttle), rest);
    EXPECT_EQ(var<std::int32_t>(shuttle, "mi_Finished"), 0);
    // Stopping an endless run leaves its motion on the track with speed 0, unlike a finished leg,
    // whose track is cleared.
    EXPECT_TRUE(Moving(shuttle));
}

TEST_F(ShuttleTest, ZeroRatesJumpToFullSpeedAndStopAtOnceWithoutLosingTheEnd)
{
    OBJ_GameObject* shuttle = Slider({.accelTime = 0.0f, .decelTime = -1.0f, .pauseAtEnd = 0.0f});
    EXPECT_EQ(var<float>(shuttle, "mf_DecelTime"), 0.0f) << "a negative time becomes 0";
    EXPECT_EQ(var<float>(shuttle, "mf_BrakeDistance"), 0.0f);
    AI_Msg_SendId(shuttle, objects::kMsgSwitchOn, 0);
    Frames(3, kStep);
    EXPECT_FLOAT_EQ(var<float>(shuttle, "mf_Speed"), 2.0f) << "full speed in its first moving frame";
    // The way out and back is 8 units at 2 units a second, so 4 s; 200 frames are 6.25 s.
    Frames(200, kStep);
    EXPECT_EQ(var<std::int32_t>(shuttle, "mi_Finished"), 1);
    EXPECT_EQ(X(shuttle), 0.0f);
    // Both times and the pause are 0 here, and none of them may leave an infinity or a NaN behind.
    EXPECT_TRUE(std::isfinite(var<float>(shuttle, "mf_PauseLeft")));
}

TEST_F(ShuttleTest, TurningLegsGoOnOneWayAndAReverseRequestTurnsTheAxisBetweenLegs)
{
    OBJ_GameObject* shuttle = Shuttle(kTurning);
    setVar<std::int32_t>(shuttle, "mi_Mode", 1);
    setVar<std::int32_t>(shuttle, "mi_AxisCode", 3);
    setVar<float>(shuttle, "mf_MaxAngularSpeed", 90.0f);
    setVar<float>(shuttle, "mf_LegDuration", 1.0f);
    setVar<std::int32_t>(shuttle, "mi_HasEnd", 1);
    setVar<std::int32_t>(shuttle, "mi_OneWay", 1);
    setVar<float>(shuttle, "mf_PauseAtEnd", 0.5f);
    const MATH_Vector s0 = Sight(shuttle);
    // The heading is the opposite of the starting sight, so it is two quarter turns away and must
    // not count as reached after the first.
    SetAt(AI_InstanceOfObject(shuttle), kHeadings, 0, MATH_Vector{-s0.x, -s0.y, -s0.z});
    Events(shuttle);
    // 90 degrees a second for 1 s is 90 degrees, kept in radians as pi / 2.
    EXPECT_NEAR(var<float>(shuttle, "mf_LegAngle"), 3.141593f / 2.0f, 1e-5f);
    AI_Msg_SendId(shuttle, objects::kMsgSwitchOn, 0);
    const auto legs = [&](int count)
    {
        // A leg of 1 s and its pause of 0.5 s.
        Frames(count * 48, kStep);
        return Sight(shuttle);
    };
    const MATH_Vector s1 = legs(1);
    // The dot product of two unit sights is the cosine of the angle between them: 0 for a quarter
    // turn, -1 for a half turn.
    EXPECT_NEAR(s1.x * s0.x + s1.y * s0.y + s1.z * s0.z, 0.0f, 1e-3f) << "a quarter turn";
    EXPECT_EQ(GetAt(AI_InstanceOfObject(shuttle), kReached, 0), 0);
    const MATH_Vector s2 = legs(1);
    EXPECT_NEAR(s2.x * s0.x + s2.y * s0.y + s2.z * s0.z, -1.0f, 1e-3f) << "on the same way";
    EXPECT_EQ(GetAt(AI_InstanceOfObject(shuttle), kReached, 0), 1) << "the heading behind it reached";
    // The lever's positive step, with the axis and speed of one sign, asks for the reverse.
    AI_Msg_SendFull(shuttle, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, objects::kEventStepPositive, 0);
    // Eight frames into the third leg the request is stored but not yet acted on. With the 40
    // frames after it they make up the 48 of a whole leg and pause.
    Frames(8, kStep);
    EXPECT_EQ(var<std::int32_t>(shuttle, "mi_ReverseRequest"), 1);
    Frames(40, kStep);
    const MATH_Vector s3 = Sight(shuttle);
    EXPECT_NEAR(s3.x * s0.x + s3.y * s0.y + s3.z * s0.z, 0.0f, 1e-3f) << "the third leg still one way";
    // Opposite to the sight after the first leg, which means 270 degrees. Had the axis turned
    // during this leg, the sight would not have got there.
    EXPECT_NEAR(s3.x * s1.x + s3.y * s1.y + s3.z * s1.z, -1.0f, 1e-3f);
    const MATH_Vector s4 = legs(1);
    // From 270 degrees back to 180, opposite to the start. Going on the same way would have
    // reached 360 degrees and a dot product of 1.
    EXPECT_NEAR(s4.x * s0.x + s4.y * s0.y + s4.z * s0.z, -1.0f, 1e-3f) << "the fourth leg turned back";
    EXPECT_EQ(var<std::int32_t>(shuttle, "mi_ReverseRequest"), 0);
}

TEST_F(ShuttleTest, ItStartsAndStopsOnlyOnTheMessagesItIsGiven)
{
    struct Case
    {
        const char* what;
        std::int32_t startMessage;
        std::int32_t id;
        std::int32_t code;
        bool starts;
    };
    // A start message with an empty high half takes any code, as 110 does with code 5. With a code
    // in the high half, both id and code have to match.
    const Case cases[] = {
        {"its id alone", 110, 110, 5, true},
        {"another id", 110, 111, 0, false},
        {"id and code", (206 << 16) | 2, 2, 206, true},
        {"id with another code", (206 << 16) | 2, 2, 207, false},
        {"the code as an id", (206 << 16) | 2, 206, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* shuttle = Slider({});
        setVar<std::int32_t>(shuttle, "mi_StartMessage", c.startMessage);
        AI_Msg_SendFull(shuttle, c.id, nullptr, nullptr, {}, {}, 0, 0, c.code, 0);
        Frames(2, kStep);
        // A finished value still at 1 means that the message was not taken, as the shuttle is
        // finished from its set-up on.
        EXPECT_EQ(var<std::int32_t>(shuttle, "mi_Finished"), c.starts ? 0 : 1);
        EXPECT_EQ(Moving(shuttle), c.starts);
        AI_Obj_Destroy(shuttle);
    }
    OBJ_GameObject* shuttle = Slider({});
    AI_Msg_SendFull(shuttle, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, objects::kEventOff, 0);
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(shuttle, "mi_StopRequested"), 0) << "a shuttle at rest takes no stop";
}

TEST_F(ShuttleTest, AFinishedShuttleStaysFinishedAndOneSavedOnItsWayRunsAgainFromItsStart)
{
    constexpr std::int32_t kOwner = 0x5C00E770;
    OBJ_GameObject* shuttle = Slider({.pauseAtEnd = 0.0f}, kOwner);
    AI_Msg_SendId(shuttle, objects::kMsgSwitchOn, 0);
    // 1.25 s into a leg of 2.5 s: about 0.5 + 0.75 * 2 = 2 units out and still moving.
    Frames(40, kStep);
    ASSERT_GT(X(shuttle), 0.5f);
    // The checkpoint notification makes the shuttle save itself, here while it is on its way.
    AI_Msg_SendId(shuttle, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frame(kStep);
    OBJ_GameObject* reloaded = Slider({.pauseAtEnd = 0.0f}, kOwner);
    EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Finished"), 0);
    EXPECT_TRUE(Moving(reloaded)) << "its run starts again";
    // What is kept is that the run was unfinished, not how far it had got.
    EXPECT_EQ(X(reloaded), 0.0f) << "from its start";
    // Out and back without a pause take about 5 s; 300 frames are over 9 s.
    Frames(300, kStep);
    ASSERT_EQ(var<std::int32_t>(reloaded, "mi_Finished"), 1);
    AI_RaiseEvent(reloaded, kEventSave);
    OBJ_GameObject* again = Slider({.pauseAtEnd = 0.0f}, kOwner);
    EXPECT_EQ(var<std::int32_t>(again, "mi_Finished"), 1);
    EXPECT_FALSE(Moving(again));
}

TEST_F(ShuttleTest, AnUnknownModeReportsEachFrameAndDoesNotMove)
{
    OBJ_GameObject* shuttle = Shuttle(kSliding);
    setVar<std::int32_t>(shuttle, "mi_Mode", 5);
    Events(shuttle);
    AI_Msg_SendId(shuttle, objects::kMsgSwitchOn, 0);
    Frames(2, kStep);
    // The first two frames let the start message be read. Their reports are dropped, so the three
    // frames after them must give exactly three.
    m_diagnostics.clear();
    Frames(3, kStep);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>(3, "IO_Shuttle: the mode is neither sliding nor turning"));
    EXPECT_EQ(X(shuttle), 0.0f);
}

} // namespace io_shuttle_test
