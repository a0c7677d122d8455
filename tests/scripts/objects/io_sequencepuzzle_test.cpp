// The sequence puzzle: its four elements reported in their order light one by one and the end of the last
// fade in solves it (targets, revealed objects, notified objects, the interface object's flag); a wrong
// report or one after 111 puts every lit element out and starts over; 110 solves at once; the step is kept.
#include "scripts/objects/io_sequencepuzzle.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/objects/protocol.h"
#include "tests/support/io_manager_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

using namespace scripts;

namespace io_sequencepuzzle_test
{
// The fades in these tests last 1 s, which is 30 of these frames, so the waits of 32 and 40 frames
// below outlast one.
constexpr float kStep = 1.0f / 30.0f;
constexpr std::int32_t kId = 4410;
// Entry i is the index of the element expected at step i: element 2 comes first, then 0, 3 and 1.
// The tests use the values to index both elements and the puzzle's lit run.
constexpr std::array<std::int32_t, 4> kOrder = {2, 0, 3, 1};
const auto kElements = RunOf<ObjRef>(IO_SequencePuzzle::kVars, "mao_Elements");
const auto kOrderRun = RunOf<std::int32_t>(IO_SequencePuzzle::kVars, "mai_Order");
const auto kLit = RunOf<std::int32_t>(IO_SequencePuzzle::kVars, "mai_Lit");
const auto kFading = RunOf<std::int32_t>(IO_SequencePuzzle::kVars, "mai_Fading");
const auto kSolvedTargets = RunOf<ObjRef>(IO_SequencePuzzle::kVars, "mao_SolvedTargets");
const auto kNotify = RunOf<ObjRef>(IO_SequencePuzzle::kVars, "mao_SolvedNotify");
const auto kRevealed = RunOf<ObjRef>(IO_SequencePuzzle::kVars, "mao_Revealed");
// The flag object's bit lives at byte 124 of a level model's block.
constexpr VarRow kFlagVars[] = {{"mai_Before", type::Int, 0, Storage::PlainRun, 31}, {"mi_Bit", type::Int, 124}};
// The block is filled exactly: 31 ints take bytes 0 to 123 and mi_Bit the last four, 124 to 127. A
// change to kFlagVars has to keep blockSize in step.
constexpr ModelDescription kFlagModel = {.name = "CinematicFlagSource",
                                         .key = kOwnKeyFirst + 0x2E8,
                                         .variablesKey = kOwnVariablesFirst + 0x2E8,
                                         .blockSize = 128,
                                         .vars = kFlagVars,
                                         .keys = {},
                                         .data = {}};

// SetUp makes the scene and the objects around a puzzle, Puzzle() wires them into a new one and
// starts it, and Press() plays an element's report. Codes() and Count() then read what the
// receivers were sent. The surrounding objects are shared by all the puzzles of one test, so their
// records add up over them.
class SequencePuzzleTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        OpenScene({&IO_SequencePuzzle::kModel, &IO_Manager::kModel, &Global::kModel, &kFlagModel},
                  {IO_Manager::kObjectKey, Global::kObjectKey});
        StartIoManager();
        global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, global);
        // Elements, target and notified object are receivers because the tests read the messages
        // they get. The revealed object is a plain one, as just its hidden flag is looked at.
        for (OBJ_GameObject*& element : elements)
        {
            element = Receiver();
        }
        target = Receiver();
        notified = Receiver();
        revealed = Plain();
        flag = QuietActor(kFlagModel);
        // This is the bit that FlagRaised() tests, so the two numbers have to stay equal.
        setVar<std::int32_t>(flag, "mi_Bit", 37);
        Frame(kStep);
        // Drops what the set-up itself reported, so that a test comparing m_diagnostics sees its
        // own reports alone.
        m_diagnostics.clear();
    }
    // Init and start are raised by hand at the very end, once every variable is in place, because
    // the puzzle hides its object, shuffles its order and reads its kept step during them. The
    // default owner of -1 stands for no owner key, and a save then gives a diagnostic.
    OBJ_GameObject* Puzzle(std::int32_t owner = -1, std::int32_t random = 0)
    {
        OBJ_GameObject* puzzle = Actor(IO_SequencePuzzle::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(puzzle);
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            SetAt(self, kElements, i, RefOf(elements[i]));
            SetAt(self, kOrderRun, i, kOrder[i]);
        }
        SetAt(self, kSolvedTargets, 0, RefOf(target));
        SetAt(self, kNotify, 0, RefOf(notified));
        SetAt(self, kRevealed, 0, RefOf(revealed));
        setVar<std::int32_t>(puzzle, "mi_IOId", kId);
        setVar<std::int32_t>(puzzle, "mk_owner", owner);
        setVar<std::int32_t>(puzzle, "mi_RandomOrder", random);
        setVar<float>(puzzle, "mf_FadeTime", 1.0f);
        setVar<ObjRef>(puzzle, "mo_CinematicFlag", RefOf(flag));
        AI_RaiseEvent(puzzle, kEventInit);
        AI_RaiseEvent(puzzle, kEventStart);
        return puzzle;
    }
    // The puzzle recognises an element by the sender of the message, not by its parameter, so from
    // decides which report this is. The frame afterwards lets the puzzle read it before the test
    // looks at its variables.
    void Press(OBJ_GameObject* puzzle, OBJ_GameObject* from)
    {
        AI_Message report = objects::EventMessage(RefOf(from), objects::kEventOn, 0);
        AI_Msg_Send(puzzle, &report);
        Frame(kStep);
    }
    // Keeps the codes in the order they came and drops their frames, so a comparison with a whole
    // vector checks number and order at once.
    std::vector<std::int32_t> Codes(OBJ_GameObject* receiver) const
    {
        std::vector<std::int32_t> codes;
        for (const auto& [frame, code] : Told(receiver))
        {
            codes.push_back(code);
        }
        return codes;
    }
    // Counts by message id whatever the code, one for each record in which both the receiver and
    // the id match.
    int Count(OBJ_GameObject* receiver, std::int32_t id) const
    {
        int n = 0;
        for (const ReceivedMessage& r : Received())
        {
            n += r.receiver == receiver && r.message.id == id;
        }
        return n;
    }
    bool FlagRaised()
    {
        // Starts at 0 so that the flag counts as raised only if the call writes something else.
        std::int32_t set = 0;
        Global::fnb_TestFlagA(RefOf(global), &set, 37);
        return set != 0;
    }

    OBJ_GameObject* global = nullptr;
    std::array<OBJ_GameObject*, 4> elements{};
    OBJ_GameObject* target = nullptr;
    OBJ_GameObject* notified = nullptr;
    OBJ_GameObject* revealed = nullptr;
    OBJ_GameObject* flag = nullptr;
};

