// The gates that add rules, messages and activations of their own to the frame: the cinematic request
// queue, the life upgrade and the video, the weapon and upgrade pickups with the element swap.
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/world/worldinfo.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate22.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/sector.h"
#include "scripts/objects/io_rotatinglever_model.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"
#include "scripts/player/talvan_model.h"
#include "tests/scripts/levels/sector_fixture.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
// The test list; its last two worlds are the one the weapon gate jumps to and the late world of a switch-off.
constexpr std::int32_t kWorlds[] = {0x0F000001, 0x0F000002, 0x0F000003, 0x0F000004,
                                    0x0F000005, 0x3300c43d, 0x3300c41d};

class GateMemberTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        UseWorldList(kWorlds);
        OpenLevel({&gates::kGate22Model, &gates::kGate36Model, &gates::kGate45Model, &gates::kGate49Model,
                   &gates::kGate54Model, &gates::kGate68Model, &gates::kGate72Model, &gates::kGate77Model,
                   &gates::kGate95Model, &gates::kGate100Model, &gates::kGate109Model, &gates::kGate128Model,
                   &gates::kGate132Model, &IO_RotatingLever::kModel,
                   &MenuInGame::kModel, &Global::kModel, &Talvan::kModel, &scene_models::kReceiver},
                  MenuInGame::kObjectKey);
        puppetModel = mainModel;
        Puppet();
        AI_Wor_SetCurrentIndex(0);
    }
    OBJ_GameObject* IdSector(std::int32_t id)
    {
        return Registered(NewSector([&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mi_IOId", id); }), id);
    }
    void Event(OBJ_GameObject* gate, std::int32_t code, std::int32_t value)
    {
        AI_Msg_SendFull(gate, objects::kMsgEvent, Plain(), nullptr, {}, {}, 0, 0, code, value);
        Frame(kFrame);
    }
    bool On(OBJ_GameObject* sector) { return var<std::int32_t>(sector, "mi_WantedMember") == 1; }
    void Cinematic(std::int32_t running)
    {
        Set(AI_InstanceOfObject(global), Global::mi_RunningCinematics, running);
        Frame(kFrame);
    }
    std::vector<std::int32_t> Queue(OBJ_GameObject* gate)
    {
        std::vector<std::int32_t> queue;
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            queue.push_back(Get(AI_InstanceOfObject(gate), Var<std::int32_t>{32 + 4 * i}));
        }
        return queue;
    }
    std::vector<AI_Message> ElementMessages()
    {
        std::vector<AI_Message> got;
        for (const ReceivedMessage& r : ReceivedBy(Puppet()))
        {
            if (r.message.id == objects::kMsgEvent && r.message.i1 == 288)
            {
                got.push_back(r.message);
            }
        }
        return got;
    }

    // The main actor: the player's model, whose upgrades the pickups change.
    const ModelDescription* mainModel = &Talvan::kModel;
};

// A main actor that keeps the messages it is sent.
class GateActivationTest : public GateMemberTest
{
protected:
    GateActivationTest() { mainModel = &scene_models::kReceiver; }
};

TEST_F(GateMemberTest, TheQueueIsServedOneRequestPerCinematicOnceItHasRunAndEnded)
{
    OBJ_GameObject* first = IdSector(1002);
    OBJ_GameObject* second = IdSector(1004);
    OBJ_GameObject* last = IdSector(1005);
    OBJ_GameObject* closed = Registered(Receiver(), 1003);
    OBJ_GameObject* gate = Gate(gates::kGate22);
    Event(gate, 287, 0);
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{1, -1, -1}));
    ASSERT_EQ(ReceivedBy(closed).size(), 1u);
    EXPECT_EQ(ReceivedBy(closed)[0].message.id, objects::kMsgSwitchOff);
    EXPECT_EQ(ReceivedBy(closed)[0].message.i1, objects::kMsgSwitchOff);
    Event(gate, 287, 3);
    Event(gate, 287, 2);
    Event(gate, 287, 3);
    Event(gate, 287, 9);
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{1, 3, 2})) << "each code once, a fourth dropped";
    Frames(5, kFrame);
    EXPECT_FALSE(On(first)) << "no cinematic has run";
    Cinematic(1);
    Frames(3, kFrame);
    EXPECT_FALSE(On(first)) << "still running";
    Cinematic(0);
    Frames(2, kFrame);
    EXPECT_TRUE(On(first));
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{3, 2, -1}));
    Cinematic(1);
    Cinematic(0);
    Frames(2, kFrame);
    EXPECT_TRUE(On(last)) << "code 3 switches on 1005";
    EXPECT_FALSE(On(second));
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{-1, -1, -1})) << "and empties the queue";
    Event(gate, 287, 0);
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{-1, -1, -1})) << "code 1 is queued once per load";
}

