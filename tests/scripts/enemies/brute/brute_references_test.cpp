// The Brute's bookkeeping: the managers it joins and leaves, the objects it destroys as it goes and the
// references it forgets.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/brute/enemies_fxcarrier_model.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

// Drives a started Brute through joining and leaving its managers, dropping single references and
// destroying what it holds. The set-up brings it into play with the fight manager ready and a
// spawner in the world, then empties the diagnostics, so a report seen in a test comes from that
// test's own calls. The tests call the model's functions directly instead of sending messages, and
// read the result from the Brute's own variables, the fight manager's actor array and the actor
// list.
class BruteReferencesTest : public BruteTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&scripts::Enemies_FXCarrier::kModel);
        BruteTest::SetUp();
        using scripts::VarOf;
        // Both flags are raised before Start, so the managers already count as present when the
        // Brute first runs and joins them.
        Set(universe, VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent"), 1);
        Set(universe, VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady"), 1);
        // A spawner in the world before the Brute resolves the models it knows.
        spawner = Actor(Enemies_Spawner::kModel, false);
        Start();
        Frames(2);
        b = Block();
        // The removal test expects no report at all up to a certain point, so whatever the start
        // logged has to go first.
        m_diagnostics.clear();
    }
    // Compares all 14 entries of the fight manager's array with the Brute's object and not its
    // reference, so an entry counts only if it resolves to this very Brute.
    bool InFightManager()
    {
        AI_Instance* fight = AI_InstanceOfObject(fightObject);
        for (std::int32_t i = 0; i < 14; ++i)
        {
            if (ObjectOf(GetAt(fight, Enemies_FightManager::mao_Actors, i)) == bruteObject)
            {
                return true;
            }
        }
        return false;
    }

    AI_Instance* b = nullptr;
    OBJ_GameObject* spawner = nullptr;
};

TEST_F(BruteReferencesTest, TheJoinTakesTheFightManagerAndTheFeetAndTheLeaveAllThree)
{
    // The later steps rest on mode 4: the leave is refused in the other two modes tried here.
    ASSERT_EQ(Get(b, B::mi_Mode), 4);
    EXPECT_TRUE(InFightManager());
    EXPECT_EQ(Listed(), 2) << "the two feet";
    std::int32_t index = -1;
    Combat_Manager::fni_ActorArray_Find(manager, &index, brute);
    EXPECT_EQ(index, -1) << "the join leaves the combat manager alone";

    // The second argument picks the direction: 1 joins, 0 leaves.
    B::fn_Managers_Register(brute, 1);
    EXPECT_EQ(Listed(), 2) << "a join while fighting does nothing";
    for (const std::int32_t mode : {2, 5})
    {
        SCOPED_TRACE(mode);
        Set(b, B::mi_Mode, mode);
        B::fn_Managers_Register(brute, 0);
        EXPECT_TRUE(InFightManager());
        EXPECT_EQ(Listed(), 2);
    }
    // Only the mode differs from the refused calls in the loop, so the leave that now succeeds
    // shows that the mode was what held them back.
    Set(b, B::mi_Mode, 4);
    B::fn_Managers_Register(brute, 0);
    EXPECT_FALSE(InFightManager());
    EXPECT_EQ(Listed(), 0);
}