TEST_F(SequencePuzzleTest, TheOrderReportedLightsEachAndTheLastFadeSolvesIt)
{
    OBJ_GameObject* puzzle = Puzzle();
    EXPECT_NE(revealed->secondFlags & OBJ_SF_HIDDEN, 0u) << "hidden until solved";
    for (std::size_t i = 0; i < 3; ++i)
    {
        Press(puzzle, elements[static_cast<std::size_t>(kOrder[i])]);
        EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Step"), static_cast<std::int32_t>(i + 1));
        // The lit run goes by element index, not by place in the order: after the first report
        // entry 2 is set, not entry 0.
        EXPECT_EQ(GetAt(AI_InstanceOfObject(puzzle), kLit, kOrder[i]), 1);
    }
    // Element 1 is the last entry of kOrder. The step goes from 3 to -1 instead of 4, and -1 is
    // what makes the puzzle ignore further reports.
    Press(puzzle, elements[1]);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Step"), -1) << "after the fourth";
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Solved"), 0) << "the last fade runs first";
    Press(puzzle, elements[0]);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Step"), -1) << "a report after the fourth is ignored";
    // The report was read, as the last pressed element is now 0, yet it left the step alone.
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_LastPressed"), 0);
    // The fade of the fourth element takes 30 frames, so 32 more carry it past its end.
    Frames(32, kStep);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Solved"), 1);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Done"), 1);
    EXPECT_EQ(AI_InstanceOfObject(puzzle)->tracks[2].function, nullptr) << "the fades are over";
    EXPECT_EQ(revealed->secondFlags & OBJ_SF_HIDDEN, 0u);
    EXPECT_TRUE(FlagRaised());
    // One more frame, so that the messages sent on solving are on record before they are counted.
    Frame(kStep);
    EXPECT_EQ(Codes(target), std::vector<std::int32_t>{objects::kEventOn});
    EXPECT_EQ(Count(notified, objects::kMsgSwitchOn), 1) << "solved by the player";
    for (OBJ_GameObject* element : elements)
    {
        // Exactly one code each, so the extra report of element 0 after the fourth did not light
        // it again.
        EXPECT_EQ(Codes(element), std::vector<std::int32_t>{objects::kEventOn});
    }
}