TEST_F(GateMemberTest, AMissingHeadIsDroppedAndTheNextServedOnTheNextFrame)
{
    OBJ_GameObject* second = IdSector(1004);
    OBJ_GameObject* gate = Gate(gates::kGate22);
    Gate22::fn_Gate_QueueRequest(RefOf(gate), 7);
    Gate22::fn_Gate_QueueRequest(RefOf(gate), 2);
    Cinematic(1);
    Cinematic(0);
    Frames(3, kFrame);
    EXPECT_TRUE(On(second));
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{-1, -1, -1}));
}

TEST_F(GateMemberTest, TheArmedTriggerAndTheForward)
{
    OBJ_GameObject* forwarded = Registered(Receiver(), 1001);
    OBJ_GameObject* gate = Gate(gates::kGate22);
    Event(gate, 287, 8);
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{-1, -1, -1})) << "8 before the arming does nothing";
    Event(gate, 123, 0);
    EXPECT_EQ(var<std::int32_t>(gate, "mb_Armed"), 1);
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{1, -1, -1}));
    Event(gate, 1001, 0);
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(forwarded).size(), 1u);
    EXPECT_EQ(ReceivedBy(forwarded)[0].message.id, objects::kMsgEvent);
    EXPECT_EQ(ReceivedBy(forwarded)[0].message.i1, objects::kMsgSwitchOn);
    EXPECT_EQ(ReceivedBy(forwarded)[0].message.sender, RefOf(gate));
}

TEST_F(GateMemberTest, OnlyTheSectorUnder1000ActsAndASavedStateOutlastsItsWindow)
{
    OBJ_GameObject* sector = IdSector(1000);
    OBJ_GameObject* other = Registered(Receiver(), 1006);
    OBJ_GameObject* gate = Gate(gates::kGate22, {{"mak_From", kWorlds[1]}, {"mak_Until", kWorlds[3]}});
    struct Step
    {
        std::uint32_t index;
        bool saved;
        bool on;
    };
    for (const Step& s : {Step{2, false, true}, Step{4, true, true}, Step{4, false, false}, Step{0, true, false}})
    {
        SCOPED_TRACE(testing::Message() << "index " << s.index << (s.saved ? ", saved" : ""));
        levels::fn_Sector_SwitchOn(RefOf(sector));
        setVar<std::int32_t>(sector, "mk_owner", s.saved ? 0x5C00E790 : -1);
        if (s.saved)
        {
            Procedure frame(RefOf(sector));
            objects::SaveValue(0x5C00E790, "", 1);
        }
        AI_Wor_SetCurrentIndex(s.index);
        gates::fn_Gate_Refresh(gates::kGate22, RefOf(gate));
        EXPECT_EQ(On(sector), s.on);
    }
    Frame(kFrame);
    EXPECT_TRUE(ReceivedBy(other).empty()) << "ids 1001 to 1008 have no rule";
}

