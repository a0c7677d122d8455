// Leaving the ground: no action for -2 or during the roll, the turn target kept when set and cleared outside
// the ground behaviour, only the fall detaching the player and ending the air flag, the camera's sub-mode by
// the notice, and the straight fall entry.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_animated.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_leaveground_test
{
// A single bit of the dynamics flags; the tests set it through AI_Dyn_SetFlags and look at it
// alone, whatever other flags the player has.
constexpr std::uint32_t kAirFlag = 0x40000000;

// In sets the starting point: the behaviour the player is in and the action he plays. The tests
// then call one of the leaving functions directly and read the action, the step and the function
// now on track 2, so no frame has to run between the call and the checks.
class TalvanLeaveGroundTest : public TalvanAnimatedTest
{
protected:
    // The player in the behaviour on track 2, playing the action.
    void In(std::uint32_t behaviour, std::int32_t action)
    {
        AI_Function* function = Function(behaviour);
        m_instance->tracks[2].function = function;
        // The cursor belongs to the function on the track, so it is set anew with it; the old one
        // would point into the function that was there before.
        m_instance->tracks[2].cursor = AI_Flow_StartCursor(function);
        Talvan::fn_SetAction(m_ref, action);
        // The variable is set along with the action itself, so that both name the same action
        // whichever of them the called function looks at.
        Set(m_instance, Talvan::mi_CurrentAction, action);
    }
};

// Action -2 leaves 100 playing and the roll, 27, is not replaced by 40, while the third case shows
// that 40 is played otherwise. The step becomes 1042 in all three, so leaving the ground goes
// ahead even when the action stays.
TEST_F(TalvanLeaveGroundTest, NoActionForMinusTwoOrDuringTheRoll)
{
    struct Case
    {
        std::int32_t current;
        std::int32_t action;
        std::int32_t played;
    };
    for (const Case& c : {Case{100, -2, 100}, Case{27, 40, 27}, Case{100, 40, 40}})
    {
        SCOPED_TRACE(c.action);
        In(Talvan::kGroundMoveKey, c.current);
        Talvan::fn_LeaveGround(m_ref, c.action, 0, 0, -2, 0, 0, 0, 0, -1);
        EXPECT_EQ(Action(), c.played);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1042);
    }
}

// Both cases pass 1 as the third argument, the take-off, which leads to step 1041 and the take-off
// behaviour. They differ only in the behaviour the player comes from, and that alone decides
// whether the turn target survives.
TEST_F(TalvanLeaveGroundTest, ATakeOffKeepsASetTurnTargetAndOutsideTheGroundBehaviourClearsIt)
{
    struct Case
    {
        const char* what;
        std::uint32_t behaviour;
        MATH_Vector target;
        MATH_Vector expected;
    };
    const Case cases[] = {
        {"set on foot: kept", Talvan::kGroundMoveKey, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"from a hang: cleared", Talvan::kHangKey, {1.0f, 0.0f, 0.0f}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        In(c.behaviour, 100);
        Set(m_instance, Talvan::mv_TurnTarget, c.target);
        Talvan::fn_LeaveGround(m_ref, 33, 1, 0, -2, 0, 0, 0, 0, -1);
        const MATH_Vector target = Get(m_instance, Talvan::mv_TurnTarget);
        EXPECT_EQ(target.x, c.expected.x);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1041);
        EXPECT_EQ(m_instance->tracks[2].function, Function(Talvan::kJumpTakeOffKey));
    }
}

TEST_F(TalvanLeaveGroundTest, OnlyTheFallDetachesThePlayerAndEndsTheAirFlag)
{
    for (const std::int32_t takeOff : {1, 0})
    {
        SCOPED_TRACE(takeOff);
        In(Talvan::kGroundMoveKey, 100);
        OBJ_GameObject* carrier = Plain();
        AI_Obj_AttachToFather(m_player, carrier);
        // The flag is set first so that its loss in the fall can be seen; the take-off has to
        // leave both it and the carrier in place.
        AI_Dyn_SetFlags(m_player, kAirFlag, 0);
        Talvan::fn_LeaveGround(m_ref, 33, takeOff, 0, -2, 0, 0, 0, 0, -1);
        EXPECT_EQ(AI_Obj_GetFatherOrNull(m_player) == carrier, takeOff == 1);
        // With nothing to set and nothing to clear the call changes no flag and serves only to
        // read them.
        EXPECT_EQ((AI_Dyn_SetFlags(m_player, 0, 0) & kAirFlag) != 0, takeOff == 1);
        // The take-off leaves the player attached, so he is freed here before the next pass
        // attaches him to a new carrier.
        AI_Obj_DetachFromFather(m_player);
    }
}

// With the notice the mode is 3 when mb_HangTargetSet is set and 1 when it is clear; without the
// notice the set flag gives 2.
TEST_F(TalvanLeaveGroundTest, TheCameraSubModeFollowsTheNoticeAndItsFlags)
{
    struct Case
    {
        std::int32_t notify;
        std::int32_t flag;
        std::int32_t mode;
    };
    for (const Case& c : {Case{1, 1, 3}, Case{1, 0, 1}, Case{0, 1, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.notify << " " << c.flag);
        Set(m_instance, Talvan::mb_HangTargetSet, c.flag);
        Talvan::fn_SetCameraAirMode(m_ref, c.notify);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CommAction), 2);
        EXPECT_EQ(Get(m_instance, Talvan::mi_CameraMode), c.mode);
    }
}

// This entry ends in step 1043 with the air behaviour on track 2, unlike the fall through
// fn_LeaveGround, which ends in 1042. Camera mode 1 is the one the test above gets for a notice
// with the flag clear.
TEST_F(TalvanLeaveGroundTest, TheStraightFallEntryPlaysItsActionInStepTenFortyThree)
{
    In(Talvan::kHangKey, 100);
    Talvan::fn_EnterFallWithAction(m_ref, 159);
    EXPECT_EQ(Action(), 159);
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), 4);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1043);
    EXPECT_EQ(m_instance->tracks[2].function, Function(Talvan::kAirKey));
    EXPECT_EQ(Get(m_instance, Talvan::mi_CameraMode), 1) << "the camera told by message";
}

} // namespace talvan_leaveground_test
