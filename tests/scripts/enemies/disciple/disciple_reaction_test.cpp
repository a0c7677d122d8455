// The Disciple's reaction track: the stops, the end of a fall, the hold, the states without a reaction, the
// cut in two by a finishing move, the dead body's layers and the fade before the removal.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/camera/universe_model.h"

#include <gtest/gtest.h>

namespace disciple_reaction_test
{
using namespace disciple_fixture;

// Tests here run no game loop. They write a state, an action and other variables straight into the
// Disciple's block, call bhv_Reaction once through Run, and read back what it chose. Whatever a
// case leaves behind is still there for the next one, so the loops reset the death flag, hit
// points, reports or running action they depend on. The blood switch belongs to the game and not
// to the Disciple, which is why both SetUp and TearDown turn it on.
class DiscipleReactionTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        Place({2.0f, 0.5f, 0.0f});
        Set(Block(), D::f_GroundHeight, 0.0f);
        AI_Game_SetBloodOn(1);
        // Cleared last, so that a test which expects no diagnostics is not failed by messages from
        // the set-up.
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        AI_Game_SetBloodOn(1);
        // Both helpers were built on the second body, so they are dropped before the base fixture
        // is torn down. Left to the destructor, they would go only after it.
        secondChannels.reset();
        secondKit.reset();
        DiscipleTest::TearDown();
    }
    void Place(const MATH_Vector& at)
    {
        // The position is kept twice, in the engine object and in the block. The track is called
        // alone, so both are written here to keep them in agreement.
        AI_Obj_SetPosition(discipleObject, at);
        Set(Block(), D::v_Position, at);
    }
    // One call of the track in the state, the current action as given.
    void Run(std::int32_t state, std::int32_t action)
    {
        AI_Act_SetAction(discipleObject, action);
        Set(Block(), D::mi_State, state);
        Run();
    }
    void Run()
    {
        // bhv_Reaction takes no argument; the Procedure names the object it runs for and must stay
        // alive until the call returns.
        scripts::Procedure frame(disciple);
        D::bhv_Reaction();
    }
    void GroundReport()
    {
        WOR_World* world = WOR_CurrentWorld;
        COL_Report& r = world->reports[world->reportCount++];
        // Tests set reportCount back to 0 and so reuse the same entry; clearing it keeps fields of
        // an earlier report from showing through.
        r = {};
        r.object = discipleObject;
        r.normal = {0.0f, 0.0f, 1.0f};
        r.flags = 64;
    }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    std::int32_t State() { return Get(Block(), D::mi_State); }
    std::int32_t Counter() { return Get(AI_InstanceOfObject(managerObject), Combat_Manager::mi_Counter); }
    // A second body already made, animated, with its body and seam channels.
    OBJ_GameObject* SecondBody()
    {
        OBJ_GameObject* body = Actor(D::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        secondKit = std::make_unique<TestActionKit>(body);
        secondKit->Play({{0, 0}}, 0);
        secondChannels = std::make_unique<ChannelObjects>(
            body, std::vector<std::pair<int, OBJ_GameObject*>>{{3, Plain()}, {30, Plain()}});
        // With a body already stored here, the cut uses it and makes no copy, so a test can
        // inspect the channels it set up itself.
        Set(Block(), D::o_BodyCopy, RefOf(body));
        return body;
    }
    std::unique_ptr<TestActionKit> secondKit;
    std::unique_ptr<ChannelObjects> secondChannels;
};

TEST_F(DiscipleReactionTest, TheSecondActionFlagStopsTheTrackInEveryStateAndTheFirstOnlyWhileTheActionRuns)
{
    // With the action over, the first flag would no longer hold the track back, so only the second
    // flag can explain why nothing changes in the loop.
    kit->EndAction();
    // State 7 has no reaction of its own and would otherwise fall back to 111, so it shows that
    // the flag is tested before that fallback.
    for (const std::int32_t state : {105, 111, 130, 161, 190, 7})
    {
        SCOPED_TRACE(state);
        Set(Block(), D::mi_ActionFlags, 0x2);
        Run(state, 3);
        EXPECT_EQ(State(), state);
        EXPECT_EQ(Action(), 3);
        EXPECT_FALSE(AI_Obj_WasDestroyed(discipleObject));
    }
    // The first flag waits for the action's end, except in the hurt state.
    Set(Block(), D::mi_ActionFlags, 0x1);
    // The action runs again, so flag 0x1 holds state 130. Once it ends, the same call with the
    // flag still set moves on to 131.
    kit->Play({{0, 0}}, 0);
    Run(130, 3);
    EXPECT_EQ(State(), 130);
    kit->EndAction();
    Run(130, 3);
    EXPECT_EQ(State(), 131);
}

