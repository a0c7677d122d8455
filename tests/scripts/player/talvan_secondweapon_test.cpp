// The second weapon's wear on a hit, its throw along the sight or at the aim point with the camera told,
// and the particles where a weapon's tip meets the ground.
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/global_model.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_secondweapon.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_secondweapon_test
{
// Gives each test a player who can hold a second weapon, with the particle object in place and
// camera requests recorded. The recording is switched on through static calls on Camera, not kept
// in the fixture, so tear-down switches it off again before the scene goes.
class TalvanSecondWeaponTest : public TalvanProbeTest
{
protected:
    TalvanSecondWeaponTest() { m_otherModels = {&Weapon::kModel, &Global::kModel}; }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        ParticleGlobal();
        Camera::RecordRequests(true);
    }
    void TearDown() override
    {
        Camera::RecordRequests(false);
        TalvanProbeTest::TearDown();
    }
    // A loose weapon of the durability in the player's second hand, held as the player holds it; a hit wears
    // it by three.
    OBJ_GameObject* Hold(std::int32_t durability)
    {
        OBJ_GameObject* weapon = Actor(Weapon::kModel, false);
        setVar<std::int32_t>(weapon, "mi_Durability", durability);
        setVar<std::int32_t>(weapon, "mi_MainValue", 3);
        // The hold is recorded on both sides: the weapon is told who holds it, and the player's
        // flag and reference below name the weapon. A test that sets up a held weapon has to keep
        // the two in step.
        Weapon::fn_MainHold_Set(RefOf(weapon), m_ref);
        // The throw test relies on this point: the aim point (3, 0.5, 1) less (0, 0.5, 1) is (3,
        // 0, 0), which gives the direction (1, 0, 0).
        AI_Obj_SetPosition(weapon, {0.0f, 0.5f, 1.0f});
        Set(m_instance, Talvan::mb_HasSecondWeapon, 1);
        Set(m_instance, Talvan::mo_SecondWeapon, RefOf(weapon));
        return weapon;
    }
};

// Follows one weapon through its wear: 10 stays 10 on a hit of kind 2, drops by the main value 3
// to 7 on a hit of kind 1, and reaches 0 on the flagged hit. Only that last step reports 1 and
// clears the player's reference.
TEST_F(TalvanSecondWeaponTest, OnlyAHitOfKindOneWearsTheWeaponAndWornOutItIsLetGo)
{
    Set(m_instance, Talvan::mi_Life, 50);
    OBJ_GameObject* weapon = Hold(10);
    std::int32_t broken = -1;
    Talvan::fn_WearSecondWeapon(m_ref, &broken, 2, 0);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(var<std::int32_t>(weapon, "mi_Durability"), 10) << "another kind of hit";
    Talvan::fn_WearSecondWeapon(m_ref, &broken, 1, 0);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(var<std::int32_t>(weapon, "mi_Durability"), 7);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 50) << "a weapon of no life-changing type";
    // With the flag the cost is the weapon's saved word, its whole durability here.
    Talvan::fn_WearSecondWeapon(m_ref, &broken, 1, 1);
    EXPECT_EQ(broken, 1);
    EXPECT_EQ(var<std::int32_t>(weapon, "mi_Durability"), 0);
    EXPECT_EQ(Get(m_instance, Talvan::mo_SecondWeapon), kNoObject);

    // The word still holds 1 from the hit that broke the weapon, so reading 0 shows that the call
    // writes its answer even with empty hands.
    Talvan::fn_WearSecondWeapon(m_ref, &broken, 1, 0);
    EXPECT_EQ(broken, 0) << "nothing held";
}

// A wearing hit with a life-giving weapon (class 3) gives five life points, with a life-taking one (class 4)
// takes five while more than five are left; the class is the weapon's own.
TEST_F(TalvanSecondWeaponTest, ALifeGivingOrLifeTakingWeaponChangesTheLifeOnEachWearingHit)
{
    // The third row is the boundary: a life of exactly 5 is not more than five, so nothing is
    // taken. The last row is a class that leaves life alone.
    const struct
    {
        std::int32_t weaponClass;
        std::int32_t life;
        std::int32_t after;
    } rows[] = {{3, 50, 55}, {4, 50, 45}, {4, 5, 5}, {1, 50, 50}};
    // A maximum of 100 leaves room for the gain from 50 to 55.
    Set(m_instance, Talvan::mi_LifeMax, 100);
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.weaponClass);
        // Each row takes up a new weapon, so one hit leaves 10 - 3 = 7 and the weapon never breaks
        // within the loop.
        OBJ_GameObject* weapon = Hold(10);
        setVar<std::int32_t>(weapon, "mi_WeaponClass", r.weaponClass);
        Set(m_instance, Talvan::mi_Life, r.life);
        std::int32_t broken = -1;
        Talvan::fn_WearSecondWeapon(m_ref, &broken, 1, 0);
        EXPECT_EQ(broken, 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), r.after);
    }
}

