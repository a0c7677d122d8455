// What the enemies carry: the weapon hung on the first holder and dropped to fall on its own, the second
// holder, the attachment slots' refusals and release, and the remains template spent by its first use.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/boss_fights/sivrena_held.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/enemies/crowmaster/crowmaster_held.h"
#include "scripts/enemies/silhouette/silhouette_held.h"

#include <gtest/gtest.h>

namespace held_objects_test
{
using namespace navigation_fixture;
namespace SV = scripts::Sivrena;
namespace W = scripts::Weapon;

// Checks how an enemy's references to carried things follow the objects themselves. Each test
// writes the references a script expects straight into the actor's instance block, calls the
// script function on the actor's reference, then reads back the block and the scene hierarchy. The
// boss made in SetUp serves the weapon and attachment tests, while the remains test makes an actor
// for each of its models. Several closing calls have no expectation after them: they only have to
// return when the slot, object or template is already gone.
class HeldObjectsTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        // The weapon's model joins the list before the base SetUp runs, and the boss is made only
        // after it.
        extraModels.push_back(&W::kModel);
        NavigationTest::SetUp();
        boss = Make(stated_models::kSivrena, {2.0f, 2.0f, 0.0f});
    }
    // The name is looked up in the given model's layout and the result applied to the actor's
    // block, so the model must be the one the actor was made from.
    template <class T> T Read(OBJ_GameObject* actor, const ModelDescription& model, const char* name)
    {
        return Get(AI_InstanceOfObject(actor), StatedVar<T>(model, name));
    }
    template <class T> void Write(OBJ_GameObject* actor, const ModelDescription& model, const char* name, T value)
    {
        Set(AI_InstanceOfObject(actor), StatedVar<T>(model, name), value);
    }
    // Whether the weapon's main hold is taken.
    std::int32_t MainHeld(OBJ_GameObject* weapon)
    {
        return Get(AI_InstanceOfObject(weapon), scripts::VarOf<std::int32_t>(W::kVars, "mi_MainHeld"));
    }

    OBJ_GameObject* boss = nullptr;
};

TEST_F(HeldObjectsTest, AWeaponHangsOnTheFirstHolderAndADropLetsItFall)
{
    const auto& m = stated_models::kSivrena;
    OBJ_GameObject* hand = Plain();
    Write(boss, m, "mo_Weapon_Hand", RefOf(hand));
    OBJ_GameObject* weapon = Actor(W::kModel, false);
    SV::fn_Weapon_AttachToHand(RefOf(boss), RefOf(weapon));
    EXPECT_EQ(Read<ObjRef>(boss, m, "mo_Held"), RefOf(weapon));
    EXPECT_EQ(AI_Obj_GetFatherOrNull(weapon), hand);
    EXPECT_EQ(MainHeld(weapon), 1) << "the weapon knows its holder";

    // Passing no object takes the drop path: the carried reference is cleared and the weapon's own
    // hold goes back from 1 to 0, so both sides agree.
    SV::fn_Weapon_AttachToHand(RefOf(boss), kNoObject);
    EXPECT_EQ(Read<ObjRef>(boss, m, "mo_Held"), kNoObject) << "0 only drops";
    EXPECT_EQ(MainHeld(weapon), 0);

    // With the hand reference emptied, the next attach still records the weapon as held but gives
    // it no father, and its main hold stays 0.
    Write(boss, m, "mo_Weapon_Hand", kNoObject);
    OBJ_GameObject* loose = Actor(W::kModel, false);
    SV::fn_Weapon_AttachToHand(RefOf(boss), RefOf(loose));
    EXPECT_EQ(Read<ObjRef>(boss, m, "mo_Held"), RefOf(loose)) << "no holder: carried all the same";
    EXPECT_EQ(AI_Obj_GetFatherOrNull(loose), nullptr) << "and placed nowhere";
    EXPECT_EQ(MainHeld(loose), 0);

    OBJ_GameObject* second = Plain();
    Write(boss, m, "mo_Weapon_SecondHolder", RefOf(second));
    // The last argument decides: 0 leaves the weapon without a father, 1 hangs it on the second
    // holder. Neither changes which weapon is held.
    SV::fn_Hold_Attach(RefOf(boss), 0);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(loose), nullptr) << "not asked";
    SV::fn_Hold_Attach(RefOf(boss), 1);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(loose), second);
    EXPECT_EQ(Read<ObjRef>(boss, m, "mo_Held"), RefOf(loose)) << "still the one carried";
}

