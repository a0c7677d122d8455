/*
 * Drives a sector, a box that acts when an actor enters or leaves it, through real frames and
 * checks what its targets and the level's gates receive. The manager tests the watched actors
 * against the box and sends the sector 110 or 111; the sector then runs its entry or exit action
 * on track 4, which sends to the targets. Some tests walk actors through the box, others send the
 * manager's message themselves and so skip the detection. Receivers log over a whole test, so
 * tests that count per case take a mark before the trigger.
 */
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/airecord.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/sector_manager_vars.h"
#include "scripts/levels/sector_vars.h"
#include "scripts/objects/protocol.h"
#include "tests/scripts/levels/sector_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace sector_test
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int32_t kOn = 0x40000;

class SectorTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        OpenLevel();
        target = Receiver();
        gate = Receiver();
        AI_Obj_ChangeControlFlags(gate, kOn, 0);
        Sector_Manager::fn_AddGate(RefOf(manager), RefOf(gate));
    }
    // A switched-on sector of the type with the receiver as its first target.
    OBJ_GameObject* OnSector(
        std::int32_t type, std::int32_t id = -1,
        const std::function<void(OBJ_GameObject*)>& more = [](OBJ_GameObject*) {})
    {
        // NewSector runs this callback before the init and start events, so the sector starts up
        // with these values. Its box sits at x = 10 with a half size of 1 and covers x from 9 to
        // 11.
        return NewSector(
            [&](OBJ_GameObject* s)
            {
                setVar<std::int32_t>(s, "mi_Type", type);
                setVar<std::int32_t>(s, "mi_IOId", id);
                setVar<std::int32_t>(s, "mi_OnFlag", 1);
                setVar<std::uint32_t>(s, "mao_Targets", RefOf(target));
                more(s);
            },
            {10, 0, 0});
    }
    std::vector<std::int32_t> IdsAt(OBJ_GameObject* receiver)
    {
        std::vector<std::int32_t> ids;
        for (const ReceivedMessage& r : ReceivedBy(receiver))
        {
            // Events share one id and differ by their code, so the code is folded in: code 200
            // gives 200002. Other messages keep their plain id, such as 110.
            ids.push_back(r.message.id == objects::kMsgEvent ? r.message.i1 * 1000 + 2 : r.message.id);
        }
        return ids;
    }
    bool Waiting(OBJ_GameObject* object) { return AI_Obj_TestExtendedBits(object, 0x4000) != 0; }
    AI_Function* Track(OBJ_GameObject* object, int t) { return AI_InstanceOfObject(object)->tracks[t].function; }

    OBJ_GameObject* target = nullptr;
    OBJ_GameObject* gate = nullptr;
};

TEST_F(SectorTest, AnActorWalkingInAndOutTriggersOneEntryAndOneExitAndTellsTheGates)
{
    OBJ_GameObject* sector = OnSector(1, 500,
                                      [&](OBJ_GameObject* s)
                                      {
                                          setVar<std::int32_t>(s, "mai_EntryCodes", 0);
                                          setVar<std::int32_t>(s, "mai_ExitCodes", 1);
                                          setVar<std::int32_t>(s, "mi_ExitActions", 1);
                                      });
    ASSERT_TRUE(Listed(sector));
    OBJ_GameObject* puppet = Walker(Puppet());
    Sector_Manager::fn_AddIO(RefOf(manager), RefOf(puppet));
    // With the box reaching from x = 9 to 11, the second to fifth points are inside and 14 is out
    // again. Four points inside must still give a single entry.
    PuppetPath({{0, 0, 0}, {9.5f, 0, 0}, {10, 0, 0}, {10.5f, 0, 0}, {10, 0.5f, 0}, {14, 0, 0}, {15, 0, 0}});
    Frames(8, kFrame);
    const auto got = ReceivedBy(target);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message.id, objects::kMsgSwitchOn);
    EXPECT_EQ(got[0].message.object, RefOf(puppet));
    EXPECT_EQ(got[0].message.sender, RefOf(sector));
    EXPECT_EQ(got[1].message.id, objects::kMsgSwitchOff);
    // The actor stays in the box for several frames, so an exit sent right behind the entry would
    // be wrong.
    EXPECT_GT(got[1].frame, got[0].frame + 2);
    const auto told = ReceivedBy(gate);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].message.id, objects::kMsgEvent);
    EXPECT_EQ(told[0].message.i1, objects::kEventSectorOn);
    EXPECT_EQ(told[0].message.i2, 500);
    EXPECT_EQ(told[0].message.sender, RefOf(manager));
    EXPECT_EQ(told[1].message.i1, objects::kEventSectorOff);
    EXPECT_TRUE(Waiting(sector)) << "the exit put the sector to sleep";
    EXPECT_EQ(Track(sector, 4), nullptr);
}

