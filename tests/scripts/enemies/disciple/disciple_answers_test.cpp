// The Disciple's answers to the combat manager: its set-up, the references it forgets, its weapons, its
// head and its attack value.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/coordination/weapon_vars.h"

#include <gtest/gtest.h>

namespace disciple_answers_test
{
using namespace disciple_fixture;

// Both extra models must be listed before the base set-up, and the weapon and the spawner created
// before Init. The tests then place references in the Disciple's block by hand and check which of
// them each answer changes.
class DiscipleAnswersTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&Weapon::kModel);
        extraModels.push_back(&Enemies_Spawner::kModel);
        DiscipleTest::SetUp();
        // Loaded before the Disciple resolves its keys, so that their models are known.
        weapon = Actor(Weapon::kModel, false);
        spawner = Actor(Enemies_Spawner::kModel, false);
        Init();
        m_diagnostics.clear();
    }
    // Counts entries equal to the whole text, so a message reported twice fails a test that
    // expects it once.
    std::size_t Reports(const char* text) const
    {
        return static_cast<std::size_t>(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)));
    }
    OBJ_GameObject* weapon = nullptr;
    OBJ_GameObject* spawner = nullptr;
};

// Among these rows, 0x10 without 0x80 reports an unknown attack selection, and 0x1 without 0x80
// reports the missing target. 0x11 therefore gives both reports, while 0x91 gives neither and is
// the one row that starts the sync.
TEST_F(DiscipleAnswersTest, TheFlagSetUpNeedsATargetToAttack)
{
    struct Case
    {
        std::int32_t flags;
        std::size_t unknown, noTarget;
        bool synced;
    };
    for (const Case c :
         {Case{0x11, 1, 1, false}, Case{0x91, 0, 0, true}, Case{0x10, 1, 0, false}, Case{0x1, 0, 1, false}})
    {
        SCOPED_TRACE(c.flags);
        m_diagnostics.clear();
        // -1 means that no sync is running, so any other value afterwards shows that the call
        // started one.
        Set(Block(), D::mi_AnimSync_Countdown, -1);
        D::fn_Setup_Actor_Flag(disciple, c.flags);
        EXPECT_EQ(Get(Block(), D::mi_Disciple_Options), c.flags);
        EXPECT_EQ(Reports("DISCIPLE:: Setup_Actor_Flag: Fight Mode: Attack Selection: unknown"), c.unknown);
        EXPECT_EQ(Reports("DISCIPLE:: Setup_Actor_Flag: NO Target specified to attack"), c.noTarget);
        EXPECT_EQ(Get(Block(), D::mi_AnimSync_Countdown) != -1, c.synced) << "the guard stance's sync";
    }
}

TEST_F(DiscipleAnswersTest, ASecondAnimationSyncChangesOnlyItsAction)
{
    OBJ_GameObject* location = Plain();
    Set(Block(), D::mi_AnimSync_Countdown, -1);
    // The last argument chooses the action, 0 for 2 and 1 for 26. The countdown goes from -1 to 3.
    D::fn_AnimSync_Setup(disciple, RefOf(location), 0);
    EXPECT_EQ(Get(Block(), D::mi_AnimSync_Action), 2);
    EXPECT_EQ(Get(Block(), D::mi_AnimSync_Countdown), 3);
    // Read after the first set-up, so the later comparison shows that the refused second one plays
    // nothing.
    const std::int32_t action = AI_Act_GetAction(discipleObject);
    D::fn_AnimSync_Setup(disciple, RefOf(location), 1);
    EXPECT_TRUE(Reported("Anim Sync Setup is Impossible since it's already running"));
    EXPECT_EQ(Get(Block(), D::mi_AnimSync_Action), 26);
    EXPECT_EQ(Get(Block(), D::mi_AnimSync_Countdown), 3);
    EXPECT_EQ(AI_Act_GetAction(discipleObject), action);
}

// One call clears one place. An object held in two places needs two calls, and the order is hand
// before slot and target before goal object.
TEST_F(DiscipleAnswersTest, TheRemovalForgetsTheFirstPlaceThatHoldsTheObject)
{
    const ObjRef w = RefOf(weapon);
    Set(Block(), D::o_Weapon, w);
    SetAt(Block(), D::o_WeaponSlot, 1, w);
    SetAt(Block(), D::mi_WeaponSlot_State, 1, 1);
    D::fn_Reference_Remove(disciple, w);
    EXPECT_EQ(Get(Block(), D::o_Weapon), scripts::kNoObject);
    EXPECT_EQ(GetAt(Block(), D::o_WeaponSlot, 1), w) << "the hand weapon first";
    D::fn_Reference_Remove(disciple, w);
    EXPECT_EQ(GetAt(Block(), D::o_WeaponSlot, 1), scripts::kNoObject);
    EXPECT_EQ(GetAt(Block(), D::mi_WeaponSlot_State, 1), 0);
    EXPECT_EQ(GetAt(Block(), D::mi_WeaponSlot_Visual, 1), 2) << "fading out";

    OBJ_GameObject* other = Plain();
    D::fn_Target_Set(disciple, RefOf(other));
    Set(Block(), D::o_GoalObject, RefOf(other));
    D::fn_Reference_Remove(disciple, RefOf(other));
    EXPECT_EQ(Get(Block(), D::o_Target), scripts::kNoObject);
    EXPECT_EQ(Get(Block(), D::o_GoalObject), RefOf(other)) << "only the target";
    D::fn_Reference_Remove(disciple, RefOf(other));
    EXPECT_EQ(Get(Block(), D::o_GoalObject), scripts::kNoObject);
    // The object is no longer held anywhere, so this call has nothing to clear and ends in the
    // report.
    D::fn_Reference_Remove(disciple, RefOf(other));
    EXPECT_TRUE(Reported("DISCIPLE:: Object Model Type is NOT supported"));
}

