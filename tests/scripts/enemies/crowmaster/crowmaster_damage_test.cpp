// How a hurt message reaches the CrowMaster: its fields decoded, whether it can still parry, the damage
// clamped by life level, and the weapon it held let go.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/aimessages.h"

#include <gtest/gtest.h>

namespace crowmaster_damage_test
{
using namespace crowmaster_fixture;

// Calls the hurt functions directly on a CrowMaster whose set-up has run, and reads the outcome
// from its block. Damage, decoding and the parry decision are tested apart, each test first
// writing the variables its function reads. They still belong to one path: decoding stores the
// hurt type that the parry decision then looks at.
class CrowMasterDamageTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        CrowMasterTest::SetUp();
        Init();
    }
};

TEST_F(CrowMasterDamageTest, OneHitTakesTheLevelsFightNoLowerThanTheNextLevelsTop)
{
    struct Case
    {
        std::int32_t fight;
        std::int32_t level;
        std::int32_t health;
        float damage;
        std::int32_t after;
    };
    // Fight 32 stops a hit at a floor that depends on the life level: at level 1, 250 less 100
    // would be 150 but ends at 197, and at level 2, 120 less 50 ends at 98. Under 1024 the same
    // hits give 150 and 70. Level 3 ends at 0 and not at -5, zero or negative damage changes
    // nothing, and 40 less 20.4 must give 20, not 19.
    const Case cases[] = {
        {32, 1, 250, 100.0f, 197}, {32, 2, 120, 50.0f, 98},  {1024, 1, 250, 100.0f, 150},
        {1024, 2, 120, 50.0f, 70}, {32, 1, 250, 20.0f, 230}, {32, 3, 10, 15.0f, 0},
        {32, 1, 250, 0.0f, 250},   {32, 1, 250, -3.0f, 250}, {1024, 1, 40, 20.4f, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fight << " level " << c.level << " " << c.health << " - " << c.damage);
        Set(Block(), C::mi_Info_FightMode, c.fight);
        Set(Block(), C::mi_Info_Life_Level, c.level);
        Set(Block(), C::mi_HP, c.health);
        C::fn_Hurt_ApplyDamage(me, c.damage);
        EXPECT_EQ(Get(Block(), C::mi_HP), c.after);
    }
}

TEST_F(CrowMasterDamageTest, CrossingTheEventThresholdAnnouncesTheDeathOnce)
{
    Set(Block(), C::mi_Info_FightMode, 1024);
    Set(Block(), C::mi_HP_Event_Threshold, 30);
    Set(Block(), C::mi_HP, 40);
    // 40 to 35 stays above the threshold of 30 and announces nothing; the next hit, 35 to 30, only
    // reaches it, and that is enough.
    C::fn_Hurt_ApplyDamage(me, 5.0f);
    EXPECT_EQ(Get(Block(), C::mb_Dying), 0);
    C::fn_Hurt_ApplyDamage(me, 5.0f);
    EXPECT_EQ(Get(Block(), C::mb_Dying), 1) << "at the threshold";
    // Cleared by hand so that a second announcement would show: the next hit starts at 30, no
    // longer above the threshold, and must leave the flag alone.
    Set(Block(), C::mb_Dying, 0);
    C::fn_Hurt_ApplyDamage(me, 5.0f);
    C::fn_Hurt_ApplyDamage(me, 0.0f);
    EXPECT_EQ(Get(Block(), C::mb_Dying), 0) << "below it already";
}

