// Joining and leaving the three enemy managers, giving back an attack turn and the cry for help, over the
// copies on their stated rows, with the managers running.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "platform/addr32.h"
#include "scripts/enemies/assassin/assassin_bodypart.h"
#include "scripts/enemies/assassin/assassin_membership.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_setup.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/pouncer/pouncer_actions.h"
#include "scripts/enemies/pouncer/pouncer_comm.h"
#include "scripts/enemies/pouncer/pouncer_membership.h"
#include "scripts/enemies/silhouette/silhouette_actions.h"
#include "scripts/enemies/silhouette/silhouette_comm.h"
#include "scripts/enemies/silhouette/silhouette_membership.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_sensing.h"

#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/channel_objects.h"

#include <gtest/gtest.h>

namespace membership_test
{
using namespace navigation_fixture;
namespace S = scripts::Sivrena;

// Fixture for tests that run the actor manager, the combat manager and the fight manager together.
// A test makes actors from the stated models, calls a copy's join, leave, turn or question
// function, and asks NamedBy which managers list the actor afterwards. Joining and leaving depend
// on the actor's mode variable and on three switches in the universe, so tests set those by hand
// before a call.
class MembershipTest : public NavigationTest
{
protected:
    // Models are appended before the base set-up, which keeps the ones a derived fixture has
    // already put in. The actor manager is started last, once the base set-up has finished.
    void SetUp() override
    {
        // The combat fixture's own Pouncer stands under the Pouncer's key: the Assassin's copy serves the
        // body.
        extraModels.push_back(&stated_models::kAssassin);
        NavigationTest::SetUp();
        StartWithProbes();
        actorManager = StartManager(Actor_Manager::kModel, Actor_Manager::kObjectKey);
    }
    // Where the actor is named: the actor manager's list of its type, the combat manager's enemies, the fight
    // manager's actors.
    struct Named
    {
        // Three separate answers, because an actor can be in some managers and not in others, as
        // when the combat manager's list is full.
        bool actors;
        bool combat;
        bool fight;
    };
    // The default type 1 matches the mi_AlliedType the tests give their actors. An actor
    // registered under another type would not show up in `actors` unless that type is passed.
    Named NamedBy(ObjRef actor, std::int32_t type = 1)
    {
        Named n{false, false, false};
        std::int32_t count = 0;
        // The actor manager is asked through its own functions, first for the count of the type
        // and then entry by entry. The other two managers' arrays are read directly.
        scripts::Actor_Manager::fn_GetActiveCount(RefOf(actorManager), &count, type);
        for (std::int32_t i = 0; i < count; ++i)
        {
            n.actors |= scripts::Actor_Manager::fno_GetActiveActor(RefOf(actorManager), type, i) == actor;
        }
        // The whole array is scanned, not just a used part, so an entry is found wherever it sits.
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
    // Sets the three words together, as the toggles need them to reach the managers. Tests that do
    // not call this run with the words as the set-up left them.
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
    // The name of the copy's mode variable: mi_Mode in the boss model, mi_ActorMode in the other
    // two.
    const char* mode;
};
const ToggleCopy kToggles[] = {
    {&stated_models::kSivrena, S::fn_CombatManager_Toggle, "mi_Mode"},
    {&stated_models::kSilhouette, scripts::Silhouette::fn_CombatManager_Toggle, "mi_ActorMode"},
    {&stated_models::kCrowMaster, scripts::CrowMaster::fn_CombatManager_Toggle, "mi_ActorMode"},
};

// The toggles do not store the mode themselves here; the test writes it before each step. A join
// is refused in mode 4, and a leave in modes 2 and 5.
TEST_F(MembershipTest, ACopyJoinsUnlessOnlineAndLeavesUnlessOfflineOrReleasedAsTheSwitchesSay)
{
    for (const ToggleCopy& c : kToggles)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        const ObjRef me = RefOf(o);
        // Joining files the actor under this type, and NamedBy looks under type 1.
        Set(b, StatedVar<std::int32_t>(*c.model, "mi_AlliedType"), 1);
        const auto mode = StatedVar<std::int32_t>(*c.model, c.mode);

        Switches(0);
        c.toggle(me, 1);
        EXPECT_FALSE(NamedBy(me).actors || NamedBy(me).combat || NamedBy(me).fight) << "the switches are off";
        Switches(1);
        // The switches are on now, so mode 4 is the one thing left that can stop the join.
        Set(b, mode, 4);
        c.toggle(me, 1);
        EXPECT_FALSE(NamedBy(me).actors || NamedBy(me).combat || NamedBy(me).fight) << "already online";
        // In mode 1 the join goes through. It is called twice, since the mode is still 1 the
        // second time, to show that a repeated join does no harm.
        Set(b, mode, 1);
        c.toggle(me, 1);
        c.toggle(me, 1);
        const Named joined = NamedBy(me);
        EXPECT_TRUE(joined.actors && joined.combat && joined.fight);
        // The actor is still joined when these leaves are tried, so finding it in the combat
        // manager afterwards means that the call was ignored.
        for (std::int32_t m : {2, 5})
        {
            Set(b, mode, m);
            c.toggle(me, 0);
            EXPECT_TRUE(NamedBy(me).combat) << "a leave in mode " << m << " does nothing";
        }
        // Mode 4 blocks a join but permits a leave. The second leave finds nothing left to take
        // out and must change nothing.
        Set(b, mode, 4);
        c.toggle(me, 0);
        c.toggle(me, 0);
        const Named left = NamedBy(me);
        EXPECT_FALSE(left.actors || left.combat || left.fight);
    }
}

// Joining is several registrations, not one. When the combat manager refuses, the actor still goes
// to its actor array, the fight manager and the actor manager, so a later leave has to undo those.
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
    // Messages from the twenty joins are dropped first, so the count of exactly one belongs to the
    // refused join.
    m_diagnostics.clear();
    S::fn_CombatManager_Toggle(me, 1);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         std::string("AI Error: Unable to join in the combat manager")),
              1);
    // -1 stands for not found; an index of 0 or more means that the actor has a row although it is
    // not among the enemies.
    std::int32_t index = -1;
    fni_ActorArray_Find(manager, &index, me);
    EXPECT_GE(index, 0) << "still in the actor array";
    EXPECT_TRUE(NamedBy(me).fight);
    EXPECT_TRUE(NamedBy(me).actors);
    // Only the two lists the actor did get into are checked after the leave.
    S::fn_CombatManager_Toggle(me, 0);
    const Named left = NamedBy(me);
    EXPECT_FALSE(left.actors || left.fight);
}

