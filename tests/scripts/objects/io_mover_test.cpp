// The mover: its parts reach their ends exactly over their times, it tells its linked objects and the GPs,
// starts once, jumps to a step, and its parts come back where they were after a reload.
#include "scripts/objects/io_mover.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "tests/support/io_manager_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace scripts;

namespace io_mover_test
{
// An eighth of a second is exact in binary, so frame times add up without rounding and 8 frames
// are exactly one second.
constexpr float kStep = 0.125f;
// These handles find the mover's lists by variable name, and the fixture then fills them by slot
// number.
const auto kParts = RunOf<std::uint32_t>(IO_Mover::kVars, "mao_Parts");
const auto kCodes = RunOf<std::int32_t>(IO_Mover::kVars, "mai_AxisCode");
const auto kDurations = ArrayOf<float>(IO_Mover::kVars, "maf_Duration");
const auto kDistances = ArrayOf<float>(IO_Mover::kVars, "maf_Distance");
const auto kNotify = RunOf<std::uint32_t>(IO_Mover::kVars, "mao_Notify");

// Each call to Mover replaces part, first and second, so Height and the message checks refer to
// the mover made last. A test that needs an earlier mover's part has to keep its own pointer.
class MoverTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        OpenScene({&IO_Mover::kModel, &IO_Manager::kModel}, {IO_Manager::kObjectKey});
        StartIoManager();
        Frame(kStep);
    }
    // A mover of id 31 with one part at (0, 0, 1) translating along its local +Z over the distance and the
    // seconds, and two linked objects.
    OBJ_GameObject* Mover(float distance, float seconds, std::int32_t owner = -1)
    {
        OBJ_GameObject* mover = Actor(IO_Mover::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(mover);
        part = Plain();
        // With sight along world X and up along world Z, the part's local +Z is the world's Z, so
        // the distance travelled can be read from its height alone.
        AI_Obj_SetSightAndUp(part, {1, 0, 0}, {0, 0, 1});
        AI_Obj_SetPosition(part, {0, 0, 1});
        SetAt(self, kParts, 0, RefOf(part));
        SetAt(self, kCodes, 0, 3);
        SetAt(self, kDurations, 0, seconds);
        SetAt(self, kDistances, 0, distance);
        first = Receiver();
        second = Receiver();
        SetAt(self, kNotify, 0, RefOf(first));
        SetAt(self, kNotify, 1, RefOf(second));
        setVar<std::int32_t>(mover, "mi_IOId", 31);
        setVar<std::int32_t>(mover, "mk_owner", owner);
        // The events come last, since the start must find the parts, linked objects, id and owner
        // already filled in.
        AI_RaiseEvent(mover, kEventInit);
        AI_RaiseEvent(mover, kEventStart);
        return mover;
    }
    // Takes off the starting height of 1, so the result is the distance travelled: 0 at rest and 4
    // at the end of a 4-unit move.
    float Height() { return PositionOf(RefOf(part)).z - 1.0f; }
    OBJ_GameObject* part = nullptr;
    OBJ_GameObject* first = nullptr;
    OBJ_GameObject* second = nullptr;
};

TEST_F(MoverTest, ItsPartReachesItsEndExactlyAndItTellsItsLinkedObjectsAndTheGPs)
{
    OBJ_GameObject* mover = Mover(4.0f, 2.0f);
    // Two different start messages go out before a frame runs. The mover has to treat them as one
    // start, which the single report counted below proves.
    AI_Msg_SendFull(mover, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, objects::kEventOn, 0);
    AI_Msg_SendId(mover, objects::kMsgSwitchOn, 0);
    Frame(kStep);
    const float started = AI_Time_GetCurrent();
    // The small tolerance stops rounding in the clock from adding a ninth frame. After one of its
    // two seconds the part should be at 4 * 1 / 2 = 2.
    while (AI_Time_GetCurrent() - started < 1.0f - 1e-4f)
    {
        Frame(kStep);
    }
    EXPECT_NEAR(Height(), 2.0f, 1e-4f) << "half way after half its time";
    // Twelve frames are 1.5 s, which takes the total to 2.5 s, past the 2-s move. A part that
    // overshot its end would show here.
    Frames(12, kStep);
    EXPECT_FLOAT_EQ(Height(), 4.0f) << "exactly at its end";
    EXPECT_EQ(var<std::int32_t>(mover, "mb_Done"), 1);
    // The frame number is copied from the record itself, so this checks that there is one message
    // and what its code is, not when it arrived.
    EXPECT_EQ(Told(first), (std::vector<std::pair<int, std::int32_t>>{{Told(first)[0].first, objects::kEventOn}}));
    EXPECT_EQ(Told(second).size(), 1u);
    const auto told = Told(gp);
    EXPECT_EQ(std::count_if(told.begin(), told.end(), [](const auto& t) { return t.second == objects::kEventReport; }),
              1)
        << "two starts in one frame start it once";
    EXPECT_EQ(told.front().second, objects::kEventRequest) << "it asked for its state at its start";
    AI_Msg_SendId(mover, objects::kMsgSwitchOn, 0);
    Frames(4, kStep);
    EXPECT_FLOAT_EQ(Height(), 4.0f) << "a done mover that does not repeat ignores a start";
}

