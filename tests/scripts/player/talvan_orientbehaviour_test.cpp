// The orient-to-object behaviour run on track 2: the placement along a step in the world and in a turning
// father's frame, the stop-motion, the step end and the hand-over held back by the behaviour lock.
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace talvan_orientbehaviour_test
{
// Here the orient behaviour really runs: every test sets the number of steps, fills the step
// slots, starts step 0 and then lets frames pass, each of which runs the function on track 2 of
// the player's instance. The step index, the slots and the track are the shared state, and the
// tests change them between frames to reach the edge cases. When the last step ends, the behaviour
// given with it takes over track 2, which is how most tests see the end. A second fixture adds a
// wall report and a wall-run behaviour for the exits taken before the player is placed.
constexpr MATH_Vector kNull{100000.0f, 100000.0f, 100000.0f};
constexpr float kFrame = 0.125f; // exact in binary, as are the clock and the durations

int g_nextRuns = 0;
// Serves as the behaviour that follows the last step; the counter shows that it was run and not
// merely put on the track.
int Next()
{
    ++g_nextRuns;
    return 1000;
}

class TalvanOrientBehaviourTest : public TalvanTest
{
protected:
    // Set before SetUp runs; the dynamic part is needed by the test that sets and reads the
    // player's speed.
    TalvanOrientBehaviourTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC; }
    void SetUp() override
    {
        TalvanTest::SetUp();
        // The counter is global and would otherwise carry runs over from the test before.
        g_nextRuns = 0;
        m_next = Compiled(Next);
        KeyCache<1> orient({{type::Function, Talvan::kOrientToObjectKey}});
        orient.Refresh();
        m_orient = orient.Function(0);
        // Stops the test here, since a null would make the later comparisons with the track
        // meaningless.
        ASSERT_NE(m_orient, nullptr) << "the behaviour is registered under its key";
        List(m_player);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        RealFrame(0.25f); // the clock starts past 0, where a stamp counts as never made
    }
    AI_Function* Track2() const { return m_instance->tracks[2].function; }

    AI_Function* m_next = nullptr;
    AI_Function* m_orient = nullptr;
};

TEST_F(TalvanOrientBehaviourTest, TwoWorldStepsEndOnTheirTargetsAndHandOver)
{
    Talvan::fn_SetNbBhv_OrientToObjectTransitions(m_ref, 2);
    // No behaviour follows this step, because only the last step hands the track over.
    Talvan::fn_TransitionToBhv_OrientToObject(m_ref, 0, {4.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, kNull, 0.5f, -2, 0,
                                              nullptr, -2);
    // The second step's three targets are null: it only waits.
    Talvan::fn_TransitionToBhv_OrientToObject(m_ref, 1, kNull, kNull, kNull, 0.25f, -2, 0, m_next, -2);
    Talvan::fn_StartOrientStep(m_ref, 0, 0);
    ASSERT_EQ(Track2(), m_orient);

    RealFrame(kFrame);
    // The path is linear in time: 0.125 s of 0.5 s is a quarter, and a quarter of 4 is 1.
    EXPECT_NEAR(Position().x, 1.0f, 1e-4f) << "a quarter of the way";
    RealFrame(kFrame);
    EXPECT_NEAR(Position().x, 2.0f, 1e-4f);
    RealFrame(kFrame);
    RealFrame(kFrame);
    EXPECT_FLOAT_EQ(Position().x, 4.0f) << "on the target at the step's end";
    EXPECT_NEAR(Sight().x, 1.0f, 1e-5f);
    // The index moves on in the same frame that reaches the target, so the second step has its
    // full 0.25 s, two frames, ahead of it.
    EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStep), 1);
    EXPECT_EQ(Track2(), m_orient) << "the second step runs";

    RealFrame(kFrame);
    EXPECT_FLOAT_EQ(Position().x, 4.0f) << "null targets keep the position";
    EXPECT_NEAR(Sight().x, 1.0f, 1e-5f) << "and the sight";
    RealFrame(kFrame);
    EXPECT_EQ(Track2(), m_next) << "the last step hands track 2 over";
    RealFrame(kFrame);
    // At least one, since the test does not fix whether the behaviour already runs in the frame of
    // the switch.
    EXPECT_GE(g_nextRuns, 1);
}

