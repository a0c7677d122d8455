// The jump's take-off and the flight run on track 2 in the probe room: the take-off's hand-over and its
// repeat count, the step toward a ledge, and in the air the fall-out, the apex record, the ledge catch,
// the landing and the wall-jump window.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/swingpole_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace scripts;

namespace talvan_air_test
{
constexpr float kFrame = 0.125f; // exact in binary, as the clock and the windows' sums are

// Drives single behaviours by hand. A test sets the player's variables, position and speed, puts a
// behaviour on track 2 with Run, lets a frame pass, and reads from the track and the variables
// what the behaviour did.
class TalvanAirTest : public TalvanProbeTest
{
protected:
    // Set in the constructor because that runs before SetUp, so the flags are in place when the
    // base fixture's SetUp begins.
    TalvanAirTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        // The indices passed to Function below follow the order of this list, so a key added in
        // the middle shifts those after it.
        KeyCache<3> keys({{type::Function, Talvan::kJumpTakeOffKey},
                          {type::Function, Talvan::kAirKey},
                          {type::Function, Talvan::kOrientToObjectKey}});
        keys.Refresh();
        m_takeOff = keys.Function(0);
        m_air = keys.Function(1);
        m_orient = keys.Function(2);
        ASSERT_NE(m_takeOff, nullptr);
        ASSERT_NE(m_air, nullptr);
        List(m_player);
        RealFrame(4.0f); // the clock starts past 0, where a stamp counts as never made, and past the windows
    }
    void TearDown() override
    {
        // The reports hold the player's address, so they are dropped before the base fixture takes
        // the scene down.
        m_room->world->reportCount = 0;
        TalvanProbeTest::TearDown();
    }
    // Starts the behaviour from its beginning: the cursor is made anew from the same function, as
    // one left by the previous behaviour would not fit it. The step is written first, so the
    // behaviour finds it on its first frame.
    void Run(AI_Function* behaviour, std::int32_t step)
    {
        Talvan::fn_SetPlayerState(m_ref, step);
        m_instance->tracks[2].function = behaviour;
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(behaviour);
    }
    AI_Function* Track2() const { return m_instance->tracks[2].function; }
    void Speed(const MATH_Vector& v) { AI_Dyn_SetSpeed(m_player, &v); }
    void Report(std::uint32_t flags, const MATH_Vector& normal)
    {
        WOR_World* world = m_room->world;
        COL_Report& r = world->reports[world->reportCount++];
        // Entries are used again once a test sets the count back to 0, so what an earlier report
        // left is wiped first.
        r = {};
        r.object = m_player;
        r.normal = normal;
        r.flags = flags;
    }
    float Now() const { return static_cast<float>(AI_Time_GetRealTime()); }

    AI_Function* m_takeOff = nullptr;
    AI_Function* m_air = nullptr;
    AI_Function* m_orient = nullptr;
};

TEST_F(TalvanAirTest, TheTakeOffHandsTheTrackToTheFlightAndCountsRepeatedJumps)
{
    struct Case
    {
        const char* what;
        float sinceLast; // seconds since the last jump's stamp, one frame before the take-off
        std::int32_t before;
        std::int32_t after;
    };
    // The frame adds 0.125 s to the time given. The second row therefore jumps 1.875 s after the
    // last stamp and still counts, from 3 to 4, while the last row reaches exactly 2 s and
    // restarts at 0. In the third row the time is short enough, but a count already at 4 wraps to
    // 0.
    const Case cases[] = {
        {"a repeat counts up", 0.5f, 0, 1},
        {"the fourth repeat", 1.75f, 3, 4},
        {"a fifth restarts at 0", 1.0f, 4, 0},
        {"a pause of 2 s restarts", 1.875f, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Obj_SetPosition(m_player, {1.0f, 2.0f, 3.0f});
        Set(m_instance, Talvan::mi_JumpRepeatCount, c.before);
        Set(m_instance, Talvan::mf_JumpRepeatTime, Now() - c.sinceLast);
        // Without a hang target the take-off skips the turn to the ledge and passes the track
        // straight to the flight.
        Set(m_instance, Talvan::mb_HangTargetSet, 0);
        Run(m_takeOff, 1041);
        RealFrame(kFrame);
        EXPECT_EQ(Track2(), m_air);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1042);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), 4);
        EXPECT_EQ(Get(m_instance, Talvan::mi_JumpRepeatCount), c.after);
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_JumpRepeatTime), Now());
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_TakeOffPos).z, 3.0f) << "the take-off record";
    }
}