TEST_F(SectorTest, TheDetectionTestsOneActorUnlessTheSecondSlotHoldsOneAndHonoursTheMask)
{
    OBJ_GameObject* puppet = Walker(Puppet());
    OBJ_GameObject* second = Walker(Plain());
    struct Case
    {
        const char* name;
        bool secondSlot;
        std::int32_t mask;
        bool firstInside;
        bool entered;
    };
    // Both actors are watched in all cases and the second one stands inside the box throughout;
    // what varies is whether global slot 1 holds it. In the second and third cases the puppet is
    // outside at x = 0: with slot 1 empty the second actor goes untested, with slot 1 held it
    // gives the entry. Mask 1 leaves out the main actor, mask 2 the actor of slot 1, and 4
    // neither.
    const Case cases[] = {
        {"the first actor inside", false, 0, true, true},
        {"only the second inside, slot 1 empty", false, 0, false, false},
        {"only the second inside, slot 1 held", true, 0, false, true},
        {"the main actor masked out", false, 1, true, false},
        {"slot 1's actor masked out", true, 2, false, false},
        {"mask 4 is no mask", false, 4, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* sector =
            OnSector(10, -1, [&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mi_ActorMask", c.mask); });
        Sector_Manager::fn_AddIO(RefOf(manager), RefOf(puppet));
        Sector_Manager::fn_AddIO(RefOf(manager), RefOf(second));
        if (c.secondSlot)
        {
            AI_Glob_SetObject(second, 1);
        }
        AI_Obj_SetPosition(puppet, c.firstInside ? MATH_Vector{10, 0, 0} : MATH_Vector{0, 0, 0});
        AI_Obj_SetPosition(second, {10, 0.5f, 0});
        PuppetPath({});
        const std::size_t before = ReceivedBy(target).size();
        Frames(4, kFrame); // the pass, the sector's message, its entry action
        EXPECT_EQ(ReceivedBy(target).size() - before, c.entered ? 1u : 0u);
        // Slot 1 and the watched list outlast the case, and the next one adds both actors again;
        // an actor still listed would be refused with a diagnostic.
        AI_Glob_ClearObject(1);
        Sector_Manager::fn_RemoveIO(RefOf(manager), RefOf(puppet));
        Sector_Manager::fn_RemoveIO(RefOf(manager), RefOf(second));
        levels::fn_Sector_SwitchOff(RefOf(sector));
        Frames(2, kFrame);
    }
}

TEST_F(SectorTest, TheMessageFunctionSwitchesAndTriggersBySender)
{
    OBJ_GameObject* stranger = Plain();
    struct Case
    {
        const char* name;
        std::int32_t startOn;
        std::int32_t flags;
        bool fromManager;
        std::int32_t id;
        std::int32_t parameter;
        std::int32_t channelValue;
        std::int32_t expectedOn;
        bool expectedListed;
        bool expectedEntry;
    };
    // The sender decides what 110 means: from the manager it triggers the entry, from another
    // object it just switches the sector on. Id 2 is an Event with its code in the parameter,
    // where 206 acts like 110 from a stranger and 207 like 111. Event 293 also carries a channel,
    // and 3 matches the sector's own while 4 does not.
    const Case cases[] = {
        {"110 from another switches on", 0, 0, false, 110, 0, 0, 1, true, false},
        {"2/206 from another switches on", 0, 0, false, 2, 206, 0, 1, true, false},
        {"111 from another switches off", 1, 0, false, 111, 0, 0, 0, false, false},
        {"2/207 from another switches off", 1, 0, false, 2, 207, 0, 0, false, false},
        {"110 from the manager triggers", 1, 0, true, 110, 0, 0, 1, true, true},
        {"the broadcast of its channel switches on and triggers", 0, 0, false, 2, 293, 3, 1, true, true},
        {"the broadcast of another channel", 0, 0, false, 2, 293, 4, 0, false, false},
        {"used up: 110 does nothing", 0, Sector::kUsedUp, false, 110, 0, 0, 0, false, false},
        {"used up: 111 does nothing", 1, Sector::kUsedUp, false, 111, 0, 0, 1, true, false},
        {"another Event", 0, 0, false, 2, 208, 0, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* sector = OnSector(10, -1,
                                          [&](OBJ_GameObject* s)
                                          {
                                              setVar<std::int32_t>(s, "mi_OnFlag", c.startOn);
                                              setVar<std::int32_t>(s, "mi_ListensToChannel", 1);
                                              setVar<std::int32_t>(s, "mi_Channel", 3);
                                              setVar<std::int32_t>(s, "mi_EntryAtStart", c.parameter == 293 ? 1 : 0);
                                          });
        // Written after the start events, so a sector that started on is already listed when it
        // becomes used up; 111 must then leave it both on and listed.
        setVar<std::int32_t>(sector, "mi_StateFlags", c.flags);
        const std::size_t before = ReceivedBy(target).size();
        AI_Msg_SendFull(sector, c.id, c.fromManager ? manager : stranger, nullptr, {}, {}, 0, 0, c.parameter,
                        c.channelValue);
        Frames(2, kFrame); // a track switched in by the message function runs from the next frame
        EXPECT_EQ(var<std::int32_t>(sector, "mi_OnFlag"), c.expectedOn);
        EXPECT_EQ(Listed(sector), c.expectedListed);
        EXPECT_EQ(var<std::int32_t>(sector, "mi_ActualMember"), c.expectedListed ? 1 : 0);
        EXPECT_EQ(ReceivedBy(target).size() - before, c.expectedEntry ? 1u : 0u);
        levels::fn_Sector_SwitchOff(RefOf(sector));
    }
}

TEST_F(SectorTest, TheRetriggerTimerKeepsTheEntryOnItsTrackAndAOneShotIsUsedUp)
{
    struct Case
    {
        const char* name;
        float delay;
        std::int32_t oneShot;
        int framesAfter; // frames after the triggering one with the entry still on track 4
        bool usedUp;
    };
    // With a delay of 0.1 s, the triggering frame takes off 0.05 s and the next frame the other
    // 0.05 s, so the entry is seen on its track once. An uncapped step of 0.1 s would end it
    // within the triggering frame and give 0.
    const Case cases[] = {
        {"no delay: one run, stopped at once", 0.0f, 0, 0, false},
        {"0.1 s in steps of at most 0.05 s", 0.1f, 0, 1, false},
        {"a one-shot without delay is used up at once", 0.0f, 1, 0, true},
        {"a one-shot with a delay is used up when it runs out", 0.1f, 1, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* sector = OnSector(10, -1,
                                          [&](OBJ_GameObject* s)
                                          {
                                              setVar<float>(s, "mf_RetriggerDelay", c.delay);
                                              setVar<std::int32_t>(s, "mi_OneShot", c.oneShot);
                                          });
        const std::size_t before = ReceivedBy(target).size();
        AI_Msg_SendFull(sector, 110, manager, Puppet(), {}, {}, 0, 0, 0, 0);
        Frame(0.1f); // a long frame: the timer still steps by 0.05 s
        int onTrack = 0;
        // The limit of 10 makes an entry that stays on its track fail the count below instead of
        // hanging the test.
        while (Track(sector, 4) && onTrack < 10)
        {
            ++onTrack;
            Frame(0.1f);
        }
        EXPECT_EQ(onTrack, c.framesAfter);
        Frame(kFrame); // the receiver keeps what it was sent at its next run
        EXPECT_EQ(ReceivedBy(target).size() - before, 1u) << "one action per trigger";
        EXPECT_EQ((var<std::int32_t>(sector, "mi_StateFlags") & Sector::kUsedUp) != 0, c.usedUp);
        EXPECT_EQ(var<std::int32_t>(sector, "mi_StateFlags") & Sector::kTriggered, Sector::kTriggered);
        EXPECT_EQ(Listed(sector), !c.oneShot);
        if (c.usedUp)
        {
            // Both meanings of 110 are tried, the manager's trigger and a stranger's switch-on;
            // neither may wake a used-up sector.
            AI_Msg_SendFull(sector, 110, manager, Puppet(), {}, {}, 0, 0, 0, 0);
            Send(sector, Plain(), 110);
            Frames(2, kFrame);
            EXPECT_EQ(ReceivedBy(target).size() - before, 1u) << "a used-up sector ignores triggers";
            EXPECT_EQ(var<std::int32_t>(sector, "mi_OnFlag"), 0);
        }
        levels::fn_Sector_SwitchOff(RefOf(sector));
    }
}

TEST_F(SectorTest, AReentryWhileTheTimerRunsRunsTheActionAgainAtOnce)
{
    OBJ_GameObject* sector = OnSector(10, -1, [&](OBJ_GameObject* s) { setVar<float>(s, "mf_RetriggerDelay", 0.5f); });
    AI_Msg_SendFull(sector, 110, manager, Puppet(), {}, {}, 0, 0, 0, 0);
    // Three frames are 0.05 s, far short of the 0.5 s delay, so the first entry still holds track
    // 4 when the second trigger comes. The action then runs again without waiting for the timer,
    // and the count goes from 1 to 2.
    Frames(3, kFrame);
    ASSERT_EQ(ReceivedBy(target).size(), 1u);
    ASSERT_NE(Track(sector, 4), nullptr) << "the timer runs";
    AI_Msg_SendFull(sector, 110, manager, Puppet(), {}, {}, 0, 0, 0, 0);
    Frames(2, kFrame);
    EXPECT_EQ(ReceivedBy(target).size(), 2u);
    AI_Msg_SendFull(sector, 111, manager, nullptr, {}, {}, 0, 0, 0, 0);
    Frames(2, kFrame);
    EXPECT_EQ(Track(sector, 4), nullptr) << "the exit replaces the running entry and stops";
}

// The targets are served in turn from one message buffer that is not cleared in between, so a
// field that a code leaves alone carries the previous target's value.
TEST_F(SectorTest, TheTypeOneBufferKeepsTheFieldsACodeDoesNotSet)
{
    OBJ_GameObject* second = Receiver();
    OBJ_GameObject* third = Receiver();
    OBJ_GameObject* about = Plain();
    OBJ_GameObject* sector = OnSector(1, -1,
                                      [&](OBJ_GameObject* s)
                                      {
                                          const std::uint32_t targets = Offset(s, "mao_Targets");
                                          const std::uint32_t codes = Offset(s, "mai_EntryCodes");
                                          AI_Instance* self = AI_InstanceOfObject(s);
                                          // The arrays take 4 bytes per entry: + 4 is the second
                                          // target and + 8 the third, for codes and delays alike.
                                          // OnSector has already filled target 0.
                                          Set(self, Var<std::uint32_t>{targets + 4}, RefOf(second));
                                          Set(self, Var<std::uint32_t>{targets + 8}, RefOf(third));
                                          // An Event code with a high byte of 1: the id becomes
                                          // 0x01000000 + 2 = 0x01000002, while i1 keeps the whole
                                          // code.
                                          Set(self, Var<std::int32_t>{codes}, 0x01000005);
                                          Set(self, Var<std::int32_t>{codes + 4}, 0);
                                          Set(self, Var<std::int32_t>{codes + 8}, 3);
                                          // Object and value are set for entry 0 alone, so
                                          // whatever the second target receives in these fields is
                                          // left over from the first.
                                          Set(self, Var<std::uint32_t>{Offset(s, "mao_TargetObjects")}, RefOf(about));
                                          Set(self, Var<std::int32_t>{Offset(s, "mai_TargetValues")}, 44);
                                          Set(self, Var<float>{Offset(s, "maf_Delays") + 8}, 0.2f);
                                      });
    AI_Msg_SendFull(sector, 110, manager, Puppet(), {}, {}, 0, 0, 0, 0);
    Frames(2, kFrame);
    auto first = ReceivedBy(target);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].message.id, 0x01000002) << "the code's high byte goes into the id";
    EXPECT_EQ(first[0].message.i1, 0x01000005);
    EXPECT_EQ(first[0].message.i2, 44);
    EXPECT_EQ(first[0].message.object, RefOf(about));
    auto next = ReceivedBy(second);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].message.id, objects::kMsgSwitchOn);
    EXPECT_EQ(next[0].message.i2, 44) << "kept from the previous target";
    EXPECT_EQ(next[0].message.object, RefOf(about));
    EXPECT_TRUE(ReceivedBy(third).empty()) << "its delay holds it back";
    // The 2 frames so far are about 0.03 s; with these 15 it is 17/60, about 0.28 s, which is past
    // the third target's 0.2 s delay.
    Frames(15, kFrame);
    auto last = ReceivedBy(third);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].message.id, objects::kMsgNotify);
    EXPECT_EQ(last[0].message.i1, objects::kNotifyCinematic);
}

