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
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"
#include "scripts/player/talvan_model.h"
#include "tests/scripts/levels/sector_fixture.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int32_t kOn = 0x40000;
constexpr std::int32_t kWorlds[] = {0x0F000001, 0x0F000002, 0x0F000003, 0x0F000004, 0x0F000005};

class GateMemberTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        UseWorldList(kWorlds);
        OpenLevel({&gates::kGate22Model, &gates::kGate36Model, &gates::kGate109Model, &MenuInGame::kModel,
                   &Global::kModel, &Talvan::kModel, &scene_models::kReceiver},
                  MenuInGame::kObjectKey);
        puppetModel = mainModel;
        Puppet();
        AI_Wor_SetCurrentIndex(0);
    }
    OBJ_GameObject* Gate(const gates::Member& member, std::initializer_list<std::pair<const char*, std::int32_t>> keys = {})
    {
        OBJ_GameObject* gate = Actor(*member.model, false);
        AI_Obj_ChangeControlFlags(gate, kOn, 0);
        for (const auto& [name, key] : keys)
        {
            setVar<std::int32_t>(gate, name, key);
        }
        AI_RaiseEvent(gate, kEventInit);
        AI_RaiseEvent(gate, kEventStart);
        return gate;
    }
    OBJ_GameObject* Registered(OBJ_GameObject* object, std::int32_t id)
    {
        AI_Obj_ChangeControlFlags(object, kOn, 0);
        IO_Manager::fn_RegisterIO(RefOf(ioManager), RefOf(object), id);
        return object;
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

} // namespace
