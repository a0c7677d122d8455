// The activation and pursuit as a player meets them: an active Disciple listed by the three managers with
// its slot weapon hung on channel 10, the main actor chosen as its target, the pursuit when the main actor
// stands far off, and the fight once the main actor comes within reach.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjhierarchy.h"

#include <gtest/gtest.h>

using namespace disciple_fixture;

namespace
{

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
    // Frames until the condition holds, at most the count; whether it held.
    template <class Condition> bool FramesUntil(int count, Condition condition)
    {
        for (int i = 0; i < count; ++i)
        {
            if (condition())
            {
                return true;
            }
            Frame();
        }
        return condition();
    }
    std::int32_t State() { return Get(Block(), D::mi_State); }
};

TEST_F(DisciplePursuitScene, AnActiveDisciplePursuesItsFarTargetAndFightsItWithinReach)
{
    AI_Instance* b = Block();
    Set(b, D::mi_Disciple_Options, 0x80);
    SetAt(b, D::o_WeaponSlot_Template, 0, RefOf(Plain()));
    AI_Obj_SetPosition(Puppet(), {12.0f, 0.5f, 0.0f});
    D::fn_ActorMode_Set(disciple, 4);
    EXPECT_EQ(Membership(), 1 | 2 | 4 | 8) << "listed by the actor, combat and fight managers";
    OBJ_GameObject* item = ObjectOf(GetAt(b, D::o_WeaponSlot, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(AI_Obj_GetFather(item), channelObjects->Of(10));
    EXPECT_EQ(GetAt(b, D::mi_WeaponSlot_State, 0), 2) << "stowed";

    // Before its first frame: the flank watch has not yet marked it unflanked, which would ask for the
    // target within reach.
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
    ASSERT_TRUE(FramesUntil(10, [&] { return Runs(2, D::bhv_Pursuit) && State() == 16; }))
        << "the main actor 10 units off: the pursuit; state " << State();
    EXPECT_EQ(ModeBits(slot), 0x100000);

    AI_Obj_SetPosition(Puppet(), {3.5f, 0.5f, 0.0f});
    EXPECT_TRUE(FramesUntil(30, [&] { return Runs(2, D::bhv_Combat); }))
        << "within reach on flat ground: the fight; state " << State() << ", action "
        << AI_Act_GetAction(discipleObject);
}

} // namespace
