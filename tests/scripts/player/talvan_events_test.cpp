// The player's event messages: an event no reaction names, the footsteps by state, the feedback strengths,
// the push or pull let go on a sender's word, the link to an object, the held object's destroy, the
// counter blow, and the events as the player's message loop takes them.
#include "engine/ai/aitypes.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "scripts/camera/fx_manager_vars.h"
#include "scripts/camera/global_model.h"
#include "scripts/enemies/brute/actor_manager_lists.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_events.h"
#include "scripts/player/talvan_grab.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace scripts;

namespace talvan_events_test
{
// Every message Event() builds carries this id, and the answer to event 274 is expected to carry
// it too. The handler called directly does not go by it: the first test sends id 1 and the number
// in i1 still decides.
constexpr std::int32_t kEventId = 2;

// Tests either pass a message straight to ProcessEventMessages through Handle(), or queue it on
// the player and let his message loop take it. Effects are then read from the instance variables,
// the particle entries, the rumble requests and the messages other objects received. What the
// handler sends to others arrives only once a Frame() has run, so those tests count received
// messages after it.
class TalvanEventsTest : public TalvanProbeTest
{
protected:
    TalvanEventsTest() { m_otherModels = {&Global::kModel}; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        ParticleGlobal();
        RealFrame(1.0f);
    }
    void TearDown() override
    {
        // Reports left by the last test are dropped before the base class takes its room down.
        m_room->world->reportCount = 0;
        TalvanProbeTest::TearDown();
    }