TEST_F(GateActivationTest, TheActivationsSendTheElementMessagesToTheMainActor)
{
    Gate(gates::kGate22);
    Gate(gates::kGate109);
    Frame(kFrame);
    auto got = ElementMessages();
    std::reverse(got.begin(), got.end()); // the receiver takes its queue newest first
    ASSERT_EQ(got.size(), 4u);
    const float floats[] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].i2, 22);
        EXPECT_FLOAT_EQ(got[i].vec1.x, 3.0f);
        EXPECT_FLOAT_EQ(got[i].vec1.y, i % 2 == 0 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(got[i].f1, floats[i]);
    }
}

TEST_F(GateMemberTest, ReportsGiveTheirPickupsAndTheVideoFollowsTheInterfacesFlag)
{
    OBJ_GameObject* upgrades = Gate(gates::kGate36);
    OBJ_GameObject* weapons = Gate(gates::kGate109);
    Talvan::SetStandInAnswer("fn_GetWeaponFromSlot", 55);
    Event(weapons, objects::kEventReport, 41503);
    EXPECT_TRUE(Talvan::StandInCalled("fn_EquipWeapon"));
    for (const auto& call : Talvan::StandInLog())
    {
        if (call.name == "fn_GetWeaponFromSlot")
        {
            EXPECT_EQ(call.values, (std::vector<double>{0, 6}));
        }
    }
    Event(weapons, objects::kEventReport, 41599);
    Event(upgrades, objects::kEventReport, 23599);
    Event(upgrades, objects::kEventReport, 23598);
    EXPECT_EQ(var<std::int32_t>(Puppet(), "mi_LifeUpgradeBits") & (128 | 64), 128 | 64);
    struct Case
    {
        bool later;
        std::int32_t stage;
    };
    for (const Case& c : {Case{false, 14}, Case{true, 17}})
    {
        Set(AI_InstanceOfObject(global), Global::mi_CheckpointBits, c.later ? 8 : 0);
        WOR_SetProgressStage(0);
        AI_Msg_SendFull(upgrades, 352, Plain(), nullptr, {}, {}, 0, 0, 0, 0);
        Frame(kFrame);
        EXPECT_EQ(WOR_GetProgressStage(), c.stage);
        EXPECT_TRUE(Get(AI_InstanceOfObject(global), Global::mi_CheckpointBits) & 4) << "flag 4 set";
    }
}

TEST_F(GateMemberTest, OnlyTheListedMainIdsArePlain)
{
    OBJ_GameObject* plain = IdSector(41502);
    OBJ_GameObject* unruled = IdSector(41503);
    levels::fn_Sector_SwitchOn(RefOf(unruled));
    Gate(gates::kGate109, {{"mak_From", kWorlds[0]}});
    EXPECT_FALSE(On(plain)) << "41502 is switched by its window (its keys are not in the list)";
    EXPECT_TRUE(On(unruled)) << "41503 has no rule";
}

