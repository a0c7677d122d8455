// The activation and pursuit as a player meets them: an active Disciple listed by the three managers with
// its slot weapon hung on channel 10, the main actor chosen as its target, the pursuit when the main actor
// stands far off along a grid path, and the fight once the main actor comes within reach, with the height
// limit of flat ground and of a slope.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"

#include <gtest/gtest.h>

namespace disciple_pursuit_scene_test
{
using namespace disciple_fixture;

class DisciplePursuitScene : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        UseManagers(1);
        Init();
        m_diagnostics.clear();
    }
    // Frames on the ground until the condition holds, at most the count; whether it held.
    template <class Condition> bool FramesUntil(int count, Condition condition)
    {
        for (int i = 0; i < count; ++i)
        {
            if (condition())
            {
                return true;
            }
            Ground();
            Frame();
        }
        return condition();
    }
    std::int32_t State() { return Get(Block(), D::mi_State); }
    // The scene's opening: the Disciple with option 0x80 and a slot-0 template becomes active with the
    // main actor 12 units off, chooses it as its target and pursues it once its opening action ends; the
    // fight manager's slot of the Disciple.
    std::int32_t ActivateAndPursue()
    {
        AI_Instance* b = Block();
        Set(b, D::mi_Disciple_Options, 0x80);
        SetAt(b, D::o_WeaponSlot_Template, 0, RefOf(Plain()));
        AI_Obj_SetPosition(Puppet(), {12.0f, 0.5f, 0.0f});
        D::fn_ActorMode_Set(disciple, 4);
        EXPECT_EQ(Membership(), 1 | 2 | 4 | 8) << "listed by the actor, combat and fight managers";
        OBJ_GameObject* item = ObjectOf(GetAt(b, D::o_WeaponSlot, 0));
        EXPECT_NE(item, nullptr);
        EXPECT_EQ(item ? AI_Obj_GetFather(item) : nullptr, channelObjects->Of(10));
        EXPECT_EQ(GetAt(b, D::mi_WeaponSlot_State, 0), 2) << "stowed";

        // Before its first frame: the flank watch has not yet marked it unflanked, which would ask for
        // the target within reach.
        Set(b, D::f_StateElapsed, 1.0f);
        // The fight manager's opening delay (its timer 2) over.
        Enemies_FightManager::fn_Timer_Set(RefOf(fightObject), 2, 0.0f);
        D::fn_Target_Choose(disciple, 0);
        EXPECT_EQ(Get(b, D::o_Target), kMainActor);
        std::int32_t zone = -1;
        Combat_Manager::fni_CryForHelp_FindZone(manager, &zone, Get(b, D::v_Position));
        EXPECT_GE(zone, 0) << "a cry-for-help zone round the Disciple";
        const std::int32_t approach = AI_Act_GetAction(discipleObject);
        EXPECT_TRUE(approach == 3 || approach == 11) << approach;

        const std::int32_t slot = Register();
        kit->EndAction();
        EXPECT_TRUE(FramesUntil(10, [&] { return Runs(2, D::bhv_Pursuit) && State() == 16; }))
            << "the main actor 10 units off: the pursuit; state " << State();
        EXPECT_EQ(ModeBits(slot), 0x100000);
        return slot;
    }
    // The only report of the room (it has no collision pass): the ground under the Disciple, its normal
    // tilted when sloped.
    void Ground()
    {
        WOR_World* world = WOR_CurrentWorld;
        world->reportCount = 0;
        COL_Report& r = world->reports[world->reportCount++];
        r = {};
        r.object = discipleObject;
        r.normal = sloped ? MATH_Vector{0.0f, 0.5f, 0.8660254f} : MATH_Vector{0.0f, 0.0f, 1.0f};
        r.flags = COL_RF_GROUND;
    }
    bool sloped = false;
};

TEST_F(DisciplePursuitScene, AnActiveDisciplePursuesItsFarTargetAlongAGridPathAndFightsItWithinReach)
{
    ActivateAndPursue();
    AI_Instance* b = Block();
    ASSERT_TRUE(FramesUntil(30, [&] { return Get(b, D::mi_Path_Index) != -1; })) << "a grid path found";
    EXPECT_TRUE(FramesUntil(30,
                            [&]
                            {
                                const std::int32_t a = AI_Act_GetAction(discipleObject);
                                return a == 5 || a == 12;
                            }))
        << "the approach action along the path; action " << AI_Act_GetAction(discipleObject);
    const std::int32_t index = Get(b, D::mi_Path_Index);
    ASSERT_NE(index, -1);
    const MATH_Vector point = GetAt(b, D::v_Path, index);
    const MATH_Vector destination = Get(b, D::v_Destination);
    EXPECT_FLOAT_EQ(destination.x, point.x) << "it heads for the path's current point";
    EXPECT_FLOAT_EQ(destination.y, point.y);

    // Within reach a running approach is not cut short before three quarters of its animation.
    AI_Obj_SetPosition(Puppet(), {3.5f, 0.5f, 0.0f});
    kit->EndAction();
    Frames(3);
    EXPECT_TRUE(Runs(2, D::bhv_Pursuit));
    EXPECT_EQ(AI_Act_GetAction(discipleObject), 5) << "not restarted within reach";
    // The kit's actions carry no animation to play through: the walk that follows stands for it.
    AI_Act_SetAction(discipleObject, 26);
    EXPECT_TRUE(FramesUntil(30, [&] { return Runs(2, D::bhv_Combat); }))
        << "within reach on flat ground: the fight; state " << State() << ", action "
        << AI_Act_GetAction(discipleObject);
}

struct HeightCase
{
    const char* what;
    float rise;
    bool sloped;
    bool fights;
};

class DisciplePursuitHeight : public DisciplePursuitScene, public ::testing::WithParamInterface<HeightCase>
{
};

TEST_P(DisciplePursuitHeight, WithinReachTheHeightLimitIsOneUnitOnFlatGroundAndOneAndAHalfOnASlope)
{
    const HeightCase& c = GetParam();
    ActivateAndPursue();
    sloped = c.sloped;
    AI_Obj_SetPosition(Puppet(), {3.0f, 0.5f, c.rise});
    EXPECT_EQ(FramesUntil(30, [&] { return Runs(2, D::bhv_Combat); }), c.fights) << "state " << State();
}

INSTANTIATE_TEST_SUITE_P(DiscipleOnGround, DisciplePursuitHeight,
                         ::testing::Values(HeightCase{"half a unit up on flat ground", 0.5f, false, true},
                                           HeightCase{"a unit and a fifth up on flat ground", 1.2f, false, false},
                                           HeightCase{"the same on a slope", 1.2f, true, true},
                                           HeightCase{"above the slope's limit", 1.7f, true, false}),
                         [](const ::testing::TestParamInfo<HeightCase>& info) { return std::to_string(info.index); });

} // namespace disciple_pursuit_scene_test