    AI_Message Event(std::int32_t event, std::int32_t arg = 0, ObjRef sender = kNoObject) const
    {
        // Zeroing first leaves object and vec2 empty; a test whose event needs them, such as the
        // link, fills them in afterwards.
        AI_Message m{};
        m.id = kEventId;
        m.i1 = event;
        m.i2 = arg;
        m.sender = sender;
        return m;
    }
    // The reaction's handled value; the answer must be the plain 1000.
    std::int32_t Handle(const AI_Message& message)
    {
        // No test expects -1, so a handler that leaves the value unwritten shows up as a mismatch.
        std::int32_t handled = -1;
        EXPECT_EQ(Talvan::ProcessEventMessages(m_ref, &handled, message), kGoOn);
        return handled;
    }
    // A copy of the live variables, taken so that a later comparison notices a change in any byte
    // of the block, not just in the variables a test thought to name.
    std::vector<std::uint8_t> Block() const { return {m_instance->live, m_instance->live + Talvan::kModel.blockSize}; }
    // The feet as objects of their own at known points.
    void PlaceFeet()
    {
        for (const char* foot : {"mo_Foot1Effector", "mo_Foot2Effector"})
        {
            OBJ_GameObject* object = Plain();
            // Index 7 is the digit in the name, so foot 1 stands at x -0.2 and foot 2 at x 0.2.
            // The footstep test relies on these two places to tell which foot an event used.
            AI_Obj_SetPosition(object, {foot[7] == '1' ? -0.2f : 0.2f, 0.0f, 0.0f});
            setVar<std::uint32_t>(m_player, foot, RefOf(object));
        }
    }
};

TEST_F(TalvanEventsTest, AnEventNoReactionNamesChangesNothingAndAnyIdIsDecodedAsAnEvent)
{
    // The comparison has to come before event 700 is sent, because that event sets a variable of
    // its own.
    const std::vector<std::uint8_t> before = Block();
    EXPECT_EQ(Handle(Event(263)), 0);
    EXPECT_EQ(Handle(Event(286)), 0) << "no weapon offered: nothing to take";
    EXPECT_TRUE(Block() == before);
    EXPECT_TRUE(TakeParticleEntries().empty());
    EXPECT_EQ(TakeRumbleRequests(), 0);
    AI_Message hurtId = Event(700);
    hurtId.id = 1;
    EXPECT_EQ(Handle(hurtId), 0);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_AnimEvent700"), 1) << "reported, then handled as the event";
}

TEST_F(TalvanEventsTest, AFootstepShowsByTheStateAndIsHandledOnlyInTheStatesThatShowIt)
{
    PlaceFeet();
    struct Case
    {
        const char* what;
        std::int32_t state;
        std::int32_t event;
        std::int32_t probeMaterial;
        std::int32_t groundMaterial;
        std::int32_t floorByte; // -2: no floor report
        std::int32_t handled;
        std::vector<std::int32_t> kinds;
    };
    // Each row gives the material number 3 to a single source: the probe in state 7, the ground
    // material in state 8, the floor report's byte in states 15 and 3. The walking rows expect
    // handled 0 even where a step is shown, so showing and handling are separate results.
    const Case cases[] = {
        {"state 7 on a probed material", 7, 218, 3, -1, -2, 1, {3}},
        {"state 7 with no probed material", 7, 219, -1, -1, -2, 1, {}},
        {"state 8: the step, then a step a quarter metre back", 8, 218, -1, 3, -2, 1, {0, 2}},
        {"state 15: the step, then one to a side", 15, 219, -1, -1, 3, 1, {0, 2}},
        {"state 15 with no floor", 15, 219, -1, -1, -2, 1, {}},
        {"walking on a floor", 3, 219, -1, -1, 3, 0, {0}},
        {"walking with no floor", 3, 218, -1, -1, -2, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this a report from the row before would still be there, and a row marked -2
        // would find a floor.
        m_room->world->reportCount = 0;
        if (c.floorByte != -2)
        {
            Report(0x40);
            m_materials.back()->byte = static_cast<std::uint8_t>(c.floorByte);
        }
        Talvan::fn_SetState(m_ref, c.state);
        Set(m_instance, Talvan::mi_ProbeMaterial, c.probeMaterial);
        Set(m_instance, Talvan::mi_GroundMaterial, c.groundMaterial);
        EXPECT_EQ(Handle(Event(c.event)), c.handled);
        const std::vector<ParticleEntry> entries = TakeParticleEntries();
        // This must stop the test on a mismatch, since the state 8 check below reads the second
        // entry without asking for the size again.
        ASSERT_EQ(entries.size(), c.kinds.size());
        // Event 218 belongs to foot 1 and event 219 to foot 2, at the places PlaceFeet() gave
        // them.
        const float footX = c.event == 218 ? -0.2f : 0.2f;
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ(entries[i].kind, c.kinds[i]);
            EXPECT_EQ(entries[i].index, 3) << "the material's step";
        }
        if (!entries.empty())
        {
            EXPECT_NEAR(entries[0].at.x, footX, 1e-6f) << "at the foot";
        }
        if (c.state == 8)
        {
            // The feet lie at y 0 and the sight runs along positive y, so a quarter metre back
            // gives y -0.25.
            EXPECT_NEAR(entries[1].at.y, -0.25f, 1e-6f) << "a quarter metre against the sight";
        }
        if (c.state == 15 && entries.size() == 2)
        {
            // The absolute difference accepts either side: for foot 2 at 0.2 the second step may
            // lie at 0.05 or 0.35.
            EXPECT_NEAR(std::fabs(entries[1].at.x - footX), 0.15f, 1e-6f) << "0.15 to one side";
            EXPECT_NEAR(entries[1].at.y, 0.0f, 1e-6f);
        }
    }
}

TEST_F(TalvanEventsTest, AStepOnTheFloorAsksForAFootprintOnlyWithinTenSecondsOfTheStamp)
{
    PlaceFeet();
    Report(0x40);
    Talvan::fn_SetState(m_ref, 3);
    float now = 0.0f;
    Talvan::fn_GetRealTime(m_ref, &now);
    // The stamp is placed relative to the clock just read, half a second inside the limit here and
    // half a second outside it further down.
    Set(m_instance, Talvan::mf_EventStampTime, now - 9.5f);
    Handle(Event(219));
    // The request also tells the feet apart: event 219 leaves 2 and event 218 leaves 3.
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_FootprintRequest"), 2);
    Handle(Event(218));
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_FootprintRequest"), 3);
    // Cleared by hand, since the 3 left by the last step would otherwise hide whether the late
    // step asked again.
    setVar<std::int32_t>(m_player, "mi_FootprintRequest", 0);
    Set(m_instance, Talvan::mf_EventStampTime, now - 10.5f);
    Handle(Event(218));
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_FootprintRequest"), 0);
}

TEST_F(TalvanEventsTest, TheFeedbackEventQueuesItsStrengthByItsArgument)
{
    // Arguments 3, 2 and 1 choose 0.2, 0.15 and 0.1 seconds, and the two others tried, 7 and 0,
    // get 0.05. What varies is how long the feedback lasts; the stored strength is 180 for all
    // five.
    for (const auto& [arg, seconds] : {std::pair{3, 0.2f}, {2, 0.15f}, {1, 0.1f}, {7, 0.05f}, {0, 0.05f}})
    {
        SCOPED_TRACE(arg);
        Handle(Event(295, arg));
        ASSERT_EQ(TakeRumbleRequests(), 1);
        // One frame's time is already taken off when the value is read, and it stops at zero. With
        // a frame of 0.125 seconds, 0.2 would leave 0.075 and 0.05 would leave 0.
        EXPECT_NEAR(GetAt(m_feedbackManager, FX_Manager::maf_Rumble_Remaining, 0),
                    std::max(seconds - AI_Time_GetFrameTime(), 0.0f), 1e-3f);
        EXPECT_FLOAT_EQ(GetAt(m_feedbackManager, FX_Manager::maf_Rumble_Strength, 0), 180.0f);
    }
}

TEST_F(TalvanEventsTest, ThePushOrPullIsLetGoOnTheWordAndOnlyEvent274WithASenderIsAnswered)
{
    struct Case
    {
        const char* what;
        std::int32_t event;
        bool sender;
        std::int32_t state, subState;
        bool answered;
        std::int32_t answer;
    };
    // Event 202 lets go just as 274 does but sends nothing back even with a sender. Event 274
    // answers 1 when there was a push or pull to let go and 0 when he was walking.
    const Case cases[] = {
        {"274 while pushing", 274, true, 25, 2501, true, 1},  {"274 on a lever", 274, true, 25, 2503, true, 1},
        {"274 walking", 274, true, 3, 1031, true, 0},         {"274 with no sender", 274, false, 25, 2502, false, 0},
        {"202 while pushing", 202, true, 25, 2501, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* sender = Receiver();
        Talvan::fn_SetState(m_ref, c.state);
        Set(m_instance, Talvan::mi_SubState, c.subState);
        // The list of received messages keeps growing across the rows, so each row counts from
        // where it started.
        const std::size_t seen = Received().size();
        EXPECT_EQ(Handle(Event(c.event, 0, c.sender ? RefOf(sender) : kNoObject)), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), c.state == 25 ? 3 : c.state) << "let go to movement";
        // The answer is a message to the sender, so it is looked for only after a frame has
        // passed.
        Frame();
        ASSERT_EQ(Received().size(), seen + (c.answered ? 1 : 0));
        if (c.answered)
        {
            const ReceivedMessage& reply = Received().back();
            EXPECT_EQ(reply.receiver, sender);
            EXPECT_EQ(reply.message.id, kEventId);
            EXPECT_EQ(reply.message.i1, 275);
            EXPECT_EQ(reply.message.i2, c.answer);
            EXPECT_EQ(ObjectOf(reply.message.sender), m_player);
        }
    }
}

TEST_F(TalvanEventsTest, TheLinkHoldsTheObjectFacesItAndSwitchesTheInputOff)
{
    // Argument 4 has the bit that returns him to movement and 1 has not; the whole argument is
    // kept as the hold flags in both cases.
    for (const std::int32_t arg : {4, 1})
    {
        SCOPED_TRACE(arg);
        Talvan::fn_SetState(m_ref, 10);
        Set(m_instance, Talvan::mb_InputOn, 1);
        OBJ_GameObject* object = Plain();
        // Seen from the player at the origin the flat distance is 5, so the turn target is 3/5 and
        // 4/5, with the height of 2 left out.
        AI_Obj_SetPosition(object, {3.0f, 4.0f, 2.0f});
        AI_Message link = Event(241, arg);
        link.object = RefOf(object);
        link.vec2 = {0.5f, 0.25f, 1.0f};
        EXPECT_EQ(Handle(link), 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_State), arg & 4 ? 3 : 10) << "bit 4 returns him to movement";
        EXPECT_EQ(Get(m_instance, Talvan::mb_ObjectLinked), 1);
        EXPECT_EQ(Get(m_instance, Talvan::mi_HoldFlags), arg);
        EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), RefOf(object));
        const MATH_Vector turn = Get(m_instance, Talvan::mv_TurnTarget);
        EXPECT_NEAR(turn.x, 0.6f, 1e-5f);
        EXPECT_NEAR(turn.y, 0.8f, 1e-5f);
        EXPECT_EQ(turn.z, 0.0f);
        EXPECT_EQ(Get(m_instance, Talvan::mv_ObjectLinkVector).z, 1.0f);
        EXPECT_EQ(Get(m_instance, Talvan::mb_InputOn), 0);
    }
}

