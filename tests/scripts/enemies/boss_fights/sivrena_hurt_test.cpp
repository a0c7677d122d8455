// The boss model's hurt handling: only the player's hits count, a hit while a duel is due starts the duel
// at no cost, damage is capped by boss and fight and never takes the health below 1, and the guard's state
// machine.
#include "tests/scripts/enemies/boss_fights/sivrena_fixture.h"

#include "scripts/enemies/boss_fights/sivrena_hurthandling.h"

#include <gtest/gtest.h>

namespace sivrena_hurt_test
{
using namespace sivrena_fixture;

// Adds to the shared fixture a builder for hit messages and a sender that delivers one through
// fnm_Hurt, as the player's weapon would, and hands back only the reply's id.
class SivrenaHurtTest : public SivrenaTest
{
protected:
    static AI_Message Hit(ObjRef sender, float damage, std::int32_t kind = 1, std::int32_t direction = 1)
    {
        AI_Message m{};
        m.id = 1;
        m.sender = sender;
        // Kind sits in the lowest bits and direction starts at bit 11, so the defaults give 1 |
        // 0x800 = 0x801. A kind of 16 or more would spill into the field that starts at bit 4.
        m.i1 = kind | (direction << 11);
        m.f1 = damage;
        return m;
    }
    static std::int32_t Reply(OBJ_GameObject* boss, const AI_Message& hit)
    {
        AI_Message reply{};
        S::fnm_Hurt(RefOf(boss), &reply, hit);
        return reply.id;
    }
};

TEST_F(SivrenaHurtTest, AHitByAnythingButThePlayerOnlyReports)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    // Drops whatever the set-up wrote, because the comparison below is against the whole list and
    // not just a search in it.
    m_diagnostics.clear();
    EXPECT_EQ(Reply(boss, Hit(RefOf(Plain()), 30.0f)), 0);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"Real Hurt are NOT supported yet."});
    EXPECT_EQ(Get(b, S::mi_HP), 100);
    EXPECT_EQ(Get(b, S::mi_Hurt_Kind), 0) << "the description is not read";
}

TEST_F(SivrenaHurtTest, AHitWhileADuelIsDueStartsTheDuelAndCostsNothing)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    Set(b, S::mo_Target, kMainActor);
    // Sight and target direction are the same unit vector, so the boss looks straight at its
    // target.
    Set(b, S::mv_Nav_Sight, MATH_Vector{-1.0f, 0.0f, 0.0f});
    Set(b, S::mv_Target_DirXY, MATH_Vector{-1.0f, 0.0f, 0.0f});
    Set(b, S::mi_HP_Previous, 100);
    // The next test shows that 99 makes a counter due, answered with 1. The 6 expected here
    // therefore also shows the duel taking precedence over the counter.
    Set(b, S::mi_Counter_Hits, 99);
    // 70 of 100 is a ratio of 0.7, under the 0.75 that the life test lists as the first duel
    // threshold. The hit restores mi_HP_Previous, so the health rises from 70 to 100 instead of
    // falling.
    S::fn_HP_Set(RefOf(boss), 70);
    MainActorSays(0x2000000 | 16, 0, true);
    EXPECT_EQ(Reply(boss, Hit(kMainActor, 30.0f)), 6);
    EXPECT_EQ(Get(b, S::mi_HP), 100) << "the health before the hit";
    EXPECT_EQ(AI_Act_GetAction(boss), 91);
}

// A hit the player's answer makes visual only (reaction 55) is taken that way only when the boss neither
// evades it nor counters it: a due counter wins.
TEST_F(SivrenaHurtTest, AVisualOnlyHitGivesWayToADueCounter)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    Set(b, S::mo_Target, kMainActor);
    g_mainActorHurtReaction = 55.0f;
    struct Case
    {
        std::int32_t counterHits;
        std::int32_t reply;
    };
    for (const Case c : {Case{99, 1}, Case{0, 5}})
    {
        SCOPED_TRACE(c.counterHits);
        Set(b, S::mi_Counter_Hits, c.counterHits);
        // Both cases hit the same boss, so the counts and guard flags are put back each time;
        // otherwise the second case would start from what the first hit left.
        Set(b, S::mi_Hits_Taken, 0);
        Set(b, S::mi_Hits_MarkA, 0);
        Set(b, S::mi_Guard_Flags, 0);
        EXPECT_EQ(Reply(boss, Hit(kMainActor, 10.0f, 4)), c.reply);
        // The reaction is stored in both cases, so it is the boss's own choice and not the
        // player's answer that separates reply 1 from reply 5.
        EXPECT_EQ(Get(b, S::mi_Hurt_Reaction), 55);
    }
}

