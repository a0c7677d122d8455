// The enemy holder: started, it makes a copy of the weapon it shows and plays its idle cycle 0, 1, 2; once
// the player has come into its volume it plays the opening of the phase, then hands itself to its actor,
// raises its counter and removes the copy. A stop only stops it; its removal destroys the copy.
#include "scripts/objects/io_enemyholder.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/enemies_spawnermanager_model.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/actor_manager_scene.h"
#include "tests/support/fighter_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace scripts;

namespace io_enemyholder_test
{
constexpr float kStep = 1.0f / 30.0f;

// Fixture with a holder's body, the spawner of its enemy, a spawner manager as counter and a
// weapon. The kit decides when the body's action ends, so the tests step from phase to phase.
class EnemyHolderTest : public ActorManagerScene
{
protected:
    void SetUp() override
    {
        ActorManagerScene::SetUp();
        OpenScene({&IO_EnemyHolder::kModel, &fighter_models::kStranger, &Enemies_SpawnerManager::kModel,
                   &Enemies_Spawner::kModel});
        UseTestWorld(); // the weapon copy is made in it
        // Far outside the holder's volume, so the player counts as inside only when a test moves
        // him there.
        AI_Obj_SetPosition(Puppet(), {20.0f, 0.0f, 0.0f});
        Puppet()->secondFlags |= OBJ_SF_ACTIVE;
        body = Actor(fighter_models::kStranger, false, OBJ_ID_AI | OBJ_ID_ANIMATED);
        AI_Obj_SetPosition(body, {0.0f, 0.0f, 1.0f});
        kit = std::make_unique<TestActionKit>(body);
        AI_Act_SetAction(body, 0);
        counter = QuietActor(Enemies_SpawnerManager::kModel);
        weapon = Plain();
        // The spawner of the enemy let out: its first actor carries its own weapon, and its generation
        // last tried another actor.
        actor = QuietActor(Enemies_Spawner::kModel);
        AI_Instance* spawner = AI_InstanceOfObject(actor);
        SetAt(spawner, Enemies_Spawner::mao_Templates, {0, 0}, RefOf(Plain()));
        SetAt(spawner, Enemies_Spawner::mao_Weapons, {0, 0}, RefOf(weapon));
        SetAt(spawner, Enemies_Spawner::mai_ActorFlags, 0, Enemies_Spawner::kOwnWeapon);
        // Any value but 0 would do: Requested looks for 0, so the index must start elsewhere to
        // show that the request has set it.
        Set(spawner, Enemies_Spawner::mi_NextActor, 3);
        Frame(kStep);
        // Reports from building the scene are dropped, since one test compares the whole list.
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        // The kit was built on the body, so it is released before the base class takes the scene
        // down.
        kit.reset();
        ActorManagerScene::TearDown();
    }
    // The shape mode is the one setting that varies. The counter is always linked and the release
    // counted, so letting the enemy out must raise the manager's limit.
    OBJ_GameObject* Holder(std::int32_t shapeMode = 0)
    {
        OBJ_GameObject* holder = Actor(IO_EnemyHolder::kModel, false);
        ActiveBox(holder, 1.0f);
        setVar<ObjRef>(holder, "mo_Holder", RefOf(body));
        setVar<ObjRef>(holder, "mo_Actor", RefOf(actor));
        setVar<ObjRef>(holder, "mo_Counter", RefOf(counter));
        setVar<std::int32_t>(holder, "mi_CountRelease", 1);
        setVar<std::int32_t>(holder, "mi_ShapeMode", shapeMode);
        AI_RaiseEvent(holder, kEventInit);
        AI_RaiseEvent(holder, kEventStart);
        return holder;
    }
    // The body's current action plays to its end and the next frame runs.
    void EndPhase()
    {
        kit->EndAction();
        Frame(kStep);
        // Set playing again after the frame, so that the phase just begun counts as unfinished
        // until the next EndPhase.
        kit->Play({{0, 0}}, 0);
    }
    // Whether the spawner was asked for its first actor at the holder's body.
    bool Requested() const
    {
        // All three must hold: the index has moved from 3 to 0, the first location is the holder's
        // body, and the spawner is armed. One alone could be left over from the set-up.
        AI_Instance* spawner = AI_InstanceOfObject(actor);
        return Get(spawner, Enemies_Spawner::mi_NextActor) == 0 &&
               GetAt(spawner, Enemies_Spawner::mao_Locations, {0, 0}) == RefOf(body) &&
               (Get(spawner, Enemies_Spawner::mi_Flags) & Enemies_Spawner::kArmed) != 0;
    }