TEST_F(TalvanEventsTest, TheHeldObjectGoesOnItsEventAndAnUndestroyedOneEndsTheHandlerWithItsAnswer)
{
    OBJ_GameObject* held = Plain();
    Set(m_instance, Talvan::mo_HangObject, RefOf(held));
    Handle(Event(216));
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), kNoObject);

    // The player holding himself: the destroy ends the running track, and the handler with it.
    Set(m_instance, Talvan::mo_HangObject, m_ref);
    std::int32_t handled = -1;
    // Called directly because Handle() expects kGoOn, which this case must not give.
    EXPECT_NE(Talvan::ProcessEventMessages(m_ref, &handled, Event(216)), kGoOn);
    EXPECT_EQ(handled, 0);
    // The reference is still set, unlike after the first destroy, which shows that the handler
    // ended before it came to clear it.
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), m_ref);
}

TEST_F(TalvanEventsTest, TheCounterBlowHurtsTheTargetWithTheSideOfItsArgument)
{
    // The two words share 0x100014 and differ in one bit: argument 1 adds 0x1000 and argument 0
    // adds 0x800.
    for (const auto& [arg, word] : {std::pair{1, 0x101014}, {0, 0x100814}})
    {
        SCOPED_TRACE(arg);
        OBJ_GameObject* target = Receiver();
        AI_Obj_ChangeControlFlags(target, Actor_Manager::kControlActive, 0);
        Set(m_instance, Talvan::mo_Target, RefOf(target));
        const std::size_t seen = Received().size();
        Handle(Event(276, arg));
        Frame();
        EXPECT_EQ(Get(m_instance, Talvan::mi_AttackKind), 85);
        EXPECT_EQ(Get(m_instance, Talvan::mi_AttackWeaponSlot), 0);
        ASSERT_EQ(Received().size(), seen + 1);
        const AI_Message& hurt = Received().back().message;
        EXPECT_EQ(Received().back().receiver, target);
        EXPECT_EQ(hurt.id, 1);
        EXPECT_EQ(hurt.i1, word);
        EXPECT_EQ(ObjectOf(hurt.sender), m_player);
        // Taking the requests in each pass keeps the next blow's count at one.
        EXPECT_EQ(TakeRumbleRequests(), 1);
    }
}

