// The wall run on track 2 in the probe room, the player at the origin facing +y with the wall's run line
// through him along his X axis (side +1, item flag 8): the stick latch, the direction table, the jumps
// back and up, the stop short of an end, the jump off at a gap, a corner turn and the touch-down.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace scripts;

namespace talvan_wallrun_test
{
// Drives the wall run script frame by frame and checks the action, state and track it leaves
// behind. SetUp looks up the two track functions, builds the action kit and puts the player on the
// wall; a test then lays the line with Wall, sets the stick and calls Run for one frame. The
// script's memory between frames is in the player's variables, the playing action and track 2, so
// tables call OnWall again for each row. EndAction or Play on the kit decides whether the current
// action can be left, and a jump has to be queued before the Run that should see it.
constexpr float kFrame = 1.0f / 32.0f;
constexpr std::uint32_t kWallLine = 0x8;
constexpr std::uint32_t kLedgeLine = 0x2;
constexpr std::uint32_t kOpenLine = 0x1; // joins the wall without being one
constexpr std::uint8_t kWallOnPlusSide = 8;

MATH_Vector Add(const MATH_Vector& a, const MATH_Vector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
MATH_Vector Mul(const MATH_Vector& a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}

// Wall lines are built from the player's own axes, read once in SetUp, so that they stay lined up
// with him. The function pointers are kept to tell from track 2 whether the wall run or the
// touch-down is in charge.
class TalvanWallRunTest : public TalvanProbeTest
{
protected:
    // Set in the constructor, because the test framework calls SetUp after it and the flags are
    // then in place before the base SetUp runs.
    TalvanWallRunTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        KeyCache<2> keys({{type::Function, Talvan::kWallRunKey}, {type::Function, 0x330007EC}});
        // The keys have to be refreshed before the functions are read; the asserts below stop a
        // test early if either of them was not found.
        keys.Refresh();
        m_wallRun = keys.Function(0);
        m_touchDown = keys.Function(1);
        ASSERT_NE(m_wallRun, nullptr);
        ASSERT_NE(m_touchDown, nullptr);
        m_kit = std::make_unique<TestActionKit>(m_player);
        List(m_player);
        RealFrame(4.0f);
        AI_Obj_GetWorldAxisX(m_player, &m_x);
        m_sight = Sight();
        // Comes last, since it needs the kit and the wall run function that were set up above.
        OnWall();
    }
    void TearDown() override
    {
        // The kit was made for the player, so it goes before the base class takes down the scene
        // he belongs to.
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }

    // The run line from `behind` units behind the player to `ahead` units ahead along X, and the line that
    // joins its far end turning by the angle about +Z (none for flags 0).
    void Wall(float behind, float ahead, std::uint32_t joinFlags = 0, float turn = 0.0f, float joinLength = 2.0f)
    {
        NewRoom();
        // The normal points back at the player, against his line of sight. The joining line gets
        // this same normal even when it turns.
        const MATH_Vector normal = Mul(m_sight, -1.0f);
        const MATH_Vector end = Mul(m_x, ahead);
        std::vector<tvm_tools::LineEventDesc> edges = {Edge(Mul(m_x, -behind), end, normal, kWallLine)};
        if (joinFlags != 0)
        {
            const float c = std::cos(turn);
            const float s = std::sin(turn);
            // Turns the X axis about +Z. With an axis of (1, 0, 0), a turn of 1.0 gives about
            // (0.54, 0.84, 0), and a turn of 0 carries the line straight on. Both lines share the
            // point `end`, which is what joins them.
            const MATH_Vector along{m_x.x * c - m_x.y * s, m_x.x * s + m_x.y * c, 0.0f};
            edges.push_back(Edge(end, Add(end, Mul(along, joinLength)), normal, joinFlags));
        }
        AddEdges(edges);
    }
    // The player on the wall in a hold that can be left, the stick not latched, his track 2 running the wall
    // run.
    void OnWall(std::int32_t running = 214)
    {
        m_kit->Play({{kWallOnPlusSide, 0}}, 0);
        // -1000 stands for "no direction latched"; the script writes the same value when the stick
        // is let go.
        setVar<float>(m_player, "mf_WallRunStickWorldAngle", -1000.0f);
        Set(m_instance, Talvan::mi_WallRunAction, running);
        Set(m_instance, Talvan::mi_CurrentAction, running);
        m_instance->tracks[2].function = m_wallRun;
        // Function and cursor are set as a pair, so the track begins at the start of the wall run
        // and not at a place left over from another function.
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(m_wallRun);
    }
    void Stick(float strength, float angle, float worldAngle = 0.0f)
    {
        Set(m_instance, Talvan::mf_StickStrength, strength);
        Set(m_instance, Talvan::mf_StickAmountCopy, strength);
        Set(m_instance, Talvan::mf_StickAngle, angle);
        Set(m_instance, Talvan::mf_StickWorldAngle, worldAngle);
    }
    void Run()
    {
        // Copies the action that is really playing into the script's variable before the frame,
        // since the kit or an earlier frame may have changed it.
        Set(m_instance, Talvan::mi_CurrentAction, AI_Act_GetAction(m_player));
        RealFrame(kFrame);
    }
    // Button 0 goes down on the next frame.
    void JumpOnNextFrame() { PlayInput({InputFrame{1u << 0}}); }
    AI_Function* Track2() const { return m_instance->tracks[2].function; }
    float Latched() { return var<float>(m_player, "mf_WallRunStickWorldAngle"); }

    std::unique_ptr<TestActionKit> m_kit;
    AI_Function* m_wallRun = nullptr;
    AI_Function* m_touchDown = nullptr;
    MATH_Vector m_x{};
    MATH_Vector m_sight{};
};

TEST_F(TalvanWallRunTest, TheStickLatchHoldsWithinTenDegreesAndLetsGoBelowAQuarter)
{
    Wall(5.0f, 5.0f);
    Stick(0.8f, 1.0f, 0.5f);
    Run();
    EXPECT_FLOAT_EQ(Latched(), 0.5f);
    Stick(0.8f, 1.1f, 0.6f);
    Run();
    EXPECT_FLOAT_EQ(Latched(), 0.5f) << "a turn of under 10 degrees keeps the latch";
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_WallRunStickAngle"), 1.0f);
    Stick(0.8f, 1.3f, 0.8f);
    Run();
    EXPECT_FLOAT_EQ(Latched(), 0.8f);
    Stick(0.2f, 1.3f, 0.8f);
    Run();
    EXPECT_FLOAT_EQ(Latched(), -1000.0f);
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_WallRunStickAngle"), 0.0f);
}

// A positive angle leads to run 217 and a negative one to 216, with 212 and 211 as the changes
// before them. The angles 0.05 and 3.05 are about 3 and 175 degrees, close enough to the normal's
// line to count as no direction.
TEST_F(TalvanWallRunTest, TheStickChoosesTheHoldTheRunAndTheDirectionChange)
{
    struct Case
    {
        const char* what;
        std::int32_t running;
        float strength;
        float angle;
        std::int32_t played;
        bool blendReset;
    };
    const Case cases[] = {
        {"stick released: the side's hold", 217, 0.2f, 1.0f, 214, true},
        {"stick along the normal: the hold", 217, 0.8f, 0.05f, 214, true},
        {"stick against the wall: the hold", 217, 0.8f, 3.05f, 214, true},
        {"from the hold, one way: the change 212", 214, 0.8f, 1.0f, 212, true},
        {"running that way: keeps 217", 217, 0.8f, 1.0f, 217, false},
        {"running 217, reversed: the change 211", 217, 0.8f, -1.0f, 211, true},
        {"after the change: 216", 211, 0.8f, -1.0f, 216, false},
    };
    Wall(5.0f, 5.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts back the running action and clears the latch, so no row inherits the direction of
        // the row before it.
        OnWall(c.running);
        m_kit->EndAction();
        // Starts in the middle so that both outcomes show: a reset falls below 0.5, while easing
        // toward the stick's 0.8 rises above it.
        Set(m_instance, Talvan::mf_WallRunSpeedBlend, 0.5f);
        Stick(c.strength, c.angle);
        Run();
        EXPECT_EQ(AI_Act_GetAction(m_player), c.played);
        EXPECT_EQ(Get(m_instance, Talvan::mi_WallRunAction), c.played);
        const float blend = Get(m_instance, Talvan::mf_WallRunSpeedBlend);
        if (c.blendReset)
        {
            EXPECT_LT(blend, 0.5f);
        }
        else
        {
            EXPECT_GT(blend, 0.5f) << "the run's blend eases toward the stick";
        }
    }
}

TEST_F(TalvanWallRunTest, AChangeOfDirectionPlaysToItsEndBeforeTheRunFollows)
{
    Wall(5.0f, 5.0f);
    OnWall(217);
    Stick(0.8f, -1.0f);
    Run();
    EXPECT_EQ(AI_Act_GetAction(m_player), 211);
    // Keeps the wall side flag and adds bit 1, so the player still counts as on the wall but the
    // change may not be left yet. The run 216 has to wait for EndAction.
    m_kit->Play({{kWallOnPlusSide | 1, 0}}, 0); // the change is still playing
    Run();
    EXPECT_EQ(Get(m_instance, Talvan::mi_WallRunAction), 211);
    m_kit->EndAction();
    Run();
    EXPECT_EQ(AI_Act_GetAction(m_player), 216);
}

TEST_F(TalvanWallRunTest, AJumpWithTheStickTurnedBackFallsBackwardsWhateverLiesAbove)
{
    Wall(5.0f, 5.0f);
    // A ledge that a jump could reach. The stick at 2.2, about 126 degrees, must still win over it
    // and give the backward fall.
    AddEdges({Edge({-1.0f, 0.3f, 2.5f}, {1.0f, 0.3f, 2.5f}, {0.0f, -1.0f, 0.0f}, kLedgeLine)});
    Stick(0.8f, 2.2f);
    JumpOnNextFrame();
    Run();
    EXPECT_EQ(AI_Act_GetAction(m_player), 235);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 4);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_WallingWallFound"), 0);
    // The height at which he leaves the wall is stored for the state that follows.
    EXPECT_NEAR(var<float>(m_player, "mf_WallingEntryZ"), Position().z, 1e-5f);
}