TEST_F(DiscipleAnswersTest, TheWeaponAndTheSpawnerGoAwayThroughTheirOwnProtocols)
{
    Set(Block(), D::o_Spawner, RefOf(spawner));
    SetAt(Block(), D::o_WeaponSlot, 0, RefOf(weapon));
    SetAt(Block(), D::mi_WeaponSlot_State, 0, 2);
    // The weapon was put in the slot by hand, so its holder has to be entered by hand too. The
    // release starts at the weapon and must reach the Disciple's slot through it.
    Set(AI_InstanceOfObject(weapon), Weapon::mo_Holder, disciple);
    Weapon::fn_Holder_Release(RefOf(weapon));
    EXPECT_EQ(GetAt(Block(), D::o_WeaponSlot, 0), scripts::kNoObject) << "the holder's release";
    EXPECT_EQ(GetAt(Block(), D::mi_WeaponSlot_State, 0), 0);
    Combat_Manager::fn_Reference_RemoveFromActor(manager, disciple, RefOf(spawner));
    EXPECT_EQ(Get(Block(), D::o_Spawner), scripts::kNoObject) << "the spawner's reference release";
    // Reports were cleared in the set-up, so neither of the two releases above may have ended in
    // the unsupported case.
    EXPECT_FALSE(Reported("DISCIPLE:: Object Model Type is NOT supported"));
}

TEST_F(DiscipleAnswersTest, WeaponsByIdTheHeadAndTheAttackValue)
{
    OBJ_GameObject* first = Plain();
    OBJ_GameObject* second = Plain();
    SetAt(Block(), D::o_WeaponSlot, 0, RefOf(first));
    SetAt(Block(), D::o_WeaponSlot, 1, RefOf(second));
    SetAt(Block(), D::o_WeaponSlot, 2, RefOf(Plain()));
    // The result starts at 7, so a call that failed to write it could not pass for kNoObject or
    // for one of the weapons.
    const auto take = [&](std::int32_t id)
    {
        ObjRef out = 7;
        D::fno_Weapon_GetBySlot(disciple, &out, id);
        return out;
    };
    EXPECT_EQ(take(0), RefOf(first));
    EXPECT_EQ(take(1), RefOf(second));
    // Slot 2 does hold an object, yet id 2 gives none: of the ids tried here only 0 and 1 reach a
    // weapon.
    EXPECT_EQ(take(2), scripts::kNoObject);
    EXPECT_EQ(take(-1), scripts::kNoObject);

    OBJ_GameObject* head = ObjectOf(Get(Block(), D::o_SeamChannel));
    ASSERT_NE(head, nullptr);
    AI_Obj_SetPosition(head, {1.0f, 2.0f, 3.0f});
    MATH_Vector at{};
    D::fnv_GetHeadPos(disciple, &at);
    EXPECT_EQ(at.z, 3.0f);

    struct Case
    {
        std::int32_t state1, state3;
        std::uint32_t word1, word3;
        std::int32_t factor, value;
    };
    // The value is the word of an active slot times the factor, and slot 1 goes before slot 3. Row
    // two gives 6 * 2 = 12. Row three has both active and gives 5 * 3 = 15, not 33. In the last
    // row 0x7FFFFFFF * 2 is 0xFFFFFFFE, which reads as -2.
    const Case cases[] = {
        {0, 0, 5, 6, 2, 0},
        {0, 1, 5, 6, 2, 12},
        {1, 1, 5, 6, 3, 15},
        {1, 0, 0x7FFFFFFFu, 0, 2, -2}, // wraps as a 32-bit word
    };
    for (const Case& c : cases)
    {
        SetAt(Block(), D::mi_WeaponSlot_State, 1, c.state1);
        SetAt(Block(), D::mi_WeaponSlot_State, 3, c.state3);
        SetAt(Block(), D::o_WeaponSlot_Weapon, 1, c.word1);
        SetAt(Block(), D::o_WeaponSlot_Weapon, 3, c.word3);
        Set(Block(), D::mi_Attack_ValueFactor, c.factor);
        // Starts at 7, so the 0 of the first row has to be written by the call.
        std::int32_t value = 7;
        D::fni_Weapon_GetAttackValue(disciple, &value);
        EXPECT_EQ(value, c.value);
    }
}

} // namespace disciple_answers_test
