// The death by a finishing move as the running game plays it: the move and its second half, the cut that
// leaves a second body in the Disciple's place (none with blood off, the notice going out all the same),
// the dead body and the fade that removes the Disciple 10.6 s later.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiworld.h"

#include <gtest/gtest.h>

namespace disciple_death_scene_test
{
using namespace disciple_fixture;

class DiscipleDeathScene : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        UseManagers(1);
        Init();
        AI_Game_SetBloodOn(1);
        bodyTemplate = Plain();
        AI_Obj_SetPosition(bodyTemplate, {-6.0f, -6.0f, 0.0f});
        Set(Block(), D::o_BodyCopyTemplate, RefOf(bodyTemplate));
        D::fn_ActorMode_Set(disciple, 4);
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        AI_Game_SetBloodOn(1);
        if (OBJ_GameObject* second = ObjectOf(Get(Block(), D::o_BodyCopy)); second && !AI_Obj_WasDestroyed(second))
        {
            AI_Obj_Destroy(second);
        }
        AI_Obj_ClearDestroyedList();
        DiscipleTest::TearDown();
    }
    std::int32_t State() { return Get(Block(), D::mi_State); }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    // The finishing move played to its cut: 115 until it ends, then 116, whose first frame cuts.
    void FinishingMove()
    {
        D::fn_Action_Set(disciple, 115, -1, 1, 1);
        ASSERT_TRUE(Runs(2, D::bhv_Reaction)) << "the reaction track takes over";
        Frames(2);
        EXPECT_EQ(Action(), 115) << "the move plays on until it ends";
        kit->EndAction();
        Frame();
        EXPECT_EQ(Action(), 116);
        kit->Play({{0, 0}}, 0);
        Frame();
        EXPECT_EQ(State(), 167) << "cut";
    }
    OBJ_GameObject* bodyTemplate = nullptr;
};

TEST_F(DiscipleDeathScene, TheFinishingMoveCutsTheDiscipleInTwoAndTheDeadBodyFadesAway)
{
    FinishingMove();
    OBJ_GameObject* second = ObjectOf(Get(Block(), D::o_BodyCopy));
    ASSERT_NE(second, nullptr) << "the second body";
    const MATH_Vector at = PositionOf(RefOf(second));
    const MATH_Vector mine = PositionOf(disciple);
    EXPECT_FLOAT_EQ(at.x, mine.x);
    EXPECT_FLOAT_EQ(at.y, mine.y);

    kit->EndAction();
    Frame();
    EXPECT_EQ(Action(), 100) << "the dead body";
    EXPECT_EQ(State(), 190);
    EXPECT_FLOAT_EQ(Get(Block(), D::f_OfflineTimer), 10.6f);

    int frames = 0;
    while (frames < 200 && !AI_Obj_WasDestroyed(discipleObject))
    {
        Frame(0.1f);
        ++frames;
    }
    EXPECT_NEAR(frames, 106, 2) << "the fade's 10.6 s";
    EXPECT_TRUE(AI_Obj_WasDestroyed(discipleObject)) << "removed once the fade is over";
}

TEST_F(DiscipleDeathScene, WithBloodOffTheCutLeavesNoSecondBodyAndStillEndsInTheDeadBody)
{
    AI_Game_SetBloodOn(0);
    FinishingMove();
    EXPECT_EQ(Get(Block(), D::o_BodyCopy), kNoObject);
    kit->EndAction();
    Frame();
    EXPECT_EQ(Action(), 100);
}

} // namespace disciple_death_scene_test
