// The CrowMaster's weapon slot switches and its answers to the combat manager.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"

#include <gtest/gtest.h>

namespace crowmaster_answers_test
{
using namespace crowmaster_fixture;

// Runs Init after the base setup, so each test starts from an initialised script block and then
// overwrites just the variables it is about.
class CrowMasterAnswersTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        CrowMasterTest::SetUp();
        Init();
    }
};

// The code is a set of bits, but one answer is given: 0x3 asks for bits 0x1 and 0x2 and gets 32,
// and 0x6 asks for 0x2 and 0x4 and gets the health, 120, not the maximum, 300. A code with no
// known bit, such as 0x20 or 0, answers 0. Two rows depend on more than the code: 0x10000 turns to
// 0 once dying is set, and 0x1000 turns to 0 in state 85, where the teleport keeps the CrowMaster
// hidden.
TEST_F(CrowMasterAnswersTest, TheFirstKnownBitOfTheCodeDecidesTheActorInformation)
{
    // Health, maximum and threshold get different numbers, so an answer shows which variable it
    // was read from.
    Set(Block(), C::mi_HP, 120);
    Set(Block(), C::mi_HP_Max, 300);
    Set(Block(), C::mi_HP_Event_Threshold, 130);
    Set(Block(), C::mi_AlliedType, 2);
    Set(Block(), C::mi_Word40, 0x40);
    struct Case
    {
        std::int32_t code;
        std::int32_t state;
        std::int32_t dying;
        std::int32_t answer;
    };
    const Case cases[] = {
        {0x3, 51, 0, 32}, // the fight configuration wins over the health
        {0x2, 51, 0, 120},  {0x6, 51, 0, 120},   {0x4, 51, 0, 300},   {0x10, 51, 0, 2},
        {0x80, 51, 0, 1},   {0x40, 51, 0, 1},    {0x800, 51, 0, 1},   {0x800000, 51, 0, 1},
        {0x8000, 51, 0, 1}, {0x10000, 51, 0, 1}, {0x10000, 51, 1, 0}, {0x200, 51, 0, 1},
        {0x1000, 51, 0, 1}, {0x1000, 85, 0, 0},  {0x20, 51, 0, 0},    {0, 51, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << std::dec << " state " << c.state);
        Set(Block(), C::mi_State, c.state);
        Set(Block(), C::mb_Dying, c.dying);
        // No row expects -1, so a code that leaves the output unwritten fails.
        std::int32_t out = -1;
        C::fni_GetActorInfo(me, &out, c.code);
        EXPECT_EQ(out, c.answer);
    }
}

// A slot's state is 0 when empty, 1 when active and 2 when switched off. Enable turns 2 into 1 but
// leaves 0 alone, and disable turns 1 into 2 only if the slot has an object. The active weapon
// value is 15 while the state is 1 and 0 otherwise, so the switches decide whether the weapon does
// damage.
TEST_F(CrowMasterAnswersTest, TheSlotSwitchesActOnlyOnASlotInUse)
{
    OBJ_GameObject* weapon = Plain();
    SetAt(Block(), C::mao_Attachment, 0, RefOf(weapon));
    SetAt(Block(), C::mai_Attachment_Weapon, 0, 15);
    SetAt(Block(), C::mai_Attachment_State, 0, 0);
    std::int32_t value = -1;
    // An index of -1 names no single slot and still reaches slot 0, as the same call shows below
    // once the state is 2.
    C::fn_WeaponSlot_Enable(me, -1);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 0) << "an empty slot stays empty";
    C::fni_GetActiveWeaponValue(me, &value);
    EXPECT_EQ(value, 0);

    SetAt(Block(), C::mai_Attachment_State, 0, 2);
    C::fn_WeaponSlot_Enable(me, -1);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 1);
    C::fni_GetActiveWeaponValue(me, &value);
    EXPECT_EQ(value, 15) << "the weapon's value is the damage while active";
    C::fn_WeaponSlot_Disable(me, 0);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 2);
    C::fni_GetActiveWeaponValue(me, &value);
    EXPECT_EQ(value, 0);

    // Takes the object away but leaves the state active, a pair the switches above do not produce,
    // to see what each of them does without a weapon.
    SetAt(Block(), C::mao_Attachment, 0, kNoObject);
    SetAt(Block(), C::mai_Attachment_State, 0, 1);
    C::fn_WeaponSlot_Disable(me, -1);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 1) << "no weapon, nothing to disable";
    C::fn_WeaponSlot_GeometryOff(me, -1);
    C::fn_WeaponSlot_Enable(me, -1);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 1) << "marked active even without a weapon";
}