// The turn runs as a behaviour of its own on track 2, and blend slot 0 remembers, as a 32-bit
// address, which behaviour takes over afterwards. The ledge normal points along +x, so the player
// must look along -x.
TEST_F(TalvanAirTest, WithAHangTargetTheTakeOffFirstTurnsToTheLedgeForOneShortStep)
{
    Set(m_instance, Talvan::mb_HangTargetSet, 1);
    Set(m_instance, Talvan::mv_LedgeNormal, MATH_Vector{1.0f, 0.0f, 0.0f});
    // A counted repeat would turn 3 into 4 and a restart would turn it into 0, so a count still at
    // 3 shows that neither happened.
    Set(m_instance, Talvan::mi_JumpRepeatCount, 3);
    Run(m_takeOff, 1041);
    RealFrame(kFrame);
    EXPECT_EQ(Track2(), m_orient);
    EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::mav_BlendToSight, 0).x, -1.0f) << "facing the ledge";
    EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::maf_JumpParams, 0), 0.1f);
    EXPECT_EQ(GetAt(m_instance, Talvan::map_BlendSlotBehaviour, 0), ADDR32_FromPtr(m_air)) << "then the flight";
    EXPECT_EQ(Get(m_instance, Talvan::mi_JumpRepeatCount), 3) << "a ledge jump is no repeat";
}

// Two frames must give two game over pages: the loss is not remembered, and the flight stays on
// the track, so the next frame finds the player lost again.
TEST_F(TalvanAirTest, BelowTheWorldsFloorThePlayerIsLostEveryFrame)
{
    OpenGameMenu();
    AI_Obj_SetPosition(m_player, {0.0f, 0.0f, -600.5f});
    Run(m_air, 1042);
    RealFrame(kFrame);
    RealFrame(kFrame);
    EXPECT_EQ(GameOverPages(), 2);
    EXPECT_EQ(Track2(), m_air);
}

// The flight reports a gravity-less player on each frame it finds him so, and says nothing under gravity.
TEST_F(TalvanAirTest, AFlightFrameWithoutGravityIsReported)
{
    constexpr const char* kReport = "Talvan->bhv_Air : null gravity vector.";
    struct Case
    {
        MATH_Vector gravity;
        std::size_t reports;
    };
    // Each case runs two frames, so zero gravity must give two reports, one for each frame. Weak
    // and strong gravity must both give none.
    for (const Case& c : {Case{{0.0f, 0.0f, -25.0f}, 0}, Case{{0.0f, 0.0f, 0.0f}, 2}, Case{{0.0f, 0.0f, -150.0f}, 0}})
    {
        SCOPED_TRACE(c.gravity.z);
        m_diagnostics.clear();
        AI_Dyn_SetGravity(m_player, &c.gravity);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 5.0f});
        Speed({0.0f, 0.0f, 1.0f});
        Run(m_air, 1042);
        RealFrame(kFrame);
        RealFrame(kFrame);
        EXPECT_EQ(static_cast<std::size_t>(std::count(m_diagnostics.begin(), m_diagnostics.end(), kReport)), c.reports);
    }
}

