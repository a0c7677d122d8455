// The gates that add rules, messages and activations of their own to the frame: the cinematic request
// queue, the life upgrade and the video, the weapon and upgrade pickups with the element swap.
#include "engine/ai/aitypes.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/world/worldinfo.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate124.h"
#include "scripts/levels/gate136.h"
#include "scripts/levels/gate22.h"
#include "scripts/levels/gate62.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/sector.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_mover_model.h"
#include "scripts/objects/io_movingdoor_model.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/io_rotatinglever_model.h"
#include "scripts/objects/io_trapezetrigger_model.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/objects/rotatingleverex_model.h"
#include "scripts/objects/savedrecord.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/levels/sector_fixture.h"
#include "tests/support/player_weapon.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace scripts;

namespace gate_members_test
{
constexpr float kFrame = 1.0f / 60.0f;
// The test list; its last two worlds are the one the weapon gate jumps to and the late world of a switch-off.
constexpr std::int32_t kWorlds[] = {0x0F000001, 0x0F000002, 0x0F000003, 0x0F000004, 0x0F000005, 0x3300c43d, 0x3300c41d};
// Two entry worlds of the world-variant table: 0x100:1 0x200:1, and 0x400:3 0x200:2 0x4000:1.
constexpr std::int32_t kSettingsP = 0x2B08277A;
// The same key as kWorlds[5], the world the weapon gate jumps to, so the jump test and the world
// command test expect the same variants from it, 0x400 at 3 and 0x4000 at 1.
constexpr std::int32_t kSettingsQ = 0x3300C43D;

// An indicator of the puzzle gate's indicator model, which keeps the messages it is sent.
constexpr ModelDescription kIndicatorModel = {
    .name = "Indicator",
    .key = 0x28000120,
    .variablesKey = 0x5C00E7A0,
    .blockSize = 4,
    .vars = scene_models::kReceiverVars,
    .keys = scene_models::kReceiverKeys,
    .data = {.tracks = {scene_models::kReceiverTrackKey}, .events = {}},
};

// Opens one scene with all the gate models and lets each test create the gates it needs. A test
// writes world keys into a gate's variables, by name or by byte offset, moves the current world
// index in and out of the windows those keys form, and then looks at what the target objects
// received or how their state changed. Windows are half open: with From at kWorlds[1] and Until at
// kWorlds[3], indices 1 and 2 are inside and 3 is past the end.
class GateMemberTest : public LevelTest
{
protected:
    // The world list is set before the level opens. mainModel is copied to puppetModel before the
    // first call of Puppet(), so a derived fixture can choose another main actor in its
    // constructor, which runs before SetUp. Index 0 is the common starting world; tests that need
    // another one set it themselves.
    void SetUp() override
    {
        LevelTest::SetUp();
        UseWorldList(kWorlds);
        OpenLevel(
            {&gates::kGate22Model,     &gates::kGate36Model,      &gates::kGate45Model,  &gates::kGate49Model,
             &gates::kGate54Model,     &gates::kGate68Model,      &gates::kGate72Model,  &gates::kGate77Model,
             &gates::kGate95Model,     &gates::kGate100Model,     &gates::kGate109Model, &gates::kGate128Model,
             &gates::kGate132Model,    &gates::kGate81Model,      &gates::kGate86Model,  &gates::kGate90Model,
             &gates::kGate105Model,    &gates::kGate114Model,     &gates::kGate62Model,  &gates::kGate119Model,
             &gates::kGate136Model,    &gates::kGate140Model,     &kIndicatorModel,      &gates::kGate124Model,
             &RotatingLeverEx::kModel, &IO_RotatingLever::kModel, &IO_Mover::kModel,     &IO_TrapezeTrigger::kModel,
             &IO_MovingDoor::kModel,   &MenuInGame::kModel,       &Global::kModel,       &Talvan::kModel,
             &scene_models::kReceiver},
            MenuInGame::kObjectKey);
        puppetModel = mainModel;
        Puppet();
        AI_Wor_SetCurrentIndex(0);
    }
    // The id goes both into the sector's own mi_IOId and into the registration, so that the sector
    // and IO_Manager's table agree on it.
    OBJ_GameObject* IdSector(std::int32_t id)
    {
        return Registered(NewSector([&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mi_IOId", id); }), id);
    }
    // Sends the code in i1 and the value in i2 from a new plain object, then runs one frame in
    // which the gate handles it. What the gate sends on in turn may need a further frame to be
    // taken by its target, which is why many tests run one more before they look.
    void Event(OBJ_GameObject* gate, std::int32_t code, std::int32_t value)
    {
        AI_Msg_SendFull(gate, objects::kMsgEvent, Plain(), nullptr, {}, {}, 0, 0, code, value);
        Frame(kFrame);
    }
    // Reads the state the sector was told to take, so it is valid right after a switch call,
    // without a frame in between.
    bool On(OBJ_GameObject* sector) { return var<std::int32_t>(sector, "mi_WantedMember") == 1; }
    // Writes the interface object's counter directly and runs a frame, so that the gate sees the
    // new value. A cinematic that ran and ended therefore takes two calls, with 1 and then with 0;
    // setting both without a frame between them would hide the run from the gate.
    void Cinematic(std::int32_t running)
    {
        Set(AI_InstanceOfObject(global), Global::mi_RunningCinematics, running);
        Frame(kFrame);
    }
    // The queue is three ints at bytes 32, 36 and 40 of the gate's block, head first; -1 marks an
    // empty slot.
    std::vector<std::int32_t> Queue(OBJ_GameObject* gate)
    {
        std::vector<std::int32_t> queue;
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            queue.push_back(Get(AI_InstanceOfObject(gate), Var<std::int32_t>{32 + 4 * i}));
        }
        return queue;
    }
    // Filters the main actor's messages for Event 288. This needs a main actor that records what
    // it is sent, so it is used with GateActivationTest and not with the player's model.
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

    // The id's message the target received after the gate applied its rule, 0 for none (more than one fails).
    std::int32_t AppliedMessage(const gates::Member& member, OBJ_GameObject* gate, std::int32_t id,
                                OBJ_GameObject* target)
    {
        // The target must be new: ReceivedBy keeps what came in earlier frames, so a reused
        // receiver would break the check for one message, and its first entry would belong to an
        // earlier call.
        gates::fn_Gate_Apply(member, RefOf(gate), id, RefOf(target));
        Frame(kFrame);
        const std::vector<ReceivedMessage> got = ReceivedBy(target);
        EXPECT_LE(got.size(), 1u);
        return got.empty() ? 0 : got[0].message.id;
    }
    // An object of the model whose owner key has a saved record.
    OBJ_GameObject* WithRecord(const ModelDescription& model, std::int32_t owner)
    {
        OBJ_GameObject* object = Actor(model, false);
        setVar<std::int32_t>(object, "mk_owner", owner);
        // The saved value is written under the same key that mk_owner holds. That match is what
        // makes the object count as having a saved state; with mk_owner at -1 the record would not
        // be found.
        Procedure frame(RefOf(object));
        objects::SaveValue(owner, "", 1);
        return object;
    }

    // The main actor's collected weapons, an object in each of its eight slots: the one it takes as its
    // main weapon tells the slot a gate gave.
    std::vector<ObjRef> CollectWeapons()
    {
        Frame(kFrame); // the player's start-up, which sets his weapons afresh, runs first
        std::vector<ObjRef> weapons;
        for (std::int64_t slot = 0; slot < 8; ++slot)
        {
            // A separate object for each slot makes the references distinct, so comparing
            // MainWeapon() with collected[n] proves that slot n was the one given.
            weapons.push_back(RefOf(Plain()));
            SetAt(AI_InstanceOfObject(Puppet()), Talvan::mao_CollectedWeapons, slot, weapons.back());
        }
        return weapons;
    }
    ObjRef MainWeapon() { return Get(AI_InstanceOfObject(Puppet()), Talvan::mo_MainWeapon); }
    // The main actor holds a main weapon whose slot counts the given number.
    void HoldWeaponOfCount(std::int32_t count)
    {
        // The counted weapon is made once per test and kept, so a loop over cases changes just the
        // count of its slot and not the weapon held.
        if (!m_countedWeapon)
        {
            m_countedWeapon = Plain();
        }
        player_weapon::Hold(AI_InstanceOfObject(Puppet()), RefOf(m_countedWeapon), count);
    }
    OBJ_GameObject* m_countedWeapon = nullptr;

    // The main actor: the player's model, whose upgrades the pickups change.
    const ModelDescription* mainModel = &Talvan::kModel;
};

// A main actor that keeps the messages it is sent.
class GateActivationTest : public GateMemberTest
{
protected:
    // Replaces the model before SetUp copies it into puppetModel. With the receiver in the
    // player's place, messages sent to the main actor during an activation can be read back.
    GateActivationTest() { mainModel = &scene_models::kReceiver; }
};

// Follows the queue through its codes: code 1 switches on sector 1002, code 2 sector 1004 and code
// 3 sector 1005. A request waits until a cinematic has been seen running and then ended, and one
// such run releases one request.
TEST_F(GateMemberTest, TheQueueIsServedOneRequestPerCinematicOnceItHasRunAndEnded)
{
    OBJ_GameObject* first = IdSector(1002);
    OBJ_GameObject* second = IdSector(1004);
    OBJ_GameObject* last = IdSector(1005);
    OBJ_GameObject* closed = Registered(Receiver(), 1003);
    OBJ_GameObject* gate = Gate(gates::kGate22);
    // Value 0 queues code 1 and also switches off the object under 1003, which gets the switch-off
    // id both as the message id and in i1.
    Event(gate, 287, 0);
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{1, -1, -1}));
    ASSERT_EQ(ReceivedBy(closed).size(), 1u);
    EXPECT_EQ(ReceivedBy(closed)[0].message.id, objects::kMsgSwitchOff);
    EXPECT_EQ(ReceivedBy(closed)[0].message.i1, objects::kMsgSwitchOff);
    Event(gate, 287, 3);
    Event(gate, 287, 2);
    // The queue holds 1, 3, 2 at this point. This second 3 is already in it, and the 9 that
    // follows finds no free slot, so neither changes it.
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
    // Code 1 left the head, and 3 and 2 moved up one slot with -1 filling the end.
    EXPECT_TRUE(On(first));
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{3, 2, -1}));
    Cinematic(1);
    // Serving code 3 clears what is still waiting behind it. The queue was 3, 2, -1, so the 2 is
    // lost and sector 1004 stays off, which is what the check of the second sector proves.
    Cinematic(0);
    Frames(2, kFrame);
    EXPECT_TRUE(On(last)) << "code 3 switches on 1005";
    EXPECT_FALSE(On(second));
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{-1, -1, -1})) << "and empties the queue";
    // The queue is empty now, so it is not the check for duplicates that holds code 1 back but a
    // memory of its own that it has been queued before.
    Event(gate, 287, 0);
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{-1, -1, -1})) << "code 1 is queued once per load";
}

// No object is registered for code 7 in this scene. Its request is dropped when its turn comes,
// and code 2 behind it is served without waiting for another cinematic; otherwise one missing
// object would hold up the queue.
TEST_F(GateMemberTest, AMissingHeadIsDroppedAndTheNextServedOnTheNextFrame)
{
    OBJ_GameObject* second = IdSector(1004);
    OBJ_GameObject* gate = Gate(gates::kGate22);
    Gate22::fn_Gate_QueueRequest(RefOf(gate), 7);
    Gate22::fn_Gate_QueueRequest(RefOf(gate), 2);
    Cinematic(1);
    Cinematic(0);
    // Several frames are needed after the one cinematic, since dropping the head and serving the
    // next request happen in different frames.
    Frames(3, kFrame);
    EXPECT_TRUE(On(second));
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{-1, -1, -1}));
}

TEST_F(GateMemberTest, TheArmedTriggerAndTheForward)
{
    OBJ_GameObject* forwarded = Registered(Receiver(), 1001);
    OBJ_GameObject* gate = Gate(gates::kGate22);
    // Event 287 with 8 depends on mb_Armed, which Event 123 sets. Sent first, it must leave the
    // queue empty; the arming event itself then queues code 1.
    Event(gate, 287, 8);
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{-1, -1, -1})) << "8 before the arming does nothing";
    Event(gate, 123, 0);
    EXPECT_EQ(var<std::int32_t>(gate, "mb_Armed"), 1);
    EXPECT_EQ(Queue(gate), (std::vector<std::int32_t>{1, -1, -1}));
    // The event's code is here the id of the target: the gate sends object 1001 an Event whose
    // code is the switch-on id, with itself as the sender. The further frame lets the receiver
    // take it.
    Event(gate, 1001, 0);
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(forwarded).size(), 1u);
    EXPECT_EQ(ReceivedBy(forwarded)[0].message.id, objects::kMsgEvent);
    EXPECT_EQ(ReceivedBy(forwarded)[0].message.i1, objects::kMsgSwitchOn);
    EXPECT_EQ(ReceivedBy(forwarded)[0].message.sender, RefOf(gate));
}