TEST_F(CrowMasterAnswersTest, TheSmallAnswersStoreAndGiveTheirValues)
{
    // The value is stored as given, 3, and neither flipped nor cut down to 0 or 1.
    C::fn_ActorInfo_ToggleAttack(me, 3);
    EXPECT_EQ(Get(Block(), C::mb_Counter_Ready), 3);
    std::int32_t can = 0;
    C::fni_ActorInfo_CanAttack(me, &can);
    EXPECT_EQ(can, 1);
    C::fn_Setup_AlliedType(me, 2);
    EXPECT_EQ(Get(Block(), C::mi_AlliedType), 2);
    OBJ_GameObject* weapon = Plain();
    SetAt(Block(), C::mao_Attachment, 0, RefOf(weapon));
    ObjRef taken = kNoObject;
    C::fno_ActorInteraction_TakeWeapon(me, &taken, 0);
    EXPECT_EQ(taken, RefOf(weapon));
    m_diagnostics.clear();
    // taken still holds the weapon from the call before, so an index out of range has to write
    // kNoObject and not just return.
    C::fno_ActorInteraction_TakeWeapon(me, &taken, 3);
    EXPECT_EQ(taken, kNoObject) << "past the one slot";
}

// The same answers, now asked through the combat manager, which gets its own reference and the
// actor's and passes the question on to the actor's script. The expected values match those of the
// direct calls, so a dispatcher wired to the wrong function shows up here.
TEST_F(CrowMasterAnswersTest, TheCombatManagersDispatchersReachItsAnswers)
{
    Set(Block(), C::mi_HP, 120);
    Set(Block(), C::mi_AlliedType, 1);
    OBJ_GameObject* weapon = Plain();
    SetAt(Block(), C::mao_Attachment, 0, RefOf(weapon));
    Set(Block(), C::mo_FX_RobeSmoke, RefOf(weapon));
    std::int32_t out = -1;
    struct Ask
    {
        void (*dispatch)(ObjRef, std::int32_t*, ObjRef);
        std::int32_t answer;
    };
    // The health of 120 was set above, while the maximum of 300 is what the setup left in the
    // block.
    for (const Ask& a : {Ask{Combat_Manager::fni_GetActorType, 32}, Ask{Combat_Manager::fni_GetActorHP, 120},
                         Ask{Combat_Manager::fni_GetActorMaxHP, 300}, Ask{Combat_Manager::fni_ActorInfo_CanAttack, 1},
                         Ask{Combat_Manager::fni_ActorInfo_CanPerformComboAttack, 0}})
    {
        out = -1;
        a.dispatch(manager, &out, me);
        EXPECT_EQ(out, a.answer);
    }
    // The CrowMaster's own type is 1 here, so type 2 counts as another side. This must come before
    // the type is changed to 2 below.
    Combat_Manager::fni_ActorInfo_IsOtherAlliedType(manager, &out, 2, me);
    EXPECT_EQ(out, 1);
    Combat_Manager::fn_ActorInfo_ToggleAttack(manager, me, 4);
    EXPECT_EQ(Get(Block(), C::mb_Counter_Ready), 4);
    Combat_Manager::fn_Setup_Actor_AlliedType(manager, me, 2);
    EXPECT_EQ(Get(Block(), C::mi_AlliedType), 2);
    ObjRef taken = kNoObject;
    Combat_Manager::fno_ActorInteraction_TakeWeapon(manager, &taken, me, 0);
    EXPECT_EQ(taken, RefOf(weapon));
    m_diagnostics.clear();
    // taken holds the weapon from the take just before, so the expected kNoObject must be written
    // by this call.
    Combat_Manager::fno_ActorInteraction_GiveWeapon(manager, &taken, me);
    EXPECT_EQ(taken, kNoObject);
    EXPECT_TRUE(m_diagnostics.empty()) << "it gives none, without a report";
    // The weapon was put into the robe smoke variable at the start, so this shows that removing a
    // reference reaches variables other than the weapon slot.
    Combat_Manager::fn_Reference_RemoveFromActor(manager, me, RefOf(weapon));
    EXPECT_EQ(Get(Block(), C::mo_FX_RobeSmoke), kNoObject) << "a plain object leaves the variable naming it";

    // Its head, for the manager, is its pelvis bone.
    OBJ_GameObject* pelvis = Plain();
    AI_Obj_SetPosition(pelvis, {1.0f, 2.0f, 3.0f});
    Set(Block(), C::mo_Bone_Pelvis, RefOf(pelvis));
    MATH_Vector head{};
    Combat_Manager::fnv_GetActorInfoVector(manager, &head, me);
    EXPECT_EQ(head.z, 3.0f);
    EXPECT_EQ(head.y, 2.0f);
    // Without a pelvis there is no position to give; the call must report that and return
    // normally.
    Set(Block(), C::mo_Bone_Pelvis, kNoObject);
    m_diagnostics.clear();
    Combat_Manager::fnv_GetActorInfoVector(manager, &head, me);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"fnv_GetHeadPos: mo_Bone_Pelvis is invalid"});
}

} // namespace crowmaster_answers_test
