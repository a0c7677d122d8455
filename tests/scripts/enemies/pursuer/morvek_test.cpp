// The pursuing boss's initialisation, start, modes, removal, look-at and hiding.
#include "tests/scripts/enemies/pursuer/morvek_fixture.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/base/engclock.h"
#include "engine/world/objflags.h"
#include "scripts/enemies/brute/enemies_fxcarrier.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"

#include <gtest/gtest.h>

namespace morvek_test
{
using namespace morvek_fixture;

// Difficulty scales the hit points and the head's by the same factor: 0 gives three quarters (100
// becomes 75, 200 becomes 150), 2 gives one and a half times and 3 gives 1.75 times. Difficulty 1
// keeps the base, and so do 4 and -1, which lie outside the scaled values.
TEST_F(MorvekTest, TheInitSetsTheMorvekOfflineWithItsLifeScaledByDifficulty)
{
    struct Case
    {
        std::int32_t difficulty;
        std::int32_t hp;
        std::int32_t headHp;
    };
    const Case cases[] = {{0, 75, 150}, {1, 100, 200}, {2, 150, 300}, {3, 175, 350}, {4, 100, 200}, {-1, 100, 200}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.difficulty);
        // The initialisation writes the scaled value back into mi_HP_Base, so the mode and both
        // bases are restored for each row. Without that, the row after difficulty 0 would start
        // from 75 instead of 100.
        Set(Block(), M::mi_ActorMode, 0);
        Set(Block(), M::mi_HP_Base, 100);
        Set(Block(), M::mi_HeadHP_Base, 200);
        Set(universe, Universe::kDifficulty, c.difficulty);
        AI_RaiseEvent(morvekObject, kEventInit);
        EXPECT_EQ(Get(Block(), M::mi_ActorMode), M::kModeOffline);
        EXPECT_EQ(Get(Block(), M::mi_HP), c.hp);
        EXPECT_EQ(Get(Block(), M::mi_HeadHP), c.headHp);
        EXPECT_EQ(Get(Block(), M::mi_HP_Base), c.hp);
    }
    AI_Instance* m = Block();
    // These are the same 16.5 and 160 that the turn-rate test meets as the cap for action 4 and
    // the rise for action 20.
    EXPECT_EQ(GetAt(m, M::maf_Sight_TurnRateMax, 0), 16.5f);
    EXPECT_EQ(GetAt(m, M::maf_Sight_TurnAccel, 3), 160.0f);
    EXPECT_EQ(Get(m, M::mo_Now_Me), morvek);
    EXPECT_EQ(Get(m, M::mi_HP_Level), 1);
    EXPECT_EQ(Get(m, M::mb_FirstPursuit), 1);
    EXPECT_EQ(Get(m, scripts::Morvek::V<std::int32_t>("mi_Taunt_Last")), -1);
    EXPECT_EQ(Get(m, scripts::Morvek::V<float>("mf_Recover_Time")), 15.0f);
    EXPECT_NE(Get(m, M::mo_Bone_Pelvis), kNoObject);
    EXPECT_NE(Get(m, M::mo_Bone_BeamFlare), kNoObject);
    EXPECT_TRUE(Reported("i_DifficultyLevel "));

    m_diagnostics.clear();
    // A base of 0 makes the offline set-up report an error. Silence after the first call therefore
    // shows that asking for the current mode skips the set-up, and the direct call then shows that
    // the error does come when it runs.
    Set(m, M::mi_HP_Base, 0);
    M::fn_SetActorMode(morvek, M::kModeOffline);
    EXPECT_TRUE(m_diagnostics.empty()) << "the current mode again does nothing";
    M::fn_Setup_Offline(morvek);
    EXPECT_TRUE(Reported("AI Error: Actor Invalid HP"));
}

TEST_F(MorvekTest, AMissingBoneIsReportedAndItsPositionIsTheOrigin)
{
    // Just the first three channels get a bone. The pelvis is among them, while the head and the
    // right forearm are missing.
    Skeleton(std::begin(kChannels), std::begin(kChannels) + 3);
    AI_RaiseEvent(morvekObject, kEventInit);
    EXPECT_TRUE(Reported("Head Channel not set"));
    EXPECT_TRUE(Reported("Channel not in the shape set for the right forearm"));
    // The vector starts at 1, 1, 1, so the zeros below must have been written by the call.
    MATH_Vector head{1, 1, 1};
    M::fnv_GetHeadPosition(morvek, &head);
    EXPECT_EQ(head.x, 0.0f);
    EXPECT_EQ(head.z, 0.0f);
    MATH_Vector pelvis{};
    // The pelvis bone was found, so its position is read from the bone itself and not replaced by
    // the origin.
    AI_Obj_SetPosition(Held(M::mo_Bone_Pelvis), {3.0f, 4.0f, 5.0f});
    M::fnv_GetPelvisPosition(morvek, &pelvis);
    EXPECT_EQ(pelvis.y, 4.0f);
}

