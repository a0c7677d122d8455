// The boss model's answers to the combat manager: the idle speech it offers by the target's distance,
// the engagement that blocks the others for a quarter second, its weapons and location, reached through
// the combat manager's dispatch where it has one.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "scripts/enemies/boss_fights/sivrena_actorloop.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"

#include <gtest/gtest.h>

namespace sivrena_answers_test
{
using namespace sivrena_fixture;

// The tests here share one pattern: take an online boss from the fixture, write the variables a
// question depends on, then ask it, by the boss's own function or through the combat manager.
// Answers come back through an out parameter preset to something other than the expected result,
// so a call that writes nothing is noticed. The target is the fixture's main actor, whose replies
// to the boss are set with MainActorSays.
class SivrenaAnswersTest : public SivrenaTest
{
protected:
    // A boss idle with the main actor as target, its speech timer run out, at the distance on x.
    OBJ_GameObject* IdleBoss(float x)
    {
        OBJ_GameObject* boss = OnlineBoss();
        AI_Instance* b = AI_InstanceOfObject(boss);
        Set(b, S::mo_Target, kMainActor);
        Set(b, S::mi_State, 53);
        Set(b, S::mf_Timer412, 0.0f);
        // The main actor stands at the origin, so x is also the distance to the target.
        AI_Obj_SetPosition(boss, {x, 0.0f, 0.0f});
        return boss;
    }
    bool EngageTimerRunning()
    {
        std::int32_t running = 0;
        // Timer 0 of the fight manager is the one an engagement is expected to start.
        Enemies_FightManager::fni_Timer_IsRunning(RefOf(fightObject), &running, 0);
        return running != 0;
    }
};

TEST_F(SivrenaAnswersTest, NoIdleSpeechWithTheTargetWithinThreeOrFourWhenItIsNotPressing)
{
    // The limit is 3 while the target presses and 4 while it does not, and the limit itself still
    // refuses: 3.0 gives no speech, 3.1 does.
    const struct
    {
        float x;
        bool pressing;
        bool offered;
    } rows[] = {{3.0f, true, false}, {3.1f, true, true}, {4.0f, false, false}, {4.1f, false, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.x << (row.pressing ? " pressing" : ""));
        // The list of yes answers outlives a row, so a row that is not pressing must also take
        // back the yes of the row before.
        MainActorSays(0x10000001, 0, row.pressing);
        OBJ_GameObject* boss = IdleBoss(row.x);
        std::int32_t offered = -1;
        S::fnb_IdleAction_Offer(RefOf(boss), &offered, 1);
        EXPECT_EQ(offered, row.offered ? 1 : 0);
    }
    // At 5 the boss is beyond both limits, which leaves the running timer as the reason for the
    // refusal.
    OBJ_GameObject* boss = IdleBoss(5.0f);
    Set(AI_InstanceOfObject(boss), S::mf_Timer412, 0.5f);
    std::int32_t offered = -1;
    S::fnb_IdleAction_Offer(RefOf(boss), &offered, 1);
    EXPECT_EQ(offered, 0) << "the speech timer still runs";
}

TEST_F(SivrenaAnswersTest, AnEngagementBlocksTheNextForAQuarterSecond)
{
    OBJ_GameObject* boss = OnlineBoss();
    const ObjRef me = RefOf(boss);
    AI_Instance* b = AI_InstanceOfObject(boss);
    std::int32_t done = 0;
    S::fn_Engage_Actor(me, &done, kMainActor);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(EngageTimerRunning());
    EXPECT_EQ(Get(b, S::mo_Focus), kMainActor);
    EXPECT_EQ(Get(b, S::mo_LookAt_Target), kMainActor);
    EXPECT_EQ(Get(b, S::mi_Cry_FlagA), 1);
    // No frame is run after the engagement, so its timer is still running for the search and both
    // offers below.
    ObjRef found = 7;
    S::fno_Engage_FindActor(me, &found);
    EXPECT_EQ(found, kNoObject);
    std::int32_t answer = -1;
    S::fnb_Engage_Offer(me, &answer, 1);
    EXPECT_EQ(answer, 0) << "asked while the timer runs";
    S::fnb_Engage_Offer(me, &answer, 0);
    EXPECT_EQ(answer, 1) << "called for real it engages nobody";
}

TEST_F(SivrenaAnswersTest, TheCombatManagerTakesOnlyTheFirstTwoWeaponsAndGivesTheLocation)
{
    OBJ_GameObject* boss = OnlineBoss();
    const ObjRef me = RefOf(boss);
    AI_Instance* b = AI_InstanceOfObject(boss);
    ObjRef weapons[5];
    // All five slots are filled, so kNoObject for index 2 comes from the limit on the index and
    // not from an empty slot.
    for (std::int32_t i = 0; i < 5; ++i)
    {
        weapons[i] = RefOf(Plain());
        SetAt(b, S::mao_Attachment, i, weapons[i]);
    }
    for (const auto& [index, expected] :
         {std::pair{0, weapons[0]}, std::pair{1, weapons[1]}, std::pair{2, kNoObject}, std::pair{-1, kNoObject}})
    {
        ObjRef out = 7;
        Combat_Manager::fno_ActorInteraction_TakeWeapon(manager, &out, me, index);
        EXPECT_EQ(out, expected) << index;
    }
    OBJ_GameObject* location = Plain();
    AI_Obj_SetPosition(location, {1.0f, 2.0f, 3.0f});
    Combat_Manager::fn_Setup_Actor_Location(manager, me, RefOf(location));
    EXPECT_EQ(Get(b, S::mo_HeightReference), RefOf(location));
    EXPECT_FLOAT_EQ(Get(b, S::mv_Location_Position).z, 3.0f);
    Combat_Manager::fn_Setup_Actor_Location(manager, me, kNoObject);
    EXPECT_EQ(Get(b, S::mo_HeightReference), RefOf(location)) << "no location changes nothing";
}

} // namespace sivrena_answers_test
