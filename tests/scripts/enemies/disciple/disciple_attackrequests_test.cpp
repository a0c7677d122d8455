// The fight manager's requests to a Disciple: the stand-by attacks, the special move choice and the answer
// to a cry for help.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/coordination/freezones.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

namespace disciple_attackrequests_test
{
using namespace disciple_fixture;

// The main actor is a fighter of allied type 2.
void MainActorInfo(scripts::ObjRef, std::int32_t, std::int32_t* out)
{
    *out = 2;
}
// Answers the allied type query for the receiver model, which the fixture uses for the player's
// puppet. Its 2 differs from the 1 that the set-up gives the Disciple.
constexpr scripts::DispatchRow<Combat_Manager::InfoFn> kInfoRows[] = {
    {scene_models::kReceiver.key, MainActorInfo, Combat_Manager::kInfoAlliedType}};

// Brings a registered Disciple into active mode and state 20 beside a puppet that can answer
// queries. The tests then send it the fight manager's requests, and check both the answer and
// whether the action or state moved.
class DiscipleAttackRequestsTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        extraModels = {&scene_models::kReceiver};
        puppetModel = &scene_models::kReceiver;
        DiscipleTest::SetUp();
        Puppet()->identityFlags |= OBJ_ID_AI;
        Init();
        Set(Block(), D::mi_AlliedType, 1);
        UseManagers(1);
        Register();
        // Mode, state and elapsed time are written directly, so the steps of a real activation do
        // not run.
        Set(Block(), D::mi_ActorMode, 4);
        Set(Block(), D::mi_State, 20);
        Set(Block(), D::f_StateElapsed, 1.0f);
        AI_Obj_SetPosition(discipleObject, {2.0f, 0.5f, 0.0f});
        // The position is held twice, on the engine object and in the script block. Both must
        // agree, or distances would depend on which one a request reads.
        Set(Block(), D::v_Position, MATH_Vector{2.0f, 0.5f, 0.0f});
        // The fight manager's shared timers free.
        for (std::int32_t timer = 0; timer < 15; ++timer)
        {
            Enemies_FightManager::fn_Timer_Set(RefOf(fightObject), timer, 0.0f);
        }
        m_diagnostics.clear();
    }
    // Used for requests that share this signature. The result starts at -7, neither yes nor no, so
    // a request that never writes its answer fails the test.
    std::int32_t Ask(void (*f)(scripts::ObjRef, std::int32_t*, std::int32_t), std::int32_t testOnly)
    {
        std::int32_t out = -7;
        f(disciple, &out, testOnly);
        return out;
    }
    std::int32_t Action() { return AI_Act_GetAction(discipleObject); }
    scripts::TestRows<scripts::DispatchTable<Combat_Manager::InfoFn>> info{Combat_Manager::InfoTable(), kInfoRows};
};

// Each request has its own state and timer: 3 with the action timer, 55 with the idle timer. The
// checks block it by the timer, then allow it as a test, then carry it out, and last move the
// state one off.
TEST_F(DiscipleAttackRequestsTest, TheStandByAttacksInTestModeSetNoAction)
{
    struct Case
    {
        void (*request)(scripts::ObjRef, std::int32_t*, std::int32_t);
        std::int32_t state;
        scripts::Var<float> timer;
        std::int32_t action;
    };
    const Case cases[] = {
        {D::fnb_Attack_FromWait, 3, D::f_ActionTimer, 8},
        {D::fnb_Attack_FromStance, 55, D::f_IdleTimer, 33},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        kit->Play({{0, 0}}, 0);
        // Both apply flags are 0, so action 2 is set without touching the state, which the next
        // line chooses.
        D::fn_Action_Set(disciple, 2, -1, 0, 0);
        Set(Block(), D::mi_State, c.state);
        Set(Block(), c.timer, 0.5f);
        EXPECT_EQ(Ask(c.request, 1), 0) << "its timer runs";
        Set(Block(), c.timer, 0.0f);
        EXPECT_EQ(Ask(c.request, 1), 1);
        EXPECT_EQ(Action(), 2) << "a test sets nothing";
        Set(Block(), D::mi_State, c.state);
        // The same conditions as the test call, but now the action must really change, to 8 or 33.
        EXPECT_EQ(Ask(c.request, 0), 1);
        EXPECT_EQ(Action(), c.action);
        Set(Block(), D::mi_State, c.state + 1);
        EXPECT_EQ(Ask(c.request, 1), 0) << "another state";
    }
}