// The Assassin joins through a function that takes no on or off argument. It finds the target and
// the allied type in the actor's own variables, so both are stored before the call.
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

// Each copy is run twice, first without and then with its grant word. The fight manager's flag is
// set both times, so the copy's own word alone decides whether the turn goes back.
TEST_F(MembershipTest, AnAttackTurnIsGivenBackOnlyWhenGranted)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*done)(ObjRef, std::int32_t);
        // The word that says the copy holds a turn. Its name differs in every row, so the test
        // looks it up by this string.
        const char* flag;
        // Further words reset together with the turn; the CrowMaster's row has none.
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
        // The actor is registered before its flag 0x2000000 is set, so the fight manager knows the
        // actor the flag is for.
        Enemies_FightManager::fn_RegisterActor(RefOf(fightObject), me);
        Enemies_FightManager::fn_Actor_SetFlags(RefOf(fightObject), me, 0x2000000);
        for (const char* v : c.cleared)
        {
            // 7 is a marker: it has to survive the call without a grant and become 0 in the call
            // with one.
            Set(b, StatedVar<std::int32_t>(*c.model, v), 7);
        }
        c.done(me, 1);
        // Starting from 0 means that the expected 1 has to be written by the query. The later
        // query starts from that 1 and has to write 0.
        std::int32_t granted = 0;
        Enemies_FightManager::fni_Actor_TestFlags(RefOf(fightObject), &granted, me, 0x2000000);
        EXPECT_EQ(granted, 1) << "no grant: nothing given back";
        for (const char* v : c.cleared)
        {
            EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, v)), 7);
        }
        // With the grant word at 1 the same call clears the flag in the fight manager, the grant
        // word itself and the words listed for the copy.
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

// The cry is made first without a target, which must change nothing, and then with the main actor,
// which sets two flags and three target words and opens a zone in the combat manager.
TEST_F(MembershipTest, ACryForHelpEngagesTheTargetAndOpensAZoneRoundTheActor)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*cry)(ObjRef, ObjRef);
        // The two flags and the two further target words of the copy. mo_Target is common to both
        // copies and is checked by its own name.
        const char* flags[2];
        const char* targets[2];
    };
    const Copy copies[] = {
        {&stated_models::kSivrena,
         S::fn_CryForHelp_AddZone,
         {"mi_Cry_FlagA", "mi_Cry_FlagB"},
         {"mo_Focus", "mo_LookAt_Target"}},
        {&stated_models::kCrowMaster,
         scripts::CrowMaster::fn_CryForHelp_AddZone,
         {"mi_Start_Flag", "mb_Started"},
         {"mo_Player", "mo_Player_Start"}},
    };
    // The step is added before use, so the actors stand at x = 0 and x = 8. Keeping them apart
    // lets the second lookup search round its own actor, away from the first one's zone.
    float x = -8.0f;
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        x += 8.0f;
        OBJ_GameObject* o = Make(*c.model, {x, 0.0f, 0.0f});
        AI_Instance* b = AI_InstanceOfObject(o);
        // The navigation position is stored by hand to agree with where the actor was made, as the
        // test does not call a navigation update for it.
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
        // The point asked for lies 0.5 beside the actor, so the lookup has to find an area and not
        // just the exact spot. A result above 0 is a zone; 0 is the start value.
        fni_CryForHelp_FindZone(manager, &zone, {x + 0.5f, 0.0f, 0.0f});
        EXPECT_GT(zone, 0);
    }
}

} // namespace membership_test