TEST_F(GateMemberTest, TheSmallGatesFollowTheFrameWithTheirOwnIdsAndGlobalRules)
{
    OBJ_GameObject* ranged = Receiver();
    OBJ_GameObject* global1 = Registered(Receiver(), 1);
    OBJ_GameObject* noGlobals = Gate(gates::kGate54, {{"mak_RFrom", kWorlds[1]}, {"mak_RUntil", kWorlds[3]}});
    struct Case
    {
        std::uint32_t index;
        std::int32_t id;
    };
    for (const Case& c : {Case{2, 111}, Case{4, 110}})
    {
        SCOPED_TRACE(c.index);
        AI_Wor_SetCurrentIndex(c.index);
        const std::size_t before = ReceivedBy(ranged).size();
        AI_Msg_SendFull(noGlobals, objects::kMsgEvent, ranged, nullptr, {}, {}, 0, 0, objects::kEventRequest, 12105);
        Frames(2, kFrame);
        ASSERT_EQ(ReceivedBy(ranged).size(), before + 1) << "digit 5: off inside the window, on outside";
        EXPECT_EQ(ReceivedBy(ranged).back().message.id, c.id);
    }
    AI_Msg_SendFull(noGlobals, objects::kMsgEvent, global1, nullptr, {}, {}, 0, 0, objects::kEventRequest, 1);
    Frames(2, kFrame);
    EXPECT_TRUE(ReceivedBy(global1).empty()) << "no global ids";

    Set(universe, Var<std::int32_t>{220}, 0x110058ab);
    Gate(gates::kGate45);
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(global1).size(), 1u);
    EXPECT_EQ(ReceivedBy(global1)[0].message.i1, objects::kEventSelect);
    EXPECT_EQ(ReceivedBy(global1)[0].message.i2, 3);

    OBJ_GameObject* upgrades = Gate(gates::kGate68);
    Event(upgrades, objects::kEventReport, 7599);
    Event(upgrades, objects::kEventReport, 7599);
    EXPECT_EQ(var<std::int32_t>(Puppet(), "mi_LifeUpgradeBits") & 4, 4);
    for (std::int32_t id : {7604, 7606, 7609})
    {
        AI_Msg_SendFull(upgrades, objects::kMsgEvent, ranged, nullptr, {}, {}, 0, 0, objects::kEventRequest, id);
    }
    const std::size_t before = ReceivedBy(ranged).size();
    Frames(2, kFrame);
    EXPECT_EQ(ReceivedBy(ranged).size(), before) << "digits 4 and 6 to 9 do nothing";
}

TEST_F(GateMemberTest, TheWeaponGatesGlobalIdsAreATenthOfASecondLate)
{
    OBJ_GameObject* global2 = Registered(Receiver(), 2);
    Set(universe, Var<std::int32_t>{220}, 0x1100486a);
    Gate(gates::kGate49);
    Frame(kFrame);
    EXPECT_TRUE(ReceivedBy(global2).empty()) << "not during the refresh";
    Frames(8, kFrame);
    ASSERT_EQ(ReceivedBy(global2).size(), 1u);
    EXPECT_EQ(ReceivedBy(global2)[0].message.i2, 7);
}

TEST_F(GateMemberTest, TheWeaponGatesLeverAndSwitchOffRules)
{
    OBJ_GameObject* lever = Actor(IO_RotatingLever::kModel, false);
    OBJ_GameObject* gate = Gate(gates::kGate49);
    AI_Instance* self = AI_InstanceOfObject(gate);
    auto key = [&](std::uint32_t offset, std::int32_t world) { Set(self, Var<std::int32_t>{offset}, world); };
    key(60, kWorlds[1]);  // From[14]
    key(228, kWorlds[3]); // Until[14]
    key(164, kWorlds[2]); // RFrom[4]
    key(140, kWorlds[4]); // RUntil[4]
    struct Case
    {
        std::uint32_t index;
        float angle; // its size after the rule; -1 untouched
    };
    for (const Case& c : {Case{0, -1}, Case{1, 1.570796f}, Case{2, 1.570796f}, Case{3, 0.0f}})
    {
        SCOPED_TRACE(c.index);
        setVar<float>(lever, "mf_Angle", 0.5f);
        AI_Wor_SetCurrentIndex(c.index);
        gates::fn_Gate_Apply(gates::kGate49, RefOf(gate), 6514, RefOf(lever));
        const float angle = var<float>(lever, "mf_Angle");
        if (c.angle < 0)
        {
            EXPECT_FLOAT_EQ(angle, 0.5f) << "neither window: neither turned nor saved";
        }
        else
        {
            EXPECT_NEAR(std::fabs(angle), c.angle, 1e-5f);
        }
    }
    OBJ_GameObject* off = Receiver();
    key(172 + 4 * 15, kWorlds[2]);
    for (std::uint32_t index : {1u, 2u})
    {
        AI_Wor_SetCurrentIndex(index);
        gates::fn_Gate_Apply(gates::kGate49, RefOf(gate), 6515, RefOf(off));
    }
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(off).size(), 1u) << "only once Until[15] is reached";
    EXPECT_EQ(ReceivedBy(off)[0].message.id, objects::kMsgSwitchOff);

    OBJ_GameObject* slotted = Receiver();
    struct SlotCase
    {
        std::int32_t reachedWorlds; // RFrom[0..] = the first worlds, the rest beyond the current index
        std::int32_t slot;
    };
    AI_Wor_SetCurrentIndex(2);
    for (const SlotCase& c : {SlotCase{2, 1}, SlotCase{5, 4}, SlotCase{0, 0}})
    {
        for (std::int32_t k = 0; k < 5; ++k)
        {
            key(148 + 4 * k, k < c.reachedWorlds ? kWorlds[std::min(k, 2)] : kWorlds[4]);
        }
        gates::fn_Gate_Apply(gates::kGate49, RefOf(gate), 6523, RefOf(slotted));
        Frame(kFrame);
        ASSERT_FALSE(ReceivedBy(slotted).empty());
        EXPECT_EQ(ReceivedBy(slotted).back().message.id, objects::kMsgSwitchOn);
        EXPECT_EQ(ReceivedBy(slotted).back().message.i1, c.slot) << c.reachedWorlds << " reached";
    }
}