    OBJ_GameObject* body = nullptr;
    OBJ_GameObject* actor = nullptr;
    OBJ_GameObject* counter = nullptr;
    OBJ_GameObject* weapon = nullptr;
    std::unique_ptr<TestActionKit> kit;
};

TEST_F(EnemyHolderTest, ItCyclesItsIdlePhasesAndOpensByThePhaseOnceThePlayerCameIn)
{
    OBJ_GameObject* holder = Holder();
    kit->Play({{0, 0}}, 0);
    AI_Msg_SendId(holder, objects::kMsgSwitchOn, 0);
    // One frame reads the start message, the next runs the main function, so the copy exists
    // afterwards.
    Frames(2, kStep);
    EXPECT_EQ(var<std::int32_t>(holder, "mi_Running"), 1);
    OBJ_GameObject* copy = ObjectOf(var<ObjRef>(holder, "mo_WeaponCopy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, weapon);
    // Compares the whole list: the missing hand channel is the one thing reported, and shape mode
    // 0 adds nothing.
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"Shape Channel is not set"});
    EXPECT_EQ(AI_Obj_GetFatherOrNull(copy), body) << "without the hand channel it hangs from the holder";
    EXPECT_EQ(var<ObjRef>(holder, "mo_WeaponTemplate"), RefOf(weapon)) << "the spawner's weapon for its actor";

    // Phase 0 has played to its end with the player outside, so the idle cycle moves on to action
    // 1.
    EndPhase();
    EXPECT_EQ(AI_Act_GetAction(body), 1);
    AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.0f}); // into the volume during phase 1
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(holder, "mi_PlayerInside"), 1);
    // The player leaves again before the phase is over. Without the latch his short visit would be
    // lost, because the opening is decided at the end of a phase.
    AI_Obj_SetPosition(Puppet(), {20.0f, 0.0f, 0.0f});
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(holder, "mi_PlayerInside"), 1) << "latched";
    EXPECT_EQ(var<std::int32_t>(holder, "mi_Opening"), 0) << "phase 1 still plays";
    // At the end of phase 1 the latch is set, so the body goes to the opening that belongs to that
    // phase, action 6, and not to idle phase 2.
    EndPhase();
    EXPECT_EQ(AI_Act_GetAction(body), 6) << "the opening of phase 1";
    EXPECT_EQ(var<std::int32_t>(holder, "mi_Opening"), 1);
    Frames(2, kStep);
    EXPECT_FALSE(Requested()) << "the opening plays";
    // With the opening at its end, a single frame does the whole release: last action, request to
    // the spawner, counter, removal of the copy and end of the main function.
    EndPhase();
    EXPECT_EQ(AI_Act_GetAction(body), 10);
    EXPECT_TRUE(Requested());
    // The spawner manager that counts the releases raises its alive limit by one, two seconds later.
    EXPECT_EQ(Get(AI_InstanceOfObject(counter), Enemies_SpawnerManager::mi_PendingAliveLimit), 1);
    EXPECT_FLOAT_EQ(Get(AI_InstanceOfObject(counter), Enemies_SpawnerManager::mf_AliveLimitTimer), 2.0f);
    EXPECT_EQ(var<std::int32_t>(holder, "mi_Running"), 0);
    // Both are needed: the object is destroyed and the variable is emptied, so nothing keeps a
    // reference to a dead copy.
    EXPECT_EQ(var<ObjRef>(holder, "mo_WeaponCopy"), kNoObject);
    EXPECT_TRUE(AI_Obj_WasDestroyed(copy));
    EXPECT_EQ(AI_InstanceOfObject(holder)->tracks[4].function, nullptr);
}

TEST_F(EnemyHolderTest, AStopOnlyStopsItSoALaterStartDoesNothing)
{
    OBJ_GameObject* holder = Holder();
    AI_Msg_SendId(holder, objects::kMsgSwitchOn, 0);
    Frames(2, kStep);
    const ObjRef copy = var<ObjRef>(holder, "mo_WeaponCopy");
    // The stop takes the main function off its track but leaves mi_Running at 1 and the copy in
    // place. A start looks at mi_Running, so the second one below finds it set and does nothing.
    AI_Msg_SendId(holder, objects::kMsgEvent, objects::kEventOff);
    Frame(kStep);
    EXPECT_EQ(AI_InstanceOfObject(holder)->tracks[4].function, nullptr);
    EXPECT_EQ(var<std::int32_t>(holder, "mi_Running"), 1);
    AI_Msg_SendId(holder, objects::kMsgEvent, objects::kEventOn);
    Frames(2, kStep);
    EXPECT_EQ(AI_InstanceOfObject(holder)->tracks[4].function, nullptr) << "still running: the start is ignored";
    EXPECT_EQ(var<ObjRef>(holder, "mo_WeaponCopy"), copy) << "no second copy";
}

TEST_F(EnemyHolderTest, OnlyTheRandomShapeModeTouchesTheShapeChannels)
{
    // The body has no shape channels at all, so every attempt to set one leaves this text.
    // Counting it counts the attempts: none in mode 3, four in mode 4.
    const std::string invalid = "Shape Channel requested is Invalid";
    OBJ_GameObject* plain = Holder(3);
    AI_Msg_SendId(plain, objects::kMsgSwitchOn, 0);
    Frames(2, kStep);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), invalid), 0);
    OBJ_GameObject* shaped = Holder(4);
    AI_Msg_SendId(shaped, objects::kMsgSwitchOn, 0);
    Frames(2, kStep);
    // The list is not cleared between the two holders; since the first left no such text, all four
    // belong to the second.
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), invalid), 4) << "each missing channel, each told";
}

TEST_F(EnemyHolderTest, RemovedMidOpeningItDestroysItsCopyAndTheWeaponModelCanForgetIt)
{
    OBJ_GameObject* holder = Holder();
    kit->Play({{0, 0}}, 0);
    AI_Msg_SendId(holder, objects::kMsgSwitchOn, 0);
    Frames(2, kStep);
    AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.0f});
    Frame(kStep);
    EndPhase();
    // Makes sure the removal really falls in the opening, before the release would have removed
    // the copy by itself.
    ASSERT_EQ(var<std::int32_t>(holder, "mi_Opening"), 1);
    OBJ_GameObject* copy = ObjectOf(var<ObjRef>(holder, "mo_WeaponCopy"));
    ASSERT_NE(copy, nullptr);
    AI_RaiseEvent(holder, kEventRemoval);
    EXPECT_TRUE(AI_Obj_WasDestroyed(copy));
    // The frames after the removal show that nothing still tries to use the destroyed copy.
    Frames(2, kStep);

    // Takes the reference of the holder, not of the copy, and empties the weapon variable of that
    // holder.
    IO_EnemyHolder::fn_ClearWeaponCopy(RefOf(holder));
    EXPECT_EQ(var<ObjRef>(holder, "mo_WeaponCopy"), kNoObject);
}

} // namespace io_enemyholder_test
