// The interaction requests to the player: the grab's struggle and releases by sub-state, the brute's
// placements with and without a target, the placed reaction, the pinned and pushed-off reactions with their
// timer 38, a dead player's refusals and an unknown code's report.
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_actorcomm.h"
#include "scripts/player/talvan_brute.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_hurtfixture.h"

#include "engine/world/gameobject.h"
#include "scripts/enemies/brute/brute_model.h"
#include "tests/support/channel_objects.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scripts;

namespace talvan_interact_test
{
// Sends request messages straight to fn_Interact and then reads the answer, the player's instance
// fields and its variables, so most tests need no frame to run between a request and its checks.
// Codes are grouped by test: the grab's by sub-state, the brute's, the placed reaction, pin and
// push-off.
class TalvanInteractTest : public TalvanHurtTest
{
protected:
    // gtest constructs the fixture before it calls SetUp, so the model list is already filled when
    // TalvanHurtTest::SetUp runs.
    TalvanInteractTest() { m_otherModels = {&kLater, &Brute::kModel}; }
    void SetUp() override
    {
        TalvanHurtTest::SetUp();
        // While timer 38 runs, pin and push-off requests do nothing, so every test has to start
        // with it stopped.
        AI_Time_StopTimer(38);
    }
    // The code sits in the low bits under the marker bit 0x00100000: code 36 (0x24) becomes
    // 0x00100024. f1 and f2 stay 0 unless a test gives them.
    AI_Message Request(std::int32_t code, float f1 = 0.0f, float f2 = 0.0f)
    {
        AI_Message m{};
        m.id = 0x00100000 | code;
        m.f1 = f1;
        m.f2 = f2;
        return m;
    }
    // Takes the request by value, so a test can send the same message twice. The answer starts at
    // 77, which no test expects, so a handler that left it unwritten would fail the checks for 0
    // and for 1.
    std::int32_t Interact(AI_Message request)
    {
        AI_Message answer{};
        answer.id = 77;
        Talvan::fni_Interact(m_ref, &answer, &request);
        return answer.id;
    }
    // The text has to equal a whole diagnostic; a fragment of one does not match.
    bool Reported(const char* text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
    std::int32_t Life() const { return Get(m_instance, Talvan::mi_Life); }
};

TEST_F(TalvanInteractTest, TheGrabsRequestsActByItsSubState)
{
    struct Case
    {
        const char* what;
        std::int32_t code;
        std::int32_t step;
        float f1;
        float f2;
        std::int32_t answer;
        std::int32_t stepAfter;
        std::int32_t action; // -1: none played
        std::int32_t abort;
        float struggle;
        float rate;
    };
    // Requests 36 and 37 release the player while it is held, with different steps and actions
    // (2616 and 843, 2615 and 844), but before that they just raise the abort flag and answer 0.
    // Request 27 works from 2612 alone among these rows. With f1 at 0 it keeps both old values,
    // even though f2 is 0.5.
    const Case cases[] = {
        {"36 while grabbing: abort", 36, 2604, 0, 0, 0, 2604, -1, 1, 7.0f, 9.0f},
        {"36 while holding: released", 36, 2612, 0, 0, 1, 2616, 843, 0, 7.0f, 9.0f},
        {"36 elsewhere", 36, 2620, 0, 0, 0, 2620, -1, 0, 7.0f, 9.0f},
        {"37 in 2611: abort", 37, 2611, 0, 0, 0, 2611, -1, 1, 7.0f, 9.0f},
        {"37 while holding: released", 37, 2613, 0, 0, 1, 2615, 844, 0, 7.0f, 9.0f},
        {"40 while holding", 40, 2611, 0, 0, 1, 2611, -1, 0, 7.0f, 9.0f},
        {"40 elsewhere", 40, 2600, 0, 0, 0, 2600, -1, 0, 7.0f, 9.0f},
        {"27 with its values", 27, 2612, 3.0f, 2.0f, 1, 2613, -1, 0, 3.0f, 2.0f},
        {"27 keeping the previous values", 27, 2612, 0.0f, 0.5f, 1, 2613, -1, 0, 7.0f, 9.0f},
        {"27 outside 2612", 27, 2613, 3.0f, 2.0f, 0, 2613, -1, 0, 7.0f, 9.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::fn_SetState(m_ref, Talvan::state::Grab);
        Talvan::fn_SetPlayerState(m_ref, c.step);
        // Action 1 marks "nothing played": a row with action -1 expects to find it still current.
        Talvan::fn_SetAction(m_ref, 1);
        setVar<std::int32_t>(m_player, "mb_GrabAbort", 0);
        // 7 and 9 differ from the values request 27 brings (3 and 2), so a kept value can be told
        // from an overwritten one.
        setVar<float>(m_player, "mf_ShieldStruggleTime", 7.0f);
        setVar<float>(m_player, "mf_ShieldAnimRateMax", 9.0f);
        EXPECT_EQ(Interact(Request(c.code, c.f1, c.f2)), c.answer);
        EXPECT_EQ(Step(), c.stepAfter);
        EXPECT_EQ(Action(), c.action == -1 ? 1 : c.action);
        EXPECT_EQ(var<std::int32_t>(m_player, "mb_GrabAbort"), c.abort);
        EXPECT_EQ(var<float>(m_player, "mf_ShieldStruggleTime"), c.struggle);
        EXPECT_EQ(var<float>(m_player, "mf_ShieldAnimRateMax"), c.rate);
        // An accepted 27 starts timer 2 with the struggle time in force after the request: 3
        // seconds when the request brings it, 7 when the old value is kept.
        if (c.code == 27 && c.answer == 1)
        {
            EXPECT_NEAR(AI_Time_GetTimerLeft(2), c.struggle, 1e-4f) << "the struggle is timed";
        }
    }
}

TEST_F(TalvanInteractTest, TheBrutesPlacementsAnswerWhetherThereIsATargetAndHurtByTheRequest)
{
    // A Brute with its two side places (channels 71 and 72).
    OBJ_GameObject* brute = Actor(Brute::kModel, false, OBJ_ID_ANIMATED);
    OBJ_GameObject* place = Plain();
    // The two channels hold different objects, so request 161 taking the place on 71 instead of 72
    // would show in mo_PlaceTo.
    const ChannelObjects sides(brute, {{71, Plain()}, {72, place}});
    // Both passes share one player, so life, action, target and place are put back at the top of
    // the loop.
    for (const bool target : {true, false})
    {
        SCOPED_TRACE(target);
        Set(m_instance, Talvan::mi_Life, 100);
        Talvan::fn_SetAction(m_ref, 1);
        Set(m_instance, Talvan::mo_Target, target ? RefOf(brute) : kNoObject);
        setVar<ObjRef>(m_player, "mo_PlaceTo", kNoObject);
        // f1 is the damage, and it is taken whether or not there is a target: 100 falls to 95 here
        // and to 90 with request 166 below. The answer tells of the target, not of the hurt.
        EXPECT_EQ(Interact(Request(161, 5.0f)), target ? 1 : 0);
        EXPECT_EQ(Action(), target ? 983 : 1) << "side 1";
        EXPECT_EQ(var<ObjRef>(m_player, "mo_PlaceTo"), target ? RefOf(place) : kNoObject) << "side 1's place";
        if (target)
        {
            EXPECT_EQ(Step(), 2807);
        }
        EXPECT_EQ(Life(), 95);
        EXPECT_EQ(Interact(Request(166, 5.0f)), target ? 1 : 0);
        EXPECT_EQ(Life(), 90);
    }
}

TEST_F(TalvanInteractTest, TheBrutesPushOffPlaysItsVariantAndStartsThePushBack)
{
    struct Case
    {
        std::int32_t code;
        std::int32_t current; // mi_CurrentAction
        std::int32_t action;
        std::int32_t transition; // not played by the test's kit
    };
    // 164 plays 488 and 165 plays 485 from either current action. 166 depends on it: 488 from 978,
    // otherwise 485.
    const Case cases[] = {
        {164, 978, 488, 975}, {164, 1, 488, 980},   {165, 978, 485, 976},
        {165, 1, 485, 981},   {166, 978, 488, 977}, {166, 1, 485, 982},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << " from " << c.current);
        Talvan::fn_SetState(m_ref, Talvan::state::BruteRide);
        Talvan::fn_SetAction(m_ref, 1);
        Set(m_instance, Talvan::mi_CurrentAction, c.current);
        // The push-off needs a target to start and clears it when it does, so a new one is set for
        // each row.
        Set(m_instance, Talvan::mo_Target, RefOf(Plain()));
        setVar<ObjRef>(m_player, "mo_PlaceTo", RefOf(Plain()));
        EXPECT_EQ(Interact(Request(c.code)), 1);
        EXPECT_EQ(Action(), c.action) << "the kit has no transitions to play";
        EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
        EXPECT_EQ(var<ObjRef>(m_player, "mo_PlaceTo"), kNoObject);
        EXPECT_EQ(State(), Talvan::state::PushedBack);
        EXPECT_EQ(Step(), 2901);
        EXPECT_EQ(Track2(), Function(Talvan::kPushBackKey));
    }

    // Another variant plays nothing but still pushes off, with the fall start recorded (the request's
    // hurt that follows records it again, as a fall not yet taken).
    Talvan::fn_SetState(m_ref, Talvan::state::BruteRide);
    Talvan::fn_SetAction(m_ref, 1);
    Set(m_instance, Talvan::mo_Target, RefOf(Plain()));
    // Set to 0 here so that the 1 checked below must come from the direct call.
    Set(m_instance, Talvan::mb_WallingWallFound, 0);
    // The loop above left the push-back function on track 2; emptying the track shows that this
    // call puts it there again.
    m_instance->tracks[2] = {};
    std::int32_t started = 0;
    Talvan::fn_StartBrutePushOff(m_ref, &started, 3);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Action(), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mb_WallingWallFound), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mo_Target), kNoObject);
    EXPECT_EQ(Track2(), Function(Talvan::kPushBackKey));
    // The call before has cleared mo_Target, so this one finds none. started still holds 1, so the
    // 0 must be written by the function.
    Talvan::fn_StartBrutePushOff(m_ref, &started, 0);
    EXPECT_EQ(started, 0) << "no target";
}

