// Picking up a second weapon and starting its throw: the search at the player's feet through the
// interactive-object manager, the pick-up action by the weapon's quarter and its lock, and the throw's
// wind-up at full power or charging.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_pickup.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace scripts;

namespace talvan_pickup_test
{
// The tests call one Talvan routine at a time and read the outcome from the player's script
// variables and his current action; no frame is run in between. TalvanPickUpTest gives them a
// player at the origin, the interactive-object manager mapped under its key and a clock moved by
// hand. The search finds weapons through the manager's typed list, while the pick-up test writes
// its weapon straight into mo_PickUpWeapon, so the two don't depend on each other. Variables,
// clock and timers carry over from case to case within a test, so each loop puts back what it
// compares.
constexpr std::int32_t kWeaponType = 16;

class TalvanPickUpTest : public TalvanTest
{
protected:
    TalvanPickUpTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&IO_Manager::kModel};
    }
    void SetUp() override
    {
        // ScriptTest's set-up is called by name, passing over TalvanTest's, because the scene is
        // opened here with the manager's key in its list.
        ScriptTest::SetUp();
        OpenPlayerScene({IO_Manager::kObjectKey});
        AI_Time_Reset();
        // The lock is measured from this time: a pick-up at 10.0 blocks another at 10.0 but not
        // one at 10.9.
        TIM_Clock.realTimeSeconds = 10.0f;
        m_manager = QuietActor(IO_Manager::kModel);
        MapObject(IO_Manager::kObjectKey, m_manager);
        m_kit = std::make_unique<TestActionKit>(m_player);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        // Sight +Y and up +Z at the origin let the case tables be read directly: x is to the
        // right, y ahead, z above the feet.
        AI_Obj_SetSightAndUp(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    }
    void TearDown() override
    {
        m_kit.reset();
        ScriptTest::TearDown();
    }
    // A loose object of the weapons' type at the point, in the manager's list.
    OBJ_GameObject* Weapon(const MATH_Vector& at)
    {
        OBJ_GameObject* weapon = Plain();
        AI_Obj_SetPosition(weapon, at);
        IO_Manager::fn_AddTypedIO(RefOf(m_manager), kWeaponType, RefOf(weapon));
        return weapon;
    }
    ObjRef Offer() const { return Get(m_instance, Talvan::mo_PickUpWeapon); }
    // Only the low 16 bits are compared as the action number.
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }

    OBJ_GameObject* m_manager = nullptr;
    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanPickUpTest, OnlyAWeaponAtThePlayersFeetIsFoundAndNothingIsLookedForWithOneHeld)
{
    struct Case
    {
        const char* what;
        MATH_Vector at;
        bool holding;
        bool found;
    };
    // The third weapon is also 0.5 away in a straight line (0.3 ahead, 0.4 up), like the first, so
    // its height rules it out and not its distance.
    const Case cases[] = {
        {"0.5 ahead", {0.0f, 0.5f, 0.0f}, false, true},
        {"0.9 away", {0.9f, 0.0f, 0.0f}, false, false},
        {"0.4 above the feet", {0.0f, 0.3f, 0.4f}, false, false},
        {"a second weapon already held", {0.0f, 0.5f, 0.0f}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // 77 is a marker: a search that finds nothing clears it to kNoObject, while one refused
        // because a weapon is held leaves it standing.
        Set(m_instance, Talvan::mo_PickUpWeapon, 77u);
        Set(m_instance, Talvan::mo_SecondWeapon, c.holding ? RefOf(Plain()) : kNoObject);
        OBJ_GameObject* weapon = Weapon(c.at);
        std::int32_t found = -1;
        Talvan::fn_FindPickUpObject(m_ref, &found);
        EXPECT_EQ(found, c.found ? 1 : 0);
        EXPECT_EQ(Offer(), c.found ? RefOf(weapon) : c.holding ? 77u : kNoObject);
        // Left in the list, the weapon found in the first case would still be at 0.5 and would be
        // found in the second.
        IO_Manager::fn_RemoveTypedIO(RefOf(m_manager), kWeaponType, RefOf(weapon));
    }
}

TEST_F(TalvanPickUpTest, ThePickUpPlaysTheQuartersActionAndASecondOneWithinItsLockDoesNothing)
{
    struct Case
    {
        const char* what;
        MATH_Vector at;
        std::int32_t action;
    };
    // The sight is +Y; the angle runs from the weapon's direction to the sight about +Z.
    const Case cases[] = {
        {"straight ahead", {0.0f, 0.5f, 0.0f}, 785},        {"ahead, slightly right", {0.1f, 0.5f, 0.0f}, 783},
        {"ahead, slightly left", {-0.1f, 0.5f, 0.0f}, 784}, {"behind on the right", {0.3f, -0.5f, 0.0f}, 786},
        {"behind on the left", {-0.3f, -0.5f, 0.0f}, 785},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The clock stands still in this loop, so without this the lock of the case before would
        // refuse the pick-up.
        AI_Time_StopTimer(8);
        OBJ_GameObject* weapon = Plain();
        AI_Obj_SetPosition(weapon, c.at);
        Set(m_instance, Talvan::mo_PickUpWeapon, RefOf(weapon));
        Set(m_instance, Talvan::mb_Button1Used, 0);
        Set(m_instance, Talvan::mi_SubState, 1123);
        Talvan::fn_StartPickUp(m_ref);
        EXPECT_EQ(Action(), c.action);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1000);
        EXPECT_EQ(Get(m_instance, Talvan::mi_WeaponState), 1005);
        EXPECT_EQ(Get(m_instance, Talvan::mb_Button1Used), 1);
    }
    // Timer 8 is left running here, so the last case's lock still holds.
    Set(m_instance, Talvan::mi_SubState, 1123);
    Talvan::fn_StartPickUp(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1123) << "within 0.8 s of the last";
    TIM_Clock.realTimeSeconds += 0.9f;
    Talvan::fn_StartPickUp(m_ref);
    EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1000) << "after the lock";
}

TEST_F(TalvanPickUpTest, WithNoEnemyAroundTheThrowWindsUpAtFullPowerOrCharging)
{
    Set(m_instance, Talvan::mf_ThrowPowerFull, 1.0f);
    for (const std::int32_t full : {1, 0})
    {
        SCOPED_TRACE(full);
        // The first pass leaves 1000 here, which would satisfy the check in the second even if
        // nothing happened.
        Set(m_instance, Talvan::mi_SubState, 1123);
        Talvan::fn_StartThrow(m_ref, full);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1000);
        EXPECT_EQ(Get(m_instance, Talvan::mi_WeaponState), 1001);
        // A full throw takes its power from mf_ThrowPowerFull at once; a charging one starts at
        // -1.
        EXPECT_EQ(Get(m_instance, Talvan::mf_ThrowPower), full ? 1.0f : -1.0f);
        EXPECT_EQ(Action(), full ? 773 : 774);
    }
}

} // namespace talvan_pickup_test