TEST_F(TalvanOrientBehaviourTest, AFatherThatTurnsTurnsThePathAndTheTargetSight)
{
    OBJ_GameObject* father = Plain();
    AI_Obj_SetPosition(father, {10.0f, 0.0f, 0.0f});
    AI_Obj_SetUpAndSight(father, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // The player starts on the father's own position, so the path is simply the offset from 0 to 2
    // along the father's sight.
    AI_Obj_SetPosition(m_player, {10.0f, 0.0f, 0.0f});
    AI_Obj_AttachToFather(m_player, father);
    Talvan::fn_SetNbBhv_OrientToObjectTransitions(m_ref, 1);
    Talvan::fn_TransitionToBhv_OrientToObject(m_ref, 0, {12.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, kNull, 0.5f, -2, 0,
                                              m_next, -2);
    Talvan::fn_StartOrientStep(m_ref, 0, 0);
    RealFrame(kFrame);
    RealFrame(kFrame);
    // Halfway (offset (1, 0, 0)) the father turns a quarter turn to the left and moves.
    AI_Obj_SetUpAndSight(father, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // Move and turn come together, so the end has to follow both: 20 + 0 in x and 5 + 2 in y.
    AI_Obj_SetPosition(father, {20.0f, 5.0f, 0.0f});
    RealFrame(kFrame);
    RealFrame(kFrame);
    const MATH_Vector p = Position();
    EXPECT_NEAR(p.x, 20.0f, 1e-4f) << "the target offset (2, 0, 0) turned to (0, 2, 0)";
    EXPECT_NEAR(p.y, 7.0f, 1e-4f);
    EXPECT_NEAR(Sight().y, 1.0f, 1e-4f) << "the target sight turned with the father";
    // The slot holds the offset along world axes, not along the father's, so it has to be turned
    // and written back whenever the father turns; (2, 0, 0) has become (0, 2, 0).
    const MATH_Vector target = GetAt(m_instance, Talvan::mav_BlendToPos, 0);
    EXPECT_NEAR(target.y, 2.0f, 1e-4f) << "stored back turned";
    EXPECT_EQ(Track2(), m_next);
    AI_Obj_DetachFromFather(m_player);
}

TEST_F(TalvanOrientBehaviourTest, StopMotionHoldsTheSpeedAtZeroEveryFrame)
{
    Talvan::fn_SetNbBhv_OrientToObjectTransitions(m_ref, 1);
    Talvan::fn_TransitionToBhv_OrientToObject(m_ref, 0, kNull, kNull, kNull, 1.0f, -2, 0, m_next, -2);
    // The last argument asks for the stop-motion. The step lasts one second, so the three frames
    // of 0.125 s stay well inside it.
    Talvan::fn_StartOrientStep(m_ref, 0, 1);
    for (int frame = 0; frame < 3; ++frame)
    {
        // Given anew before each frame, so that a stop made only once at the start would fail from
        // the first frame on.
        Talvan::fn_SetSpeed(m_ref, {3.0f, 0.0f, 0.0f});
        RealFrame(kFrame);
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(m_player, &speed);
        EXPECT_EQ(speed.x, 0.0f) << frame;
    }
}

TEST_F(TalvanOrientBehaviourTest, TheLockedHandOverIsRetriedWithoutReadingPastTheSteps)
{
    Talvan::fn_SetNbBhv_OrientToObjectTransitions(m_ref, 1);
    Talvan::fn_TransitionToBhv_OrientToObject(m_ref, 0, {1.0f, 0.0f, 0.0f}, kNull, kNull, 0.125f, -2, 0, m_next, -2);
    Talvan::fn_StartOrientStep(m_ref, 0, 0);
    // Locked only after the start, which has to put the behaviour on the track first.
    Set(m_instance, Talvan::mb_BehaviourLock, 1);
    RealFrame(kFrame);
    EXPECT_EQ(Track2(), m_orient) << "held by the lock";
    // The step has ended and the index now equals the count, a state that lasts until the switch
    // succeeds.
    EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStep), 1);
    // The step slot past the last holds a target that must never be played.
    SetAt(m_instance, Talvan::mav_BlendToPos, 1, MATH_Vector{-50.0f, 0.0f, 0.0f});
    // With a duration of 0 this step would be over at once, so reading the slot by mistake would
    // show immediately as a jump to x = -50.
    SetAt(m_instance, Talvan::maf_JumpParams, 1, 0.0f);
    RealFrame(kFrame);
    EXPECT_FLOAT_EQ(Position().x, 1.0f);
    // The index must not grow with every retry, or a long lock would carry it ever further past
    // the slots.
    EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStep), 1) << "no further step ends";
    Set(m_instance, Talvan::mb_BehaviourLock, 0);
    RealFrame(kFrame);
    EXPECT_EQ(Track2(), m_next) << "the switch succeeds once the lock is off";
}

