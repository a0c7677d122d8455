// The combat manager's set-up calls and reference removal on a Horde actor, through its dispatch rows.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiobjflags.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_navigation_horde_model.h"
#include "scripts/enemies/horde/horde_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace horde_setup_test
{
using namespace horde_fixture;
namespace P = scripts::Enemies_Navigation_Horde;

class HordeSetupTest : public HordeTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&P::kModel);
        HordeTest::SetUp();
        Start();
    }
    bool Reported(const char* text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)) != m_diagnostics.end();
    }
};

TEST_F(HordeSetupTest, TheFlagsChooseTheFightTargetOnlyInFightModeWithTheMainActorAndAtOnce)
{
    struct Case
    {
        std::int32_t flags;
        std::int32_t spawnMode;
        bool fightTarget;
        bool unknownSelection;
        bool noTarget;
    };
    const Case cases[] = {
        {0x91, 1, true, false, false},
        {0x11, 1, false, true, true},
        {0x91, 2, false, false, false},
        {0x90, 1, false, false, false},
    };
    AI_Instance* b = Block();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        Set(b, H::mo_FightTarget, kNoObject);
        Set(b, H::mo_Target, kNoObject);
        Set(b, H::mo_RegisteredTarget, kNoObject);
        Set(b, H::mi_SpawnMode, c.spawnMode);
        m_diagnostics.clear();
        fn_Setup_Actor_Flags(manager, horde, c.flags);
        EXPECT_EQ(Get(b, H::mi_SetupFlags), c.flags);
        EXPECT_EQ(Get(b, H::mo_FightTarget), c.fightTarget ? RefOf(Puppet()) : kNoObject);
        EXPECT_EQ(Get(b, H::mo_Target), c.fightTarget ? RefOf(Puppet()) : kNoObject);
        EXPECT_EQ(Reported("Horde:: Setup_Actor_Flag: Fight Mode: Attack Selection: unknown"), c.unknownSelection);
        EXPECT_EQ(Reported("Horde:: Setup_Actor_Flag: NO Target specified to attack"), c.noTarget);
    }
}

TEST_F(HordeSetupTest, TheSpawnerAlliedTypeAndLocationComeThroughTheCombatManager)
{
    AI_Instance* b = Block();
    OBJ_GameObject* spawner = Plain();
    fn_Setup_Actor_Spawner(manager, horde, RefOf(spawner));
    EXPECT_EQ(Get(b, H::mo_Spawner), RefOf(spawner));
    fn_Setup_Actor_AlliedType(manager, horde, 2);
    EXPECT_EQ(Get(b, H::mi_AlliedType), 2);
    OBJ_GameObject* point = Plain();
    m_diagnostics.clear();
    fn_Setup_Actor_Location(manager, horde, RefOf(point));
    EXPECT_EQ(Get(b, H::mo_SpawnPoint), RefOf(point));
    EXPECT_TRUE(Reported("HORDE::Setup_Actor_Location: SpawnPoint of the actor has NO AI. THIS SHOULD NOT HAPPEN"));
    EXPECT_EQ(Get(b, H::mi_SpawnMode), 1) << "the data's spawn mode stays";
}

TEST_F(HordeSetupTest, TheFirstMatchingReferenceIsDroppedAndAnUnknownOneReported)
{
    AI_Instance* b = Block();
    OBJ_GameObject* other = Plain();
    H::fn_FightTarget_Set(horde, RefOf(other));
    ASSERT_EQ(Get(b, H::mo_Target), RefOf(other));
    fn_Reference_RemoveFromActor(manager, horde, RefOf(other));
    EXPECT_EQ(Get(b, H::mo_FightTarget), kNoObject);
    EXPECT_EQ(Get(b, H::mo_Target), RefOf(other)) << "only the fight target: the first rule";
    H::fn_Reference_RemoveFromActor(horde, RefOf(other));
    EXPECT_EQ(Get(b, H::mo_Target), kNoObject);
    EXPECT_EQ(Get(b, H::mo_LookTarget), RefOf(other));
    H::fn_Reference_RemoveFromActor(horde, RefOf(other));
    EXPECT_EQ(Get(b, H::mo_LookTarget), kNoObject);
    m_diagnostics.clear();
    H::fn_Reference_RemoveFromActor(horde, RefOf(other));
    EXPECT_TRUE(Reported("Horde:: Object Model Type is NOT supported"));
}

TEST_F(HordeSetupTest, TheAttackToggleGrantsTheTurnAndGivesItBack)
{
    AI_Instance* b = Block();
    fn_ActorInfo_ToggleAttack(manager, horde, 1);
    EXPECT_EQ(Get(b, H::mb_AttackGranted), 1);
    Set(b, H::mb_Combo, 1);
    fn_ActorInfo_ToggleAttack(manager, horde, 0);
    EXPECT_EQ(Get(b, H::mb_AttackGranted), 0);
    EXPECT_EQ(Get(b, H::mb_Combo), 0);
    ObjRef weapon = 7;
    fno_ActorInteraction_TakeWeapon(manager, &weapon, horde, 3);
    EXPECT_EQ(weapon, kNoObject);
}

TEST_F(HordeSetupTest, AHordeSpawnPointHandsOverItsSpawnTypeAndJumpZoneObjectAndParksItself)
{
    OBJ_GameObject* point = Actor(P::kModel);
    // The spawn point's model loaded after the first frames: the key caches fill again.
    ++ENG_WorldGeneration;
    OBJ_GameObject* zones = Plain();
    AI_Instance* data = AI_InstanceOfObject(point);
    Set(data, P::mi_EntryKind, 1);
    Set(data, P::mi_SpawnType, 2);
    Set(data, P::mo_JumpZoneManager, RefOf(zones));
    m_diagnostics.clear();
    fn_Setup_Actor_Location(manager, horde, RefOf(point));
    AI_Instance* b = Block();
    EXPECT_TRUE(m_diagnostics.empty());
    EXPECT_EQ(Get(b, H::mi_SpawnMode), 2);
    EXPECT_EQ(Get(b, H::mo_JumpZoneManager), RefOf(zones));
    std::int32_t used = -1;
    scripts::Enemies::fni_GetUsed(RefOf(point), &used);
    EXPECT_EQ(used, 2) << "the int at byte 4, whatever the model";
    Frame();
    EXPECT_NE(AI_Obj_TestExtendedBits(point, 0x4000), 0) << "its start parks the object";
}

} // namespace horde_setup_test