TEST_F(SivrenaHurtTest, DamageIsCappedByBossAndFightAndNeverTakesTheHealthBelowOne)
{
    const struct
    {
        std::int32_t kind;
        std::int32_t fight;
        float cap;
    } rows[] = {{S::kKindSivrena, 0, 120.0f}, {S::kKindSivrena, 1, 30.0f},  {S::kKindSivrena, 2, 30.0f},
                {S::kKindTorveli, 0, 300.0f}, {S::kKindTorveli, 1, 600.0f}, {0, 0, 0.0f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.kind << " fight " << row.fight);
        OBJ_GameObject* boss = OnlineBoss(row.kind, row.fight);
        // Starts at a value no cap can give, so the 0 expected for the unknown kind has to be
        // written by the call.
        float capped = -1.0f;
        S::fnf_Hurt_CapDamage(RefOf(boss), &capped, 1000.0f);
        EXPECT_FLOAT_EQ(capped, row.cap);
        S::fnf_Hurt_CapDamage(RefOf(boss), &capped, -5.0f);
        EXPECT_FLOAT_EQ(capped, 0.0f);
    }
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    // From 100, 60 leaves 40 and 39.4 rounds to 39, leaving 1; the last two must not go lower.
    // 1e30 does not fit a std::int32_t, so it has to be bounded before it is converted.
    for (const float damage : {60.0f, 39.4f, 39.6f, 1e30f})
    {
        S::fn_Hurt_Damage(RefOf(boss), damage, 1, 0);
    }
    EXPECT_EQ(Get(b, S::mi_HP), 1);
    // Lifts the health off its floor, which would hide the rounding: 39.6 taken as 40 leaves 10,
    // while cut to 39 it would leave 11.
    S::fn_HP_Set(RefOf(boss), 50);
    S::fn_Hurt_Damage(RefOf(boss), 39.6f, 1, 0);
    EXPECT_EQ(Get(b, S::mi_HP), 10) << "the damage rounded";
}

TEST_F(SivrenaHurtTest, TheHurtDescriptionIsReadFromTheMessagesBitFields)
{
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    AI_Message m = Hit(RefOf(Plain()), 10.0f);
    // The word comes to 0x188535 and the next one to 0x350009. Neighbouring fields hold different
    // values where possible, so a wrong shift or mask shows up as a wrong number.
    m.i1 = 0x5 | (0x3 << 4) | (0x5 << 8) | (0x0 << 11) | (0x2 << 14) | (0x3 << 19);
    m.i2 = 0x9 | (0x5 << 16) | (0x2 << 19) | (0x1 << 21);
    // Called directly, since fnm_Hurt would turn this sender away before reading the description.
    S::fn_Hurt_GetInfoFromMsg(RefOf(boss), m);
    EXPECT_EQ(Get(b, S::mi_Hurt_Kind), 5);
    EXPECT_EQ(Get(b, S::mi_Hurt_Sub), 3);
    EXPECT_EQ(Get(b, S::mi_Hurt_Strength), 5);
    EXPECT_EQ(Get(b, S::mi_Hurt_Direction), 3) << "no direction becomes 3";
    EXPECT_EQ(Get(b, S::mi_Hurt_Bits14), 2);
    EXPECT_EQ(Get(b, S::mi_Hurt_Bits19), 3);
    EXPECT_EQ(Get(b, S::mi_Hurt_Flags), 9);
    EXPECT_EQ(Get(b, S::mi_Hurt_Type), 5);
    EXPECT_EQ(Get(b, S::mi_Hurt_Bits44_19), 2);
    EXPECT_EQ(Get(b, S::mi_Hurt_Bits44_21), 1);
    EXPECT_FLOAT_EQ(Get(b, S::mf_Hurt_Damage), 0.0f) << "an attacker the combat manager does not know";
}

TEST_F(SivrenaHurtTest, TheGuardFollowsItsRulesFirstMatchFirst)
{
    // Each row stands alone: flags before, one event, flags after. With 0x1FF, event 4 keeps the
    // low five bits (0x1F), replaces bits 5 to 8 by 0x80 and sets the top bit, giving 0x8000009F.
    // Event 1024 toggles: it clears 0x400 when set and otherwise sets it with the top bit.
    const struct
    {
        std::int32_t event;
        std::uint32_t before;
        std::uint32_t after;
    } rows[] = {
        {4, 0x40000, 0x50000},
        {4, 0x20000000, 0x20040000},
        {8, 0x20000000, 0x20020000},
        {0x20000000, 0, 0xA0000000u},
        {4, 0x800000, 0xA00000},
        {8, 0x800000, 0x900000},
        {4, 0x400000, 0x480000},
        {16, 0x40000000, 0x40400000},
        {0x40000000, 0x123, 0xC0000000u},
        {4, 0x8000, 0xA000},
        {4, 0x4000, 0x4800},
        {4, 0x1000A000, 0x9000A080u},
        {4, 0x10008000, 0x1000A000},
        {16, 0x10000000, 0x10004000},
        {16, 0x10004000, 0},
        {4, 0x1FF, 0x80000080u | 0x9F},
        {32, 0x1FF, 0x80000020u | 0x3F},
        {64, 0x1FF, 0x80000040u | 0x5F},
        {256, 0x1FF, 0x80000100u | 0x11F},
        {1024, 0x400, 0},
        {1024, 0, 0x80000400u},
        {0x10000000, 0, 0x90000000u},
        {512, 0x1234, 0},
    };
    OBJ_GameObject* boss = OnlineBoss();
    AI_Instance* b = AI_InstanceOfObject(boss);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << std::hex << row.event << " on " << row.before);
        Set(b, S::mi_Guard_Flags, static_cast<std::int32_t>(row.before));
        // Zeroed for each row so that the 3 seconds below prove a fresh start of the timer, even
        // for events that clear the flags to 0.
        Set(b, S::mf_Guard_Timer, 0.0f);
        S::fn_Guard_Update(RefOf(boss), row.event);
        EXPECT_EQ(static_cast<std::uint32_t>(Get(b, S::mi_Guard_Flags)), row.after);
        EXPECT_FLOAT_EQ(Get(b, S::mf_Guard_Timer), 3.0f);
    }
}

} // namespace sivrena_hurt_test
