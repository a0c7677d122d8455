// The grab on track 2 with a test fighter held: the approach's place test, the release and re-press that
// throws from the shield, a queued follow-up cancelling the release, the struggle's press count and its
// two ends, and the outside requests that end the grab. The player stands at the origin looking along +x.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_actorcomm.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_grabframe.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_grab_test
{
// Puts the player straight into a grab step with fn_SetPlayerState, marks an action as playing or
// ended, and then runs bhv_Grab by hand one frame at a time. What comes out is read in three
// places: the sub-state, the action, and the messages the enemy heard, whose ids are this base
// plus a small number. The variables and the list of heard messages last between frames, so loops
// reset them before each case.
constexpr std::int32_t kInteraction = 0x100000;
const MATH_Vector kUp{0.0f, 0.0f, 1.0f};

class TalvanGrabTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetSightAndUp(m_player, {1.0f, 0.0f, 0.0f}, kUp);
        m_enemy = Enemy(1.25f);
        AI_Obj_SetSightAndUp(m_enemy, {-1.0f, 0.0f, 0.0f}, kUp);
        Set(m_instance, Talvan::mo_GrabTarget, RefOf(m_enemy));
        Set(m_instance, Talvan::mo_Target, RefOf(m_enemy));
        Set(m_instance, Talvan::mi_PadIndex, 0);
        Set(m_instance, Talvan::mi_GrabStartSide, 0);
        Talvan::fn_SetState(m_ref, 26);
        // Comes after the state is entered, so each test begins with no follow-up queued.
        Talvan::fn_ClearGrabInput(m_ref);
        for (int button = 0; button < 4; ++button)
        {
            // Puts the last press of the four buttons far in the past, so none of them counts as
            // recent in the first frames.
            SetAt(m_instance, Talvan::maf_ButtonPressTime, button, -100.0f);
        }
        Set(m_instance, Talvan::mf_GrabStruggleGain, 0.1f);
        Set(m_instance, Talvan::mf_GrabStruggleDecay, 0.02f);
        Set(m_instance, Talvan::mf_GrabPressPeriod, 0.2f);
        Set(m_instance, Talvan::mf_ShieldStruggleTime, 2.0f);
        Set(m_instance, Talvan::mf_ShieldAnimRateMax, 30.0f);
    }
    void Step(std::int32_t step) { Talvan::fn_SetPlayerState(m_ref, step); }
    void Playing(std::int32_t action, bool ended)
    {
        // The action is started and also written as the current one, because the behaviour is run
        // by hand and must find both in agreement.
        Talvan::fn_SetAction(m_ref, action);
        Set(m_instance, Talvan::mi_CurrentAction, action);
        if (ended)
        {
            m_kit->EndAction();
        }
    }
    // One frame of the grab with the pad's buttons held, button 1 pressed in it when asked.
    void Frame(std::uint32_t held = 0, float seconds = 1.0f / 60.0f, bool pressOne = false)
    {
        PlayInput({InputFrame{.buttons = held}});
        RealFrame(seconds);
        if (pressOne)
        {
            Press(1);
        }
        // bhv_Grab takes no arguments, so the object and instance it works on are set right before
        // the call.
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        Talvan::bhv_Grab();
    }
    std::int32_t SubState() const { return Get(m_instance, Talvan::mi_SubState); }
    // Keeps the low 16 bits, so anything carried in the higher bits does not disturb the
    // comparison with an action number.
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }
    // True when the number was heard at least once; neither order nor repeats are checked.
    bool Told(std::int32_t n) const
    {
        const std::vector<std::int32_t> ids = IdsHeardBy(m_enemy);
        return std::find(ids.begin(), ids.end(), kInteraction + n) != ids.end();
    }

    OBJ_GameObject* m_enemy = nullptr;
};

