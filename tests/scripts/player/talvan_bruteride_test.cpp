// The ride on a brute's back, run on its own: the brute is a test fighter answering the player's
// interactions by the test's table, and every channel of its body is one plain object.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_brute.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fightfixture.h"
#include "tests/support/channel_objects.h"

#include <memory>

#include <gtest/gtest.h>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_bruteride_test
{
// Runs the ride behaviour one call at a time and checks which action and step it goes to. A test
// chooses the step, sets the playing action as running or ended, writes the brute's answer into
// the shared table and calls Run. The brute's list of heard interactions then shows what it was
// asked, and the player's action and sub-state show how the answer was taken. No frames pass in
// between, so the tests themselves set what a frame update would, such as the current action.
constexpr std::int32_t kInteraction = 0x100000;

class TalvanBruteRideTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        m_brute = Enemy(1.0f, 0.0f, OBJ_ID_ANIMATED);
        m_channel = Plain();
        AI_Obj_SetPosition(m_channel, {2.0f, 3.0f, 4.0f});
        AI_Obj_SetSightAndUp(m_channel, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The seat and the sides the rider takes on the brute's skeleton, all at one place.
        m_seat = std::make_unique<ChannelObjects>(
            m_brute, std::vector<std::pair<int, OBJ_GameObject*>>{{55, m_channel}, {73, m_channel}, {74, m_channel}});
        // The ride works on the target, so it is set to the brute before the state that belongs to
        // the ride.
        Set(m_instance, Talvan::mo_Target, RefOf(m_brute));
        Talvan::fn_SetState(m_ref, 28);
        Set(m_instance, Talvan::mi_PadIndex, 0);
        for (int button = 0; button < 4; ++button)
        {
            // Press times far in the past, so that no button counts as just pressed until a test
            // presses one.
            SetAt(m_instance, Talvan::maf_ButtonPressTime, button, -100.0f);
        }
    }
    void TearDown() override
    {
        m_seat.reset();
        TalvanFightTest::TearDown();
    }
    void Step(std::int32_t step) { Talvan::fn_SetPlayerState(m_ref, step); }
    // The action playing and taken as the current one, as the frame update takes it; ended or not.
    void Playing(std::int32_t action, bool ended)
    {
        Talvan::fn_SetAction(m_ref, action);
        Set(m_instance, Talvan::mi_CurrentAction, action);
        if (ended)
        {
            m_kit->EndAction();
        }
    }
    void Run()
    {
        AI_CurObject = m_player;
        AI_CurInstance = m_instance;
        Talvan::bhv_BruteRide();
    }
    // Only the low 16 bits are compared, as the action number; what the engine returns above them
    // is dropped.
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }
    std::int32_t SubState() const { return Get(m_instance, Talvan::mi_SubState); }
    std::vector<std::int32_t> Told() const { return IdsHeardBy(m_brute); }

    OBJ_GameObject* m_brute = nullptr;
    OBJ_GameObject* m_channel = nullptr;
    std::unique_ptr<ChannelObjects> m_seat;
};

TEST_F(TalvanBruteRideTest, TheClimbOnEndsInTheMountEvenWhenTheBruteRefusesIt)
{
    for (const std::int32_t answer : {1, 0})
    {
        SCOPED_TRACE(answer);
        // The list is shared by both passes, so without clearing it the second would still show
        // the interaction of the first.
        talvan_fight::g_heard.clear();
        talvan_fight::g_answers[kInteraction + 50] = answer;
        Talvan::fn_SetState(m_ref, 28);
        Step(2801);
        setVar<std::int32_t>(m_player, "mi_RideActionStart", 931);
        // The climb-on action has ended, which makes the behaviour ask the brute with interaction
        // 50 and go on to the start action stored above. The action and step are the same for both
        // answers, and only the state differs: it stays 28 when the brute agrees.
        Playing(927, true);
        Run();
        EXPECT_EQ(Told(), std::vector<std::int32_t>{kInteraction + 50});
        EXPECT_EQ(SubState(), 2802);
        EXPECT_EQ(Action(), 931);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State) == 28, answer != 0) << "a refusal takes off";
    }
}

TEST_F(TalvanBruteRideTest, ARefusedAttackFromTheSeatAlternatesItsTwoActions)
{
    talvan_fight::g_answers[0x01000001] = 0;
    Step(2803);
    Playing(941, false);
    // From 941 the first refused attack plays 942, and after that 942 and 943 follow each other
    // while the step stays 2803.
    for (const std::int32_t expected : {942, 943, 942})
    {
        Press(2);
        Run();
        EXPECT_EQ(Action(), expected);
        EXPECT_EQ(SubState(), 2803);
        // The next attack is chosen by the current action, so the one just started must be taken
        // over before the next press.
        Set(m_instance, Talvan::mi_CurrentAction, Action());
    }
    // Once the brute accepts, the attack leaves the seat: from 942 it goes to 945 and step 2808.
    talvan_fight::g_answers[0x01000001] = 1;
    Press(2);
    Run();
    EXPECT_EQ(Action(), 945) << "after 942";
    EXPECT_EQ(SubState(), 2808);
}

TEST_F(TalvanBruteRideTest, TheSideIsKeptWhileTheStickPointsWithin45DegreesOfItsStart)
{
    Step(2806);
    Set(m_instance, Talvan::mo_PlaceTo, RefOf(m_channel));
    setVar<std::int32_t>(m_player, "mi_RideActionStart", 957);
    setVar<std::int32_t>(m_player, "mi_RideActionHold", 971);
    setVar<MATH_Vector>(m_player, "mv_RideStickDir", {1.0f, 0.0f, 0.0f});
    Set(m_instance, Talvan::mf_StickStrength, 1.0f);
    Playing(971, false);
    const struct
    {
        MATH_Vector stick;
        bool kept;
    } cases[] = {{{0.8f, 0.6f, 0.0f}, true}, {{0.7072f, -0.7070f, 0.0f}, true}, {{0.6f, 0.8f, 0.0f}, false}};
    // The limit is a cosine of about 0.7071 to the start direction (1, 0, 0). The stick (0.8, 0.6)
    // is about 37 degrees off and (0.7072, -0.7070) just under 45, so both keep 971, while (0.6,
    // 0.8) is about 53 degrees off and starts 960. That case comes last because it ends the hold
    // which the others need.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stick.y);
        Set(m_instance, Talvan::mv_Stick, c.stick);
        Run();
        EXPECT_EQ(Action(), c.kept ? 971 : 960);
        EXPECT_EQ(SubState(), 2806);
        EXPECT_EQ(Get(m_instance, Talvan::mo_PlaceTo), RefOf(m_channel)) << "placed there all the while";
    }
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_RideActionLoop"), 961) << "the way back to the seat";
    EXPECT_EQ(var<std::uint32_t>(m_player, "mo_PlaceFrom"), RefOf(m_channel));
}

TEST_F(TalvanBruteRideTest, TheBackAttackFinishesByTheBrutesAnswer)
{
    // The answer 3 leads from the ended 948 to 950.
    talvan_fight::g_answers[kInteraction + 154] = 3;
    Step(2808);
    Playing(948, true);
    Run();
    EXPECT_EQ(Told(), std::vector<std::int32_t>{kInteraction + 154});
    EXPECT_EQ(Action(), 950);
    // The second run needs 950 as the current action and ended; only then does 954 follow and the
    // target get cleared.
    Playing(950, true);
    Run();
    EXPECT_EQ(Action(), 954);
    EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
}

} // namespace talvan_bruteride_test
