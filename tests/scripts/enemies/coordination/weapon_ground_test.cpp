/*
 * These tests check where a dropped weapon comes to rest and how long it stays. The fixture puts a
 * single floor into a collision world of its own, and Dropped takes a weapon through grip, release
 * and drop. Frames of one second then run the waits, which advance only while the main actor is
 * far enough away.
 */
#include "tests/scripts/enemies/coordination/weapon_fixture.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "tests/engine/collision/collision_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace scripts;
using weapon_fixture::WeaponTest;

namespace weapon_ground_test
{
using namespace scripts::Weapon;

// A weapon gripped by a holder lets go of it two units above a floor whose top is at z = 0.
class WeaponGroundTest : public WeaponTest
{
protected:
    void SetUp() override
    {
        WeaponTest::SetUp();
        // Saved before the CollisionWorld is made, so that TearDown can put the earlier world
        // back.
        m_previousWorld = WOR_CurrentWorld;
        m_room = std::make_unique<CollisionWorld>();
        // The floor reaches 20 units from the origin in x and y: a drop at (1, 2) lands on it, one
        // at (30, 30) misses it.
        m_room->Add({MakeBoxElement({-20.0f, -20.0f, -1.0f}, {20.0f, 20.0f, 0.0f})}, Placement({0, 0, 0}), 50.0f);
    }
    void TearDown() override
    {
        // The room goes first, then the earlier world is current again before the base fixture
        // takes down its scene.
        m_room.reset();
        WOR_CurrentWorld = m_previousWorld;
        WeaponTest::TearDown();
    }
    OBJ_GameObject* Dropped(const MATH_Vector& puppetAt)
    {
        // The main actor is placed and a frame run before the drop, since his distance decides
        // whether the waits advance.
        PuppetPath({puppetAt});
        Frame();
        OBJ_GameObject* weapon = NewWeapon();
        // A new weapon is already registered; taking it out here means the count of 1 seen later
        // comes from the release and drop.
        fn_UnRegister(RefOf(weapon));
        const ObjRef holder = RefOf(Holder());
        fn_Grip_Set(RefOf(weapon), holder);
        AI_Obj_SetPosition(weapon, {1.0f, 2.0f, 2.0f});
        AI_Obj_SetSightAndUp(weapon, {0.6f, 0.0f, -0.8f}, {0.8f, 0.0f, 0.6f});
        fn_Grip_Clear(RefOf(weapon), 1);
        fn_Action_DropOnGround(RefOf(weapon));
        return weapon;
    }
    MATH_Vector At(OBJ_GameObject* object)
    {
        MATH_Vector p{};
        AI_Obj_GetPosition(object, &p);
        return p;
    }

    std::unique_ptr<CollisionWorld> m_room;
    WOR_World* m_previousWorld = nullptr;
};

TEST_F(WeaponGroundTest, ADroppedWeaponLiesFlatOnTheFloorIsUnregisteredAfterItsWaitAndDestroyedLater)
{
    // He stands 19 units from the weapon at (1, 2), far enough for the waits to run.
    OBJ_GameObject* weapon = Dropped({20.0f, 2.0f, 0.0f});
    const MATH_Vector p = At(weapon);
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    // From a height of 2 the weapon comes down to 0.05 above the floor's top at 0.
    EXPECT_NEAR(p.z, 0.05f, 1e-4f);
    MATH_Vector sight{};
    AI_Obj_GetSight(weapon, &sight);
    EXPECT_NEAR(sight.z, 0.0f, 1e-4f) << "its sight lies along the floor";
    EXPECT_EQ(Get(Of(weapon), mi_State), kOnGround);
    EXPECT_EQ(TypedCount(), 1);

    Frames(19, 1.0f);
    EXPECT_EQ(TypedCount(), 1) << "19 s are not yet 19.4";
    // The 20th second passes 19.4 and ends the registration; the destroy follows ten seconds
    // later, 30 after the drop.
    Frame(1.0f);
    EXPECT_EQ(TypedCount(), 0);
    EXPECT_EQ(Get(Of(weapon), mi_RegisteredApplied), 0);
    EXPECT_FALSE(AI_Obj_WasDestroyed(weapon));
    Frames(9, 1.0f);
    EXPECT_FALSE(AI_Obj_WasDestroyed(weapon));
    Frame(1.0f);
    EXPECT_TRUE(AI_Obj_WasDestroyed(weapon));
    Frames(2);
}

TEST_F(WeaponGroundTest, TheCountsStandStillWhileTheMainActorIsNear)
{
    // Only 4 units away this time; the 40 seconds exceed the 30 after which the weapon above was
    // gone.
    OBJ_GameObject* weapon = Dropped({5.0f, 2.0f, 0.0f});
    Frames(40, 1.0f);
    EXPECT_EQ(TypedCount(), 1);
    EXPECT_FALSE(AI_Obj_WasDestroyed(weapon));
}

TEST_F(WeaponGroundTest, AboveNoFloorTheWeaponStaysWhereItIs)
{
    Puppet();
    OBJ_GameObject* weapon = NewWeapon();
    AI_Obj_SetPosition(weapon, {30.0f, 30.0f, 5.0f});
    fn_Action_DropOnGround(RefOf(weapon));
    const MATH_Vector p = At(weapon);
    // Compared exactly, because without a floor the position must not be touched at all, though
    // the state still changes.
    EXPECT_EQ(p.x, 30.0f);
    EXPECT_EQ(p.z, 5.0f);
    EXPECT_EQ(Get(Of(weapon), mi_State), kOnGround);
}

} // namespace weapon_ground_test
