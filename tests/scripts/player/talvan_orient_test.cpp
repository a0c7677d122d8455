// The orient-to-object steps and the animation-driven motion.
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_orient_test
{
// Calls the orient and motion functions directly and checks what they store or where they put the
// player; no frame is run, so the behaviour itself never plays here. The orient steps are kept in
// two slots of parallel arrays, filled one step at a time, and starting a step records where the
// player sets out from. The motion functions work on a progress from 0 to 1 that is remembered
// between calls, so a motion has to be prepared before its first step and the results depend on
// the order of the calls.
constexpr MATH_Vector kNullPoint{100000.0f, 100000.0f, 100000.0f};

class TalvanOrientTest : public TalvanTest
{
protected:
    void SetUp() override
    {
        TalvanTest::SetUp();
        // Away from the origin, so that a world position and one relative to a father cannot be
        // mistaken for each other.
        AI_Obj_SetPosition(m_player, {1.0f, 2.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    }
};

TEST_F(TalvanOrientTest, StepsAreStoredRelativeToTheFatherExceptTheNullPoint)
{
    OBJ_GameObject* father = Plain();
    AI_Obj_SetPosition(father, {10.0f, 0.0f, 0.0f});
    AI_Obj_AttachToFather(m_player, father);
    // Drops whatever the set-up reported, because the count below must come from the two calls
    // alone.
    m_diagnostics.clear();
    Talvan::fn_TransitionToBhv_OrientToObject(m_ref, 0, kNullPoint, {0.0f, 1.0f, 0.0f}, {}, 0.5f, 7, 1, nullptr, 9);
    // The time of 0 is reported but the step is still written: its world target 12 becomes 12 - 10
    // = 2 from the father.
    Talvan::fn_TransitionToBhv_OrientToObject(m_ref, 1, {12.0f, 1.0f, 0.0f}, {}, {}, 0.0f, -2, 0, nullptr, -2);
    EXPECT_EQ(Get(m_instance, Talvan::mo_OrientFather), RefOf(father));
    // Made relative like any other point it would read 99990 and no longer be recognised as null.
    EXPECT_EQ(GetAt(m_instance, Talvan::mav_BlendToPos, 0).x, 100000.0f) << "the null point stays";
    EXPECT_FLOAT_EQ(GetAt(m_instance, Talvan::mav_BlendToPos, 1).x, 2.0f) << "relative to the father";
    EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 0), 7);
    EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionB, 0), 9);
    // This array holds the duration of each orient step.
    EXPECT_EQ(GetAt(m_instance, Talvan::maf_JumpParams, 1), 0.0f) << "kept though reported";
    ASSERT_EQ(m_diagnostics.size(), 1u);
    EXPECT_EQ(m_diagnostics[0], "Talvan->fn_TransitionToBhv_OrientToObject : f_Time <= 0.0.");
    // A third step has no slot: nothing is written.
    Talvan::fn_TransitionToBhv_OrientToObject(m_ref, 2, {}, {}, {}, 1.0f, 5, 0, nullptr, 5);
    // Slot 1 keeps the -2 of the second call; a 5 would mean that the index had been cut to the
    // last slot.
    EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, 1), -2);

    // The start record is kept relative to the father too.
    Set(m_instance, Talvan::mi_OrientStep, 1);
    Talvan::fn_StartOrientStep(m_ref, 0, 1);
    // The player stands at x = 1 and the father at x = 10, so the start is recorded as -9.
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_BlendFromPos).x, Position().x - 10.0f);
    EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStopMotion), 1);
    AI_Obj_DetachFromFather(m_player);
}

TEST_F(TalvanOrientTest, StepCountsOutsideOneToTwoAreReportedAndStored)
{
    // The bad counts 0, 3 and -1 are stored as they are, so code that reads the count cannot rely
    // on it being 1 or 2.
    for (std::int32_t count : {1, 2, 0, 3, -1})
    {
        m_diagnostics.clear();
        // Set to 1 beforehand, so that the return to 0 is the work of the call.
        Set(m_instance, Talvan::mi_OrientStep, 1);
        Talvan::fn_SetNbBhv_OrientToObjectTransitions(m_ref, count);
        EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStepCount), count);
        EXPECT_EQ(Get(m_instance, Talvan::mi_OrientStep), 0);
        EXPECT_EQ(m_diagnostics.size(), count == 1 || count == 2 ? 0u : 1u) << count;
    }
}

