#include "tests/scripts/enemies/coordination/weapon_fixture.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera.h"
#include "scripts/kit/procedure.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/free_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace scripts;
using weapon_fixture::WeaponTest;

namespace weapon_flight_test
{
using namespace scripts::Weapon;

// A weapon held (main) by a thrower at the origin, thrown along +y at speed 10; obstacles stand in a
// collision world of their own.
class WeaponFlightTest : public WeaponTest
{
protected:
    void SetUp() override
    {
        WeaponTest::SetUp();
        ParticleGlobal();
        m_previousWorld = WOR_CurrentWorld;
        m_room = std::make_unique<CollisionWorld>();
        Camera::RecordRequests(true);
        thrower = RefOf(Holder());
        weapon = NewWeapon();
        fn_UnRegister(RefOf(weapon));
        fn_MainHold_Set(RefOf(weapon), thrower);
        AI_Obj_SetPosition(weapon, {0.0f, 0.0f, 1.0f});
    }
    void TearDown() override
    {
        Camera::RecordRequests(false);
        m_room.reset();
        WOR_CurrentWorld = m_previousWorld;
        WeaponTest::TearDown();
    }
    // A box obstacle across the way at y = 3 with the misc flags.
    OBJ_GameObject* Obstacle(std::uint8_t misc)
    {
        OBJ_GameObject* box =
            m_room->Add({MakeBoxElement({-1.0f, 2.9f, 0.0f}, {1.0f, 3.1f, 2.0f})}, Placement({0, 0, 0}), 5.0f);
        box->byteB = misc;
        return box;
    }
    void Throw(std::int32_t strong = 0) { fn_Action_Throw(RefOf(weapon), {0.0f, 1.0f, 0.0f}, strong, thrower); }
    MATH_Vector At()
    {
        MATH_Vector p{};
        AI_Obj_GetPosition(weapon, &p);
        return p;
    }
    void HitAndRest(std::uint8_t misc, std::int32_t sound, bool particles)
    {
        Obstacle(misc);
        Throw();
        for (int i = 0; i < 60 && Get(Of(weapon), mi_State) == kFlying; ++i)
        {
            Frame();
        }
        EXPECT_EQ(Get(Of(weapon), mi_State), kResting);
        EXPECT_LT(At().y, 3.0f);
        EXPECT_EQ(CameraIds(), std::vector<std::int32_t>{sound});
        const std::vector<ParticleEntry> dust = TakeParticleEntries();
        ASSERT_EQ(dust.size(), particles ? 1u : 0u) << "the impact's dust";
        if (particles)
        {
            EXPECT_EQ(dust[0].kind, 0) << "a footstep's, of the first material";
            EXPECT_EQ(dust[0].index, 1);
        }
        Frames(9, 1.0f);
        EXPECT_FALSE(AI_Obj_WasDestroyed(weapon));
        Frames(2, 1.0f);
        EXPECT_TRUE(AI_Obj_WasDestroyed(weapon));
    }
    std::vector<std::int32_t> CameraIds()
    {
        std::vector<std::int32_t> ids;
        for (const AI_Message& m : Camera::RequestLog())
        {
            ids.push_back(m.id);
        }
        return ids;
    }

    ObjRef thrower = kNoObject;
    OBJ_GameObject* weapon = nullptr;
    std::unique_ptr<CollisionWorld> m_room;
    WOR_World* m_previousWorld = nullptr;
};

TEST_F(WeaponFlightTest, TheThrowRunsStraightToFifteenTimesTheDirectionInTenOverSpeedSeconds)
{
    for (std::int32_t strong : {0, 1})
    {
        SCOPED_TRACE(strong);
        weapon = NewWeapon();
        fn_MainHold_Set(RefOf(weapon), thrower);
        AI_Obj_SetPosition(weapon, {0.0f, 0.0f, 1.0f});
        Camera::RecordRequests(true);
        Throw(strong);
        EXPECT_EQ(Get(Of(weapon), mi_State), kFlying);
        EXPECT_EQ(Get(Of(weapon), mo_Holder), thrower);
        const MATH_Vector target = Get(Of(weapon), mv_ThrowTarget);
        EXPECT_NEAR(target.y, 15.0f, 1e-5f);
        const int half = strong ? 15 : 30; // frames to half the way
        const float step = 15.0f / static_cast<float>(2 * half);
        Frames(half);
        EXPECT_NEAR(At().y, 7.5f, 1e-3f);
        EXPECT_TRUE(CameraIds().empty());
        // The frame times add up to the target within a frame.
        Frames(half - 1);
        EXPECT_NEAR(At().y, 15.0f - step, 1e-3f);
        Frames(2);
        EXPECT_NEAR(At().y, 15.0f, step + 1e-3f);
        EXPECT_EQ(CameraIds(), std::vector<std::int32_t>{38}) << "the first frame past the target";
        Frames(half);
        const std::vector<std::int32_t> ids = CameraIds();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 38), 1);
        EXPECT_GT(std::count(ids.begin(), ids.end(), 37), 0) << "past 1.5 of the way";
        AI_Obj_Destroy(weapon);
        Frame();
    }
}