// The window is [1, 3). The sector is on at index 2, stays on at index 4 if it has a saved state,
// goes off at 4 without one, and goes off at index 0 even with one: a saved state counts after the
// window, not before it.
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
        // Switched on before each refresh, so an off in the result comes from the gate and an on
        // past the window means the sector was left alone.
        levels::fn_Sector_SwitchOn(RefOf(sector));
        // An owner of -1 hides the record that the step before saved under 0x5C00E790. Without
        // this the third step would still find a saved state and the sector would stay on.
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
    // Of the four messages just the last carries 1 in f1. The y of the vector alternates 1, 0, 1,
    // 0, so each gate's pair is one message with 1 and one with 0.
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

// The bits and slots are the visible result of a report: 41503 gives the weapon in slot 6, and the
// reports 41599, 23599 and 23598 together leave life upgrade bits 128 and 64 set. Message 352 then
// picks the video by bit 8 of the interface object's checkpoint bits.
TEST_F(GateMemberTest, ReportsGiveTheirPickupsAndTheVideoFollowsTheInterfacesFlag)
{
    OBJ_GameObject* upgrades = Gate(gates::kGate36);
    OBJ_GameObject* weapons = Gate(gates::kGate109);
    const std::vector<ObjRef> collected = CollectWeapons();
    Event(weapons, objects::kEventReport, 41503);
    EXPECT_EQ(MainWeapon(), collected[6]);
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
        // Bit 8 alone decides the stage: clear gives 14, set gives 17. Writing the whole value
        // also clears bit 4, so finding bit 4 set afterwards shows that this run set it.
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
    // Switched on before the gate exists, so that it would show if the gate's refresh touched a
    // sector without a rule.
    levels::fn_Sector_SwitchOn(RefOf(unruled));
    // The window's end is left at its default, which names no world of the list. Sector 41502 is
    // therefore outside its window and stays off.
    Gate(gates::kGate109, {{"mak_From", kWorlds[0]}});
    EXPECT_FALSE(On(plain)) << "41502 is switched by its window (its keys are not in the list)";
    EXPECT_TRUE(On(unruled)) << "41503 has no rule";
}

// Takes four gates through one scene. The receivers are shared between them and keep their
// messages, so the checks compare counts before and after a request or rely on a receiver having
// got nothing so far.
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
        // Counted anew for each case, because the same object asks twice and the second answer is
        // added to the first.
        const std::size_t before = ReceivedBy(ranged).size();
        // An object asks for its state by sending its id as a request. Id 12105 goes by the range
        // window [1, 3): index 2 gets 111, off, and index 4 gets 110, on.
        AI_Msg_SendFull(noGlobals, objects::kMsgEvent, ranged, nullptr, {}, {}, 0, 0, objects::kEventRequest, 12105);
        Frames(2, kFrame);
        ASSERT_EQ(ReceivedBy(ranged).size(), before + 1) << "digit 5: off inside the window, on outside";
        EXPECT_EQ(ReceivedBy(ranged).back().message.id, c.id);
    }
    AI_Msg_SendFull(noGlobals, objects::kMsgEvent, global1, nullptr, {}, {}, 0, 0, objects::kEventRequest, 1);
    Frames(2, kFrame);
    EXPECT_TRUE(ReceivedBy(global1).empty()) << "no global ids";

    // Byte 220 of the universe holds the map the global rules go by. It is set before the gate is
    // made, since the answer for id 1 comes with the gate's first refresh.
    Set(universe, Var<std::int32_t>{220}, 0x110058ab);
    Gate(gates::kGate45);
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(global1).size(), 1u);
    EXPECT_EQ(ReceivedBy(global1)[0].message.i1, objects::kEventSelect);
    EXPECT_EQ(ReceivedBy(global1)[0].message.i2, 3);

    OBJ_GameObject* upgrades = Gate(gates::kGate68);
    Event(upgrades, objects::kEventReport, 7599);
    // The same report twice must leave the upgrade bit set; giving it again must not toggle it
    // off.
    Event(upgrades, objects::kEventReport, 7599);
    EXPECT_EQ(var<std::int32_t>(Puppet(), "mi_LifeUpgradeBits") & 4, 4);
    for (std::int32_t id : {7604, 7606, 7609})
    {
        AI_Msg_SendFull(upgrades, objects::kMsgEvent, ranged, nullptr, {}, {}, 0, 0, objects::kEventRequest, id);
    }
    // Taken after the requests are sent but before a frame runs. The gate handles them in the
    // frames below, so an answer to one of the three ids would raise the count.
    const std::size_t before = ReceivedBy(ranged).size();
    Frames(2, kFrame);
    EXPECT_EQ(ReceivedBy(ranged).size(), before) << "digits 4 and 6 to 9 do nothing";
}

// The map key has to be in place before the gate is made, as the refresh reads it. Right after the
// refresh frame the target has nothing; 8 more frames, 0.133 s, carry the Event with value 7 past
// its delay of a tenth of a second.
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

// Covers three rules of the weapon gate by applying them directly: a lever turned by one of two
// windows, a switch-off from a given world on, and a switch-on that carries the number of a slot.
TEST_F(GateMemberTest, TheWeaponGatesLeverAndSwitchOffRules)
{
    OBJ_GameObject* lever = Actor(IO_RotatingLever::kModel, false);
    OBJ_GameObject* gate = Gate(gates::kGate49);
    AI_Instance* self = AI_InstanceOfObject(gate);
    // In this gate From[i] lies at 4 + 4i, Until[i] at 172 + 4i, RUntil[k] at 124 + 4k and
    // RFrom[k] at 148 + 4k. From[14] is thus byte 60 and Until[14] byte 228.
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
    // The lever's main window is [1, 3) and its range window [2, 4). Index 0 is in neither, index
    // 1 in the main one, index 3 in the range one. Index 2 is in both and expects a quarter turn,
    // so the main window has to be tested first.
    for (const Case& c : {Case{0, -1}, Case{1, 1.570796f}, Case{2, 1.570796f}, Case{3, 0.0f}})
    {
        SCOPED_TRACE(c.index);
        // Neither 0 nor a quarter turn, so a lever the rule leaves alone can be told from one set
        // to 0.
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
    // One receiver for both worlds: the single message counted below must come from index 2, and
    // index 1 must have sent nothing.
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
        // The slot is that of the last range world reached: with two reached it is 1, with all
        // five 4, and with none it falls back to 0 instead of -1.
        std::int32_t reachedWorlds; // RFrom[0..] = the first worlds, the rest beyond the current index
        std::int32_t slot;
    };
    AI_Wor_SetCurrentIndex(2);
    for (const SlotCase& c : {SlotCase{2, 1}, SlotCase{5, 4}, SlotCase{0, 0}})
    {
        for (std::int32_t k = 0; k < 5; ++k)
        {
            // The current index is 2, so kWorlds[0] to kWorlds[2] count as reached and kWorlds[4]
            // does not. The minimum with 2 keeps the later slots at a world already reached.
            key(148 + 4 * k, k < c.reachedWorlds ? kWorlds[std::min(k, 2)] : kWorlds[4]);
        }
        gates::fn_Gate_Apply(gates::kGate49, RefOf(gate), 6523, RefOf(slotted));
        Frame(kFrame);
        ASSERT_FALSE(ReceivedBy(slotted).empty());
        EXPECT_EQ(ReceivedBy(slotted).back().message.id, objects::kMsgSwitchOn);
        EXPECT_EQ(ReceivedBy(slotted).back().message.i1, c.slot) << c.reachedWorlds << " reached";
    }
}

// The lever the weapon gate turns is saved and committed through its record: a lever of the same owner, as
// after a reload, loads the turn.
TEST_F(GateMemberTest, TheWeaponGatesLeverTurnComesBackFromItsRecord)
{
    constexpr std::int32_t kOwner = 0x5C00E799;
    const auto lever = [&]
    {
        // Both levers get the same owner key, and so share one record. The second starts without
        // the turn and can get it just by loading.
        OBJ_GameObject* made = QuietActor(IO_RotatingLever::kModel);
        setVar<std::int32_t>(made, "mk_owner", kOwner);
        return made;
    };
    OBJ_GameObject* gate = Gate(gates::kGate49);
    AI_Instance* self = AI_InstanceOfObject(gate);
    Set(self, Var<std::int32_t>{60}, kWorlds[1]);  // From[14]
    Set(self, Var<std::int32_t>{228}, kWorlds[3]); // Until[14]
    OBJ_GameObject* turned = lever();
    // Starts at 1 so that the 0 expected before the turn has to be written by the call.
    std::int32_t saved = 1;
    IO_RotatingLever::fn_HasSavedState(RefOf(turned), &saved);
    ASSERT_EQ(saved, 0);
    AI_Wor_SetCurrentIndex(1);
    // Index 1 lies in [1, 3), so the lever is turned by a quarter. The saved state found right
    // afterwards shows that the rule saves the turn itself and needs no later frame for it.
    gates::fn_Gate_Apply(gates::kGate49, RefOf(gate), 6514, RefOf(turned));
    IO_RotatingLever::fn_HasSavedState(RefOf(turned), &saved);
    EXPECT_EQ(saved, 1);
    OBJ_GameObject* reloaded = lever();
    IO_RotatingLever::fn_Mem_Load(RefOf(reloaded));
    EXPECT_FLOAT_EQ(var<float>(reloaded, "mf_Angle"), var<float>(turned, "mf_Angle"));
    EXPECT_NEAR(std::fabs(var<float>(reloaded, "mf_Angle")), 1.570796f, 1e-5f);
}

TEST_F(GateMemberTest, TheWeaponGatesReportsAndTheWorldJump)
{
    OBJ_GameObject* gate = Gate(gates::kGate49);
    OBJ_GameObject* handed = Registered(Receiver(), 6525);
    const std::vector<ObjRef> collected = CollectWeapons();
    // The stage is global state, so it is reset before a report whose stage is checked.
    WOR_SetProgressStage(0);
    Event(gate, objects::kEventReport, 6520);
    EXPECT_EQ(WOR_GetProgressStage(), 11);
    EXPECT_EQ(MainWeapon(), collected[3]);
    Event(gate, objects::kEventReport, 6521);
    EXPECT_EQ(var<std::int32_t>(global, "mi_StateValue"), 3);
    EXPECT_EQ(MainWeapon(), collected[5]);
    AI_Wor_SetCurrentIndex(0);
    // Cleared so that the 1 expected after the jump has to come from the variants of the new
    // world.
    AI_Game_SetVariant(0x4000, 0);
    // The event 6525 does two things at once: it passes a switch-on Event to the object under that
    // id and moves the game to world 0x3300c43d, which is index 5 of the list. Byte 36 of the
    // universe must then hold that world's key as well.
    Event(gate, 6525, 0);
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(handed).size(), 1u);
    EXPECT_EQ(ReceivedBy(handed)[0].message.i1, objects::kMsgSwitchOn);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 5u) << "the jump to its world";
    EXPECT_EQ(Get(universe, Var<std::int32_t>{36}), 0x3300c43d);
    EXPECT_EQ(AI_Game_GetVariant(0x400), 3) << "the world's variants";
    EXPECT_EQ(AI_Game_GetVariant(0x4000), 1);
}

// Ids 21002 and 21003 share the window [1, 3): on inside, off outside. For 21003 an object with a
// saved state is left alone once the window is over, so that what was saved is not undone, while
// before the window it is still switched off.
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
        std::int32_t owner;    // the lever's owner key, with a record when not -1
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
        // The saved state is looked up on the target itself, so 21003 needs a real lever with an
        // owner key. Its messages are read from its queue straight after the rule, while the
        // receiver for 21002 needs a frame.
        OBJ_GameObject* target = c.id == 21003 ? lever : Receiver();
        setVar<std::int32_t>(lever, "mk_owner", c.owner);
        if (c.owner != -1)
        {
            Procedure frame(RefOf(lever));
            objects::SaveValue(c.owner, "", 1);
        }
        AI_Wor_SetCurrentIndex(c.index);
        // The lever is used for several cases. Without emptying its queue, the case that expects
        // nothing would find the message of the case before.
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