TEST_F(DiscipleReactionTest, AFallEndsInAGetUpNearTheGroundAndInDeathFarFromItOrWithoutAGroundReport)
{
    Set(Block(), D::mi_Guard_Stance, -1);
    struct Case
    {
        float z;
        bool report;
        std::int32_t action;
    };
    // SetUp puts the ground at 0, so z is the height above it. At 0.5 with a report the Disciple
    // gets up (27) and at 6.5 it dies (25). At 0.5 without a report it dies as well, so being near
    // the ground is not enough.
    for (const Case c : {Case{0.5f, true, 27}, Case{6.5f, true, 25}, Case{0.5f, false, 25}})
    {
        SCOPED_TRACE(c.z);
        // The second case ends in death, which must not carry over into the third.
        Set(Block(), D::mi_Dead, 0);
        Place({2.0f, 0.5f, c.z});
        WOR_CurrentWorld->reportCount = 0;
        if (c.report)
        {
            GroundReport();
        }
        kit->EndAction();
        Run(105, 15);
        EXPECT_EQ(Action(), c.action);
    }
}

TEST_F(DiscipleReactionTest, AKnockedAwayDiscipleThatEndsOnTheGroundTakesItsGroundImpactBeforeItLands)
{
    Set(Block(), D::mi_ImpactDamage_Ground, 5);
    // Handled: the ground was already met during the flight; not handled: this is the first contact.
    struct Case
    {
        std::int32_t handled;
        bool hurt;
    };
    // With the impact already handled the hit points stay at 100; with it unhandled they drop
    // below. Both cases end in action 101, so the damage does not change the landing.
    for (const Case c : {Case{1, false}, Case{0, true}})
    {
        SCOPED_TRACE(c.handled);
        Set(Block(), D::mi_HP, 100);
        Set(Block(), D::mi_Dead, 0);
        WOR_CurrentWorld->reportCount = 0;
        GroundReport();
        kit->EndAction();
        Set(Block(), D::mi_Impact_Handled, c.handled);
        Run(137, 88);
        EXPECT_EQ(Get(Block(), D::mi_HP) < 100, c.hurt);
        EXPECT_EQ(Action(), 101) << "it gets up";
    }
}

TEST_F(DiscipleReactionTest, AHeldDisciplePlaysTheHoldWhenTheTimeIsUpAndStrugglesNearTheEnd)
{
    Set(Block(), D::f_Hold_EscapeTime, 1.0f);
    struct Case
    {
        std::int32_t held;
        float timer;
        std::int32_t current, action;
    };
    // Against an escape time of 1.0, a held Disciple plays 82 at timer 0.0, struggles with 77 at
    // 0.5 and keeps action 3 at 2.0. The first case also has timer 0.0 but is not held, so nothing
    // plays.
    for (const Case c : {Case{0, 0.0f, 3, 3}, Case{1, 0.0f, 3, 82}, Case{1, 0.5f, 3, 77}, Case{1, 2.0f, 3, 3}})
    {
        SCOPED_TRACE(c.timer);
        Set(Block(), D::mi_Held, c.held);
        Set(Block(), D::f_Hold_Timer, c.timer);
        Run(132, c.current);
        EXPECT_EQ(Action(), c.action);
    }
}

TEST_F(DiscipleReactionTest, AStateWithoutAReactionFallsBackOnTheHurtStateAndTheQuietOnesStay)
{
    UseManagers(1);
    const std::int32_t slot = Register();
    ASSERT_GE(slot, 0);
    // The quiet state goes first, while the slot's mode bits are still zero; the fallback that
    // follows sets one.
    Run(110, 3);
    EXPECT_EQ(State(), 110);
    EXPECT_EQ(ModeBits(slot), 0);
    Run(7, 3);
    EXPECT_EQ(State(), 111);
    EXPECT_EQ(ModeBits(slot), 0x400000);
}

TEST_F(DiscipleReactionTest, TheCutMakesTheSecondBodyOnceAtTheDisciplesPlace)
{
    OBJ_GameObject* bodyTemplate = Plain();
    // The template stands far from the Disciple, so a copy found at 2.0, 0.5 can only have been
    // placed there by the cut.
    AI_Obj_SetPosition(bodyTemplate, {-5.0f, -5.0f, 0.0f});
    Set(Block(), D::o_BodyCopyTemplate, RefOf(bodyTemplate));
    const std::int32_t counter = Counter();
    Run(165, 110);
    const ObjRef second = Get(Block(), D::o_BodyCopy);
    ASSERT_NE(ObjectOf(second), nullptr);
    EXPECT_NE(ObjectOf(second), bodyTemplate);
    const MATH_Vector at = PositionOf(second);
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.y, 0.5f);
    EXPECT_EQ(State(), 167);
    EXPECT_EQ(Counter(), counter + 1);

    // The first cut left the state at 167, so Run puts it back to 165 to make the cut happen
    // again.
    Run(165, 112);
    EXPECT_EQ(Get(Block(), D::o_BodyCopy), second) << "a second cut reuses the body";
}