TEST_F(TalvanOrientBehaviourTest, StepIndicesOutsideTheSlotsPlayNothing)
{
    // The values just below and just above the two slots, and one far beyond them.
    for (std::int32_t step : {-1, 2, 7})
    {
        Talvan::fn_SetNbBhv_OrientToObjectTransitions(m_ref, 2);
        Talvan::fn_TransitionToBhv_OrientToObject(m_ref, 0, {5.0f, 0.0f, 0.0f}, kNull, kNull, 0.125f, -2, 0, m_next,
                                                  -2);
        Talvan::fn_StartOrientStep(m_ref, 0, 0);
        // Overwritten after a regular start, so the behaviour is already on the track when it
        // meets the bad index.
        Set(m_instance, Talvan::mi_OrientStep, step);
        RealFrame(kFrame);
        // No placement happens, so the player is still at the origin when the next index is tried.
        EXPECT_FLOAT_EQ(Position().x, 0.0f) << step;
        EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStep), step);
    }
}

TEST_F(TalvanOrientBehaviourTest, AnEndActionFromTheStickReadsTheStick)
{
    // Only the stick's action reads the stick ratio, which reports a ratio above 1.
    struct Case
    {
        std::int32_t endAction;
        bool readsStick;
    };
    // As the end action, -1 stands for the action chosen from the stick, -2 for none, and 5 is a
    // plain action number.
    for (const Case c : {Case{-1, true}, Case{-2, false}, Case{5, false}})
    {
        // Out of range on purpose: the report it causes is the only trace by which the test sees
        // that the stick was read.
        Set(m_instance, Talvan::mf_StickStrength, 2.0f);
        Talvan::fn_SetNbBhv_OrientToObjectTransitions(m_ref, 1);
        Talvan::fn_TransitionToBhv_OrientToObject(m_ref, 0, kNull, kNull, kNull, 0.125f, -2, 0, m_next, c.endAction);
        Talvan::fn_StartOrientStep(m_ref, 0, 0);
        // Cleared after the set-up, so that just the frame in which the step ends is counted.
        m_diagnostics.clear();
        RealFrame(kFrame);
        EXPECT_EQ(m_diagnostics.size(), c.readsStick ? 1u : 0u) << c.endAction;
        EXPECT_EQ(Track2(), m_next);
    }
}

int g_wallingRuns = 0;
int Walling()
{
    ++g_wallingRuns;
    return 1000;
}
constexpr KeyRow kWallingKeys[] = {{Talvan::kWallingKey, "walling"}};
// A model that carries the wall-run key, so that an actor of it makes the key available to the
// lookup.
constexpr ModelDescription kWallingHolder =
    OneWordModel("WallingHolder", kOwnKeyFirst + 0x75, kOwnVariablesFirst + 0x75, kWallingKeys);

class TalvanOrientWallRunTest : public TalvanOrientBehaviourTest
{
protected:
    TalvanOrientWallRunTest()
    {
        m_otherModels = {&kWallingHolder};
        // Binds the key to the test's own function; like the model, it has to be in place before
        // SetUp runs.
        m_testRows = {{kAnyPosition, Talvan::kWallingKey, Walling}};
    }
    void SetUp() override
    {
        TalvanOrientBehaviourTest::SetUp();
        Actor(kWallingHolder, false);
        KeyCache<1> walling({{type::Function, Talvan::kWallingKey}});
        walling.Refresh();
        m_walling = walling.Function(0);
        m_world = WOR_CurrentWorld;
        // The reports written by the tests go into the fixture's world, so that world has to be
        // the current one while frames run.
        WOR_CurrentWorld = World();
    }
    void TearDown() override
    {
        // The report points into this fixture, so it is withdrawn before the fixture goes away.
        World()->reportCount = 0;
        WOR_CurrentWorld = m_world;
        TalvanOrientBehaviourTest::TearDown();
    }
    // A wall report on the player with the normal and the material flags; it stays for every frame.
    void Wall(const MATH_Vector& normal, std::uint32_t materialFlags)
    {
        m_material = {};
        m_material.flags = materialFlags;
        COL_Report& r = World()->reports[0];
        r = {};
        r.object = m_player;
        r.normal = normal;
        r.material = &m_material;
        r.flags = COL_RF_WALL;
        World()->reportCount = 1;
    }

