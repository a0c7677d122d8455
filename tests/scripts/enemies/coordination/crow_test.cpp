/*
 * Checks one crow's script from the outside: messages, raised events and direct calls go in, and
 * the crow's variables, its current action and the logged diagnostics are read back. The table
 * tests write the relevant variables before each row, so that a row rests on its own start values.
 * Fillers such as 999, 7 or -5 tell a variable that was left alone from one that was written. The
 * cinematic and rewind tests add a flock manager, because there the crow's progress shows in the
 * manager's slots too.
 */
#include "scripts/enemies/coordination/crow.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/kit/vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scripts;

namespace crow_test
{
using namespace scripts::Crow;

// Each test starts with one crow and no manager: both models are in the scene, but a manager
// exists only where a test makes one.
class CrowTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &CrowManager::kModel});
        crowObject = Actor(kModel);
        crow = RefOf(crowObject);
    }
    AI_Instance* Self() { return AI_InstanceOfObject(crowObject); }
    // Sends the crow one message and runs a frame, so that the message has been handled when the
    // caller reads the variables. The parameter travels in i1, the second number in i2 and the
    // code in f1, while f2 is fixed at 1. No sender is filled in, so tests that need one build
    // their own message.
    void Deliver(std::int32_t id, std::int32_t parameter, float code = 0.0f, std::int32_t second = 0,
                 const MATH_Vector& point = {})
    {
        AI_Message m{};
        m.id = id;
        m.i1 = parameter;
        m.i2 = second;
        m.f1 = code;
        m.f2 = 1.0f;
        m.vec1 = point;
        AI_Msg_Send(crowObject, &m);
        Frame();
    }

    OBJ_GameObject* crowObject = nullptr;
    // The same crow as crowObject, in the form that script variables hold and that the script
    // functions take when called directly.
    ObjRef crow = kNoObject;
};

TEST_F(CrowTest, TheStartLeavesTheCrowInactiveWithItsSelfAndItsRadius)
{
    EXPECT_EQ(Get(Self(), mo_Self), crow);
    EXPECT_EQ(Get(Self(), mi_LifeState), kInactive);
    EXPECT_EQ(Get(Self(), mi_InfoA), 8192);
    EXPECT_EQ(Get(Self(), mi_ZoneUserMode), 1);
    // The radius is held to a band, not to one value: 3 give or take 0.785398, so 2.214602 to
    // 3.785398.
    const float radius = Get(Self(), mf_RandomRadius);
    EXPECT_GE(radius, 3.0f - 0.785398f);
    EXPECT_LE(radius, 3.0f + 0.785398f);
}

TEST_F(CrowTest, TheCommandsSetTheModeFromPerchedOrFlying)
{
    struct Case
    {
        float code;
        std::int32_t modeBefore;
        std::int32_t mode;
        std::int32_t subState;
        std::int32_t attacker;
    };
    // A 999 or a 7 in the expected columns means the command left that variable alone. Code 1 from
    // mode 1 gives mode 2 with sub-state 203, but from mode 2 it keeps the sub-state and still
    // sets the attacker to 1. Codes 6 and 1.5 match no command and change nothing, so a fractional
    // code is not rounded to a neighbour.
    const Case cases[] = {
        {1.0f, 1, 2, 203, 1}, {1.0f, 2, 2, 999, 1}, {2.0f, 1, 2, 205, 0}, {3.0f, 0, 2, 203, 0}, {3.0f, 2, 2, 999, 0},
        {4.0f, 2, 1, 101, 7}, {5.0f, 1, 2, 305, 7}, {6.0f, 1, 1, 999, 7}, {1.5f, 1, 1, 999, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << " from mode " << c.modeBefore);
        Set(Self(), mi_Mode, c.modeBefore);
        Set(Self(), mi_SubState, 999);
        Set(Self(), mi_Attacker, 7);
        Deliver(2, 550, c.code, 3, {1.0f, 2.0f, 3.0f});
        EXPECT_EQ(Get(Self(), mi_Mode), c.mode);
        EXPECT_EQ(Get(Self(), mi_SubState), c.subState);
        EXPECT_EQ(Get(Self(), mi_Attacker), c.attacker);
    }
    // The perch draws its idle loops; the point becomes the destination.
    const std::int32_t loops = Get(Self(), mi_PerchLoops);
    EXPECT_GE(loops, 5);
    EXPECT_LE(loops, 19);
    const MATH_Vector destination = Get(Self(), mv_Destination);
    EXPECT_EQ(destination.y, 2.0f);
}