namespace membership_test
{

// The combat manager is made to lift the marks of joined actors from the grid and put them back.
// Each actor is given the variables of one that holds a cell, so no movement is needed to get
// there.
TEST_F(MembershipTest, TheCombatManagerLiftsAndPutsBackTheJoinedActorsCells)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*toggle)(ObjRef, std::int32_t);
        // The variables for the held state and the cell's centre. The CrowMaster uses
        // mb_Grid_Marking and mv_StartPosition where the other two share their names.
        const char* held;
        const char* centre;
        // The places are 2 apart in x, so every copy has a cell of its own and a result cannot
        // come from a neighbour's.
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
        // The value the cell goes back to when the mark is lifted. It differs from the 32 written
        // below, so the two states can be told apart.
        Set(b, StatedVar<std::int32_t>(*c.model, "mi_Grid_HeldCellValue"), 3);
        c.toggle(RefOf(o), 1);
        // The mark is written after the join, so the cell is known to hold 32 when the manager
        // starts, whatever the join did to it.
        SetCell(c.at, 32);
    }
    m_diagnostics.clear();
    // The last argument 0 lifts the marks: every cell goes from 32 to the stored 3. The call with
    // 1 further down writes 32 again.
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
    // No message from either pass, so the manager reached all three models without complaint.
    EXPECT_TRUE(m_diagnostics.empty());
}

} // namespace membership_test

