// A Disciple's set-up from its data, its four actor modes with their set-ups, the hit points scaled by the
// difficulty, the range codes and the removal's clean-up.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/kit/durations.h"

#include <gtest/gtest.h>

namespace disciple_model_test
{
using namespace disciple_fixture;

// Takes a Disciple through its mode changes and set-up functions and reads the outcome from its
// instance block, tracks, grid cell and manager membership. Message() sends an id and then runs a
// frame, so values read after it include one frame of the tracks, while a direct fn_ call shows
// the bare result of the set-up. The spawner model goes into extraModels ahead of the base set-up.
// Some checks plant a marker value that a set-up would overwrite, so that an unwanted second run
// shows.
class DiscipleModelTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        extraModels = {&Enemies_Spawner::kModel};
        DiscipleTest::SetUp();
    }
    void Message(std::int32_t id)
    {
        AI_Message m{};
        m.id = id;
        AI_Msg_Send(discipleObject, &m);
        Frame();
    }
};

TEST_F(DiscipleModelTest, ADiscipleGoesOnlineOfflineBackAndIsRemovedWithTheSetUpOfEachMode)
{
    Set(universe, Universe::kDifficulty, 2);
    UseManagers(1);
    const MATH_Vector here{2.0f, 0.5f, 0.0f};
    // The cell gets a value of its own before Init marks it, so that there is something to give
    // back. The mark replaces the value: 5 becomes 32, not 37.
    AI_Grid_SetCellAtPoint(&here, 5);
    OBJ_GameObject* spawner = Actor(Enemies_Spawner::kModel, false);
    Enemies_Spawner::fn_Child_Add(RefOf(spawner), disciple);
    // The link is made on both sides: the spawner counts the Disciple as a child, and the Disciple
    // knows which spawner to leave when it goes offline.
    Set(Block(), D::o_Spawner, RefOf(spawner));
    Init();
    AI_Instance* b = Block();
    EXPECT_EQ(Get(b, D::mi_HP), 15);
    EXPECT_EQ(Get(b, D::mi_HP_Threshold), 6);
    EXPECT_FLOAT_EQ(Get(b, D::f_HP_Ratio), 1.0f);
    EXPECT_EQ(Get(b, D::mi_ActorMode), 1);
    EXPECT_EQ(Get(b, D::mi_ActorMode_Copy), 1);
    EXPECT_TRUE(Runs(0, D::bhv_Update));
    EXPECT_TRUE(Runs(4, D::bhv_Motion));
    EXPECT_EQ(Cell(here), 32);
    EXPECT_EQ(Get(b, D::mi_Grid_PreviousCell), 5) << "the cell's own value is kept";
    for (std::int32_t i = 0; i < 5; ++i)
    {
        constexpr std::int32_t kPush[] = {53, 54, 55, 59, 60};
        EXPECT_EQ(GetAt(b, D::mi_PushActions, i), kPush[i]);
        EXPECT_FLOAT_EQ(GetAt(b, D::f_PushMinTime, i), 0.8f * ActionDurationSeconds(discipleObject, kPush[i]));
        EXPECT_FLOAT_EQ(GetAt(b, D::f_PushWeights, i), 0.5f);
    }
    EXPECT_EQ(Get(b, D::o_BodyChannel), RefOf(channelObjects->Of(3)));
    EXPECT_EQ(Get(b, D::o_SeamChannel), RefOf(channelObjects->Of(30)));

    std::int32_t children = 0;
    Enemies_Spawner::fni_GetChildCount(RefOf(spawner), &children);
    const std::int32_t before = children;
    Message(111);
    EXPECT_EQ(Get(b, D::mi_ActorMode), 2);
    EXPECT_EQ(Get(b, D::mi_State), 190);
    // The fade (the reaction track) counts the frame the message was read in.
    EXPECT_FLOAT_EQ(Get(b, D::f_OfflineTimer), 10.6f - AI_Time_GetFrameTime());
    for (int track : {0, 1, 3, 4})
    {
        EXPECT_TRUE(Empty(track)) << track;
    }
    EXPECT_EQ(Block()->tracks[2].function, Behaviour(D::af_Bhv_Offline));
    EXPECT_EQ(Membership(), 0);
    Enemies_Spawner::fni_GetChildCount(RefOf(spawner), &children);
    EXPECT_EQ(children, before - 1) << "the spawner's child removal, once";
    EXPECT_EQ(Cell(here), 5) << "the cell has its old value back";

    // 3.0 is a marker: a second offline set-up would put 10.6 back, while a timer left alone just
    // loses one frame time.
    Set(b, D::f_OfflineTimer, 3.0f);
    Message(111);
    EXPECT_FLOAT_EQ(Get(b, D::f_OfflineTimer), 3.0f - AI_Time_GetFrameTime())
        << "an offline Disciple does not go offline again";
    Message(110);
    EXPECT_EQ(Get(b, D::mi_ActorMode), 4);
    EXPECT_EQ(Get(b, D::mi_FrameStamp), 1) << "reset by the online set-up, then counted by the frame's motion track";
    EXPECT_EQ(Membership(), 1 | 2 | 4 | 8) << "the active set-up joined the managers";
    EXPECT_TRUE(Runs(0, D::bhv_Update)) << "the online set-up ran on the way";
    // No frame follows the event, so the offline step, leaving the managers and clearing the
    // spawner link all happen within this call.
    AI_RaiseEvent(discipleObject, kEventRemoval);
    EXPECT_EQ(Get(b, D::mi_ActorMode), 5);
    EXPECT_EQ(Membership(), 0) << "removing an active Disciple sets it offline first";
    EXPECT_EQ(Get(b, D::o_Spawner), kNoObject);
}