TEST_F(HeldObjectsTest, AWeaponRemovedWhileCarriedIsOnlyForgotten)
{
    const auto& m = stated_models::kSivrena;
    Write(boss, m, "mo_Weapon_Hand", RefOf(Plain()));
    OBJ_GameObject* weapon = Actor(W::kModel, false);
    SV::fn_Weapon_AttachToHand(RefOf(boss), RefOf(weapon));
    // The weapon goes while mo_Held still names it, so the drop below meets a reference to a
    // destroyed object and must clear it all the same.
    AI_Obj_Destroy(weapon);
    SV::fn_Weapon_AttachToHand(RefOf(boss), kNoObject);
    EXPECT_EQ(Read<ObjRef>(boss, m, "mo_Held"), kNoObject);
}

TEST_F(HeldObjectsTest, AnAttachmentNeedsItsChannelAndItsReleaseEmptiesTheSlotOnlyOnceDestroyed)
{
    const auto& m = stated_models::kSivrena;
    AI_Instance* block = AI_InstanceOfObject(boss);
    const auto slots = scripts::Run<ObjRef>{StatedVar<ObjRef>(m, "mao_Attachment").offset, 5};
    const auto states = scripts::Run<std::int32_t>{StatedVar<std::int32_t>(m, "mai_FX_State").offset, 5};
    const auto glow = scripts::Run<std::int32_t>{StatedVar<std::int32_t>(m, "mai_Attachment_Mode").offset, 5};
    m_diagnostics.clear();
    SV::fn_Attachment_Create(RefOf(boss), 1, 40, RefOf(Plain()));
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"Shape Channel is not set"});
    EXPECT_EQ(GetAt(block, slots, 1), kNoObject);
    // A missing template and slot 9, beyond the five slots, are tried only to show that the calls
    // return.
    SV::fn_Attachment_Create(RefOf(boss), 1, 40, kNoObject);
    SV::fn_Attachment_Create(RefOf(boss), 9, 40, RefOf(Plain()));

    OBJ_GameObject* copy = Plain();
    // The slot is filled by hand, since creation stops at the missing channel in this test.
    SetAt(block, slots, 2, RefOf(copy));
    SetAt(block, states, 2, 2);
    m_diagnostics.clear();
    SV::fn_Attachment_Create(RefOf(boss), 2, 40, RefOf(Plain()));
    // Slot 1 reported the missing channel. Silence here shows that a filled slot is turned away
    // before that check.
    EXPECT_TRUE(m_diagnostics.empty()) << "a slot with a copy makes no second";
    SV::fn_Attachment_Release(RefOf(boss), 2, 0);
    EXPECT_EQ(GetAt(block, slots, 2), RefOf(copy)) << "kept";
    // Only a last argument of 1 empties the slot. It also returns the effect state from 2 to 0,
    // and the mode word, which the test never writes, ends at 2.
    SV::fn_Attachment_Release(RefOf(boss), 2, 1);
    EXPECT_EQ(GetAt(block, slots, 2), kNoObject);
    EXPECT_EQ(GetAt(block, states, 2), 0);
    EXPECT_EQ(GetAt(block, glow, 2), 2);
    // A second release finds the slot already empty and must cope with that.
    SV::fn_Attachment_Release(RefOf(boss), 2, 1);
}

TEST_F(HeldObjectsTest, TheRemainsTemplateIsSpentByTheFirstCallWithOrWithoutGround)
{
    struct Case
    {
        const ModelDescription* model;
        void (*spawn)(ObjRef);
        MATH_Vector at;
    };
    // The Silhouette stands at height 40 to cover the case without ground, the CrowMaster at
    // height 0 the case with it.
    const Case cases[] = {{&stated_models::kCrowMaster, scripts::CrowMaster::fn_Template_SpawnAtActor, {3, 3, 0}},
                          {&stated_models::kSilhouette, scripts::Silhouette::fn_Template_SpawnAtActor, {3, 3, 40}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* actor = Make(*c.model, c.at);
        Write(actor, *c.model, "mv_Nav_Position", c.at);
        Write(actor, *c.model, "mo_Remains_Template", RefOf(Plain()));
        Write(actor, *c.model, "mb_Grid_Active", 1);
        // The two models keep this reference under different names, so a model added to the cases
        // needs its own name here.
        const char* holder = c.model == &stated_models::kCrowMaster ? "mo_Location" : "mo_Remains_World";
        Write(actor, *c.model, holder, RefOf(Plain()));
        c.spawn(RefOf(actor));
        EXPECT_EQ(Read<ObjRef>(actor, *c.model, "mo_Remains_Template"), kNoObject);
        EXPECT_EQ(Read<std::int32_t>(actor, *c.model, "mb_Grid_Active"), 0);
        // The template is already spent, so this call runs with an empty reference.
        c.spawn(RefOf(actor));
    }
}

} // namespace held_objects_test
