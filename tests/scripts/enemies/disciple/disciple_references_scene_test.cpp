// The references a fighting Disciple holds, let go through their owners' own protocols: the slot weapon's
// release of its holders, which detaches it and empties its slot, and the spawner's release of its
// children, which clears the Disciple's spawner; the Disciple fights on, and the weapon, freed afterwards,
// is read by nobody. Then a rewind across its death: the recorder gives its variables back, and the end of
// the rewind brings it online with its player floats cleared and its time factor back at 1.0.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "tests/support/recorder_scope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace disciple_references_scene_test
{
using namespace disciple_fixture;
constexpr int kRewinding = 3;
constexpr int kRewindFinishing = 5;

class DiscipleReferencesScene : public DiscipleTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&Weapon::kModel);
        extraModels.push_back(&Enemies_Spawner::kModel);
        DiscipleTest::SetUp();
        UseManagers(1);
        // Loaded before the Disciple resolves its keys, so that their models are known.
        // Its copies run copies of its AI.
        weaponTemplate = Actor(Weapon::kModel, false, OBJ_ID_AI);
        spawner = Actor(Enemies_Spawner::kModel, false);
        Init();
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        AI_Obj_ClearDestroyedList();
        DiscipleTest::TearDown();
    }
    // The Disciple made by the spawner (its only child) with a slot-0 weapon, active and fighting the main
    // actor within reach.
    void Fight()
    {
        AI_Instance* b = Block();
        Set(b, D::mi_Disciple_Options, 0x80);
        SetAt(b, D::o_WeaponSlot_Template, 0, RefOf(weaponTemplate));
        Set(b, D::o_Spawner, RefOf(spawner));
        AI_Instance* s = AI_InstanceOfObject(spawner);
        SetAt(s, Enemies_Spawner::mao_Children, 0, disciple);
        Set(s, Enemies_Spawner::mi_ChildCount, 1);
        AI_Obj_SetPosition(Puppet(), {3.5f, 0.5f, 0.0f});
        D::fn_ActorMode_Set(disciple, 4);
        Set(b, D::f_StateElapsed, 1.0f);
        Enemies_FightManager::fn_Timer_Set(RefOf(fightObject), 2, 0.0f);
        D::fn_Target_Choose(disciple, 0);
        Register();
        for (int i = 0; i < 60 && !Runs(2, D::bhv_Combat); ++i)
        {
            kit->EndAction();
            Frame();
        }
        ASSERT_TRUE(Runs(2, D::bhv_Combat)) << "state " << Get(b, D::mi_State);
    }
    OBJ_GameObject* Slot0() { return ObjectOf(GetAt(Block(), D::o_WeaponSlot, 0)); }
    bool NothingUnsupported() const { return !Reported("DISCIPLE:: Object Model Type is NOT supported"); }

    OBJ_GameObject* weaponTemplate = nullptr;
    OBJ_GameObject* spawner = nullptr;
};

TEST_F(DiscipleReferencesScene, MidFightTheWeaponAndTheSpawnerLetGoAndTheDiscipleFightsOn)
{
    Fight();
    OBJ_GameObject* weapon = Slot0();
    ASSERT_NE(weapon, nullptr);
    ASSERT_EQ(AI_Obj_GetFather(weapon), channelObjects->Of(10)) << "hung on its slot's channel";
    Frames(10);

    // The weapon lets go of its holders as its removal does.
    {
        scripts::Procedure frame(RefOf(weapon));
        Weapon::bhv_ForgetHolders();
    }
    EXPECT_EQ(Slot0(), nullptr) << "its slot emptied";
    EXPECT_EQ(GetAt(Block(), D::mi_WeaponSlot_State, 0), 0);
    EXPECT_EQ(AI_Obj_GetFather(weapon), nullptr) << "detached";

    // The spawner releases its children as its removal does.
    {
        scripts::Procedure frame(RefOf(spawner));
        Enemies_Spawner::bhv_Release();
    }
    EXPECT_EQ(Get(Block(), D::o_Spawner), scripts::kNoObject);
    EXPECT_TRUE(NothingUnsupported());

    // The weapon goes; the Disciple, which no longer names it, runs on.
    AI_Obj_Destroy(weapon);
    AI_Obj_ClearDestroyedList();
    Frames(60);
    EXPECT_FALSE(Empty(0)) << "the update track runs on";
    EXPECT_FALSE(Empty(2));
    EXPECT_EQ(Get(Block(), D::o_Target), kMainActor);
    EXPECT_TRUE(NothingUnsupported());
}

TEST_F(DiscipleReferencesScene, ARewindAcrossTheDeathEndsWithTheDiscipleOnlineAtFullSpeedAndItsFloatsCleared)
{
    Fight();
    AI_Instance* b = Block();
    // The recorder's restore point: the variable block as it stood before the death.
    const std::uint32_t size = b->model->variables->blockSize;
    const std::vector<std::uint8_t> before(b->live, b->live + size);
    const std::int32_t action = AI_Act_GetAction(discipleObject);

    // It dies slowed, a player float set: its dead body plays and its fade runs.
    AI_Obj_SetTimeFactor(discipleObject, 0.5f);
    D::fn_Player_Float_Set(disciple, 3, 0, 1.0f, 2.0f, 1.0f);
    D::fn_Action_Set(disciple, 100, -1, 1, 1);
    ASSERT_EQ(Get(b, D::mi_State), 190);
    Frames(10);
    ASSERT_FALSE(AI_Obj_WasDestroyed(discipleObject)) << "the fade still runs";

    // The rewind gives the variables and the action back; the Disciple's event 7 runs while it goes and
    // as it ends.
    std::memcpy(b->live, before.data(), size);
    AI_Act_SetAction(discipleObject, action);
    {
        RecorderScope rewinding(kRewinding);
        AI_RaiseEvent(discipleObject, 7);
    }
    EXPECT_EQ(AI_Obj_GetTimeFactor(discipleObject), 0.5f) << "only the rewind's end restores the speed";
    {
        RecorderScope finishing(kRewindFinishing);
        AI_RaiseEvent(discipleObject, 7);
    }
    EXPECT_EQ(Get(b, D::mi_Dead), 0);
    EXPECT_EQ(AI_Obj_GetTimeFactor(discipleObject), 1.0f);
    std::int32_t has = 0;
    std::int32_t slot = 0;
    D::fnb_Player_Float_Has(disciple, &has, &slot, 3);
    EXPECT_EQ(has, 0) << "its player floats cleared";
    EXPECT_EQ(Get(b, D::mi_ActorMode), 4) << "active, as it was";
    Frames(30);
    EXPECT_FALSE(AI_Obj_WasDestroyed(discipleObject)) << "the fade is forgotten with the death";
    EXPECT_NE(Get(b, D::mi_State), 190);
}

} // namespace disciple_references_scene_test
