// The Disciple's activation: membership of the actor, combat and fight managers, each behind its switch;
// the start action and timers; the weapon objects of its slots.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "scripts/enemies/coordination/weapon.h"

#include <gtest/gtest.h>

namespace disciple_activation_test
{
using namespace disciple_fixture;

// The sum is 15, the value of Membership when the Disciple is entered everywhere. The refused join
// below expects 13, which makes 2 the bit of the combat manager's own join.
constexpr std::int32_t kAll = 1 | 2 | 4 | 8;

// Adds the weapon model before the base set-up runs, then turns the manager switches on with
// UseManagers. The diagnostics are cleared last, so that a test sees only the reports it causes
// itself.
class DiscipleActivationTest : public DiscipleTest
{
protected:
    void SetUp() override
    {
        extraModels.push_back(&scripts::Weapon::kModel);
        DiscipleTest::SetUp();
        Init();
        UseManagers(1);
        m_diagnostics.clear();
    }
};

// Goes through the real mode changes: 4 activates, 2 goes offline and 5 removes. The step from 4
// straight to 5 shows that removal needs no separate call to go offline.
TEST_F(DiscipleActivationTest, ActivationJoinsTheThreeManagersAndOfflineAndRemovalLeaveThem)
{
    ASSERT_EQ(Membership(), 0);
    D::fn_ActorMode_Set(disciple, 4);
    EXPECT_EQ(Membership(), kAll);
    D::fn_ActorMode_Set(disciple, 2);
    EXPECT_EQ(Membership(), 0) << "offline: no manager names it";
    D::fn_ActorMode_Set(disciple, 4);
    EXPECT_EQ(Membership(), kAll);
    D::fn_ActorMode_Set(disciple, 5);
    EXPECT_EQ(Membership(), 0) << "removal goes offline first";
}

TEST_F(DiscipleActivationTest, TheModeGuardsBothWaysAndASwitchOffSkipsItsManager)
{
    // The mode is written straight into the block, because fn_ActorMode_Set would do the joining
    // itself and hide what fn_Managers_Register decides.
    Set(Block(), D::mi_ActorMode, 4);
    D::fn_Managers_Register(disciple, 1);
    EXPECT_EQ(Membership(), 0) << "already active: joins none, not even a manager that does not know it";

    Set(Block(), D::mi_ActorMode, 1);
    D::fn_Managers_Register(disciple, 1);
    ASSERT_EQ(Membership(), kAll);
    // A second argument of 0 asks to leave. In modes 2 and 5 the request is ignored, so the
    // membership stays at 15.
    for (std::int32_t mode : {2, 5})
    {
        Set(Block(), D::mi_ActorMode, mode);
        D::fn_Managers_Register(disciple, 0);
        EXPECT_EQ(Membership(), kAll) << mode;
    }
    Set(Block(), D::mi_ActorMode, 4);
    // Mode 4 would allow the leaving, so only the switches can stop it here. Turning them on again
    // lets the same call bring the membership to 0.
    UseManagers(0);
    D::fn_Managers_Register(disciple, 0);
    EXPECT_EQ(Membership(), kAll) << "the switches off: every manager skipped";
    UseManagers(1);
    D::fn_Managers_Register(disciple, 0);
    EXPECT_EQ(Membership(), 0);
}

TEST_F(DiscipleActivationTest, ARefusedJoinIsReportedAndStillEntersTheArrayAndTheFightManager)
{
    AI_Instance* combat = AI_InstanceOfObject(managerObject);
    // Fills every enemy entry of the combat manager, which leaves no place for the Disciple.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(Combat_Manager::kEnemies); ++i)
    {
        SetAt(combat, Combat_Manager::mao_Enemies, i, RefOf(Plain()));
    }
    D::fn_Managers_Register(disciple, 1);
    EXPECT_TRUE(Reported("AI Error: Unable to join in the combat manager"));
    EXPECT_EQ(Membership(), 1 | 4 | 8);
}

// Three slots cover the cases: slot 0 has only a template, slot 1 has nothing, and slot 2 has a
// template and an object already. The second activation at the end shows what is kept.
TEST_F(DiscipleActivationTest, TheSetUpPlaysTheStartActionAddsToTheTimersAndBuildsTheSlotsOnce)
{
    AI_Instance* b = Block();
    OBJ_GameObject* slotTemplate = Actor(scripts::Weapon::kModel, false, OBJ_ID_AI);
    SetAt(b, D::o_WeaponSlot_Template, 0, RefOf(slotTemplate));
    SetAt(b, D::o_WeaponSlot_Template, 2, RefOf(Plain()));
    OBJ_GameObject* kept = Plain();
    SetAt(b, D::o_WeaponSlot, 2, RefOf(kept));
    // The timers start at different values above zero, so adding can be told from setting. The
    // elapsed state time gains 10 to under 12.5 (110 to 112.5), the other two gain 0 to under 2.5.
    Set(b, D::f_StateElapsed, 100.0f);
    Set(b, D::f_GuardStance_Timer, 50.0f);
    Set(b, D::f_IdleTimer, 20.0f);
    D::fn_HP_Set(disciple, 10);
    D::fn_ActorMode_Set(disciple, 4);

    EXPECT_EQ(AI_Act_GetAction(discipleObject), 2);
    EXPECT_EQ(Get(b, D::mi_SteerFlag), 1);
    EXPECT_GE(Get(b, D::f_StateElapsed), 110.0f) << "the offsets are added, not set";
    EXPECT_LT(Get(b, D::f_StateElapsed), 112.5f);
    EXPECT_GE(Get(b, D::f_GuardStance_Timer), 50.0f);
    EXPECT_LT(Get(b, D::f_GuardStance_Timer), 52.5f);
    EXPECT_GE(Get(b, D::f_IdleTimer), 20.0f);
    EXPECT_LT(Get(b, D::f_IdleTimer), 22.5f);

    OBJ_GameObject* item = ObjectOf(GetAt(b, D::o_WeaponSlot, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item, slotTemplate) << "a copy of the template";
    EXPECT_EQ(AI_Obj_GetFather(item), channelObjects->Of(10)) << "hung on channel 10";
    EXPECT_EQ(GetAt(b, D::mi_WeaponSlot_State, 0), 2) << "stowed";
    std::int32_t channel = -1;
    scripts::Weapon::fni_GetGripValue(RefOf(item), &channel);
    EXPECT_EQ(channel, 10) << "the weapon knows the channel it hangs on while the Disciple grips it";
    EXPECT_EQ(ObjectOf(GetAt(b, D::o_WeaponSlot, 2)), kept) << "an existing slot object is not rebuilt";
    EXPECT_EQ(GetAt(b, D::o_WeaponSlot, 1), kNoObject) << "no template, no object";

    D::fn_ActorMode_Set(disciple, 2);
    // The cinematic start is combined with option 0x4000, which on its own would choose action
    // 146. Action 7 has to survive, so the cinematic start takes precedence.
    Set(b, D::mi_Cinematic_StartNow, 1);
    Set(b, D::mi_Disciple_Options, 0x4000);
    AI_Act_SetAction(discipleObject, 7);
    D::fn_ActorMode_Set(disciple, 4);
    EXPECT_EQ(AI_Act_GetAction(discipleObject), 7) << "a cinematic start keeps the action";
    EXPECT_EQ(ObjectOf(GetAt(b, D::o_WeaponSlot, 0)), item) << "kept across activations";
    EXPECT_EQ(Membership(), kAll) << "every other step still runs";
}

TEST_F(DiscipleActivationTest, AMissingChannelLeavesItsSlotEmptyAndTheOptionChoosesTheStartAction)
{
    AI_Instance* b = Block();
    SetAt(b, D::o_WeaponSlot_Template, 4, RefOf(Plain()));
    // Channel 40 has no object here, so the call reports it and leaves the slot with no object and
    // state 0, although the template is valid.
    D::fn_WeaponSlot_Create(disciple, 4, 40, GetAt(b, D::o_WeaponSlot_Template, 4));
    EXPECT_TRUE(Reported("Shape Channel is not set"));
    EXPECT_EQ(GetAt(b, D::o_WeaponSlot, 4), kNoObject);
    EXPECT_EQ(GetAt(b, D::mi_WeaponSlot_State, 4), 0);

    Set(b, D::mi_Disciple_Options, 0x4000);
    D::fn_ActorMode_Set(disciple, 4);
    EXPECT_EQ(AI_Act_GetAction(discipleObject), 146);
}

TEST_F(DiscipleActivationTest, ARemovedActiveDiscipleLeavesTheManagersRunningWithoutIt)
{
    D::fn_ActorMode_Set(disciple, 4);
    Frames(3);
    ASSERT_EQ(Membership(), kAll);
    // Removal arrives as an event this time, not as a direct mode call, and must end in the same
    // mode 5.
    AI_RaiseEvent(discipleObject, kEventRemoval);
    EXPECT_EQ(Get(Block(), D::mi_ActorMode), 5);
    EXPECT_EQ(Membership(), 0);
    // Gives the running managers several frames in which they could enter the Disciple again.
    Frames(10);
    EXPECT_EQ(Membership(), 0) << "no manager takes it back";
}

} // namespace disciple_activation_test
