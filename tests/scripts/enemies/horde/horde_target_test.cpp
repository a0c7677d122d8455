// What a Horde actor keeps of itself and its target: the target record and its velocity history, its own
// velocity history, the cells round it and the way ahead.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "scripts/enemies/horde/horde_target.h"

#include <gtest/gtest.h>

namespace horde_target_test
{
using namespace horde_fixture;

class HordeTargetTest : public EngagedHordeTest
{
};

TEST_F(HordeTargetTest, AFirstTargetStartsItsHistoryAtItsVelocityAndClearingItZeroesTheRecord)
{
    H::fn_Target_Set(horde, kNoObject);
    OBJ_GameObject* runner = Actor(H::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC);
    AI_Obj_SetPosition(runner, {4.0f, 4.5f, 0.0f});
    const MATH_Vector speed{2.0f, 0.0f, 0.0f};
    AI_Dyn_SetSpeed(runner, &speed);
    H::fn_Target_Set(horde, RefOf(runner));
    EXPECT_EQ(Get(b, H::mv_AttackOffset).x, 2.0f);
    EXPECT_EQ(GetAt(b, H::mav_TargetVelocityHistory, 9).x, 2.0f);
    EXPECT_FLOAT_EQ(Get(b, H::mv_TargetDirXY).y, 1.0f);
    EXPECT_FLOAT_EQ(Get(b, H::mv_FromTarget).y, -4.0f);
    // The mean of the last ten samples.
    H::fn_TargetVelocity_Record(horde, {12.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Get(b, H::mv_AttackOffset).x, 3.0f);
    // The same target again keeps its history.
    H::fn_Target_Set(horde, RefOf(runner));
    EXPECT_FLOAT_EQ(Get(b, H::mv_AttackOffset).x, 3.0f);
    H::fn_Target_Set(horde, kNoObject);
    EXPECT_EQ(Get(b, H::mo_Target), kNoObject);
    EXPECT_EQ(Get(b, H::mv_AttackOffset).x, 0.0f);
    EXPECT_EQ(Get(b, H::mv_TargetPos).x, 0.0f);
    EXPECT_EQ(Get(b, H::mv_FromTargetSmooth).y, 0.0f);
}

TEST_F(HordeTargetTest, TheOwnVelocityHistoryKeepsSixSamples)
{
    for (int i = 0; i < 6; ++i)
    {
        H::fn_Velocity_Record(horde, {6.0f, 0.0f, 0.0f});
    }
    EXPECT_NEAR(Get(b, H::mv_AttackShift).x, 6.0f, 1e-5f);
    H::fn_Velocity_Record(horde, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(Get(b, H::mv_AttackShift).x, 5.0f, 1e-5f) << "the oldest sample left";
}

TEST_F(HordeTargetTest, TheWayAheadIsBlockedOnlyWhenItsThreeCellsAre)
{
    AI_Obj_SetPosition(hordeObject, {4.5f, 0.5f, 0.0f});
    AI_Obj_SetSight(hordeObject, {1.0f, 0.0f, 0.0f});
    const MATH_Vector cells[] = {{5.5f, 1.5f, 0.0f}, {5.5f, -0.5f, 0.0f}, {5.5f, 0.5f, 0.0f}};
    for (int walls = 0; walls <= 3; ++walls)
    {
        SCOPED_TRACE(walls);
        for (int i = 0; i < 3; ++i)
        {
            AI_Grid_SetCellAtPoint(&cells[i], i < walls ? 2 : 0);
        }
        H::fn_Self_Refresh(horde);
        EXPECT_EQ(Get(b, H::mb_AheadBlocked), walls == 3 ? 1 : 0);
        EXPECT_EQ(Get(b, H::mi_Cell_Ahead), walls == 3 ? 2 : 0);
    }
    std::int32_t behind = -1;
    H::fni_Side_IsBlocked(horde, &behind, 2);
    EXPECT_EQ(behind, 0);
    H::fni_Side_IsBlocked(horde, &behind, 3);
    EXPECT_EQ(behind, 0) << "no other side";
}

} // namespace horde_target_test
