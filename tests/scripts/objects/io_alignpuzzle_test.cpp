// The alignment puzzle: rotating elements become correct when their reported angle lies in a range of
// theirs, two-state elements on 207; with the power element correct the links follow and the installation
// fades; all present elements correct solve it (the GPs, the targets and, once, the solved-once object);
// the correct flags come back after a reload.
#include "scripts/objects/io_alignpuzzle.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/io_manager_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace scripts;

namespace io_alignpuzzle_test
{
constexpr float kStep = 1.0f / 30.0f;
// The same rounded full turn serves as a reported angle and as the upper end of a range, so the
// comparison at that end is exact.
constexpr float kTurn = 6.283185f;
constexpr std::int32_t kId = 4420;
const auto kElements = RunOf<ObjRef>(IO_AlignPuzzle::kVars, "mao_Elements");
const auto kKinds = RunOf<std::int32_t>(IO_AlignPuzzle::kVars, "mai_ElementKind");
const auto kEnabled = RunOf<std::int32_t>(IO_AlignPuzzle::kVars, "mai_ElementEnabled");
const auto kCorrect = RunOf<std::int32_t>(IO_AlignPuzzle::kVars, "mai_Correct");
// The first index picks the bound and the second the element, so {2, 1} is the lower end of
// element 1's second range.
const auto kRanges = Array2Of<float>(IO_AlignPuzzle::kVars, "maaf_Ranges");
const auto kLinks = RunOf<ObjRef>(IO_AlignPuzzle::kVars, "mao_Links");
const auto kSolvedTargets = RunOf<ObjRef>(IO_AlignPuzzle::kVars, "mao_SolvedTargets");

// Tests act as the elements: Turn and Toggle send a report in an element's name and run a frame,
// after which the puzzle's variables and the receivers' logs are checked. The receivers are made
// once in SetUp and shared by every puzzle a test builds, so their logs run on across a reload.
class AlignPuzzleTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        OpenScene({&IO_AlignPuzzle::kModel, &IO_Manager::kModel, &VCR_Manager::kModel, &Talvan::kModel},
                  {IO_Manager::kObjectKey, VCR_Manager::kObjectKey});
        StartIoManager();
        rewind = Actor(VCR_Manager::kModel, false);
        // The rewind manager is mapped to its key before any puzzle exists, so the block time set
        // on solving lands on the object the test reads.
        MapObject(VCR_Manager::kObjectKey, rewind);
        for (OBJ_GameObject*& element : elements)
        {
            element = Receiver();
        }
        for (OBJ_GameObject*& link : links)
        {
            link = Receiver();
        }
        target = Receiver();
        once = Receiver();
        power = Receiver();
        // The start-up frame runs first and its diagnostics are dropped, so tests can compare the
        // exact number left by their own actions.
        Frame(kStep);
        m_diagnostics.clear();
    }
    void TearDown() override { IoManagerTest::TearDown(); }
    // Elements 0 to 2 rotating (correct within 1-2 or 4-5 rad), element 3 the two-state power element;
    // element 4 absent.
    OBJ_GameObject* Puzzle(std::int32_t owner = -1)
    {
        OBJ_GameObject* puzzle = Actor(IO_AlignPuzzle::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(puzzle);
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            SetAt(self, kElements, i, RefOf(elements[i]));
            // Kind 1 is a rotating element judged by its angle, kind 2 a two-state element judged
            // by the event code.
            SetAt(self, kKinds, i, i == 3 ? 2 : 1);
            SetAt(self, kEnabled, i, 1);
            // The values are two low and high pairs, 1 to 2 and 4 to a full turn. An angle of 1.5
            // or 4.5 is therefore correct, while 2.5 and 3.0 fall in the gap.
            const std::array<float, 4> ranges = {1.0f, 2.0f, 4.0f, kTurn};
            for (std::uint32_t r = 0; r < 4; ++r)
            {
                SetAt(self, kRanges, {r, i}, ranges[r]);
            }
        }
        for (std::uint32_t n = 0; n < 6; ++n)
        {
            SetAt(self, kLinks, n, RefOf(links[n]));
        }
        SetAt(self, kSolvedTargets, 0, RefOf(target));
        setVar<ObjRef>(puzzle, "mo_SolvedOnce", RefOf(once));
        setVar<ObjRef>(puzzle, "mo_PowerTarget", RefOf(power));
        setVar<std::int32_t>(puzzle, "mi_IOId", kId);
        setVar<std::int32_t>(puzzle, "mk_owner", owner);
        // At 30 frames a second the fade takes about 30 frames and the switch comes after about
        // 15; the frame counts in the fade test rest on these two values.
        setVar<float>(puzzle, "mf_FadeTime", 1.0f);
        setVar<float>(puzzle, "mf_SwitchTime", 0.5f);
        // Init and start come after all the variables, since saved flags are restored and the
        // first link and power messages sent on the basis of the links, targets and owner key.
        AI_RaiseEvent(puzzle, kEventInit);
        AI_RaiseEvent(puzzle, kEventStart);
        return puzzle;
    }
    // The sender reference tells the puzzle which element turned, and f1 carries the angle in
    // radians. The parameter is an event code; at 0 the report is taken as an angle.
    void Turn(OBJ_GameObject* puzzle, std::size_t element, float angle, std::int32_t parameter = 0)
    {
        AI_Message report = objects::EventMessage(RefOf(elements[element]), parameter, 0);
        report.f1 = angle;
        AI_Msg_Send(puzzle, &report);
        Frame(kStep);
    }
    // Reports come from element 3, the power element, whose sense is inverted: 207 (off) makes it
    // correct and 206 (on) incorrect.
    void Toggle(OBJ_GameObject* puzzle, std::int32_t code)
    {
        AI_Message report = objects::EventMessage(RefOf(elements[3]), code, 0);
        AI_Msg_Send(puzzle, &report);
        Frame(kStep);
    }
    std::vector<std::int32_t> Codes(OBJ_GameObject* receiver) const
    {
        std::vector<std::int32_t> codes;
        for (const auto& [frame, code] : Told(receiver))
        {
            codes.push_back(code);
        }
        return codes;
    }
    // Requests also reach the GP, so they are filtered out to leave just the on and off messages
    // about solving.
    std::vector<std::int32_t> GpCodes() const
    {
        std::vector<std::int32_t> codes;
        for (std::int32_t code : Codes(gp))
        {
            if (code != objects::kEventRequest)
            {
                codes.push_back(code);
            }
        }
        return codes;
    }
    std::int32_t CorrectFlag(OBJ_GameObject* puzzle, std::uint32_t i)
    {
        return GetAt(AI_InstanceOfObject(puzzle), kCorrect, i);
    }

    std::array<OBJ_GameObject*, 4> elements{};
    std::array<OBJ_GameObject*, 6> links{};
    OBJ_GameObject* target = nullptr;
    OBJ_GameObject* once = nullptr;
    OBJ_GameObject* power = nullptr;
    OBJ_GameObject* rewind = nullptr; // the rewind manager
};

