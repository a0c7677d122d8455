// An enemy's blow: the reaction by the attacker's side and the blow's variant, the push-back variant that
// plays nothing itself, the guard's parry with its timer and the unblockable blow, the landing's late hurt,
// and a sender that is gone.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_hurtfixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_attackhurt_test
{
// Builds a hurt message by hand, gives it straight to the player's hurt procedure and checks which
// action, state and life come out. A test first puts the player into a known state with life 100
// and action 1, then strikes; the order matters, because the expected values are measured from
// that start. With a damage of 10, a blow that lands leaves 90.
constexpr std::int32_t kGuardTimer = 9;

// The hurt word: kind 4, sub-kind 1, and the variant, side and block type in their fields.
std::int32_t Word(std::int32_t variant, std::int32_t side, std::int32_t block)
{
    // Kind 4 plus sub-kind 1 at bit 4 make 0x14. The variant has bits 8 to 10 before the side
    // begins at bit 11, so a variant above 7 would spill into the side. Word(5, 0, 0) is 0x514 and
    // Word(0, 0, 2) is 0x100014.
    return 0x14 | (variant << 8) | (side << 11) | (block << 19);
}

class TalvanAttackHurtTest : public TalvanHurtTest
{
protected:
    void SetUp() override
    {
        TalvanHurtTest::SetUp();
        m_attacker = Plain();
        AI_Time_StopTimer(kGuardTimer);
    }
    // The player at the origin facing +y, the attacker at the position, the blow taken.
    void Blow(std::int32_t word, const MATH_Vector& from, float damage = 10.0f)
    {
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        AI_Obj_SetPosition(m_attacker, from);
        AI_Message m{};
        AI_Msg_Reset(&m);
        m.id = 1;
        m.i1 = word;
        m.f1 = damage;
        // The direction stays the same wherever the attacker stands, so the different reactions to
        // left, right and behind come from his position and the word.
        m.vec2 = {0.0f, -1.0f, 0.0f};
        m.sender = RefOf(m_attacker);
        Talvan::fn_ProcessAttackHurt(m_ref, m);
    }
    void Fresh(std::int32_t state, std::int32_t step = 0)
    {
        Talvan::fn_SetState(m_ref, state);
        if (step)
        {
            Talvan::fn_SetPlayerState(m_ref, step);
        }
        m_instance->tracks[2] = {};
        Set(m_instance, Talvan::mi_Life, 100);
        // Action 1 goes last so that it replaces whatever the state change played; a test that
        // still reads 1 afterwards knows that no reaction started.
        Talvan::fn_SetAction(m_ref, 1);
    }

    OBJ_GameObject* m_attacker = nullptr;
};

TEST_F(TalvanAttackHurtTest, TheReactionFollowsTheAttackersSideAndTheVariant)
{
    struct Case
    {
        const char* what;
        std::int32_t variant, side;
        MATH_Vector from;
        std::int32_t action;
    };
    // From the front the word's side picks the action: side 1 gives 453. The same side 1 from the
    // left gives 451, so the position is judged first. An attacker straight above has no
    // horizontal offset to judge and counts as in front.
    const Case cases[] = {
        {"in front", 0, 0, {0.0f, 2.0f, 0.0f}, 449},
        {"in front, side 1", 0, 1, {0.0f, 2.0f, 0.0f}, 453},
        {"in front, side 2", 0, 2, {0.0f, 2.0f, 0.0f}, 451},
        {"to the left", 0, 1, {-2.0f, 0.0f, 0.0f}, 451},
        {"to the right", 0, 0, {2.0f, 0.0f, 0.0f}, 453},
        {"straight behind", 0, 1, {0.0f, -2.0f, 0.0f}, 455},
        {"variant 2", 2, 0, {0.0f, 2.0f, 0.0f}, 496},
        {"variant 4", 4, 0, {2.0f, 0.0f, 0.0f}, 458},
        {"on the same vertical: along the sight", 0, 0, {0.0f, 0.0f, 3.0f}, 449},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh(Talvan::state::Ground);
        Blow(Word(c.variant, c.side, 0), c.from);
        EXPECT_EQ(Action(), c.action);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 90);
    }
    // Variants 3 to 5 turn the player to the attacker.
    Fresh(Talvan::state::Ground);
    Blow(Word(5, 0, 0), {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(Action(), 459);
    EXPECT_NEAR(Sight().x, 1.0f, 1e-5f);
}

TEST_F(TalvanAttackHurtTest, VariantOnePushesBackWithoutAReactionOfItsOwn)
{
    Fresh(Talvan::state::Ground);
    Blow(Word(1, 0, 0), {0.0f, 2.0f, 0.0f});
    EXPECT_EQ(Get(m_instance, Talvan::mi_State), Talvan::state::PushedBack);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 90);
}

TEST_F(TalvanAttackHurtTest, AGuardingPlayerParriesButAnUnblockableBlowHurts)
{
    struct Case
    {
        std::int32_t block;
        std::int32_t action;
        bool timer;
        std::int32_t life;
    };
    const Case cases[] = {
        {0, 517, true, 100},  // parried, the guard timed
        {3, 517, false, 100}, // parried, the guard timer stopped
        {1, 516, false, 100}, // deflected
        {2, 449, false, 90},  // unblockable
    };
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
    setVar<float>(m_player, "mf_GuardTime", 1.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.block);
        Fresh(Talvan::state::Fight, 1112);
        Set(m_instance, Talvan::mb_HasMainWeapon, 1);
        Set(m_instance, Talvan::mi_MainWeaponHandPos, 2);
        Set(m_instance, Talvan::mb_InputOn, 1);
        AI_Time_StopTimer(37);
        PlayInput({InputFrame{.buttons = 1u << 5}});
        Frame(0.0f);
        // Stopped after the frame and directly before the blow, so a timer that runs afterwards
        // was started by this blow. Otherwise the guard time from the first row could still be
        // running in the second, which expects none.
        AI_Time_StopTimer(kGuardTimer);
        Blow(Word(0, 0, c.block), {0.0f, 2.0f, 0.0f});
        EXPECT_EQ(Action(), c.action);
        EXPECT_EQ(AI_Time_GetTimerLeft(kGuardTimer) > 0.0f, c.timer);
        EXPECT_EQ(Get(m_instance, Talvan::mi_Life), c.life);
        if (c.block == 0)
        {
            // The parried attacker is kept as the preset target, which is where the riposte looks
            // for the one to strike.
            EXPECT_EQ(Get(m_instance, Talvan::mo_PresetTarget), RefOf(m_attacker));
        }
    }
}

TEST_F(TalvanAttackHurtTest, LateInTheLandingABlowHurtsWithTheLandingsOwnAction)
{
    Fresh(Talvan::state::Landing, 1805);
    Blow(Word(0, 0, 2), {0.0f, 2.0f, 0.0f});
    EXPECT_EQ(Action(), 473);
    Fresh(Talvan::state::Landing, 1803);
    Blow(Word(0, 0, 0), {0.0f, 2.0f, 0.0f});
    EXPECT_EQ(Action(), 473);
}

TEST_F(TalvanAttackHurtTest, ABlowWithoutASenderChangesNothing)
{
    Fresh(Talvan::state::Ground);
    // Blow would fill in a sender, so the message is built here; action and life must stay at the
    // 1 and 100 that Fresh set.
    AI_Message m{};
    AI_Msg_Reset(&m);
    m.id = 1;
    m.i1 = Word(0, 0, 0);
    m.f1 = 10.0f;
    Talvan::fn_ProcessAttackHurt(m_ref, m);
    EXPECT_EQ(Action(), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mi_Life), 100);
}

} // namespace talvan_attackhurt_test