TEST_F(CrowTest, TheStrikeGrantAndTheKillOrder)
{
    Deliver(2, 213);
    EXPECT_EQ(Get(Self(), mi_StrikeAllowed), 1);

    struct Case
    {
        std::int32_t mode;
        std::int32_t second;
        std::int32_t life;
    };
    // Only a second number of 1 takes the life to 0. A crow that is already falling or dead keeps
    // its 5, so the order does not kill it twice.
    const Case cases[] = {{2, 1, 0}, {2, 0, 5}, {kFalling, 1, 5}, {kDead, 1, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " second " << c.second);
        Set(Self(), mi_Mode, c.mode);
        Set(Self(), mi_Life, 5);
        Deliver(8, 101, 0.0f, c.second);
        EXPECT_EQ(Get(Self(), mi_Life), c.life);
    }
}

TEST_F(CrowTest, TheInformationAnswers)
{
    Set(Self(), mi_Life, 3);
    Set(Self(), mi_InfoC, 9);
    struct Case
    {
        std::int32_t query;
        std::int32_t out;
    };
    // Where a query has several bits, the lowest one decides: 0x3 answers like 0x1, 0x6 like 0x2,
    // and 0x240 gives the 0 of 0x40 instead of the 1 of 0x200.
    const Case cases[] = {{0x1, 8192}, {0x3, 8192},    {0x2, 3},   {0x6, 3},   {0x4, 9},  {0x10, 1},
                          {0x40, 0},   {0x1000000, 0}, {0x200, 1}, {0x240, 0}, {0x100, 0}};
    for (const Case& c : cases)
    {
        // Starting from -5 proves that an answer of 0 was really written.
        std::int32_t out = -5;
        fni_GetInfo(crow, &out, c.query);
        EXPECT_EQ(out, c.out) << std::hex << c.query;
    }
}

TEST_F(CrowTest, AReferenceRemovedForgetsTheManagerOrTheTarget)
{
    OBJ_GameObject* manager = Actor(CrowManager::kModel, false);
    OBJ_GameObject* other = Actor(kModel, false);
    OBJ_GameObject* target = Plain();
    // The stranger is as plain as the target, so the target has to be recognised by its reference
    // and not by its model.
    OBJ_GameObject* stranger = Plain();
    Set(Self(), mo_Manager, RefOf(manager));
    Set(Self(), mo_Target, RefOf(target));

    fn_Reference_Remove(crow, RefOf(other));
    fn_Reference_Remove(crow, kNoObject);
    EXPECT_EQ(Get(Self(), mo_Manager), RefOf(manager));
    fn_Reference_Remove(crow, RefOf(stranger));
    EXPECT_EQ(m_diagnostics.back(), "Object Model Type is NOT supported");
    fn_Reference_Remove(crow, RefOf(manager));
    EXPECT_EQ(Get(Self(), mo_Manager), kNoObject);
    EXPECT_EQ(Get(Self(), mo_Target), RefOf(target));
    fn_Reference_Remove(crow, RefOf(target));
    EXPECT_EQ(Get(Self(), mo_Target), kNoObject);
}

} // namespace crow_test