TEST_F(MorvekTest, TheStartMakesItTheSecondGlobalObjectHiddenAndParkedAndIdleTakesItOnline)
{
    const auto hits = scripts::RunOf<scripts::ObjRef>(M::kVars, "mao_Hit_History");
    // A victim is planted before the start, so that the empty entry checked further down can be
    // put down to the initialisation.
    SetAt(Block(), hits, 0, RefOf(Puppet()));
    Start();
    AI_Instance* m = Block();
    EXPECT_EQ(AI_Glob_GetObject(1), morvekObject) << "reference 2 is the Morvek";
    EXPECT_EQ(Get(m, M::mi_State), 1);
    EXPECT_EQ(Get(m, M::mi_Start_Flag), 1);
    EXPECT_EQ(Get(m, M::mo_Nav_Target), RefOf(Puppet()));
    EXPECT_TRUE(Runs(2, M::bhv_Idle));
    // Parking moves the object far off: x is the Morvek's own 10 plus 20000, and the height
    // becomes 20000. mv_Nav_Position keeps the real 10, so the place it was parked from isn't
    // lost.
    const MATH_Vector parked = PositionOf(morvek);
    EXPECT_EQ(parked.x, 20010.0f);
    EXPECT_EQ(parked.z, 20000.0f);
    EXPECT_EQ(Get(m, M::mv_Nav_Position).x, 10.0f);
    EXPECT_NE((morvekObject->secondFlags & OBJ_SF_HIDDEN), 0u) << "out of the update lists";
    EXPECT_EQ(GetAt(m, hits, 0), kNoObject) << "the initialisation resets the attack's victims";

    // One frame is enough for bhv_Idle to go from offline to online, which makes the tentacles and
    // fore-arms.
    Frame();
    EXPECT_EQ(Get(m, M::mi_ActorMode), M::kModeOnline);
    namespace T = scripts::Morvek_Tentacule;
    // A tentacle's ID is its index in kTentacles plus 1. The four ground tentacles come first and
    // the body ones follow, so body tentacle 1 is entry 4 with ID 5.
    for (std::int32_t id = 1; id <= 8; ++id)
    {
        SCOPED_TRACE(id);
        const AI_Instance* tentacle = AI_InstanceOfObject(Held(M::kTentacles[id - 1]));
        ASSERT_NE(tentacle, nullptr);
        EXPECT_EQ(Get(tentacle, T::mi_TentaculeID), id);
        EXPECT_EQ(Get(tentacle, T::mo_Owner), morvek);
    }
    EXPECT_NE(Held(M::mo_ForeArm_Pursuit), nullptr);
    // The pursuit fore-arm is also entry 2 of the hit objects, the one that animation event 213
    // switches with the value 2. A hit state of 2 means off and 1 means on.
    EXPECT_EQ(GetAt(m, M::mao_Hit_Object, 2), Get(m, M::mo_ForeArm_Pursuit));
    EXPECT_EQ(GetAt(m, M::mai_Hit_State, 1), 2);
}

TEST_F(MorvekTest, TheRemovalDestroysWhatItMadeAndReleasesWhatItOwns)
{
    Online();
    AI_Instance* m = Block();
    // The objects are collected now because the removal empties the variables that name them, and
    // the test still has to ask whether each was destroyed.
    std::vector<OBJ_GameObject*> made;
    for (scripts::Var<scripts::ObjRef> v : M::kTentacles)
    {
        made.push_back(Held(v));
    }
    for (scripts::Var<scripts::ObjRef> v : {M::mo_ForeArm_Left, M::mo_ForeArm_Right, M::mo_ForeArm_Pursuit})
    {
        made.push_back(Held(v));
    }
    // The link holder carries an effect on the Morvek: the removal frees it.
    OBJ_GameObject* holder = QuietActor(scripts::Enemies_FXCarrier::kModel);
    AI_Instance* h = AI_InstanceOfObject(holder);
    Set(h, scripts::Enemies_FXCarrier::mo_CarrierTarget, morvek);
    Set(h, scripts::Enemies_FXCarrier::mo_CarrierReferrer, morvek);
    Set(m, M::mo_LinkHolder, RefOf(holder));
    AI_RaiseEvent(morvekObject, kEventRemoval);
    EXPECT_EQ(Get(h, scripts::Enemies_FXCarrier::mo_CarrierTarget), kNoObject);
    EXPECT_EQ(Get(h, scripts::Enemies_FXCarrier::mo_CarrierReferrer), kNoObject);
    EXPECT_FALSE(AI_Obj_WasDestroyed(holder)) << "released, not destroyed";
    EXPECT_EQ(AI_Glob_GetObject(1), nullptr);
    EXPECT_EQ(Get(m, M::mi_ActorMode), M::kModeRemoved);
    EXPECT_EQ(Get(m, M::mi_State), M::kStateRemoved);
    // A behaviour left on one of these tracks would go on running with its references gone.
    for (int track = 0; track <= 4; ++track)
    {
        EXPECT_EQ(m->tracks[track].function, nullptr) << track;
    }
    for (scripts::Var<scripts::ObjRef> v : M::kTentacles)
    {
        EXPECT_EQ(Get(m, v), kNoObject);
    }
    for (scripts::Var<scripts::ObjRef> v : M::kOwned)
    {
        EXPECT_EQ(Get(m, v), kNoObject);
    }
    EXPECT_EQ(GetAt(m, M::mao_Hit_Object, 0), kNoObject);
    for (OBJ_GameObject* object : made)
    {
        EXPECT_TRUE(AI_Obj_WasDestroyed(object));
    }
    // Frames are run after the removal to see that a removed Morvek with empty variables gets
    // through them.
    Frames(3);
}