    AI_Function* m_walling = nullptr;
    WOR_World* m_world = nullptr;
    COL_SurfaceMaterial m_material{};
};

TEST_F(TalvanOrientWallRunTest, WhileWallRunningASlipperyOrUnfacedWallEndsTheSteps)
{
    ASSERT_NE(m_walling, nullptr);
    // The wall last met faces -x: the player faces it while the report's normal stays (-1, 0, 0).
    struct Case
    {
        const char* what;
        MATH_Vector normal;
        std::uint32_t materialFlags;
        std::int32_t inverted;
        std::int32_t action;
        bool falls;
        bool toWalling;
    };
    // The limit of 15 degrees is bracketed: 0.243 against 0.97 is about 14 degrees and still
    // counts as facing, 0.312 against 0.95 is about 18 and does not. The inverted test swaps the
    // two outcomes, and action 32 keeps the steps going even at 90 degrees.
    const Case cases[] = {
        {"slippery wall", {-1.0f, 0.0f, 0.0f}, 0x10000, 0, 0, true, false},
        {"still facing the wall", {-1.0f, 0.0f, 0.0f}, 0, 0, 0, false, false},
        {"facing within 15 degrees", {-0.97f, 0.243f, 0.0f}, 0, 0, 0, false, false},
        {"turned away from the wall", {-0.95f, 0.312f, 0.0f}, 0, 0, 0, false, true},
        {"inverted test, facing", {-1.0f, 0.0f, 0.0f}, 0, 1, 0, false, true},
        {"inverted test, turned away", {0.0f, -1.0f, 0.0f}, 0, 1, 0, false, false},
        {"wall-run action restarts the wait", {0.0f, -1.0f, 0.0f}, 0, 0, 32, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every row sets the whole state again, because a fall changes the sub-state and clears
        // the button.
        Set(m_instance, Talvan::mi_SubState, 1051);
        Set(m_instance, Talvan::mb_Button5Held, 1);
        Set(m_instance, Talvan::mv_WallingDir, MATH_Vector{1.0f, 0.0f, 0.0f});
        Set(m_instance, Talvan::mb_WallingFront, c.inverted);
        Set(m_instance, Talvan::mi_CurrentAction, c.action);
        Set(m_instance, Talvan::mf_WallingSideTime, 0.0f);
        Talvan::fn_SetNbBhv_OrientToObjectTransitions(m_ref, 1);
        // One frame covers an eighth of the way, x = 0.375, so a placement shows clearly while the
        // step is far from its end.
        Talvan::fn_TransitionToBhv_OrientToObject(m_ref, 0, {3.0f, 0.0f, 0.0f}, kNull, kNull, 1.0f, -2, 0, m_next, -2);
        // Also puts the orient behaviour back on track 2 after a row that left it to the wall run.
        Talvan::fn_StartOrientStep(m_ref, 0, 0);
        Wall(c.normal, c.materialFlags);
        RealFrame(kFrame);
        const bool fell = Get(m_instance, Talvan::mi_SubState) == 1042;
        EXPECT_EQ(fell, c.falls);
        if (fell)
        {
            EXPECT_EQ(Get(m_instance, Talvan::mi_State), 4) << "the fall";
            EXPECT_EQ(Get(m_instance, Talvan::mb_Button5Held), 0);
        }
        EXPECT_EQ(Track2() == m_walling, c.toWalling);
        const bool placed = Position().x != 0.0f;
        // Both exits must return at once, or the player would be moved along the step after having
        // left it.
        EXPECT_EQ(placed, !c.falls && !c.toWalling) << "an exit ends the frame before the placement";
        // Back to the origin, since the next row takes any x other than 0 as a placement.
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
    }
}

} // namespace talvan_orientbehaviour_test
