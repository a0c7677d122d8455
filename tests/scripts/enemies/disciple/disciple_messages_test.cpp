// The Disciple's message track: each type and sub-id to its handler, the kill's two branches and the
// finish's sound, online and offline guarded by mode and hit points, the slide, push and move requests and
// the cinematic set-up.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/sound/soundglue.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"
#include "tests/support/music_recorder.h"
#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace disciple_messages_test
{
using namespace disciple_fixture;

// Each test builds a message with Of and passes it to Deliver, which queues it and runs the
// message track once. What the handler did is then read from the script block.
class DiscipleMessagesTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        // Has to be filled before the base set-up, which would otherwise run without the link's
        // model.
        extraModels = {&Enemies_CinematicLink::kModel};
        DiscipleTest::SetUp();
        // Made before the set-up resolves the Disciple's keys, as a level holds it.
        link = Actor(Enemies_CinematicLink::kModel, false);
        Init();
    }
    void Deliver(const AI_Message& m)
    {
        // Sending takes a pointer to a message it may change, so a copy goes out and the caller's
        // message can be sent again as it was.
        AI_Message copy = m;
        AI_Msg_Send(discipleObject, &copy);
        scripts::Procedure frame(disciple);
        D::bhv_Messages();
    }
    AI_Message Of(std::int32_t id, std::int32_t sub, std::int32_t i2 = 0, float f1 = 0.0f)
    {
        AI_Message m{};
        m.id = id;
        m.i1 = sub;
        m.i2 = i2;
        m.f1 = f1;
        return m;
    }
    OBJ_GameObject* link = nullptr;
};

TEST_F(DiscipleMessagesTest, EachWeaponSlotMessageReachesItsSlot)
{
    // Slots 0 and 1 ready and shown, 2 and 3 stowed and fading, 4 empty; in an attack state.
    const auto reset = [&]()
    {
        // One digit for each slot, from slot 0 on the left. As states, 1 is ready, 2 stowed and 0
        // empty; as visuals, 1 is shown and 2 fading.
        const char* states = "11220";
        const char* visuals = "11222";
        for (std::int32_t i = 0; i < 5; ++i)
        {
            SetAt(Block(), D::mi_WeaponSlot_State, i, states[i] - '0');
            SetAt(Block(), D::mi_WeaponSlot_Visual, i, visuals[i] - '0');
        }
        Set(Block(), D::mi_State, 60);
    };
    const auto read = [&](scripts::Array<std::int32_t> slots)
    {
        // Gives the slots back in the same notation, so a failed check prints two strings that can
        // be compared slot by slot.
        std::string digits;
        for (std::int32_t i = 0; i < 5; ++i)
        {
            digits += static_cast<char>('0' + GetAt(Block(), slots, i));
        }
        return digits;
    };
    struct Case
    {
        std::int32_t id;
        std::int32_t sub;
        std::int32_t i2;
        bool offline;
        const char* states;
        const char* visuals;
    };
    // 213 readies a slot and 224 shows it, both refused offline; 214 stows and fades it and 225
    // fades it alone, both working offline. In the first row slot 3 goes from 2 to 1, so "11220"
    // becomes "11210". Sub-id 527 and the same 213 under type 3 touch no slot.
    const Case cases[] = {
        {2, 213, 3, false, "11210", "11222"},
        {2, 213, 3, true, "11220", "11222"},
        {2, 213, 4, false, "11220", "11222"},  // an empty slot is never readied
        {2, 213, 11, false, "11220", "11222"}, // slot 0, already ready
        {2, 214, 1, true, "12220", "12222"},
        {2, 214, -1, true, "21220", "21222"}, // an index outside 0-10 reads as slot 0
        {2, 224, 2, false, "11220", "11122"},
        {2, 224, 2, true, "11220", "11222"},
        {2, 224, 10, false, "11220", "11222"}, // names no slot
        {2, 225, 1, true, "11220", "12222"},
        {2, 225, 4, false, "11220", "11222"},
        {2, 527, 0, false, "11220", "11222"},
        {3, 213, 0, false, "11220", "11222"},
    };
    for (const Case& c : cases)
    {
        // Type and sub-id share one number in a failure's trace: type 2 with 213 reads 2213.
        SCOPED_TRACE(c.id * 1000 + c.sub);
        // The behaviour on track 2 is what marks the Disciple as offline. The slots are reset
        // after the switch, so that nothing the switch or the row before did to them is left.
        RunOnTrack2(c.offline ? D::af_Bhv_Offline : D::af_Bhv_Combat);
        reset();
        Deliver(Of(c.id, c.sub, c.i2));
        EXPECT_EQ(read(D::mi_WeaponSlot_State), c.states);
        EXPECT_EQ(read(D::mi_WeaponSlot_Visual), c.visuals);
    }
}