TEST_F(TalvanOrientTest, ResetStepsAndAStartThatRunsTheOrientBehaviour)
{
    Talvan::fn_ResetOrientSteps(m_ref);
    KeyCache<1> ground({{type::Function, Talvan::kGroundMoveKey}});
    ground.Refresh();
    // Without this stop, a key that finds no function could match an empty slot below, null
    // against null.
    ASSERT_NE(ground.Function(0), nullptr);
    for (std::int32_t step : {0, 1})
    {
        // A reset step lasts one second rather than 0, the value that is reported when a step is
        // set.
        EXPECT_EQ(GetAt(m_instance, Talvan::maf_JumpParams, step), 1.0f);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionA, step), -2);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotActionB, step), -2);
        EXPECT_EQ(GetAt(m_instance, Talvan::mai_BlendSlotCount, step), 0);
        // The slot keeps the behaviour as a 32-bit address, so the pointer is converted before
        // comparing.
        EXPECT_EQ(GetAt(m_instance, Talvan::map_BlendSlotBehaviour, step), ADDR32_FromPtr(ground.Function(0)))
            << "the steps end on foot";
    }
    KeyCache<1> orient({{type::Function, Talvan::kOrientToObjectKey}});
    orient.Refresh();
    ASSERT_NE(orient.Function(0), nullptr);
    Talvan::fn_StartOrientStep(m_ref, 1, 0);
    EXPECT_EQ(m_instance->tracks[2].function, orient.Function(0)) << "the start runs the orient behaviour";
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_BlendFromPos).x, 1.0f) << "the world position without a father";
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mv_BlendFromSight).y, -1.0f);
}

TEST_F(TalvanOrientTest, MotionStepsFollowTheProgress)
{
    // Progress 0 changes nothing at all.
    Set(m_instance, Talvan::mf_MotionTurnProgress, 0.25f);
    // The mode combines 0x02, the displacement, with 0x10, the turn.
    Talvan::fn_MotionStep(m_ref, 0x12, {0.0f, 4.0f, 0.0f}, {}, {0.0f, -1.0f, 0.0f}, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f},
                          0.0f);
    EXPECT_FLOAT_EQ(Position().y, 2.0f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_MotionTurnProgress), 0.25f);

    // Displacement: a null one neither moves nor turns.
    Talvan::fn_PrepareAnimMotion(m_ref, {}, {}, {}, {});
    Talvan::fn_MotionStep(m_ref, 0x12, {}, {}, {0.0f, -1.0f, 0.0f}, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f}, 0.5f);
    EXPECT_NEAR(Sight().y, -1.0f, 1e-5f);
    // Neither the old 0.25 nor the 0.5 just passed: the turn part was skipped along with the null
    // displacement.
    EXPECT_EQ(Get(m_instance, Talvan::mf_MotionTurnProgress), 0.0f);
    // Half of a displacement of 4 along y, then the rest.
    Talvan::fn_MotionStep(m_ref, 0x02, {0.0f, 4.0f, 0.0f}, {}, {}, 0.0f, 0.0f, {}, 0.5f);
    EXPECT_FLOAT_EQ(Position().y, 4.0f);
    // Each call adds only the part not yet covered: from y = 2, half of 4 leads to 4 and the other
    // half to 6. Applying the full progress each time would end at 8.
    Talvan::fn_MotionStep(m_ref, 0x02, {0.0f, 4.0f, 0.0f}, {}, {}, 0.0f, 0.0f, {}, 1.0f);
    EXPECT_FLOAT_EQ(Position().y, 6.0f);
    EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_MotionMoveProgress), 1.0f);

    // Approach: at p the player stands at to + w p, w the flattened way back from the target.
    Talvan::fn_MotionStep(m_ref, 0x01, {0.0f, 0.0f, 5.0f}, {0.0f, 10.0f, 1.0f}, {}, 0.0f, 2.0f, {}, 0.5f);
    // Without its height the way back is 10 long; the 2.0 passed shortens it to 8, and half of
    // that from the target gives y = 6.
    EXPECT_FLOAT_EQ(Position().y, 10.0f + (2.0f - 10.0f) * 0.5f);
    EXPECT_FLOAT_EQ(Position().z, 1.0f) << "at the target's height";

    // Turn mode 1 with an angle: the same progress twice turns by 0.
    AI_Obj_SetUpAndSight(m_player, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // Prepared again, so that the turn starts from progress 0 and from the sight just set.
    Talvan::fn_PrepareAnimMotion(m_ref, {}, {}, {0.0f, -1.0f, 0.0f}, {});
    Talvan::fn_MotionStep(m_ref, 0x10, {}, {}, {0.0f, -1.0f, 0.0f}, 0.5f, 0.0f, {1.0f, 0.0f, 0.0f}, 0.5f);
    const MATH_Vector once = Sight();
    EXPECT_GT(std::abs(once.x), 0.1f) << "it turned";
    // Nothing is left between 0.5 and 0.5, so a frame that does not advance the animation must not
    // turn the player further.
    Talvan::fn_MotionStep(m_ref, 0x10, {}, {}, {0.0f, -1.0f, 0.0f}, 0.5f, 0.0f, {1.0f, 0.0f, 0.0f}, 0.5f);
    EXPECT_NEAR(Sight().x, once.x, 1e-5f);
    EXPECT_NEAR(Sight().y, once.y, 1e-5f);
    // The reverse bits turn toward the opposite direction.
    Talvan::fn_MotionStep(m_ref, 0x110, {}, {}, {0.0f, -1.0f, 0.0f}, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f}, 1.0f);
    // Adding 0x100 to the turn mode makes +x lead to -x, and progress 1 completes the turn
    // whatever the earlier calls left.
    EXPECT_NEAR(Sight().x, -1.0f, 1e-4f);
}

} // namespace talvan_orient_test