namespace membership_test
{

// The manager gets nothing but an actor and has to reach the function of that actor's model. One
// part at (1, 2, 3) serves every case, so a correct answer is the same vector for all of them.
TEST_F(MembershipTest, TheCombatManagersVectorQueriesReachEachCopysBodyPart)
{
    OBJ_GameObject* part = Plain();
    AI_Obj_SetPosition(part, {1.0f, 2.0f, 3.0f});
    // Every model is in before the combat manager first looks at one.
    OBJ_GameObject* boss = Make(stated_models::kSivrena, {});
    OBJ_GameObject* silhouette = Make(stated_models::kSilhouette, {});
    OBJ_GameObject* assassin = Actor(stated_models::kAssassin, false, OBJ_ID_AI | OBJ_ID_ANIMATED);
    // The part is attached in three ways: the boss's look-at channel variable, the Silhouette's
    // mo_Channel30 and, for the Assassin, channel 3 of the object itself.
    Set(AI_InstanceOfObject(boss), StatedVar<ObjRef>(stated_models::kSivrena, "mo_LookAt_Channel"), RefOf(part));
    Set(AI_InstanceOfObject(silhouette), StatedVar<ObjRef>(stated_models::kSilhouette, "mo_Channel30"), RefOf(part));
    ChannelObjects channels(assassin, {{3, part}});
    struct Case
    {
        const char* what;
        OBJ_GameObject* actor;
        // Chooses between the two manager queries: the aim point when true, the info vector when
        // false.
        bool aimPoint;
    };
    const Case cases[] = {{"the boss's info vector", boss, false},
                          {"the Silhouette's info vector", silhouette, false},
                          {"the Silhouette's aim point", silhouette, true},
                          {"the Assassin's aim point", assassin, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The vector starts at zero, so a query that reached no model would fail on x = 1 and z =
        // 3.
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

} // namespace membership_test

namespace membership_test
{

// The ray is limited by one countdown that both Silhouettes share: the first to ask casts and
// restarts it, and the second keeps its request for later.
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
        // Each gets its navigation state and a target before the request is raised, since the
        // check works on the line to that target.
        scripts::Silhouette::fn_Navigation_UpdateState(RefOf(o));
        scripts::Silhouette::fn_SetTarget(RefOf(o), kMainActor);
        Set(AI_InstanceOfObject(o), request, 1);
    }
    // The shared countdown must have run out before the first check, or the first Silhouette would
    // be held back too and the test would show nothing.
    ASSERT_TRUE(CountdownOver());
    scripts::Silhouette::fn_Target_CheckLineOfSight(RefOf(first));
    scripts::Silhouette::fn_Target_CheckLineOfSight(RefOf(second));
    AI_Instance* a = AI_InstanceOfObject(first);
    AI_Instance* b = AI_InstanceOfObject(second);
    // A cast ray uses up the request and leaves its result: clear is 1, the timer that keeps it
    // valid is 2.0 and the delay before a retry is 1.5.
    EXPECT_EQ(Get(a, request), 0);
    EXPECT_EQ(Get(a, clear), 1) << "nothing stands between";
    EXPECT_EQ(Get(a, timer), 2.0f);
    EXPECT_EQ(Get(a, retry), 1.5f);
    // The request is still raised and no retry delay was charged, so the second Silhouette loses
    // nothing by having had to wait.
    EXPECT_EQ(Get(b, request), 1) << "the countdown the first ray started holds the second";
    EXPECT_EQ(Get(b, retry), 0.0f);
    // Without a request a clear line whose timer ran out holds again.
    Set(a, timer, 0.0f);
    scripts::Silhouette::fn_Target_CheckLineOfSight(RefOf(first));
    EXPECT_EQ(Get(a, timer), 2.0f);
}

} // namespace membership_test

namespace membership_test
{

// One flag word is sent through the combat manager for each case, and the test compares the
// messages, the fight number, the target and whether health and attacks were set up.
TEST_F(MembershipTest, TheBossFlagSetUpEngagesTheMainActorOrStopsWithoutATarget)
{
    const ModelDescription& model = stated_models::kSivrena;
    struct Case
    {
        std::int32_t flags;
        std::vector<std::string> texts;
        // The expected fight number. Every case starts from 7, so 7 here means that the flags left
        // it alone.
        std::int32_t fight;
        bool setUp;
        ObjRef target;
    };
    // 0x91 is 0x11 with bit 0x80 added. Without that bit the attack selection is unknown and the
    // set-up stops at the missing target, with no health and no attacks; with it the fight becomes
    // 1 and the main actor is engaged. 0x20000 gives fight 2 without a target, and 0x4 completes
    // the set-up without changing the fight.
    const Case cases[] = {
        {0x11,
         {"Setup_Actor_Flag: Fight Mode: Attack Selection: unknown", "Setup_Actor_Flag: NO Target specified to attack"},
         7,
         false,
         kNoObject},
        // Sivrena's second fight sets up its scripted events with its own text.
        {0x91 | 0x8000, {"SIVRENA:: {Fight #2} Cinematic is NOT started from the BOSS AI"}, 1, true, RefOf(Puppet())},
        {0x20000, {}, 2, true, kNoObject},
        {0x4, {}, 7, true, kNoObject},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        OBJ_GameObject* o = Make(model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        Set(b, StatedVar<std::int32_t>(model, "mi_Fight"), 7);
        // The kind and the maximum health are stored before the flags are sent, as the set-up that
        // fills health and the attack table follows from that call.
        Set(b, scripts::Sivrena::mi_BossKind, scripts::Sivrena::kKindSivrena);
        Set(b, scripts::Sivrena::mi_HP_Max, 100);
        m_diagnostics.clear();
        fn_Setup_Actor_Flags(manager, RefOf(o), c.flags);
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(model, "mi_Setup_Flags")), c.flags);
        // The whole list is compared, so an extra message or a different order fails as well as a
        // missing one.
        EXPECT_EQ(m_diagnostics, c.texts);
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(model, "mi_Fight")), c.fight);
        EXPECT_EQ(Get(b, StatedVar<ObjRef>(model, "mo_Target")), c.target) << "the cry for help engages it";
        // The set-ups that follow a fight mode: health by difficulty and fight, and the attack table.
        EXPECT_EQ(Get(b, scripts::Sivrena::mi_HP) > 0, c.setUp);
        EXPECT_EQ(Get(b, scripts::Sivrena::mi_Attack_Count) > 0, c.setUp);
    }
}

// The boss's claim is a word of its own that can outlive the slow motion it stands for. The check
// compares it with the combat manager's present state and clears it when the two no longer agree.
TEST_F(MembershipTest, TheBossLosesItsSlowMotionClaimWhenTheSlowMotionIsOffOrAnothers)
{
    const ModelDescription& model = stated_models::kSivrena;
    OBJ_GameObject* o = Make(model, {});
    AI_Instance* b = AI_InstanceOfObject(o);
    const auto claim = StatedVar<std::int32_t>(model, "mi_SlowMotion_Owner");
    // Takes the slow motion for the requester with 1 and gives it back with 0. The manager's
    // answer is dropped, because the claim word is what the test reads.
    const auto toggle = [this](ObjRef requester, std::int32_t take)
    {
        std::int32_t out = 0;
        fni_SlowMotion_Toggle(manager, &out, requester, take);
    };
    Set(b, claim, 1);
    S::fn_SlowMotion_Validate(RefOf(o));
    EXPECT_EQ(Get(b, claim), 0) << "no slow motion";
    toggle(RefOf(o), 1);
    Set(b, claim, 1);
    S::fn_SlowMotion_Validate(RefOf(o));
    EXPECT_EQ(Get(b, claim), 1) << "its own";
    // The boss gives the slow motion back and another object takes it. The claim is still 1 from
    // the step before, so the check has something stale to clear.
    toggle(RefOf(o), 0);
    const ObjRef other = RefOf(Plain());
    toggle(other, 1);
    S::fn_SlowMotion_Validate(RefOf(o));
    EXPECT_EQ(Get(b, claim), 0) << "another's";
    // Given back at the end, so no slow motion is left running under the other object.
    toggle(other, 0);
}