TEST_F(DiscipleMessagesTest, TheHandTakesItsWeaponAndLetsItGo)
{
    OBJ_GameObject* weapon = Plain();
    Set(Block(), D::o_Weapon, RefOf(weapon));
    // Sub-id 170 hangs the weapon under the hand's channel object and keeps the reference; 171
    // then drops the reference.
    Deliver(Of(8, 170));
    EXPECT_EQ(AI_Obj_GetFather(weapon), ObjectOf(Get(Block(), D::o_HandChannel)));
    Deliver(Of(8, 171));
    EXPECT_EQ(Get(Block(), D::o_Weapon), kNoObject);
}

TEST_F(DiscipleMessagesTest, AHurtOnTheQueueIsTakenOnlyByAnActiveDisciple)
{
    AI_Instance* b = Block();
    Set(b, D::mi_HP_Max, 100);
    Set(b, D::mi_HP_Threshold, 40);
    D::fn_HP_Set(disciple, 100);
    // A fight runs on track 2, yet the mode is still not 4. The refusal that follows therefore
    // rests on the mode and not on the behaviour.
    RunOnTrack2(D::af_Bhv_Combat);
    Set(b, D::mi_State, 5);
    AI_Message hurt = Of(1, 0, 0, 30.0f);
    hurt.sender = kMainActor;
    Deliver(hurt);
    EXPECT_EQ(Get(b, D::mi_State), 5) << "not active: refused";
    EXPECT_EQ(Get(b, D::mi_Hurt_Kind), 0);
    // The same message goes out a second time with only the mode changed, so the difference in
    // outcome is due to the mode.
    Set(b, D::mi_ActorMode, 4);
    Deliver(hurt);
    EXPECT_EQ(Get(b, D::mi_State), 111) << "a reaction played";
    EXPECT_EQ(Get(b, D::mi_Hurt_Direction), 3) << "the message was read";
    EXPECT_EQ(Get(b, D::mi_HP), 100) << "the test's main actor is no opponent: no damage";
}

TEST_F(DiscipleMessagesTest, TwoMessagesOfOneFrameAreHandledNewestFirst)
{
    // 0.3 is queued first and is the older. Newest first, 0.7 is written and then overwritten by
    // 0.3; the opposite order would end at 0.7.
    for (const float pause : {0.3f, 0.7f})
    {
        // Queued without the arrival's event, as two messages of one frame wait for the track.
        ASSERT_TRUE(AI_Msg_Append(discipleObject, Of(2, 552, 0, pause)));
    }
    {
        scripts::Procedure frame(disciple);
        // A single pass empties the queue, which the count of 0 below confirms.
        D::bhv_Messages();
    }
    EXPECT_FLOAT_EQ(Get(Block(), D::f_PauseTimer), 0.3f) << "the older message came last";
    EXPECT_EQ(AI_Msg_GetCount(discipleObject), 0u);
}