TEST_F(SectorTest, TheTypesActionsReachTheirReceivers)
{
    struct Case
    {
        std::int32_t type;
        bool exit;
        std::int32_t actOnEntry;
        std::vector<std::int32_t> targetIds; // Events as code * 1000 + 2
        bool stays = false; // the entry action stays on track 4 (a checkpoint the lifeless puppet cannot take)
    };
    // Type 4 obeys mi_ActOnEntry on entry but sends 111 on exit even when it is 0. Type 6 sends
    // Event 200 on entry and 201 on exit, and type 11 sends 111 both ways. Types 5 and 13 send the
    // target nothing and keep their entry on the track; types 16 and 7 send nothing and finish.
    const Case cases[] = {
        {4, false, 1, {110}},    {4, false, 0, {}},        {4, true, 0, {111}},  {5, false, 0, {}, true},
        {6, false, 0, {200002}}, {6, true, 0, {201002}},   {10, true, 0, {110}}, {11, false, 0, {111}},
        {11, true, 0, {111}},    {13, false, 0, {}, true}, {16, false, 0, {}},   {7, false, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.exit ? " exit" : " entry"));
        OBJ_GameObject* sector = OnSector(c.type, -1,
                                          [&](OBJ_GameObject* s)
                                          {
                                              setVar<std::int32_t>(s, "mi_ActOnEntry", c.actOnEntry);
                                              setVar<std::int32_t>(s, "mi_ExitActions", 1);
                                              setVar<std::int32_t>(s, "mi_TextId", 12);
                                          });
        const std::size_t before = ReceivedBy(target).size();
        // Sent in the manager's name, 110 and 111 run the entry and the exit directly, so an exit
        // can be tested without an actor having entered.
        AI_Msg_SendFull(sector, c.exit ? 111 : 110, manager, Puppet(), {}, {}, 0, 0, 0, 0);
        Frames(2, kFrame);
        std::vector<std::int32_t> ids = IdsAt(target);
        ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(ids, c.targetIds);
        EXPECT_EQ(Track(sector, 4) != nullptr, c.stays);
        levels::fn_Sector_SwitchOff(RefOf(sector));
    }
}

