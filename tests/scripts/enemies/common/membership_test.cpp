// Joining and leaving the three enemy managers, giving back an attack turn and the cry for help, over the
// copies on their stated rows, with the managers running.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "scripts/enemies/assassin/assassin_bodypart.h"
#include "scripts/enemies/assassin/assassin_membership.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/silhouette/silhouette_membership.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_sensing.h"

#include "tests/support/channel_objects.h"

#include <gtest/gtest.h>

using namespace navigation_fixture;

namespace
{
namespace S = scripts::Sivrena;

class MembershipTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        // The combat fixture's own Pouncer stands under the Pouncer's key: the Assassin's copy serves the
        // body.
        extraModels = {&stated_models::kAssassin};
        NavigationTest::SetUp();
        StartWithProbes();
        actorManager = StartManager(Actor_Manager::kModel, Actor_Manager::kObjectKey);
    }
    // Where the actor is named: the actor manager's list of its type, the combat manager's enemies, the fight
    // manager's actors.
    struct Named
    {
        bool actors;
        bool combat;
        bool fight;
    };
    Named NamedBy(ObjRef actor, std::int32_t type = 1)
    {
        Named n{false, false, false};
        std::int32_t count = 0;
        scripts::Actor_Manager::fn_GetActiveCount(RefOf(actorManager), &count, type);
        for (std::int32_t i = 0; i < count; ++i)
        {
            n.actors |= scripts::Actor_Manager::fno_GetActiveActor(RefOf(actorManager), type, i) == actor;
        }
        for (std::int64_t i = 0; i < mao_Enemies.count; ++i)
        {
            n.combat |= GetAt(Self(), mao_Enemies, i) == actor;
        }
        const auto actors = scripts::ArrayOf<ObjRef>(Enemies_FightManager::kVars, "mao_Actors");
        for (std::int64_t i = 0; i < actors.count; ++i)
        {
            n.fight |= GetAt(AI_InstanceOfObject(fightObject), actors, i) == actor;
        }
        return n;
    }
    void Switches(std::int32_t on)
    {
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_ActorManagerPresent"), on);
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent"), on);
        Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady"), on);
    }

    OBJ_GameObject* actorManager = nullptr;
};

struct ToggleCopy
{
    const ModelDescription* model;
    void (*toggle)(ObjRef, std::int32_t);
    const char* mode;
};
const ToggleCopy kToggles[] = {
    {&stated_models::kSivrena, S::fn_CombatManager_Toggle, "mi_Mode"},
    {&stated_models::kSilhouette, scripts::Silhouette::fn_CombatManager_Toggle, "mi_ActorMode"},
    {&stated_models::kCrowMaster, scripts::CrowMaster::fn_CombatManager_Toggle, "mi_ActorMode"},
};

TEST_F(MembershipTest, ACopyJoinsUnlessOnlineAndLeavesUnlessOfflineOrReleasedAsTheSwitchesSay)
{
    for (const ToggleCopy& c : kToggles)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        const ObjRef me = RefOf(o);
        Set(b, StatedVar<std::int32_t>(*c.model, "mi_AlliedType"), 1);
        const auto mode = StatedVar<std::int32_t>(*c.model, c.mode);

        Switches(0);
        c.toggle(me, 1);
        EXPECT_FALSE(NamedBy(me).actors || NamedBy(me).combat || NamedBy(me).fight) << "the switches are off";
        Switches(1);
        Set(b, mode, 4);
        c.toggle(me, 1);
        EXPECT_FALSE(NamedBy(me).actors || NamedBy(me).combat || NamedBy(me).fight) << "already online";
        Set(b, mode, 1);
        c.toggle(me, 1);
        c.toggle(me, 1);
        const Named joined = NamedBy(me);
        EXPECT_TRUE(joined.actors && joined.combat && joined.fight);
        for (std::int32_t m : {2, 5})
        {
            Set(b, mode, m);
            c.toggle(me, 0);
            EXPECT_TRUE(NamedBy(me).combat) << "a leave in mode " << m << " does nothing";
        }
        Set(b, mode, 4);
        c.toggle(me, 0);
        c.toggle(me, 0);
        const Named left = NamedBy(me);
        EXPECT_FALSE(left.actors || left.combat || left.fight);
    }
}

