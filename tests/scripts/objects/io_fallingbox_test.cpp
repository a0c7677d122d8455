// The falling box: started, it drops at its speed until its offset from the start reaches the drop to its
// resting copy, which then replaces it; it tells its start and landing receivers (delayed when asked),
// stops where it is on 111, stays landed after a reload and puts its visuals back in line after a rewind.
#include "scripts/objects/io_fallingbox.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace scripts;

namespace io_fallingbox_test
{
// At speed 2 a frame moves the box 2/30, about 0.067, so the drop of 3 takes about 45 frames; the
// frame counts in the tests below are chosen from this.
constexpr float kStep = 1.0f / 30.0f;
constexpr std::int32_t kStartId = 301;
constexpr std::int32_t kLandId = 302;
// These handles find the array variables by name in the model's variable table, so that Box can
// fill an element by index. Index 0 of the ids, the targets and the start delay together describes
// one receiver.
const auto kStartDelay = ArrayOf<float>(IO_FallingBox::kVars, "maf_StartDelay");
const auto kStartIds = RunOf<std::int32_t>(IO_FallingBox::kVars, "mai_StartMsgId");
const auto kStartTargets = RunOf<ObjRef>(IO_FallingBox::kVars, "mao_StartTargets");
const auto kLandIds = RunOf<std::int32_t>(IO_FallingBox::kVars, "mai_LandMsgId");
const auto kLandTargets = RunOf<ObjRef>(IO_FallingBox::kVars, "mao_LandTargets");

class FallingBoxTest : public ScriptTest
{
protected:
    // The rest copy must exist before Box runs, since Box stores a reference to it. Its z of 2
    // against the box's 5 gives the drop of -3.
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_FallingBox::kModel});
        receiver = Receiver();
        rest = Plain();
        AI_Obj_SetPosition(rest, {0.0f, 0.0f, 2.0f});
    }
    // A box at z 5 falling at 2 a second to its rest copy 3 below, one start and one landing receiver.
    OBJ_GameObject* Box(std::int32_t owner = -1, float startDelay = 0.0f)
    {
        // The variables are filled in before the two events are raised, because the set-up works
        // from them: the drop is already -3 when Box returns.
        OBJ_GameObject* box = Actor(IO_FallingBox::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(box);
        AI_Obj_SetPosition(box, {0.0f, 0.0f, 5.0f});
        setVar<float>(box, "mf_Speed", 2.0f);
        setVar<ObjRef>(box, "mo_Rest", RefOf(rest));
        setVar<std::int32_t>(box, "mk_owner", owner);
        SetAt(self, kStartIds, 0, kStartId);
        SetAt(self, kStartTargets, 0, RefOf(receiver));
        SetAt(self, kStartDelay, 0, startDelay);
        SetAt(self, kLandIds, 0, kLandId);
        SetAt(self, kLandTargets, 0, RefOf(receiver));
        AI_RaiseEvent(box, kEventInit);
        AI_RaiseEvent(box, kEventStart);
        return box;
    }
    // Counts over the messages received since the scene opened, so a test that wants to see
    // nothing new compares with an earlier count.
    int Count(std::int32_t id) const
    {
        int n = 0;
        for (const ReceivedMessage& r : Received())
        {
            n += r.receiver == receiver && r.message.id == id;
        }
        return n;
    }
    static bool Hidden(const OBJ_GameObject* object) { return (object->secondFlags & OBJ_SF_HIDDEN) != 0; }
    static float Z(OBJ_GameObject* object) { return PositionOf(RefOf(object)).z; }

    OBJ_GameObject* receiver = nullptr;
    OBJ_GameObject* rest = nullptr;
};

TEST_F(FallingBoxTest, ItDropsAtItsSpeedAndTheRestCopyTakesItsPlaceOnTheFirstFrameAtTheDrop)
{
    OBJ_GameObject* box = Box();
    EXPECT_FLOAT_EQ(var<float>(box, "mf_Drop"), -3.0f);
    EXPECT_TRUE(Hidden(rest)) << "hidden at set-up";
    AI_Msg_SendId(box, objects::kMsgSwitchOn, 0);
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(box, "mi_Falling"), 1);
    int frames = 0;
    // The limit of 200 frames, more than four times the 45 expected, ends the loop when the box
    // never lands; the checks after it then fail instead of the test hanging.
    while (var<std::int32_t>(box, "mi_Landed") == 0 && frames < 200)
    {
        const float before = Z(box);
        // A new start is sent before each frame of the fall. If the box took it, the start
        // receiver would hear more than one message, which the count of 1 below rules out.
        AI_Msg_SendId(box, objects::kMsgEvent, objects::kEventOn);
        Frame(kStep);
        ++frames;
        if (var<std::int32_t>(box, "mi_Landed") == 0)
        {
            EXPECT_NEAR(before - Z(box), 2.0f * kStep, 1e-4f);
        }
        else
        {
            // On the landing frame the offset reached by the frame before is compared with the
            // drop, and the swap is made without a further step. The offset must therefore lie
            // between -3 and one step past it, about -3.067.
            EXPECT_EQ(Z(box), before) << "the landing frame does not move it";
            EXPECT_LE(before - 5.0f, -3.0f) << "landed at or past the drop";
            EXPECT_GT(before - 5.0f, -3.0f - 2.0f * kStep) << "on the first frame that reached it";
        }
    }
    // A drop of 3 at speed 2 takes 1.5 s. The tolerance of two and a half frames leaves room for
    // the landing frame, which moves nothing, and for rounding.
    EXPECT_NEAR(frames * kStep, 1.5f, 2.5f * kStep) << "about a second and a half";
    Frame(kStep); // the receiver runs before the box
    EXPECT_EQ(Count(kStartId), 1) << "a start while falling is ignored";
    EXPECT_EQ(Count(kLandId), 1);
    EXPECT_TRUE(Hidden(box));
    EXPECT_FALSE(Hidden(rest));
    EXPECT_EQ(var<std::int32_t>(box, "mi_Falling"), 0);
    EXPECT_EQ(AI_InstanceOfObject(box)->tracks[2].function, nullptr);
}

