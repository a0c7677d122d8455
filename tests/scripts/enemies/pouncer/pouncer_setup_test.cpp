// The combat manager's set-ups and orders reach a Pouncer: it stores its spawner as given (an empty one too,
// where a Brute keeps the one it has), makes its weapon once from the template given, hands it over and
// switches its attack bit.
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include "scripts/enemies/brute/brute_model.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/pouncer/pouncer_rows.h"

#include <gtest/gtest.h>

namespace pouncer_setup_test
{
using namespace combat_manager_fixture;
constexpr auto kFlags = scripts::VarOf<std::int32_t>(scripts::Pouncer::kStatedRows, "mi_Flags");
constexpr auto kWeapon = scripts::VarOf<scripts::ObjRef>(scripts::Pouncer::kStatedRows, "mo_Weapon");
constexpr auto kSpawner = scripts::VarOf<scripts::ObjRef>(scripts::Pouncer::kStatedRows, "mo_Spawner");

class PouncerSetupTest : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        // The Brute's model joins the list before the base set-up runs, because the first test
        // makes a Brute beside the Pouncer.
        extraModels.push_back(&scripts::Brute::kModel);
        CombatManagerTest::SetUp();
        UseTestWorld();
        // A plain object serves as the manager: the tests call the Combat_Manager functions
        // directly and hand it over only as their first argument.
        manager = RefOf(Plain());
        pouncer = Actor(fighter_models::kPouncer, false);
    }

    ObjRef manager = kNoObject;
    OBJ_GameObject* pouncer = nullptr;
};

TEST_F(PouncerSetupTest, TheSpawnerIsStoredAsGivenWhereABruteKeepsItsOwn)
{
    OBJ_GameObject* brute = Actor(scripts::Brute::kModel, false);
    const ObjRef spawner = RefOf(Plain());
    for (OBJ_GameObject* actor : {pouncer, brute})
    {
        // Both actors get a real spawner first and the empty reference second, so the second call
        // tells them apart: the Pouncer ends with kNoObject, the Brute with the spawner of the
        // first call.
        Combat_Manager::fn_Setup_Actor_Spawner(manager, RefOf(actor), spawner);
        Combat_Manager::fn_Setup_Actor_Spawner(manager, RefOf(actor), kNoObject);
    }
    EXPECT_EQ(Get(AI_InstanceOfObject(pouncer), kSpawner), kNoObject);
    EXPECT_EQ(Get(AI_InstanceOfObject(brute), scripts::Brute::mo_Spawner), spawner);
}

TEST_F(PouncerSetupTest, TheWeaponIsMadeOnceAndHandedOver)
{
    OBJ_GameObject* weaponTemplate = Plain();
    AI_Obj_SetPosition(pouncer, {2.0f, 3.0f, 0.0f});
    Combat_Manager::fn_Setup_Actor_Weapon(manager, RefOf(pouncer), RefOf(weaponTemplate));
    const ObjRef weapon = Get(AI_InstanceOfObject(pouncer), kWeapon);
    ASSERT_NE(weapon, kNoObject);
    EXPECT_NE(weapon, RefOf(weaponTemplate)) << "a copy of the template";
    // The second call brings a different template, so a weapon made again would show as a changed
    // reference.
    Combat_Manager::fn_Setup_Actor_Weapon(manager, RefOf(pouncer), RefOf(Plain()));
    EXPECT_EQ(Get(AI_InstanceOfObject(pouncer), kWeapon), weapon) << "one weapon only";
    // Starts empty, so a call that writes nothing fails the comparison below; the weapon was
    // asserted to be non-empty.
    ObjRef handed = kNoObject;
    Combat_Manager::fno_ActorInteraction_TakeWeapon(manager, &handed, RefOf(pouncer), 3);
    EXPECT_EQ(handed, weapon);
}

TEST_F(PouncerSetupTest, TheAttackOrderSwitchesOneBitOfTheFlags)
{
    // Bits 0x1 and 0x4 are set beforehand to show that the order leaves its neighbours alone: on
    // gives 0x5 | 0x10000 = 0x10005, off gives 0x5 again.
    Set(AI_InstanceOfObject(pouncer), kFlags, 0x5);
    Combat_Manager::fn_ActorInfo_ToggleAttack(manager, RefOf(pouncer), 1);
    EXPECT_EQ(Get(AI_InstanceOfObject(pouncer), kFlags), 0x10005);
    Combat_Manager::fn_ActorInfo_ToggleAttack(manager, RefOf(pouncer), 0);
    EXPECT_EQ(Get(AI_InstanceOfObject(pouncer), kFlags), 0x5);
}

} // namespace pouncer_setup_test
