/*
 * Drives the gate scripts kGate12, kGate27 and kGate32 over a small list of worlds and checks what
 * they switch, select or set. A test gives a gate its world keys, moves the current world index,
 * then either sends the checkpoint notification and runs a frame or calls fn_Gate_Apply itself.
 * The outcome is read from a sector's variables and its place in the sector list, or from the
 * messages that plain receivers logged. That log grows through a test, so a check on one step
 * first notes how long it was.
 */
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/world/worldinfo.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_manager_vars.h"
#include "scripts/objects/protocol.h"
#include "tests/scripts/levels/sector_fixture.h"
#include "tools/archive/worldwriter.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace gate_test
{
constexpr float kFrame = 1.0f / 60.0f;
// The test world list: five lists, their keys the world keys the gates compare.
constexpr std::int32_t kWorlds[] = {0x0F000001, 0x0F000002, 0x0F000003, 0x0F000004, 0x0F000005};
// A key that kWorlds does not hold, for gates whose window has an end that can't be found in the
// list.
constexpr std::int32_t kMissingWorld = 0x0F0000FF;

class GateTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        // The world list goes in before the level opens, so gates made later compare their keys
        // with these five worlds.
        UseWorldList(kWorlds);
        OpenLevel({&gates::kGate12Model, &gates::kGate27Model, &gates::kGate32Model, &MenuInGame::kModel},
                  MenuInGame::kObjectKey);
    }
    // Sends the notification a checkpoint gives out and runs one frame, in which the gate handles
    // it. The value travels as the second parameter; of the tests here only the stage gate's
    // passes one.
    void Refresh(OBJ_GameObject* gate, std::int32_t value = 0)
    {
        AI_Msg_SendFull(gate, objects::kMsgNotify, Plain(), nullptr, {}, {}, 0, 0, objects::kNotifyCheckpoint, value);
        Frame(kFrame);
    }
    // The switch messages the receiver got since the count, as 1 (110) and 0 (111).
    std::vector<int> Switches(OBJ_GameObject* receiver, std::size_t from)
    {
        std::vector<int> got;
        const auto all = ReceivedBy(receiver);
        for (std::size_t i = from; i < all.size(); ++i)
        {
            // Any other message becomes -1 instead of being skipped, so an unexpected one makes
            // the comparison fail.
            got.push_back(all[i].message.id == objects::kMsgSwitchOn    ? 1
                          : all[i].message.id == objects::kMsgSwitchOff ? 0
                                                                        : -1);
        }
        return got;
    }
};

