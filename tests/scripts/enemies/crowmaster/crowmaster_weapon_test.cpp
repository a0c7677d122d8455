// The CrowMaster's weapon: its look fading in and out, its release and drop, and the hurts its blade sends.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/enemies/crowmaster/crowmaster_weapon.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace crowmaster_weapon_test
{
using namespace crowmaster_fixture;

// Exercises the weapon routines directly on a CrowMaster's block, without playing a fight: each
// test fills slot 0 of the attachment arrays by hand, calls one routine and reads back the
// variables or the hurts it sent. Blade and Victim build overlapping collision zones along one
// line, and Hurts runs a frame to deliver the messages before picking out one receiver's. Received
// messages pile up over a test and each of those frames also runs the CrowMaster's own tracks, so
// expected counts depend on how often Hurts was called before.
constexpr std::uint32_t kUpdateOff = 0x200000;

class CrowMasterWeaponTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        // Has to be set before the base set-up runs, so that the weapon model is already listed
        // there; the grip test makes an actor of it.
        extraModels = {&scripts::Weapon::kModel};
        CrowMasterTest::SetUp();
        Init();
        Set(Block(), C::mo_Now_Me, me);
    }
    // A weapon in slot 0 whose zone 3 is a box from the CrowMaster's side along +x, two units long.
    OBJ_GameObject* Blade()
    {
        OBJ_GameObject* blade = Plain();
        AI_Obj_SetPosition(blade, {0.0f, 20.0f, 1.0f});
        AddQueryableZones(blade, World(), 0.1f, 4, 0);
        // With the blade at y 20, z 1 the box covers x 0 to 2, so victims at x 0.5, 1.0 and 1.5 on
        // the same line all overlap it.
        MakeZoneBox(blade, 3, {0.0f, -0.05f, -0.05f}, {2.0f, 0.05f, 0.05f});
        SetAt(Block(), C::mao_Attachment, 0, RefOf(blade));
        // State 1 is an active slot, so the frame track sweeps this blade too, besides the sweeps
        // a test calls itself.
        SetAt(Block(), C::mai_Attachment_State, 0, 1);
        SetAt(Block(), C::mai_Attachment_Weapon, 0, 15);
        return blade;
    }
    // An object on the blade's line at x whose zone 2 carries the user byte.
    OBJ_GameObject* Victim(float x, std::int32_t userByte)
    {
        OBJ_GameObject* victim = Receiver();
        AI_Obj_SetPosition(victim, {x, 20.0f, 1.0f});
        AddQueryableZones(victim, World(), 0.3f, 3, 1);
        // The byte decides how the blade treats the object: 1 is hurt once an attack, 64 at every
        // sweep, 8 not at all.
        AI_Col_SetZoneUserByte(victim, 2, userByte);
        return victim;
    }
    // The hurts the receiver took since the test began, delivered by the frames.
    std::vector<AI_Message> Hurts(OBJ_GameObject* victim)
    {
        // A hurt is only a sent message until a frame delivers it; without this the newest ones
        // would be missing from the list.
        Frame();
        std::vector<AI_Message> hurts;
        for (const ReceivedMessage& received : Received())
        {
            if (received.receiver == victim && received.message.id == 1)
            {
                hurts.push_back(received.message);
            }
        }
        return hurts;
    }
};