TEST_F(MembershipTest, ARefusedCombatJoinStillRegistersTheRestAndTheReleaseFreesTheActor)
{
    // Twenty enemies fill the combat manager's list.
    for (int k = 0; k < 20; ++k)
    {
        std::int32_t ok = 0;
        fn_Join(manager, &ok, kAlliedEnemy, RefOf(Plain()));
    }
    OBJ_GameObject* o = Make(stated_models::kSivrena, {});
    const ObjRef me = RefOf(o);
    Set(AI_InstanceOfObject(o), StatedVar<std::int32_t>(stated_models::kSivrena, "mi_AlliedType"), 1);
    m_diagnostics.clear();
    S::fn_CombatManager_Toggle(me, 1);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         std::string("AI Error: Unable to join in the combat manager")),
              1);
    std::int32_t index = -1;
    fni_ActorArray_Find(manager, &index, me);
    EXPECT_GE(index, 0) << "still in the actor array";
    EXPECT_TRUE(NamedBy(me).fight);
    EXPECT_TRUE(NamedBy(me).actors);
    S::fn_CombatManager_Toggle(me, 0);
    const Named left = NamedBy(me);
    EXPECT_FALSE(left.actors || left.fight);
}

TEST_F(MembershipTest, ALoneEnemyJoinsWithItsTargetUnderItsAlliedType)
{
    const ModelDescription& model = stated_models::kAssassin;
    OBJ_GameObject* o = Actor(model, false, OBJ_ID_AI | OBJ_ID_DYNAMIC);
    AI_Instance* b = AI_InstanceOfObject(o);
    Set(b, StatedVar<std::int32_t>(model, "mi_AlliedType"), 1);
    Set(b, StatedVar<ObjRef>(model, "mo_Target"), kMainActor);
    scripts::Assassin::fn_CombatManager_JoinWithTarget(RefOf(o));
    const Named joined = NamedBy(RefOf(o));
    EXPECT_TRUE(joined.actors && joined.combat && joined.fight);
}

TEST_F(MembershipTest, AnAttackTurnIsGivenBackOnlyWhenGranted)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*done)(ObjRef, std::int32_t);
        const char* flag;
        std::vector<const char*> cleared;
    };
    const Copy copies[] = {
        {&stated_models::kSivrena,
         S::fn_Fight_AttackDone,
         "mi_Attack_Requested",
         {"mi_Attack_Pending", "mi_Attack_Companion"}},
        {&stated_models::kSilhouette,
         scripts::Silhouette::fn_Fight_AttackDone,
         "mb_AttackFlag",
         {"mb_AttackRangeFull", "mi_Attack_CompanionB"}},
        {&stated_models::kCrowMaster, scripts::CrowMaster::fn_Fight_AttackDone, "mb_Counter_Ready", {}},
    };
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        const ObjRef me = RefOf(o);
        Enemies_FightManager::fn_RegisterActor(RefOf(fightObject), me);
        Enemies_FightManager::fn_Actor_SetFlags(RefOf(fightObject), me, 0x2000000);
        for (const char* v : c.cleared)
        {
            Set(b, StatedVar<std::int32_t>(*c.model, v), 7);
        }
        c.done(me, 1);
        std::int32_t granted = 0;
        Enemies_FightManager::fni_Actor_TestFlags(RefOf(fightObject), &granted, me, 0x2000000);
        EXPECT_EQ(granted, 1) << "no grant: nothing given back";
        for (const char* v : c.cleared)
        {
            EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, v)), 7);
        }
        Set(b, StatedVar<std::int32_t>(*c.model, c.flag), 1);
        c.done(me, 1);
        Enemies_FightManager::fni_Actor_TestFlags(RefOf(fightObject), &granted, me, 0x2000000);
        EXPECT_EQ(granted, 0);
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, c.flag)), 0);
        for (const char* v : c.cleared)
        {
            EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, v)), 0);
        }
    }
}