TEST_F(GateMemberTest, TheWeaponGatesReportsAndTheWorldJump)
{
    OBJ_GameObject* gate = Gate(gates::kGate49);
    OBJ_GameObject* handed = Registered(Receiver(), 6525);
    Talvan::SetStandInAnswer("fn_GetWeaponFromSlot", 42);
    WOR_SetProgressStage(0);
    Event(gate, objects::kEventReport, 6520);
    EXPECT_EQ(WOR_GetProgressStage(), 11);
    Event(gate, objects::kEventReport, 6521);
    EXPECT_EQ(var<std::int32_t>(global, "mi_StateValue"), 3);
    std::vector<double> slots;
    for (const auto& call : Talvan::StandInLog())
    {
        if (call.name == "fn_GetWeaponFromSlot")
        {
            slots.push_back(call.values[1]);
        }
    }
    EXPECT_EQ(slots, (std::vector<double>{3, 5}));
    AI_Wor_SetCurrentIndex(0);
    Event(gate, 6525, 0);
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(handed).size(), 1u);
    EXPECT_EQ(ReceivedBy(handed)[0].message.i1, objects::kMsgSwitchOn);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 5u) << "the jump to its world";
    EXPECT_EQ(Get(universe, Var<std::int32_t>{36}), 0x3300c43d);
}

TEST_F(GateMemberTest, MessageWindowsKeepASavedObjectAfterItsEnd)
{
    OBJ_GameObject* gate = Gate(gates::kGate72, {{"mak_From", kWorlds[1]}});
    AI_Instance* self = AI_InstanceOfObject(gate);
    auto key = [&](std::uint32_t offset, std::int32_t world) { Set(self, Var<std::int32_t>{offset}, world); };
    key(12, kWorlds[1]); // From[2]
    key(56, kWorlds[3]); // Until[2]
    key(16, kWorlds[1]); // From[3]
    key(60, kWorlds[3]); // Until[3]
    OBJ_GameObject* lever = Actor(IO_RotatingLever::kModel, false);
    struct Case
    {
        const char* what;
        std::int32_t id;
        std::uint32_t index;
        std::int32_t owner; // the lever's owner key, with a record when not -1
        std::int32_t expected; // 110, 111 or 0 (nothing)
    };
    const Case cases[] = {
        {"inside", 21002, 2, -1, 110},
        {"before From", 21002, 0, -1, 111},
        {"after Until without a record", 21003, 4, -1, 111},
        {"after Until with a record", 21003, 4, 0x5C00E791, 0},
        {"before From with a record", 21003, 0, 0x5C00E791, 111},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* target = c.id == 21003 ? lever : Receiver();
        setVar<std::int32_t>(lever, "mk_owner", c.owner);
        if (c.owner != -1)
        {
            Procedure frame(RefOf(lever));
            objects::SaveValue(c.owner, "", 1);
        }
        AI_Wor_SetCurrentIndex(c.index);
        AI_Msg_Clear(lever);
        gates::fn_Gate_Apply(gates::kGate72, RefOf(gate), c.id, RefOf(target));
        if (c.id == 21002)
        {
            Frame(kFrame);
            ASSERT_EQ(ReceivedBy(target).size(), 1u);
            EXPECT_EQ(ReceivedBy(target)[0].message.id, c.expected);
        }
        else
        {
            const AI_Message* last = AI_Msg_TakeLast(lever);
            EXPECT_EQ(last ? last->id : 0, c.expected) << "the lever's queue, before its message function runs";
        }
    }
}