TEST_F(AlignPuzzleTest, AnglesAreNormalisedWithAFullTurnKeptAndComparedWithBothEndsIncluded)
{
    OBJ_GameObject* puzzle = Puzzle();
    struct Case
    {
        float reported;
        float normalised;
        std::int32_t correct;
    };
    // Angles outside 0 to a full turn are wrapped: -0.5 becomes 6.283185 - 0.5 = 5.783185, and two
    // turns plus 4.5 becomes 4.5. A full turn is not folded to 0, which would lie in neither
    // range. All cases use one puzzle, so 2.5 after 1.0 also shows the flag being cleared.
    const Case cases[] = {
        {kTurn, kTurn, 1},        {-0.5f, 5.783185f, 1},          {1.0f, 1.0f, 1}, {2.5f, 2.5f, 0},
        {-kTurn + 1.5f, 1.5f, 1}, {2.0f * kTurn + 4.5f, 4.5f, 1}, {3.0f, 3.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reported);
        Turn(puzzle, 0, c.reported);
        // Adding and removing whole turns loses some float precision, hence the tolerance.
        EXPECT_NEAR(var<float>(puzzle, "mf_Angle"), c.normalised, 1e-4f);
        EXPECT_EQ(CorrectFlag(puzzle, 0), c.correct);
    }
    // The angle 1.5 would be correct for element 1, so a flag still at 0 shows that the event code
    // alone rules the report out.
    Turn(puzzle, 1, 1.5f, objects::kEventActivated);
    EXPECT_EQ(CorrectFlag(puzzle, 1), 0) << "a 260 report changes nothing";
}