// The map at byte 220 of the universe decides which list applies. List A answers id 1 and list B
// answers id 2 with Event 107. Ids 3 and 4 go by the switch-off window [2, 4) and the world WA:
// off inside the window, on from WA = 1 outside it, nothing at index 0.
TEST_F(GateMemberTest, TheTwoListGlobalIdsAndTheirSwitchOffWindow)
{
    OBJ_GameObject* gate =
        Gate(gates::kGate77, {{"mk_Y0", kWorlds[2]}, {"mk_Y1", kWorlds[4]}, {"mk_WA", kWorlds[1]}, {"mk_WB", -1}});
    OBJ_GameObject* target = Receiver();
    struct Case
    {
        const char* what;
        std::int32_t map;
        std::int32_t id;
        std::uint32_t index;
        // Events are encoded apart from plain messages: code 107 becomes 107002, which cannot be
        // mistaken for message 110 or 111.
        std::vector<std::int32_t> got; // ids, Events as code * 1000 + 2
    };
    const Case cases[] = {
        {"list A, id 1", 0x08137dbf, 1, 0, {107002}}, {"list B, id 2", 0x081394bc, 2, 0, {107002}},
        {"neither list", 0x0F0000AA, 3, 3, {}},       {"list A inside the window", 0x110058ef, 3, 3, {111}},
        {"list A past WA", 0x110058ef, 4, 1, {110}},  {"list A before WA", 0x110058ef, 4, 0, {}},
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

// Three rules of one gate: sector 4502 is off after a refresh in any world, 4021 goes by the first
// range window, and the report 4508 is passed on to the object under 2.
TEST_F(GateMemberTest, AFixedSwitchOffTheFirstWindowsIdAndTheRelayedReport)
{
    OBJ_GameObject* always = IdSector(4502);
    levels::fn_Sector_SwitchOn(RefOf(always));
    OBJ_GameObject* first = IdSector(4021);
    OBJ_GameObject* second = Registered(Receiver(), 2);
    // Just the start of the range window is given. Sector 4021 is on at that world, index 2, and
    // off again at index 3.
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
    // The relayed message is a plain switch-on with 3 in i2, not an Event, and the progress stage
    // is set to 3 along with it. The extra frame lets the receiver take it.
    Event(gate, objects::kEventReport, 4508);
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(second).size(), 1u);
    EXPECT_EQ(ReceivedBy(second)[0].message.id, objects::kMsgSwitchOn);
    EXPECT_EQ(ReceivedBy(second)[0].message.i2, 3);
    EXPECT_EQ(WOR_GetProgressStage(), 3);
}

// Each id reads its world keys in its own way. 7005 is off from its start on, also past its end.
// 7006 is off until its end is reached. 7007 goes by the range slots and a count.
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
    // A sector stands in for the object that holds the count: the rule finds it under 7008 and
    // reads the int at byte 8 of its block, which each case writes.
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
    // For 7007 slot 0 is [1, 2) and slot 1 [3, 4). In slot 0 a count of 0 switches off and a count
    // of 1 does not; at index 2, before slot 1, it is off whatever the count. Index 4 is past slot
    // 1 and leaves it alone, until index 6, the late world, switches it off again.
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

// The four keys cut the worlds into stages: index 1 is stage 1, 2 is stage 2, 3 is stage 3, and
// from 4 on stage 4. In stages 1 and 3 the answer depends on the count of another object, in
// stages 2 and 4 it does not.
TEST_F(GateMemberTest, StagedSwitchOffsAndTheReportedSector)
{
    OBJ_GameObject* gate = Gate(gates::kGate128);
    AI_Instance* self = AI_InstanceOfObject(gate);
    auto key = [&](std::uint32_t offset, std::int32_t world) { Set(self, Var<std::int32_t>{offset}, world); };
    key(88, kWorlds[1]); // RFrom[0]
    key(76, kWorlds[2]); // RUntil[0]
    key(92, kWorlds[3]); // RFrom[1]
    key(80, kWorlds[4]); // RUntil[1]
    // Holds the first count at byte 8 of its block. The objects for the other counts are not
    // registered on purpose: the cases that need them expect that a missing object leads to no
    // message.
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
    // The expected values use the same code as above: 206002 is Event 206 and 251002 is Event 251,
    // while 111 is the plain switch-off.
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
    // The report switches the sector on directly. The refresh knows nothing of the report and puts
    // the sector back off, so the effect lasts until then.
    Event(gate, objects::kEventReport, 21510);
    EXPECT_TRUE(On(reported)) << "the report switches it on";
    gates::fn_Gate_Refresh(gates::kGate128, RefOf(gate));
    EXPECT_FALSE(On(reported)) << "until the next refresh";
}

// The rule for 42513 acts at two worlds and not over a window: at From, index 1, it sends the
// value 1, at Until, index 3, the value 0, and at index 2 between them nothing.
TEST_F(GateMemberTest, LeverTurnsAndCommandsOnlyAtTheirWorlds)
{
    OBJ_GameObject* gate = Gate(gates::kGate132);
    AI_Instance* self = AI_InstanceOfObject(gate);
    auto key = [&](std::uint32_t offset, std::int32_t world) { Set(self, Var<std::int32_t>{offset}, world); };
    // In this gate From[j] lies at 4 + 4j and Until[j] at 108 + 4j, where j is the id less 42500.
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
    // Object 42508 is disabled before its From world, index 2. A new object is used each time, so
    // the hidden flag found at index 1 was set by the rule.
    for (auto [index, disabled] : {std::pair{1u, true}, std::pair{2u, false}, std::pair{4u, false}})
    {
        OBJ_GameObject* object = Plain();
        AI_Wor_SetCurrentIndex(index);
        gates::fn_Gate_Apply(gates::kGate132, RefOf(gate), 42508, RefOf(object));
        EXPECT_EQ((object->secondFlags & OBJ_SF_HIDDEN) != 0, disabled) << "index " << index;
    }
    OBJ_GameObject* lever = Actor(IO_RotatingLever::kModel, false);
    // The lever's From world is index 1 while the current one is 0. The angle starts at 0 and has
    // to stay there.
    key(4 + 4 * 9, kWorlds[1]); // From[9]
    AI_Wor_SetCurrentIndex(0);
    setVar<float>(lever, "mf_Angle", 0.0f);
    gates::fn_Gate_Apply(gates::kGate132, RefOf(gate), 42509, RefOf(lever));
    EXPECT_FLOAT_EQ(var<float>(lever, "mf_Angle"), 0.0f) << "elsewhere nothing";
}

// The ids share the window [1, 3) but read it differently: 11501 is woken and 11513 switched off
// inside it, 11510 and 11512 act once its end is reached, and lever 11515 is turned from its end
// on.
TEST_F(GateMemberTest, WakeUpsSwitchOffsAndTheWarningFollowTheirWorlds)
{
    OBJ_GameObject* gate = Gate(gates::kGate81);
    AI_Instance* self = AI_InstanceOfObject(gate);
    // Entry j belongs to id 11500 + j; From[j] lies at 4 + 4j and Until[j] at 96 + 4j.
    const auto window = [&](std::int32_t j, std::int32_t from, std::int32_t until)
    {
        Set(self, Var<std::int32_t>{4 + 4u * j}, from);
        Set(self, Var<std::int32_t>{96 + 4u * j}, until);
    };
    for (std::int32_t j : {1, 10, 12, 13, 15})
    {
        window(j, kWorlds[1], kWorlds[3]);
    }
    struct Case
    {
        const char* what;
        std::int32_t id;
        std::uint32_t index;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"11510 before its end", 11510, 2, 0},
        {"11510 once its end is reached", 11510, 3, objects::kMsgSwitchOff},
        {"11512 inside its window, before its end", 11512, 2, 0},
        {"11512 before its window, its end not reached", 11512, 0, 0},
        {"11512 past its end", 11512, 4, objects::kMsgSwitchOnFire},
        {"11513 inside", 11513, 1, objects::kMsgSwitchOff},
        {"11513 outside", 11513, 3, 0},
        {"11506 only reports", 11506, 2, 0},
        {"11516 has no rule", 11516, 2, 0},
        {"ids 1 to 4 are not the gate's", 3, 4, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Wor_SetCurrentIndex(c.index);
        EXPECT_EQ(AppliedMessage(gates::kGate81, gate, c.id, Receiver()), c.expected);
    }
    for (auto [index, woken] : {std::pair{0u, false}, std::pair{2u, true}, std::pair{3u, false}})
    {
        OBJ_GameObject* sleeper = Plain();
        // Puts the object to sleep first, which leaves its hidden flag set. Finding the flag clear
        // after the rule means that the rule woke it.
        AI_Obj_SetUpdateDisabled(sleeper, 1);
        AI_Obj_SetDeactivated(sleeper, 1);
        AI_Wor_SetCurrentIndex(index);
        gates::fn_Gate_Apply(gates::kGate81, RefOf(gate), 11501, RefOf(sleeper));
        EXPECT_EQ((sleeper->secondFlags & OBJ_SF_HIDDEN) == 0, woken) << "index " << index;
    }
    // The lever's stored angle may differ from the number given to fn_SetAngle. A second lever
    // turned by the same call gives the value to compare with, so the test does not depend on how
    // a negative turn is kept.
    OBJ_GameObject* reference = Actor(IO_RotatingLever::kModel, false);
    IO_RotatingLever::fn_SetAngle(RefOf(reference), -1.570796f);
    OBJ_GameObject* lever = Actor(IO_RotatingLever::kModel, false);
    for (auto [index, set] : {std::pair{2u, false}, std::pair{3u, true}})
    {
        setVar<float>(lever, "mf_Angle", 0.0f);
        AI_Wor_SetCurrentIndex(index);
        gates::fn_Gate_Apply(gates::kGate81, RefOf(gate), 11515, RefOf(lever));
        EXPECT_FLOAT_EQ(var<float>(lever, "mf_Angle"), set ? var<float>(reference, "mf_Angle") : 0.0f)
            << "index " << index;
    }
}

// The scene's objects are mapped at archive positions that no world list holds: the jumps' moves of the index
// are left to a world whose list names the linked object; here the rest of each report.
TEST_F(GateMemberTest, ReportsSwitchSectorsOnAndAnUnlistedLinkedWorldMovesNothing)
{
    OBJ_GameObject* gate = Gate(gates::kGate81);
    OBJ_GameObject* first = IdSector(11504);
    OBJ_GameObject* second = IdSector(11503);
    Registered(Receiver(), 11508);
    OBJ_GameObject* offA = Registered(Receiver(), 11516);
    OBJ_GameObject* offB = Registered(Receiver(), 11517);
    // The stored key, kWorlds[0], differs from the current index 1 on purpose: a jump that wrote
    // either of them would be noticed.
    Set(universe, Var<std::int32_t>{36}, kWorlds[0]);
    AI_Wor_SetCurrentIndex(1);
    // Report 11506 switches on sector 11504 and leaves 11503 off, which is checked before report
    // 11509 switches that one on.
    Event(gate, objects::kEventReport, 11506);
    EXPECT_TRUE(On(first));
    EXPECT_FALSE(On(second));
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 1u);
    Event(gate, objects::kEventReport, 11509);
    EXPECT_TRUE(On(second));

    WOR_SetProgressStage(0);
    // Sending the report twice shows that nothing holds the second one back: both receivers must
    // end with two switch-offs.
    for (int twice = 0; twice < 2; ++twice)
    {
        Event(gate, objects::kEventReport, 11515);
    }
    Frame(kFrame);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 1u);
    EXPECT_EQ(Get(universe, Var<std::int32_t>{36}), kWorlds[0]);
    EXPECT_EQ(WOR_GetProgressStage(), 16);
    for (OBJ_GameObject* off : {offA, offB})
    {
        ASSERT_EQ(ReceivedBy(off).size(), 2u) << "once per report";
        EXPECT_EQ(ReceivedBy(off)[0].message.id, objects::kMsgSwitchOff);
    }
}

TEST_F(GateMemberTest, ThePuzzleIsAnsweredOnceItsWorldIsReachedAndItsReportForwarded)
{
    constexpr std::uint32_t kPuzzleWorld = 100; // Until[8]
    OBJ_GameObject* gate = Gate(gates::kGate86);
    Set(AI_InstanceOfObject(gate), Var<std::int32_t>{kPuzzleWorld}, kWorlds[2]);
    // Counts just the answers to the puzzle: Events with the switch-off id as their code and 1 as
    // their value. The comparison adds 0 or 1 to the count.
    const auto answers = [&](OBJ_GameObject* puzzle)
    {
        std::size_t n = 0;
        for (const ReceivedMessage& r : ReceivedBy(puzzle))
        {
            n += r.message.id == objects::kMsgEvent && r.message.i1 == objects::kMsgSwitchOff && r.message.i2 == 1;
        }
        return n;
    };
    AI_Wor_SetCurrentIndex(1);
    OBJ_GameObject* again = Registered(Receiver(), 12508);
    // The diagnostic texts show how far the rule got. Before world 2 the missing puzzle must not
    // even be looked up, so its message must be absent although no object is under 12505 yet.
    gates::fn_Gate_Apply(gates::kGate86, RefOf(gate), 12508, RefOf(again));
    EXPECT_FALSE(Diagnosed("I don't see no puzzle.")) << "before its world nothing is asked";
    OBJ_GameObject* puzzle = Registered(Receiver(), 12505);
    gates::fn_Gate_Apply(gates::kGate86, RefOf(gate), 12505, RefOf(puzzle));
    Frame(kFrame);
    EXPECT_TRUE(Diagnosed("GP man about to send message back."));
    EXPECT_FALSE(Diagnosed("GP man sending message back."));
    EXPECT_EQ(answers(puzzle), 0u);

    // At index 2, the world in Until[8], the refresh goes over both registered ids. 12505 answers
    // the puzzle itself, and the rule of 12508 looks the puzzle up and answers it again, so it
    // gets two Events and the object under 12508 none.
    AI_Wor_SetCurrentIndex(2);
    gates::fn_Gate_Refresh(gates::kGate86, RefOf(gate));
    Frame(kFrame);
    EXPECT_EQ(answers(puzzle), 2u) << "once for its own id, once through 12508";
    EXPECT_TRUE(ReceivedBy(again).empty());
    EXPECT_TRUE(Diagnosed("GP man sending message back."));
    // With the puzzle out of IO_Manager's table the same rule reaches its lookup, finds nothing
    // and reports it.
    IO_Manager::fn_UnregisterIO(RefOf(ioManager), RefOf(puzzle));
    gates::fn_Gate_Apply(gates::kGate86, RefOf(gate), 12508, RefOf(again));
    EXPECT_TRUE(Diagnosed("I don't see no puzzle."));

    OBJ_GameObject* forwarded = Registered(Receiver(), 12506);
    // Two reports, of which 12504 must be ignored. The single message that arrives after the delay
    // therefore belongs to 12505.
    Event(gate, objects::kEventOn, 12504);
    Event(gate, objects::kEventOn, 12505);
    EXPECT_TRUE(ReceivedBy(forwarded).empty()) << "a tenth of a second late";
    for (int i = 0; i < 8; ++i)
    {
        Frame(kFrame);
    }
    ASSERT_EQ(ReceivedBy(forwarded).size(), 1u) << "only the puzzle's own report is forwarded";
    EXPECT_EQ(ReceivedBy(forwarded)[0].message.id, objects::kMsgEvent);
    EXPECT_EQ(ReceivedBy(forwarded)[0].message.i1, objects::kMsgSwitchOn);
    EXPECT_EQ(ReceivedBy(forwarded)[0].message.i2, 0);
}

