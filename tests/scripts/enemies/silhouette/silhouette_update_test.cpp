// The Silhouette's per-frame upkeep: its grid keeping, its dissolve far from its location, its gravity
// changes and the frame's hurt data.
#include "tests/scripts/enemies/silhouette/silhouette_fixture.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace silhouette_update_test
{
using namespace silhouette_fixture;

class SilhouetteUpdateTest : public SilhouetteTest
{
protected:
    void SetUp() override
    {
        SilhouetteTest::SetUp();
        Start();
        Set(Block(), S::mb_KeepOnGrid, 1);
        Set(Block(), S::mi_FrameCount, 2);
    }
};

// A refused cell pushes the actor just across its border, back toward the cell it came from (the cell
// with the mark of another actor is refused; a free one is accepted).
TEST_F(SilhouetteUpdateTest, AnActorInARefusedCellIsPushedJustPastTheBorder)
{
    const MATH_Vector blocked{4.5f, 0.5f, 0.0f};
    AI_Grid_SetCellAtPoint(&blocked, 0x22);
    AI_Obj_SetPosition(object, {4.9f, 0.5f, 0.0f});
    S::fn_Grid_KeepInside(me);
    const MATH_Vector at = PositionOf(me);
    EXPECT_NEAR(at.x, 5.00005f, 1e-5f);
    EXPECT_NEAR(at.y, 0.5f, 1e-5f);
    const MATH_Vector good = Get(Block(), S::mv_LastGoodPosition);
    EXPECT_NEAR(good.x, 5.00005f, 1e-5f);
    // Standing in an accepted cell nothing moves.
    AI_Obj_SetPosition(object, {7.2f, 0.3f, 0.0f});
    S::fn_Grid_KeepInside(me);
    EXPECT_FLOAT_EQ(PositionOf(me).x, 7.2f);
}

// The grid keeping waits for the second movement frame and stays off while a link or the entry says so.
TEST_F(SilhouetteUpdateTest, TheGridKeepingWaitsAndStaysOffWhenTold)
{
    const MATH_Vector blocked{4.5f, 0.5f, 0.0f};
    AI_Grid_SetCellAtPoint(&blocked, 0x22);
    struct Case
    {
        std::int32_t frames;
        std::int32_t link;
        std::int32_t phase;
    };
    const Case cases[] = {{1, 0, 0}, {2, 0x1, 0}, {2, 0, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frames * 100 + c.link * 10 + c.phase);
        Set(Block(), S::mi_FrameCount, c.frames);
        Set(Block(), S::mi_LinkFlags, c.link);
        Set(Block(), S::mi_AppearPhase, c.phase);
        AI_Obj_SetPosition(object, {4.9f, 0.5f, 0.0f});
        S::fn_Grid_KeepInside(me);
        EXPECT_FLOAT_EQ(PositionOf(me).x, 4.9f);
        std::int32_t off = 0;
        S::fnb_IsGridKeepingOff(me, &off);
        EXPECT_EQ(off, c.link);
    }
}

TEST_F(SilhouetteUpdateTest, AHundredUnitsFromItsLocationItDissolves)
{
    OBJ_GameObject* location = Plain();
    Set(Block(), S::mo_Location, RefOf(location));
    for (const float below : {99.0f, 100.0f})
    {
        SCOPED_TRACE(below);
        Set(Block(), S::mi_State, 0);
        AI_Obj_SetPosition(location, {10.0f, 0.5f, below});
        Set(Block(), S::mv_Nav_Position, MATH_Vector{10.0f, 0.5f, 0.0f});
        {
            scripts::Procedure frame(me);
            S::bhv_Movement();
        }
        const bool dissolves = below >= 100.0f;
        EXPECT_EQ(Action() == 27, dissolves);
        EXPECT_EQ(Get(Block(), S::mi_State) == 179, dissolves);
        EXPECT_EQ(Get(Block(), S::mb_Killed), dissolves ? 1 : 0) << "the body burst";
    }
}

TEST_F(SilhouetteUpdateTest, AFixedGravityLinkBlocksGravityChanges)
{
    const MATH_Vector down{0.0f, 0.0f, -25.0f};
    const MATH_Vector none{};
    AI_Dyn_SetGravity(object, &none);
    Set(Block(), S::mi_LinkFlags, 0x8);
    S::fn_Gravity_SetIfChanged(me, 1, down);
    MATH_Vector gravity{};
    AI_Dyn_GetGravity(object, &gravity);
    EXPECT_FLOAT_EQ(gravity.z, 0.0f);
    Set(Block(), S::mi_LinkFlags, 0);
    S::fn_Gravity_SetIfChanged(me, 1, down);
    AI_Dyn_GetGravity(object, &gravity);
    EXPECT_FLOAT_EQ(gravity.z, -25.0f);
    // The smooth change goes through the float table: its key 4 ramps the gravity's z.
    S::fn_Gravity_SetIfChanged(me, 0, none);
    EXPECT_EQ(Get(Block(), scripts::VarOf<std::int32_t>(S::kStatedRows, "mi_PlayerFloat_Count")), 1);
    EXPECT_EQ(GetAt(Block(), scripts::RunOf<std::int32_t>(S::kStatedRows, "mai_PlayerFloat_Key"), 0), 4);
    AI_Dyn_GetGravity(object, &gravity);
    EXPECT_FLOAT_EQ(gravity.z, -25.0f) << "not at once";
}

// The hurt data of a frame lives until the movement track clears it.
TEST_F(SilhouetteUpdateTest, TheMovementTrackClearsTheFramesHurt)
{
    AI_Instance* s = Block();
    Set(s, S::mi_HurtKind, 4);
    Set(s, S::mi_HurtDirection, 2);
    Set(s, S::mo_Attacker, kMainActor);
    Set(s, S::mf_Hurt_Damage, 30.0f);
    Set(s, S::mv_AttackerPosition, MATH_Vector{1.0f, 2.0f, 3.0f});
    S::fn_Hurt_Reset(me);
    EXPECT_EQ(Get(s, S::mi_HurtKind), 0);
    EXPECT_EQ(Get(s, S::mi_HurtDirection), 0);
    EXPECT_EQ(Get(s, S::mo_Attacker), kNoObject);
    EXPECT_EQ(Get(s, S::mf_Hurt_Damage), 0.0f);
    EXPECT_EQ(Get(s, S::mi_HurtExtra2), -1);
    EXPECT_EQ(Get(s, S::mi_HurtExtra4), 1);
    EXPECT_EQ(Get(s, S::mv_AttackerPosition).z, 0.0f);
}

} // namespace silhouette_update_test
