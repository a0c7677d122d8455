// What the Disciple's weapons hit: the hurt and the history of one attack, the end action of a blocked
// attack and a ready slot without its weapon.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"

#include <gtest/gtest.h>

namespace disciple_weaponhits_test
{
using namespace disciple_fixture;

class DiscipleWeaponHitsTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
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