TEST_F(TalvanSecondWeaponTest, AThrowGoesAlongTheSightUnlessAimedAndTheCameraHearsTheAim)
{
    struct Case
    {
        const char* what;
        MATH_Vector aim;
        MATH_Vector direction;
        std::int32_t aimed;
    };
    // A zero aim point counts as no aim, and the throw then follows the sight along +y. The second
    // row aims to the side, so its direction cannot be mistaken for the sight's.
    const Case cases[] = {
        {"no target, no aim point", {}, {0.0f, 1.0f, 0.0f}, 0},
        {"at the aim point", {3.0f, 0.5f, 1.0f}, {1.0f, 0.0f, 0.0f}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* weapon = Hold(10);
        Set(m_instance, Talvan::mv_ThrowAimPoint, c.aim);
        Set(m_instance, Talvan::mf_ThrowPowerFull, 1.0f);
        Set(m_instance, Talvan::mf_ThrowPower, 0.5f);
        // Switching the recording on again starts an empty log; the check for exactly one request
        // per case depends on it.
        Camera::RecordRequests(true);
        std::int32_t thrown = 0;
        Talvan::fn_ThrowSecondWeapon(m_ref, &thrown);
        EXPECT_EQ(thrown, 1);
        EXPECT_EQ(Get(m_instance, Talvan::mo_SecondWeapon), kNoObject);
        // The throw has already cleared the player's reference, so the direction is read through
        // the pointer kept from Hold.
        const MATH_Vector d = Get(AI_InstanceOfObject(weapon), Weapon::mv_ThrowDirection);
        EXPECT_NEAR(d.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(d.y, c.direction.y, 1e-5f);
        // The second case shows this, since its x was 3 before the throw; an aim left standing
        // would also steer the next one.
        EXPECT_EQ(Get(m_instance, Talvan::mv_ThrowAimPoint).x, 0.0f) << "the aim is used up";
        ASSERT_EQ(Camera::RequestLog().size(), 1u);
        EXPECT_EQ(Camera::RequestLog()[0].id, 33);
        EXPECT_EQ(Camera::RequestLog()[0].object, RefOf(weapon));
        EXPECT_EQ(Camera::RequestLog()[0].i1, c.aimed);
    }
    // Both throws emptied the hand, so this call has no weapon to act on and must turn the -1 into
    // 0.
    std::int32_t thrown = -1;
    Talvan::fn_ThrowSecondWeapon(m_ref, &thrown);
    EXPECT_EQ(thrown, 0) << "nothing held";
}

// The floor's top is at z = 0. With the sword at z = 1 it is out of reach and nothing is raised.
// At z = -0.25 the sword's point is below the surface, and the particles must appear on the
// surface at 0, not at the sword's own height.
TEST_F(TalvanSecondWeaponTest, AWeaponTipOverTheGroundRaisesItsParticlesAndOverEmptySpaceNone)
{
    OBJ_GameObject* sword = Plain();
    Set(m_instance, Talvan::mb_HasMainWeapon, 1);
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(sword));
    AI_Obj_SetPosition(sword, {0.0f, 0.5f, 1.0f});
    AddFloor({-5.0f, -5.0f, -1.0f}, {5.0f, 5.0f, 0.0f}, 4, 0x30);
    Talvan::fn_WeaponHitParticles(m_ref, 0);
    EXPECT_TRUE(TakeParticleEntries().empty()) << "the ground lies a metre below the half metre looked along";
    AI_Obj_SetPosition(sword, {0.0f, 0.5f, -0.25f});
    Talvan::fn_WeaponHitParticles(m_ref, 0);
    const std::vector<ParticleEntry> entries = TakeParticleEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].kind, 1) << "a weapon hit";
    EXPECT_EQ(entries[0].index, 3);
    EXPECT_NEAR(entries[0].at.z, 0.0f, 1e-4f);
}

} // namespace talvan_secondweapon_test
