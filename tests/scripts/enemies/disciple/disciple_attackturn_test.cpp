// The Disciple's attack turn: giving the turn back, the reach test, the attacks chosen alone and in
// combos by kind, current action and distance, and the line said when the target already has attackers.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"

#include <gtest/gtest.h>

namespace disciple_attackturn_test
{
using namespace disciple_fixture;

// Puts a Disciple two units from the main actor and checks what single calls into its attack turn
// do to its action, its fields, the fight manager's flags and the diagnostics. SetUp registers it,
// gives it a target and the combat track, then writes positions, sight and reaches straight into
// its instance block, so that a test can call a D:: function without a frame having run. The tests
// then overwrite a few of those fields and set the action again before a choice, because a choice
// changes it. The slot that Register returns is the index of the Disciple's flags in the fight
// manager.
class DiscipleAttackTurnTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        slot = Register();
        D::fn_ActorMode_Set(disciple, 4);
        D::fn_Target_Set(disciple, kMainActor);
        RunOnTrack2(D::af_Bhv_Combat);
        // Two units from the main actor, facing it, having seen it.
        AI_Instance* b = Block();
        Set(b, D::v_Position, MATH_Vector{2.0f, 0.0f, 0.0f});
        Set(b, D::v_TargetPosition, MATH_Vector{0.0f, 0.0f, 0.0f});
        Set(b, D::v_Sight, MATH_Vector{-1.0f, 0.0f, 0.0f});
        Set(b, D::v_ToTargetXY, MATH_Vector{-1.0f, 0.0f, 0.0f});
        Set(b, D::v_FromTargetSmooth, MATH_Vector{2.0f, 0.0f, 0.0f});
        Set(b, D::mi_Target_Seen, 1);
        // The reaches are squared lengths: 4 stands for the 2 units at which the Disciple is
        // placed, 6.25 for 2.5 units.
        Set(b, D::f_Attack_Reach, 4.0f);
        Set(b, D::f_Attack_ComboReach, 6.25f);
        Set(b, D::f_Attack_ReachBonus, 1.0f);
        AI_Act_SetAction(discipleObject, 26);
        // Clears what the set-up reported, so that a test expecting no diagnostics sees those of
        // its own calls alone.
        m_diagnostics.clear();
    }
    bool InReach(std::int32_t combo, std::int32_t bonus)
    {
        // The result starts at -1 and counts as in reach when the call writes exactly 1.
        std::int32_t out = -1;
        D::fnb_Attack_InReach(disciple, &out, kMainActor, combo, bonus);
        return out == 1;
    }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    std::int32_t FightFlags()
    {
        return GetAt(AI_InstanceOfObject(fightObject), Enemies_FightManager::mai_ActorFlags, slot);
    }
    std::int32_t slot = -1;
};

TEST_F(DiscipleAttackTurnTest, TheReleaseGivesTheTurnBackOnlyWithTheAttackFlag)
{
    AI_Instance* b = Block();
    Set(b, D::mi_ComboAttack, 3);
    Set(b, D::mi_Attack_Chosen, 1);
    // The bit is set in the fight manager directly, so that whether it survives a release shows if
    // the release got as far as the manager.
    Enemies_FightManager::fn_Actor_SetFlags(RefOf(fightObject), disciple, 0x2000000);
    D::fn_Attack_Release(disciple, 1);
    EXPECT_EQ(Get(b, D::mi_ComboAttack), 3) << "no attack flag: nothing changes";
    EXPECT_EQ(Get(b, D::mi_Attack_Chosen), 1);
    EXPECT_NE(FightFlags() & 0x2000000, 0);

    // The values 3 and 1 still stand from above, so the attack flag is the one thing that differs
    // between the two releases.
    Set(b, D::mi_AttackFlag, 1);
    D::fn_Attack_Release(disciple, 1);
    EXPECT_EQ(Get(b, D::mi_AttackFlag), 0);
    EXPECT_EQ(Get(b, D::mi_ComboAttack), 0);
    EXPECT_EQ(Get(b, D::mi_Attack_Chosen), 0);
    EXPECT_EQ(FightFlags() & 0x2000000, 0) << "the fight manager hears the turn's end";

    // A combo value of 0 releases the turn first; another only sets the value.
    Set(b, D::mi_AttackFlag, 1);
    D::fn_ComboAttack_Set(disciple, 2);
    EXPECT_EQ(Get(b, D::mi_AttackFlag), 1);
    EXPECT_EQ(Get(b, D::mi_ComboAttack), 2);
    D::fn_ComboAttack_Set(disciple, 0);
    EXPECT_EQ(Get(b, D::mi_AttackFlag), 0);
    EXPECT_EQ(Get(b, D::mi_ComboAttack), 0);
}