// Both ways of losing a reference are covered: by the object itself through Remove_reference, and
// by a tentacle's ID through fn_Setup_OnTentaculeDestroy. After a clear, the neighbouring
// variables are read as well, since wiping too much would be as wrong as wiping nothing.
TEST_F(MorvekTest, AnObjectGoingAwayClearsOnlyItsOwnVariable)
{
    AI_Instance* m = Block();
    OBJ_GameObject* spawner = Actor(scripts::Enemies_Spawner::kModel, false);
    Set(m, M::mo_Spawner, RefOf(spawner));
    const ObjRef follower = Get(m, M::mo_Body_Follower_2);
    M::Remove_reference(morvek, follower);
    EXPECT_EQ(Get(m, M::mo_Body_Follower_2), kNoObject);
    EXPECT_NE(Get(m, M::mo_Body_Follower_1), kNoObject);
    EXPECT_NE(Get(m, M::mo_Spawner), kNoObject);
    M::Remove_reference(morvek, RefOf(spawner));
    EXPECT_EQ(Get(m, M::mo_Spawner), kNoObject);
    // An object of a model that isn't handled is reported, while no object at all is accepted in
    // silence.
    M::Remove_reference(morvek, RefOf(Plain()));
    EXPECT_TRUE(Reported("Morvek::Remove_reference : Object Model Type is NOT supported"));
    m_diagnostics.clear();
    M::Remove_reference(morvek, kNoObject);
    EXPECT_TRUE(m_diagnostics.empty());

    Set(m, M::mo_Tentacule_Ref_03, RefOf(Plain()));
    M::fn_Setup_OnTentaculeDestroy(morvek, 3);
    EXPECT_EQ(Get(m, M::mo_Tentacule_Ref_03), kNoObject);
    // 0 and 9 are the nearest values outside the IDs 1 to 8. Each must bring its own report, hence
    // the count of 2 below.
    for (std::int32_t id : {0, 9})
    {
        M::fn_Setup_OnTentaculeDestroy(morvek, id);
    }
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         std::string("Enemy_Morvek::fn_Setup_OnTentaculeDestroy: Invalid tentacule ID to destroy")),
              2);
}

