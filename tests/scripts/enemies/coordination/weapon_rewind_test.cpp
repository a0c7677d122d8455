/*
 * These tests check how a weapon brings its holders and its registration back in line after a
 * rewind. The held flags stand for what the rewind restored and the applied copies for what the
 * others were last told; bhv_RewindRestore compares them, tells the holders and brings the copies
 * up to date. It does so only while the recorder is in its finishing state, which a RecorderScope
 * sets. One test runs a table of cases through the holders' log and the player's hand, the other
 * covers the registration.
 */
#include "tests/scripts/enemies/coordination/weapon_fixture.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_model.h"

#include <gtest/gtest.h>

#include <map>

using namespace scripts;
using weapon_fixture::HolderCall;
using weapon_fixture::HolderCalls;
using weapon_fixture::RecorderScope;
using weapon_fixture::WeaponTest;

namespace weapon_rewind_test
{
using namespace scripts::Weapon;
// The recorder state under which the restore reconciles; outside it, flags, copies and holders
// stay as they are.
constexpr int kRewindFinishing = 5;
// The glow state of a Silhouette's weapon slot.
constexpr auto kSilhouetteGlow = RunOf<std::int32_t>(Silhouette::kVars, "mai_Attachment_Mode");

// Held flags and applied copies in the order main, spare, grip, worn.
struct Flags
{
    std::int32_t main, spare, grip, worn;
};

class WeaponRewindTest : public WeaponTest
{
protected:
    // Both sets are written freely so that they can disagree: held 0 with applied 1 is a hold the
    // rewind took away, held 1 with applied 0 one it brought back.
    void SetFlags(AI_Instance* self, const Flags& held, const Flags& applied)
    {
        Set(self, mi_MainHeld, held.main);
        Set(self, mi_SpareHeld, held.spare);
        Set(self, mi_GripHeld, held.grip);
        Set(self, mi_WornHeld, held.worn);
        Set(self, mi_MainApplied, applied.main);
        Set(self, mi_SpareApplied, applied.spare);
        Set(self, mi_GripApplied, applied.grip);
        Set(self, mi_WornApplied, applied.worn);
    }
    void Restore(OBJ_GameObject* weapon)
    {
        // The behaviour takes no object, so the Procedure supplies the weapon it runs for. The
        // result is 1000 whether or not anything was reconciled.
        Procedure frame(RefOf(weapon));
        EXPECT_EQ(bhv_RewindRestore(), 1000);
    }
};

// What the main actor holds in his hand after the rewind: the weapon, nothing, or what he held before.
enum class Hand
{
    // The weapon is in his hand before the restore and must still be there afterwards.
    Untouched,
    // His hand starts empty and must hold the weapon afterwards.
    Weapon,
    // The weapon starts in his hand and must be gone from it.
    Empty
};

// One case per branch, each chosen by what the rewind restored; the holders told are the test fighters
// (a, b) and the main actor, the player himself, who takes the weapon back into his hand or lets go of it.
TEST_F(WeaponRewindTest, EachBranchTellsTheHoldersWhatChangedAndTheCopiesFollowTheFlags)
{
    struct Case
    {
        // Only labels the failure messages; the branch taken follows from the flags and the
        // flight.
        const char* branch;
        bool inFlight;
        Flags held;
        Flags applied;
        bool mainIsPlayer;
        bool spareIsSilhouette;
        // Order counts, and only test fighters appear: the player and a Silhouette are checked
        // through their own variables.
        std::vector<std::string> calls; // "forget a", "add b", ...
        Hand hand;
        // This does not simply mirror the held flags: in N nothing is held, yet the spare, grip
        // and worn holders stay set.
        Flags holdersAfter; // 1 where the kind's holder is still set
    };
    // T and N have the same flags, all applied and none held, and make the same four calls; they
    // differ in the flight, and with it T clears the worn holder while N keeps it. In S the grip
    // holder is told to add as well, although its flag is 0 on both sides. In G the log stays
    // empty because the spare holder is a Silhouette, and in W the grip holder is cleared without
    // a "forget".
    const Case cases[] = {
        {"T",
         true,
         {0, 0, 0, 0},
         {1, 1, 1, 1},
         false,
         false,
         {"forget spare", "forget grip", "forget worn", "forget main"},
         Hand::Untouched,
         {0, 1, 1, 0}},
        {"M",
         false,
         {1, 0, 0, 0},
         {0, 1, 0, 1},
         true,
         false,
         {"forget spare", "forget worn"},
         Hand::Weapon,
         {1, 1, 1, 0}},
        {"S",
         false,
         {0, 1, 0, 0},
         {1, 0, 0, 1},
         true,
         false,
         {"forget worn", "add grip", "add spare"},
         Hand::Empty,
         {0, 1, 1, 0}},
        {"G", false, {0, 0, 1, 0}, {0, 1, 0, 0}, false, true, {}, Hand::Untouched, {1, 1, 0, 0}},
        {"W",
         false,
         {0, 0, 0, 1},
         {0, 1, 1, 0},
         false,
         false,
         {"forget spare", "add worn"},
         Hand::Untouched,
         {1, 1, 0, 1}},
        {"N",
         false,
         {0, 0, 0, 0},
         {1, 1, 1, 1},
         false,
         false,
         {"forget spare", "forget grip", "forget worn", "forget main"},
         Hand::Untouched,
         {0, 1, 1, 1}},
    };
    // Set before the first Puppet call, so that the main actor runs the model whose
    // mo_SecondWeapon the cases read.
    puppetModel = &Talvan::kModel;
    RecorderScope recorder(kRewindFinishing);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.branch);
        OBJ_GameObject* weapon = NewWeapon();
        AI_Instance* self = Of(weapon);
        const ObjRef w = RefOf(weapon);
        const ObjRef main = c.mainIsPlayer ? RefOf(Puppet()) : RefOf(Holder());
        const ObjRef spare = RefOf(c.spareIsSilhouette ? Actor(scripts::Silhouette::kModel) : Holder());
        // A Silhouette holding the weapon as a spare in its slot lets it go.
        if (c.spareIsSilhouette)
        {
            // All three arrays are indexed by the weapon's own mi_SpareSlot, so the Silhouette's
            // side agrees with what the weapon believes before the restore.
            SetAt(InstanceOf(spare), scripts::Silhouette::mao_Attachment, Get(self, mi_SpareSlot), w);
            SetAt(InstanceOf(spare), scripts::Silhouette::mai_Attachment_InUse, Get(self, mi_SpareSlot), 1);
            SetAt(InstanceOf(spare), kSilhouetteGlow, Get(self, mi_SpareSlot), 1);
        }
        const ObjRef grip = RefOf(Holder());
        const ObjRef worn = RefOf(Holder());
        // Turns logged references into the names used in the table; at() throws for a holder that
        // is not one of the four, so a stray call fails the test.
        const std::map<ObjRef, std::string> names = {{main, "main"}, {spare, "spare"}, {grip, "grip"}, {worn, "worn"}};
        // For the player the weapon stores kMainActor, not his object's reference;
        // fni_GetMainHolder further down must still answer with that reference.
        Set(self, mo_MainHolder, c.mainIsPlayer ? kMainActor : main);
        Set(self, mo_SpareHolder, spare);
        Set(self, mo_GripHolder, grip);
        Set(self, mo_WornHolder, worn);
        SetFlags(self, c.held, c.applied);
        if (c.inFlight)
        {
            // The block ends this Procedure before Restore opens its own for the same weapon.
            Procedure frame(w);
            AI_Flow_SwitchTrack(2, ThrownFlightFunction());
        }
        // He holds the weapon unless the rewind should give it back to him.
        AI_Instance* player = AI_InstanceOfObject(Puppet());
        // Each case starts from the opposite of the change it expects, so a restore that did
        // nothing would fail both Weapon and Empty.
        Set(player, Talvan::mo_SecondWeapon, c.hand == Hand::Weapon ? kNoObject : w);
        // Emptied last, so that only calls made by the restore are compared.
        HolderCalls().clear();
        Restore(weapon);
        EXPECT_EQ(Get(player, Talvan::mo_SecondWeapon), c.hand == Hand::Empty ? kNoObject : w);