TEST_F(DiscipleAttackTurnTest, TheReachHangsOnSightFacingTheActionAndTheHeight)
{
    struct Case
    {
        const char* what;
        std::int32_t action;
        std::int32_t seen;
        // The target lies at the origin and the Disciple at x = 2, so -1 looks at the target and 1
        // looks away from it.
        float sightX;
        // Written as the z of v_FromTargetSmooth. The bound is inclusive: 1.0 is still in reach,
        // 1.01 is not.
        float height;
        std::int32_t combo;
        std::int32_t bonus;
        bool inReach;
    };
    // The target lies at a squared 4: the plain reach 4 is not enough, the bonus or the combo reach is.
    const Case cases[] = {
        {"the plain reach, not below it", 26, 1, -1.0f, 0.0f, 0, 0, false},
        {"with the bonus", 26, 1, -1.0f, 0.0f, 0, 1, true},
        {"with the combo reach", 26, 1, -1.0f, 0.0f, 1, 0, true},
        {"without a line-of-sight result", 26, 0, -1.0f, 0.0f, 1, 1, false},
        {"the target behind", 26, 1, 1.0f, 0.0f, 1, 1, false},
        {"the target a unit up on flat ground", 26, 1, -1.0f, 1.0f, 1, 1, true},
        {"the target above a unit", 26, 1, -1.0f, 1.01f, 1, 1, false},
        {"a dodge before its 80 percent", 59, 1, -1.0f, 0.0f, 1, 1, false},
        {"the approach before its three quarters", 5, 1, -1.0f, 0.0f, 1, 1, false},
    };
    AI_Instance* b = Block();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row writes every field it varies, so no row leans on the one before. Setting the
        // action also leaves 59 and 5 at their beginning, short of the share that would allow an
        // attack.
        AI_Act_SetAction(discipleObject, c.action);
        Set(b, D::mi_Target_Seen, c.seen);
        Set(b, D::v_Sight, MATH_Vector{c.sightX, 0.0f, 0.0f});
        Set(b, D::v_FromTargetSmooth, MATH_Vector{2.0f, 0.0f, c.height});
        EXPECT_EQ(InReach(c.combo, c.bonus), c.inReach);
    }
    // The action and the height go back to values that are in reach on the combat track, so the
    // refusal below comes from the offline track alone.
    RunOnTrack2(D::af_Bhv_Offline);
    AI_Act_SetAction(discipleObject, 26);
    Set(b, D::v_FromTargetSmooth, MATH_Vector{2.0f, 0.0f, 0.0f});
    EXPECT_FALSE(InReach(1, 1)) << "offline";
}

TEST_F(DiscipleAttackTurnTest, CombosRunByKindAndTheFollowUpTakesItsTransition)
{
    // Each row is one link of a chain. Kind 2 goes 38, 39, 40, 43, 45 and back to 38; kind 4
    // leaves 39 for 43 at once; kind 1 goes from 44 to 45 and then 46.
    struct Case
    {
        std::int32_t kind;
        std::int32_t current;
        std::int32_t next;
    };
    // The main actor 2 units off: a squared 4 is not below 4, so by distance is 43.
    const Case cases[] = {
        {2, 38, 39}, {2, 39, 40}, {2, 40, 43}, {2, 43, 45}, {2, 45, 38}, {1, 38, 43},
        {1, 44, 45}, {1, 45, 46}, {1, 26, 43}, {4, 39, 43}, {4, 43, 45}, {4, 45, 38},
    };
    AI_Instance* b = Block();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " after " << c.current);
        // The flag is given again for every row, since a choice without it is reported and the
        // check after the loop wants no diagnostics.
        Set(b, D::mi_AttackFlag, 1);
        Set(b, D::mi_ComboAttack, 1);
        Set(b, D::mi_Disciple_Kind, c.kind);
        // Reset so that a 1 after the call comes from this row's choice by distance and not from
        // an earlier one.
        Set(b, D::mi_Attack_Chosen, 0);
        AI_Act_SetAction(discipleObject, c.current);
        D::fn_Attack_ChooseCombo(disciple, c.current, 4.0f);
        EXPECT_EQ(Action(), c.next);
        EXPECT_EQ(Get(b, D::mi_Attack_Chosen), c.next == 43 ? 1 : 0) << "chosen by distance";
    }
    EXPECT_TRUE(m_diagnostics.empty());

    // Another kind gets action -1, which the action change refuses: the action stays.
    Set(b, D::mi_AttackFlag, 1);
    Set(b, D::mi_Disciple_Kind, 3);
    AI_Act_SetAction(discipleObject, 43);
    D::fn_Attack_ChooseCombo(disciple, 43, 4.0f);
    EXPECT_EQ(Action(), 43);

    std::int32_t transition = 0;
    // The bound belongs to the far side: 45 gives 168 at 3.9 and 169 at exactly 4.0. Attack 43 has
    // no transition here and gives -1.
    for (const auto& [attack, distance, expected] :
         {std::tuple{45, 3.9f, 168}, std::tuple{45, 4.0f, 169}, std::tuple{43, 1.0f, -1}})
    {
        D::fni_Attack_Transition(disciple, &transition, attack, distance);
        EXPECT_EQ(transition, expected) << attack << " at " << distance;
    }

    // The missing flag is reported but does not end the function early, so kind 1 still goes from
    // 44 to 45 as in the table.
    Set(b, D::mi_AttackFlag, 0);
    Set(b, D::mi_Disciple_Kind, 1);
    D::fn_Attack_ChooseCombo(disciple, 44, 4.0f);
    EXPECT_EQ(Action(), 45) << "chosen all the same";
    EXPECT_TRUE(Reported("AI Error: Actor Does NOT have the attack flag"));
}

