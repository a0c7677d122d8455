// The Horde's road in a scene: a spawning zone makes an actor from a Horde template that sets itself up,
// engages the three managers and fights the main actor; it is granted an attack turn and gives it back;
// hurts bring it down and its spawner counts the kill; it, its target or its spawner removed mid-fight
// leave no list naming them.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "tests/scripts/enemies/coordination/spawner_fixture.h"
#include "tests/support/fighter_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace horde_scene_test
{
using namespace horde_fixture;
namespace S = scripts::Enemies_Spawner;

class HordeScene : public HordeTest
{
protected:
    void SetUp() override
    {
        extraModels = {&S::kModel, &fighter_models::kPlayerHit};
        HordeTest::SetUp();
        // The template stands out of the way; its copies run copies of its AI.
        AI_Obj_SetPosition(hordeObject, {0.0f, 0.0f, -50.0f});
        blade = Actor(fighter_models::kPlayerHit, false, OBJ_ID_AI);
        AI_Obj_SetPosition(blade, {2.0f, 2.0f, 0.0f});
        OBJ_GameObject* location = Plain();
        AI_Obj_SetPosition(location, {3.0f, 1.5f, 0.0f});
        AI_Obj_SetSight(location, {0.0f, 1.0f, 0.0f});
        spawnerObject = spawner_fixture::MakeSpawner(Actor(S::kModel, false), {horde}, {RefOf(location)});
        SetAt(AI_InstanceOfObject(spawnerObject), S::mai_ActorFlags, 0, 0x91);
        Send(spawnerObject, Plain(), 110);
        Frames(2);
        ASSERT_EQ(Get(AI_InstanceOfObject(spawnerObject), S::mi_ChildCount), 1);
        child = GetAt(AI_InstanceOfObject(spawnerObject), S::mao_Children, 0);
        b = InstanceOf(child);
        ASSERT_NE(b, nullptr);
    }
    // The fixture takes the game state away before the world closes, so that the spawner's removal would
    // no longer reach its children; and the child plays the template's action kit: the child goes first.
    void TearDown() override
    {
        if (OBJ_GameObject* object = ObjectOf(child); object && !AI_Obj_WasDestroyed(object))
        {
            AI_Obj_Destroy(object);
        }
        AI_Obj_ClearDestroyedList();
        HordeTest::TearDown();
    }
    std::int32_t Hurt(std::int32_t kind, float damage)
    {
        AI_Message hurt{};
        hurt.id = 1;
        hurt.sender = RefOf(blade);
        hurt.f1 = damage;
        hurt.i1 = kind | (1 << 11);
        std::int32_t answer = -1;
        fni_ActorInteraction_Hurt(manager, &answer, child, hurt);
        return answer;
    }
    bool ListedByActorManager()
    {
        AI_Instance* list = AI_InstanceOfObject(actorManager);
        for (std::int64_t i = 0; i < 50; ++i)
        {
            if (Designates(GetAt(list, Actor_Manager::mao_ActiveActors, {i, 1}), child))
            {
                return true;
            }
        }
        return false;
    }
    bool InCombatArray()
    {
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(mao_Targets.count); ++i)
        {
            if (Designates(GetAt(Self(), mao_Targets, i), child))
            {
                return true;
            }
        }
        return false;
    }
    bool InFightSlots()
    {
        AI_Instance* fight = AI_InstanceOfObject(fightObject);
        for (std::int64_t i = 0; i < 14; ++i)
        {
            if (Designates(GetAt(fight, Enemies_FightManager::mao_Actors, i), child))
            {
                return true;
            }
        }
        return false;
    }
    bool SpawnerNames(ObjRef actor)
    {
        AI_Instance* spawner = AI_InstanceOfObject(spawnerObject);
        for (std::int32_t i = 0; i < Get(spawner, S::mi_ChildCount); ++i)
        {
            if (Designates(GetAt(spawner, S::mao_Children, i), actor))
            {
                return true;
            }
        }
        return false;
    }

    OBJ_GameObject* spawnerObject = nullptr;
    OBJ_GameObject* blade = nullptr;
    ObjRef child = kNoObject;
    AI_Instance* b = nullptr;
};

TEST_F(HordeScene, ASpawnedActorSetsItselfUpAndEngagesTheThreeManagers)
{
    EXPECT_NE(child, horde) << "a copy of the template";
    EXPECT_EQ(Get(b, H::mi_SetupFlags), 0x91);
    EXPECT_EQ(Get(b, H::mo_Spawner), RefOf(spawnerObject));
    EXPECT_EQ(b->tracks[0].function ? b->tracks[0].function->compiled : nullptr, &H::bhv_Update0);
    EXPECT_EQ(b->tracks[4].function ? b->tracks[4].function->compiled : nullptr, &H::bhv_Update4);
    Frame();
    EXPECT_EQ(Get(b, H::mi_Mode), 4) << "engaged on its first behaviour frame";
    EXPECT_TRUE(ListedByActorManager());
    EXPECT_TRUE(InCombatArray());
    EXPECT_TRUE(InFightSlots());
    EXPECT_TRUE(Designates(Get(b, H::mo_FightTarget), kMainActor)) << "the puppet is its fight target";
}