        std::vector<std::string> calls;
        for (const HolderCall& call : HolderCalls())
        {
            EXPECT_EQ(call.object, w);
            calls.push_back(call.what + " " + names.at(call.holder));
        }
        EXPECT_EQ(calls, c.calls);
        if (c.hand == Hand::Weapon)
        {
            ObjRef holder = kNoObject;
            Weapon::fni_GetMainHolder(w, &holder);
            EXPECT_EQ(holder, RefOf(Puppet())) << "taken back into his hand, the weapon's main hold is his";
        }
        // Whatever the branch, the copies end equal to the held flags; in S, for example, main
        // goes from 1 to 0 and spare from 0 to 1.
        EXPECT_EQ(Get(self, mi_MainApplied), c.held.main);
        EXPECT_EQ(Get(self, mi_SpareApplied), c.held.spare);
        EXPECT_EQ(Get(self, mi_GripApplied), c.held.grip);
        EXPECT_EQ(Get(self, mi_WornApplied), c.held.worn);
        EXPECT_EQ(Get(self, mo_MainHolder) != kNoObject, c.holdersAfter.main != 0);
        EXPECT_EQ(Get(self, mo_SpareHolder) != kNoObject, c.holdersAfter.spare != 0);
        EXPECT_EQ(Get(self, mo_GripHolder) != kNoObject, c.holdersAfter.grip != 0);
        EXPECT_EQ(Get(self, mo_WornHolder) != kNoObject, c.holdersAfter.worn != 0);
        if (c.spareIsSilhouette)
        {
            EXPECT_EQ(GetAt(InstanceOf(spare), scripts::Silhouette::mao_Attachment, Get(self, mi_SpareSlot)),
                      kNoObject);
            EXPECT_EQ(GetAt(InstanceOf(spare), kSilhouetteGlow, Get(self, mi_SpareSlot)), 0) << "its glow off";
        }
    }
}

