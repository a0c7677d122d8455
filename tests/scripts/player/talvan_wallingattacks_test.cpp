// The attacks out of the walling run: the attack at the end of the run up by the walling attack kind (none
// without the weapon drawn), its blend along the recorded climb frame, the side attack in the layer by the
// item's side, the weapon and the walling kind, and the layer attack by the item's side unless a layer
// action holds the layer.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/anilayered.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_vars.h"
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

// While the run up's attack (76 or 79) plays, its first item turns him toward the recorded frame's direction
// (reversed) and its second moves him along the recorded offset, each by the animation's progress; any other
// item, or any other action, leaves him where he stands.
TEST_F(TalvanWallingAttacksTest, TheRunUpAttacksBlendTurnsInItsFirstItemAndMovesInItsSecond)
{
    const struct Case
    {
        const char* what;
        std::int32_t action;
        std::uint8_t item;
        bool turns;
        bool moves;
    } cases[] = {
        {"76, its first item", 76, 0, true, false},
        {"79, its second item", 79, 1, false, true},
        {"76, its third item", 76, 2, false, false},
        {"another action", 77, 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetSightAndUp(m_player, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        m_kit->Play({{0, 0}, {0, 0}, {0, 0}}, c.item);
        m_kit->PlayTrack(60, 30.0f);
        Set(m_instance, Talvan::mi_CurrentAction, c.action);
        Set(m_instance, Talvan::mf_MotionMoveProgress, 0.0f);
        Set(m_instance, Talvan::mf_MotionTurnProgress, 0.0f);
        Set(m_instance, Talvan::mv_ClimbFrameTarget, MATH_Vector{0.0f, 2.0f, 0.0f});
        Set(m_instance, Talvan::mv_GrabHoldPos, MATH_Vector{0.0f, 0.0f, 0.0f});
        Set(m_instance, Talvan::mv_ClimbFrameSight, MATH_Vector{1.0f, 0.0f, 0.0f});
        Set(m_instance, Talvan::mv_ClimbFrameDir, MATH_Vector{0.0f, -1.0f, 0.0f});
        Talvan::fn_UpdateWallingAttackBlend(m_ref);
        EXPECT_EQ(Position().y > 0.5f, c.moves) << Position().y;
        EXPECT_NEAR(Position().x, 0.0f, 1e-5f);
        EXPECT_EQ(Sight().y > 0.1f, c.turns) << "toward the direction reversed: " << Sight().y;
    }
}

// The layer attack out of the walling run: the item's first side plays 109 on the layer, its second side
// 112; nothing while a weapon pose plays, and nothing while a layer action plays whose entry has bit 1 (2)
// in its flags, unless the layer's player byte is 2.
TEST_F(TalvanWallingAttacksTest, TheLayerAttackTakesTheItemsSideUnlessALayerActionHoldsTheLayer)
{
    constexpr std::uint16_t kHeld = 500;
    const struct Case
    {
        const char* what;
        std::int32_t hand;
        bool layerPlays;
        std::uint8_t layerFlags;
        std::uint8_t layerByte;
        std::uint8_t itemFlags;
        std::int32_t action; // on the layer after (0: the layer's action left as it was)
    } cases[] = {
        {"first side", kDrawnIdle, false, 0, 0, 2, 109},
        {"second side", kDrawnIdle, false, 0, 0, 4, 112},
        {"no side on the item", kDrawnIdle, false, 0, 0, 0, 0},
        {"the weapon posing", kPosing, false, 0, 0, 2, 0},
        {"a layer action whose entry has bit 1", kDrawnIdle, true, 2, 1, 4, 0},
        {"the same at its player byte 2", kDrawnIdle, true, 2, 2, 4, 112},
        {"a layer action whose entry has only bit 0", kDrawnIdle, true, 1, 1, 4, 112},
    };
    ANI_AnimData* animation = ANI_Get(m_player);
    ANI_AddLayeredController(animation);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The layer's entry is the action's first item; the run's current item is its second.
        m_kit->Play({{c.layerFlags, 0}, {c.itemFlags, 0}}, 1);
        m_kit->Define(kHeld);
        Talvan::fn_SetLayerAction(m_ref, kHeld);
        ASSERT_NE(animation->controller, nullptr);
        ANI_LayerSlot& slot = animation->controller->slots[0];
        if (c.layerPlays)
        {
            slot.player.flags &= static_cast<std::uint8_t>(~ANI_PF_FINISHED);
            animation->controller->states[0] = c.layerByte;
        }
        else
        {
            slot.player.flags |= ANI_PF_FINISHED;
        }
        Set(m_instance, Talvan::mi_MainWeaponHandPos, c.hand);
        Talvan::fn_StartWallingLayerAttack(m_ref);
        AI_Act_SelectLayer(m_player, 0);
        EXPECT_EQ(AI_Act_GetLayerAction(m_player), c.action != 0 ? c.action : kHeld);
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