// The jump hands track 2 to the touch-down function, which takes one step for each action that
// ends: 223, then 224, then the hold 214 together with the return of track 2 to the wall run. The
// stick is still at 1.0, yet the way back goes through the hold and not straight into a run.
TEST_F(TalvanWallRunTest, AJumpUpWithoutALedgeTouchesDownAndComesBackToTheWall)
{
    Wall(5.0f, 5.0f);
    Stick(0.8f, 1.0f);
    JumpOnNextFrame();
    Run();
    EXPECT_EQ(AI_Act_GetAction(m_player), 223);
    EXPECT_EQ(Track2(), m_touchDown);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_WallRunJumpUp"), 1);
    // The end of 223 plays the landing on the wall and stays; the end of that one goes back to the run.
    m_kit->EndAction();
    Run();
    EXPECT_EQ(AI_Act_GetAction(m_player), 224);
    EXPECT_EQ(Track2(), m_touchDown) << "never back to the wall run in the same run";
    m_kit->EndAction();
    Run();
    EXPECT_EQ(AI_Act_GetAction(m_player), 214);
    EXPECT_EQ(Track2(), m_wallRun);
}

TEST_F(TalvanWallRunTest, AJumpUpToALedgeLeavesTheGroundWithTheLedgesAction)
{
    Wall(5.0f, 5.0f);
    // The ledge runs along his X axis, 0.3 in front of him and 2.5 up, facing back at him.
    AddEdges({Edge(Add(Mul(m_x, -1.0f), Add(Mul(m_sight, 0.3f), {0.0f, 0.0f, 2.5f})),
                   Add(Mul(m_x, 1.0f), Add(Mul(m_sight, 0.3f), {0.0f, 0.0f, 2.5f})), Mul(m_sight, -1.0f), kLedgeLine)});
    Stick(0.8f, 1.0f);
    JumpOnNextFrame();
    Run();
    const std::int32_t action = AI_Act_GetAction(m_player);
    // Either of the two ledge actions is accepted; what matters is that the jump was not treated
    // as one without a ledge.
    EXPECT_TRUE(action == 134 || action == 163) << action;
    EXPECT_NE(Track2(), m_touchDown);
    const MATH_Vector target = var<MATH_Vector>(m_player, "mv_AutoTargetPoint");
    const MATH_Vector offset = var<MATH_Vector>(m_player, "mv_HangOffset");
    // The target is the ledge point less the hang offset, so his hands and not his origin meet the
    // ledge at 2.5.
    EXPECT_NEAR(target.z, 2.5f - offset.z, 1e-4f);
}

