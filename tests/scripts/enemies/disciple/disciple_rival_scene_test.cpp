// Two Disciples of opposite sides, the second made at run time as a spawner makes one: the first fights
// it, the second dies by its reaction track's fade and is freed, and the first runs on without it.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"

#include <gtest/gtest.h>

namespace disciple_rival_scene_test
{
using namespace disciple_fixture;

class DiscipleRivalScene : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        UseManagers(1);
        // The rival is a copy of the Disciple before its set-up, freed with the destroyed list.
        rivalObject = AI_Obj_Duplicate(discipleObject, {5.0f, 0.5f, 0.0f}, discipleObject);
        ASSERT_NE(rivalObject, nullptr);
        rival = RefOf(rivalObject);
        Init();
        D::fn_Setup_AlliedType(disciple, 1);
        D::fn_Setup_AlliedType(rival, 2);
        D::fn_ActorMode_Set(disciple, 4);
        D::fn_ActorMode_Set(rival, 4);
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        AI_Obj_ClearDestroyedList();
        DiscipleTest::TearDown();
    }
    OBJ_GameObject* rivalObject = nullptr;
    ObjRef rival = kNoObject;
};

TEST_F(DiscipleRivalScene, ADiscipleWhoseTargetIsDestroyedForgetsItAndRunsOn)
{
    D::fn_Target_Set(disciple, rival);
    ASSERT_EQ(Get(Block(), D::o_Target), rival);
    Frames(3);

    // The rival's dead body, its fade shortened.
    D::fn_Action_Set(rival, 100, -1, 1, 1);
    ASSERT_EQ(Get(AI_InstanceOfObject(rivalObject), D::mi_State), 190);
    Set(AI_InstanceOfObject(rivalObject), D::f_OfflineTimer, 0.05f);
    Frames(6);
    ASSERT_TRUE(AI_Obj_WasDestroyed(rivalObject));
    AI_Obj_ClearDestroyedList();
    rivalObject = nullptr;

    Frames(30);
    EXPECT_NE(Get(Block(), D::o_Target), rival) << "the destroyed rival is forgotten";
    EXPECT_FALSE(Empty(0)) << "the update track runs on";
    EXPECT_FALSE(Empty(2));
}

} // namespace disciple_rival_scene_test