// The report 12507 reads one flag of the interface object and sets the other: bit 2 clear gives
// stage 14, bit 2 set gives 17, and bit 3 is set in both cases. Gate 36 does the same with the two
// flags exchanged.
TEST_F(GateMemberTest, TheClosingVideosFollowTheInterfacesFlagAndSetItsOther)
{
    OBJ_GameObject* gate = Gate(gates::kGate86);
    const ObjRef interface = RefOf(global);
    for (bool first : {true, false})
    {
        SCOPED_TRACE(first ? "first of the two sequences" : "after the mirror's");
        Global::fn_SetFlag4Bit2(interface, first ? 0 : 1);
        // Cleared for each round, or the flag set in the first round would satisfy the check of
        // the second.
        Global::fn_SetFlag4Bit3(interface, 0);
        WOR_SetProgressStage(0);
        Event(gate, objects::kEventReport, 12507);
        EXPECT_EQ(WOR_GetProgressStage(), first ? 14 : 17);
        std::int32_t set = 0;
        Global::fnb_GetFlag4Bit3(interface, &set);
        EXPECT_EQ(set, 1);
    }
}

// The window is [1, 3) for all the listed entries. A warning is sent once its end is reached, one
// time per id, and not to a mover with a saved state; the ordinary ids after it show how a saved
// state changes a window's rule.
TEST_F(GateMemberTest, WarningsOnceWithoutASavedStateAndTheSavedExceptionAfterItsEnd)
{
    OBJ_GameObject* gate = Gate(gates::kGate90);
    AI_Instance* self = AI_InstanceOfObject(gate);
    // Entry j belongs to id 20500 + j; From[j] lies at 12 + 4j and Until[j] at 132 + 4j.
    const auto window = [&](std::int32_t j, std::int32_t from, std::int32_t until)
    {
        Set(self, Var<std::int32_t>{12 + 4u * j}, from);
        Set(self, Var<std::int32_t>{132 + 4u * j}, until);
    };
    for (std::int32_t j : {1, 12, 13, 14, 16, 18})
    {
        window(j, kWorlds[1], kWorlds[3]);
    }
    // The warning: at its end, once, and never for a mover with a saved state.
    OBJ_GameObject* saved = WithRecord(IO_Mover::kModel, 0x5C00E792);
    AI_Wor_SetCurrentIndex(2);
    EXPECT_EQ(AppliedMessage(gates::kGate90, gate, 20512, Receiver()), 0) << "before its end";
    AI_Wor_SetCurrentIndex(3);
    // The saved mover has to come first. Its test must not set the warned flag, and the receiver
    // after it shows that the warning is still to be had; in the other order the flag would
    // already hold it back.
    gates::fn_Gate_Apply(gates::kGate90, RefOf(gate), 20512, RefOf(saved));
    EXPECT_EQ(AI_Msg_TakeLast(saved)->id, 0);
    EXPECT_EQ(Get(self, gates::kGate90WarnedFirst), 0) << "the test is made again next time";
    OBJ_GameObject* bare = Receiver();
    EXPECT_EQ(AppliedMessage(gates::kGate90, gate, 20512, bare), objects::kMsgSwitchOnFire);
    // The value 1 goes along with the warning. From here on the gate's flag for 20512 is set, so a
    // new receiver gets nothing, while 20513 has a flag of its own and is still warned.
    EXPECT_EQ(ReceivedBy(bare)[0].message.i1, 1);
    EXPECT_EQ(Get(self, gates::kGate90WarnedFirst), 1);
    EXPECT_EQ(AppliedMessage(gates::kGate90, gate, 20512, Receiver()), 0) << "once";
    EXPECT_EQ(AppliedMessage(gates::kGate90, gate, 20513, Receiver()), objects::kMsgSwitchOnFire) << "its own flag";

    struct Case
    {
        const char* what;
        std::int32_t id;
        std::uint32_t index;
        bool saved;
        std::int32_t expected;
    };
    // 20514 is on inside its window and off outside it, with one exception: past the end a saved
    // object is left alone. Before the window the saved state does not help. 20516 acts just
    // inside and sends an off.
    const Case cases[] = {
        {"20514 inside", 20514, 2, false, objects::kMsgSwitchOn},
        {"20514 before its window, saved", 20514, 0, true, objects::kMsgSwitchOff},
        {"20514 past its end, saved", 20514, 4, true, 0},
        {"20514 past its end, not saved", 20514, 4, false, objects::kMsgSwitchOff},
        {"20516 inside", 20516, 1, false, objects::kMsgSwitchOff},
        {"20516 outside", 20516, 3, false, 0},
        {"20504 has no rule", 20504, 2, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Wor_SetCurrentIndex(c.index);
        if (c.saved)
        {
            // A trapeze with a record of its own takes the receiver's place, as a saved state
            // needs an owner key. Its queue is read at once, and the switch-off must carry 2 in
            // f1, as it does for the receiver further down.
            OBJ_GameObject* trapeze = WithRecord(IO_TrapezeTrigger::kModel, 0x5C00E793);
            gates::fn_Gate_Apply(gates::kGate90, RefOf(gate), c.id, RefOf(trapeze));
            const AI_Message* last = AI_Msg_TakeLast(trapeze);
            EXPECT_EQ(last ? last->id : 0, c.expected);
            EXPECT_FLOAT_EQ(last ? last->f1 : 0.0f, c.expected ? 2.0f : 0.0f);
            continue;
        }
        OBJ_GameObject* target = Receiver();
        EXPECT_EQ(AppliedMessage(gates::kGate90, gate, c.id, target), c.expected);
        if (c.expected == objects::kMsgSwitchOff && c.id == 20514)
        {
            EXPECT_FLOAT_EQ(ReceivedBy(target)[0].message.f1, 2.0f);
        }
    }
}

TEST_F(GateMemberTest, TheFlagsSectorTheSnappedDoorAndTheStageOfTheRefresh)
{
    OBJ_GameObject* gate = Gate(gates::kGate90);
    AI_Instance* self = AI_InstanceOfObject(gate);
    Set(self, Var<std::int32_t>{136}, kWorlds[2]); // Until[1]
    Set(self, Var<std::int32_t>{84}, kWorlds[1]);  // From[18]
    Set(self, Var<std::int32_t>{204}, kWorlds[3]); // Until[18]
    OBJ_GameObject* sector = IdSector(20501);
    struct Step
    {
        std::int32_t flag;
        std::uint32_t index;
        bool on;
    };
    // The sector is on when the interface object's flag is set and the end world, index 2, has not
    // been reached. The third step has the flag but is too late, the fourth is early enough but
    // has no flag.
    for (const Step& s : {Step{0, 0, false}, Step{1, 0, true}, Step{1, 2, false}, Step{0, 1, false}})
    {
        Global::fn_SetFlag4Bit2(RefOf(global), s.flag);
        AI_Wor_SetCurrentIndex(s.index);
        gates::fn_Gate_Refresh(gates::kGate90, RefOf(gate));
        EXPECT_EQ(On(sector), s.on) << "flag " << s.flag << ", index " << s.index;
    }

    OBJ_GameObject* door = Actor(IO_MovingDoor::kModel, false);
    setVar<std::int32_t>(door, "mi_State", 0);
    // Index 0 is before the door's window [1, 3) and must leave state 0. At index 2 the state is 6
    // right after the call, without a frame.
    AI_Wor_SetCurrentIndex(0);
    gates::fn_Gate_Apply(gates::kGate90, RefOf(gate), 20518, RefOf(door));
    EXPECT_EQ(var<std::int32_t>(door, "mi_State"), 0) << "outside its window nothing";
    AI_Wor_SetCurrentIndex(2);
    gates::fn_Gate_Apply(gates::kGate90, RefOf(gate), 20518, RefOf(door));
    EXPECT_EQ(var<std::int32_t>(door, "mi_State"), 6) << "snapped open at once";
    EXPECT_EQ(AI_Msg_TakeLast(door)->id, 0);
    // The door is told to refresh by a delayed message. The queue was empty directly after the
    // rule, so what is found after these 8 frames is that message.
    for (int i = 0; i < 8; ++i)
    {
        Frame(kFrame);
    }
    const AI_Message* refresh = AI_Msg_TakeLast(door);
    EXPECT_EQ(refresh->id, objects::kMsgNotify) << "its refresh a tenth of a second later";
    EXPECT_EQ(refresh->i1, objects::kNotifyCheckpoint);

    // Just value 20500 sets the stage, 13; with 20501 it must stay at the 0 it was reset to. The
    // notification goes to the gate, not to one of its objects.
    for (auto [value, stage] : {std::pair{20501, 0}, std::pair{20500, 13}})
    {
        WOR_SetProgressStage(0);
        AI_Msg_SendFull(gate, objects::kMsgNotify, Plain(), nullptr, {}, {}, 0, 0, objects::kNotifyCheckpoint, value);
        Frame(kFrame);
        EXPECT_EQ(WOR_GetProgressStage(), stage) << "+44 " << value;
    }
}

// The gate's message function has to be on track 0 after the activation has run. If the activation
// put another function there, the gate would no longer handle messages.
TEST_F(GateActivationTest, TheWarningGatesActivationKeepsItsMessageFunctionOnTrackZero)
{
    OBJ_GameObject* gate = Gate(gates::kGate90);
    const AI_Function* track0 = AI_InstanceOfObject(gate)->tracks[0].function;
    ASSERT_NE(track0, nullptr);
    EXPECT_EQ(track0->compiled, &gates::bhv_Messages<gates::kGate90>);
}

// The four windows do not overlap, so each index picks one: 0 the ids' own window, 1 is W1, 2 is
// W3, 3 is W2, and 4 lies outside them all. The gate sends a switch-off or nothing, not a
// switch-on.
TEST_F(GateMemberTest, OwnWindowsAndSharedWindowsOnlyEverSwitchOff)
{
    OBJ_GameObject* gate = Gate(gates::kGate105);
    AI_Instance* self = AI_InstanceOfObject(gate);
    auto key = [&](std::uint32_t offset, std::int32_t world) { Set(self, Var<std::int32_t>{offset}, world); };
    key(8 + 4 * 5, kWorlds[0]); // 8505's own window [0, 1)
    key(100 + 4 * 5, kWorlds[1]);
    key(8 + 4 * 6, kWorlds[0]); // 8506's [0, 1)
    key(100 + 4 * 6, kWorlds[1]);
    key(152, kWorlds[3]); // W2 = [3, 4)
    key(0, kWorlds[4]);
    key(80, kWorlds[1]); // W1 = [1, 2)
    key(64, kWorlds[2]);
    key(88, kWorlds[2]); // W3, the window of range slot 0: [2, 3)
    key(72, kWorlds[3]);
    // Under 8510 lies the object whose count decides in W3: with 1 left nothing happens, with 0
    // the id is switched off. 8510 itself has no rule.
    OBJ_GameObject* counted = Registered(QuietActor(Sector::kModel), 8510);
    struct Case
    {
        const char* what;
        std::int32_t id;
        std::uint32_t index;
        std::int32_t count; // the int at byte 8 of the object under 8510
        bool off;
    };
    // 8505 listens to its own window and W2; 8506 to its own, W1 and, with the count spent, W3.
    // 8505 in W1 and 8507 in W3 get nothing, which shows that a shared window does not apply to
    // every id.
    const Case cases[] = {
        {"8505 in its own window", 8505, 0, 1, true},
        {"8505 in W2", 8505, 3, 1, true},
        {"8505 in W1 only", 8505, 1, 1, false},
        {"8506 in W1", 8506, 1, 1, true},
        {"8506 in W3 with a count left", 8506, 2, 1, false},
        {"8506 in W3 with the count spent", 8506, 2, 0, true},
        {"8506 outside every window", 8506, 4, 0, false},
        {"8507 in W3 only", 8507, 2, 0, false},
        {"8508 in W1", 8508, 1, 1, true},
        {"8510 has no rule", 8510, 2, 0, false},
        {"8512 in W3 with the count spent", 8512, 2, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(AI_InstanceOfObject(counted), Var<std::int32_t>{8}, c.count);
        AI_Wor_SetCurrentIndex(c.index);
        EXPECT_EQ(AppliedMessage(gates::kGate105, gate, c.id, Receiver()), c.off ? objects::kMsgSwitchOff : 0);
    }
}

TEST_F(GateMemberTest, TheRelayedReportAndTheTwoStages)
{
    OBJ_GameObject* gate = Gate(gates::kGate105);
    WOR_SetProgressStage(0);
    // The first report comes while no object is under 352. Nothing can be relayed, but the stage
    // must be set to 9 regardless.
    AI_Msg_SendFull(gate, objects::kMsgEvent, Plain(), nullptr, {1, 2, 3}, {}, 0.5f, 0, objects::kEventReport, 8513);
    Frame(kFrame);
    EXPECT_EQ(WOR_GetProgressStage(), 9) << "without an object under 352, the stage all the same";
    OBJ_GameObject* relay = Registered(Receiver(), 352);
    for (int twice = 0; twice < 2; ++twice)
    {
        AI_Msg_SendFull(gate, objects::kMsgEvent, Plain(), nullptr, {1, 2, 3}, {}, 0.5f, 0, objects::kEventReport,
                        8513);
        Frame(kFrame);
    }
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(relay).size(), 2u);
    const AI_Message relayed = ReceivedBy(relay)[0].message;
    // The relayed message is the received one with two fields replaced: the sender is now the gate
    // and the code the switch-on id. The value 8513, the float 0.5 and the vector come through
    // unchanged.
    EXPECT_EQ(relayed.sender, RefOf(gate));
    EXPECT_EQ(relayed.id, objects::kMsgEvent);
    EXPECT_EQ(relayed.i1, objects::kMsgSwitchOn);
    EXPECT_EQ(relayed.i2, 8513);
    EXPECT_FLOAT_EQ(relayed.f1, 0.5f);
    EXPECT_FLOAT_EQ(relayed.vec1.y, 2.0f);
    for (auto [value, stage] : {std::pair{8501, 0}, std::pair{8500, 8}})
    {
        WOR_SetProgressStage(0);
        AI_Msg_SendFull(gate, objects::kMsgNotify, Plain(), nullptr, {}, {}, 0, 0, objects::kNotifyCheckpoint, value);
        Frame(kFrame);
        EXPECT_EQ(WOR_GetProgressStage(), stage) << "+44 " << value;
    }
}

// The Events (code, value) the receiver got, in order.
std::vector<std::pair<std::int32_t, std::int32_t>> EventsOf(const std::vector<ReceivedMessage>& got)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> events;
    for (const ReceivedMessage& r : got)
    {
        // Messages that are not Events are kept with their id negated, so that a plain switch-on
        // and an Event with the switch-on id as its code stay apart in one list.
        events.emplace_back(r.message.id == objects::kMsgEvent ? r.message.i1 : -r.message.id, r.message.i2);
    }
    return events;
}