TEST_F(DiscipleMessagesTest, TheSlideRequestTakesTheTargetOrGoesStraightAndDropsAnEmptyFlaggedOne)
{
    AI_Instance* b = Block();
    // The arguments are the flag and then the distance. Only the pair of flag 1 and distance 0 is
    // dropped; with flag 0 the same distance is stored.
    Deliver(Of(2, 560, 1, 0.0f));
    EXPECT_EQ(Get(b, D::mi_Slide_Kind), 0) << "flag 1 and distance 0 is dropped";
    Deliver(Of(2, 560, 0, 0.0f));
    EXPECT_EQ(Get(b, D::mi_Slide_Kind), 3) << "flag 0 and distance 0 is stored; no target gives kind 3";
    // With a target known, the kind changes from 3 to 1 and the target is stored as what to slide
    // toward.
    D::fn_Target_Set(disciple, kMainActor);
    Deliver(Of(2, 560, 1, 2.0f));
    EXPECT_EQ(Get(b, D::mi_Slide_Kind), 1);
    EXPECT_EQ(Get(b, D::o_Slide_Toward), kMainActor);
    EXPECT_FLOAT_EQ(Get(b, D::f_Slide_Amount), 2.0f);
    EXPECT_FLOAT_EQ(Get(b, D::f_Slide_LimitA), 20.0f);
    EXPECT_EQ(Get(b, D::mi_Slide_Flag), 1);
    // Emptied so that the error found below must come from the call that follows.
    m_diagnostics.clear();
    // This direction has no part in the ground plane, which is reported as invalid. The limits are
    // stored all the same: 5 is kept, and 30 is cut to the upper bound of 20.
    D::fn_Reaction_Slide(disciple, 0, 2, {0.0f, 0.0f, 1.0f}, 1.0f, 5.0f, 30.0f);
    EXPECT_TRUE(Reported("AI Error: {Reaction_Slide} Invalid Direction Sight to apply"));
    EXPECT_FLOAT_EQ(Get(b, D::f_Slide_LimitA), 5.0f);
    EXPECT_FLOAT_EQ(Get(b, D::f_Slide_LimitB), 20.0f);
    // The height is dropped and the rest brought to unit length: (0, 3, 1) becomes (0, 3, 0) and
    // then (0, 1, 0).
    D::fn_Reaction_Slide(disciple, 0, 2, {0.0f, 3.0f, 1.0f}, 1.0f, 5.0f, 30.0f);
    const MATH_Vector d = Get(b, D::v_Slide_Direction);
    EXPECT_FLOAT_EQ(d.y, 1.0f);
    EXPECT_FLOAT_EQ(d.z, 0.0f);
}

TEST_F(DiscipleMessagesTest, PushAndMoveRequestsWhileOneRunsAreDropped)
{
    AI_Instance* b = Block();
    AI_Message push = Of(2, 570, 0, 1.5f);
    push.vec1 = {1.0f, 2.0f, 3.0f};
    // The request is stored as pending with no action chosen, and its life of 2.5 outlasts the 1.5
    // asked for.
    Deliver(push);
    EXPECT_EQ(Get(b, D::mi_PushRequest), 1);
    EXPECT_EQ(Get(b, D::mi_PushRequest_Action), -1);
    EXPECT_FLOAT_EQ(Get(b, D::f_PushRequest_Time), 1.5f);
    EXPECT_FLOAT_EQ(Get(b, D::f_PushRequest_Life), 2.5f);
    // 2 marks the push as running. The new vector is then ignored, so x stays 1 instead of turning
    // 9.
    Set(b, D::mi_PushRequest, 2);
    push.vec1 = {9.0f, 9.0f, 9.0f};
    Deliver(push);
    EXPECT_FLOAT_EQ(Get(b, D::v_PushRequest).x, 1.0f) << "a push runs: the request is dropped";
    D::fn_PushRequest_Clear(disciple);
    EXPECT_EQ(Get(b, D::mi_PushRequest), 0);
    EXPECT_EQ(Get(b, D::mi_PushRequest_Action), -1);

    AI_Message move = Of(2, 571);
    move.vec1 = {4.0f, 0.0f, 0.0f};
    Deliver(move);
    EXPECT_EQ(Get(b, D::mi_MoveRequest), 1);
    EXPECT_FLOAT_EQ(Get(b, D::f_MoveRequest_Life), 4.0f);
    // The move request follows the same rule as the push: while its mark is 2, the stored vector
    // is kept at x = 4.
    Set(b, D::mi_MoveRequest, 2);
    move.vec1 = {8.0f, 0.0f, 0.0f};
    Deliver(move);
    EXPECT_FLOAT_EQ(Get(b, D::v_MoveRequest).x, 4.0f);
    Deliver(Of(2, 552, 0, 0.75f));
    EXPECT_FLOAT_EQ(Get(b, D::f_PauseTimer), 0.75f);
}