// Each later row changes one thing from the first, so a failure points at a single condition.
// State 95 belongs to the kill and stops the look-at, while 100 is past it. Action 9 stops it in
// pursuit, but 87 doesn't, since that one counts in the final fight.
TEST_F(MorvekTest, TheLookAtWaitsForTheOnlineModeTheFlagAndTheStatesOutsideTheKill)
{
    Online();
    AI_Instance* m = Block();
    struct Case
    {
        const char* what;
        std::int32_t mode;
        std::int32_t enabled;
        std::int32_t state;
        std::int32_t action;
        bool looks;
    };
    const Case cases[] = {
        {"online", 4, 1, 30, 4, true},
        {"offline", 1, 1, 30, 4, false},
        {"the flag off", 4, 0, 30, 4, false},
        {"a kill state", 4, 1, 95, 4, false},
        {"after the kill", 4, 1, 100, 4, true},
        {"pursuit action 9", 4, 1, 30, 9, false},
        {"final-fight action 87 in pursuit", 4, 1, 30, 87, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(m, M::mi_ActorMode, c.mode);
        Set(m, M::mb_LookAt_Enabled, c.enabled);
        Set(m, M::mi_State, c.state);
        AI_Act_SetAction(morvekObject, c.action);
        // The look-at's update records the action it saw; a weight under way keeps it from stopping early.
        Set(m, M::V<std::int32_t>("mai_LookAt_LastAction"), -7);
        Set(m, M::V<float>("maf_LookAt_Weight"), 0.5f);
        AI_CurObject = morvekObject;
        AI_CurInstance = m;
        M::bhv_LookAt();
        // A -7 still in place means that the look-at returned before its update.
        EXPECT_EQ(Get(m, M::V<std::int32_t>("mai_LookAt_LastAction")), c.looks ? c.action : -7);
    }
}

TEST_F(MorvekTest, HidingParksTheMorvekAndItsBodiesAndTheLightsAlternate)
{
    Online();
    AI_Instance* m = Block();
    // The position is chosen so that each axis can be told apart: x goes from 100 to 20100, y
    // stays 50 and the height becomes 20000.
    AI_Obj_SetPosition(morvekObject, {100.0f, 50.0f, 0.0f});
    M::fn_Visuals_Show(morvek, 0);
    const MATH_Vector p = PositionOf(morvek);
    EXPECT_EQ(p.x, 20100.0f);
    EXPECT_EQ(p.y, 50.0f);
    EXPECT_EQ(p.z, 20000.0f);
    // The Morvek's bodies and tentacles are objects of their own, so hiding has to reach them too:
    // the body is parked along with it and the tentacle leaves the update lists.
    EXPECT_EQ(PositionOf(Get(m, M::mo_FX_Body_3)).x, 20100.0f);
    EXPECT_EQ(Get(m, M::mv_Nav_Position).x, 100.0f);
    EXPECT_NE((Held(M::mo_Tentacule_Ref_01)->secondFlags & OBJ_SF_HIDDEN), 0u);

    // From 0 the index goes to 1, then to 2, and then back to 1. The last change comes from
    // showing the Morvek again, which switches the light on as well.
    Set(m, M::mi_BodyLight_Index, 0);
    M::fn_BodyLight_Toggle(morvek, 1);
    EXPECT_EQ(Get(m, M::mi_BodyLight_Index), 1) << "entry 99";
    M::fn_BodyLight_Toggle(morvek, 1);
    EXPECT_EQ(Get(m, M::mi_BodyLight_Index), 2) << "entry 97";
    EXPECT_EQ(Get(m, M::mi_BodyLight_Shown), 2);
    M::fn_Visuals_Show(morvek, 1);
    EXPECT_EQ((morvekObject->secondFlags & OBJ_SF_HIDDEN), 0u);
    EXPECT_EQ(Get(m, M::mi_BodyLight_Index), 1);
}

// A node with a run time above 0 starts a timed run in state 31; a time of 0 makes it an end node,
// which leads to state 45.
TEST_F(MorvekTest, ANodesRecordSetsTheTimedRunItsTentacleDelayAndTheEnd)
{
    Online();
    AI_Instance* m = Block();
    const auto timeLeft = M::V<float>("mf_Node_Time");
    const auto delay = M::V<float>("mf_Node_TentaculeDelay");
    const auto reaction = M::V<std::int32_t>("mi_Node_EndReaction");
    struct Case
    {
        const char* what;
        bool record;
        float time;
        float tentacleDelay;
        std::int32_t endReaction;
        float delay;
        std::int32_t state;
        bool endAction;
    };
    // A tentacle delay that is 0 or longer than the run is replaced by 0.7 of the run: 8 s gives
    // 5.6 s, both for a delay of 0 and for one of 9. A delay of 3 fits into the 8 s and is kept.
    const Case cases[] = {
        {"a timed run without a delay", true, 8.0f, 0.0f, 0, 5.6f, 31, false},
        {"a delay within the run", true, 8.0f, 3.0f, 0, 3.0f, 31, false},
        {"a delay past the run", true, 8.0f, 9.0f, 0, 5.6f, 31, false},
        {"an end node with its reaction", true, 0.0f, 0.0f, 1, 0.0f, 45, true},
        {"an end node without a reaction action", true, 0.0f, 0.0f, 2, 0.0f, 45, false},
        {"a node without a record keeps the last reaction", false, 0.0f, 0.0f, 0, 0.0f, 45, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* node = Plain();
        if (c.record)
        {
            // The custom data flag is added before the record is written, because the writes go
            // through the node's customData.
            OBJ_ChangeIdentityFlags(node, node->identityFlags | OBJ_ID_CUSTOM_DATA, OBJ_CURRENT_FLAGS);
            // The record's layout matters here: slot 0 is the run time and slot 1 the tentacle
            // delay, both floats, and slot 2 is the end reaction, an integer.
            node->extended->customData->floats[0] = c.time;
            node->extended->customData->floats[1] = c.tentacleDelay;
            node->extended->customData->integers[2] = c.endReaction;
        }
        // The row before left the state at 31 or 45, so each one starts again from the pursuit
        // state 30 with action 4 playing. Action 9 is defined too, for the end reaction.
        Set(m, M::mi_State, 30);
        kit->Define(4);
        kit->Define(9);
        AI_Act_SetAction(morvekObject, 4);
        M::fn_Pursuit_NewNode(morvek, RefOf(node));
        EXPECT_EQ(Get(m, M::V<scripts::ObjRef>("mo_Node_Current")), RefOf(node));
        EXPECT_FLOAT_EQ(Get(m, timeLeft), c.time);
        EXPECT_NEAR(Get(m, delay), c.delay, 1e-5f);
        // Without a record the reaction isn't read from the node, so the 0 in that row is a filler
        // and not an expected value.
        if (c.record)
        {
            EXPECT_EQ(Get(m, reaction), c.endReaction);
        }
        EXPECT_EQ(Get(m, M::mi_State), c.state);
        EXPECT_EQ(AI_Act_GetAction(morvekObject), c.endAction ? 9 : 4) << "the end reaction's action 9";
    }
    // In state 38 a new node is refused, so the current node must still be the one from the last
    // row.
    Set(m, M::mi_State, 38);
    const scripts::ObjRef before = Get(m, M::V<scripts::ObjRef>("mo_Node_Current"));
    M::fn_Pursuit_NewNode(morvek, RefOf(Plain()));
    EXPECT_EQ(Get(m, M::V<scripts::ObjRef>("mo_Node_Current")), before) << "busy killing";
}

TEST_F(MorvekTest, ThePursuitEndHidesTheMorvekAndGoesBackToIdle)
{
    Online();
    AI_Instance* m = Block();
    // Preparing shows the Morvek and marks the pursuit as running. That must come first, since
    // ending a pursuit does nothing to a Morvek that is already idle.
    M::fn_Pursuit_Prepare(morvek);
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mb_Pursuit_Running")), 1);
    EXPECT_EQ(morvekObject->secondFlags & OBJ_SF_HIDDEN, 0u) << "shown";
    M::fn_Pursuit_End(morvek);
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mb_Pursuit_Running")), 0);
    EXPECT_EQ(Get(m, M::mb_FirstPursuit), 0) << "the end music was asked for";
    EXPECT_NE(morvekObject->secondFlags & OBJ_SF_HIDDEN, 0u);
    EXPECT_TRUE(Runs(2, M::bhv_Idle));
    // The flag is set again as a probe: a second end that ran in full would clear it, as the first
    // one did.
    Set(m, M::mb_FirstPursuit, 1);
    M::fn_Pursuit_End(morvek);
    EXPECT_EQ(Get(m, M::mb_FirstPursuit), 1) << "already idle: nothing";
}

// The combat manager reaches the Morvek and its effect object through its dispatch tables.
TEST_F(MorvekTest, TheCombatManagersDispatchersReachTheMorvek)
{
    // This is the combat manager's own start, not the Morvek's, so the Morvek is initialised by
    // hand on the next line. That already gives it the head bone used below.
    CombatManagerTest::Start(1, kNoObject);
    AI_RaiseEvent(morvekObject, kEventInit);
    AI_Instance* m = Block();
    // The three calls go through the manager and cover a value set, a vector read and a reference
    // removed. Each result is checked against the Morvek's own variables, so a table entry leading
    // elsewhere would show.
    Combat_Manager::fn_Setup_Actor_AlliedType(manager, morvek, 2);
    EXPECT_EQ(Get(m, M::mi_AlliedType), 2);
    AI_Obj_SetPosition(Held(M::mo_Bone_Head), {1.0f, 2.0f, 3.0f});
    MATH_Vector head{};
    Combat_Manager::fnv_GetActorInfoVector(manager, &head, morvek);
    EXPECT_EQ(head.z, 3.0f) << "the head";
    const ObjRef billboard = Get(m, M::mo_FX_Billboard);
    Combat_Manager::fn_Reference_RemoveFromActor(manager, morvek, billboard);
    EXPECT_EQ(Get(m, M::mo_FX_Billboard), kNoObject);
}

// All three activations share one turn counter. The warnings take 1, 2 and 3, the message takes 4,
// and the close kill wraps round to 1, so the order of the calls in this test matters.
TEST_F(MorvekTest, TheActivationsTakeThePairsInTurn)
{
    Online();
    AI_Instance* m = Block();
    namespace T = scripts::Morvek_Tentacule;
    const auto attack = [&](scripts::Var<scripts::ObjRef> v)
    { return Get(AI_InstanceOfObject(Held(v)), T::mi_AttackType); };
    // The attack types are wiped between activations, so that a type left by an earlier one can't
    // pass for a new order.
    const auto clear = [&]
    {
        for (scripts::Var<scripts::ObjRef> v : M::kTentacles)
        {
            Set(AI_InstanceOfObject(Held(v)), T::mi_AttackType, 0);
        }
    };
    for (std::int32_t k = 1; k <= 3; ++k)
    {
        SCOPED_TRACE(k);
        clear();
        M::fn_Warning_TentaculeActivation(morvek);
        EXPECT_EQ(attack(M::kTentacles[3 + k]), 4) << "the warning sends body tentacle k out";
        EXPECT_EQ(Get(m, M::V<std::int32_t>("mi_Tentacule_Turn")), k);
    }
    clear();
    OBJ_GameObject* place = Plain();
    AI_Obj_SetPosition(place, {7.0f, 8.0f, 0.0f});
    // The turn stands at 3 after the warnings, so this call takes pair 4: its body tentacle gets
    // type 5 and its ground tentacle type 1.
    M::fn_MSG_TentaculeActivation(morvek, RefOf(place), 1);
    EXPECT_EQ(attack(M::mo_TentaculeOnBody_Ref_04), 5) << "the body tentacle of pair 4 retracts";
    EXPECT_EQ(attack(M::mo_Tentacule_Ref_04), 1);
    EXPECT_EQ(PositionOf(Get(m, M::mo_Tentacule_Ref_04)).y, 8.0f) << "the ground tentacle rises at the place";
    clear();
    M::fn_CloseKill_TentaculeActivation(morvek);
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mi_Tentacule_Turn")), 1) << "after 4 comes 1";
    EXPECT_EQ(Get(AI_InstanceOfObject(Held(M::mo_TentaculeOnBody_Ref_01)), T::mb_Active), 1);
}

TEST_F(MorvekTest, TheSpikeRisesUnderAStillTargetAndTheSweepTurnsToTheTargetsSide)
{
    Online();
    AI_Instance* m = Block();
    namespace T = scripts::Morvek_Tentacule;
    Set(m, M::mo_Target, RefOf(Puppet()));
    // The spike takes x and y from the target and its height from the Morvek. The target's height
    // of 1 and the Morvek's 2.5 differ, so a mix-up would show.
    Set(m, M::V<MATH_Vector>("mv_Target_Position"), MATH_Vector{4.0f, 5.0f, 1.0f});
    Set(m, M::mv_Nav_Position, MATH_Vector{0.0f, 0.0f, 2.5f});
    M::fn_ToggleSpikeAttack(morvek, 2);
    const MATH_Vector spike = PositionOf(Get(m, M::mo_Tentacule_Ref_02));
    EXPECT_EQ(spike.x, 4.0f);
    EXPECT_EQ(spike.y, 5.0f);
    EXPECT_EQ(spike.z, 2.5f) << "at the Morvek's height";
    EXPECT_EQ(Get(AI_InstanceOfObject(Held(M::mo_Tentacule_Ref_02)), T::mi_AttackType), 4);

    // The Morvek looks along +x and the target lies at y -2. For that side the sweep plays action
    // 105 and orders type 2 from body tentacle 3.
    Set(m, M::V<MATH_Vector>("mv_Nav_Sight"), MATH_Vector{1.0f, 0.0f, 0.0f});
    Set(m, M::V<MATH_Vector>("mv_Target_Position"), MATH_Vector{3.0f, -2.0f, 0.0f});
    kit->Define(105);
    M::fn_Tentacles_Sweep(morvek);
    EXPECT_EQ(AI_Act_GetAction(morvekObject), 105);
    EXPECT_EQ(Get(AI_InstanceOfObject(Held(M::mo_TentaculeOnBody_Ref_03)), T::mi_AttackType), 2);

    // Starting from 7 shows that the 0 is written even for an invalid number. Valid ones are 1 to
    // 4, so 0 and 5 are the nearest misses and each brings a report.
    std::int32_t hit = 7;
    for (std::int32_t k : {0, 5})
    {
        M::fni_WasLastTentAttackSuccessful(morvek, &hit, k);
        EXPECT_EQ(hit, 0);
    }
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         std::string("fni_WasLastTentAttackSuccessful : invalid tent ID")),
              2);
    // The hit is set on ground tentacle 3. Asked by its number it counts, but
    // fnb_BodyTentacles_AnyHit looks at the body tentacles alone and must still give 0.
    Set(AI_InstanceOfObject(Held(M::mo_Tentacule_Ref_03)), T::mb_Hit, 1);
    M::fni_WasLastTentAttackSuccessful(morvek, &hit, 3);
    EXPECT_EQ(hit, 1);
    M::fnb_BodyTentacles_AnyHit(morvek, &hit);
    EXPECT_EQ(hit, 0) << "a ground tentacle's hit";
}

