// A Disciple thrown by another actor as the running game plays it: the throw carries it into the wall it
// hits head on, it lands, lies, gets up and takes up its guard; a deadly wall kills it instead.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/enemies/coordination/actorcomm.h"

#include <gtest/gtest.h>

namespace disciple_thrown_scene_test
{
using namespace disciple_fixture;

class DiscipleThrownScene : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        UseManagers(1);
        Init();
        AI_Obj_SetPosition(discipleObject, {2.0f, 0.5f, 0.0f});
        Set(Block(), D::v_Position, MATH_Vector{2.0f, 0.5f, 0.0f});
        AI_Obj_SetSight(discipleObject, {1.0f, 0.0f, 0.0f});
        Set(Block(), D::v_Sight, MATH_Vector{1.0f, 0.0f, 0.0f});
        D::fn_ActorMode_Set(disciple, 4);
        Set(Block(), D::mi_HP, 100);
        Set(Block(), D::mi_ImpactDamage_Wall, 5);
        Set(Block(), D::mi_ImpactDamage_Ground, 5);
        Set(Block(), D::f_GetUp_MinTime, 0.5f);
        AI_Obj_SetPosition(Puppet(), {-2.0f, 0.5f, 0.0f});
        m_diagnostics.clear();
    }
    // The throw asked through the combat manager, as the main actor asks it.
    void Throw()
    {
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorCommInteract(&answer, kMainActor, disciple, 28);
        ASSERT_EQ(AI_Act_GetAction(discipleObject), 80) << "thrown";
        ASSERT_TRUE(Runs(2, D::bhv_Reaction));
    }
    // One frame with the contacts given (the room has no collision pass of its own).
    void FrameWith(bool ground, COL_SurfaceMaterial* wall = nullptr, bool wallHit = false)
    {
        WOR_World* world = WOR_CurrentWorld;
        world->reportCount = 0;
        if (ground)
        {
            Report(COL_RF_GROUND, {0.0f, 0.0f, 1.0f});
        }
        if (wallHit)
        {
            Report(128, {-1.0f, 0.0f, 0.0f}).material = wall;
        }
        Frame();
    }
    COL_Report& Report(std::uint32_t mask, const MATH_Vector& normal)
    {
        WOR_World* world = WOR_CurrentWorld;
        COL_Report& r = world->reports[world->reportCount++];
        r = {};
        r.object = discipleObject;
        r.normal = normal;
        r.flags = mask;
        return r;
    }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    std::int32_t State() { return Get(Block(), D::mi_State); }
    COL_SurfaceMaterial deadly{0, {0.0f, 0.0f}, 0, 0, 53};
};

TEST_F(DiscipleThrownScene, AThrownDiscipleHitsTheWallLandsGetsUpAndTakesUpItsGuard)
{
    Throw();
    kit->PlayTrack(10, 6.0f);
    FrameWith(false, nullptr, true);
    EXPECT_EQ(Action(), 87) << "the wall met head on";
    EXPECT_LT(Get(Block(), D::mi_HP), 100) << "the wall hurts";
    EXPECT_EQ(State(), 137);

    kit->EndAction();
    FrameWith(true);
    EXPECT_EQ(Action(), 101) << "landed";
    EXPECT_EQ(State(), 106);

    for (int i = 0; i < 60 && State() == 106; ++i)
    {
        FrameWith(true);
    }
    const std::int32_t getUp = Action();
    EXPECT_TRUE(getUp >= 97 && getUp <= 99) << getUp;

    kit->EndAction();
    FrameWith(true);
    EXPECT_EQ(Action(), Get(Block(), D::mi_Guard_Stance)) << "back on guard";
}

TEST_F(DiscipleThrownScene, ADeadlyWallKillsTheThrownDisciple)
{
    Throw();
    kit->PlayTrack(10, 6.0f);
    FrameWith(false, &deadly, true);
    EXPECT_EQ(Action(), 87);
    EXPECT_EQ(State(), 179) << "dying";
    kit->EndAction();
    FrameWith(true);
    EXPECT_EQ(Action(), 100) << "the dead body";
}

} // namespace disciple_thrown_scene_test