TEST_F(TalvanInteractTest, APlacedReactionPutsThePlayerAtThePointAndDiesWithItsAction)
{
    // vec1 is the point to stand at and vec2 the sight to take. f1 stays 0, so the deadly damage
    // does not come from the request, and the answer is 0 although the reaction takes place.
    AI_Message m = Request(180);
    m.vec1 = {2.0f, 3.0f, 0.0f};
    m.vec2 = {1.0f, 0.0f, 0.0f};
    EXPECT_EQ(Interact(m), 0);
    EXPECT_NEAR(Position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(Position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(Sight().x, 1.0f, 1e-5f);
    EXPECT_EQ(State(), Talvan::state::Dead) << "a thousand of damage";
    EXPECT_EQ(Action(), 447);
}

TEST_F(TalvanInteractTest, PinnedAndPushedOffReactionsStartOnlyWithTheirConditionsAndOnceWhileTimer38Runs)
{
    // vec1 is a point on the plane and vec2 the direction. Without an object the request neither
    // attaches nor moves the player.
    AI_Message pin = Request(500);
    pin.vec1 = {0.0f, 2.0f, 0.0f};
    pin.vec2 = {0.0f, -1.0f, 0.0f};
    Interact(pin);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_player), nullptr) << "no object: nothing";
    EXPECT_NEAR(Position().y, 0.0f, 1e-5f);

    OBJ_GameObject* holder = Plain();
    // With the plane at y = 2 and the direction -1 along y, the pinned player stands at 2 + 0.5 *
    // (-1) = 1.5 and becomes a child of the holder.
    pin.object = RefOf(holder);
    Interact(pin);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_player), holder);
    EXPECT_NEAR(Position().y, 1.5f, 1e-5f) << "on the plane, half the direction off it";

    // f1 is the damage of 10, leaving 90. The player is detached and moved against the direction
    // from the plane: 2 - 0.3 * (-1) = 2.3.
    AI_Message push = Request(501, 10.0f, 0.2f);
    push.vec1 = {0.0f, 2.0f, 0.0f};
    push.vec2 = {0.0f, -1.0f, 0.0f};
    Interact(push);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_player), nullptr) << "detached";
    EXPECT_NEAR(Position().y, 2.3f, 1e-5f) << "0.3 back along the direction";
    EXPECT_EQ(Life(), 90);
    EXPECT_EQ(Get(m_instance, Talvan::mi_DeathCause), 2);
    EXPECT_NEAR(AI_Time_GetTimerLeft(38), 1.0f, 1e-4f);
    // The first push-off started timer 38 for one second and no frame has passed. A second hurt
    // would leave 80.
    Interact(push);
    EXPECT_EQ(Life(), 90) << "a second push-off while timer 38 runs does nothing";
    pin.object = RefOf(holder);
    Interact(pin);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_player), nullptr) << "nor a pin";
}

// In 2612 a living player answers 1 to request 36 and goes on to 2616, so the answer 0 and the
// unchanged step come from the life of 0.
TEST_F(TalvanInteractTest, ADeadPlayerRefusesEverythingAndAnUnknownCodeIsReported)
{
    Talvan::fn_SetState(m_ref, Talvan::state::Grab);
    Talvan::fn_SetPlayerState(m_ref, 2612);
    Set(m_instance, Talvan::mi_Life, 0);
    EXPECT_EQ(Interact(Request(40)), 0);
    EXPECT_EQ(Interact(Request(36)), 0);
    EXPECT_EQ(Step(), 2612);
    // Life is given back so that the refusal of 99 is due to its code and not to death.
    Set(m_instance, Talvan::mi_Life, 100);
    EXPECT_EQ(Interact(Request(99)), 0);
    EXPECT_TRUE(Reported("AI Error: Interaction not supported or Deprecated"));
}

} // namespace talvan_interact_test