TEST_F(TalvanEventsTest, TheMessageLoopHandsOverTheEventsAndTheDestroyOfThePlayerEndsIt)
{
    AI_Message unnamed = Event(263);
    AI_Msg_Send(m_player, &unnamed);
    // Copied after the send, so the comparison covers only what the loop itself does.
    const std::vector<std::uint8_t> before = Block();
    EXPECT_EQ(Talvan::fn_ProcessCommonMessages(m_ref), kGoOn);
    EXPECT_EQ(AI_Msg_GetCount(m_player), 0);
    EXPECT_TRUE(Block() == before) << "an event no reaction names changes nothing";

    // Queued oldest first; the loop takes the newest first and stops at the destroy.
    Set(m_instance, Talvan::mo_HangObject, m_ref);
    // The loop takes 700, then 263, then 216, where the player holding himself is destroyed. Event
    // 273 was queued first and is therefore the one that stays behind.
    AI_Message queued[] = {Event(273, 1), Event(216), Event(263), Event(700)};
    for (AI_Message& m : queued)
    {
        AI_Msg_Send(m_player, &m);
    }
    EXPECT_NE(Talvan::fn_ProcessCommonMessages(m_ref), kGoOn);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_AnimEvent700"), 1) << "the newest event acted on";
    EXPECT_EQ(Get(m_instance, Talvan::mo_HangObject), m_ref);
    ASSERT_EQ(AI_Msg_GetCount(m_player), 1) << "the event older than the destroy is left";
    EXPECT_EQ(AI_Msg_GetAt(m_player, 0)->i1, 273);
    // The flag stays off because event 273, sent with argument 1, was not reached.
    EXPECT_EQ(Get(m_instance, Talvan::mb_StrandCaught), 0);
}