TEST_F(BruteReferencesTest, TheFirstMatchingRuleForgetsTheReference)
{
    Set(b, B::mo_Spawner, RefOf(spawner));
    // One call drops one reference: the rules are tried in order and the first field that matches
    // is emptied, so an object held in two fields needs two calls.
    B::fn_Reference_Remove(brute, RefOf(spawner));
    EXPECT_EQ(Get(b, B::mo_Spawner), kNoObject);

    // The enemy that is also the target: only the target goes.
    B::fn_Target_Set(brute, kMainActor);
    // Written directly so that target and enemy name the same object, the one case that shows
    // which of the two rules comes first.
    Set(b, B::mo_Target, kMainActor);
    B::fn_Reference_Remove(brute, kMainActor);
    EXPECT_EQ(Get(b, B::mo_Target), kNoObject);
    EXPECT_EQ(Get(b, B::mo_Enemy), kMainActor);
    B::fn_Reference_Remove(brute, kMainActor);
    EXPECT_EQ(Get(b, B::mo_Enemy), kNoObject);
    // The stored vector to the enemy has to be zeroed along with the reference, or it would go on
    // describing an enemy that is gone.
    EXPECT_FLOAT_EQ(Get(b, B::mv_ToEnemy).x, 0.0f);

    OBJ_GameObject* other = Plain();
    for (const scripts::Var<ObjRef> v : {B::mo_Opponent, B::mo_LookAt, B::mo_Interaction_Sender})
    {
        // One field is filled at a time, so the call can only match the rule for that field.
        Set(b, v, RefOf(other));
        B::fn_Reference_Remove(brute, RefOf(other));
        EXPECT_EQ(Get(b, v), kNoObject);
    }
    // The silence shows that each removal so far found its rule. The same call with no field left
    // holding the object then falls through to the report.
    EXPECT_TRUE(m_diagnostics.empty());
    B::fn_Reference_Remove(brute, RefOf(other));
    EXPECT_TRUE(Reported("Object Model Type is NOT supported"));
    // Through the combat manager's dispatch, as a removed object reaches every model.
    Set(b, B::mo_LookAt, RefOf(other));
    Combat_Manager::fn_Reference_RemoveFromActor(manager, brute, RefOf(other));
    EXPECT_EQ(Get(b, B::mo_LookAt), kNoObject);
}

TEST_F(BruteReferencesTest, GoingAwayDestroysThePartsAndTheCarrierAndGivesUpTheEnemy)
{
    std::vector<OBJ_GameObject*> parts;
    for (const scripts::Var<ObjRef> v : {B::mo_LeftFoot, B::mo_RightFoot, B::mo_LeftKnee, B::mo_RightKnee, B::mo_Body,
                                         B::mo_ForeArm_A, B::mo_ForeArm_B})
    {
        ASSERT_NE(Get(b, v), kNoObject);
        parts.push_back(ObjectOf(Get(b, v)));
    }
    // The carrier and the Brute point at each other, so both directions must be undone: the
    // Brute's field is emptied, and so is the carrier's referrer.
    OBJ_GameObject* carrier = Actor(scripts::Enemies_FXCarrier::kModel, false);
    AI_Instance* carried = AI_InstanceOfObject(carrier);
    Set(carried, scripts::Enemies_FXCarrier::mo_CarrierReferrer, brute);
    Set(b, B::mo_FXCarrier, RefOf(carrier));
    // Gives the Brute an enemy, so that the destruction has one to give up and reports it.
    B::fn_Target_Set(brute, kMainActor);
    B::fn_HeldObjects_Destroy(brute);
    EXPECT_TRUE(Reported("AI Error: The Target is still valid. Impossible"));
    EXPECT_EQ(Get(b, B::mo_Enemy), kNoObject);
    for (const scripts::Var<ObjRef> v : {B::mo_LeftFoot, B::mo_RightFoot, B::mo_LeftKnee, B::mo_RightKnee, B::mo_Body,
                                         B::mo_ForeArm_A, B::mo_ForeArm_B, B::mo_FXCarrier})
    {
        EXPECT_EQ(Get(b, v), kNoObject);
    }
    // Zones 0 to 3 held body parts and must not keep references to destroyed objects; entry 4 is
    // the Brute itself and stays.
    for (std::int32_t zone = 0; zone < 4; ++zone)
    {
        EXPECT_EQ(GetAt(b, B::mao_AttackZone, zone), kNoObject);
    }
    EXPECT_EQ(GetAt(b, B::mao_AttackZone, 4), brute) << "the Brute stays its own fifth zone";
    EXPECT_EQ(Get(carried, scripts::Enemies_FXCarrier::mo_CarrierReferrer), kNoObject)
        << "the carrier forgot the Brute";
    // Comes after the last read of the carrier's instance, since the carrier is among the
    // destroyed objects.
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(Listed(), 0) << "the destroyed feet left the actor manager";
}

} // namespace