// Going offline is tried on a boss that has joined, has a target and holds two attachments, and
// then a second time once it is in its dead mode.
TEST_F(MembershipTest, TheBossOfflineSetUpLeavesTheFightLetsGoOfWhatItHoldsAndWaitsDead)
{
    const ModelDescription& model = stated_models::kSivrena;
    OBJ_GameObject* o = Make(model, {});
    AI_Instance* b = AI_InstanceOfObject(o);
    const ObjRef me = RefOf(o);
    Set(b, StatedVar<std::int32_t>(model, "mi_AlliedType"), 1);
    S::fn_CombatManager_Toggle(me, 1);
    // The mode is stored after the join, because a join in mode 4 does nothing. For the offline
    // set-up it has to be a mode that allows the leave.
    Set(b, StatedVar<std::int32_t>(model, "mi_Mode"), 4);
    Set(b, StatedVar<ObjRef>(model, "mo_Target"), kMainActor);
    const auto slots = StatedRun<ObjRef>(model, "mao_Attachment");
    // Slots 1 and 4 of five are filled. The empty ones between them show that the release goes by
    // what each slot holds.
    SetAt(b, slots, 1, RefOf(Plain()));
    SetAt(b, slots, 4, RefOf(Plain()));
    m_diagnostics.clear();
    S::fn_SetTarget(me, kMainActor);
    S::fn_Setup_Offline(me);
    const Named left = NamedBy(me);
    EXPECT_FALSE(left.actors || left.combat || left.fight);
    EXPECT_EQ(Get(b, StatedVar<ObjRef>(model, "mo_Target")), kNoObject);
    const auto inUse = StatedRun<std::int32_t>(model, "mai_FX_State");
    std::vector<std::int32_t> released;
    for (std::uint32_t i = 0; i < inUse.count; ++i)
    {
        released.push_back(GetAt(b, inUse, i));
    }
    // State 2 appears at indexes 1 and 4, the two filled slots; the empty slots stay at 0.
    EXPECT_EQ(released, (std::vector<std::int32_t>{0, 2, 0, 0, 2})) << "the held slots let go, kept";
    EXPECT_EQ(Get(b, StatedVar<std::int32_t>(model, "mi_State")), 1200);
    // An exact comparison works because the timer is expected to hold this very float, with no
    // arithmetic or frame in between.
    EXPECT_EQ(Get(b, StatedVar<float>(model, "mf_Death_Timer")), 10.6f);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string("Sivrena:: Setup Offline: State Set")),
              1);
    m_diagnostics.clear();
    // In mode 2 the leave is ignored and the dead state is not set a second time, so neither the
    // state message nor a manager's complaint appears.
    Set(b, StatedVar<std::int32_t>(model, "mi_Mode"), 2);
    S::fn_Setup_Offline(me);
    EXPECT_TRUE(m_diagnostics.empty()) << "dead already; out of the managers already";
}

// The Pouncer keeps its grant as bit 0x10000 of mi_Flags, where the other copies have a whole
// variable, so giving the turn back must leave the rest of the word alone.
TEST_F(MembershipTest, ThePouncerGivesBackItsTurnByItsFlagBit)
{
    // The actor is made from the combat fixture's own Pouncer model, while the flag offset comes
    // from the stated one, which is the layout the script function reads.
    OBJ_GameObject* o = Actor(fighter_models::kPouncer, false);
    AI_Instance* b = AI_InstanceOfObject(o);
    const auto flags = StatedVar<std::int32_t>(stated_models::kPouncer, "mi_Flags");
    const ObjRef me = RefOf(o);
    Enemies_FightManager::fn_RegisterActor(RefOf(fightObject), me);
    Enemies_FightManager::fn_Actor_SetFlags(RefOf(fightObject), me, 0x2000000);
    // Bit 0x1 is set but not the grant bit: a nonzero flag word alone must not count as a grant.
    Set(b, flags, 0x1);
    scripts::Pouncer::fn_Fight_AttackDone(me, 1);
    std::int32_t granted = 0;
    Enemies_FightManager::fni_Actor_TestFlags(RefOf(fightObject), &granted, me, 0x2000000);
    EXPECT_EQ(granted, 1) << "no grant: nothing given back";
    Set(b, flags, 0x10001);
    scripts::Pouncer::fn_Fight_AttackDone(me, 1);
    EXPECT_EQ(Get(b, flags), 0x1) << "only its own bit goes";
    Enemies_FightManager::fni_Actor_TestFlags(RefOf(fightObject), &granted, me, 0x2000000);
    EXPECT_EQ(granted, 0);
}

} // namespace membership_test