TEST_F(AlignPuzzleTest, AllPresentElementsCorrectSolveItAndTheSolvedOnceObjectHearsOnlyTheFirstTime)
{
    OBJ_GameObject* puzzle = Puzzle();
    Turn(puzzle, 0, 1.5f);
    EXPECT_TRUE(Codes(links[0]).empty() || Codes(links[0]) == std::vector<std::int32_t>{objects::kEventOff})
        << "only the initial link state: no link follows without power";
    // The number of messages so far is kept as a baseline, because a link may already have been
    // sent its initial off.
    const std::size_t initialLinkCodes = Codes(links[0]).size();
    Turn(puzzle, 1, 1.5f);
    Turn(puzzle, 2, 4.5f);
    // Three of four present elements are correct and the power element is still missing. The empty
    // slot 4 must not hold back the solution later.
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Solved"), 0);
    // The main actor pulls an element when the puzzle is solved.
    OBJ_GameObject* player = QuietActor(Talvan::kModel);
    // The player has to be registered and in his pulling state before the solving toggle, since
    // the puzzle interrupts him at that moment.
    AI_Glob_SetObject(player, 0);
    setVar<std::int32_t>(player, "mi_State", 25);
    setVar<std::int32_t>(player, "mi_SubState", 2501);
    setVar<std::int32_t>(player, "mi_PushPullMove", 3);
    Toggle(puzzle, objects::kEventOff); // 207: the power element becomes correct
    // Toggle has already run one frame; another gives the messages sent by the puzzle time to
    // arrive before the logs are read.
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Solved"), 1);
    EXPECT_EQ(GpCodes(), std::vector<std::int32_t>{objects::kEventOn});
    EXPECT_EQ(Codes(target), std::vector<std::int32_t>{objects::kEventOn});
    EXPECT_EQ(Codes(once), std::vector<std::int32_t>{251});
    EXPECT_EQ(Codes(power).back(), objects::kEventOn);
    EXPECT_GT(Codes(links[0]).size(), initialLinkCodes) << "the links follow once powered";
    EXPECT_EQ(Codes(links[0]).back(), objects::kEventOn);
    EXPECT_EQ(var<std::int32_t>(player, "mi_PushPullMove"), -1) << "the player's pull is abandoned";
    EXPECT_FLOAT_EQ(var<float>(rewind, "mf_BlockTime"), 0.25f) << "rewinding is held back";

    // Unsolved again while he grabs an enemy: he is told to let go by his state (with no enemy to answer,
    // the grab's own complaint shows that he was).
    setVar<std::int32_t>(player, "mi_State", 26);
    setVar<std::int32_t>(player, "mi_SubState", 2600);
    // Old diagnostics are cleared so that the release complaint found below can come only from
    // this change to unsolved.
    m_diagnostics.clear();
    Toggle(puzzle, objects::kEventOn); // 206: incorrect again
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Solved"), 0);
    const std::string letGo = " Error with the enemy, must release himself from grab";
    EXPECT_NE(std::find(m_diagnostics.begin(), m_diagnostics.end(), letGo), m_diagnostics.end());
    Toggle(puzzle, objects::kEventOn);
    Frame(kStep);
    EXPECT_EQ(GpCodes(), (std::vector<std::int32_t>{objects::kEventOn, objects::kEventOff}))
        << "206 while incorrect changes nothing";
    // Solving a second time switches mi_Solved back on, but the solved-once object keeps its
    // single 251 from the first time.
    Toggle(puzzle, objects::kEventOff);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Solved"), 1);
    EXPECT_EQ(Codes(once).size(), 1u) << "solved again, not told again";
}

