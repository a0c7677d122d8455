// The Horde's message handler: animation events by their parameter (indices outside 0 to 10 read as 0,
// none while the actor is down), the cinematic-link messages, the effect requests, the wake and the
// switch-off with its death spawn.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace horde_messages_test
{
using namespace horde_fixture;

// Drives the message handler of an engaged actor end to end: each test puts the actor's block in a
// known state, sends a message through Deliver, and reads the block, the action or the running
// behaviour back. Deliver runs a frame after every send, so timers and behaviours have also moved
// on by the time a value is checked. State carries over between the sends of one test, and several
// checks depend on what an earlier message left behind.
class HordeMessagesTest : public EngagedHordeTest
{
protected:
    void SetUp() override
    {
        // The link's model joins the list before the base set-up, the order the sibling fixtures
        // keep; the link test makes an actor of this model.
        extraModels.push_back(&scripts::Enemies_CinematicLink::kModel);
        EngagedHordeTest::SetUp();
    }
    // Sends the message whole from a plain sender (or the one given) and lets the handler take it.
    void Deliver(std::int32_t id, std::int32_t a, std::int32_t i, float f1 = 0.0f, MATH_Vector vec1 = {},
                 OBJ_GameObject* from = nullptr, OBJ_GameObject* object = nullptr)
    {
        // The event number a and the index i go last here, after the vectors and floats, unlike in
        // Deliver's own parameter list. Without a sender given, each call makes a new plain one.
        AI_Msg_SendFull(hordeObject, id, from ? from : Plain(), object, vec1, {}, f1, 0.0f, a, i);
        Frame();
    }
    // Closes all five slots (2 is closed, 1 open), so a slot found open afterwards was opened by
    // the event under test.
    void Attacking()
    {
        Set(b, H::mi_State, 200);
        for (std::int32_t slot = 0; slot < 5; ++slot)
        {
            SetAt(b, H::mai_WeaponHit, slot, 2);
        }
    }
    bool RunsEntry() { return Runs(2, H::bhv_Entry); }
};

TEST_F(HordeMessagesTest, AHitWindowEventOpensTheSlotItNamesOrSlotZeroForAnIndexOutOfRange)
{
    struct Case
    {
        std::int32_t index;
        std::int32_t openSlot;
    };
    // 11 and -4 lie outside 0 to 10 and are read as 0, so slot 0 opens. 10 is within the range and
    // stays 10; its openSlot of 0 only gives the closing check a slot to look at.
    const Case cases[] = {{0, 0}, {3, 3}, {10, 0}, {11, 0}, {-4, 0}, {4, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        Attacking();
        // Index 10 names no slot of the five: it opens nothing, as 6 to 9 would.
        Deliver(2, 213, c.index);
        for (std::int32_t slot = 0; slot < 5; ++slot)
        {
            const bool open = slot == c.openSlot && c.index != 10;
            EXPECT_EQ(GetAt(b, H::mai_WeaponHit, slot), open ? 1 : 2) << slot;
        }
        Deliver(2, 214, c.index);
        EXPECT_EQ(GetAt(b, H::mai_WeaponHit, c.openSlot), 2) << "the window closes again";
    }
}

TEST_F(HordeMessagesTest, ADownActorOpensNoWindowButStillClosesOne)
{
    Attacking();
    SetAt(b, H::mao_ZDE_History, 0, RefOf(Plain()));
    H::fn_Behaviour_Switch(horde, ADDR32_ToPtrAs<AI_Function>(Get(b, H::mfn_Behaviour_Down)));
    Set(b, H::mi_WaitFlags, 2);
    // State 200 again after the switch, the state in which the test above sees events open a
    // window, so the refusal below does not come from the state.
    Set(b, H::mi_State, 200);
    Deliver(2, 213, 1);
    EXPECT_EQ(GetAt(b, H::mai_WeaponHit, 1), 2);
    EXPECT_NE(GetAt(b, H::mao_ZDE_History, 0), kNoObject) << "an ignored opening keeps the history";
    // Opened by hand, because the event was refused and the closing needs an open slot to act on.
    SetAt(b, H::mai_WeaponHit, 1, 1);
    Deliver(2, 214, 1);
    EXPECT_EQ(GetAt(b, H::mai_WeaponHit, 1), 2);
    EXPECT_EQ(GetAt(b, H::mao_ZDE_History, 0), kNoObject) << "the closing empties it";
}

TEST_F(HordeMessagesTest, EventsSetTheTurnTimerAndTheBumpAndAvoidPoints)
{
    m_diagnostics.clear();
    Deliver(2, 552, 0, 0.75f);
    // One frame takes about 0.0167 from 0.75, so the tolerance is a sixtieth plus a little for
    // rounding.
    EXPECT_NEAR(Get(b, H::mf_TurnTimer), 0.75f, 1.0f / 60.0f + 1e-5f) << "counted down in the frame";
    Deliver(2, 552, 0, 0.0f);
    EXPECT_FLOAT_EQ(Get(b, H::mf_TurnTimer), 0.0f);
    // A time of 0 is stored all the same and reported once; the list was cleared first so that
    // only this test's reports count.
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "HORDE::Messages: a turn timer of 0"), 1);
    // The two events share a shape: the state goes to 1 and the message's first vector becomes the
    // point.
    Deliver(2, 570, 0, 0.0f, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(Get(b, H::mi_Bump_State), 1);
    EXPECT_FLOAT_EQ(Get(b, H::mv_Bump_Point).y, 2.0f);
    Deliver(2, 571, 0, 0.0f, {4.0f, 5.0f, 6.0f});
    EXPECT_EQ(Get(b, H::mi_Avoid_State), 1);
    EXPECT_FLOAT_EQ(Get(b, H::mv_Avoid_Point).z, 6.0f);
}

TEST_F(HordeMessagesTest, TheSettingsOfALinkHoldTheActorAndTheStartPlaysTheEntry)
{
    OBJ_GameObject* link = Actor(scripts::Enemies_CinematicLink::kModel, false);
    // The link's model loaded after the first frames: the key caches fill again.
    ++ENG_WorldGeneration;
    OBJ_GameObject* source = Plain();
    // Wait action 15, not timed, flags 3: keep the zones and be held by the link.
    Deliver(7, 9, 7, 0.0f, {15.0f, 0.0f, 3.0f}, link, source);
    // An untimed setting waits in phase 2, a timed one in phase 1 (next test).
    EXPECT_EQ(Get(b, H::mi_Entry_Phase), 2);
    EXPECT_EQ(Get(b, H::mi_Entry_Action), 7);
    EXPECT_EQ(Get(b, H::mi_Entry_WaitAction), 15);
    // Yes is stored as 1 and no as 2, so the vector's y of 0 reads back as 2, not 0.
    EXPECT_EQ(Get(b, H::mb_Entry_Timed), 2);
    EXPECT_EQ(Get(b, H::mb_Entry_KeepZones), 1);
    EXPECT_EQ(Get(b, H::mb_CinematicLinked), 1);
    EXPECT_EQ(Get(b, H::mo_CinematicLink), RefOf(link));
    EXPECT_EQ(Get(b, H::mo_ActionSource), RefOf(source));
    EXPECT_TRUE(RunsEntry()) << "the link puts the entry behaviour on track 2";
    // The link has not ended: the start ends it and plays the entry action at once.
    Deliver(7, 10, 0);
    EXPECT_EQ(Action(), 7);
    EXPECT_EQ(Get(b, H::mi_Entry_Phase), 5) << "played, and with no cinematic running the entry goes on";
}

TEST_F(HordeMessagesTest, ATimedSettingWaitsAndOnlyAWaitingActorStartsOnTen)
{
    OBJ_GameObject* sender = Plain();
    // The vector's y of 1 makes the setting timed, and the 0.5 is its time. That outlasts the few
    // frames run here, so the start below finds time left and plays wait action 15 instead of
    // entry action 7.
    Deliver(7, 9, 7, 0.5f, {15.0f, 1.0f, 0.0f}, sender);
    EXPECT_EQ(Get(b, H::mi_Entry_Phase), 1);
    EXPECT_EQ(Get(b, H::mb_Entry_Timed), 1);
    EXPECT_EQ(Get(b, H::mo_CinematicLink), kNoObject) << "a sender of another model is no link";
    EXPECT_FALSE(RunsEntry());
    Deliver(7, 10, 0);
    EXPECT_EQ(Get(b, H::mi_Entry_Phase), 3) << "the timer runs: the wait action";
    EXPECT_EQ(Action(), 15);
    EXPECT_TRUE(RunsEntry());
    // Phase 5 is past the waiting, and action 1 is neither the wait action nor the entry action,
    // so a wrong start would show as 15 or 7.
    Set(b, H::mi_Entry_Phase, 5);
    AI_Act_SetAction(hordeObject, 1);
    Deliver(7, 10, 0);
    EXPECT_EQ(Action(), 1) << "ten starts only a waiting actor";
    EXPECT_EQ(Get(b, H::mi_Entry_Phase), 6) << "the entry goes on: its slot marked";
    Deliver(7, 8, 0);
    EXPECT_EQ(Get(b, H::mi_Entry_Phase), 3) << "eight starts it always";
    Deliver(7, 3, 0);
    EXPECT_EQ(Get(b, H::mi_Entry_Phase), 3) << "three releases only a cinematic's entry";
}

TEST_F(HordeMessagesTest, ARemovalEventKillsThroughThePelvisOrFallsToDeath)
{
    OBJ_GameObject* pelvis = Plain();
    Set(b, H::mo_Pelvis, RefOf(pelvis));
    Set(b, H::mi_State, 753);
    // The same message is sent twice with only the state changed, which pins the refusal to state
    // 753.
    Deliver(8, 101, 0);
    EXPECT_EQ(Get(b, H::mi_Removed), 0) << "not while thrown down";
    Set(b, H::mi_State, 0);
    Deliver(8, 101, 0);
    EXPECT_EQ(Get(b, H::mi_Removed), 1);
    EXPECT_EQ(Get(b, H::mi_HitPoints), 0);
    // Both results of the first removal are undone, so that the zero hit points below come from
    // the second one.
    Set(b, H::mi_Removed, 0);
    Set(b, H::mi_HitPoints, 5);
    // Index 1 picks the fall: action 145 and the down behaviour, where index 0 set the removed
    // mark.
    Deliver(8, 101, 1);
    EXPECT_EQ(Get(b, H::mi_HitPoints), 0);
    EXPECT_EQ(Action(), 145);
    EXPECT_TRUE(Runs(2, H::bhv_Down));
}

TEST_F(HordeMessagesTest, TheSwitchOffLeavesADeathSpawnAndTheWakeNeedsHitPoints)
{
    OBJ_GameObject* spawn = Receiver();
    Set(b, H::mo_DeathSpawn, RefOf(spawn));
    Set(b, H::mo_Self, horde);
    Set(b, H::mi_HitPoints, 5);
    Deliver(111, 0, 0);
    EXPECT_EQ(Get(b, H::mi_Mode), 2);
    EXPECT_TRUE(Runs(2, H::bhv_Down));
    Set(b, H::mi_HitPoints, 0);
    Deliver(110, 0, 0);
    EXPECT_EQ(Get(b, H::mi_Mode), 2) << "no hit points: it stays off";
    // Only the hit points differ from the refused wake, so they alone decide between mode 2 and
    // mode 4.
    Set(b, H::mi_HitPoints, 5);
    Deliver(110, 0, 0);
    EXPECT_EQ(Get(b, H::mi_Mode), 4);
    Deliver(5, 0, 0);
    EXPECT_EQ(Get(b, H::mi_Mode), 4) << "other ids change nothing";
}

} // namespace horde_messages_test