// A hit on an object that takes no damage freezes the weapon and ends in the impact's particles, ten
// seconds of rest and the destroy; one that takes damage rests at once.
TEST_F(WeaponFlightTest, AHitOnAnObjectThatTakesNoDamageEndsInTheImpactRestAndDestruction)
{
    HitAndRest(0x00, 36, true);
}

TEST_F(WeaponFlightTest, AHitOnAnObjectThatTakesDamageRestsAndIsDestroyedLater)
{
    HitAndRest(0x80, 35, false);
}

// The fighter ahead takes the hurt through the combat manager: sent by the main holder, carrying the weapon,
// the packed codes and the damage; its answer 7 leaves the weapon flying in state 20 with track 2 stopped.
TEST_F(WeaponFlightTest, AFighterAheadTakesTheHurtAndItsAnswerSevenStopsTheFlight)
{
    OBJ_GameObject* fighter = Obstacle(0x80);
    // The obstacle answers as a test fighter: the dispatch reads only its instance's model.
    OBJ_GameObject* model = Holder();
    ASSERT_NE(fighter->extended, nullptr);
    fighter->extended->ai = AI_InstanceOfObject(model);
    weapon_fixture::HurtAnswer() = 7;
    fn_SetHoldMode(RefOf(weapon), 3);
    Set(Of(weapon), mi_WeaponType, 6);
    Set(Of(weapon), mi_HurtParam, 2);
    Throw();
    Frames(30);
    fighter->extended->ai = nullptr;
    ASSERT_EQ(weapon_fixture::Hurts().size(), 1u);
    const AI_Message& hurt = weapon_fixture::Hurts()[0];
    EXPECT_EQ(hurt.id, 1);
    EXPECT_EQ(hurt.sender, thrower);
    EXPECT_EQ(hurt.object, RefOf(weapon));
    EXPECT_EQ(hurt.i1, ((0 + 40 + 128 + 2048 * 3) << 8) | 0x16);
    EXPECT_EQ(hurt.i2, 1 + (6 << 16) + (2 << 21));
    EXPECT_EQ(hurt.f1, 5.0f);
    EXPECT_EQ(hurt.vec1.y, 1.0f);
    EXPECT_EQ(Get(Of(weapon), mi_State), kFlying);
    EXPECT_EQ(CameraIds(), std::vector<std::int32_t>{34});
    Procedure frame(RefOf(weapon));
    EXPECT_EQ(AI_Flow_GetTrackFunction(2), nullptr);
}

TEST_F(WeaponFlightTest, TheThrowerIsNeverHitByItsOwnThrow)
{
    OBJ_GameObject* box = Obstacle(0x80);
    fn_Action_Throw(RefOf(weapon), {0.0f, 1.0f, 0.0f}, 0, RefOf(box));
    Frames(60);
    EXPECT_NEAR(At().y, 15.0f, 1e-3f);
}

TEST_F(WeaponFlightTest, TheThrowOpensAFreeZoneAheadOfTheWeapon)
{
    Throw();
    const std::vector<FreeZoneEntry> zones = LiveFreeZones(RefOf(fightManager));
    ASSERT_EQ(zones.size(), 1u);
    const FreeZoneEntry& zone = zones[0];
    EXPECT_EQ(zone.source, RefOf(weapon));
    EXPECT_EQ(zone.ignored, thrower) << "the thrower stands in it freely";
    EXPECT_EQ(zone.type, 2) << "a capsule";
    EXPECT_EQ(zone.id, 4);
    EXPECT_EQ((std::vector<float>{zone.start.x, zone.start.y, zone.start.z}), (std::vector<float>{0, 0, 1}));
    EXPECT_FLOAT_EQ(zone.radius, 1.25f);
    EXPECT_EQ((std::vector<float>{zone.axis.x, zone.axis.y, zone.axis.z}), (std::vector<float>{0, 10, 0}));
    EXPECT_FLOAT_EQ(zone.startDelay, 0.0f);
    EXPECT_FLOAT_EQ(zone.lifetime, 1.5f);
    EXPECT_FLOAT_EQ(zone.leaveTime, 1.0f);
}

} // namespace weapon_flight_test