TEST_F(AlignPuzzleTest, ThePowerFadeSwitchesThePowerObjectsAtTheSwitchTime)
{
    OBJ_GameObject* puzzle = Puzzle();
    OBJ_GameObject* lamp = Plain();
    setVar<ObjRef>(puzzle, "mao_PowerObjectsA", RefOf(lamp));
    setVar<float>(puzzle, "mf_Fade", 1.0f); // as the data starts it: the first fade begins at 0
    // Disabling the lamp's update also hides it, which gives the starting state that the switch
    // has to undo.
    AI_Obj_SetUpdateDisabled(lamp, 1);
    Toggle(puzzle, objects::kEventOff);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_FadeDir"), 1);
    EXPECT_NE(lamp->secondFlags & OBJ_SF_HIDDEN, 0u) << "not yet at the switch time";
    // With the frame inside Toggle this makes 17 frames, about 0.57 s, just past the switch time
    // of 0.5 s.
    Frames(16, kStep);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_PowerShown"), 1);
    EXPECT_EQ(lamp->secondFlags & OBJ_SF_HIDDEN, 0u);
    // The total is now 37 frames, about 1.23 s, so the one-second fade is over and its value must
    // have stopped at exactly 1.
    Frames(20, kStep);
    EXPECT_FLOAT_EQ(var<float>(puzzle, "mf_Fade"), 1.0f);
    // The fade runs on track 2, and an empty function there means the track has been released.
    EXPECT_EQ(AI_InstanceOfObject(puzzle)->tracks[2].function, nullptr) << "the fade ended";
}

TEST_F(AlignPuzzleTest, ASolvedRestoreWithPowerTellsTheTargetsAndThePowerTarget)
{
    constexpr std::int32_t kOwner = 0x5C00E7E0;
    OBJ_GameObject* puzzle = Puzzle(kOwner);
    Turn(puzzle, 0, 1.5f);
    Turn(puzzle, 1, 1.5f);
    // Element 2 is correct here through its first range, whereas the solving test used its second;
    // either one is enough.
    Turn(puzzle, 2, 1.5f);
    Toggle(puzzle, objects::kEventOff);
    // The save event stores the flags under the owner key without removing the puzzle, so both
    // puzzles exist from here on.
    AI_RaiseEvent(puzzle, kEventSave);
    Frame(kStep);
    OBJ_GameObject* reloaded = Puzzle(kOwner);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        // The flags are read before another frame runs, so they must be restored during init and
        // start, not by new element reports.
        EXPECT_EQ(CorrectFlag(reloaded, i), 1) << i;
    }
    EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Solved"), 1);
    EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Lit"), 1);
    Frame(kStep);
    // The target's log still holds the first puzzle's messages, so only the latest entry is
    // compared.
    const auto told = Codes(target);
    EXPECT_EQ(told.back(), objects::kEventOn);
    // The first puzzle ended with an on message to this object, so a last code of 251 can come
    // only from the restored one.
    EXPECT_EQ(Codes(power).back(), 251) << "251 at initialisation with power";

    m_diagnostics.clear();
    // The default owner of -1 counts as no key, and saving then reports a diagnostic.
    OBJ_GameObject* unowned = Puzzle();
    AI_RaiseEvent(unowned, kEventSave);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"The Owner's Key is not set."});
}

TEST_F(AlignPuzzleTest, ReportsFromStrangersDisabledOrKindlessElementsAreDropped)
{
    OBJ_GameObject* puzzle = Puzzle();
    // This receiver is in none of the element slots. Its angle of 1.5 would be correct for a real
    // element, so the sender alone causes the drop.
    AI_Message stranger = objects::EventMessage(RefOf(Receiver()), 0, 0);
    stranger.f1 = 1.5f;
    AI_Msg_Send(puzzle, &stranger);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(puzzle, "mi_Sender"), -1);
    // The element is disabled after start, which shows that the flag is consulted when a report
    // arrives.
    SetAt(AI_InstanceOfObject(puzzle), kEnabled, 0, 0);
    Turn(puzzle, 0, 1.5f);
    EXPECT_EQ(CorrectFlag(puzzle, 0), 0);
    // Kind 7 is neither rotating nor two-state, so a valid angle from an enabled element still
    // changes nothing.
    SetAt(AI_InstanceOfObject(puzzle), kKinds, 1, 7);
    Turn(puzzle, 1, 1.5f);
    EXPECT_EQ(CorrectFlag(puzzle, 1), 0);
    // The total covers all three dropped reports, counted from the clearing in SetUp.
    EXPECT_EQ(m_diagnostics.size(), 2u);
}

} // namespace io_alignpuzzle_test
