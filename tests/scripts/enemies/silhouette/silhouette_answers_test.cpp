// The Silhouette's answers to the combat manager, reached through the manager's dispatchers where it has
// them, and its slow-motion step list.
#include "tests/scripts/enemies/silhouette/silhouette_fixture.h"

#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/silhouette/silhouette_slowmotion.h"

#include <gtest/gtest.h>

namespace silhouette_answers_test
{
using namespace silhouette_fixture;

class SilhouetteAnswersTest : public SilhouetteTest
{
protected:
    void SetUp() override
    {
        SilhouetteTest::SetUp();
        Start();
        S::fn_SetActorMode(me, S::kModeFighting);
    }
    ObjRef Manager() const { return RefOf(managerObject); }
};

// The first flag set decides, in the table's order.
TEST_F(SilhouetteAnswersTest, TheInformationAnswersForTheFirstFlagSet)
{
    AI_Instance* s = Block();
    Set(s, S::mi_HP, 10);
    Set(s, S::mi_State, 51);
    struct Case
    {
        std::int32_t flags;
        std::int32_t answer;
    };
    const Case cases[] = {
        {0x1 | 0x2, 0x2000}, {0x2, 10},  {0x4 | 0x10, 100}, {0x10, 1},   {0x80, S::kModeFighting},
        {0x400, 1},          {0x200, 0}, {0x8000, 1},       {0x2000, 0}, {0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        std::int32_t out = -7;
        S::fni_GetActorInfo(me, &out, c.flags);
        EXPECT_EQ(out, c.answer);
    }
    Set(s, S::mi_HP, 11);
    std::int32_t out = -7;
    S::fni_GetActorInfo(me, &out, 0x8000);
    EXPECT_EQ(out, 0) << "above the floor";
    Set(s, S::mi_State, 166);
    S::fni_GetActorInfo(me, &out, 0x400);
    EXPECT_EQ(out, 0) << "in the kill";
}

// The combat manager's dispatchers reach the Silhouette's answers.
TEST_F(SilhouetteAnswersTest, TheCombatManagersDispatchersReachItsAnswers)
{
    AI_Instance* s = Block();
    Set(s, S::mi_HP, 64);
    std::int32_t hp = 0;
    fni_GetActorHP(Manager(), &hp, me);
    EXPECT_EQ(hp, 64);
    std::int32_t maxHp = 0;
    fni_GetActorMaxHP(Manager(), &maxHp, me);
    EXPECT_EQ(maxHp, 100);
    std::int32_t type = 0;
    fni_GetActorType(Manager(), &type, me);
    EXPECT_EQ(type, 0x2000);

    fn_Setup_Actor_AlliedType(Manager(), me, 2);
    EXPECT_EQ(Get(s, S::mi_AlliedType), 2);
    fn_Setup_Actor_Flags(Manager(), me, 0x91);
    EXPECT_EQ(Get(s, S::mi_ActorFlags), 0x91);
    EXPECT_EQ(Get(s, S::mo_Target), kMainActor) << "flags 0x10 and 0x80 engage the main actor";
    EXPECT_EQ(Get(s, S::mo_Engaged), kMainActor);

    fn_ActorInfo_ToggleAttack(Manager(), me, 1);
    EXPECT_EQ(Get(s, S::mb_AttackFlag), 1);
    fn_ActorInfo_ToggleAttack(Manager(), me, 0);
    EXPECT_EQ(Get(s, S::mb_AttackFlag), 0);

    const ObjRef weapon = RefOf(Plain());
    SetAt(s, S::mao_Attachment, 1, weapon);
    ObjRef taken = kNoObject;
    fno_ActorInteraction_TakeWeapon(Manager(), &taken, me, 1);
    EXPECT_EQ(taken, weapon);
    fno_ActorInteraction_TakeWeapon(Manager(), &taken, me, 2);
    EXPECT_EQ(taken, kNoObject);

    // A hurt handed over by the manager: refused outside the fight's states, taken in them.
    Set(s, S::mi_State, 190);
    AI_Message hurt{};
    hurt.id = 1;
    hurt.i1 = 4;
    hurt.f1 = 30.0f;
    std::int32_t answer = -1;
    fni_ActorInteraction_Hurt(Manager(), &answer, me, hurt);
    EXPECT_EQ(answer, 0);
    Set(s, S::mi_State, 51);
    fni_ActorInteraction_Hurt(Manager(), &answer, me, hurt);
    EXPECT_EQ(answer, 1);

    const ObjRef spawner = RefOf(Plain());
    fn_Setup_Actor_Spawner(Manager(), me, spawner);
    EXPECT_EQ(Get(s, S::mo_Spawner), spawner);
    fn_Setup_Actor_Spawner(Manager(), me, kNoObject);
    EXPECT_EQ(Get(s, S::mo_Spawner), spawner) << "0 leaves it";

    // A location that is no network of leap nodes: no path, the leaps stay off.
    const ObjRef location = RefOf(Plain());
    fn_Setup_Actor_Location(Manager(), me, location);
    EXPECT_EQ(Get(s, S::mo_Location), location);
    EXPECT_EQ(Get(s, S::mb_NoLocationPath), 1);
}

// The removal of an object clears every word of the block that holds it; one it holds nowhere is reported.
TEST_F(SilhouetteAnswersTest, ARemovedObjectIsForgottenWhereverTheBlockHoldsIt)
{
    AI_Instance* s = Block();
    OBJ_GameObject* gone = Plain();
    Set(s, S::mo_Duplicate, RefOf(gone));
    Set(s, S::mo_Location, RefOf(gone));
    SetAt(s, S::mao_HitList, 3, RefOf(gone));
    SetAt(s, S::mao_Attachment, 0, RefOf(gone));
    fn_Reference_RemoveFromActor(Manager(), me, RefOf(gone));
    EXPECT_EQ(Get(s, S::mo_Duplicate), kNoObject);
    EXPECT_EQ(Get(s, S::mo_Location), kNoObject);
    EXPECT_EQ(GetAt(s, S::mao_HitList, 3), kNoObject);
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 0), kNoObject);
    EXPECT_FALSE(Reported("Object Model Type is NOT supported"));
    fn_Reference_RemoveFromActor(Manager(), me, RefOf(Plain()));
    EXPECT_TRUE(Reported("Object Model Type is NOT supported"));
    // A weapon that leaves its holder reaches the same procedure through the weapons' holder table.
    OBJ_GameObject* weapon = Actor(scripts::Weapon::kModel, false);
    SetAt(s, S::mao_Attachment, 1, RefOf(weapon));
    m_diagnostics.clear();
    scripts::Weapon::fn_Reference_UnregisterFromActor(RefOf(weapon), me);
    EXPECT_EQ(GetAt(s, S::mao_Attachment, 1), kNoObject);
    EXPECT_FALSE(Reported("MAJOR BUG: The Object AI does NOT support The DeReferencing"));
}