TEST_F(TalvanEventsTest, TheGrabAttackHitEventStrikesTheHeldEnemyThroughTheMessageLoop)
{
    OBJ_GameObject* held = Receiver();
    AI_Obj_ChangeControlFlags(held, Actor_Manager::kControlActive, 0);
    Set(m_instance, Talvan::mo_GrabTarget, RefOf(held));
    const std::size_t seen = Received().size();
    // Taken by the player's own upkeep in a frame of the world.
    KeyCache<1> upkeep({{type::Function, Talvan::kUpkeepKey}});
    upkeep.Refresh();
    ASSERT_NE(upkeep.Function(0), nullptr);
    // The function and its start cursor are set together, since the cursor is a position inside
    // that same function. From the next frame on, the track runs the upkeep, which takes the
    // queued event.
    m_instance->tracks[0].function = upkeep.Function(0);
    m_instance->tracks[0].cursor = AI_Flow_StartCursor(upkeep.Function(0));
    AI_Message hit = Event(282);
    AI_Msg_Send(m_player, &hit);
    RealFrame(0.125f);
    // The upkeep sends the hurt message during the frame before; this further frame lets it reach
    // the held enemy.
    Frame();
    EXPECT_EQ(AI_Msg_GetCount(m_player), 0);
    ASSERT_EQ(Received().size(), seen + 1);
    EXPECT_EQ(Received().back().receiver, held);
    const AI_Message& hurt = Received().back().message;
    EXPECT_EQ(hurt.id, 1);
    EXPECT_EQ(ObjectOf(hurt.sender), m_player);
    EXPECT_GE(TakeRumbleRequests(), 1);

    // Without a held enemy only the feedback plays.
    Set(m_instance, Talvan::mo_GrabTarget, kNoObject);
    AI_Msg_Send(m_player, &hit);
    // This time the grab's own message function is called directly, and it has to let its caller
    // go on although there is nobody to strike.
    EXPECT_EQ(Talvan::fn_Grab_ProcessMessages(m_ref), kGoOn);
    Frame();
    EXPECT_EQ(AI_Msg_GetCount(m_player), 0);
    EXPECT_EQ(Received().size(), seen + 1);
    EXPECT_GE(TakeRumbleRequests(), 1);
}

} // namespace talvan_events_test