TEST_F(TalvanGrabTest, TheApproachKeepsTheGrabBetweenItsTwoDistancesOnly)
{
    const struct
    {
        float distance;
        bool kept;
    } cases[] = {{1.125f, true}, {1.375f, true}, {1.124f, false}, {1.376f, false}};
    // Both limits belong to the allowed range. 1.125 and 1.375 are exact as floats, so the test
    // can stand right on them, with 1.124 and 1.376 just outside.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        talvan_fight::g_heard.clear();
        // An earlier pass may have moved on to the hold or let go, so the state, the step and both
        // flags are set anew.
        Talvan::fn_SetState(m_ref, 26);
        Step(2601);
        Set(m_instance, Talvan::mb_GrabOutOfPlace, 0);
        Set(m_instance, Talvan::mb_GrabAbort, 0);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetPosition(m_enemy, {c.distance, 0.0f, 0.0f});
        // The place is judged when the approach action has ended, hence the ended flag. A grab
        // that is kept goes on to 2603.
        Playing(801, true);
        Frame(1u << 3);
        EXPECT_EQ(SubState() == 2603, c.kept);
        EXPECT_EQ(Told(37), !c.kept) << "the enemy let go of";
        EXPECT_EQ(Told(18), c.kept) << "the hold asked";
    }
}

TEST_F(TalvanGrabTest, LettingGoOfTheGrabButtonAndPressingItAgainSoonThrowsFromTheShield)
{
    // The grab button has been held since the grab began.
    PlayInput({InputFrame{.buttons = 1u << 3}});
    // This frame makes the button already held, so the first frame of the shield does not see a
    // new press.
    RealFrame();
    Step(2612);
    Set(m_instance, Talvan::mf_GrabStruggle, 0.0f);
    Playing(830, false);
    Frame(1u << 3);
    EXPECT_EQ(SubState(), 2612) << "held: the shield walks on";
    Frame(0);
    EXPECT_EQ(Get(m_instance, Talvan::mb_GrabButtonReleased), 1);
    // In the shield a release is only noted and the step stays, which leaves time for the second
    // press to turn it into a throw.
    EXPECT_EQ(SubState(), 2612);
    Frame(1u << 3, 0.2f);
    EXPECT_EQ(GetAt(m_instance, Talvan::mai_GrabInput, 0), 3);
    EXPECT_EQ(SubState(), 2650) << "thrown backward (no stick)";
    EXPECT_EQ(Action(), 835);
}

TEST_F(TalvanGrabTest, AQueuedFollowUpCancelsTheRelease)
{
    Step(2611);
    Playing(821, false);
    // The button is never held in this test, so a hold with nothing queued ends in its first
    // frame.
    Frame(0);
    ASSERT_EQ(SubState(), 2615) << "released: let go";

    Step(2611);
    Playing(821, false);
    // The first half left the flag set; it is cleared so the check below shows that this release
    // sets it again.
    Set(m_instance, Talvan::mb_GrabButtonReleased, 0);
    SetAt(m_instance, Talvan::mai_GrabInput, 0, 2);
    Frame(0);
    EXPECT_EQ(Get(m_instance, Talvan::mb_GrabButtonReleased), 1);
    // The release is noted but its time stays 0, and the hold goes on for the queued follow-up.
    EXPECT_EQ(Get(m_instance, Talvan::mf_GrabReleaseTime), 0.0f);
    EXPECT_EQ(SubState(), 2611) << "the hold goes on";
}

