// What the player's connecting hit hands its victim: the damage by the weapon's factor, the strength code
// and the attack code by the slot's weapon (the target test before an attack is with the target tests).
#include "engine/world/gameobject.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace scripts;

namespace talvan_attacks_test
{
// Checks the values worked out for a hit: its damage, its strength code and its attack code. The
// answers depend on the weapon in use. The main weapon is recognised as an object, by its place in
// the collected table or by the scene key it is mapped to, while the second weapon's kind is read
// from its own variable. The scene and its mapped keys must therefore stand before a value is
// asked for.
constexpr std::uint32_t kSwordKey = 0x13013841;
constexpr std::uint32_t kClassFiveKey = 0x3300E634;

class TalvanAttackCodesTest : public TalvanTest
{
protected:
    TalvanAttackCodesTest()
    {
        m_otherModels = {&Weapon::kModel};
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
    }
    void SetUp() override
    {
        // The common base is called directly instead of TalvanTest::SetUp, because the scene is
        // opened here with extra keys. Objects are mapped to those keys once the scene exists.
        ScriptTest::SetUp();
        OpenPlayerScene({kSwordKey, kClassFiveKey, Global::kObjectKey});
        m_sword = Plain();
        m_classFive = Plain();
        MapObject(kSwordKey, m_sword);
        MapObject(kClassFiveKey, m_classFive);
        m_kit = std::make_unique<TestActionKit>(m_player);
    }
    void TearDown() override
    {
        // The kit was built on the player, so it goes before the scene is torn down.
        m_kit.reset();
        TalvanTest::TearDown();
    }
    // The main weapon as the collected weapon 2 with the damage factor.
    void CollectedMain(OBJ_GameObject* weapon, std::int32_t factor)
    {
        // Reference and factor share index 2: the factor is found by looking for the main weapon
        // among the collected ones.
        SetAt(m_instance, Talvan::mao_CollectedWeapons, 2, RefOf(weapon));
        SetAt(m_instance, Talvan::mai_WeaponDamage, 2, factor);
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(weapon));
    }
    void SecondOfKind(std::int32_t kind)
    {
        OBJ_GameObject* weapon = Actor(Weapon::kModel, false);
        setVar<std::int32_t>(weapon, "mi_WeaponType", kind);
        Set(m_instance, Talvan::mo_SecondWeapon, RefOf(weapon));
    }
    std::int32_t Strength(std::int32_t slot, std::int32_t flags)
    {
        std::int32_t out = -1;
        Talvan::fn_GetHitStrengthCode(m_ref, &out, slot, flags);
        return out;
    }
    std::int32_t Code(std::int32_t slot, std::int32_t flags)
    {
        std::int32_t out = -1;
        Talvan::fn_GetAttackCode(m_ref, &out, slot, flags);
        return out;
    }

    std::unique_ptr<TestActionKit> m_kit;
    OBJ_GameObject* m_sword = nullptr;
    OBJ_GameObject* m_classFive = nullptr;
};

TEST_F(TalvanAttackCodesTest, DamageIsTheWeaponFactorTimesTheBaseAndTheFinishersTakeTheDefaultAtTheirFirstItem)
{
    struct Case
    {
        const char* what;
        bool collected; // the main weapon has its place in the collected table
        std::int32_t kind;
        std::uint8_t item; // the current action item
        float damage;
    };
    // With factor 2, the base 7 gives 14 and the default 4 gives 8. Kind 33 takes the default at
    // item 0 and is back to 14 at item 1.
    const Case cases[] = {
        {"a plain attack", true, 5, 0, 2.0f * 7.0f},
        {"kind 33 at its first item takes the default", true, 33, 0, 2.0f * 4.0f},
        {"kind 35 at its first item takes the default", true, 35, 0, 2.0f * 4.0f},
        {"kind 33 past its first item keeps the base", true, 33, 1, 2.0f * 7.0f},
        {"kind 36 keeps the base", true, 36, 0, 2.0f * 7.0f},
        {"a main weapon outside the collected table deals nothing", false, 5, 0, 0.0f},
    };
    Set(m_instance, Talvan::mf_DefaultDamageValue, 4.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_kit->Play({{0, 0}, {0, 0}}, c.item);
        CollectedMain(m_sword, 2);
        if (!c.collected)
        {
            // The sword stays in the table with its factor, but the main weapon is now another
            // object, so no place is found and the result is 0 rather than the default damage.
            Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
        }
        float out = -1.0f;
        Talvan::fn_GetAttackDamage(m_ref, &out, 0, c.kind, 7.0f);
        EXPECT_FLOAT_EQ(out, c.damage);
    }
}

TEST_F(TalvanAttackCodesTest, HeavyBlowsOfTheHeavyWeaponKindsStrikeAtStrengthThree)
{
    struct Case
    {
        const char* what;
        std::int32_t secondKind; // -1: none
        std::int32_t slot;
        std::int32_t flags;
        std::int32_t strength;
    };
    // The strength is the low three flag bits moved up by eight: 0x0FE holds 6 there and gives
    // 0x600. Bit 8 with a kind-2 weapon replaces it by 3, so 0x105 drops from 5 to 3.
    const Case cases[] = {
        {"the heavy bit with a kind-2 weapon", 2, 1, 0x105, 0x300},
        {"the heavy bit with a kind-0 weapon keeps its strength", 0, 1, 0x105, 0x500},
        {"a kind-2 weapon without the heavy bit", 2, 1, 0x005, 0x500},
        {"a kind-3 weapon", 3, 1, 0x107, 0x700},
        {"only bits 0-2 count", 0, 1, 0x0FE, 0x600},
        {"the second weapon's slot without one", -1, 1, 0x102, 0x200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Emptied in each pass, since the last row needs no second weapon and would otherwise keep
        // the one of an earlier row.
        Set(m_instance, Talvan::mo_SecondWeapon, kNoObject);
        if (c.secondKind >= 0)
        {
            SecondOfKind(c.secondKind);
        }
        EXPECT_EQ(Strength(c.slot, c.flags), c.strength);
    }
    // The two swords are kind 4 as main weapon.
    Set(m_instance, Talvan::mo_SecondWeapon, kNoObject);
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(m_sword));
    EXPECT_EQ(Strength(0, 0x101), 0x300);
    EXPECT_EQ(Strength(0, 0x001), 0x100);
}

TEST_F(TalvanAttackCodesTest, TheAttackCodeCarriesTheStyleBitsAndTheWeaponKind)
{
    // Flag bits 8 and 9 become bits 0 and 1 of the code and the kind goes above bit 15. The low
    // byte of 0x2FF is ignored, and no main weapon is set yet, so the kind part is 0.
    EXPECT_EQ(Code(0, 0x2FF), 2) << "bits 8-9 alone";
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(m_sword));
    EXPECT_EQ(Code(0, 0x100), 1 + 4 * 65536) << "a sword is kind 4";
    EXPECT_EQ(Code(2, 0x300), 3 + 5 * 65536) << "slot 2 is kind 5";
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(m_classFive));
    EXPECT_EQ(Code(0, 0x000), 1) << "class 5 sets bit 0";
    // Bit 1 from the flags joins bit 0 from the class: 2 | 1 = 3.
    EXPECT_EQ(Code(0, 0x200), 3);
    SecondOfKind(6);
    EXPECT_EQ(Code(1, 0x100), 1 + 6 * 65536) << "the second weapon's own kind";
}

} // namespace talvan_attacks_test