TEST_F(DiscipleModelTest, TheCurrentModeRunsNothingAndAnOfflineDiscipleIsRemovedWithoutGoingOfflineAgain)
{
    Init();
    AI_Instance* b = Block();
    ASSERT_EQ(Get(b, D::mi_ActorMode), 1);
    // The online set-up would put the update back on track 0.
    b->tracks[0].function = nullptr;
    D::fn_ActorMode_Set(disciple, 1);
    EXPECT_EQ(b->tracks[0].function, nullptr);
    D::fn_ActorMode_Set(disciple, 2);
    // The full 10.6, without the frame time taken off in the test above, because the direct call
    // runs no track.
    ASSERT_FLOAT_EQ(Get(b, D::f_OfflineTimer), 10.6f);
    Set(b, D::f_OfflineTimer, 3.0f);
    D::fn_ActorMode_Set(disciple, 5);
    EXPECT_FLOAT_EQ(Get(b, D::f_OfflineTimer), 3.0f) << "no second offline set-up";
    EXPECT_EQ(Get(b, D::mi_ActorMode), 5);
    D::fn_ActorMode_Set(disciple, 9);
    EXPECT_EQ(Get(b, D::mi_ActorMode), 9) << "another mode is stored without a set-up";
    EXPECT_EQ(Get(b, D::mi_ActorMode_Copy), 9);
}

TEST_F(DiscipleModelTest, TheDifficultyScalesTheHitPointsWithHalvesToTheEvenNumber)
{
    struct Case
    {
        std::int32_t level;
        std::int32_t max;
        std::int32_t threshold;
        std::int32_t scaledMax;
        std::int32_t scaledThreshold;
        bool invalid;
    };
    // At level 2, 10 becomes 15 and 3 gives 4.5, which goes to 4 rather than 5. Level 7 leaves the
    // values unchanged, as level 1 does. The zero maximum must stay last, because the ratio check
    // after the loop reads what that case left.
    const Case cases[] = {
        {2, 10, 3, 15, 4, false}, {0, 10, 4, 8, 3, false},  {1, 10, 4, 10, 4, false},
        {3, 4, 2, 7, 4, false},   {7, 10, 4, 10, 4, false}, {1, 0, 0, 0, 0, true},
    };
    AI_Instance* b = Block();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level * 100 + c.max);
        Set(universe, Universe::kDifficulty, c.level);
        // fn_Setup_HP writes the scaled values back over these fields, so they are set afresh for
        // each case; otherwise the 15 of one case would be scaled again in the next.
        Set(b, D::mi_HP_Max, c.max);
        Set(b, D::mi_HP_Threshold, c.threshold);
        m_diagnostics.clear();
        D::fn_Setup_HP(disciple);
        EXPECT_EQ(Get(b, D::mi_HP_Max), c.scaledMax);
        EXPECT_EQ(Get(b, D::mi_HP_Threshold), c.scaledThreshold);
        EXPECT_EQ(Get(b, D::mi_HP), c.scaledMax);
        EXPECT_EQ(Reported("AI Error: Actor Invalid HP"), c.invalid);
    }
    EXPECT_TRUE(std::isnan(Get(b, D::f_HP_Ratio))) << "0 / 0 keeps its IEEE answer";
}