TEST_F(TalvanGrabTest, TheStruggleCountsPressesAndEndsExactlyAtOneOrZero)
{
    Step(2655);
    Playing(848, false);
    Set(m_instance, Talvan::mf_GrabStruggle, 0.5f);
    Set(m_instance, Talvan::mf_GrabStruggleMax, 1.0f);
    std::vector<std::int32_t> counts;
    for (int press = 0; press < 3; ++press)
    {
        // The 0.25 s frame is longer than the press period of 0.2 s set in SetUp.
        Frame(0, 0.25f, true);
        counts.push_back(Get(m_instance, Talvan::mi_GrabPressCount));
        // Brings the current action up to what the frame has just started, so the next press is
        // judged against the action really playing.
        Set(m_instance, Talvan::mi_CurrentAction, Action());
    }
    EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2, 100})) << "the third press switches 848 to 849";
    EXPECT_EQ(Action(), 849);

    const struct
    {
        float progress;
        bool pressed;
        float after;
        std::int32_t told;
    } ends[] = {{0.75f, true, 1.0f, 41}, {0.02f, false, 0.0f, 44}};
    for (const auto& e : ends)
    {
        SCOPED_TRACE(e.progress);
        talvan_fight::g_heard.clear();
        Step(2655);
        Playing(849, false);
        Set(m_instance, Talvan::mi_GrabPressCount, 1);
        Set(m_instance, Talvan::mf_GrabStruggle, e.progress);
        Set(m_instance, Talvan::mf_GrabStruggleMax, 1.0f);
        Set(m_instance, Talvan::mf_GrabStruggleGain, 0.25f);
        Frame(0, 0.25f, e.pressed);
        EXPECT_EQ(Get(m_instance, Talvan::mf_GrabStruggle), e.after);
        EXPECT_TRUE(Told(e.told));
        EXPECT_EQ(SubState(), 2612) << "back in the shield";
    }
}

TEST_F(TalvanGrabTest, OutsideRequestsAbortEarlyAndEndTheShield)
{
    const struct
    {
        const char* what;
        void (*request)(ObjRef, std::int32_t*);
        std::int32_t step;
        // A request either ends the grab at once (done 1 and a new step), leaves the abort flag
        // for later (done 0, step kept), or does nothing, as during the throw. The same step can
        // differ by request: in 2611 breaking free acts at once while letting go waits.
        std::int32_t done, abort, after;
    } cases[] = {
        {"break free in the approach", Talvan::fn_Grab_BreakFree, 2601, 0, 1, 2601},
        {"break free in the hold idle", Talvan::fn_Grab_BreakFree, 2611, 1, 0, 2616},
        {"let go in the hold idle", Talvan::fn_Grab_LetGo, 2611, 0, 1, 2611},
        {"let go in the shield", Talvan::fn_Grab_LetGo, 2613, 1, 0, 2615},
        {"break free while thrown", Talvan::fn_Grab_BreakFree, 2650, 0, 0, 2650},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Step(c.step);
        Set(m_instance, Talvan::mb_GrabAbort, 0);
        std::int32_t done = -1;
        // No frame is run afterwards, so flag and step show what the request did by itself.
        c.request(m_ref, &done);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(Get(m_instance, Talvan::mb_GrabAbort), c.abort);
        EXPECT_EQ(SubState(), c.after);
    }
}

TEST_F(TalvanGrabTest, AHeldEnemyRemovedMidShieldOrMidStruggleLeavesNothingToTell)
{
    for (const std::int32_t step : {2612, 2655})
    {
        SCOPED_TRACE(step);
        // The pass before emptied both references, so the enemy is put back as target first.
        Set(m_instance, Talvan::mo_GrabTarget, RefOf(m_enemy));
        Set(m_instance, Talvan::mo_Target, RefOf(m_enemy));
        Step(step);
        Playing(step == 2612 ? 830 : 848, false);
        // In the struggle 0.5 stays clear of both ends, 0 and 1, so it does not finish by itself
        // in the first frame.
        Set(m_instance, Talvan::mf_GrabStruggle, step == 2612 ? 0.0f : 0.5f);
        Talvan::fn_ForgetObject(m_ref, RefOf(m_enemy));
        EXPECT_EQ(Get(m_instance, Talvan::mo_GrabTarget), kNoObject);
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
        // Cleared after the enemy is forgotten, so only messages from the frames that follow are
        // counted.
        talvan_fight::g_heard.clear();
        for (int frame = 0; frame < 5; ++frame)
        {
            Frame(1u << 3, 0.25f, true);
        }
        // The enemy object itself still stands in the scene, so a message sent to it would show up
        // here.
        EXPECT_TRUE(IdsHeardBy(m_enemy).empty()) << "the removed enemy is told nothing";
        for (const talvan_fight::Heard& heard : talvan_fight::g_heard)
        {
            EXPECT_NE(heard.receiver, kNoObject) << "nothing is sent through an empty reference";
        }
    }
}

} // namespace talvan_grab_test