namespace membership_test
{

// The boss and the Silhouette go online twice, with the switches off and then on. After that the
// boss puts questions to the Silhouette, whose variables are changed between them so that a
// changed answer can be traced to one word.
TEST_F(MembershipTest, ABossAndASilhouetteJoinAsTheyGoOnlineAndTheBossAsksTheSilhouetteAsItself)
{
    namespace H = scripts::Silhouette;
    OBJ_GameObject* bossObject = Make(stated_models::kSivrena, {-3.0f, 0.0f, 0.0f});
    OBJ_GameObject* silhouetteObject = Make(stated_models::kSilhouette, {3.0f, 0.0f, 0.0f});
    const ObjRef boss = RefOf(bossObject);
    const ObjRef silhouette = RefOf(silhouetteObject);
    AI_Instance* b = AI_InstanceOfObject(bossObject);
    AI_Instance* s = AI_InstanceOfObject(silhouetteObject);
    Set(b, StatedVar<std::int32_t>(stated_models::kSivrena, "mi_AlliedType"), 1);
    Set(s, StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_AlliedType"), 1);
    // Each joins in its online set-up, before the mode is stored.
    const auto online = [&]
    {
        // The join must come before mode 4 is stored, as the toggle ignores an actor that is
        // already online. The boss's mode is written directly; the Silhouette's goes through
        // fn_SetActorMode, which also fills its copy of the mode.
        S::fn_CombatManager_Toggle(boss, 1);
        Set(b, StatedVar<std::int32_t>(stated_models::kSivrena, "mi_Mode"), 4);
        H::fn_CombatManager_Toggle(silhouette, 1);
        H::fn_SetActorMode(silhouette, 4);
    };
    Switches(0);
    online();
    for (const ObjRef actor : {boss, silhouette})
    {
        const Named n = NamedBy(actor);
        EXPECT_FALSE(n.actors || n.combat || n.fight) << "the switches are off";
    }
    // The first pass left both actors in mode 4 although neither had joined. Without this return
    // to mode 1 the second pass would skip the joins as well.
    Set(b, StatedVar<std::int32_t>(stated_models::kSivrena, "mi_Mode"), 1);
    H::fn_SetActorMode(silhouette, 1);
    Switches(1);
    online();
    for (const ObjRef actor : {boss, silhouette})
    {
        const Named n = NamedBy(actor);
        EXPECT_TRUE(n.actors && n.combat && n.fight);
    }
    EXPECT_EQ(Get(s, StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_ActorModeCopy")), 4);

    // Health 10 in state 1 makes the Silhouette count as alive, so the first answer of 0 comes
    // from the missing hurt kind.
    Set(s, StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_HP"), 10);
    Set(s, StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_State"), 1);
    const auto ask = [&](std::int32_t category, std::int32_t question, std::int32_t parameter)
    {
        // -1 is neither yes nor no, so a question that reached nobody cannot pass for a 0.
        std::int32_t yes = -1;
        S::fnb_ActorComm_Ask(boss, &yes, silhouette, category, question, parameter);
        return yes;
    };
    EXPECT_EQ(ask(0x40000000, 1, 1), 0) << "alive but not hurt";
    Set(s, StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_HurtKind"), 2);
    EXPECT_EQ(ask(0x40000000, 1, 1), 1);
    s->tracks[2].function = nullptr; // the reactivation put it on its watch
    EXPECT_EQ(ask(static_cast<std::int32_t>(0x80000000u), 1, 0), 1) << "not watching, off the leap network";
    EXPECT_EQ(ask(0x01000000, 0xE, 0), 1) << "available";
    // State 190 turns the availability answer from 1 to 0 with nothing else changed.
    Set(s, StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_State"), 190);
    EXPECT_EQ(ask(0x01000000, 0xE, 0), 0) << "not in its dead state";
    // The answer is 0, but the question has a lasting effect: the Silhouette stores who asked in
    // mo_Held. That word proves that the boss was passed on as the sender.
    EXPECT_EQ(ask(0x00100000, 0x118, 0), 0);
    EXPECT_EQ(Get(s, StatedVar<ObjRef>(stated_models::kSilhouette, "mo_Held")), boss)
        << "the interaction handler keeps its asker: the boss is the sender";
}

// Two removals in the middle of a running fight, a joined boss and a target. What counts is the
// order: each is let go first and destroyed afterwards, and the remaining Silhouette must go on
// undisturbed.
TEST_F(MembershipTest, AJoinedActorAndATargetRemovedMidFightLeaveNothingBehind)
{
    namespace H = scripts::Silhouette;
    OBJ_GameObject* bossObject = Make(stated_models::kSivrena, {-3.0f, 0.0f, 0.0f});
    OBJ_GameObject* silhouetteObject = Make(stated_models::kSilhouette, {3.0f, 0.0f, 0.0f});
    OBJ_GameObject* targetObject = Plain();
    AI_Obj_SetPosition(targetObject, {3.0f, 4.0f, 0.0f});
    const ObjRef boss = RefOf(bossObject);
    const ObjRef silhouette = RefOf(silhouetteObject);
    const ObjRef target = RefOf(targetObject);
    Set(AI_InstanceOfObject(bossObject), StatedVar<std::int32_t>(stated_models::kSivrena, "mi_AlliedType"), 1);
    Set(AI_InstanceOfObject(silhouetteObject), StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_AlliedType"), 1);
    S::fn_CombatManager_Toggle(boss, 1);
    H::fn_CombatManager_Toggle(silhouette, 1);
    S::fn_SetTarget(boss, kMainActor);
    H::fn_SetTarget(silhouette, target);
    // One step of the fight: the Silhouette updates its navigation and questions the boss, then
    // the frame runs. It is used only while the boss exists; the later loop has no question in it.
    const auto frame = [&]
    {
        H::fn_Navigation_UpdateState(silhouette);
        std::int32_t yes = 0;
        H::fnb_ActorComm_Ask(silhouette, &yes, boss, 0x40000000, 1, 0);
        Frame(0.1f);
    };
    for (int i = 0; i < 10; ++i)
    {
        frame();
    }
    // The boss goes offline and is removed; the Silhouette lets its target go before the target is removed.
    Set(AI_InstanceOfObject(bossObject), StatedVar<std::int32_t>(stated_models::kSivrena, "mi_Mode"), 4);
    S::fn_Setup_Offline(boss);
    AI_Obj_Destroy(bossObject);
    // Clearing the target first lets the Silhouette and the combat manager drop it while it is
    // still a live object.
    H::fn_SetTarget(silhouette, kNoObject);
    AI_Obj_Destroy(targetObject);
    for (int i = 0; i < 30; ++i)
    {
        Frame(0.1f);
        H::fn_Navigation_UpdateState(silhouette);
    }
    EXPECT_TRUE(NamedBy(silhouette).combat) << "the Silhouette fights on";
    // The old reference is used here just as a value to search for: no row of the combat manager
    // may still name it, thirty frames after the object went.
    EXPECT_EQ(RowsTargeting(target), 0);
    H::fn_CombatManager_Toggle(silhouette, 0);
    EXPECT_FALSE(NamedBy(silhouette).combat);
}

} // namespace membership_test

namespace membership_test
{

// The fight behaviour the Pouncer goes back to, loaded under its key.
constexpr scripts::KeyRow kFightBehaviourKeys[] = {{0x3B00EF36, "the Pouncer's fight"}};
// A stand-alone model with bare variables that carries the key the Pouncer's behaviour is looked
// up by. With it loaded, that key resolves to a function that can be compared with the actor's
// track.
constexpr ModelDescription kFightBehaviour = {.name = "PouncerFightBehaviour",
                                              .key = scripts::kOwnKeyFirst + 0xA41,
                                              .variablesKey = scripts::kOwnVariablesFirst + 0xA41,
                                              .blockSize = 4,
                                              .vars = fighter_models::kBareVars,
                                              .keys = kFightBehaviourKeys,
                                              .data = {}};

// The Pouncer under its stated layout: it joins with its target, answers the others' state questions by
// its short rules, asks them back, gives back its attack turn and goes back to its fight.
class PouncerSceneTest : public MembershipTest
{
protected:
    // The Pouncer's model is switched to the stated one and the behaviour model appended before
    // the base set-up, which then adds the Assassin and starts the managers.
    void SetUp() override
    {
        pouncerModel = &stated_models::kPouncer;
        extraModels.push_back(&kFightBehaviour);
        MembershipTest::SetUp();
    }
};

// One Pouncer goes through the whole sequence, and the steps depend on each other: the join also
// registers it with the fight manager, which the attack turn later needs.
TEST_F(PouncerSceneTest, APouncerJoinsAnswersAsksGivesBackItsTurnAndFightsOn)
{
    const ModelDescription& model = stated_models::kPouncer;
    OBJ_GameObject* pouncerObject = Actor(model, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
    // The kit gives the actor the actions that the change from action 30 to 7 at the end relies
    // on.
    TestActionKit kit(pouncerObject);
    AI_Instance* p = AI_InstanceOfObject(pouncerObject);
    const ObjRef pouncer = RefOf(pouncerObject);
    OBJ_GameObject* silhouetteObject = Make(stated_models::kSilhouette, {2.0f, 0.0f, 0.0f});
    Set(p, StatedVar<std::int32_t>(model, "mi_AlliedType"), 1);
    Set(p, StatedVar<ObjRef>(model, "mo_Target"), kMainActor);
    Set(p, StatedVar<std::int32_t>(model, "mi_HP"), 20);

    scripts::Pouncer::fn_CombatManager_JoinWithTarget(pouncer);
    const Named joined = NamedBy(pouncer);
    EXPECT_TRUE(joined.actors && joined.combat && joined.fight);

    // Builds a question by hand and sends it through the combat manager's entry point. The id
    // holds category and question in one word: 0x40000001 is category 0x40000000 with question 1.
    // The answer comes back in the reply's id.
    const auto asked = [&](std::uint32_t id, std::int32_t int1)
    {
        AI_Message request{};
        request.id = static_cast<std::int32_t>(id);
        request.i1 = int1;
        AI_Message answer{};
        scripts::Combat_Manager::fnm_ActorComm(&answer, pouncer, &request);
        return answer.id;
    };
    EXPECT_EQ(asked(0x40000001, 0), 1) << "alive";
    EXPECT_EQ(asked(0x40000001, 1), 0) << "never alive when asked strictly";
    EXPECT_EQ(asked(0x40000002, 0), 0);
    EXPECT_EQ(asked(0x10000001, 0), 0) << "not knocked down";
    EXPECT_EQ(asked(0x80000001, 0), 1);
    // Health 0 turns the answer to question 2 from 0 to 1. The 20 is put back straight after, so
    // the later steps run on a living Pouncer.
    Set(p, StatedVar<std::int32_t>(model, "mi_HP"), 0);
    EXPECT_EQ(asked(0x40000002, 0), 1) << "dead";
    Set(p, StatedVar<std::int32_t>(model, "mi_HP"), 20);

    std::int32_t answer = -1;
    // Now the Pouncer is the one asking. The answer follows the Silhouette's mo_Target: 0 while it
    // is empty and 1 once the main actor is stored there.
    scripts::Pouncer::fni_ActorComm_Query(pouncer, &answer, RefOf(silhouetteObject), 0x02000000, 0x2, 0);
    EXPECT_EQ(answer, 0) << "the Silhouette has no target";
    Set(AI_InstanceOfObject(silhouetteObject), StatedVar<ObjRef>(stated_models::kSilhouette, "mo_Target"), kMainActor);
    scripts::Pouncer::fni_ActorComm_Query(pouncer, &answer, RefOf(silhouetteObject), 0x02000000, 0x2, 0);
    EXPECT_EQ(answer, 1);

    const auto flags = StatedVar<std::int32_t>(model, "mi_Flags");
    Enemies_FightManager::fn_Actor_SetFlags(RefOf(fightObject), pouncer, 0x2000000);
    // The grant bit together with an unrelated 0x4. Giving the turn back must clear the first and
    // leave exactly 0x4.
    Set(p, flags, 0x10000 | 0x4);
    scripts::Pouncer::fn_Fight_AttackDone(pouncer, 1);
    std::int32_t granted = -1;
    Enemies_FightManager::fni_Actor_TestFlags(RefOf(fightObject), &granted, pouncer, 0x2000000);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(Get(p, flags), 0x4);

    // The fight behaviour's model is in the world, as the Pouncer's own would be.
    Actor(kFightBehaviour, false);
    // Another action is set first, so that reading 7 afterwards shows that the resume changed it.
    AI_Act_SetAction(pouncerObject, 30);
    scripts::Pouncer::fn_Behaviour_Resume(pouncer);
    EXPECT_EQ(AI_Act_GetAction(pouncerObject), 7) << "the fight's action";
    // The expected function is resolved from the same key, which has to succeed before the
    // comparison: a null here would also match an empty track.
    AI_Function* fight = ADDR32_ToPtrAs<AI_Function>(AI_ResolveKey(39, 0x3B00EF36));
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(p->tracks[2].function, fight);
    // Ten more frames with the managers running show that the resumed behaviour does not cost the
    // Pouncer its place in the combat manager.
    for (int i = 0; i < 10; ++i)
    {
        Frame(0.1f);
    }
    EXPECT_TRUE(NamedBy(pouncer).combat) << "it fights on";
}

} // namespace membership_test