TEST_F(HordeScene, AGrantedTurnStartsAnAttackAndItsEndGivesTheTurnBack)
{
    Frames(3);
    ASSERT_EQ(Get(b, H::mi_Mode), 4);
    Set(b, H::mo_Target, kMainActor);
    H::fn_Action_Set(child, 23, -1, 1, 1);
    ASSERT_EQ(Get(b, H::mi_State), 53);
    Set(b, H::mb_AttackGranted, 1);
    Frame();
    EXPECT_EQ(Get(b, H::mi_State), 201) << "the granted turn is taken first";
    Frame();
    const std::int32_t state = Get(b, H::mi_State);
    const std::int32_t action = AI_Act_GetAction(ObjectOf(child));
    EXPECT_TRUE(state == 202 || state == 203) << state;
    EXPECT_TRUE(action == 69 || action == 79 || action == 80) << action;
    if (state == 202)
    {
        TestActionKit::EndAction(ObjectOf(child));
        Frame();
        EXPECT_EQ(Get(b, H::mb_AttackGranted), 0) << "the turn is given back at the attack's end";
        EXPECT_NE(Get(b, H::mi_State), 202);
    }
}

TEST_F(HordeScene, HurtsBringTheActorDownAndItsSpawnerCountsTheKill)
{
    Frame();
    ASSERT_EQ(Get(b, H::mi_Mode), 4);
    const std::int32_t expected[] = {12, 10, 4};
    const float damages[] = {8.0f, 2.0f, 10.0f};
    for (int i = 0; i < 3; ++i)
    {
        Set(b, H::mi_State, 53);
        EXPECT_EQ(Hurt(0, damages[i]), 1);
        EXPECT_EQ(Get(b, H::mi_HitPoints), expected[i]);
        const std::int32_t action = AI_Act_GetAction(ObjectOf(child));
        EXPECT_GE(action, 120);
        EXPECT_LE(action, 123);
    }
    Set(b, H::mi_State, 53);
    EXPECT_EQ(Hurt(2, 15.0f), 0);
    EXPECT_EQ(Get(b, H::mi_HitPoints), 0);
    EXPECT_EQ(AI_Act_GetAction(ObjectOf(child)), 124);
    // The fall plays out, then the death action; its end switches the actor off.
    for (int i = 0; i < 4 && Get(b, H::mi_State) != 1200; ++i)
    {
        TestActionKit::EndAction(ObjectOf(child));
        Frame();
    }
    EXPECT_EQ(Get(b, H::mi_State), 1200);
    EXPECT_EQ(Get(b, H::mi_Mode), 2);
    EXPECT_EQ(Get(AI_InstanceOfObject(spawnerObject), S::mi_KillCount), 1);
    EXPECT_FALSE(SpawnerNames(child));
    EXPECT_FALSE(InFightSlots());
    EXPECT_FALSE(InCombatArray());
    Frames(60 * 11);
    EXPECT_TRUE(AI_Obj_WasDestroyed(ObjectOf(child)));
}

TEST_F(HordeScene, RemovedMidFightTheActorLeavesEveryList)
{
    Frame();
    ASSERT_TRUE(InFightSlots());
    AI_RaiseEvent(ObjectOf(child), kEventRemoval);
    EXPECT_EQ(Get(b, H::mi_Mode), 5);
    EXPECT_FALSE(ListedByActorManager());
    EXPECT_FALSE(InCombatArray());
    EXPECT_FALSE(InFightSlots());
    EXPECT_FALSE(SpawnerNames(child));
    Frames(5);
}

TEST_F(HordeScene, ATargetOrSpawnerRemovedWhileTheActorNamesItIsDropped)
{
    Frame();
    OBJ_GameObject* other = Actor(H::kModel, false, OBJ_ID_AI);
    Set(b, H::mo_Target, RefOf(other));
    fn_Reference_RemoveFromActor(manager, child, RefOf(other));
    EXPECT_EQ(Get(b, H::mo_Target), kNoObject);
    fn_Reference_RemoveFromActor(manager, child, RefOf(spawnerObject));
    EXPECT_EQ(Get(b, H::mo_Spawner), kNoObject);
    AI_Obj_Destroy(spawnerObject);
    Frames(5);
    EXPECT_EQ(Get(b, H::mi_Mode), 4) << "the actor fights on";
}

TEST_F(HordeScene, ASpawnerDestroyedWithTheCombatManagerSwitchOffIsDroppedByItsChild)
{
    Frame();
    const auto combatSwitch = VarOf<std::int32_t>(Universe::kVars, "Univ_CombatManagerPresent");
    Set(universe, combatSwitch, 0);
    // What the spawner's removal runs before its object is freed.
    AI_RaiseEvent(spawnerObject, kEventRemoval);
    AI_Obj_Destroy(spawnerObject);
    EXPECT_EQ(Get(b, H::mo_Spawner), kNoObject) << "no freed spawner stays named";
    Set(universe, combatSwitch, 1);
    // The child's removal tells its spawner nothing more: under ASan a freed one would be read here.
    AI_Obj_Destroy(ObjectOf(child));
    AI_Obj_ClearDestroyedList();
    child = kNoObject;
}

} // namespace horde_scene_test