TEST_F(DiscipleAttackTurnTest, ThePlainChoiceGoesByActionThenByDistance)
{
    AI_Instance* b = Block();
    Set(b, D::mi_AttackFlag, 1);
    Set(b, D::mi_Disciple_Kind, 4);
    // Actions 27 and 5 name their attack themselves. From 26 the distance decides, and a squared 4
    // is not below 4, hence 43.
    for (const auto& [current, attack] : {std::pair{27, 45}, std::pair{5, 42}, std::pair{26, 43}})
    {
        Set(b, D::mi_AttackFlag, 1);
        AI_Act_SetAction(discipleObject, current);
        D::fn_Attack_Choose(disciple, current, 4.0f);
        EXPECT_EQ(Action(), attack) << "after " << current;
    }
    // Moves the main actor to one unit from the Disciple's recorded x of 2, so that the real
    // distance agrees with the squared 1.0 passed in.
    AI_Obj_SetPosition(Puppet(), {1.0f, 0.0f, 0.0f});
    Set(b, D::mi_AttackFlag, 1);
    AI_Act_SetAction(discipleObject, 26);
    D::fn_Attack_Choose(disciple, 26, 1.0f);
    EXPECT_EQ(Action(), 44) << "below a squared 4";
    EXPECT_TRUE(m_diagnostics.empty());

    Set(b, D::mi_Disciple_Kind, 2);
    // More than one attack is allowed for kind 2 at this distance. Twenty rounds check that
    // nothing but 44, 41 and 47 comes out; they do not ask that all three turn up.
    for (int i = 0; i < 20; ++i)
    {
        Set(b, D::mi_AttackFlag, 1);
        AI_Act_SetAction(discipleObject, 26);
        D::fn_Attack_Choose(disciple, 26, 1.0f);
        const std::int32_t a = Action();
        EXPECT_TRUE(a == 44 || a == 41 || a == 47) << a;
    }

    Set(b, D::mi_AttackFlag, 0);
    Set(b, D::mi_Disciple_Kind, 7);
    AI_Act_SetAction(discipleObject, 27);
    // Cleared so that a report found next could only come from the call with kind 7. The same call
    // with kind 1 then both attacks and reports.
    m_diagnostics.clear();
    D::fn_Attack_Choose(disciple, 27, 1.0f);
    EXPECT_EQ(Action(), 27) << "another kind has no attack (-1, refused by the action change)";
    EXPECT_FALSE(Reported("DISCIPLE:: Actor Does NOT have the attack flag")) << "reported only for the three kinds";
    Set(b, D::mi_Disciple_Kind, 1);
    D::fn_Attack_Choose(disciple, 27, 1.0f);
    EXPECT_EQ(Action(), 45);
    EXPECT_TRUE(Reported("DISCIPLE:: Actor Does NOT have the attack flag"));
}

TEST_F(DiscipleAttackTurnTest, TheAnnouncementAsksForALineOnlyWhenOthersAttackTheTarget)
{
    Set(Block(), D::mi_Disciple_Kind, 1);
    D::fn_Attack_Announce(disciple, kMainActor);
    EXPECT_FALSE(DialogAsked(3)) << "no other attacker";

    // Two other actors attack the main actor.
    const ObjRef fight = RefOf(fightObject);
    for (int i = 0; i < 2; ++i)
    {
        OBJ_GameObject* other = Actor(D::kModel, false);
        AI_Obj_ChangeControlFlags(other, kControlActive, 0);
        // The actor is registered before its target is set, because the fight manager keeps the
        // targets by actor slot.
        Enemies_FightManager::fn_RegisterActor(fight, RefOf(other));
        Enemies_FightManager::fn_Actor_SetTarget(fight, kMainActor, RefOf(other));
    }
    D::fn_Attack_Announce(disciple, kMainActor);
    EXPECT_TRUE(DialogAsked(3));
}

} // namespace disciple_attackturn_test