TEST_F(GateMemberTest, TheTwoListGlobalIdsAndTheirSwitchOffWindow)
{
    OBJ_GameObject* gate = Gate(gates::kGate77, {{"mk_Y0", kWorlds[2]}, {"mk_Y1", kWorlds[4]},
                                                 {"mk_WA", kWorlds[1]}, {"mk_WB", -1}});
    OBJ_GameObject* target = Receiver();
    struct Case
    {
        const char* what;
        std::int32_t map;
        std::int32_t id;
        std::uint32_t index;
        std::vector<std::int32_t> got; // ids, Events as code * 1000 + 2
    };
    const Case cases[] = {
        {"list A, id 1", 0x08137dbf, 1, 0, {107002}},
        {"list B, id 2", 0x081394bc, 2, 0, {107002}},
        {"neither list", 0x0F0000AA, 3, 3, {}},
        {"list A inside the window", 0x110058ef, 3, 3, {111}},
        {"list A past WA", 0x110058ef, 4, 1, {110}},
        {"list A before WA", 0x110058ef, 4, 0, {}},
        {"list B without WB", 0x110058f1, 3, 3, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(universe, Var<std::int32_t>{220}, c.map);
        AI_Wor_SetCurrentIndex(c.index);
        const std::size_t before = ReceivedBy(target).size();
        gates::fn_Gate_Apply(gates::kGate77, RefOf(gate), c.id, RefOf(target));
        Frame(kFrame);
        std::vector<std::int32_t> got;
        const auto all = ReceivedBy(target);
        for (std::size_t i = before; i < all.size(); ++i)
        {
            got.push_back(all[i].message.id == objects::kMsgEvent ? all[i].message.i1 * 1000 + 2 : all[i].message.id);
        }
        EXPECT_EQ(got, c.got);
    }
    const std::size_t before = ReceivedBy(target).size();
    gates::fn_Gate_Apply(gates::kGate77, RefOf(gate), 10005, RefOf(target));
    Frame(kFrame);
    EXPECT_EQ(ReceivedBy(target).size(), before) << "ids 10003 to 10007 have no rule";
}

TEST_F(GateMemberTest, AFixedSwitchOffTheFirstWindowsIdAndTheRelayedReport)
{
    OBJ_GameObject* always = IdSector(4502);
    levels::fn_Sector_SwitchOn(RefOf(always));
    OBJ_GameObject* first = IdSector(4021);
    OBJ_GameObject* second = Registered(Receiver(), 2);
    OBJ_GameObject* gate = Gate(gates::kGate95, {{"mak_RFrom", kWorlds[2]}});
    EXPECT_FALSE(On(always)) << "switched off on the refresh, whatever the world";
    struct Step
    {
        std::uint32_t index;
        bool on;
    };
    for (const Step& s : {Step{2, true}, Step{3, false}})
    {
        AI_Wor_SetCurrentIndex(s.index);
        gates::fn_Gate_Refresh(gates::kGate95, RefOf(gate));
        EXPECT_EQ(On(first), s.on) << "index " << s.index;
    }
    WOR_SetProgressStage(0);
    Event(gate, objects::kEventReport, 4508);
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(second).size(), 1u);
    EXPECT_EQ(ReceivedBy(second)[0].message.id, objects::kMsgSwitchOn);
    EXPECT_EQ(ReceivedBy(second)[0].message.i2, 3);
    EXPECT_EQ(WOR_GetProgressStage(), 3);
}