TEST_F(DiscipleMessagesTest, TheKillFinishesADyingDiscipleOrKillsALivingOne)
{
    AI_Instance* b = Block();
    struct Case
    {
        std::int32_t i2;
        std::int32_t state;
        bool dies;
        bool finished;
    };
    // With 1 in the second integer the message kills only a living Disciple (state 51), which
    // enters 179. With 0 it finishes only a dying one, whose hit points go to 0 while its state
    // stays. A mismatch between the two, such as 1 with 165 or 0 with 51, changes nothing.
    const Case cases[] = {
        {1, 51, true, false},  {1, 165, false, false}, {1, 190, false, false}, {1, 175, false, false},
        {0, 51, false, false}, {0, 165, false, true},  {0, 134, false, true},  {0, 180, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.i2 * 1000 + c.state);
        // State, hit points and dead mark are renewed for each row, since a kill or finish changes
        // them and would decide the next row.
        Set(b, D::mi_State, c.state);
        D::fn_HP_Set(disciple, 5);
        Set(b, D::mi_Dead, 0);
        Deliver(Of(8, 101, c.i2));
        EXPECT_EQ(Get(b, D::mi_State) == 179, c.dies);
        EXPECT_EQ(Get(b, D::mi_HP) == 0, c.dies || c.finished);
        EXPECT_EQ(Get(b, D::mi_Dead), c.dies || c.finished ? 1 : 0) << "the body kill";
    }
}

// With sound on and the events named by their editor ids (the test has no sound project), so that the
// Disciple's music requests reach the recording manager.
class DiscipleMessagesSoundTest : public DiscipleMessagesTest
{
protected:
    void SetUp() override
    {
        // Set before the base set-up, so that the Disciple is already made with sound on.
        SNDG_SoundOn = 1;
        SNDG_SilentMode = 0;
        SNDG_EditorIdMode = 1;
        DiscipleMessagesTest::SetUp();
    }
    // These members take the old values when the fixture is constructed, before SetUp changes the
    // globals, and put them back when it goes. The settings therefore don't leak into other tests.
    RestoreOnExit<decltype(SNDG_SoundOn)> m_soundOn{SNDG_SoundOn};
    RestoreOnExit<decltype(SNDG_SilentMode)> m_silent{SNDG_SilentMode};
    RestoreOnExit<decltype(SNDG_EditorIdMode)> m_editorIds{SNDG_EditorIdMode};
    MusicRecorderScope music;
};

// The finish's sound (music row 1) comes only with the kill of a dying Disciple that plays action 110, the
// death its grabber's blow gives it; a Disciple dying of another death (117 from the blows of a fight, 15)
// or killed alive is finished or killed without it.
TEST_F(DiscipleMessagesSoundTest, TheFinishSoundsOnlyForTheDeathTheGrabbersBlowGives)
{
    AI_Instance* b = Block();
    struct Case
    {
        std::int32_t i2;
        std::int32_t state;
        std::int32_t action;
        bool sounds;
    };
    // The sound needs three things at once: 0 in the second integer, a dying state and action 110.
    // Each silent row lacks at least one: 117 and 15 are other actions, state 51 is alive, and the
    // last row is also the kill of a living one.
    const Case cases[] = {
        {0, 165, 110, true}, {0, 180, 110, true}, {0, 134, 110, true}, {0, 180, 117, false},
        {0, 179, 15, false}, {0, 51, 110, false}, {1, 51, 110, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.i2) + " " + std::to_string(c.state) + " " + std::to_string(c.action));
        // Emptied before each kill, as the journal would otherwise still hold the entry of an
        // earlier row.
        music.Journal().clear();
        Set(b, D::mi_State, c.state);
        D::fn_HP_Set(disciple, 5);
        Set(b, D::mi_Dead, 0);
        AI_Act_SetAction(discipleObject, c.action);
        Deliver(Of(8, 101, c.i2));
        // The whole journal is compared, so a second request or a different one fails as much as a
        // missing one.
        EXPECT_EQ(music.Journal(), c.sounds ? std::vector<std::string>{"1 0x170108 2"} : std::vector<std::string>{});
    }
}

