// What the Disciple's weapons hit: the hurt and the history of one attack, the end action of a blocked
// attack, a blow on a player's guard and a ready slot without its weapon.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_movevars.h"

#include <gtest/gtest.h>

namespace disciple_weaponhits_test
{
using namespace disciple_fixture;

class DiscipleWeaponHitsTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&scripts::Talvan::kModel);
        DiscipleTest::SetUp();
        Init();
        m_diagnostics.clear();
    }
    std::size_t HurtsOf(OBJ_GameObject* body)
    {
        Frame();
        return static_cast<std::size_t>(std::count_if(Received().begin(), Received().end(),
                                                      [&](const ReceivedMessage& r)
                                                      { return r.receiver == body && r.message.id == 1; }));
    }
};

TEST_F(DiscipleWeaponHitsTest, AHitObjectIsRecordedAndHurtFromTheAction)
{
    OBJ_GameObject* body = Receiver();
    AI_Obj_ChangeControlFlags(body, kControlActive, 0);
    D::fn_ZDE_History_Clear(disciple);
    D::fn_Weapon_HitObject(disciple, RefOf(body));
    EXPECT_EQ(GetAt(Block(), D::mi_ZDE_History, 0), RefOf(body));
    EXPECT_EQ(HurtsOf(body), 1u);
    D::fn_Weapon_HitObject(disciple, RefOf(body));
    EXPECT_EQ(GetAt(Block(), D::mi_ZDE_History, 1), scripts::kNoObject) << "recorded once";
    D::fn_ZDE_History_Clear(disciple);
    EXPECT_EQ(GetAt(Block(), D::mi_ZDE_History, 0), scripts::kNoObject);
}

TEST_F(DiscipleWeaponHitsTest, ABlockedAttackEndsWithItsOwnEndAction)
{
    struct Case
    {
        std::int32_t action, end;
    };
    for (const Case c : {Case{46, 49}, Case{43, 48}, Case{38, 48}})
    {
        std::int32_t end = -1;
        D::fni_Attack_GetEndAction(disciple, &end, c.action);
        EXPECT_EQ(end, c.end) << c.action;
    }
}

// A blow on the player while he stands guard (his answer to "are you" with bit 1: his position 10), asked
// of the one who last hurt the Disciple: its weapon is knocked away (slot 0 stowed) and its attack ends (48).
// Out of his guard, with an unblockable attack item (bit 0x400) or when he never hurt it (its guard question
// goes to its last hurter, none), the attack goes on.
TEST_F(DiscipleWeaponHitsTest, ABlowOnTheGuardOfItsLastHurterKnocksTheWeaponAwayAndEndsTheAttack)
{
    struct Case
    {
        const char* what;
        std::int32_t position;
        std::uint16_t itemBits;
        bool hurtByHim;
        bool blocked;
    };
    const Case cases[] = {
        {"his guard", 10, 0, true, true},
        {"his fight stance", 9, 0, true, false},
        {"his guard, an unblockable item", 10, 0x400, true, false},
        {"his guard, never hurt by him", 10, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* player = Actor(scripts::Talvan::kModel, false, OBJ_ID_AI);
        AI_Obj_SetPosition(player, {0.0f, 0.5f, 0.0f});
        Set(AI_InstanceOfObject(player), scripts::Talvan::mi_CommPosition, c.position);
        Set(Block(), D::o_Hurt_Sender, c.hurtByHim ? RefOf(player) : scripts::kNoObject);
        SetAt(Block(), D::mi_WeaponSlot_State, 0, 1);
        SetAt(Block(), D::o_WeaponSlot, 0, RefOf(Plain()));
        Set(Block(), D::mi_Attack_Chosen, 0);
        AI_Act_SetAction(discipleObject, 43);
        kit->Play({{0, c.itemBits}, {0, c.itemBits}}, 0);
        ASSERT_EQ(AI_Act_GetAction(discipleObject), 43);
        D::fn_ZDE_History_Clear(disciple);
        D::fn_Weapon_HitObject(disciple, RefOf(player));
        EXPECT_EQ(AI_Act_GetAction(discipleObject) == 48, c.blocked);
        EXPECT_EQ(GetAt(Block(), D::mi_WeaponSlot_State, 0) == 2, c.blocked);
    }
}

TEST_F(DiscipleWeaponHitsTest, AReadySlotWithoutItsWeaponIsReportedAndSkipped)
{
    SetAt(Block(), D::mi_WeaponSlot_State, 2, 1);
    SetAt(Block(), D::o_WeaponSlot, 2, scripts::kNoObject);
    D::fn_Weapons_HitTest(disciple);
    EXPECT_TRUE(Reported("DISCIPLE:: {Weapon} : NO Weapon Available. BAD BAD BAD BAD BAD BAD BAD "));
    std::int32_t tested = -1;
    D::fni_Weapon_HitTest(disciple, &tested, RefOf(Plain()));
    EXPECT_EQ(tested, 0) << "a blade that meets nothing";
}

} // namespace disciple_weaponhits_test