TEST_F(GateMemberTest, SwitchOffsUnderConditionsOfTheirOwn)
{
    OBJ_GameObject* gate = Gate(gates::kGate100);
    AI_Instance* self = AI_InstanceOfObject(gate);
    auto key = [&](std::uint32_t offset, std::int32_t world) { Set(self, Var<std::int32_t>{offset}, world); };
    key(24, kWorlds[1]); // From[5]
    key(92, kWorlds[2]); // Until[5]
    key(96, kWorlds[2]); // Until[6]
    key(60, kWorlds[1]); // RFrom[0]
    key(48, kWorlds[2]); // RUntil[0]
    key(64, kWorlds[3]); // RFrom[1]
    key(52, kWorlds[4]); // RUntil[1]
    OBJ_GameObject* counted = QuietActor(Sector::kModel);
    Registered(counted, 7008);
    struct Case
    {
        const char* what;
        std::int32_t id;
        std::uint32_t index;
        std::int32_t count;
        bool off;
    };
    const Case cases[] = {
        {"7005 before its window", 7005, 0, 0, false},
        {"7005 inside", 7005, 1, 0, true},
        {"7005 past its end", 7005, 3, 0, true},
        {"7006 before its end", 7006, 0, 0, true},
        {"7006 once its end is reached", 7006, 2, 0, false},
        {"7007 in slot 0 with nothing counted", 7007, 1, 0, true},
        {"7007 in slot 0 with a count", 7007, 1, 1, false},
        {"7007 before slot 1", 7007, 2, 0, true},
        {"7007 past slot 1 before the late world", 7007, 4, 0, false},
        {"7007 past slot 1 and the late world", 7007, 6, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(AI_InstanceOfObject(counted), Var<std::int32_t>{8}, c.count);
        AI_Wor_SetCurrentIndex(c.index);
        OBJ_GameObject* target = Receiver();
        gates::fn_Gate_Apply(gates::kGate100, RefOf(gate), c.id, RefOf(target));
        Frame(kFrame);
        EXPECT_EQ(ReceivedBy(target).size(), c.off ? 1u : 0u);
    }
}

TEST_F(GateMemberTest, StagedSwitchOffsAndTheReportedSector)
{
    OBJ_GameObject* gate = Gate(gates::kGate128);
    AI_Instance* self = AI_InstanceOfObject(gate);
    auto key = [&](std::uint32_t offset, std::int32_t world) { Set(self, Var<std::int32_t>{offset}, world); };
    key(88, kWorlds[1]); // RFrom[0]
    key(76, kWorlds[2]); // RUntil[0]
    key(92, kWorlds[3]); // RFrom[1]
    key(80, kWorlds[4]); // RUntil[1]
    OBJ_GameObject* countA = QuietActor(Sector::kModel);
    Registered(countA, 21511);
    struct Case
    {
        const char* what;
        std::int32_t id;
        std::uint32_t index;
        std::int32_t countA;
        std::vector<std::int32_t> got; // ids, Events as code * 1000 + 2
    };
    const Case cases[] = {
        {"21510 before the first stage", 21510, 0, 0, {}},
        {"21510 in stage 1 with a count", 21510, 1, 1, {}},
        {"21510 in stage 1 spent", 21510, 1, 0, {111}},
        {"21510 in stage 2", 21510, 2, 1, {111}},
        {"21510 in stage 3 without the second count's object", 21510, 3, 0, {}},
        {"21510 in stage 4", 21510, 4, 1, {111}},
        {"21514 in stage 2", 21514, 2, 1, {206002}},
        {"21513 after RFrom[1]", 21513, 3, 1, {251002}},
        {"21513 before it without the count's object", 21513, 0, 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(AI_InstanceOfObject(countA), Var<std::int32_t>{8}, c.countA);
        AI_Wor_SetCurrentIndex(c.index);
        OBJ_GameObject* target = Receiver();
        gates::fn_Gate_Apply(gates::kGate128, RefOf(gate), c.id, RefOf(target));
        Frame(kFrame);
        std::vector<std::int32_t> got;
        for (const ReceivedMessage& r : ReceivedBy(target))
        {
            got.push_back(r.message.id == objects::kMsgEvent ? r.message.i1 * 1000 + 2 : r.message.id);
        }
        EXPECT_EQ(got, c.got);
    }
    OBJ_GameObject* reported = IdSector(21502);
    Event(gate, objects::kEventReport, 21510);
    EXPECT_TRUE(On(reported)) << "the report switches it on";
    gates::fn_Gate_Refresh(gates::kGate128, RefOf(gate));
    EXPECT_FALSE(On(reported)) << "until the next refresh";
}

TEST_F(GateMemberTest, LeverTurnsAndCommandsOnlyAtTheirWorlds)
{
    OBJ_GameObject* gate = Gate(gates::kGate132);
    AI_Instance* self = AI_InstanceOfObject(gate);
    auto key = [&](std::uint32_t offset, std::int32_t world) { Set(self, Var<std::int32_t>{offset}, world); };
    key(4 + 4 * 13, kWorlds[1]);   // From[13]
    key(108 + 4 * 13, kWorlds[3]); // Until[13]
    key(4 + 4 * 8, kWorlds[2]);    // From[8]
    key(108 + 4 * 8, kWorlds[3]);  // Until[8]
    struct Case
    {
        std::uint32_t index;
        std::vector<float> values; // the command's values
    };
    for (const Case& c : {Case{0, {}}, Case{1, {1.0f}}, Case{2, {}}, Case{3, {0.0f}}})
    {
        SCOPED_TRACE(c.index);
        AI_Wor_SetCurrentIndex(c.index);
        OBJ_GameObject* target = Receiver();
        gates::fn_Gate_Apply(gates::kGate132, RefOf(gate), 42513, RefOf(target));
        Frame(kFrame);
        std::vector<float> values;
        for (const ReceivedMessage& r : ReceivedBy(target))
        {
            EXPECT_EQ(r.message.id, objects::kMsgFollow);
            EXPECT_EQ(r.message.i1, 1);
            values.push_back(r.message.f1);
        }
        EXPECT_EQ(values, c.values);
    }
    for (auto [index, disabled] : {std::pair{1u, true}, std::pair{2u, false}, std::pair{4u, false}})
    {
        OBJ_GameObject* object = Plain();
        AI_Wor_SetCurrentIndex(index);
        gates::fn_Gate_Apply(gates::kGate132, RefOf(gate), 42508, RefOf(object));
        EXPECT_EQ((object->secondFlags & OBJ_SF_HIDDEN) != 0, disabled) << "index " << index;
    }
    OBJ_GameObject* lever = Actor(IO_RotatingLever::kModel, false);
    key(4 + 4 * 9, kWorlds[1]); // From[9]
    AI_Wor_SetCurrentIndex(0);
    setVar<float>(lever, "mf_Angle", 0.0f);
    gates::fn_Gate_Apply(gates::kGate132, RefOf(gate), 42509, RefOf(lever));
    EXPECT_FLOAT_EQ(var<float>(lever, "mf_Angle"), 0.0f) << "elsewhere nothing";
}

} // namespace