TEST_F(CrowMasterWeaponTest, TheFadeRaisesOrLowersTheLookOnlyOverTheTimersLastHalfSecond)
{
    SetAt(Block(), C::mao_Attachment, 0, RefOf(Plain()));
    struct Case
    {
        std::int32_t look;
        float timer;
        std::int32_t after;
    };
    const Case cases[] = {
        {2, 0.0f, 0},  // a falling look that ran out ends at once
        {2, 0.25f, 2}, // still fading
        {2, 0.75f, 0}, // before the last half second: the fall has nothing left to show
        {1, 0.0f, 1},  // a rising look stays
        {1, 0.25f, 1}, {0, 0.25f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "look " << c.look << " timer " << c.timer);
        Set(Block(), C::mi_Weapon_Visual, c.look);
        SetAt(Block(), C::maf_Weapon_FadeTimer, 0, c.timer);
        C::fn_Weapon_FadeUpdate(me);
        EXPECT_EQ(Get(Block(), C::mi_Weapon_Visual), c.after);
    }
    SetAt(Block(), C::mao_Attachment, 0, kNoObject);
    Set(Block(), C::mi_Weapon_Visual, 2);
    C::fn_Weapon_FadeUpdate(me);
    EXPECT_EQ(Get(Block(), C::mi_Weapon_Visual), 2) << "no weapon, no fade";
    C::fn_Weapon_ShowVisual(me);
    EXPECT_EQ(Get(Block(), C::mi_Weapon_Visual), 2);
    SetAt(Block(), C::mao_Attachment, 0, RefOf(Plain()));
    // Starting from 0 shows that the 2 comes from the show call, now that slot 0 holds a weapon
    // again.
    Set(Block(), C::mi_Weapon_Visual, 0);
    C::fn_Weapon_ShowVisual(me);
    EXPECT_EQ(Get(Block(), C::mi_Weapon_Visual), 2) << "shown, it fades from full";
}

TEST_F(CrowMasterWeaponTest, TheReleaseDetachesAndEmptiesTheSlotAndTheDropWakesTheWeapon)
{
    OBJ_GameObject* hand = Plain();
    OBJ_GameObject* weapon = Plain();
    AI_Obj_AttachToFather(weapon, hand);
    // Attached and out of the update, the weapon gives the drop both states to undo.
    AI_Obj_SetUpdateDisabled(weapon, 1);
    SetAt(Block(), C::mao_Attachment, 0, RefOf(weapon));
    SetAt(Block(), C::mai_Attachment_State, 0, 2);
    // Here -1 does not stand for slot 0, so the weapon must stay until slot 0 is named.
    C::fn_Weapon_Drop(me, -1);
    EXPECT_EQ(GetAt(Block(), C::mao_Attachment, 0), RefOf(weapon)) << "slot -1 drops nothing";
    C::fn_Weapon_Drop(me, 0);
    EXPECT_EQ(GetAt(Block(), C::mao_Attachment, 0), kNoObject);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 0);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(weapon), nullptr);
    EXPECT_EQ(weapon->secondFlags & kUpdateOff, 0u);
    // Preset to a real object, so that reading no object afterwards proves the call wrote its
    // result.
    ObjRef released = RefOf(hand);
    C::fn_WeaponSlot_Release(me, &released, -1);
    EXPECT_EQ(released, kNoObject) << "an empty slot releases nothing";
}

TEST_F(CrowMasterWeaponTest, AReleasedWeaponIsNoLongerGrippedByTheCrowMaster)
{
    // The grip variables live in the weapon's own instance, so a plain object would not do here.
    OBJ_GameObject* weapon = QuietActor(scripts::Weapon::kModel);
    scripts::Weapon::fn_Grip_Set(RefOf(weapon), me);
    SetAt(Block(), C::mao_Attachment, 0, RefOf(weapon));
    SetAt(Block(), C::mai_Attachment_State, 0, 2);
    ObjRef released = kNoObject;
    C::fn_WeaponSlot_Release(me, &released, 0);
    EXPECT_EQ(released, RefOf(weapon));
    AI_Instance* w = AI_InstanceOfObject(weapon);
    EXPECT_EQ(Get(w, scripts::Weapon::mi_GripHeld), 0);
    EXPECT_EQ(Get(w, scripts::Weapon::mi_GripApplied), 0);
    // The holder outlives the release, so the holder alone does not tell whether the weapon is
    // gripped; the two flags do.
    EXPECT_EQ(Get(w, scripts::Weapon::mo_GripHolder), me) << "kept for a rewind to compare";
}