// Signals 5 and 6 come as Events on and off. Signal 6 drives 10519, signal 5 drives 10520, and
// 10522 gets its turn after mf_FinalDelay when both are on. The state is kept in two bits of the
// interface object, so it outlives the gate.
TEST_F(GateMemberTest, TwoSignalsActOncePerChangeAndTheFinalStepWhenBothAreOn)
{
    using Events = std::vector<std::pair<std::int32_t, std::int32_t>>;
    OBJ_GameObject* gate = Gate(gates::kGate114);
    setVar<float>(gate, "mf_FinalDelay", 0.5f);
    std::map<std::int32_t, OBJ_GameObject*> objects;
    for (std::int32_t id : {10511, 10512, 10513, 10514, 10519, 10520, 10522, 10523, 10524, 10527})
    {
        objects[id] = Registered(Receiver(), id);
    }
    // Runs at least the given time. 0.15 s covers the tenth of a second by which the answers are
    // late but not the final delay of 0.5 s set above.
    const auto run = [&](float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kFrame)
        {
            Frame(kFrame);
        }
    };
    // The first value is signal 6, kept in bit 0, the second signal 5, kept in bit 1.
    const auto bits = [&]
    {
        std::int32_t six = 0, five = 0;
        Global::fnb_GetFlag4Bit0(RefOf(global), &six);
        Global::fnb_GetFlag4Bit1(RefOf(global), &five);
        return std::pair{six, five};
    };
    Event(gate, objects::kEventOn, 6);
    EXPECT_TRUE(ReceivedBy(objects[10519]).empty()) << "a tenth of a second late";
    run(0.15f);
    EXPECT_EQ(EventsOf(ReceivedBy(objects[10519])), (Events{{objects::kEventOn, 0}}));
    EXPECT_EQ(EventsOf(ReceivedBy(objects[10523])), (Events{{objects::kMsgSwitchOn, 0}}));
    EXPECT_EQ(EventsOf(ReceivedBy(objects[10527])), (Events{{objects::kMsgSwitchOn, 2}}));
    EXPECT_TRUE(ReceivedBy(objects[10522]).empty()) << "signal 5 is not on";
    EXPECT_EQ(bits(), (std::pair{1, 0}));
    // The signal is already on. The receivers react to a change, so the number of messages must
    // stay at 1.
    Event(gate, objects::kEventOn, 6);
    run(0.15f);
    EXPECT_EQ(ReceivedBy(objects[10519]).size(), 1u) << "a second 206 without a 207 between changes nothing";

    Event(gate, objects::kEventOn, 5);
    run(0.15f);
    EXPECT_EQ(EventsOf(ReceivedBy(objects[10520])), (Events{{objects::kEventOn, 0}}));
    for (std::int32_t id : {10511, 10512, 10513, 10514})
    {
        EXPECT_EQ(EventsOf(ReceivedBy(objects[id])), (Events{{-objects::kMsgSwitchOff, 0}})) << id;
    }
    EXPECT_TRUE(ReceivedBy(objects[10522]).empty()) << "after the final delay";
    // Together with the 0.15 s before, this is 0.65 s, more than the 0.1 s and the 0.5 s that the
    // final step waits. Checking before and after shows that it came from the delay and not at
    // once.
    run(0.5f);
    EXPECT_EQ(EventsOf(ReceivedBy(objects[10522])), (Events{{objects::kEventOn, 0}}));
    EXPECT_EQ(bits(), (std::pair{1, 1}));

    // Signal 6 going off undoes its own steps and the final one: 10522 gets Event 251. Signal 5
    // keeps its bit.
    Event(gate, objects::kEventOff, 6);
    run(0.15f);
    EXPECT_EQ(EventsOf(ReceivedBy(objects[10519])).back(), (std::pair{objects::kEventOff, 0}));
    EXPECT_EQ(EventsOf(ReceivedBy(objects[10522])).back(), (std::pair{251, 0}));
    EXPECT_EQ(EventsOf(ReceivedBy(objects[10527])).back(), (std::pair{objects::kMsgSwitchOff, 2}));
    EXPECT_EQ(bits(), (std::pair{0, 1}));

    // A new instance, as after a reload: the bits on the interface object decide alone.
    OBJ_GameObject* reloaded = Gate(gates::kGate114);
    // Applies one id's rule to a new receiver and gives the Events it got. At this point bit 0 is
    // clear and bit 1 is set, left over from the signals sent to the first gate.
    const auto told = [&](std::int32_t id)
    {
        OBJ_GameObject* target = Receiver();
        gates::fn_Gate_Apply(gates::kGate114, RefOf(reloaded), id, RefOf(target));
        Frame(kFrame);
        return EventsOf(ReceivedBy(target));
    };
    EXPECT_TRUE(told(10519).empty()) << "signal 6 is off";
    EXPECT_EQ(told(10520), (Events{{objects::kEventOn, 0}}));
    // The receiver takes a frame's messages last in, first out: the sequences read backwards.
    EXPECT_EQ(told(10527),
              (Events{{objects::kMsgSwitchOff, 5}, {objects::kMsgSwitchOn, 3}, {objects::kMsgSwitchOn, 1}}));
    // With both bits clear 10527 is sent on 1 and then off 7. Before this, with signal 5 alone, it
    // was on 1, on 3, off 5.
    Global::fn_SetFlag4Bit1(RefOf(global), 0);
    EXPECT_EQ(told(10527), (Events{{objects::kMsgSwitchOff, 7}, {objects::kMsgSwitchOn, 1}})) << "neither bit";
    AI_Instance* self = AI_InstanceOfObject(reloaded);
    Set(self, Var<std::int32_t>{164}, kWorlds[1]); // X
    Set(self, Var<std::int32_t>{300}, kWorlds[3]); // Y
    // X is kWorlds[1] and Y kWorlds[3], so index 2 is inside. There 10519 is told on although
    // signal 6 is off: the world takes precedence over the bits. Past Y, at index 4, 10527 gets
    // two offs and 10522 Event 251, again without regard to the bits.
    AI_Wor_SetCurrentIndex(2);
    EXPECT_EQ(told(10527), (Events{{objects::kMsgSwitchOn, 4}, {objects::kMsgSwitchOn, 1}})) << "in [X, Y)";
    EXPECT_EQ(told(10519), (Events{{objects::kEventOn, 0}}));
    AI_Wor_SetCurrentIndex(4);
    EXPECT_EQ(told(10527), (Events{{objects::kMsgSwitchOff, 7}, {objects::kMsgSwitchOff, 1}})) << "past Y";
    EXPECT_EQ(told(10522), (Events{{251, 0}}));
}

// The switch 10507 steps through 10517 and 10518. Each step switches one of them on and sends
// 10525 an Event, so the number of messages at 10525 counts the steps taken.
TEST_F(GateMemberTest, TheSwitchEngagesItsObjectsInTurn)
{
    using Events = std::vector<std::pair<std::int32_t, std::int32_t>>;
    OBJ_GameObject* gate = Gate(gates::kGate114);
    OBJ_GameObject* swtch = Registered(Receiver(), 10507);
    OBJ_GameObject* first = Registered(Receiver(), 10517);
    OBJ_GameObject* second = Registered(Receiver(), 10518);
    OBJ_GameObject* engaged = Registered(Receiver(), 10525);
    Event(gate, objects::kEventReport, 10507);
    Frame(kFrame);
    EXPECT_EQ(EventsOf(ReceivedBy(first)), (Events{{-objects::kMsgSwitchOn, 0}}));
    EXPECT_EQ(EventsOf(ReceivedBy(engaged)), (Events{{objects::kMsgSwitchOn, 0}}));
    // The report of the first object ends its step: the switch gets the closed message and can be
    // used again.
    Event(gate, objects::kEventReport, 10517);
    Frame(kFrame);
    EXPECT_EQ(EventsOf(ReceivedBy(swtch)), (Events{{-objects::kMsgClosed, 0}})) << "the switch is let go";
    Event(gate, 726, 10507);
    Frame(kFrame);
    EXPECT_EQ(EventsOf(ReceivedBy(second)), (Events{{-objects::kMsgSwitchOn, 0}}));
    EXPECT_EQ(ReceivedBy(engaged).size(), 2u);
    // Both objects have had their turn, so a further report of the switch must not start a step.
    // The report of 10518 below then leaves the end, and 10517 is switched on for the second time.
    Event(gate, objects::kEventReport, 10507);
    Frame(kFrame);
    EXPECT_EQ(ReceivedBy(first).size(), 1u) << "the end is reached: nothing";
    Event(gate, objects::kEventReport, 10518);
    Frame(kFrame);
    EXPECT_EQ(ReceivedBy(first).size(), 2u) << "the end left again while the switch is on";
    EXPECT_EQ(ReceivedBy(engaged).size(), 3u);
}