// With the near distance 3 and the whole range off, a target 2 units away is out (4 is not below 4); with
// the attack flag the second test, with the margin, takes it.
TEST_F(SilhouetteAnswersTest, TheRangeMarginTakesATargetJustOutOfTheShortRange)
{
    AI_Instance* s = Block();
    Set(s, S::mi_NearDistance, 3);
    Set(s, S::mb_AttackRangeFull, 0);
    Set(s, S::mf_AttackRangeMargin, 0.5f);
    Set(s, S::mo_Target, kMainActor);
    Set(s, S::mv_Nav_Position, MATH_Vector{10.0f, 0.5f, 0.0f});
    Set(s, S::mv_Target_Position, MATH_Vector{8.0f, 0.5f, 0.0f});
    Set(s, S::mv_Target_SmoothedSpeed, MATH_Vector{});
    Set(s, S::mv_Nav_Sight, MATH_Vector{-1.0f, 0.0f, 0.0f});
    Set(s, S::mv_Target_DirToMeXY, MATH_Vector{1.0f, 0.0f, 0.0f});
    Set(s, S::mv_Target_SmoothedOffsetToMe, MATH_Vector{2.0f, 0.0f, 0.0f});
    RunOnTrack2(Behaviour(S::mfn_Bhv_Watch));
    std::int32_t in = -1;
    Set(s, S::mb_AttackFlag, 0);
    S::fni_ActorInfo_CanAttack(me, &in);
    EXPECT_EQ(in, 0);
    Set(s, S::mb_AttackFlag, 1);
    S::fni_ActorInfo_CanAttack(me, &in);
    EXPECT_EQ(in, 1);
    Set(s, S::mv_Nav_Sight, MATH_Vector{1.0f, 0.0f, 0.0f});
    S::fni_ActorInfo_CanAttack(me, &in);
    EXPECT_EQ(in, 0) << "turned away";
}

TEST_F(SilhouetteAnswersTest, SlowMotionStepsPastTheSixthAreNotStored)
{
    AI_Instance* s = Block();
    S::fn_SlowMotion_Arm(me);
    EXPECT_EQ(Get(s, S::mi_SlowMo_StepCount), -2);
    for (int i = 0; i < 8; ++i)
    {
        S::fn_SlowMotion_AddStep(me, 1.0f + static_cast<float>(i), 0.5f);
    }
    EXPECT_EQ(Get(s, S::mi_SlowMo_StepCount), 6);
    EXPECT_FLOAT_EQ(GetAt(s, S::maf_SlowMo_Duration, 5), 6.0f);
    EXPECT_FLOAT_EQ(GetAt(s, S::maf_SlowMo_Remaining, 0), 1.0f);
    S::fn_SlowMotion_Clear(me);
    EXPECT_EQ(Get(s, S::mi_SlowMo_StepCount), 0);
}

} // namespace silhouette_answers_test
