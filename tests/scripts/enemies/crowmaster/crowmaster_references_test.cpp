// The CrowMaster forgets an object that leaves the game, by the object's model or by the variable that
// names it.
#include "tests/scripts/enemies/crowmaster/crowmaster_fixture.h"

#include "scripts/enemies/brute/enemies_fxcarrier_model.h"
#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/coordination/weapon_model.h"

#include <gtest/gtest.h>

namespace crowmaster_references_test
{
using namespace crowmaster_fixture;

// Calls the CrowMaster's reference removal with an object that is about to leave and checks which
// variables let go of it. Weapons, spawners and effect carriers are given their real models here,
// and other objects are plain ones found by the variable that names them. Each test first stores
// the references by hand, then removes them one call at a time and reads the block after each
// call. One call clears one variable, so an object named twice needs two calls.
class CrowMasterReferencesTest : public CrowMasterTest
{
protected:
    void SetUp() override
    {
        // The list is replaced, not extended, and this happens before the base set-up so that the
        // three models are in it by then.
        extraModels = {&scripts::Weapon::kModel, &scripts::Enemies_Spawner::kModel,
                       &scripts::Enemies_FXCarrier::kModel};
        CrowMasterTest::SetUp();
        Init();
    }
};

TEST_F(CrowMasterReferencesTest, AWeaponLeavesTheHandOrTheSlotAndOwnedObjectsLeaveTheirVariable)
{
    OBJ_GameObject* held = QuietActor(scripts::Weapon::kModel);
    OBJ_GameObject* slotted = QuietActor(scripts::Weapon::kModel);
    OBJ_GameObject* spawner = QuietActor(scripts::Enemies_Spawner::kModel);
    OBJ_GameObject* effect = QuietActor(scripts::Enemies_FXCarrier::kModel);
    Set(Block(), C::mo_Weapon_Held, RefOf(held));
    SetAt(Block(), C::mao_Attachment, 0, RefOf(slotted));
    // A state other than 0 lets the test see that only the slot's object is cleared and its state
    // is left as it was.
    SetAt(Block(), C::mai_Attachment_State, 0, 2);
    Set(Block(), C::mo_Spawner, RefOf(spawner));
    Set(Block(), C::mo_HitFX, RefOf(effect));
    // The slotted weapon is also made the target. This shows that removing a weapon goes through
    // the hand and the slots and doesn't reach the target variable.
    Set(Block(), C::mo_Target, RefOf(slotted));

    C::fn_Reference_Remove(me, RefOf(slotted));
    EXPECT_EQ(GetAt(Block(), C::mao_Attachment, 0), kNoObject);
    EXPECT_EQ(GetAt(Block(), C::mai_Attachment_State, 0), 2) << "the slot's state stays";
    EXPECT_EQ(Get(Block(), C::mo_Weapon_Held), RefOf(held));
    EXPECT_EQ(Get(Block(), C::mo_Target), RefOf(slotted)) << "a weapon is looked for only as a weapon";
    C::fn_Reference_Remove(me, RefOf(held));
    EXPECT_EQ(Get(Block(), C::mo_Weapon_Held), kNoObject);
    C::fn_Reference_Remove(me, RefOf(spawner));
    EXPECT_EQ(Get(Block(), C::mo_Spawner), kNoObject);
    C::fn_Reference_Remove(me, RefOf(effect));
    EXPECT_EQ(Get(Block(), C::mo_HitFX), kNoObject);
}

TEST_F(CrowMasterReferencesTest, OtherObjectsLeaveTheFirstVariableNamingThemElseAreReported)
{
    OBJ_GameObject* player = Puppet();
    OBJ_GameObject* smoke = Plain();
    OBJ_GameObject* stranger = Plain();
    // The player variable holds the main actor's fixed reference and the target holds the puppet's
    // own. Both lead to the same object, so a removal has to compare the objects and not just the
    // stored values.
    Set(Block(), C::mo_Player, kMainActor);
    Set(Block(), C::mo_Target, RefOf(player));
    Set(Block(), C::mo_FX_RobeSmoke, RefOf(smoke));

    C::fn_Reference_Remove(me, RefOf(player));
    EXPECT_EQ(Get(Block(), C::mo_Player), kNoObject) << "reference 1 names the main actor";
    EXPECT_EQ(Get(Block(), C::mo_Target), RefOf(player)) << "only the first";
    // The player variable is empty by now, so the same call finds the target as the next variable
    // that names the puppet.
    C::fn_Reference_Remove(me, RefOf(player));
    EXPECT_EQ(Get(Block(), C::mo_Target), kNoObject);
    C::fn_Reference_Remove(me, RefOf(smoke));
    EXPECT_EQ(Get(Block(), C::mo_FX_RobeSmoke), kNoObject);

    // Emptied so that the report checked below can only come from the stranger, an object that no
    // variable names.
    m_diagnostics.clear();
    C::fn_Reference_Remove(me, RefOf(stranger));
    EXPECT_TRUE(Reported("Object Model Type is NOT supported"));
    // An empty reference has no expected result here; the call just has to return.
    C::fn_Reference_Remove(me, kNoObject);
}

// The objects its data and messages gave it (teleport points, the level's destination, the cinematic's
// link and action source, the soul's companion) are forgotten too: a later step would follow their
// addresses.
TEST_F(CrowMasterReferencesTest, TheObjectsItsDataAndMessagesGaveItAreForgottenToo)
{
    // Each variable is tried alone with a new object, so a failure points to that variable, which
    // the trace names by its byte offset.
    for (const Var<ObjRef> held :
         {C::mo_Teleport_Level1, C::mo_Teleport_Level2, C::mo_Teleport_Level3, C::mo_Teleport_Destination,
          C::mo_CinematicLink, C::mo_Cinematic_ActionSource, C::mo_Soul_Companion})
    {
        SCOPED_TRACE(testing::Message() << "variable at byte " << held.offset);
        OBJ_GameObject* leaving = Plain();
        Set(Block(), held, RefOf(leaving));
        m_diagnostics.clear();
        C::fn_Reference_Remove(me, RefOf(leaving));
        EXPECT_EQ(Get(Block(), held), kNoObject);
        // An object that isn't found is reported, as the stranger is in the test above, so the
        // missing report shows that the variable was recognised.
        EXPECT_FALSE(Reported("Object Model Type is NOT supported"));
    }
}

} // namespace crowmaster_references_test