// The take-off flag tells the two halves of a flight apart: 0 while rising, 1 once the apex is
// recorded. The test walks through them in order, with a ground contact in each half, and only the
// second contact may land.
TEST_F(TalvanAirTest, TheApexIsRecordedOnceAndTheLandingComesOnlyAfterIt)
{
    AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 1.0f});
    Set(m_instance, Talvan::mi_Life, 100);
    Set(m_instance, Talvan::mb_TakeOffFlag, 0);
    Run(m_air, 1042);
    Speed({0.0f, 0.0f, 2.0f});
    Report(COL_RF_GROUND, {0.0f, 0.0f, 1.0f});
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mb_TakeOffFlag), 0) << "rising";
    // A landing announces its free zone to the fight manager.
    EXPECT_TRUE(LiveFreeZones(m_freeZones).empty()) << "ground touched before the apex is no landing";

    // The ground report is taken away so that the first falling frame shows the apex record alone,
    // without a landing in the same frame.
    m_room->world->reportCount = 0;
    AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 2.5f});
    Speed({0.0f, 0.0f, -0.5f});
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mb_TakeOffFlag), 1);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_TakeOffHeight), 2.5f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), 2);

    // The player is now lower than the recorded apex and still has no ground report. The record
    // must stay at 2.5 and not follow him down to 0.
    AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
    RealFrame(kFrame);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_TakeOffHeight), 2.5f) << "kept after the apex";
    Report(COL_RF_GROUND, {0.0f, 0.0f, 1.0f});
    RealFrame(kFrame);
    EXPECT_EQ(LiveFreeZones(m_freeZones).size(), 1u);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1804) << "the crouch of a landing after a jump";
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 18);
    EXPECT_EQ(Get(m_instance, Talvan::mi_ResetMoveAction), 1);
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1031) << "nothing asked for in the crouch: on foot";
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 3);
}

TEST_F(TalvanAirTest, TheLedgeAimedAtIsCaughtWhileFallingAndThePlayerHangsAtTheJumpTarget)
{
    // A low hang edge along x at height 2.8, facing the player, who comes from -y.
    AddEdges({Edge({-2.0f, 1.0f, 2.8f}, {2.0f, 1.0f, 2.8f}, {0.0f, -1.0f, 0.0f}, 0x402403)});
    // The jump target lies half a unit in front of the ledge and 1.4 below it. The player starts
    // 0.1 short of it in y and 0.2 above it, so the exact position checked at the end can only
    // come from being placed there.
    Set(m_instance, Talvan::mv_LedgePoint, MATH_Vector{0.0f, 1.0f, 2.8f});
    Set(m_instance, Talvan::mv_AutoTargetPoint, MATH_Vector{0.0f, 0.5f, 1.4f});
    Set(m_instance, Talvan::mb_HangTargetSet, 1);
    // The apex already counts as passed in the rising frame too, so it is the upward speed, not
    // this flag, that holds the catch back there.
    Set(m_instance, Talvan::mb_TakeOffFlag, 1);
    Set(m_instance, Talvan::mf_TakeOffHeight, 3.0f);
    AI_Obj_SetPosition(m_player, {0.0f, 0.4f, 1.6f});
    Run(m_air, 1042);
    Speed({0.0f, 0.0f, 1.0f});
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mb_HangTargetSet), 1) << "not while rising";

    // Only the direction of the speed is changed by hand before this frame, and that is enough for
    // the catch. The hang target is used up by it.
    Speed({0.0f, 0.0f, -1.0f});
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mb_HangTargetSet), 0);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_State7Clear1"), 0) << "the state-7 entry";
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1073);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 7);
    EXPECT_FLOAT_EQ(Position().z, 1.4f) << "placed at the jump target";
    EXPECT_FLOAT_EQ(Position().y, 0.5f);
}

