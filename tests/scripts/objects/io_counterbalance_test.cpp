// The counterbalance: the side stood on sinks while the other rises, both come back to the middle when
// nobody stands on them; the receivers and event objects told, its stop, and its guards.
#include "scripts/objects/io_counterbalance.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace io_counterbalance_test
{
// A power of two, so steps add up without rounding.
constexpr float kStep = 1.0f / 16.0f;
constexpr std::int32_t kMsgToReceiver = 333;
// These handles find each array by its name in the model's variable table; a test then picks the
// element by index.
const auto kRightPlatforms = RunOf<std::uint32_t>(IO_CounterBalance::kVars, "mao_RHS_Platform");
const auto kLeftPlatforms = RunOf<std::uint32_t>(IO_CounterBalance::kVars, "mao_LHS_Platform");
const auto kRightTravel = RunOf<float>(IO_CounterBalance::kVars, "maf_RHS_Travel");
const auto kLeftTravel = RunOf<float>(IO_CounterBalance::kVars, "maf_LHS_Travel");
const auto kRightUp = RunOf<float>(IO_CounterBalance::kVars, "maf_RHS_SpeedUp");
const auto kRightDown = RunOf<float>(IO_CounterBalance::kVars, "maf_RHS_SpeedDown");
const auto kLeftSpeed = RunOf<float>(IO_CounterBalance::kVars, "maf_LHS_Speed");
const auto kRightReceivers = RunOf<std::uint32_t>(IO_CounterBalance::kVars, "mao_RHS_Receiver");
const auto kRightIds = RunOf<std::int32_t>(IO_CounterBalance::kVars, "mai_RHS_MsgId");
const auto kRightOnce = RunOf<std::int32_t>(IO_CounterBalance::kVars, "mai_RHS_Once");
const auto kRightEventObjects = RunOf<std::uint32_t>(IO_CounterBalance::kVars, "mao_RHS_EventObject");
const auto kRightEventKinds = RunOf<std::int32_t>(IO_CounterBalance::kVars, "mai_RHS_EventKind");

// Builds a balance with one platform a side and keeps the platforms and receivers in members, so a
// test can move the puppet on and off and read heights and messages. Balance() must be called
// before those members are used.
class CounterBalanceTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_CounterBalance::kModel});
        Frame(kStep);
    }
    // The position given here becomes the base of the platform's travel, so it has to be set
    // before the balance is initialised.
    OBJ_GameObject* PlatformAt(const MATH_Vector& at)
    {
        OBJ_GameObject* platform = Plain();
        AI_Obj_ChangeExtendedFlags(platform, 0x100, 0);
        AI_Obj_SetPosition(platform, at);
        return platform;
    }
    // One platform a side, travel 4: the right one at x = 0 moving at 2 up and down, the left one at
    // x = 5 at the common speed 4; a receiver told once and one told each time, an event object of kind 1.
    OBJ_GameObject* Balance(float rightTravel = 4.0f)
    {
        // Created without its events, since the platforms, travels and speeds must be in place
        // before init and start are raised at the end of this function.
        OBJ_GameObject* balance = Actor(IO_CounterBalance::kModel, false);
        AI_Obj_ChangeExtendedFlags(balance, 0x1000, 0);
        AI_Instance* self = AI_InstanceOfObject(balance);
        right = PlatformAt({0, 0, 0});
        left = PlatformAt({5, 0, 0});
        SetAt(self, kRightPlatforms, 0, RefOf(right));
        // The left platform sits in element 1, not 0, so its travel and speed must use index 1
        // too: arrays of one side belong together by index. The elements left empty must be passed
        // over.
        SetAt(self, kLeftPlatforms, 1, RefOf(left));
        SetAt(self, kRightTravel, 0, rightTravel);
        SetAt(self, kLeftTravel, 1, 4.0f);
        SetAt(self, kRightUp, 0, 2.0f);
        SetAt(self, kRightDown, 0, 2.0f);
        SetAt(self, kLeftSpeed, 1, 4.0f);
        once = Receiver();
        always = Receiver();
        eventObject = Receiver();
        SetAt(self, kRightReceivers, 0, RefOf(once));
        // Element 3 has the same id as element 0 but no once flag, so the two receivers differ
        // only in how often they are told.
        SetAt(self, kRightReceivers, 3, RefOf(always));
        SetAt(self, kRightIds, 0, kMsgToReceiver);
        SetAt(self, kRightIds, 3, kMsgToReceiver);
        SetAt(self, kRightOnce, 0, 1);
        SetAt(self, kRightEventObjects, 1, RefOf(eventObject));
        SetAt(self, kRightEventKinds, 1, 1);
        setVar<std::int32_t>(balance, "mk_owner", AI_Obj_GetKey(balance));
        AI_RaiseEvent(balance, kEventInit);
        AI_RaiseEvent(balance, kEventStart);
        return balance;
    }
    static float Z(OBJ_GameObject* object) { return PositionOf(RefOf(object)).z; }
    // Counts over the whole test so far, not since the last call; each comparison adds 1 or 0.
    int Got(OBJ_GameObject* receiver, std::int32_t id) const
    {
        int count = 0;
        for (const ReceivedMessage& r : Received())
        {
            count += r.receiver == receiver && r.message.id == id;
        }
        return count;
    }
    // Standing on a platform means being attached to it as a child, so no collision or walking is
    // needed.
    void StandOn(OBJ_GameObject* platform) { AI_Obj_AttachToFather(Puppet(), platform); }
    void StepOff() { AI_Obj_DetachFromFather(Puppet()); }

    OBJ_GameObject* right = nullptr;
    OBJ_GameObject* left = nullptr;
    OBJ_GameObject* once = nullptr;
    OBJ_GameObject* always = nullptr;
    OBJ_GameObject* eventObject = nullptr;
};