TEST_F(MoverTest, APartWithoutADurationArrivesAtOnceAndOneThatIgnoresOffStaysOnIt)
{
    OBJ_GameObject* quick = Mover(3.0f, 0.0f);
    // With a duration of zero there is no time to divide by, so the part has to land on its end
    // within these few frames.
    AI_Msg_SendId(quick, objects::kMsgSwitchOn, 0);
    Frames(3, kStep);
    EXPECT_FLOAT_EQ(Height(), 3.0f);
    OBJ_GameObject* deaf = Mover(3.0f, 1.0f);
    setVar<std::int32_t>(deaf, "mb_IgnoreOff", 1);
    AI_Msg_SendFull(deaf, objects::kMsgEvent, nullptr, nullptr, {}, {}, 0, 0, objects::kEventOff, 0);
    // 1.5 s is longer than the 1-s move, so a mover that had started would have carried its part
    // away by now.
    Frames(12, kStep);
    EXPECT_FLOAT_EQ(Height(), 0.0f) << "2/207 does not start it";
}

TEST_F(MoverTest, AStepJumpsItsPartsAndASavedMoverComesBackWhereItWas)
{
    struct Case
    {
        std::int32_t step, expected;
    };
    // The message counts steps from 1 and mi_Step from 0, with 2 as the highest. Message 1 gives
    // step 0 and height 2, message 3 gives step 2 and height 6, and message 5 is held at step 2 as
    // well.
    for (const Case c : {Case{5, 2}, Case{1, 0}, Case{3, 2}})
    {
        SCOPED_TRACE(c.step);
        OBJ_GameObject* mover = Mover(2.0f, 1.0f);
        AI_Msg_SendFull(mover, 119, nullptr, nullptr, {}, {}, 0, 0, c.step, 0);
        Frames(2, kStep);
        EXPECT_EQ(var<std::int32_t>(mover, "mi_Step"), c.expected);
        EXPECT_FLOAT_EQ(Height(), 2.0f * static_cast<float>(c.expected + 1)) << "(step + 1) distances";
    }

    constexpr std::int32_t kOwner = 0x5C00E760;
    OBJ_GameObject* mover = Mover(2.0f, 0.5f, kOwner);
    AI_Msg_SendId(mover, objects::kMsgSwitchOn, 0);
    // One second covers the half-second move, so the checkpoint saves a finished mover and not one
    // on its way.
    Frames(8, kStep);
    ASSERT_EQ(var<std::int32_t>(mover, "mb_Done"), 1);
    AI_Msg_SendId(mover, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frames(2, kStep);
    std::int32_t saved = 0;
    IO_Mover::fn_HasSavedState(RefOf(mover), &saved);
    EXPECT_EQ(saved, 1);
    // Mover builds a new part at the starting height, and no frame runs before the checks. The
    // height of 2 therefore comes from the mover's own start, which moves the part to its saved
    // place.
    OBJ_GameObject* reloaded = Mover(2.0f, 0.5f, kOwner);
    EXPECT_EQ(var<std::int32_t>(reloaded, "mb_Done"), 1);
    EXPECT_FLOAT_EQ(Height(), 2.0f) << "its part jumped to where it was";
}

} // namespace io_mover_test