TEST_F(DiscipleAttackRequestsTest, ARunningCinematicAnswersNoAndChangesNothing)
{
    // A target is set first, so that the refusals below cannot come from having none.
    D::fn_Target_Set(disciple, kMainActor);
    SetCinematicRunning(true);
    const std::int32_t state = Get(Block(), D::mi_State);
    EXPECT_EQ(Ask(D::fnb_Attack_ChooseSpecial, 1), 0);
    EXPECT_EQ(Ask(D::fnb_Attack_ChooseSpecial, 0), 0);
    // The results in this test start at values no refusal gives: -7, 7 and a point of ones. Each
    // request therefore has to write its own empty answer during the cinematic.
    std::int32_t out = -7;
    D::fnb_Attack_TargetInReach(disciple, &out);
    EXPECT_EQ(out, 0);
    scripts::ObjRef best = 7;
    D::fno_Attack_FindBestTarget(disciple, &best);
    EXPECT_EQ(best, scripts::kNoObject);
    MATH_Vector point{1.0f, 1.0f, 1.0f};
    D::fnv_CryForHelp_GetPoint(disciple, &point);
    EXPECT_EQ(point.x + point.y + point.z, 0.0f);
    EXPECT_EQ(Get(Block(), D::mi_State), state);
    SetCinematicRunning(false);
}

TEST_F(DiscipleAttackRequestsTest, TheTestChoiceChangesNothingAndTheRealOneStartsTheFallAttack)
{
    // The player within five units: the fall attack is available.
    AI_Obj_SetPosition(Puppet(), {4.0f, 0.5f, 0.0f});
    // The Disciple stands at x 2 and the player at x 4, so they are two units apart.
    D::fn_Target_Set(disciple, kMainActor);
    Set(Block(), D::mi_State, 20);
    EXPECT_EQ(Ask(D::fnb_Attack_ChooseSpecial, 1), 1);
    EXPECT_EQ(Get(Block(), D::mi_State), 20) << "a test changes nothing";
    // The two calls answer differently on purpose: 1 from the test says that a special attack is
    // available, 0 from the real call comes with the attack already begun and state 20 changed to
    // 8.
    EXPECT_EQ(Ask(D::fnb_Attack_ChooseSpecial, 0), 0) << "started";
    EXPECT_EQ(Get(Block(), D::mi_State), 8);
}

TEST_F(DiscipleAttackRequestsTest, TheDisciplesOwnCryGivesNoPoint)
{
    // The Disciple itself is entered as the one who cries, at its own position, so distance cannot
    // be the reason for the empty answer.
    Combat_Manager::fni_CryForHelp_AddZone(manager, static_cast<std::int32_t>(disciple), kMainActor, {2.0f, 0.5f, 0.0f},
                                           10.0f);
    MATH_Vector p{1.0f, 1.0f, 1.0f};
    D::fnv_CryForHelp_GetPoint(disciple, &p);
    EXPECT_EQ(p.x + p.y + p.z, 0.0f);
}

TEST_F(DiscipleAttackRequestsTest, AFreeZoneOneUnitOffInHeightIsIgnored)
{
    const scripts::ObjRef fight = RefOf(fightObject);
    struct Case
    {
        float height;
        bool seen;
    };
    // Height is the third coordinate and the Disciple stands at 0. A difference of exactly 1 is
    // already too much in either direction, while 0.5 is accepted.
    for (const Case c : {Case{1.0f, false}, Case{-1.0f, false}, Case{0.5f, true}})
    {
        SCOPED_TRACE(c.height);
        // A zone of the range 100-150 round the Disciple, left by the player.
        Enemies_FightManager::fn_FreeZone_Insert(fight, kMainActor, scripts::kNoObject, 1, 120, {2.5f, 0.5f, c.height},
                                                 3.0f, {}, 0.0f, 10.0f, 0.0f);
        MATH_Vector p{};
        D::fnv_CryForHelp_GetPoint(disciple, &p);
        // The point starts at zero, so it can equal the zone's x of 2.5 and its height only if the
        // zone was used.
        EXPECT_EQ(p.z == c.height && p.x == 2.5f, c.seen);
        // Cleared after each row, so that a zone left from one height cannot answer for the next.
        Enemies_FightManager::fn_FreeZone_Clear(fight, -1);
    }
}

} // namespace disciple_attackrequests_test