TEST_F(SectorTest, TheOnStateMembershipAndFlagsComeBackFromTheRecord)
{
    struct Case
    {
        const char* name;
        std::int32_t on, wanted, flags;
        std::int32_t owner;
        std::int32_t id;
        bool restored;
    };
    // The owner keys differ from case to case because a record is found by its key: with a shared
    // key, a case could restore what an earlier one saved.
    const Case cases[] = {
        {"on and listed", 1, 1, Sector::kTriggered, 0x5C00E201, -1, true},
        {"on, not listed, used up", 1, 0, Sector::kUsedUp | Sector::kTriggered, 0x5C00E202, -1, true},
        {"off", 0, 0, 0, 0x5C00E203, -1, true},
        {"a sector with an id never saves", 1, 1, 0, 0x5C00E204, 77, false},
        {"no owner", 1, 1, 0, -1, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* saved = NewSector([&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mk_owner", c.owner); });
        // The id is set after the start events, so the sector started without one and it is the
        // save that has to notice it and write nothing.
        setVar<std::int32_t>(saved, "mi_IOId", c.id);
        setVar<std::int32_t>(saved, "mi_OnFlag", c.on);
        setVar<std::int32_t>(saved, "mi_WantedMember", c.wanted);
        // 0x40 is an extra bit that must not survive the record: the flags have to come back as
        // c.flags without it.
        setVar<std::int32_t>(saved, "mi_StateFlags", c.flags | 0x40);
        // The checkpoint notice makes the sector write its record, so the values above must be in
        // place before it is sent.
        AI_Msg_SendFull(saved, objects::kMsgNotify, Plain(), nullptr, {}, {}, 0, 0, objects::kNotifyCheckpoint, 0);
        Frame(kFrame);
        m_diagnostics.clear();
        OBJ_GameObject* again = NewSector([&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mk_owner", c.owner); });
        EXPECT_EQ(
            Diagnosed("Sector: The Owner's Key is not set. The sector status will act as if it was the first time"),
            c.owner == -1);
        if (c.restored)
        {
            EXPECT_EQ(var<std::int32_t>(again, "mi_OnFlag"), c.on);
            EXPECT_EQ(var<std::int32_t>(again, "mi_StateFlags"), c.flags) << "only the used-up and triggered bits";
            // For the restored cases: on and not used up gives listed; on but used up, with wanted
            // 0, gives not listed; off with wanted 0 gives not listed.
            const bool listed = c.on && !(c.flags & Sector::kUsedUp);
            EXPECT_EQ(Listed(again), listed || c.wanted == 1);
        }
        else
        {
            EXPECT_EQ(var<std::int32_t>(again, "mi_OnFlag"), 0);
        }
        levels::fn_Sector_SwitchOff(RefOf(saved));
        levels::fn_Sector_SwitchOff(RefOf(again));
    }
}

TEST_F(SectorTest, ASectorWithAnIdAnnouncesItselfToTheManagerAndTheReannouncementRunsOnce)
{
    OBJ_GameObject* relay = Receiver();
    AI_Obj_ChangeControlFlags(relay, kOn, 0);
    IO_Manager::fn_RegisterGP(RefOf(ioManager), RefOf(relay));
    OBJ_GameObject* sector = NewSector([&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mi_IOId", 0); });
    Frames(6, kFrame);
    auto got = ReceivedBy(relay);
    ASSERT_EQ(got.size(), 1u) << "id 0 is an id: announced at start";
    EXPECT_EQ(got[0].message.i1, objects::kEventRequest);
    EXPECT_EQ(got[0].message.i2, 0);
    EXPECT_EQ(got[0].message.sender, RefOf(sector));
    {
        // bhv_ReannounceStart takes no object, so the Procedure supplies the sector it works on;
        // the block closes it again before the frames run.
        Procedure frame(sector);
        Sector::bhv_ReannounceStart();
        Sector::bhv_ReannounceStart();
    }
    EXPECT_FALSE(Waiting(sector));
    Frames(6, kFrame);
    EXPECT_EQ(ReceivedBy(relay).size(), 2u) << "two switch-ins before the run give one announcement";
    EXPECT_EQ(Track(sector, 1), nullptr);
}

TEST_F(SectorTest, TheZoneActorSearchRunsOnAnEmptyZone)
{
    OBJ_GameObject* sector = OnSector(10);
    // A value that is no valid answer: if the search left the result untouched when it finds
    // nobody, 0xDEAD would still be there.
    ObjRef actor = 0xDEAD;
    Sector::fn_Sector_FindZoneActor(RefOf(sector), &actor);
    EXPECT_EQ(actor, kNoObject);
}

TEST_F(SectorTest, RemovalSavesAndLeavesBothManagers)
{
    // The two sectors cover different halves of the removal: withId is registered with the IO
    // manager but, having an id, does not save, while owned has an owner key and no id and so
    // leaves a record.
    OBJ_GameObject* withId = OnSector(10, 31);
    OBJ_GameObject* owned =
        OnSector(10, -1, [&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mk_owner", 0x5C00E211); });
    ObjRef found = kNoObject;
    AI_Obj_ChangeControlFlags(withId, kOn, 0);
    IO_Manager::fn_GetIO(RefOf(ioManager), &found, 31);
    ASSERT_EQ(found, RefOf(withId));
    AI_RaiseEvent(withId, kEventRemoval);
    AI_RaiseEvent(owned, kEventRemoval);
    EXPECT_FALSE(Listed(withId));
    EXPECT_FALSE(Listed(owned));
    // found still holds the sector from the first look-up, so kNoObject here also shows that a
    // failed look-up writes its result.
    IO_Manager::fn_GetIO(RefOf(ioManager), &found, 31);
    EXPECT_EQ(found, kNoObject);
    Procedure frame(owned);
    EXPECT_EQ(AI_InstRec_Find(0x5C00E211), 1);
}

} // namespace sector_test