// The ids from 71100 on fall into groups of ten, one for each state: 71105 is state 0, 71119 state
// 1, 71125 state 2. An object is switched on when its group is the current state and off
// otherwise.
TEST_F(GateMemberTest, TheStartWorldAndTheWeaponCountDecideTheStateOfTheRangeIds)
{
    OBJ_GameObject* gate = Gate(gates::kGate62, {{"mk_Start", kWorlds[2]}, {"mk_X", kWorlds[4]}});
    struct Case
    {
        const char* what;
        std::uint32_t index;
        std::int32_t count;
        std::int32_t id;
        bool on;
    };
    // At X, index 4, the state is 2 without a look at the weapon. Before the start world, index 2,
    // it is 0 even with a count of five. After it, a count of four gives state 1 and five gives
    // state 2.
    const Case cases[] = {
        {"at X, slot 2 whatever the weapon", 4, 0, 71120, true},
        {"at X, slot 0", 4, 5, 71100, false},
        {"at X, slot 1", 4, 5, 71119, false},
        {"before S with five: state 0", 1, 5, 71105, true},
        {"before S with five: not state 2", 1, 5, 71121, false},
        {"after S with four: state 1", 3, 4, 71119, true},
        {"after S with five: state 2", 3, 5, 71125, true},
        {"after S with five: not state 1", 3, 5, 71110, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HoldWeaponOfCount(c.count);
        AI_Wor_SetCurrentIndex(c.index);
        EXPECT_EQ(AppliedMessage(gates::kGate62, gate, c.id, Receiver()),
                  c.on ? objects::kMsgSwitchOn : objects::kMsgSwitchOff);
    }
}

// S is index 2, U and V are 3 and X is 4. 71000 is on before S; 71001 from S up to V while the
// count is below five; 71003 after S and before X with a count of five.
TEST_F(GateMemberTest, TheMainIdsCombineTheirWorldsWithThePlayersTests)
{
    OBJ_GameObject* gate = Gate(
        gates::kGate62, {{"mk_Start", kWorlds[2]}, {"mk_U", kWorlds[3]}, {"mk_V", kWorlds[3]}, {"mk_X", kWorlds[4]}});
    struct Case
    {
        const char* what;
        std::int32_t id;
        std::uint32_t index;
        std::int32_t count;
        bool on;
    };
    const Case cases[] = {
        {"71000 before S and U", 71000, 1, 0, true},
        {"71002 after S", 71002, 2, 0, false},
        {"71001 between S and V with four", 71001, 2, 4, true},
        {"71001 with five", 71001, 2, 5, false},
        {"71001 before S", 71001, 1, 0, false},
        {"71001 at V, without asking the player", 71001, 3, 0, false},
        {"71003 after S with five before X", 71003, 3, 5, true},
        {"71003 with four", 71003, 3, 4, false},
        {"71003 at X", 71003, 4, 5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A sector is switched directly by the rule and not by a message, so its state is read
        // right after the call. Each case makes a new one, which starts off.
        OBJ_GameObject* sector = IdSector(c.id);
        HoldWeaponOfCount(c.count);
        AI_Wor_SetCurrentIndex(c.index);
        gates::fn_Gate_Apply(gates::kGate62, RefOf(gate), c.id, RefOf(sector));
        EXPECT_EQ(On(sector), c.on);
    }
}

TEST_F(GateMemberTest, ShapesStagesHandOversAndTheVideoSequenceOnce)
{
    OBJ_GameObject* gate = Gate(gates::kGate62);
    // An int at byte 12 of the universe. Shape 2 is sent first, while the flag is still 0, to show
    // that just shape 1 sets it.
    constexpr Var<std::int32_t> kShapeFlag{12};
    Set(universe, kShapeFlag, 0);
    Event(gate, objects::kEventShape, 2);
    EXPECT_EQ(Get(universe, kShapeFlag), 0) << "shape 2 leaves the flag";
    Event(gate, objects::kEventShape, 1);
    EXPECT_EQ(Get(universe, kShapeFlag), 1);

    WOR_SetProgressStage(0);
    Event(gate, objects::kEventReport, 71006);
    EXPECT_EQ(WOR_GetProgressStage(), 0) << "only 71007 is a report of this gate";
    Event(gate, objects::kEventReport, 71007);
    EXPECT_EQ(WOR_GetProgressStage(), 24);

    OBJ_GameObject* handed = Registered(Receiver(), 71005);
    // The message carries 0.25 in f1 and 7 in i2. The object under 71005 must get both, with the
    // code changed to the switch-on id and the gate as the sender.
    AI_Msg_SendFull(gate, objects::kMsgEvent, Plain(), nullptr, {}, {}, 0.25f, 0, 71005, 7);
    Frame(kFrame);
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(handed).size(), 1u);
    const AI_Message copy = ReceivedBy(handed)[0].message;
    EXPECT_EQ(copy.sender, RefOf(gate));
    EXPECT_EQ(copy.i1, objects::kMsgSwitchOn);
    EXPECT_EQ(copy.i2, 7) << "the other fields as they came";
    EXPECT_FLOAT_EQ(copy.f1, 0.25f);

    const auto step = [&] { return var<std::int32_t>(gate, "mi_VideoStep"); };
    AI_Msg_SendFull(gate, objects::kMsgSwitchOff, Plain(), nullptr, {}, {}, 0, 0, 0, 0);
    Frame(kFrame);
    std::vector<std::int32_t> steps;
    // The step is noted before each frame, so the last entry is the step after three of these
    // frames. The fourth frame gives the sequence time to take itself off track 2.
    for (int i = 0; i < 4; ++i)
    {
        steps.push_back(step());
        Frame(kFrame);
    }
    EXPECT_EQ(steps.back(), 3);
    EXPECT_EQ(WOR_GetProgressStage(), 30);
    EXPECT_EQ(AI_InstanceOfObject(gate)->tracks[2].function, nullptr) << "the sequence stops its track";
    AI_Msg_SendFull(gate, objects::kMsgSwitchOff, Plain(), nullptr, {}, {}, 0, 0, 0, 0);
    // Reset after the message is sent but before a frame runs, so a second playing would raise the
    // stage from 0. The step is still 3 from the first run and stops it.
    WOR_SetProgressStage(0);
    Frame(kFrame);
    Frame(kFrame);
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(WOR_GetProgressStage(), 0) << "a second 111 plays nothing";
    EXPECT_NE(AI_InstanceOfObject(gate)->tracks[2].function, nullptr) << "and keeps running on track 2";
}

TEST_F(GateMemberTest, StagesAfterTwoWorldsTheWeaponOfItsObjectAndTheNoticeOnce)
{
    // Mapped before the gate's first message resolves the menu's key.
    OBJ_GameObject* menu = Receiver();
    MapObject(MenuInGame::kObjectKey, menu);
    OBJ_GameObject* gate = Gate(gates::kGate119);
    AI_Instance* self = AI_InstanceOfObject(gate);
    // RFrom[0] is index 1 and RFrom[1] index 0. A refresh sets a stage in the world right after
    // one of them: index 2 gives 1, index 1 gives 20, and index 3 gives none.
    Set(self, Var<std::int32_t>{100}, kWorlds[1]); // RFrom[0]
    Set(self, Var<std::int32_t>{104}, kWorlds[0]); // RFrom[1]
    for (auto [index, stage] : {std::pair{2u, 1}, std::pair{1u, 20}, std::pair{3u, 0}})
    {
        WOR_SetProgressStage(0);
        AI_Wor_SetCurrentIndex(index);
        gates::fn_Gate_Refresh(gates::kGate119, RefOf(gate));
        EXPECT_EQ(WOR_GetProgressStage(), stage) << "index " << index;
    }
    WOR_SetProgressStage(0);
    AI_Wor_SetCurrentIndex(2);
    // The notification runs a refresh, which would leave stage 1 at index 2, and then sets 20. The
    // 20 found at the end shows this order.
    AI_Msg_SendFull(gate, objects::kMsgNotify, Plain(), nullptr, {}, {}, 0, 0, objects::kNotifyCheckpoint, 2002);
    Frame(kFrame);
    EXPECT_EQ(WOR_GetProgressStage(), 20) << "the refresh's stage 1, then 20";

    // Main id 2007 switched off once its window has passed.
    Set(self, Var<std::int32_t>{4 + 4 * 7}, kWorlds[1]);
    Set(self, Var<std::int32_t>{112 + 4 * 7}, kWorlds[3]);
    for (auto [index, off] : {std::pair{0u, false}, std::pair{2u, false}, std::pair{3u, true}})
    {
        AI_Wor_SetCurrentIndex(index);
        EXPECT_EQ(AppliedMessage(gates::kGate119, gate, 2007, Receiver()), off ? objects::kMsgSwitchOff : 0)
            << "index " << index;
    }
    EXPECT_EQ(AppliedMessage(gates::kGate119, gate, 2008, Receiver()), 0) << "2008 is plain: a sector switch";

    // The weapon: from the object under 2003 only.
    OBJ_GameObject* holder = Registered(Receiver(), 2003);
    const std::vector<ObjRef> collected = CollectWeapons();
    // The same notification from an object that is not registered under 2003 must give nothing. It
    // is sent first, while the main weapon is still empty.
    AI_Msg_SendFull(gate, objects::kMsgNotify, Receiver(), nullptr, {}, {}, 0, 0, 3, 0);
    Frame(kFrame);
    EXPECT_EQ(MainWeapon(), kNoObject) << "another object's 7/3";
    AI_Msg_SendFull(gate, objects::kMsgNotify, holder, nullptr, {}, {}, 0, 0, 3, 0);
    Frame(kFrame);
    EXPECT_EQ(MainWeapon(), collected[1]);

    // The notice: once for as long as the universe keeps its flag, the flag's other bits kept.
    constexpr Var<std::int32_t> kOnceFlags{28};
    // Starts with another bit set. The gate adds bit 1 to it, giving 5; a plain assignment would
    // lose the 4.
    Set(universe, kOnceFlags, 4);
    OBJ_GameObject* sender = Plain();
    for (int twice = 0; twice < 2; ++twice)
    {
        AI_Msg_SendFull(gate, objects::kMsgEvent, sender, nullptr, {}, {}, 0, 0, 1031, 9);
        Frame(kFrame);
    }
    EXPECT_EQ(Get(universe, kOnceFlags), 5);
    std::vector<AI_Message> notices;
    for (const ReceivedMessage& r : ReceivedBy(menu))
    {
        notices.push_back(r.message);
    }
    ASSERT_EQ(notices.size(), 1u);
    // The menu gets message 50 with the event's code, 1031, in i1 and 50 in i2. The event's own
    // value, 9, is not passed on, but its sender is.
    EXPECT_EQ(notices[0].id, 50);
    EXPECT_EQ(notices[0].i1, 1031);
    EXPECT_EQ(notices[0].i2, 50);
    EXPECT_FLOAT_EQ(notices[0].f1, 1.0f);
    EXPECT_EQ(notices[0].sender, RefOf(sender)) << "the received message's sender";

    // A new instance, as after a reload with the universe kept: the bit still holds the notice back.
    OBJ_GameObject* reloaded = Gate(gates::kGate119);
    AI_Msg_SendFull(reloaded, objects::kMsgEvent, sender, nullptr, {}, {}, 0, 0, 1031, 9);
    Frame(kFrame);
    EXPECT_EQ(ReceivedBy(menu).size(), 1u);
}

TEST_F(GateMemberTest, SwitchOffsAfterTheirWindowsTheHeldExceptionAndTheSavedSector)
{
    OBJ_GameObject* gate = Gate(gates::kGate136);
    AI_Instance* self = AI_InstanceOfObject(gate);
    // Entry j belongs to id 4000 + j; From[j] lies at 4 + 4j and Until[j] at 132 + 4j.
    const auto window = [&](std::int32_t j, std::int32_t from, std::int32_t until)
    {
        Set(self, Var<std::int32_t>{4 + 4u * j}, from);
        Set(self, Var<std::int32_t>{132 + 4u * j}, until);
    };
    for (std::int32_t j : {12, 15, 21})
    {
        window(j, kWorlds[1], kWorlds[3]);
    }
    // The object under 4022 keeps its value at byte 1172: a block long enough for it.
    OBJ_GameObject* held = Registered(QuietActor(IO_Manager::kModel), 4022);
    struct Case
    {
        const char* what;
        std::int32_t id;
        std::uint32_t index;
        std::int32_t stored;
        bool off;
    };
    // Both ids are switched off once the end of [1, 3) is reached. 4012 can also go off earlier:
    // inside the window a value other than 0 in the object under 4022 is enough.
    const Case cases[] = {
        {"4015 before its window", 4015, 0, 0, false},
        {"4015 inside", 4015, 2, 0, false},
        {"4015 past its end", 4015, 3, 0, true},
        {"4012 inside with nothing stored", 4012, 2, 0, false},
        {"4012 inside with a stored value", 4012, 2, 7, true},
        {"4012 past its end", 4012, 4, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(AI_InstanceOfObject(held), Var<std::int32_t>{1172}, c.stored);
        AI_Wor_SetCurrentIndex(c.index);
        EXPECT_EQ(AppliedMessage(gates::kGate136, gate, c.id, Receiver()), c.off ? objects::kMsgSwitchOff : 0);
    }
    // Switched on first, so that the off must come from the rule. 4002 has no window set here.
    OBJ_GameObject* always = IdSector(4002);
    levels::fn_Sector_SwitchOn(RefOf(always));
    gates::fn_Gate_Apply(gates::kGate136, RefOf(gate), 4002, RefOf(always));
    EXPECT_FALSE(On(always));

    constexpr std::int32_t kOwner = 0x5C00E794;
    OBJ_GameObject* sector = IdSector(4021);
    setVar<std::int32_t>(sector, "mk_owner", kOwner);
    struct Step
    {
        std::uint32_t index;
        bool record;
        bool on;
    };
    // The owner key is set from the start but the record is saved just before the last step. At
    // index 4 the sector is thus switched off in the second step and left on in the fourth. The
    // third step is needed to bring it back on before that.
    for (const Step& st : {Step{2, false, true}, Step{4, false, false}, Step{2, false, true}, Step{4, true, true}})
    {
        if (st.record)
        {
            Procedure frame(RefOf(sector));
            objects::SaveValue(kOwner, "", 1);
        }
        AI_Wor_SetCurrentIndex(st.index);
        gates::fn_Gate_Apply(gates::kGate136, RefOf(gate), 4021, RefOf(sector));
        EXPECT_EQ(On(sector), st.on) << "index " << st.index << (st.record ? ", saved: left as it is" : "");
    }
}

// Two reports are relayed to the object under 1 with different numbers, 3 for 4508 and 2 for 1;
// report 4022 gives the weapon in slot 2.
TEST_F(GateMemberTest, TheHolderWeaponTheFixedWorldAndTheRelayedReport)
{
    OBJ_GameObject* gate = Gate(gates::kGate136);
    OBJ_GameObject* one = Registered(Receiver(), 1);
    WOR_SetProgressStage(0);
    Event(gate, objects::kEventReport, 4508);
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(one).size(), 1u);
    EXPECT_EQ(ReceivedBy(one)[0].message.id, objects::kMsgSwitchOn);
    EXPECT_EQ(ReceivedBy(one)[0].message.i2, 3);
    EXPECT_EQ(ReceivedBy(one)[0].message.sender, RefOf(gate));
    EXPECT_EQ(WOR_GetProgressStage(), 3);
    Event(gate, objects::kEventReport, 1);
    Frame(kFrame);
    ASSERT_EQ(ReceivedBy(one).size(), 2u);
    EXPECT_EQ(ReceivedBy(one)[1].message.i2, 2);

    // The holder keeps its items from byte 728: a block long enough for them. The copy of its item needs a
    // world, which this scene does not load.
    OBJ_GameObject* holder = Registered(QuietActor(IO_Manager::kModel), 4004);
    OBJ_GameObject* item = Plain();
    // Item 5 lies at 728 + 20 = 748. The reader takes indices 0 to 24; 25 is the first one past
    // the end and must give no object, even though the block goes on.
    Set(AI_InstanceOfObject(holder), Var<ObjRef>{728 + 4 * 5}, RefOf(item));
    ObjRef got = kNoObject;
    Gate136::fn_GetHolderItem(RefOf(holder), &got, 5);
    EXPECT_EQ(got, RefOf(item));
    Gate136::fn_GetHolderItem(RefOf(holder), &got, 25);
    EXPECT_EQ(got, kNoObject) << "past the 25 items";
    const std::vector<ObjRef> collected = CollectWeapons();
    for (int twice = 0; twice < 2; ++twice)
    {
        // Emptied before each report. Otherwise the weapon from the first round would still be
        // there and the second check would prove nothing.
        Set(AI_InstanceOfObject(Puppet()), Talvan::mo_MainWeapon, kNoObject);
        Event(gate, objects::kEventReport, 4022);
        EXPECT_EQ(MainWeapon(), collected[2]);
    }
    EXPECT_EQ(Get(AI_InstanceOfObject(Puppet()), Talvan::mo_SecondWeapon), kNoObject)
        << "the scene has no world to copy the item into: nothing is handed over";
}

// Each piece has a lever, a solution angle and an alternative angle, and one indicator in each of
// two sets. The highest piece not yet solved shows its indicator: from set 0 normally, from set 1
// when its lever is near the alternative. The puzzle is solved when a release comes with every
// piece solved.
TEST_F(GateMemberTest, TheIndicatorsShowTheHighestUnsolvedPieceUntilTheReleaseSolvesThePuzzle)
{
    OBJ_GameObject* gate = Gate(gates::kGate140);
    AI_Instance* self = AI_InstanceOfObject(gate);
    constexpr auto solution = ArrayOf<float>(gates::kGate140Vars, "maf_SolutionAngle");
    constexpr auto alternative = ArrayOf<float>(gates::kGate140Vars, "maf_AltAngle");
    constexpr auto indicators = Array3Of<ObjRef>(gates::kGate140Vars, "maao_Indicators");
    constexpr auto solvedPieces = RunOf<std::int32_t>(gates::kGate140Vars, "mai_PieceSolved");
    // The solution of piece 3 is three quarters of a turn, so that it can also be given as -90
    // degrees: -1.570796 + 6.283185 = 4.712389.
    const float solutions[] = {0.0f, 1.0f, 2.0f, 4.712389f}, alternatives[] = {0.0f, 0.5f, 0.5f, 0.5f};
    OBJ_GameObject* shown[4][2];
    std::vector<OBJ_GameObject*> levers;
    for (std::int32_t i = 0; i < 4; ++i)
    {
        SetAt(self, solution, i, solutions[i]);
        SetAt(self, alternative, i, alternatives[i]);
        for (std::int32_t set = 0; set < 2; ++set)
        {
            shown[i][set] = QuietActor(kIndicatorModel);
            SetAt(self, indicators, {0, set, i}, RefOf(shown[i][set]));
        }
        levers.push_back(Registered(QuietActor(IO_RotatingLever::kModel), 61501 + i));
    }
    OBJ_GameObject* first = Receiver();
    OBJ_GameObject* second = Receiver();
    // Two targets are told when the puzzle is solved: the first gets message 500 at once, the
    // second message 501 after the 0.2 s written to the delays below.
    Set(self, Var<ObjRef>{528}, RefOf(first));
    Set(self, Var<ObjRef>{532}, RefOf(second));
    Set(self, Var<std::int32_t>{392}, 500);
    Set(self, Var<std::int32_t>{396}, 501);
    SetAt(self, ArrayOf<float>(gates::kGate140Vars, "maf_SolvedDelays"), 1, 0.2f);
    // Sends the gate a lever's angle as the lever would report it: the angle in f1, 3 in i1 and
    // the lever's id in i2.
    const auto turn = [&](std::int32_t id, float angle)
    {
        AI_Msg_SendFull(gate, objects::kMsgFollow, Plain(), nullptr, {}, {}, angle, 0, 3, id);
        Frame(kFrame);
    };
    // The lit set of each piece (-1: none), from the last message each indicator took.
    const auto lit = [&]
    {
        std::vector<std::int32_t> sets;
        for (auto& piece : shown)
        {
            std::int32_t on = -1;
            for (std::int32_t set = 0; set < 2; ++set)
            {
                const AI_Message* last = AI_Msg_TakeLast(piece[set]);
                // An indicator counts as lit if its last message was a switch-on. The queue is
                // emptied afterwards, so the next call sees what the turn after it caused and
                // nothing older.
                on = last->id == objects::kMsgSwitchOn ? set : on;
                AI_Msg_Clear(piece[set]);
            }
            sets.push_back(on);
        }
        return sets;
    };
    turn(61504, -1.570796f);
    EXPECT_EQ(lit(), (std::vector<std::int32_t>{-1, -1, 0, -1})) << "piece 3 solved at -90 degrees: piece 2 shows";
    turn(61503, 0.5f);
    EXPECT_EQ(lit(), (std::vector<std::int32_t>{-1, -1, 1, -1})) << "piece 2 near";
    // 6.2 is 0.083 short of a full turn. The solved test compares it with 0 as it stands and
    // fails; the test against the alternative goes across the full turn and succeeds, which sets
    // the int at byte 8.
    turn(61501, 6.2f);
    EXPECT_EQ(GetAt(self, solvedPieces, 0), 0) << "6.2 is not within 0.1 of 0";
    EXPECT_EQ(Get(self, Var<std::int32_t>{8}), 1) << "but near its alternative 0 across the turn";
    // Brings the three pieces still open to within reach of their solutions 0, 1 and 2. Piece 3
    // was solved by the first turn, so no indicator is left to light.
    turn(61501, 0.05f);
    turn(61502, 1.0f);
    turn(61503, 2.0f);
    EXPECT_EQ(lit(), (std::vector<std::int32_t>{-1, -1, -1, -1}));
    EXPECT_TRUE(ReceivedBy(first).empty()) << "nothing before a release";

    Event(gate, objects::kEventReleased, 0);
    EXPECT_TRUE(Diagnosed("Fully solved"));
    ASSERT_EQ(ReceivedBy(first).size(), 1u);
    EXPECT_EQ(ReceivedBy(first)[0].message.id, 500);
    EXPECT_TRUE(ReceivedBy(second).empty()) << "after its delay";
    // 15 frames are 0.25 s, past the second target's delay of 0.2 s.
    for (int i = 0; i < 15; ++i)
    {
        Frame(kFrame);
    }
    ASSERT_EQ(ReceivedBy(second).size(), 1u);
    EXPECT_EQ(ReceivedBy(second)[0].message.id, 501);
    for (OBJ_GameObject* lever : levers)
    {
        EXPECT_EQ(AI_Msg_TakeLast(lever)->id, objects::kMsgSwitchOff) << "each lever switched off";
    }
    // Angle 0 is far from the solution of piece 3. The piece still counts as solved, because once
    // the puzzle is done the angles are no longer looked at.
    turn(61504, 0.0f);
    EXPECT_EQ(GetAt(self, solvedPieces, 3), 1) << "a solved puzzle checks no piece";
}

TEST_F(GateMemberTest, ALeverRegisteringInItsWindowIsTurnedToItsSolution)
{
    OBJ_GameObject* gate = Gate(gates::kGate140);
    AI_Instance* self = AI_InstanceOfObject(gate);
    // Piece 0 has lever 61501 and window entry 1, here [1, 3). The arrays start at 416 and 500, so
    // the keys go to bytes 420 and 504.
    Set(self, Var<std::int32_t>{416 + 4}, kWorlds[1]); // From[1]
    Set(self, Var<std::int32_t>{500 + 4}, kWorlds[3]); // Until[1]
    SetAt(self, ArrayOf<float>(gates::kGate140Vars, "maf_SolutionAngle"), 0, 1.0f);
    OBJ_GameObject* reference = Actor(IO_RotatingLever::kModel, false);
    // The lever is turned by the negative of the solution, 1 becoming -1. A reference lever set by
    // the same call gives the angle as the lever stores it.
    IO_RotatingLever::fn_SetAngle(RefOf(reference), -1.0f);
    OBJ_GameObject* lever = Actor(IO_RotatingLever::kModel, false);
    AI_Wor_SetCurrentIndex(2);
    gates::fn_Gate_Apply(gates::kGate140, RefOf(gate), 61501, RefOf(lever));
    EXPECT_FLOAT_EQ(var<float>(lever, "mf_Angle"), var<float>(reference, "mf_Angle"));
    EXPECT_EQ(Get(self, Var<std::int32_t>{28}), 0) << "and not checked";
    // Past the window the lever keeps its angle and the gate compares it with the solution. The
    // angle is set to that solution, 1, so the int at byte 28 turning to 1 shows that the check
    // was made.
    AI_Wor_SetCurrentIndex(4);
    setVar<float>(lever, "mf_Angle", 1.0f);
    gates::fn_Gate_Apply(gates::kGate140, RefOf(gate), 61501, RefOf(lever));
    EXPECT_EQ(Get(self, Var<std::int32_t>{28}), 1) << "outside its window its angle is checked";
}

// A lever made at run time, registered under its piece's id and removed while the puzzle runs: its removal
// takes it out of IO_Manager's table, so the next refresh finds no object under the id and checks only the
// levers that are left.
TEST_F(GateMemberTest, ALeverRemovedMidRunLeavesThePuzzlesRefresh)
{
    // A world has to be there before the copy is made below; duplicating an object needs one to
    // put it in.
    UseTestWorld();
    OBJ_GameObject* gate = Gate(gates::kGate140);
    AI_Instance* self = AI_InstanceOfObject(gate);
    constexpr auto solvedPieces = RunOf<std::int32_t>(gates::kGate140Vars, "mai_PieceSolved");
    SetAt(self, ArrayOf<float>(gates::kGate140Vars, "maf_SolutionAngle"), 1, 1.0f);
    OBJ_GameObject* placed = Registered(QuietActor(IO_RotatingLever::kModel), 61501);
    // A source with the AI identity bit, as a loaded object has it: its copy gets an instance of its own.
    OBJ_GameObject* made = AI_Obj_Duplicate(Actor(IO_RotatingLever::kModel, true, OBJ_ID_AI), {0, 0, 0}, nullptr);
    ASSERT_NE(made, nullptr);
    Registered(made, 61502);
    // The solution of piece 1, so the refresh finds the piece solved as long as its lever is
    // registered.
    Set(AI_InstanceOfObject(made), VarOf<float>(IO_RotatingLever::kVars, "mf_Angle"), 1.0f);
    gates::fn_Gate_Refresh(gates::kGate140, RefOf(gate));
    EXPECT_EQ(GetAt(self, solvedPieces, 1), 1) << "the copy's piece checked while it is there";
    Frames(2, kFrame);

    AI_Obj_Destroy(made);
    AI_Obj_ClearDestroyedList();
    // A value that is no reference used here, so that the empty result has to be written by the
    // lookup and cannot be left over.
    ObjRef found = 0xDEAD;
    IO_Manager::fn_GetIO(RefOf(ioManager), &found, 61502);
    EXPECT_EQ(found, kNoObject) << "unregistered by its removal";
    IO_Manager::fn_GetIO(RefOf(ioManager), &found, 61501);
    EXPECT_EQ(found, RefOf(placed));
    // Reset by hand. If the refresh still reached the removed lever, its angle of 1 would set the
    // piece to solved again.
    SetAt(self, solvedPieces, 1, 0);
    gates::fn_Gate_Refresh(gates::kGate140, RefOf(gate));
    Frames(3, kFrame);
    EXPECT_EQ(GetAt(self, solvedPieces, 1), 0) << "no lever under 61502 is checked";
}

// P is index 1 and Q index 3. Command 1 stores the current index as lo and 3 stores it as hi; 0
// and 2 jump back to them. Command 4 moves one world past P, or past Q when both flags are set.
TEST_F(GateMemberTest, WorldCommandsStoreAndRestoreTheIndexAndJumpPastTheTwoWorlds)
{
    OBJ_GameObject* gate = Gate(gates::kGate124);
    AI_Instance* self = AI_InstanceOfObject(gate);
    Set(self, Var<std::int32_t>{524 + 4 * 4}, kWorlds[1]); // P
    Set(self, Var<std::int32_t>{524 + 4 * 5}, kWorlds[3]); // Q
    Set(self, Var<std::int32_t>{568 + 4 * 5}, kSettingsP); // SP
    Set(self, Var<std::int32_t>{568 + 4 * 6}, kSettingsQ); // SQ
    const auto command = [&](std::int32_t c) { Event(gate, objects::kEventWorldList, c); };
    AI_Wor_SetCurrentIndex(1);
    command(1);
    // Storing 1 as lo and 2 as hi from two different worlds lets the jumps be told apart. Each
    // jump must also bring the world key at byte 36 of the universe along.
    AI_Wor_SetCurrentIndex(2);
    command(3);
    command(0);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 1u) << "back to the stored lo";
    EXPECT_EQ(Get(universe, Var<std::int32_t>{36}), kWorlds[1]);
    command(2);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 2u) << "to the stored hi";
    // Index 4 is past Q. Command 0 would lead to the stored index 1, so staying at 4 shows that it
    // was ignored.
    AI_Wor_SetCurrentIndex(4);
    command(0);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 4u) << "beyond Q no command acts";

    // The settings of SP and SQ are the world variants of those keys.
    for (const std::int32_t id : {0x100, 0x400, 0x4000})
    {
        // Clears the variants that tell the two settings apart: P's settings raise 0x100 to 1 and
        // do not touch 0x4000, Q's raise 0x400 to 3 and 0x4000 to 1.
        AI_Game_SetVariant(id, 0);
    }
    AI_Wor_SetCurrentIndex(2);
    command(4);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 2u) << "neither at P nor at Q";
    EXPECT_EQ(AI_Game_GetVariant(0x100), 0) << "no settings either";
    AI_Wor_SetCurrentIndex(1);
    command(4);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 2u) << "from P past P";
    EXPECT_EQ(AI_Game_GetVariant(0x100), 1) << "SP's variants";
    EXPECT_EQ(AI_Game_GetVariant(0x4000), 0);
    // Both flags are set before the command at Q, the condition under which it goes on to index 4.
    Global::fn_SetFlag4Bit2(RefOf(global), 1);
    Global::fn_SetFlag4Bit3(RefOf(global), 1);
    AI_Wor_SetCurrentIndex(3);
    command(4);
    EXPECT_EQ(AI_Wor_GetCurrentIndex(), 4u) << "with both flags, past Q";
    EXPECT_EQ(Get(universe, Var<std::int32_t>{36}), kWorlds[4]);
    EXPECT_EQ(AI_Game_GetVariant(0x400), 3) << "SQ's variants";
    EXPECT_EQ(AI_Game_GetVariant(0x4000), 1);
}