TEST_F(FallingBoxTest, AStopLeavesItWhereItIsAndALaterStartGoesOnToTheSameDrop)
{
    OBJ_GameObject* box = Box();
    AI_Msg_SendId(box, objects::kMsgSwitchOn, 0);
    Frames(10, kStep);
    AI_Msg_SendId(box, objects::kMsgEvent, objects::kEventOff);
    Frame(kStep);
    // Taken after the frame that handles the stop, so the five frames that follow must leave z
    // exactly equal, with no tolerance.
    const float stopped = Z(box);
    Frames(5, kStep);
    EXPECT_EQ(Z(box), stopped);
    EXPECT_LT(stopped, 5.0f);
    AI_Msg_SendId(box, objects::kMsgSwitchOn, 0);
    // Sixty frames are 2 s, more than the whole drop needs, so what is left of it after the first
    // ten frames surely fits.
    Frames(60, kStep);
    EXPECT_EQ(var<std::int32_t>(box, "mi_Landed"), 1);
    // The offset still counts from the first start at z 5, so the box lands at 2 or just below.
    // Measured from where it stopped, the drop would end near -1 instead.
    EXPECT_LE(Z(box), 2.0f);
    // The start after a stop tells the receiver again, unlike a start during the fall.
    EXPECT_EQ(Count(kStartId), 2);
}

TEST_F(FallingBoxTest, AStartDelayHoldsThatMessageBack)
{
    OBJ_GameObject* box = Box(-1, 0.5f);
    AI_Msg_SendId(box, objects::kMsgSwitchOn, 0);
    Frame(kStep);
    EXPECT_EQ(Count(kStartId), 0);
    // The delay of 0.5 s is 15 frames. After 1 + 12 = 13 frames about 0.43 s have passed and
    // nothing may have arrived; six more make 19 frames, about 0.63 s, and the message must be
    // there.
    Frames(12, kStep);
    EXPECT_EQ(Count(kStartId), 0);
    Frames(6, kStep);
    EXPECT_EQ(Count(kStartId), 1) << "half a second later";
}

TEST_F(FallingBoxTest, ALandedBoxStaysLandedAfterAReloadWithoutTellingAgain)
{
    // Both boxes are given this same owner: the first saves its state under it and the second
    // finds it there.
    constexpr std::int32_t kOwner = 0x5C00E7C0;
    OBJ_GameObject* box = Box(kOwner);
    AI_Msg_SendId(box, objects::kMsgSwitchOn, 0);
    Frames(60, kStep);
    ASSERT_EQ(var<std::int32_t>(box, "mi_Landed"), 1);
    AI_Msg_SendId(box, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frame(kStep);
    const int landings = Count(kLandId);
    // Disabling the copy undoes what the first landing did to it, so its being shown at the end is
    // the work of the reloaded box.
    AI_Obj_SetUpdateDisabled(rest, 1);
    OBJ_GameObject* reloaded = Box(kOwner);
    Frames(3, kStep);
    EXPECT_EQ(var<std::int32_t>(reloaded, "mi_Landed"), 1);
    EXPECT_TRUE(Hidden(reloaded));
    EXPECT_FALSE(Hidden(rest));
    EXPECT_EQ(Count(kLandId), landings);
    EXPECT_EQ(AI_InstanceOfObject(reloaded)->tracks[2].function, nullptr);
}

TEST_F(FallingBoxTest, WithoutAnOwnerTheLoadTellsTheHookAndTheBoxHangs)
{
    // Empties what the fixture gathered before, so that the comparison below sees just what
    // loading this box reports.
    m_diagnostics.clear();
    OBJ_GameObject* box = Box();
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"IO Box: Object has no mk_owner to use to save it's data"});
    AI_Msg_SendId(box, objects::kMsgNotify, objects::kNotifyCheckpoint);
    Frame(kStep);
    EXPECT_EQ(m_diagnostics.size(), 1u) << "the save is skipped silently";
    EXPECT_EQ(var<std::int32_t>(box, "mi_Landed"), 0);
    EXPECT_FALSE(Hidden(box));
}

TEST_F(FallingBoxTest, TheRewindReconciliationUndoesALandingOrAFall)
{
    OBJ_GameObject* box = Box();
    // Rewound to a frame of the fall after the landing: the box is shown again.
    setVar<std::int32_t>(box, "mi_Landed", 1);
    // Landed and falling together is the mix a rewind can leave: the variables are back in the
    // fall while the visuals still show the landing. Event 7 has to settle it in favour of the
    // fall.
    setVar<std::int32_t>(box, "mi_Falling", 1);
    AI_Obj_SetUpdateDisabled(box, 1);
    AI_Obj_SetUpdateDisabled(rest, 0);
    AI_RaiseEvent(box, 7);
    EXPECT_FALSE(Hidden(box));
    EXPECT_TRUE(Hidden(rest));
    EXPECT_EQ(var<std::int32_t>(box, "mi_Landed"), 0);
    // Rewound to before the fall: the started mark goes.
    setVar<std::int32_t>(box, "mi_Falling", 0);
    // The step above has cleared the landed mark, so here the box is started but neither falling
    // nor landed, and event 7 takes the started mark away.
    setVar<std::int32_t>(box, "mi_Started", 1);
    AI_RaiseEvent(box, 7);
    EXPECT_EQ(var<std::int32_t>(box, "mi_Started"), 0);
}

} // namespace io_fallingbox_test