TEST_F(CrowMasterDamageTest, TheHurtMessagesFieldsAreDecodedAndAMissingDirectionIsThree)
{
    OBJ_GameObject* attacker = Plain();
    OBJ_GameObject* weapon = Plain();
    AI_Message message{};
    message.sender = RefOf(attacker);
    message.object = RefOf(weapon);
    message.vec1 = Get(Block(), C::mv_Nav_Position);
    // The hit point lies 2 units along y from the CrowMaster, so the direction expected below, y =
    // 1, points towards it and has length one.
    message.vec1.y += 2.0f;
    message.f1 = 15.0f;
    // The fields start at bits 0, 4, 8, 11, 14 and 19 here and at 0, 16, 19 and 21 in i2.
    // Neighbouring fields hold different values, so a wrong shift shows up.
    message.i1 = 4 | (5 << 4) | (3 << 8) | (2 << 11) | (1 << 14) | (3 << 19);
    message.i2 = 9 | (6 << 16) | (2 << 19) | (1 << 21);
    C::fn_Hurt_Decode(me, &message);
    EXPECT_EQ(Get(Block(), C::mi_Hurt_Type), 4);
    EXPECT_EQ(Get(Block(), C::mi_Hurt_Param4), 5);
    EXPECT_EQ(Get(Block(), C::mi_Hurt_Strength), 3);
    EXPECT_EQ(Get(Block(), C::mi_Hurt_Zone), 2);
    EXPECT_EQ(Get(Block(), C::mi_Hurt_Param14), 1);
    EXPECT_EQ(Get(Block(), C::mi_Hurt_Param19), 3);
    EXPECT_EQ(Get(Block(), C::mi_Hurt_Flags), 9);
    EXPECT_EQ(Get(Block(), C::mi_Hurt_WeaponId), 6);
    EXPECT_EQ(Get(Block(), C::mi_Hurt_ParamB19), 2);
    EXPECT_EQ(Get(Block(), C::mi_Hurt_ParamB21), 1);
    EXPECT_EQ(Get(Block(), C::mo_Hurt_Attacker), RefOf(attacker));
    EXPECT_EQ(Get(Block(), C::mo_Hurt_Object), RefOf(weapon));
    EXPECT_FLOAT_EQ(Get(Block(), C::mf_Hurt_Damage), 15.0f);
    EXPECT_NEAR(Get(Block(), C::mv_Hurt_Direction).y, 1.0f, 1e-5f);

    m_diagnostics.clear();
    // With only the type left, the zone bits read 0, which counts as no direction.
    message.i1 = 4;
    C::fn_Hurt_Decode(me, &message);
    EXPECT_TRUE(Reported("AI ERROR: No Direction found in the Hurt Message"));
    EXPECT_EQ(Get(Block(), C::mi_Hurt_Zone), 3);

    message.sender = me;
    message.i1 = 7;
    C::fn_Hurt_Decode(me, &message);
    EXPECT_EQ(Get(Block(), C::mi_Hurt_Type), 4) << "its own message is not decoded";
}

TEST_F(CrowMasterDamageTest, ItCanParryUnlessGrabbedThrownOrBusy)
{
    struct Case
    {
        std::int32_t state;
        std::int32_t hurtType;
        std::int32_t action;
        float stun;
        std::int32_t can;
    };
    // State 65 with the stun timer at 1 allows a parry even for type 6 and action 3, which both
    // refuse it in state 51; without stun, state 65 refuses type 4 as well.
    const Case cases[] = {
        {51, 4, 1, 0.0f, 1}, {174, 4, 1, 0.0f, 0}, {65, 6, 3, 1.0f, 1},   {65, 4, 1, 0.0f, 0},  {51, 6, 1, 0.0f, 0},
        {51, 2, 1, 0.0f, 0}, {51, 4, 3, 0.0f, 0},  {51, 4, 101, 0.0f, 0}, {51, 4, 20, 0.0f, 1}, {51, 4, 105, 0.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.state << " type " << c.hurtType << " action " << c.action);
        Set(Block(), C::mi_State, c.state);
        Set(Block(), C::mi_Hurt_Type, c.hurtType);
        Set(Block(), C::mf_Stun_Timer, c.stun);
        AI_Act_SetAction(object, c.action);
        std::int32_t out = -1;
        C::fnb_Hurt_CanReact(me, &out);
        EXPECT_EQ(out, c.can);
    }
}

} // namespace crowmaster_damage_test