TEST_F(WeaponRewindTest, TheRegistrationFollowsTheRestoredFlagOnlyAtTheRewindsEnd)
{
    OBJ_GameObject* weapon = NewWeapon();
    ASSERT_EQ(TypedCount(), 1);
    // Only the flag changes, as after a rewind: the manager still lists the weapon until a restore
    // reconciles the two.
    Set(Of(weapon), mi_Registered, 0);
    // Every hold differs from its copy, so a restore that reconciled too early would show in the
    // log and in mi_MainApplied.
    SetFlags(Of(weapon), {0, 0, 0, 0}, {1, 1, 1, 1});
    Set(Of(weapon), mo_MainHolder, RefOf(Holder()));
    Restore(weapon);
    EXPECT_EQ(TypedCount(), 1) << "outside a rewind's end nothing is reconciled";
    EXPECT_TRUE(HolderCalls().empty());
    EXPECT_EQ(Get(Of(weapon), mi_MainApplied), 1);

    // Lasts to the end of the test and so covers both restores below, one for each direction.
    RecorderScope recorder(kRewindFinishing);
    Restore(weapon);
    EXPECT_EQ(TypedCount(), 0);
    EXPECT_EQ(Get(Of(weapon), mi_RegisteredApplied), 0);
    // The reverse case: the flag is back while the weapon is off the manager's list, so the
    // restore must register it again.
    Set(Of(weapon), mi_Registered, 1);
    Restore(weapon);
    EXPECT_EQ(TypedCount(), 1);
}

} // namespace weapon_rewind_test