TEST_F(DiscipleModelTest, RangeCodesBoundTheSquaredHorizontalDistance)
{
    struct Case
    {
        float distance;
        std::int32_t low;
        std::int32_t high;
        std::int32_t inRange;
    };
    // Code 5 reaches from 3 to 15 with both ends included: the squares 9 and 225 are in, 8.41 and
    // 228.01 are out. The low code gives the lower limit and the high code the upper one, so two
    // codes can be mixed. Code 3 is reported, yet as the low code it admits distance 0 and as the
    // high code it shuts out 4.
    const Case cases[] = {
        {2.9f, 5, 5, 0},    {3.0f, 5, 5, 1},   {15.0f, 5, 5, 1}, {15.1f, 5, 5, 0}, {10.5f, 14, 14, 0},
        {10.0f, 14, 14, 0}, {4.0f, 21, 12, 1}, {0.0f, 3, 6, 1},  {4.0f, 6, 3, 0},
    };
    Init();
    OBJ_GameObject* other = Plain();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        // The height of 7 must not count: with it the first case would give 8.41 + 49, above the
        // lower limit of 9, and pass.
        AI_Obj_SetPosition(other, {2.0f + c.distance, 0.5f, 7.0f});
        m_diagnostics.clear();
        std::int32_t in = -1;
        D::fni_IsInRange(disciple, &in, RefOf(other), c.low, c.high);
        EXPECT_EQ(in, c.inRange);
        EXPECT_EQ(Reported("NOT Supported"), c.low == 3 || c.high == 3);
    }
    std::int32_t in = -1;
    D::fni_IsInRange(disciple, &in, kNoObject, 5, 5);
    EXPECT_EQ(in, 0);
}

TEST_F(DiscipleModelTest, TheRemovalStopsAtTheFirstDestructionThatIsRefused)
{
    Init();
    AI_Instance* b = Block();
    OBJ_GameObject* slotItem = Plain();
    OBJ_GameObject* impact = Plain();
    OBJ_GameObject* gore = Plain();
    SetAt(b, D::o_WeaponSlot, 1, RefOf(slotItem));
    SetAt(b, D::mi_WeaponSlot_State, 1, 1);
    // The Disciple's own object as its body copy: destroying the running object answers 6, not 1000.
    Set(b, D::o_BodyCopy, disciple);
    // The removal reaches these two after the body copy and the weapon slot before it, so a
    // refusal at the body copy splits the clean-up in two.
    Set(b, D::o_ImpactFX, RefOf(impact));
    Set(b, D::o_GorePiece, RefOf(gore));
    scripts::Procedure frame(disciple);
    D::fn_Setup_Remove(disciple);
    EXPECT_EQ(GetAt(b, D::o_WeaponSlot, 1), kNoObject) << "the slot is cleared before its object goes";
    EXPECT_EQ(GetAt(b, D::mi_WeaponSlot_State, 1), 0);
    EXPECT_EQ(Get(b, D::o_BodyCopy), disciple);
    EXPECT_EQ(Get(b, D::o_ImpactFX), RefOf(impact)) << "nothing after the refused destruction";
    EXPECT_EQ(Get(b, D::o_GorePiece), RefOf(gore));
    EXPECT_FALSE(AI_Obj_WasDestroyed(impact));

    // Without the body copy the same call gets through to the end; the slot emptied by the first
    // run does not stop it.
    Set(b, D::o_BodyCopy, kNoObject);
    D::fn_Setup_Remove(disciple);
    EXPECT_EQ(Get(b, D::o_ImpactFX), kNoObject);
    EXPECT_EQ(Get(b, D::o_GorePiece), kNoObject);
    EXPECT_TRUE(AI_Obj_WasDestroyed(impact));
}

} // namespace disciple_model_test