TEST_F(MorvekTest, TheAttachmentsKeepTheSentOutTentacleOnTheSpineAndTheCopiesOnTheBody)
{
    Online();
    AI_Instance* m = Block();
    // The behaviour works on the current object and instance, so both are set before each direct
    // call.
    const auto attachments = [&]
    {
        AI_CurObject = morvekObject;
        AI_CurInstance = m;
        M::bhv_Attachments();
    };
    OBJ_GameObject* pursuitArm = Held(M::mo_ForeArm_Pursuit);
    // The fore-arm is put far from the Morvek, so that an idle pass that moved it would be
    // noticed.
    AI_Obj_SetPosition(pursuitArm, {50.0f, 50.0f, 50.0f});
    attachments();
    EXPECT_EQ(PositionOf(RefOf(pursuitArm)).x, 50.0f) << "nothing while idle";

    // Leaving idle is what makes the attachments work; the same call on the same Morvek moves the
    // objects from here on.
    M::fn_Behaviour_Switch(morvek, 0);
    AI_Obj_SetPosition(morvekObject, {1.0f, 2.0f, 0.0f});
    AI_Obj_SetPosition(Held(M::mo_Bone_Spine), {1.0f, 2.0f, 3.0f});
    Set(m, M::V<MATH_Vector>("mv_Target_Position"), MATH_Vector{1.0f, 12.0f, 0.0f});
    // The warning sends body tentacle 1 out. The next pass then holds it at the spine bone, whose
    // height of 3 less 0.15 gives 2.85.
    M::fn_Warning_TentaculeActivation(morvek);
    attachments();
    const MATH_Vector on = PositionOf(Get(m, M::mo_TentaculeOnBody_Ref_01));
    EXPECT_EQ(on.x, 1.0f);
    EXPECT_NEAR(on.z, 2.85f, 1e-5f) << "at the spine, 0.15 lower";
    EXPECT_EQ(PositionOf(RefOf(pursuitArm)).x, 1.0f) << "the pursuit fore-arm at the Morvek";
    EXPECT_EQ(PositionOf(Get(m, M::mo_FX_Billboard)).y, 2.0f);
    EXPECT_EQ(PositionOf(Get(m, M::mo_Body_Follower_1)).x, 1.0f);
    EXPECT_EQ(PositionOf(Get(m, M::mo_Body_Follower_4)).z, 0.5f) << "the second of a pair 0.5 higher";

    // The Morvek keeps its own note that the tentacle is out. It drops the note on the next pass,
    // once the tentacle's mb_Active is 0, so no call from the tentacle is needed.
    Set(AI_InstanceOfObject(Held(M::mo_TentaculeOnBody_Ref_01)), scripts::Morvek_Tentacule::mb_Active, 0);
    attachments();
    EXPECT_EQ(Get(m, M::V<std::int32_t>("mb_TentOnBody_Extended_01")), 0) << "no longer active";
}