TEST_F(TalvanAirTest, TheWallJumpWindowAcceptsAPressUpToATenthOfASecondEarly)
{
    struct Case
    {
        float pressedAgo;
        bool jumps;
    };
    // The limit of 0.1 s lies between the second and the third case: 0.09375 is accepted and
    // 0.125, one whole frame, is too old.
    for (const Case& c : {Case{0.0625f, true}, Case{0.09375f, true}, Case{0.125f, false}})
    {
        SCOPED_TRACE(c.pressedAgo);
        Set(m_instance, Talvan::mi_CurrentAction, 74);
        Set(m_instance, Talvan::mb_TakeOffFlag, 0);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 5.0f});
        Speed({0.0f, 0.0f, 1.0f});
        Run(m_air, 1042);
        // The flight reads the press in the coming frame, so the stamp is counted back from that
        // frame's time. For 0.0625 it lies half a frame ahead of the present clock.
        SetAt(m_instance, Talvan::maf_ButtonPressTime, 0, Now() + kFrame - c.pressedAgo);
        RealFrame(kFrame);
        // Both sides are truth values, so the late press is checked as well: it must neither reach
        // sub-state 1043 nor start the turn.
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState) == 1043, c.jumps);
        EXPECT_EQ(Track2() == m_orient, c.jumps);
        // An accepted press turns the player first, with the flight waiting in slot 0 to go on
        // afterwards, and takes the present height of 5 as the new take-off height.
        if (c.jumps)
        {
            EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), 235);
            EXPECT_EQ(GetAt(m_instance, Talvan::map_BlendSlotBehaviour, 0), ADDR32_FromPtr(m_air));
            EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_TakeOffHeight), 5.0f);
        }
    }
}

} // namespace talvan_air_test

namespace talvan_air_test
{
// Adds the swing pole's model to the scene, again from the constructor so that it is known before
// SetUp. The holder stays null until the test has made its edges, and TearDown relies on that when
// a test stops early.
class TalvanAirSwingTest : public TalvanAirTest
{
protected:
    TalvanAirSwingTest() { m_otherModels = {&SwingPole::kModel}; }
    void TearDown() override
    {
        // The pole's script goes back to its own object before the room goes.
        if (m_holder)
        {
            m_holder->extended->ai = nullptr;
        }
        TalvanAirTest::TearDown();
    }
    OBJ_GameObject* m_holder = nullptr;
};

TEST_F(TalvanAirSwingTest, ASwingObjectCaughtFromTheAirIsHeldAndStartsFromRest)
{
    m_holder = AddEdges({Edge({-2.0f, 1.0f, 2.8f}, {2.0f, 1.0f, 2.8f}, {0.0f, -1.0f, 0.0f}, 0x402403)});
    OBJ_GameObject* pole = Actor(SwingPole::kModel, false);
    // The object that carries the edge borrows the pole's script instance. The player catches the
    // holder, yet what he changes in its script shows up on the pole, which is why the checks
    // below read the contact from one and the amplitude from the other.
    m_holder->extended->ai = AI_InstanceOfObject(pole);
    // Starts away from 0, so that the reset to rest can be seen.
    setVar<float>(pole, "mf_Amplitude", 0.5f);
    Set(m_instance, Talvan::mv_LedgePoint, MATH_Vector{0.0f, 1.0f, 2.8f});
    Set(m_instance, Talvan::mv_AutoTargetPoint, MATH_Vector{0.0f, 0.5f, 1.4f});
    Set(m_instance, Talvan::mb_HangTargetSet, 1);
    Set(m_instance, Talvan::mb_TakeOffFlag, 1);
    Set(m_instance, Talvan::mf_TakeOffHeight, 3.0f);
    AI_Obj_SetPosition(m_player, {0.0f, 0.4f, 1.6f});
    Run(m_air, 1042);
    // Already falling with the apex passed, so a single frame is enough for the catch.
    Speed({0.0f, 0.0f, -1.0f});
    RealFrame(kFrame);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1073);
    EXPECT_EQ(Get(m_instance, Talvan::mo_ContactObject), RefOf(m_holder)) << "the swing is held";
    EXPECT_FLOAT_EQ(var<float>(pole, "mf_Amplitude"), 0.0f) << "and starts from rest";
}

} // namespace talvan_air_test
