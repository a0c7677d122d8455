// The attacks out of the walling run: the attack at the end of the run up by the walling attack kind (none
// without the weapon drawn), and the side attack in the layer by the item's side, the weapon and the
// walling kind.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_fightfixture.h"

#include <gtest/gtest.h>

using namespace scripts;
using talvan_fight::TalvanFightTest;

namespace talvan_wallingattacks_test
{
constexpr std::int32_t kFallingFlag = 0x40000000;
constexpr std::int32_t kDrawnIdle = 2;
constexpr std::int32_t kPosing = 3;

class TalvanWallingAttacksTest : public TalvanFightTest
{
protected:
    void SetUp() override
    {
        TalvanFightTest::SetUp();
        RealFrame(1.0f);
    }
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }
};

TEST_F(TalvanWallingAttacksTest, TheRunUpEndsInTheAttackOfItsKindOnlyWithTheWeaponDrawn)
{
    const struct Case
    {
        const char* what;
        std::int32_t hand;
        std::int32_t kind;
        std::int32_t action;
    } cases[] = {
        {"kind 1", kDrawnIdle, 1, 76},
        {"kind 2", kDrawnIdle, 2, 79},
        {"kind 1 without the weapon drawn", 0, 1, 63},
        {"no attack kind", kDrawnIdle, 0, 63},
        {"a kind past the table", kDrawnIdle, 3, 63},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::fn_SetAction(m_ref, 1);
        AI_Dyn_SetFlags(m_player, kFallingFlag, 0);
        Set(m_instance, Talvan::mi_SubState, 0);
        Set(m_instance, Talvan::mi_MainWeaponHandPos, c.hand);
        Set(m_instance, Talvan::mi_WallingAttackKind, c.kind);
        RealFrame(0.5f);
        std::int32_t out = 0;
        Talvan::fn_StartWallingAttack(m_ref, &out);
        EXPECT_EQ(out, 1) << "the run up always ends in its attack step";
        EXPECT_EQ(Get(m_instance, Talvan::mi_SubState), 1054);
        EXPECT_EQ(Action(), c.action);
        EXPECT_FLOAT_EQ(Get(m_instance, Talvan::mf_WallingAttackTime), TIM_Clock.realTimeSeconds);
        EXPECT_EQ(AI_Dyn_SetFlags(m_player, 0, 0) & kFallingFlag, 0);
    }
}

TEST_F(TalvanWallingAttacksTest, TheSideAttackTakesTheItemsSideTheWeaponAndTheWallingKind)
{
    const struct Case
    {
        const char* what;
        std::uint8_t itemFlags; // 2: the first side, 4: the second
        std::int32_t hand;
        std::int32_t kind;
        std::int32_t action; // 0: none started
    } cases[] = {
        {"first side, drawn, kind 1", 2, kDrawnIdle, 1, 110},
        {"first side, drawn, kind 2", 2, kDrawnIdle, 2, 108},
        {"first side, sheathed: drawn as it strikes", 2, 0, 1, 106},
        {"second side, drawn, kind 1", 4, kDrawnIdle, 1, 113},
        {"second side, drawn, kind 0", 4, kDrawnIdle, 0, 111},
        {"second side, sheathed", 4, 0, 2, 107},
        {"no side on the item", 0, kDrawnIdle, 1, 0},
        {"the weapon posing", 2, kPosing, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Talvan::fn_SetAction(m_ref, 1);
        m_kit->Play({{c.itemFlags, 0}}, 0);
        Set(m_instance, Talvan::mi_CurrentAction, 1);
        Set(m_instance, Talvan::mi_MainWeaponHandPos, c.hand);
        Set(m_instance, Talvan::mi_WallingKind, c.kind);
        Set(m_instance, Talvan::mi_AttackAction, 0);
        std::int32_t out = -1;
        Talvan::fn_StartWallingSideAttack(m_ref, &out);
        EXPECT_EQ(out, c.action != 0 ? 1 : 0);
        EXPECT_EQ(Action(), 1) << "the run goes on beneath";
        if (c.action != 0)
        {
            EXPECT_EQ(Recorded() & 0xFFFF, c.action) << "the attack recorded, played in the layer";
        }
    }
}

// On a hanging object the player's height along its axes goes to the nearest half metre, the rest of his
// offset kept.
TEST_F(TalvanWallingAttacksTest, TheHeightOnTheHangObjectSnapsToHalfMetres)
{
    OBJ_GameObject* hold = Plain();
    AI_Obj_SetPosition(hold, {1.0f, 2.0f, 3.0f});
    Set(m_instance, Talvan::mo_HangObject, RefOf(hold));
    const struct Case
    {
        float height;
        float snapped;
    } cases[] = {{1.3f, 1.5f}, {1.2f, 1.0f}, {-0.7f, -0.5f}, {2.0f, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        AI_Obj_SetPosition(m_player, {1.25f, 1.5f, 3.0f + c.height});
        Talvan::fn_SnapHeightOnHangObject(m_ref);
        EXPECT_NEAR(Position().x, 1.25f, 1e-5f);
        EXPECT_NEAR(Position().y, 1.5f, 1e-5f);
        EXPECT_NEAR(Position().z, 3.0f + c.snapped, 1e-5f);
    }
}

} // namespace talvan_wallingattacks_test
