// What the CrowMaster does about an evaluated hit: the level change, the death by health, the series of
// hits while stunned, the stun after a recoil and the thrown object it cannot hold.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/coordination/weapon_vars.h"

#include <gtest/gtest.h>

namespace crowmaster_react_test
{
using namespace crowmaster_fixture;

// Calls the CrowMaster's hit reaction directly with the hit already evaluated in its variables, so
// no hurt message is sent. The set-up gives the attacker and the zone that the tests share; each
// test then sets health, state and hit type. A reaction shows in three places that are checked
// together: the state, the action that plays, and a timer or counter. Repeated calls in one test
// carry the state on from one hit to the next unless the test resets it.
class CrowMasterReactTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&scripts::Weapon::kModel);
        CrowMasterTest::SetUp();
        Init();
        Set(Block(), C::mo_Now_Me, me);
        Set(Block(), C::mo_Hurt_Attacker, RefOf(Plain()));
        Set(Block(), C::mi_Hurt_Zone, 3);
    }
    std::int32_t Action() const { return AI_Act_GetAction(object); }
};

TEST_F(CrowMasterReactTest, ADropIntoTheNextLifeLevelStartsTheLevelChangeOnlyInTheLevelsFight)
{
    struct Case
    {
        std::int32_t fight;
        std::int32_t state;
        std::int32_t action;
        std::int32_t stateAfter;
        std::int32_t levelAfter;
    };
    // At 190 health the life level goes from 1 to 2. Fight 32 answers with the level change,
    // action 54 and state 84; fight 1024 records the new level but shows an ordinary hurt
    // reaction. An action of -1 means that no single action is expected.
    const Case cases[] = {
        {32, 51, 54, 84, 2}, {1024, 51, -1, 53, 2}, {32, 85, -1, 85, 2}, // a level change already running: no reaction
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fight << " state " << c.state);
        Set(Block(), C::mi_Info_FightMode, c.fight);
        // State 85 belongs to a level change already under way, so the level starts at 2 and this
        // health is no new drop.
        Set(Block(), C::mi_Info_Life_Level, c.state == 85 ? 2 : 1);
        Set(Block(), C::mi_HP, 190);
        Set(Block(), C::mi_State, c.state);
        // Reset so that an action left by the row before can't pass for this row's reaction.
        AI_Act_SetAction(object, 0);
        C::fn_Hurt_React(me);
        EXPECT_EQ(Get(Block(), C::mi_State), c.stateAfter);
        EXPECT_EQ(Get(Block(), C::mi_Info_Life_Level), c.levelAfter);
        if (c.action > 0)
        {
            EXPECT_EQ(Action(), c.action);
            EXPECT_FLOAT_EQ(Get(Block(), C::mf_Teleport_Timer), 3.0f);
        }
        else if (c.stateAfter == 53)
        {
            // The hurt reaction may be any action from 62 to 65, so the check takes the range and
            // not one number.
            EXPECT_GE(Action(), 62);
            EXPECT_LE(Action(), 65);
        }
    }
}

TEST_F(CrowMasterReactTest, AHeavySlowMotionHitKillsAndTheDeathBeginsOnTheDeathTrack)
{
    Set(Block(), C::mi_HP, 200);
    Set(Block(), C::mi_Hurt_Type, 2);
    // The damage exceeds the health by 10, and the health has to end at 0, not at 200 - 210 = -10.
    Set(Block(), C::mf_Hurt_Damage, 210.0f);
    C::fn_Hurt_React(me);
    EXPECT_EQ(Get(Block(), C::mi_HP), 0);
    EXPECT_EQ(Action(), 73);
    EXPECT_EQ(Get(Block(), C::mi_State), 170);
    EXPECT_EQ(Get(Block(), C::mb_Spawn_Remains), 0);
    EXPECT_EQ(Track2(), Behaviour(C::mfn_Bhv_Death));
}

TEST_F(CrowMasterReactTest, FourHitsWhileStunnedKeepTheStunAndTheFifthIsAHurtReaction)
{
    Set(Block(), C::mi_HP, 280);
    Set(Block(), C::mi_State, 66);
    // Nothing is reset between the hits, so the counter and the stun carry over. Hits 1 to 4 stay
    // in state 66 with an action from 100 to 103; hit 5 leaves it for state 53 with an action from
    // 62 to 65.
    for (int hit = 1; hit <= 5; ++hit)
    {
        SCOPED_TRACE(hit);
        C::fn_Hurt_React(me);
        EXPECT_EQ(Get(Block(), C::mi_Hit_Count), hit);
        if (hit < 5)
        {
            EXPECT_GE(Action(), 100);
            EXPECT_LE(Action(), 103);
            EXPECT_EQ(Get(Block(), C::mi_State), 66);
        }
        else
        {
            EXPECT_GE(Action(), 62);
            EXPECT_LE(Action(), 65);
            EXPECT_EQ(Get(Block(), C::mi_State), 53);
        }
    }
}

TEST_F(CrowMasterReactTest, ARecoilingCrowMasterIsStunnedAndAThrownObjectItCannotHoldIsLetGo)
{
    Set(Block(), C::mi_HP, 280);
    Set(Block(), C::mi_State, 65);
    C::fn_Hurt_React(me);
    EXPECT_EQ(Action(), 88);
    EXPECT_FLOAT_EQ(Get(Block(), C::mf_Stun_Timer), 5.0f);
    EXPECT_EQ(Get(Block(), C::mi_State), 66);

    // The second half starts from a state that is neither recoil nor stun, so the stun found below
    // can only come from the new hit.
    Set(Block(), C::mi_State, 51);
    Set(Block(), C::mi_Hurt_Type, 6);
    // A thrown weapon of kind 2: nothing the CrowMaster takes.
    OBJ_GameObject* thrown = QuietActor(scripts::Weapon::kModel);
    Set(AI_InstanceOfObject(thrown), scripts::Weapon::mi_WeaponType, 2);
    Set(Block(), C::mo_Hurt_Object, RefOf(thrown));
    // The first half already ended in action 88, the one expected again here, so it is cleared to
    // show that the reaction sets it anew.
    AI_Act_SetAction(object, 0);
    C::fn_Hurt_React(me);
    EXPECT_EQ(Action(), 88) << "an object that is no weapon it takes";
    EXPECT_EQ(Get(Block(), C::mi_State), 66);
    EXPECT_EQ(Get(Block(), C::mo_Weapon_Held), kNoObject) << "let go at once";
}

} // namespace crowmaster_react_test