TEST_F(CrowMasterWeaponTest, TheBladeHurtsEachActorOncePerAttackButAlwaysHurtObjectsEveryFrame)
{
    OBJ_GameObject* blade = Blade();
    OBJ_GameObject* plain = Victim(0.5f, 1);
    OBJ_GameObject* always = Victim(1.0f, 64);
    OBJ_GameObject* never = Victim(1.5f, 8);
    Set(Block(), C::mo_Target, RefOf(plain));
    for (int frame = 0; frame < 2; ++frame)
    {
        std::int32_t touched = 0;
        C::fn_Attack_HitActors(me, &touched, RefOf(blade));
        // A yes or no, not a count: it is 1 with several victims on the blade, and again in the
        // second sweep, when the plain one is no longer hurt.
        EXPECT_EQ(touched, 1);
    }
    EXPECT_EQ(Get(Block(), C::mb_Attack_Hit), 1);
    const std::vector<AI_Message> once = Hurts(plain);
    ASSERT_EQ(once.size(), 1u) << "two frames, one hurt";
    EXPECT_EQ(once[0].sender, me);
    EXPECT_FLOAT_EQ(once[0].f1, 15.0f) << "the active weapon's value is the damage";
    EXPECT_EQ((once[0].i1 >> 11) & 0x7, 5) << "zone 5";
    // The second Hurts call of the test, so two frames have run by now: 2 direct sweeps + 2 frame
    // sweeps = 4. Swapping it with the call for the plain victim would change the number.
    const std::vector<AI_Message> every = Hurts(always);
    // The two sweeps above, and the frame track's sweep of the active slot in each of the two frames run.
    ASSERT_EQ(every.size(), 4u);
    EXPECT_FLOAT_EQ(every[1].f1, 10000.0f);
    EXPECT_TRUE(Hurts(never).empty());
    EXPECT_EQ(GetAt(Block(), C::mao_Attack_Hits, 0), RefOf(plain));
    EXPECT_EQ(GetAt(Block(), C::mao_Attack_Hits, 1), kNoObject) << "only hurt-once actors are listed";
    // Starts at 1 so that the 0 below shows the call clears it when there is no blade.
    std::int32_t touched = 1;
    C::fn_Attack_HitActors(me, &touched, kNoObject);
    EXPECT_EQ(touched, 0);
}

TEST_F(CrowMasterWeaponTest, ASwingOfActionTwentyHitsHardOnlyFromAQuarterOn)
{
    OBJ_GameObject* victim = Victim(0.5f, 1);
    Set(Block(), C::mo_Target, RefOf(victim));
    SetAt(Block(), C::mai_Attachment_State, 0, 1);
    SetAt(Block(), C::mai_Attachment_Weapon, 0, 15);
    // This object gets no blade zones, so the frames' sweeps of the active slot add no hurts and
    // each case counts only its direct call.
    SetAt(Block(), C::mao_Attachment, 0, RefOf(Plain()));
    struct Case
    {
        std::int32_t action;
        float frame; // of 40
        std::int32_t strength;
        std::int32_t late;
    };
    // Action 20 changes at a quarter of its 40 frames, the quarter included: 5/40 = 0.125 gives
    // strength 0 and late 1, 10/40 = 0.25 gives 5 and 2. Action 21 has strength 5 from frame 0,
    // and action 12 stays at 0 even at 30/40.
    const Case cases[] = {{20, 5.0f, 0, 1}, {20, 10.0f, 5, 2}, {21, 0.0f, 5, 0}, {12, 30.0f, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " frame " << c.frame);
        const std::size_t before = Hurts(victim).size();
        AI_Act_SetAction(object, c.action);
        kit->PlayTrack(40, c.frame);
        // Sent without a sweep, so the once-an-attack rule does not hold back the same victim's
        // hurt in the later cases.
        C::fn_Attack_SendHurt(me, RefOf(victim));
        const std::vector<AI_Message> hurts = Hurts(victim);
        ASSERT_EQ(hurts.size(), before + 1);
        // The strength sits in bits 8 to 10 of the message word and the late value in bits 19 and
        // 20, so both are shifted down and masked before comparing.
        EXPECT_EQ((hurts.back().i1 >> 8) & 0x7, c.strength);
        EXPECT_EQ((hurts.back().i1 >> 19) & 0x3, c.late);
    }
}

} // namespace crowmaster_weapon_test