namespace crow_test
{

TEST_F(CrowTest, AHitFromTheTargetKillsUnlessItIsTheFirstOfLevelFour)
{
    OBJ_GameObject* attacker = Plain();
    struct Case
    {
        const char* name;
        std::int32_t kind;
        std::int32_t level;
        std::int32_t wasHit;
        std::int32_t life;
        std::int32_t mode;
    };
    // A level 4 hit on a crow not hit before leaves it with life 10 in mode 5, whatever it had;
    // the same hit with the earlier one recorded kills. Lower levels kill at once.
    const Case cases[] = {
        {"level 1", 1, 1, 0, 0, kFalling},         {"first level 4", 1, 4, 0, 10, 5},
        {"second level 4", 1, 4, 1, 0, kFalling},  {"kind 6, first level 4", 6, 4, 0, 10, 5},
        {"kind 2, level 3", 2, 3, 0, 0, kFalling},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Set(Self(), mi_LifeState, kActive);
        Set(Self(), mo_Target, RefOf(attacker));
        Set(Self(), mi_WasHit, c.wasHit);
        Set(Self(), mi_Life, 3);
        Set(Self(), mi_Mode, 2);
        AI_Message hit{};
        hit.id = 1;
        hit.sender = RefOf(attacker);
        // The kind sits in the low bits under other flags, which must not leak into the stored
        // kind: 0x56810 with kind 6 is 0x56816 and has to read back as 6. The level sits 16 bits
        // up, so level 4 is sent as 0x40000.
        hit.i1 = 0x56810 | c.kind;
        hit.i2 = c.level << 16;
        std::int32_t taken = 0;
        fn_Msg_Hit(crow, &taken, hit);
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(Get(Self(), mi_HitKind), c.kind);
        EXPECT_EQ(Get(Self(), mi_HitLevel), c.level);
        EXPECT_EQ(Get(Self(), mi_Life), c.life);
        EXPECT_EQ(Get(Self(), mi_Mode), c.mode);
    }
}

TEST_F(CrowTest, AHitIsRefusedFromAnotherSenderWhileInactiveOrOnAFreeRun)
{
    OBJ_GameObject* attacker = Plain();
    struct Case
    {
        const char* name;
        std::int32_t lifeState;
        ObjRef sender;
        std::int32_t spawnMode;
        std::int32_t pattern;
    };
    // Each row spoils one condition of an accepted hit; the free run takes spawn mode 2 and
    // pattern 1 together.
    const Case cases[] = {
        {"another sender", kActive, RefOf(Plain()), 0, 0},
        {"inactive", kInactive, RefOf(attacker), 0, 0},
        {"free run", kActive, RefOf(attacker), 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Set(Self(), mi_LifeState, c.lifeState);
        Set(Self(), mo_Target, RefOf(attacker));
        Set(Self(), mi_SpawnMode, c.spawnMode);
        Set(Self(), mi_LaunchPattern, c.pattern);
        Set(Self(), mi_Life, 3);
        AI_Message hit{};
        hit.id = 1;
        hit.sender = c.sender;
        // Starts at 5 so that the refusal has to write its 0.
        std::int32_t taken = 5;
        fn_Msg_Hit(crow, &taken, hit);
        EXPECT_EQ(taken, 0);
        EXPECT_EQ(Get(Self(), mi_Life), 3);
    }
}

} // namespace crow_test

namespace crow_test
{

TEST_F(CrowTest, CinematicSettingsFlagsSetTheOffsetAndTheHold)
{
    struct Case
    {
        float flags;
        std::int32_t offset;
        std::int32_t hold;
        std::int32_t state;
    };
    // The flags arrive as a float holding two bits: 2 sets the offset and 1 the hold, so 3 sets
    // both. The hold also picks the state, 2 with it and 1 without.
    const Case cases[] = {{3.0f, 1, 1, 2}, {2.0f, 1, 0, 1}, {1.0f, 0, 1, 2}, {0.0f, 0, 0, 1}};
    OBJ_GameObject* source = Plain();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // Cleared for each row, or a bit set by the row before would hide one that this row fails
        // to set.
        Set(Self(), mi_CinematicOffset, 0);
        Set(Self(), mi_CinematicHold, 0);
        AI_Message m{};
        m.id = 7;
        m.i1 = 9;
        m.i2 = 12;
        m.f1 = 0.5f;
        m.f2 = 2.0f;
        m.vec1 = {4.0f, 1.0f, c.flags};
        m.object = RefOf(source);
        m.sender = RefOf(Plain());
        AI_Msg_Send(crowObject, &m);
        Frame();
        EXPECT_EQ(Get(Self(), mi_CinematicOffset), c.offset);
        EXPECT_EQ(Get(Self(), mi_CinematicHold), c.hold);
        EXPECT_EQ(Get(Self(), mi_CinematicState), c.state);
        EXPECT_EQ(Get(Self(), mi_CinematicAction), 12);
        EXPECT_EQ(Get(Self(), mi_CinematicParam), 4);
        EXPECT_EQ(Get(Self(), mi_CinematicKind), 1);
        EXPECT_EQ(Get(Self(), mo_ActionSource), RefOf(source));
        EXPECT_EQ(Get(Self(), mo_CinematicLink), kNoObject) << "a sender of another model is no link";
    }
    // A start before any settings is refused.
    Set(Self(), mi_CinematicState, 0);
    Deliver(7, 10);
    EXPECT_EQ(m_diagnostics.back(), "Actor has Not yet initialize it's cinematic settings");
}

// A crow of a flock that is its own cinematic actor waits out its delay, plays the cinematic action to
// its end, releases its slot and waits for every slot of the flock before rejoining it; without a kind
// it follows the running cinematic instead, and waits without one.
TEST_F(CrowTest, TheCinematicWaitsItsDelayItsActionAndTheFlocksSlots)
{
    OBJ_GameObject* manager = Actor(CrowManager::kModel);
    AI_Instance* flock = AI_InstanceOfObject(manager);
    OBJ_GameObject* actor = Actor(kModel, true, OBJ_ID_AI | OBJ_ID_ANIMATED);
    AI_Instance* self = AI_InstanceOfObject(actor);
    TestActionKit kit(actor);
    Set(self, mo_Manager, RefOf(manager));
    // Two slots with a cinematic, the crow in the first.
    for (std::int32_t i = 0; i < 2; ++i)
    {
        // The plain object in the second slot runs no crow script and never releases its slot, so
        // the test can decide when the flock is complete.
        SetAt(flock, CrowManager::mao_Children, i, RefOf(i == 0 ? actor : Plain()));
        SetAt(flock, CrowManager::mai_SlotCinematicAction, i, 12);
    }
    AI_Message settings{};
    settings.id = 7;
    settings.i1 = 9;
    settings.i2 = 12;
    settings.f1 = 0.5f;
    settings.vec1 = {4.0f, 1.0f, 0.0f};
    AI_Msg_Send(actor, &settings);
    Frame();
    ASSERT_EQ(Get(self, mi_CinematicState), 1);
    AI_Message start{};
    start.id = 7;
    start.i1 = 10;
    AI_Msg_Send(actor, &start);
    Frame();
    EXPECT_EQ(Get(self, mi_CinematicState), 3);
    EXPECT_EQ(AI_Act_GetAction(actor), 2);
    kit.Play({{0, 0}}, 0);

    // The delay counts down by the frame times and stops at 0.
    Frames(25);
    EXPECT_EQ(Get(self, mi_CinematicState), 3);
    // The frame that handled the start already counted, which makes 26 frames and leaves about
    // 0.067 seconds. Six more make 32, past the 30 that half a second needs, so the delay is cut
    // off at 0 and does not go negative.
    EXPECT_NEAR(Get(self, mf_CinematicDelay), 0.5f - 26.0f / 60.0f, 1e-4f);
    Frames(6);
    EXPECT_EQ(Get(self, mi_CinematicState), 4) << "the link holds nothing back";
    EXPECT_EQ(Get(self, mf_CinematicDelay), 0.0f);
    EXPECT_EQ(AI_Act_GetAction(actor), 0);
    kit.Play({{0, 0}}, 0);
    Frames(10);
    EXPECT_EQ(Get(self, mi_CinematicState), 4) << "the action plays on";
    kit.EndAction();
    Frame();
    EXPECT_EQ(Get(self, mi_CinematicState), 5);
    Frame();
    EXPECT_EQ(Get(self, mi_CinematicState), 6);
    EXPECT_EQ(GetAt(flock, CrowManager::mai_SlotReleased, 0), 1);
    Frames(10);
    EXPECT_EQ(Get(self, mi_CinematicState), 6) << "the other slot is not released";
    SetAt(flock, CrowManager::mai_SlotReleased, 1, 1);
    Frame();
    EXPECT_EQ(Get(self, mi_CinematicState), 8);
    Frame();
    EXPECT_EQ(Get(self, mi_LifeState), kActive);
    EXPECT_EQ(Get(self, mo_Target), kMainActor) << "taken on activation";
    EXPECT_EQ(Get(self, mi_Mode), 3) << "the attack flight";
    EXPECT_EQ(AI_Act_GetAction(actor), 14);

    // Without a kind: the wait reports on the frames where both of the crow's frame phases meet, over a
    // whole turn of the frame counter.
    Set(self, mi_CinematicKind, 0);
    Set(self, mi_CinematicState, 3);
    m_diagnostics.clear();
    std::int64_t meetings = 0;
    for (int f = 0; f < 256; ++f)
    {
        Frame();
        // Asked after the frame has run, so that the phases are those the crow saw in it.
        meetings += AI_Flow_EveryFifthFrame(actor) != 0 && AI_Flow_EveryEleventhFrame(actor) != 0 ? 1 : 0;
    }
    EXPECT_EQ(Get(self, mi_CinematicState), 3);
    // Without a meeting the count below would match at zero and prove nothing.
    EXPECT_GT(meetings, 0);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Crow::bhv_Cinematic : no cinematic kind"),
              meetings);
    // With no kind the crow goes from 5 straight to 8, skipping the wait for the other slots in 6.
    Set(self, mi_CinematicState, 4);
    Frame();
    EXPECT_EQ(Get(self, mi_CinematicState), 5);
    Frame();
    EXPECT_EQ(Get(self, mi_CinematicState), 8);
}

TEST_F(CrowTest, TheRewindTakesARequestedActiveCrowBackIntoItsFlock)
{
    OBJ_GameObject* manager = Actor(CrowManager::kModel);
    Set(Self(), mo_Manager, RefOf(manager));
    Set(Self(), mi_LifeStateRequest, kActive);
    // The request and the state must differ here, since the rewind acts on the request only while
    // the crow is not yet in that state.
    Set(Self(), mi_LifeState, kLifeDead);
    AI_RaiseEvent(crowObject, kEventRewind);
    EXPECT_EQ(Get(Self(), mi_LifeState), kActive);
    AI_Instance* flock = AI_InstanceOfObject(manager);
    EXPECT_EQ(Get(flock, CrowManager::mi_ChildCount), 1);
    EXPECT_EQ(GetAt(flock, CrowManager::mao_Children, 0), crow);
    // Asked again, nothing more happens.
    AI_RaiseEvent(crowObject, kEventRewind);
    EXPECT_EQ(Get(flock, CrowManager::mi_ChildCount), 1);
}

} // namespace crow_test