// The window takes in its From world and leaves out its Until world: with From at index 2 and
// Until at index 4, the sector is on at 2 and 3 and off at 1 and 4. The last step goes back to 2
// to show that a sector switched off can come on again.
TEST_F(GateTest, AMainIdsSectorIsOnInsideItsWindowAfterEachRefresh)
{
    OBJ_GameObject* sector = NewSector([&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mi_IOId", 40000); });
    Registered(sector, 40000);
    OBJ_GameObject* gate = Gate(gates::kGate12, {{"mak_From", kWorlds[2]}, {"mak_Until", kWorlds[4]}});
    struct Step
    {
        std::uint32_t index;
        std::int32_t on;
    };
    for (const Step& s : {Step{1, 0}, Step{2, 1}, Step{3, 1}, Step{4, 0}, Step{2, 1}})
    {
        SCOPED_TRACE(s.index);
        AI_Wor_SetCurrentIndex(s.index);
        Refresh(gate);
        EXPECT_EQ(var<std::int32_t>(sector, "mi_OnFlag"), s.on);
        EXPECT_EQ(var<std::int32_t>(sector, "mi_WantedMember"), s.on);
        EXPECT_EQ(var<std::int32_t>(sector, "mi_ActualMember"), s.on);
        EXPECT_EQ(Listed(sector), s.on == 1);
    }
    // The index is still 2 and the sector still on from the last step, so only the changed key can
    // account for its going off.
    setVar<std::int32_t>(gate, "mak_From", kMissingWorld);
    Refresh(gate);
    EXPECT_FALSE(Listed(sector)) << "a From world outside the list keeps the sector off";
}

// The last digit of an id from 40100 to 40109 picks the rule for the window RFrom to RUntil. Digit
// 0 is on inside the window and 5 is its opposite; 1 is on from RFrom onward, 2 until RUntil, 3
// from RUntil onward. Digits 4 and 6 to 9 send nothing.
TEST_F(GateTest, RangeIdsFollowTheDigitTable)
{
    std::vector<OBJ_GameObject*> targets;
    for (std::int32_t d = 0; d <= 9; ++d)
    {
        targets.push_back(Registered(Receiver(), 40100 + d));
    }
    OBJ_GameObject* gate = Gate(gates::kGate12, {{"mak_From", kMissingWorld},
                                                 {"mak_Until", kMissingWorld},
                                                 {"mak_RFrom", kWorlds[1]},
                                                 {"mak_RUntil", kWorlds[3]}});
    struct Case
    {
        std::uint32_t index;
        std::int32_t rFrom;
        std::vector<int> expected; // digits 0 to 9: 1 on, 0 off, -1 nothing
    };
    // The window runs from index 1 to index 3. At index 2 the digits 0, 1 and 2 are on, 3 and 5
    // off; at index 3 the window has ended, so 0 and 2 go off while 3 and 5 come on. In the last
    // case RFrom is not in the list: digit 0 is off even at index 2, yet digit 1 is on.
    const Case cases[] = {
        {0, kWorlds[1], {0, 0, 1, 0, -1, 1, -1, -1, -1, -1}},    {2, kWorlds[1], {1, 1, 1, 0, -1, 0, -1, -1, -1, -1}},
        {3, kWorlds[1], {0, 1, 0, 1, -1, 1, -1, -1, -1, -1}},    {4, kWorlds[1], {0, 1, 0, 1, -1, 1, -1, -1, -1, -1}},
        {2, kMissingWorld, {0, 1, 1, 0, -1, 1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        setVar<std::int32_t>(gate, "mak_RFrom", c.rFrom);
        AI_Wor_SetCurrentIndex(c.index);
        // The receivers live through all the cases, so each log's length is kept to tell this
        // case's messages from the earlier ones.
        std::vector<std::size_t> before;
        for (OBJ_GameObject* t : targets)
        {
            before.push_back(ReceivedBy(t).size());
        }
        for (std::int32_t d = 0; d <= 9; ++d)
        {
            gates::fn_Gate_Apply(gates::kGate12, RefOf(gate), 40100 + d, RefOf(targets[d]));
        }
        Frame(kFrame);
        for (std::size_t d = 0; d < targets.size(); ++d)
        {
            const auto got = Switches(targets[d], before[d]);
            // A -1 in the table asks for no message at all, which is not the same as an off
            // message.
            EXPECT_EQ(got, c.expected[d] < 0 ? std::vector<int>{} : std::vector<int>{c.expected[d]}) << "digit " << d;
            for (const ReceivedMessage& r : ReceivedBy(targets[d]))
            {
                EXPECT_EQ(r.message.sender, RefOf(gate));
            }
        }
    }
}

// No frame runs between a call and its checks, so the sector has to change within fn_Gate_Apply
// and not through a queued message. Id 40100 follows the rule of digit 0: index 2 lies in the
// window from 1 to 3, index 4 beyond it.
TEST_F(GateTest, ARangeTargetThatIsASectorIsSwitchedDirectly)
{
    OBJ_GameObject* sector = NewSector([](OBJ_GameObject*) {});
    OBJ_GameObject* gate = Gate(gates::kGate12, {{"mak_RFrom", kWorlds[1]}, {"mak_RUntil", kWorlds[3]}});
    AI_Wor_SetCurrentIndex(2);
    gates::fn_Gate_Apply(gates::kGate12, RefOf(gate), 40100, RefOf(sector));
    EXPECT_TRUE(Listed(sector));
    EXPECT_EQ(var<std::int32_t>(sector, "mi_OnFlag"), 1);
    AI_Wor_SetCurrentIndex(4);
    gates::fn_Gate_Apply(gates::kGate12, RefOf(gate), 40100, RefOf(sector));
    EXPECT_FALSE(Listed(sector));
    EXPECT_EQ(var<std::int32_t>(sector, "mi_OnFlag"), 0);
}

TEST_F(GateTest, AnAnnouncedObjectIsAnsweredThroughTheManagersRelay)
{
    // The gate comes before the sector, so it is there to answer when the sector announces itself.
    // The test sends no refresh of its own.
    Gate(gates::kGate12, {{"mak_From", kWorlds[0]}, {"mak_Until", kWorlds[4]}});
    AI_Wor_SetCurrentIndex(1);
    OBJ_GameObject* sector = NewSector([&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mi_IOId", 40000); });
    EXPECT_FALSE(Listed(sector));
    Frames(6, kFrame);
    EXPECT_TRUE(Listed(sector)) << "the sector's 278 came back as a switch-on";
}

TEST_F(GateTest, TheManagersListTheGateOnceAndOnlyWhenReady)
{
    OBJ_GameObject* gate = Gate(gates::kGate12, {});
    AI_RaiseEvent(gate, kEventStart); // refused by the engine: the gate is initialised
    {
        // Makes the gate the running object while its behaviour is called outside the engine's own
        // event handling. This repeated activation must not add a second entry.
        Procedure frame(gate);
        gates::bhv_Activate<gates::kGate12>();
    }
    const auto count = [&](OBJ_GameObject* m, const char* name, std::uint32_t slots)
    {
        int n = 0;
        for (std::uint32_t i = 0; i < slots; ++i)
        {
            // Reads the array as 32-bit refs, four bytes apart from the named variable's offset.
            n += Get(AI_InstanceOfObject(m), Var<std::uint32_t>{Offset(m, name) + 4 * i}) == RefOf(gate) ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(count(manager, "mao_Gates", 12), 1);
    EXPECT_EQ(count(ioManager, "mo_GP", 12), 1);
    AI_RaiseEvent(gate, kEventRemoval);
    EXPECT_EQ(count(manager, "mao_Gates", 12), 0);
    EXPECT_EQ(count(ioManager, "mo_GP", 12), 0);

    OBJ_GameObject* sector = NewSector([&](OBJ_GameObject* s) { setVar<std::int32_t>(s, "mi_IOId", 40000); });
    Registered(sector, 40000);
    // With these two universe words at zero, the next activation must stay out of both managers'
    // lists and still refresh its sector.
    Set(universe, Var<std::int32_t>{188}, 0);
    Set(universe, Var<std::int32_t>{208}, 0);
    setVar<std::int32_t>(gate, "mak_From", kWorlds[0]);
    setVar<std::int32_t>(gate, "mak_Until", kWorlds[4]);
    {
        Procedure frame(gate);
        gates::bhv_Activate<gates::kGate12>();
    }
    EXPECT_EQ(count(manager, "mao_Gates", 12), 0);
    EXPECT_EQ(count(ioManager, "mo_GP", 12), 0);
    EXPECT_TRUE(Listed(sector)) << "the refresh still ran";
}

TEST_F(GateTest, TheMapSectorTrackAsksTheMenuOnOneFrameInElevenUntilTheSectorIsNew)
{
    // The menu with the scene world's sector (0, the world's name names none) already known.
    OBJ_GameObject* menu = QuietActor(MenuInGame::kModel);
    MapObject(MenuInGame::kObjectKey, menu);
    AI_Instance* menuState = AI_InstanceOfObject(menu);
    SetAt(menuState, MenuInGame::mai_SectorVisited, {0, 0}, 1);
    OBJ_GameObject* gate = Gate(gates::kGate12, {});
    // The frame counter wraps at 256, which 11 does not divide: 22 frames from a phase the tests before
    // left could span the wrap and hold one asking frame only.
    AI_FrameCounter = 0;
    // A value that no answer for sector 0 gives, so the 0 read afterwards proves that the menu was
    // asked.
    Set(menuState, MenuInGame::mi_CurrentSector, -1);
    Frames(22, kFrame);
    EXPECT_EQ(Get(menuState, MenuInGame::mi_CurrentSector), 0) << "the menu was asked";
    // The sector was already known, so the track must go on running.
    EXPECT_NE(AI_InstanceOfObject(gate)->tracks[2].function, nullptr);
    // With the sector marked as not visited, the next asking frame finds it new, marks it and ends
    // the track. Eleven frames hold just one such frame.
    SetAt(menuState, MenuInGame::mai_SectorVisited, {0, 0}, 0);
    Frames(11, kFrame);
    EXPECT_EQ(AI_InstanceOfObject(gate)->tracks[2].function, nullptr) << "the sector was new";
    EXPECT_EQ(GetAt(menuState, MenuInGame::mai_SectorVisited, {0, 0}), 1);
}

TEST_F(GateTest, GlobalIdsActOnlyOnTheMembersMaps)
{
    OBJ_GameObject* one = Registered(Receiver(), 1);
    OBJ_GameObject* three = Registered(Receiver(), 3);
    OBJ_GameObject* gate = Gate(gates::kGate27, {{"mk_W", kWorlds[2]}});
    struct Case
    {
        std::uint32_t map;
        std::uint32_t index;
        bool selected;
        bool switched;
    };
    // Id 1 is selected on the listed map whatever the index, while id 3 also needs the index to
    // reach mk_W, here index 2. On the other map neither gets anything, even at index 4.
    const Case cases[] = {
        {0x11004873, 2, true, true},
        {0x11004873, 1, true, false},
        {0x12345678, 4, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.map << " " << c.index);
        Set(universe, Var<std::int32_t>{220}, static_cast<std::int32_t>(c.map));
        AI_Wor_SetCurrentIndex(c.index);
        const std::size_t b1 = ReceivedBy(one).size(), b3 = ReceivedBy(three).size();
        Refresh(gate);
        // Refresh runs the frame in which the gate handles the notification; this one lets the
        // messages it sends arrive.
        Frame(kFrame);
        const auto got1 = ReceivedBy(one);
        ASSERT_EQ(got1.size() - b1, c.selected ? 1u : 0u);
        if (c.selected)
        {
            EXPECT_EQ(got1.back().message.id, objects::kMsgEvent);
            EXPECT_EQ(got1.back().message.i1, objects::kEventSelect);
            EXPECT_EQ(got1.back().message.i2, 8);
        }
        EXPECT_EQ(Switches(three, b3), c.switched ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST_F(GateTest, TheStageGateEntersItsStageAfterTheRefreshOfItsReport)
{
    OBJ_GameObject* gate = Gate(gates::kGate32, {});
    WOR_SetProgressStage(0);
    // Report 41001 must leave the stage at 0; only 41000 moves it to 22.
    Refresh(gate, 41001);
    EXPECT_EQ(WOR_GetProgressStage(), 0);
    Refresh(gate, 41000);
    EXPECT_EQ(WOR_GetProgressStage(), 22) << "the interface object sets the stage";
}

TEST_F(GateTest, OtherMessagesAreDropped)
{
    OBJ_GameObject* sector = NewSector([](OBJ_GameObject*) {});
    Registered(sector, 40000);
    OBJ_GameObject* gate = Gate(gates::kGate12, {{"mak_From", kWorlds[0]}, {"mak_Until", kWorlds[4]}});
    // Switched off first, so that a refresh wrongly set off by either message below could show up
    // as a listed sector.
    levels::fn_Sector_SwitchOff(RefOf(sector));
    AI_Msg_SendFull(gate, objects::kMsgNotify, Plain(), nullptr, {}, {}, 0, 0, 2, 0);
    AI_Msg_SendFull(gate, objects::kMsgEvent, sector, nullptr, {}, {}, 0, 0, objects::kEventReport, 40000);
    Frame(kFrame);
    EXPECT_FALSE(Listed(sector));
    // The gate has to take dropped messages out of its queue too, not leave them waiting.
    EXPECT_EQ(AI_Msg_GetCount(gate), 0u);
}

} // namespace gate_test