TEST_F(SequencePuzzleTest, AWrongReportPutsOutTheLitOnesAndAfter111EveryReportResets)
{
    OBJ_GameObject* puzzle = Puzzle();
    AI_Instance* self = AI_InstanceOfObject(puzzle);
    Press(puzzle, elements[2]);
    // 40 frames are 1.33 s against a fade of 1 s. With the fade in over, a fading entry of 1 after
    // the wrong report can only come from the fade out.
    Frames(40, kStep);          // its fade in is over
    Press(puzzle, elements[3]); // expected 0
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Step"), 0);
    EXPECT_EQ(GetAt(self, kLit, 2), 0);
    EXPECT_EQ(GetAt(self, kFading, 2), 1) << "the lit one fades out";
    EXPECT_EQ(GetAt(self, kFading, 1), 0) << "an unlit one starts no fade";
    // A receiver that is in none of the puzzle's element slots: it is recorded as -1, and the step
    // stays at 0.
    Press(puzzle, Receiver());
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_LastPressed"), -1) << "not an element";
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Step"), 0);

    AI_Msg_SendId(puzzle, objects::kMsgSwitchOff, 0);
    Frame(kStep);
    // Element 2 is the first of the order and would take the step to 1 if 111 had not come before.
    Press(puzzle, elements[2]);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Step"), 0) << "the right one resets after 111";
    Press(puzzle, elements[2]);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Step"), 0) << "and so does every later one";
    // The failure is still set after two reports, so a reset does not clear it.
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Fail"), 1);
    Frame(kStep);
    // Element 2 is left out because it was lit once and so was told 206 as well. The other three
    // were never lit, and the loop accepts no code but 207 from them.
    for (OBJ_GameObject* element : {elements[0], elements[1], elements[3]})
    {
        for (std::int32_t code : Codes(element))
        {
            EXPECT_EQ(code, objects::kEventOff);
        }
    }
}

TEST_F(SequencePuzzleTest, Message110SolvesAtOnceWithoutNotifyingAndTheFadeSolvesASecondTime)
{
    OBJ_GameObject* puzzle = Puzzle();
    AI_Msg_SendId(puzzle, objects::kMsgSwitchOn, 0);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Solved"), 1);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_SolvedByMessage"), 1);
    // Three frames are far less than the 30 of a normal fade, so the end seen here is that of
    // fades cut short.
    Frames(3, kStep);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_SolvedByFade"), 1) << "the forced fades end at once";
    // One 206 comes from the message and a second from the end of the fades; both ways of solving
    // tell the targets.
    EXPECT_EQ(Codes(target), (std::vector<std::int32_t>{objects::kEventOn, objects::kEventOn}));
    EXPECT_EQ(Count(notified, objects::kMsgSwitchOn), 0);
}

TEST_F(SequencePuzzleTest, ItRegistersAsksForItsStateAndKeepsItsStepOverAReload)
{
    // Both puzzles below get this key, which is how the second finds the step the first one saved.
    constexpr std::int32_t kOwner = 0x5C00E7D0;
    OBJ_GameObject* puzzle = Puzzle(kOwner);
    Frames(5, kStep);
    bool asked = false;
    for (const auto& [frame, code] : Told(gp))
    {
        asked = asked || code == objects::kEventRequest;
    }
    EXPECT_TRUE(asked);
    Press(puzzle, elements[2]);
    Press(puzzle, elements[0]);
    AI_RaiseEvent(puzzle, kEventSave);
    // Checked before the puzzle without an owner is made, since that one does report on its save.
    EXPECT_TRUE(m_diagnostics.empty());
    OBJ_GameObject* reloaded = Puzzle(kOwner);
    // No element has reported to this puzzle: the 2 comes from the two right reports given to the
    // first one.
    EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Step"), 2);
    OBJ_GameObject* unowned = Puzzle();
    AI_RaiseEvent(unowned, kEventSave);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"The Owner's Key is not set."});
}

TEST_F(SequencePuzzleTest, TheRandomOrderIsAShuffleOfTheSameFour)
{
    OBJ_GameObject* puzzle = Puzzle(-1, 1);
    // Counts how often each index turns up. The range is asserted before the count, as an entry
    // outside 0 to 3 would write past the array.
    std::array<int, 4> seen{};
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        const std::int32_t entry = GetAt(AI_InstanceOfObject(puzzle), kOrderRun, i);
        ASSERT_GE(entry, 0);
        ASSERT_LT(entry, 4);
        ++seen[static_cast<std::size_t>(entry)];
    }
    // Each index once proves a permutation. The order may still equal kOrder, which a shuffle is
    // free to return.
    EXPECT_EQ(seen, (std::array<int, 4>{1, 1, 1, 1}));
}

} // namespace io_sequencepuzzle_test