// The interface object's flags 4 and 8 and its two stored indices (hi x 100 + lo) by where the current world
// stands against P and Q, from stored indices 9 and 9.
TEST_F(GateMemberTest, TheStoredIndicesAndTheirFlagsFollowTheCurrentWorld)
{
    OBJ_GameObject* gate = Gate(gates::kGate124);
    AI_Instance* self = AI_InstanceOfObject(gate);
    Set(self, Var<std::int32_t>{524 + 4 * 4}, kWorlds[1]); // P: p = 1
    Set(self, Var<std::int32_t>{524 + 4 * 5}, kWorlds[3]); // Q: q = 3
    struct Case
    {
        std::uint32_t index;
        bool flag4, flag8; // before
        bool after4, after8;
        std::int32_t hi, lo;
    };
    // With p = 1 and q = 3: at index 2 flag 4 is set and hi becomes 2. At index 3 one set flag is
    // enough to change nothing. At index 4 each clear flag is set and its index stored, hi = 1 for
    // flag 4 and lo = 3 for flag 8, while a flag already set keeps its index at 9.
    const Case cases[] = {
        {1, false, false, false, false, 9, 9},                                      // at P: nothing
        {2, false, false, true, false, 2, 9},                                       // between: flag 4, hi = p + 1
        {3, true, false, true, false, 9, 9},                                        // between with a flag set: nothing
        {3, false, true, false, true, 9, 9},   {4, false, false, true, true, 1, 3}, // beyond Q: hi = p, lo = q
        {4, true, false, true, true, 9, 3},                                         // only the clear flag's index
        {4, false, true, true, true, 1, 9},    {4, true, true, true, true, 9, 9},
    };
    const ObjRef interface = RefOf(global);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " flags " << c.flag4 << c.flag8);
        Global::fn_SetFlag4Bit2(interface, c.flag4 ? 1 : 0);
        Global::fn_SetFlag4Bit3(interface, c.flag8 ? 1 : 0);
        // Count 0 is lo and count 1 is hi. The 9 is none of the values the rule would store, so an
        // index that was left alone can be recognised.
        Global::fn_SetCount(interface, 0, 9);
        Global::fn_SetCount(interface, 1, 9);
        AI_Wor_SetCurrentIndex(c.index);
        Gate124::fn_Gate_StoreWorldIndices(RefOf(gate));
        std::int32_t flag4 = 0, flag8 = 0, hi = 0, lo = 0;
        Global::fnb_GetFlag4Bit2(interface, &flag4);
        Global::fnb_GetFlag4Bit3(interface, &flag8);
        Global::fni_GetCount(interface, &hi, 1);
        Global::fni_GetCount(interface, &lo, 0);
        EXPECT_EQ(flag4 != 0, c.after4);
        EXPECT_EQ(flag8 != 0, c.after8);
        EXPECT_EQ(hi, c.hi);
        EXPECT_EQ(lo, c.lo);
    }
}

