// The Horde's modes: the hit points by the difficulty at set-up, the death timer kept by a second
// switch-off, the weapons hidden when switched off and destroyed at removal, and a missing weapon channel.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/horde/horde_modes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace horde_modes_test
{
using namespace horde_fixture;

TEST_F(HordeTest, TheDifficultyScalesTheHitPointsRoundingHalvesToEven)
{
    struct Case
    {
        std::int32_t level;
        std::int32_t maximum;
        std::int32_t low;
    };
    // The data's 20 and 5: 15 and 3.75, 20 and 5, 30 and 7.5, 35 and 8.75.
    const Case cases[] = {{0, 15, 4}, {1, 20, 5}, {2, 30, 8}, {3, 35, 9}, {7, 20, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        Set(universe, Universe::kDifficulty, c.level);
        Set(Block(), H::mi_HitPointsMax, 20);
        Set(Block(), H::mi_HitPointsLow, 5);
        H::fn_HP_Setup(horde);
        EXPECT_EQ(Get(Block(), H::mi_HitPointsMax), c.maximum);
        EXPECT_EQ(Get(Block(), H::mi_HitPointsLow), c.low);
        EXPECT_EQ(Get(Block(), H::mi_HitPoints), c.maximum);
    }
    Set(universe, Universe::kDifficulty, 0);
    Set(Block(), H::mi_HitPointsMax, 10);
    H::fn_HP_Setup(horde);
    EXPECT_EQ(Get(Block(), H::mi_HitPoints), 8) << "7.5 rounds to 8";
}

TEST_F(HordeTest, WeaponsAreHiddenWhenSwitchedOffAndDestroyedAtRemoval)
{
    Start();
    Frame();
    AI_Instance* b = Block();
    OBJ_GameObject* weapon = Plain();
    SetAt(b, H::mao_Weapon, 1, RefOf(weapon));
    SetAt(b, H::mai_WeaponHit, 1, 1);
    H::fn_SetMode(horde, 2);
    EXPECT_EQ(GetAt(b, H::mai_WeaponHit, 1), 2) << "its window closed";
    EXPECT_EQ(GetAt(b, H::mao_Weapon, 1), RefOf(weapon)) << "kept, hidden";
    EXPECT_EQ(Get(b, H::mi_State), 1200);
    Set(b, H::mf_Death_Timer, 4.0f);
    Set(b, H::mi_Mode, 4);
    H::fn_SetMode(horde, 2);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Death_Timer), 4.0f) << "a second switch-off keeps the death timer";
    H::fn_SetMode(horde, 5);
    EXPECT_EQ(GetAt(b, H::mao_Weapon, 1), kNoObject);
    EXPECT_EQ(GetAt(b, H::mai_WeaponHit, 1), 0);
    EXPECT_TRUE(AI_Obj_WasDestroyed(weapon));
}

TEST_F(HordeTest, AWeaponTemplateWithoutItsChannelMakesNoWeapon)
{
    Start();
    OBJ_GameObject* weaponTemplate = Plain();
    SetAt(Block(), H::mao_WeaponTemplate, 0, RefOf(weaponTemplate));
    m_diagnostics.clear();
    Frame();
    ASSERT_EQ(Get(Block(), H::mi_Mode), 4);
    EXPECT_EQ(GetAt(Block(), H::mao_Weapon, 0), kNoObject);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Shape Channel is not set"), 1);
}

} // namespace horde_modes_test