TEST_F(DiscipleMessagesTest, OnlineAndOfflineNeedTheirModeAndHitPoints)
{
    AI_Instance* b = Block();
    // The Disciple starts in mode 1. Offline (111) leads to mode 2 and needs hit points; online
    // (110) leads to mode 4 and needs both hit points and mode 2. Each refusal is tried before the
    // step that succeeds.
    D::fn_HP_Set(disciple, 0);
    Deliver(Of(111, 0));
    EXPECT_EQ(Get(b, D::mi_ActorMode), 1) << "no hit points: no offline";
    D::fn_HP_Set(disciple, 3);
    Deliver(Of(110, 0));
    EXPECT_EQ(Get(b, D::mi_ActorMode), 1) << "online: no way back online";
    Deliver(Of(111, 0));
    EXPECT_EQ(Get(b, D::mi_ActorMode), 2);
    D::fn_HP_Set(disciple, 0);
    Deliver(Of(110, 0));
    EXPECT_EQ(Get(b, D::mi_ActorMode), 2);
    D::fn_HP_Set(disciple, 3);
    // A value other than 0 is planted so that the reset on coming online can be seen.
    Set(b, D::mi_FrameStamp, 9);
    Deliver(Of(110, 0));
    EXPECT_EQ(Get(b, D::mi_ActorMode), 4);
    EXPECT_EQ(Get(b, D::mi_FrameStamp), 0);
    EXPECT_EQ(discipleObject->secondFlags & OBJ_SF_HIDDEN, 0u) << "back in the per-frame updates";
}

TEST_F(DiscipleMessagesTest, TheCinematicSetUpTurnsAndStartsAtOnceAndKeepsOnlyALinkSender)
{
    AI_Instance* b = Block();
    AI_Message m = Of(7, 9, 12, 0.0f);
    // The vector carries three settings. x is rounded to the action, so 3.6 gives 4; y chooses the
    // end mode, 1.0 giving 1 and 0.5 giving 2; z decides between turning only and also starting at
    // once.
    m.vec1 = {3.6f, 1.0f, 2.0f};
    m.sender = RefOf(link);
    Deliver(m);
    EXPECT_EQ(Get(b, D::mi_Cinematic_Turn), 1);
    EXPECT_EQ(Get(b, D::mi_Cinematic_StartNow), 0) << "z 2.0 only turns";
    EXPECT_EQ(Get(b, D::mi_Cinematic_State), 1);
    EXPECT_EQ(Get(b, D::mi_Cinematic_Action), 4);
    EXPECT_EQ(Get(b, D::mi_Cinematic_EndMode), 1);
    EXPECT_EQ(Get(b, D::o_Cinematic_Link), RefOf(link));
    std::int32_t pending = 0;
    D::fnb_Cinematic_IsPending(disciple, &pending);
    EXPECT_EQ(pending, 1);

    // The second set-up is sent on top of the first with nothing cleared between them. Each field
    // checked below has to be overwritten, and the link stored before must be dropped, not left in
    // place.
    m.vec1 = {2.5f, 0.5f, 3.0f};
    m.sender = RefOf(Plain());
    Deliver(m);
    EXPECT_EQ(Get(b, D::mi_Cinematic_StartNow), 1) << "z 3.0 turns and starts at once";
    EXPECT_EQ(Get(b, D::mi_Cinematic_State), 2);
    EXPECT_EQ(Get(b, D::mi_Cinematic_Action), 2) << "2.5 rounds to the even 2";
    EXPECT_EQ(Get(b, D::mi_Cinematic_EndMode), 2);
    EXPECT_EQ(Get(b, D::o_Cinematic_Link), kNoObject) << "a sender of another model is not kept";
    // Starting at once means that the cinematic behaviour is on track 2 by the end of this same
    // delivery.
    EXPECT_EQ(Block()->tracks[2].function->compiled, D::bhv_Cinematic);
    // Starts at 1 so that the 0 has to come from the call.
    std::int32_t set = 1;
    D::fnb_IsObjectSlotSet(disciple, &set);
    EXPECT_EQ(set, 0);
}

} // namespace disciple_messages_test