// The leave request asks the wall action probe along the back first; with nothing there to take it is
// dropped and the run goes on in the same frame.
TEST_F(TalvanWallRunTest, ALeaveRequestWithNothingBehindIsDroppedAndTheRunGoesOn)
{
    Wall(5.0f, 5.0f);
    Set(m_instance, Talvan::mb_LeaveRequested, 1);
    Stick(0.8f, -1.0f);
    Run();
    EXPECT_EQ(Get(m_instance, Talvan::mb_LeaveRequested), 0);
    // From the hold 214 a negative angle goes straight into run 216, whereas a positive one plays
    // the change 212 first.
    EXPECT_EQ(AI_Act_GetAction(m_player), 216);
    EXPECT_EQ(Track2(), m_wallRun);
}

// The first two rows bracket the distance at which an end with nothing joined stops the run,
// between 0.6 and 0.8. In the third the line goes straight on, but as an open line and not a wall,
// so the player jumps off 0.9 before the join.
TEST_F(TalvanWallRunTest, TheEndOfTheWallStopsTheRunAndAGapJumpsOffIntoMovement)
{
    struct Case
    {
        const char* what;
        float ahead;
        std::uint32_t join;
        std::int32_t action;
        std::int32_t state;
    };
    const Case cases[] = {
        {"0.6 left, nothing joining: the hold", 0.6f, 0, 214, 0},
        {"0.8 left, nothing joining: runs on", 0.8f, 0, 216, 0},
        {"an open line joins within 1.0, nothing beside: off into movement", 0.9f, kOpenLine, 221, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Wall(5.0f, c.ahead, c.join, 0.0f);
        OnWall(216);
        m_kit->EndAction();
        // Starts from 0 so that a state of 3 can come only from the jump off in this row.
        Set(m_instance, Talvan::mi_State, 0);
        // The negative angle matches run 216, which heads for the end that lies `ahead`, so no
        // change of direction gets in the way.
        Stick(0.8f, -1.0f);
        Run();
        EXPECT_EQ(AI_Act_GetAction(m_player), c.action);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), c.state);
        if (c.state == 3)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_Movement), 1);
        }
    }
}

// The turns of 0.5, 1.0 and 2.0 are about 29, 57 and 115 degrees: the small one is run through,
// the middle one plays a corner action chosen by its sign, and the large one counts as the end of
// the wall.
TEST_F(TalvanWallRunTest, AWideCornerPlaysItsTurn)
{
    struct Case
    {
        const char* what;
        float turn;
        std::int32_t action;
    };
    // Toward holds when the turn has the sign of the side (+1 here).
    const Case cases[] = {
        {"a turn of 1.0 toward the side", 1.0f, 207},
        {"a turn of 1.0 away", -1.0f, 208},
        {"a small turn runs on", 0.5f, 216},
        {"a sharp turn stops", 2.0f, 214},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The corner is 0.4 away, nearer than the 0.6 at which a bare end stops the run, so in the
        // small turn it is the joining wall line that keeps him going.
        Wall(5.0f, 0.4f, kWallLine, c.turn);
        OnWall(216);
        m_kit->EndAction();
        Stick(0.8f, -1.0f);
        Run();
        EXPECT_EQ(AI_Act_GetAction(m_player), c.action);
    }
}

} // namespace talvan_wallrun_test