TEST_F(DiscipleReactionTest, TheSecondBodyPlaysTheOtherHalfOfTheMoveOnItsChannels)
{
    OBJ_GameObject* second = SecondBody();
    struct Case
    {
        std::int32_t move, half;
    };
    // Each pair is the Disciple's move and the action expected on the second body: when the
    // Disciple plays 109, the other body must play 5.
    for (const Case c : {Case{109, 5}, Case{116, 6}, Case{110, 4}, Case{111, 1}, Case{112, 2}, Case{113, 3}})
    {
        SCOPED_TRACE(c.move);
        AI_Act_SetAction(second, 0);
        Run(165, c.move);
        EXPECT_EQ(AI_Act_GetAction(second), c.half);
        EXPECT_EQ(ObjectOf(Get(Block(), D::o_BodyCopyChannel)), AI_Ani_GetChannelObject(second, 3));
        EXPECT_EQ(ObjectOf(Get(Block(), D::o_BodyCopySeamChannel)), AI_Ani_GetChannelObject(second, 30));
    }
    // None of the six known moves reports anything, so the diagnostic checked below comes from
    // move 114.
    EXPECT_TRUE(m_diagnostics.empty());

    // Another move is reported and gives the second body nothing to play.
    AI_Act_SetAction(second, 0);
    Run(165, 114);
    EXPECT_EQ(AI_Act_GetAction(second), 0);
    EXPECT_FALSE(m_diagnostics.empty());
    EXPECT_EQ(State(), 167);
}

TEST_F(DiscipleReactionTest, WithBloodOffTheCutMakesNoSecondBodyAndNoGorePiece)
{
    // Both templates are present, so the blood switch alone accounts for the missing body and
    // piece. The state still advances to 167.
    Set(Block(), D::o_BodyCopyTemplate, RefOf(Plain()));
    Set(Block(), D::o_GorePieceTemplate, RefOf(Plain()));
    AI_Game_SetBloodOn(0);
    Run(165, 110);
    EXPECT_EQ(Get(Block(), D::o_BodyCopy), kNoObject);
    EXPECT_EQ(Get(Block(), D::o_GorePiece), kNoObject);
    EXPECT_EQ(State(), 167);
}

TEST_F(DiscipleReactionTest, TheFinishingMovesLeadIntoTheirCutsAndTheCutIntoTheDeadBody)
{
    struct Case
    {
        std::int32_t state, current;
        bool ended;
        std::int32_t action;
    };
    // While its action runs, a state keeps it: 164 stays on 115. Once the action has ended, 164
    // goes to 116, 166 to 109, 168 to 113 and 169 to 112, all moves that have a second-body half.
    // States 167, 179 and 180 end in the dead body's action, 100.
    for (const Case c : {Case{164, 115, false, 115}, Case{164, 115, true, 116}, Case{166, 108, true, 109},
                         Case{168, 118, true, 113}, Case{169, 119, true, 112}, Case{167, 3, false, 3},
                         Case{167, 3, true, 100}, Case{179, 25, true, 100}, Case{180, 25, true, 100}})
    {
        SCOPED_TRACE(c.current);
        // Starts a running action again, since the case before may have ended its own.
        kit->Play({{0, 0}}, 0);
        if (c.ended)
        {
            kit->EndAction();
        }
        Run(c.state, c.current);
        EXPECT_EQ(Action(), c.action);
    }
}

TEST_F(DiscipleReactionTest, TheFadeRemovesTheDiscipleWhenItsTimeIsOverOrAtOnceOutsideAPlayableWorld)
{
    // Sets the frame time before the timer is written, so the single Run below takes off exactly
    // one step: 0.5 - 0.1 = 0.4.
    Frame(0.1f);
    Set(Block(), D::f_OfflineTimer, 0.5f);
    Run(190, 100);
    EXPECT_FALSE(AI_Obj_WasDestroyed(discipleObject));
    EXPECT_FLOAT_EQ(Get(Block(), D::f_OfflineTimer), 0.4f);

    // About 0.4 s of the fade is left here, so the removal that follows is caused by the loaded
    // world and not by the timer; the last check confirms it.
    Set(universe, Universe::kLoadedWorld, 0x04000162);
    Run(190, 100);
    EXPECT_TRUE(AI_Obj_WasDestroyed(discipleObject));
    EXPECT_GT(Get(Block(), D::f_OfflineTimer), 0.0f);
}

} // namespace disciple_reaction_test