TEST_F(MembershipTest, ACryForHelpEngagesTheTargetAndOpensAZoneRoundTheActor)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*cry)(ObjRef, ObjRef);
        const char* flags[2];
        const char* targets[2];
    };
    const Copy copies[] = {
        {&stated_models::kSivrena,
         S::fn_CryForHelp_AddZone,
         {"mi_Cry_FlagA", "mi_Cry_FlagB"},
         {"mo_Cry_Target", "mo_LookAt_Target"}},
        {&stated_models::kCrowMaster,
         scripts::CrowMaster::fn_CryForHelp_AddZone,
         {"mi_Start_Flag", "mb_Started"},
         {"mo_Player", "mo_Player_Start"}},
    };
    float x = -8.0f;
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        x += 8.0f;
        OBJ_GameObject* o = Make(*c.model, {x, 0.0f, 0.0f});
        AI_Instance* b = AI_InstanceOfObject(o);
        Set(b, StatedVar<MATH_Vector>(*c.model, "mv_Nav_Position"), MATH_Vector{x, 0.0f, 0.0f});
        c.cry(RefOf(o), kNoObject);
        EXPECT_EQ(Get(b, StatedVar<ObjRef>(*c.model, "mo_Target")), kNoObject);
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, c.flags[0])), 0);
        c.cry(RefOf(o), kMainActor);
        EXPECT_EQ(Get(b, StatedVar<ObjRef>(*c.model, "mo_Target")), kMainActor);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, c.flags[i])), 1);
            EXPECT_EQ(Get(b, StatedVar<ObjRef>(*c.model, c.targets[i])), kMainActor);
        }
        Frames(30);
        std::int32_t zone = 0;
        fni_CryForHelp_FindZone(manager, &zone, {x + 0.5f, 0.0f, 0.0f});
        EXPECT_GT(zone, 0);
    }
}

} // namespace

namespace
{

TEST_F(MembershipTest, TheCombatManagerLiftsAndPutsBackTheJoinedActorsCells)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*toggle)(ObjRef, std::int32_t);
        const char* held;
        const char* centre;
        MATH_Vector at;
    };
    const Copy copies[] = {
        {&stated_models::kSivrena,
         S::fn_CombatManager_Toggle,
         "mb_Grid_CellHeld",
         "mv_Grid_HeldCell",
         {-6.5f, 6.5f, 0.0f}},
        {&stated_models::kSilhouette,
         scripts::Silhouette::fn_CombatManager_Toggle,
         "mb_Grid_CellHeld",
         "mv_Grid_HeldCell",
         {-4.5f, 6.5f, 0.0f}},
        {&stated_models::kCrowMaster,
         scripts::CrowMaster::fn_CombatManager_Toggle,
         "mb_Grid_Marking",
         "mv_StartPosition",
         {-2.5f, 6.5f, 0.0f}},
    };
    // Every model is in before the combat manager first looks at one.
    for (const Copy& c : copies)
    {
        OBJ_GameObject* o = Make(*c.model, c.at);
        AI_Instance* b = AI_InstanceOfObject(o);
        Set(b, StatedVar<std::int32_t>(*c.model, "mi_AlliedType"), 1);
        Set(b, StatedVar<std::int32_t>(*c.model, "mb_Grid_Active"), 1);
        Set(b, StatedVar<std::int32_t>(*c.model, c.held), 1);
        Set(b, StatedVar<MATH_Vector>(*c.model, c.centre), c.at);
        Set(b, StatedVar<std::int32_t>(*c.model, "mi_Grid_HeldCellValue"), 3);
        c.toggle(RefOf(o), 1);
        SetCell(c.at, 32);
    }
    m_diagnostics.clear();
    fn_Strategy_SetActorsGridStatus(manager, 1, 0);
    for (const Copy& c : copies)
    {
        EXPECT_EQ(Cell(c.at), 3) << c.model->name;
    }
    fn_Strategy_SetActorsGridStatus(manager, 1, 1);
    for (const Copy& c : copies)
    {
        EXPECT_EQ(Cell(c.at), 32) << c.model->name;
    }
    EXPECT_TRUE(m_diagnostics.empty());
}

} // namespace