// The second subscript of the table is the row, and the row is the number of quarter turns. The
// current world stands in rows 1 and 3; row 3 wins, which makes 3 x 1.570796 = 4.712388. Row 2
// holds another world and must not count.
TEST_F(GateMemberTest, TheLeverTakesTheQuarterOfTheLaterRowHoldingTheWorldAndIsSaved)
{
    OBJ_GameObject* gate = Gate(gates::kGate124);
    AI_Instance* self = AI_InstanceOfObject(gate);
    constexpr auto table = Array2Of<std::int32_t>(gates::kGate124Vars, "maak_TurnTable");
    SetAt(self, table, {0, 1}, kWorlds[2]);
    SetAt(self, table, {4, 3}, kWorlds[2]);
    SetAt(self, table, {0, 2}, kWorlds[0]);
    constexpr std::int32_t kOwner = 0x5C00E795;
    const auto lever = [&]
    {
        OBJ_GameObject* made = QuietActor(RotatingLeverEx::kModel);
        setVar<std::int32_t>(made, "mk_owner", kOwner);
        return made;
    };
    // Gives the angle a lever stores for a turn, by turning a separate lever. The comparison then
    // does not depend on how RotatingLeverEx keeps it.
    const auto angleOf = [&](float turn)
    {
        OBJ_GameObject* reference = QuietActor(RotatingLeverEx::kModel);
        RotatingLeverEx::fn_SetAngle(RefOf(reference), turn);
        return var<float>(reference, "mf_Angle");
    };
    OBJ_GameObject* turned = Registered(lever(), 5500);
    AI_Wor_SetCurrentIndex(2);
    gates::fn_Gate_Apply(gates::kGate124, RefOf(gate), 5500, RefOf(turned));
    EXPECT_FLOAT_EQ(var<float>(turned, "mf_Angle"), angleOf(4.712388f)) << "row 3, the later of the two";
    std::int32_t saved = 0;
    RotatingLeverEx::fn_HasSavedState(RefOf(turned), &saved);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(AI_Msg_TakeLast(turned)->id, 0) << "Event 712 a tenth of a second later";
    // Event 712 is sent late, so the queue is empty right after the rule; these 8 frames run past
    // the delay.
    for (int i = 0; i < 8; ++i)
    {
        Frame(kFrame);
    }
    const AI_Message* event = AI_Msg_TakeLast(turned);
    EXPECT_EQ(event->id, objects::kMsgEvent);
    EXPECT_EQ(event->i1, 712);
}

// What the lever gate keeps outside its instance: the once-per-game turn in the universe's once flags, the
// interface object's flags and stored indices, and the turned lever's record. A new instance, as after a
// reload with the universe and the interface object kept, does not turn a fresh lever again, and a lever of
// the same owner loads the turned angle from its record.
TEST_F(GateMemberTest, TheOnceTurnAndTheIndexFlagOutlastTheGatesInstance)
{
    constexpr auto from = RunOf<std::int32_t>(gates::kGate124Vars, "mak_RFrom");
    constexpr auto until = RunOf<std::int32_t>(gates::kGate124Vars, "mak_RUntil");
    // The gate's world keys come with its data, before its activation's refresh.
    const auto loaded = [&]
    {
        // The keys are written in the callback, before the gate's activation. Set after Gate
        // returns, they would come too late for the refresh that the activation makes.
        return Gate(gates::kGate124, {},
                    [&](AI_Instance* self)
                    {
                        SetAt(self, from, 4, kWorlds[1]); // P
                        SetAt(self, from, 5, kWorlds[3]); // Q
                        SetAt(self, from, 7, kWorlds[1]);
                        SetAt(self, until, 7, kWorlds[3]);
                    });
    };
    const auto lever = [&](std::int32_t owner)
    {
        OBJ_GameObject* made = QuietActor(RotatingLeverEx::kModel);
        setVar<std::int32_t>(made, "mk_owner", owner);
        return made;
    };
    // The order is flag 4, flag 8, hi, lo. All four start at 0 in this test, unlike the 9s in the
    // test before.
    const auto stored = [&]
    {
        std::int32_t flag4 = 0, flag8 = 0, hi = 0, lo = 0;
        Global::fnb_GetFlag4Bit2(RefOf(global), &flag4);
        Global::fnb_GetFlag4Bit3(RefOf(global), &flag8);
        Global::fni_GetCount(RefOf(global), &hi, 1);
        Global::fni_GetCount(RefOf(global), &lo, 0);
        return std::vector<std::int32_t>{flag4, flag8, hi, lo};
    };
    OBJ_GameObject* reference = QuietActor(RotatingLeverEx::kModel);
    RotatingLeverEx::fn_SetAngle(RefOf(reference), 4.712388f);
    const float threeQuarters = var<float>(reference, "mf_Angle");
    constexpr std::int32_t kFirstOwner = 0x5C00E796;
    AI_Wor_SetCurrentIndex(2);

    OBJ_GameObject* gate = loaded();
    OBJ_GameObject* first = Registered(lever(kFirstOwner), 5500);
    // Index 2 lies between P and Q and in the window of entry 7, so this call turns the lever and
    // the gate also stores its index: flag 4 with hi = 1 + 1 = 2.
    gates::fn_Gate_Apply(gates::kGate124, RefOf(gate), 5500, RefOf(first));
    EXPECT_FLOAT_EQ(var<float>(first, "mf_Angle"), threeQuarters) << "turned once in its window";
    EXPECT_EQ(Universe(28) & 2, 2) << "the once bit";
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{1, 0, 2, 0})) << "between P and Q: flag 4, hi = p + 1";
    // Frees id 5500 for the next lever, so that IO_Manager's table does not hold two objects under
    // it.
    IO_Manager::fn_UnregisterIO(RefOf(ioManager), RefOf(first));

    AI_Wor_SetCurrentIndex(3);
    gate = loaded();
    // Another owner key, so this lever has no record: its angle is the one it was made with, and
    // keeping it shows that the rule did not turn it.
    OBJ_GameObject* second = Registered(lever(0x5C00E797), 5500);
    const float before = var<float>(second, "mf_Angle");
    gates::fn_Gate_Apply(gates::kGate124, RefOf(gate), 5500, RefOf(second));
    EXPECT_FLOAT_EQ(var<float>(second, "mf_Angle"), before) << "the once bit outlasts the instance";
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{1, 0, 2, 0})) << "stored once: flag 4 is kept";
    IO_Manager::fn_UnregisterIO(RefOf(ioManager), RefOf(second));

    // Past Q the clear flag 8 is set and lo becomes q = 3. Flag 4 was set two gates ago, so hi
    // keeps its 2 instead of becoming p = 1.
    AI_Wor_SetCurrentIndex(4);
    gate = loaded();
    OBJ_GameObject* third = Registered(lever(0x5C00E798), 5500);
    gates::fn_Gate_Apply(gates::kGate124, RefOf(gate), 5500, RefOf(third));
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{1, 1, 2, 3})) << "beyond Q: flag 8, lo = q, hi kept";

    // Not registered and not passed to the gate: the angle can come just from the record that the
    // first lever saved under the same owner key.
    OBJ_GameObject* again = lever(kFirstOwner);
    RotatingLeverEx::fn_Mem_Load(RefOf(again));
    EXPECT_FLOAT_EQ(var<float>(again, "mf_Angle"), threeQuarters) << "the turn came back from the record";
}

} // namespace gate_members_test