TEST_F(MorvekTest, TheTurnRateRisesByTheActionsTurnModeAndDiesAway)
{
    Online();
    AI_Instance* m = Block();
    const auto rate = M::V<float>("mf_Sight_TurnRate");
    struct Case
    {
        const char* what;
        std::int32_t action;
        std::int32_t active;
        float before;
        float dt;
        float after;
    };
    // The rate grows by the action's rise times the frame time and stops at its cap. Action 4 adds
    // 30 x 0.1 = 3, so from 16 it would reach 19 and is held at 16.5. Action 20 adds 160 x 0.1 =
    // 16 to 4 and is held at 5. Without a turn, 45 falls to 22.5 after 0.25 s and to 0 after 0.5
    // s.
    const Case cases[] = {
        {"action 4 rises 30 a second", 4, 1, 0.0f, 0.1f, 3.0f},
        {"up to 16.5", 4, 1, 16.0f, 0.1f, 16.5f},
        {"action 20 rises 160 a second", 20, 1, 0.0f, 0.01f, 1.6f},
        {"up to 5.0", 20, 1, 4.0f, 0.1f, 5.0f},
        {"another action: 60 a second", 30, 1, 0.0f, 0.05f, 3.0f},
        {"up to 3.5", 30, 1, 3.0f, 0.05f, 3.5f},
        {"without a turn it dies away", 4, 0, 45.0f, 0.25f, 22.5f},
        {"to 0 within half a second", 4, 0, 45.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Act_SetAction(morvekObject, c.action);
        M::fn_Sight_SetTurnActive(morvek, c.active);
        // A hold of 0 is set in every row, so that the result depends on the turn being active or
        // not.
        M::fn_Sight_SetTurnHold(morvek, 0.0f);
        Set(m, rate, c.before);
        // No frame is run here, so the frame time the update reads is written straight into the
        // clock.
        TIM_Clock.frameTime = c.dt;
        M::fn_Sight_Update(morvek);
        EXPECT_NEAR(Get(m, rate), c.after, 1e-4f);
    }
}

TEST_F(MorvekTest, TheUpkeepCountsTheTimersDownAndTheGroundEffectsTwiceAsFastOutsidePhaseTwo)
{
    Online();
    AI_Instance* m = Block();
    const auto cooldown = M::V<float>("mf_Dialog_Cooldown");
    const auto upkeep = [&](float dt)
    {
        TIM_Clock.frameTime = dt;
        AI_CurObject = morvekObject;
        AI_CurInstance = m;
        M::bhv_Upkeep();
    };
    Set(m, cooldown, 1.0f);
    upkeep(0.1f);
    // The idle Morvek keeps its cooldown at 1. Once the behaviour is switched, the same 0.1 s
    // brings it down to 0.9.
    EXPECT_EQ(Get(m, cooldown), 1.0f) << "nothing while idle";
    M::fn_Behaviour_Switch(morvek, 0);
    upkeep(0.1f);
    EXPECT_NEAR(Get(m, cooldown), 0.9f, 1e-5f);
    EXPECT_NEAR(Get(m, M::V<float>("mf_Taunt_Clock")), 0.1f, 1e-5f);
    EXPECT_NEAR(Get(m, M::mf_SpawnFX_Timer), 0.0f, 1e-5f) << "a timer at 0 stays";

    Set(m, M::mi_Info_ActorMode, M::kFinalBossMode);
    // The timer starts again from 1 in each round. Phase 2 takes off the plain 0.1 and leaves 0.9;
    // the other phases take off twice that and leave 0.8.
    for (std::int32_t phase : {0, 1, 2, 3})
    {
        SCOPED_TRACE(phase);
        Set(m, M::mi_FinalFight_Phase, phase);
        Set(m, M::mf_SpawnFX_Timer, 1.0f);
        upkeep(0.1f);
        EXPECT_NEAR(Get(m, M::mf_SpawnFX_Timer), phase == 2 ? 0.9f : 0.8f, 1e-5f);
    }
    // The phase is still 3 from the loop, so 0.1 s takes 0.2 off a timer of 0.15. It runs out in
    // this one pass and starts again at 6.
    Set(m, M::mf_SpawnFX_Timer, 0.15f);
    upkeep(0.1f);
    EXPECT_EQ(Get(m, M::mf_SpawnFX_Timer), 6.0f) << "run out: a ground effect and 6 s again";
}

// Scene 3's hurts: a final-boss Morvek online, the main actor's hurts 0.3 s apart.
TEST_F(MorvekTest, TheFinalFightsHurtsTakeTheHitPointsThenTheHeadsAndBringDeath)
{
    // Final boss mode is set before going online, and the hit points the steps expect, 1000 and
    // 500 for the head, are those of a Morvek set up in that mode.
    Set(Block(), M::mi_Info_ActorMode, M::kFinalBossMode);
    Online();
    AI_Instance* m = Block();
    OBJ_GameObject* torveli = Receiver();
    OBJ_GameObject* death = Receiver();
    // The two receivers stand in for the event objects, so that the messages sent on a hurt and on
    // the death can be told apart by who got them.
    Set(m, M::V<scripts::ObjRef>("mo_Event_Torveli_Attack"), RefOf(torveli));
    Set(m, M::V<scripts::ObjRef>("mo_Event_Death"), RefOf(death));
    // The death behaviour is started through this variable, so it must hold the resolved function
    // before the last hurt.
    Set(m, M::mo_Bhv_Death, scripts::ResolveChecked({scripts::type::Function, M::kDeathKey}));
    const auto hurt = [&](OBJ_GameObject* from, float damage)
    {
        AI_Message message{};
        message.id = 1;
        message.sender = RefOf(from);
        message.f1 = damage;
        message.i1 = 3 << 11;
        // The result starts at -1, so a refused hurt has to write 0 itself to match the steps
        // below.
        std::int32_t taken = -1;
        M::fnm_Hurt(morvek, &taken, message);
        return taken;
    };
    struct Step
    {
        const char* what;
        float wait;
        bool fromMain;
        float damage;
        std::int32_t taken;
        std::int32_t hp;
        std::int32_t headHp;
        std::int32_t state;
    };
    // The first 600 leaves 400 of 1000. The next accepted 600 stops at 0, and the 200 left over
    // doesn't reach the head, which stays at 500. The last hurt takes the head from 500 to 0 and
    // brings state 170. A hurt 0.1 s after the last one, or from another sender, changes nothing.
    const Step steps[] = {
        {"the first hurt", 0.3f, true, 600.0f, 1, 400, 500, 80},
        {"0.1 s later: nothing", 0.1f, true, 600.0f, 0, 400, 500, 80},
        {"another sender: nothing", 0.3f, false, 600.0f, 0, 400, 500, 80},
        {"the hit points gone: down", 0.3f, true, 600.0f, 1, 0, 500, 52},
        {"then the head's", 0.3f, true, 1500.0f, 1, 0, 0, 170},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // The step's wait passes before its hurt, since the Morvek judges a hurt by the time since
        // the one before.
        Frame(step.wait);
        EXPECT_EQ(hurt(step.fromMain ? Puppet() : Plain(), step.damage), step.taken);
        EXPECT_EQ(Get(m, M::mi_HP), step.hp);
        EXPECT_EQ(Get(m, M::mi_HeadHP), step.headHp);
        EXPECT_EQ(Get(m, M::mi_State), step.state);
    }
    EXPECT_EQ(Get(m, M::mi_FinalFight_Phase), 1);
    EXPECT_EQ(Get(m, M::mi_HP_Level), 3) << "the life tier rose";
    ASSERT_FALSE(Received().empty());
    // The first message of the fight goes to the attack event's object with the ID 110. The death
    // event's object is checked after the frames below, as the receiver of the last one.
    EXPECT_EQ(Received().front().receiver, torveli);
    EXPECT_EQ(Received().front().message.id, 110);
    EXPECT_TRUE(Runs(2, M::bhv_Death));
    // These frames let the death behaviour go on from state 170 to its final 173.
    Frames(3);
    EXPECT_EQ(Get(m, M::mi_State), 173) << "the dead Morvek stays in 173";
    EXPECT_EQ(Received().back().receiver, death);
}

TEST_F(MorvekTest, TheAnimationEventsSwitchTheHitObjectsTheLookAtAndStartTheFinalFight)
{
    Online();
    AI_Instance* m = Block();
    // An animation event arrives as a message with ID 2, its number in i1 and its value in i2. It
    // is sent and then handled at once by one pass of bhv_Messages, so each check can follow
    // straight after its event.
    const auto event = [&](std::int32_t number, std::int32_t v)
    {
        AI_Message message{};
        message.id = 2;
        message.i1 = number;
        message.i2 = v;
        AI_Msg_Send(morvekObject, &message);
        AI_CurObject = morvekObject;
        AI_CurInstance = m;
        M::bhv_Messages();
    };
    // The value 5 is reported and then treated as 0, so hit object 0 goes on while object 1 stays
    // off.
    event(213, 5);
    EXPECT_EQ(GetAt(m, M::mai_Hit_State, 0), 1) << "a value outside -1 to 2 is 0";
    EXPECT_EQ(GetAt(m, M::mai_Hit_State, 1), 2);
    EXPECT_TRUE(Reported("Morvek::bhv_Messages"));
    // Hit object 2 is switched on first, so that the 214 with the same value has something it
    // could wrongly switch off.
    event(213, 2);
    event(214, 2);
    EXPECT_EQ(GetAt(m, M::mai_Hit_State, 2), 1) << "214 with 2 does nothing in pursuit mode";
    // With -1, event 214 does work in pursuit mode and switches hit object 0 off.
    event(214, -1);
    EXPECT_EQ(GetAt(m, M::mai_Hit_State, 0), 2);
    event(952, 0);
    EXPECT_EQ(Get(m, M::mb_LookAt_Enabled), 0);
    event(952, 1);
    EXPECT_EQ(Get(m, M::mb_LookAt_Enabled), 1);

    // The event is sent twice. In pursuit mode the state stays 1; the same event in final boss
    // mode takes it to 51.
    event(850, 0);
    EXPECT_EQ(Get(m, M::mi_State), 1) << "the final fight's start needs final boss mode";
    Set(m, M::mi_Info_ActorMode, M::kFinalBossMode);
    // bhv_Wait is put in as the final fight's behaviour. Finding it on track 2 afterwards shows
    // that the event started what this variable names.
    Set(m, M::V<std::uint32_t>("mo_Bhv_FinalFight"), scripts::ResolveChecked({scripts::type::Function, M::kWaitKey}));
    event(850, 0);
    EXPECT_EQ(Get(m, M::mi_State), 51);
    EXPECT_TRUE(Runs(2, M::bhv_Wait)) << "the final fight's behaviour";
    EXPECT_EQ(Get(m, M::V<float>("mf_Attack_Cooldown")), 3.0f);
}

} // namespace morvek_test