namespace
{

TEST_F(MembershipTest, TheCombatManagersVectorQueriesReachEachCopysBodyPart)
{
    OBJ_GameObject* part = Plain();
    AI_Obj_SetPosition(part, {1.0f, 2.0f, 3.0f});
    // Every model is in before the combat manager first looks at one.
    OBJ_GameObject* boss = Make(stated_models::kSivrena, {});
    OBJ_GameObject* silhouette = Make(stated_models::kSilhouette, {});
    OBJ_GameObject* assassin = Actor(stated_models::kAssassin, false, OBJ_ID_AI | OBJ_ID_ANIMATED);
    Set(AI_InstanceOfObject(boss), StatedVar<ObjRef>(stated_models::kSivrena, "mo_LookAt_Channel"), RefOf(part));
    Set(AI_InstanceOfObject(silhouette), StatedVar<ObjRef>(stated_models::kSilhouette, "mo_Channel30"), RefOf(part));
    ChannelObjects channels(assassin, {{3, part}});
    struct Case
    {
        const char* what;
        OBJ_GameObject* actor;
        bool aimPoint;
    };
    const Case cases[] = {{"the boss's info vector", boss, false},
                          {"the Silhouette's info vector", silhouette, false},
                          {"the Silhouette's aim point", silhouette, true},
                          {"the Assassin's aim point", assassin, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MATH_Vector v{};
        if (c.aimPoint)
        {
            fnv_GetActorAimPoint(manager, &v, RefOf(c.actor));
        }
        else
        {
            fnv_GetActorInfoVector(manager, &v, RefOf(c.actor));
        }
        EXPECT_EQ(v.x, 1.0f);
        EXPECT_EQ(v.z, 3.0f);
    }
}

} // namespace

namespace
{

TEST_F(MembershipTest, TwoSilhouettesAskingForTheLineOfSightInOneFrameCastOneRay)
{
    const ModelDescription& model = stated_models::kSilhouette;
    const auto request = StatedVar<std::int32_t>(model, "mb_LOS_Request");
    const auto clear = StatedVar<std::int32_t>(model, "mb_LOS_Clear");
    const auto timer = StatedVar<float>(model, "mf_LOS_ClearTimer");
    const auto retry = StatedVar<float>(model, "mf_LOS_RetryDelay");
    OBJ_GameObject* first = Make(model, {-2.0f, 0.0f, 0.0f});
    OBJ_GameObject* second = Make(model, {2.0f, 0.0f, 0.0f});
    for (OBJ_GameObject* o : {first, second})
    {
        scripts::Silhouette::fn_Navigation_UpdateState(RefOf(o));
        scripts::Silhouette::fn_SetTarget(RefOf(o), kMainActor);
        Set(AI_InstanceOfObject(o), request, 1);
    }
    ASSERT_TRUE(CountdownOver());
    scripts::Silhouette::fn_Target_CheckLineOfSight(RefOf(first));
    scripts::Silhouette::fn_Target_CheckLineOfSight(RefOf(second));
    AI_Instance* a = AI_InstanceOfObject(first);
    AI_Instance* b = AI_InstanceOfObject(second);
    EXPECT_EQ(Get(a, request), 0);
    EXPECT_EQ(Get(a, clear), 1) << "nothing stands between";
    EXPECT_EQ(Get(a, timer), 2.0f);
    EXPECT_EQ(Get(a, retry), 1.5f);
    EXPECT_EQ(Get(b, request), 1) << "the countdown the first ray started holds the second";
    EXPECT_EQ(Get(b, retry), 0.0f);
    // Without a request a clear line whose timer ran out holds again.
    Set(a, timer, 0.0f);
    scripts::Silhouette::fn_Target_CheckLineOfSight(RefOf(first));
    EXPECT_EQ(Get(a, timer), 2.0f);
}

} // namespace