TEST_F(CounterBalanceTest, TheSideStoodOnSinksTheOtherRisesAndBothComeBackToTheMiddle)
{
    OBJ_GameObject* balance = Balance();
    // The travel is 4 from a base of 0, so the middle is 2.
    EXPECT_FLOAT_EQ(Z(right), 2.0f) << "placed at the middle of its travel";
    EXPECT_FLOAT_EQ(Z(left), 2.0f);
    AI_Msg_SendId(balance, objects::kMsgSwitchOn, 0);
    Frames(6, kStep);
    EXPECT_EQ(var<std::int32_t>(balance, "mi_AtMiddle"), 1) << "nobody on it: at the middle";
    EXPECT_EQ(var<std::int32_t>(balance, "mi_State"), 1);

    StandOn(right);
    Frames(4, kStep);
    EXPECT_LT(Z(right), 2.0f);
    EXPECT_GT(Z(left), 2.0f);
    // From the middle each side has 2 units to go. At speed 2 the right needs one second, 16
    // steps, and at speed 4 the left needs half that, so 24 steps in all leave room to spare.
    Frames(20, kStep);
    // The ends are compared exactly, because a platform must stop on its limit and not a fraction
    // past it; the return to the middle below allows rounding.
    EXPECT_EQ(Z(right), 0.0f) << "exactly at its lowest point";
    EXPECT_EQ(Z(left), 4.0f) << "exactly at its highest point";
    EXPECT_EQ(var<std::int32_t>(balance, "mi_AtEnd"), 1);
    // Only one event is sent although the puppet stays on for many frames. Kind 1 arrives as the
    // on event.
    ASSERT_EQ(Got(eventObject, objects::kMsgEvent), 1);
    for (const ReceivedMessage& r : Received())
    {
        if (r.receiver == eventObject)
        {
            EXPECT_EQ(r.message.i1, objects::kEventOn);
            EXPECT_EQ(r.message.object, RefOf(balance)) << "the counterweight as object";
            EXPECT_EQ(r.message.sender, RefOf(eventObject)) << "the event object itself as sender";
        }
    }

    StepOff();
    Frames(24, kStep);
    EXPECT_FLOAT_EQ(Z(right), 2.0f);
    EXPECT_FLOAT_EQ(Z(left), 2.0f);
    StandOn(right);
    Frames(2, kStep);
    // Both receivers were told at the first stepping on. Two frames after the second, only the one
    // without the flag has another message, so it is sent on stepping on and not on reaching the
    // end.
    EXPECT_EQ(Got(once, kMsgToReceiver), 1) << "its once flag";
    EXPECT_EQ(Got(always, kMsgToReceiver), 2) << "each time its side is stood on";

    AI_Msg_SendId(balance, objects::kMsgSwitchOff, 0);
    // Gives the message time to take effect before the height is noted; the puppet still stands on
    // the right platform, so without the stop it would keep sinking.
    Frames(2, kStep);
    const float stopped = Z(right);
    Frames(8, kStep);
    EXPECT_EQ(Z(right), stopped) << "stopped where it was";
}

TEST_F(CounterBalanceTest, APlatformWithoutTravelStaysAtItsBaseAndItsSideIsDoneAtOnce)
{
    // With no travel the middle and both ends are all the base, so the right platform stays at 0
    // throughout.
    OBJ_GameObject* balance = Balance(0.0f);
    EXPECT_EQ(Z(right), 0.0f);
    setVar<std::int32_t>(balance, "mi_StopAfterRHS", 1);
    AI_Msg_SendId(balance, objects::kMsgSwitchOn, 0);
    StandOn(right);
    Frames(16, kStep);
    EXPECT_EQ(Z(right), 0.0f);
    // The stop does not cut the left side short: it still rises its full way to 4 first.
    EXPECT_EQ(Z(left), 4.0f);
    EXPECT_EQ(var<std::int32_t>(balance, "mi_Stop"), 1) << "stops for good once the right side went down";
    // Once stopped for good, tracks 2 and 3 hold no behaviour at all.
    EXPECT_EQ(AI_InstanceOfObject(balance)->tracks[2].function, nullptr);
    EXPECT_EQ(AI_InstanceOfObject(balance)->tracks[3].function, nullptr);
}

TEST_F(CounterBalanceTest, AnEndSoundIndexOutsideThePairIsReportedWithTheRightSidesText)
{
    OBJ_GameObject* balance = Balance();
    // The nearest values on each side of the valid indexes 0 and 1.
    for (const std::int32_t index : {-1, 2})
    {
        // Cleared each time so that the comparison proves exactly one report per call.
        m_diagnostics.clear();
        IO_CounterBalance::fn_LHS_PlaySound_End(RefOf(balance), index);
        EXPECT_EQ(m_diagnostics,
                  std::vector<std::string>{"IO_CounterBalance - fn_RHS_PlaySound_End - Index out of range."});
    }
}

} // namespace io_counterbalance_test
