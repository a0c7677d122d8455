// The player's weapon layer: the colliders' activation and the hit list kept parallel and packed, the
// trails by index and slot, the glow held by several reasons, and where the two weapons sit.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/world.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_actorcomm.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_proberoom.h"
#include "tests/support/channel_objects.h"
#include "tests/support/profile_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace scripts;

namespace talvan_weapons_test
{
// Fixture for the hit list, the collider activation and the glow. The helpers read the player's
// instance fields directly, so a test sees the stored arrays rather than the answer of another
// weapon function.
class TalvanWeaponsTest : public TalvanProbeTest
{
protected:
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        // The base set-up has to come first because the clear addresses the player through m_ref.
        // Clearing gives the unused slots the (kNoObject, -1) pattern that Hits() insists on past
        // the count.
        Talvan::fn_ClearWeaponHitList(m_ref);
    }
    // The live hit entries as (object, collider), and whether every slot past them is (0, -1).
    std::vector<std::pair<ObjRef, std::int32_t>> Hits() const
    {
        std::vector<std::pair<ObjRef, std::int32_t>> hits;
        const std::int32_t count = Get(m_instance, Talvan::mi_HitCount);
        // The loop is bounded by the list size and not by the count, so a count of 40 still reads
        // no further than the arrays and simply treats each slot as live.
        for (std::int32_t i = 0; i < Talvan::kHitListSize; ++i)
        {
            const ObjRef object = GetAt(m_instance, Talvan::mao_HitObjects, i);
            const std::int32_t weapon = GetAt(m_instance, Talvan::mai_HitWeapons, i);
            if (i < count)
            {
                hits.emplace_back(object, weapon);
            }
            else
            {
                // These are EXPECT checks because gtest's ASSERT macros return without a value and
                // cannot be used in a function that returns one. A stale slot is therefore
                // reported and the live entries are still returned.
                EXPECT_EQ(object, kNoObject) << "slot " << i;
                EXPECT_EQ(weapon, -1) << "slot " << i;
            }
        }
        return hits;
    }
    // Adds an entry that the test needs to be accepted. A refusal, such as from a full list, fails
    // here and not later in a confusing comparison.
    void Hit(ObjRef object, std::int32_t weapon)
    {
        std::int32_t added = 0;
        Talvan::fn_AddWeaponHit(m_ref, &added, object, weapon);
        EXPECT_EQ(added, 1);
    }
    // Collider i as a fresh object with a zone set (none for a null entry).
    std::vector<OBJ_GameObject*> Colliders(std::initializer_list<bool> present)
    {
        std::vector<OBJ_GameObject*> colliders;
        std::int64_t i = 0;
        for (const bool here : present)
        {
            OBJ_GameObject* collider = here ? m_room->AddMover({0.0f, 0.0f, 0.0f}, 0.1f) : nullptr;
            SetAt(m_instance, Talvan::mao_WeaponColliders, i++, RefOf(collider));
            colliders.push_back(collider);
        }
        return colliders;
    }
    // A collider hits while bit 0x8 of its zone mask A is set. This is separate from
    // mai_WeaponActive, and the tests below depend on the two being able to differ. Callers pass
    // only colliders that were created, not the null entries.
    static bool Hitting(OBJ_GameObject* collider) { return (AI_Col_GetZoneMaskA(collider) & 0x8) != 0; }
    std::int32_t Active(std::int64_t i) const { return GetAt(m_instance, Talvan::mai_WeaponActive, i); }
};

TEST_F(TalvanWeaponsTest, TheHitListStaysParallelAndPackedThroughAddsAndRemovals)
{
    const ObjRef a = RefOf(Plain());
    const ObjRef b = RefOf(Plain());
    const ObjRef c = RefOf(Plain());
    // The four adds give (a,0) (b,1) (a,1) (c,0). Collider 1 owns the two middle entries, so
    // removing its hits must close a gap inside the list and keep the order of the rest.
    Hit(a, 0);
    Hit(b, 1);
    Hit(a, 1); // the same object hit by another collider needs its own entry
    Hit(c, 0);
    std::int32_t out = 0;
    // An entry is identified by object and collider together: a is in the list for colliders 0 and
    // 1, yet still counts as new for collider 2.
    Talvan::fn_IsNotInWeaponHitList(m_ref, &out, a, 2);
    EXPECT_EQ(out, 1);
    Talvan::fn_IsNotInWeaponHitList(m_ref, &out, a, 1);
    EXPECT_EQ(out, 0);
    Talvan::fn_RemoveWeaponHits(m_ref, 1);
    EXPECT_EQ(Hits(), (std::vector<std::pair<ObjRef, std::int32_t>>{{a, 0}, {c, 0}}));

    // A collider holding the last three live entries loses them all; the earlier ones stay in place.
    Hit(b, 2);
    Hit(c, 2);
    Hit(a, 2);
    Talvan::fn_RemoveWeaponHits(m_ref, 2);
    EXPECT_EQ(Hits(), (std::vector<std::pair<ObjRef, std::int32_t>>{{a, 0}, {c, 0}}));

    // Two entries are left, so eight more bring the count to ten and fill the list. The same pair
    // is accepted eight times, which shows that adding does not look for duplicates; a caller that
    // wants one entry per pair has to ask fn_IsNotInWeaponHitList first.
    for (int i = 0; i < 8; ++i)
    {
        Hit(b, 1);
    }
    Talvan::fn_AddWeaponHit(m_ref, &out, c, 1);
    EXPECT_EQ(out, 0) << "the eleventh hit";
    EXPECT_EQ(Get(m_instance, Talvan::mi_HitCount), 10);

    // A count the data pushed past the list is taken as full, never read past.
    Set(m_instance, Talvan::mi_HitCount, 40);
    Talvan::fn_AddWeaponHit(m_ref, &out, c, 1);
    EXPECT_EQ(out, 0);
    // The removal has to bring the count back to a true one as well: ten real entries less the
    // eight of collider 1 leaves 2. Hits() would fail on the emptied slots if the count stayed
    // near 40.
    Talvan::fn_RemoveWeaponHits(m_ref, 1);
    EXPECT_EQ(Hits(), (std::vector<std::pair<ObjRef, std::int32_t>>{{a, 0}, {c, 0}}));

    Talvan::fn_ClearWeaponHitList(m_ref);
    EXPECT_TRUE(Hits().empty());
}

// Each case starts with the present colliders switched on and the same four hits, makes one
// activation call, then compares three separate results: the active flags, the zone bits and the
// remaining hits. Switching on drops the old hits of the colliders concerned, while switching off
// drops them only when clear is set.
TEST_F(TalvanWeaponsTest, ActivationSwitchesTheHittingBitAndTheHitsOfEachCollider)
{
    struct Case
    {
        const char* what;
        bool secondPresent;
        // Index -1 addresses the three colliders at once. Other values outside 0 to 2 must change
        // nothing, which the last two cases check on both sides of the range.
        std::int32_t index;
        std::int32_t active;
        std::int32_t clear;
        std::vector<std::int32_t> flags;    // mai_WeaponActive after
        std::vector<bool> hitting;          // the zone bit of colliders 0 and 2 after
        std::vector<std::int32_t> hitsLeft; // colliders of the live entries after
    };
    // In the -1 case the hits of colliders 0 and 2 go, but both entries of the absent collider 1
    // stay, leaving {1, 1}. Its flag must read 0 although the case before left it at 1, so
    // activation writes the flag of an absent collider too.
    const Case cases[] = {
        {"activating collider 1 forgets only its hits", true, 1, 1, 0, {1, 1, 1}, {true, true}, {0, 2}},
        {"-1 with collider 1 absent", false, -1, 1, 0, {1, 0, 1}, {true, true}, {1, 1}},
        {"off without clear keeps hitting", true, 0, 0, 0, {0, 1, 1}, {true, true}, {0, 1, 1, 2}},
        {"off with clear stops and forgets", true, 2, 0, 1, {1, 1, 0}, {true, false}, {0, 1, 1}},
        {"an index past the colliders", true, 3, 0, 1, {1, 1, 1}, {true, true}, {0, 1, 1, 2}},
        {"an index below -1", true, -2, 0, 1, {1, 1, 1}, {true, true}, {0, 1, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<OBJ_GameObject*> colliders = Colliders({true, c.secondPresent, true});
        Talvan::fn_SetWeaponActivation(m_ref, -1, 1, 0); // every collider present on and hitting
        // Entries left over from the case before would otherwise mix with the four added below,
        // and the expected lists assume exactly those four.
        Talvan::fn_ClearWeaponHitList(m_ref);
        const ObjRef victim = RefOf(Plain());
        Hit(victim, 0);
        Hit(victim, 1);
        Hit(victim, 2);
        // The second hit of collider 1 sits behind that of collider 2, so the entries to remove
        // are not next to each other: 0, 1, 2, 1 must become 0, 2.
        Hit(victim, 1);
        Talvan::fn_SetWeaponActivation(m_ref, c.index, c.active, c.clear);
        for (std::int64_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(Active(i), c.flags[static_cast<std::size_t>(i)]) << "collider " << i;
        }
        EXPECT_EQ(Hitting(colliders[0]), c.hitting[0]);
        // The expected list has only two values, for colliders 0 and 2, because collider 1 may be
        // null and then has no zone to ask. Hence index 1 here goes with collider 2.
        EXPECT_EQ(Hitting(colliders[2]), c.hitting[1]);
        std::vector<std::int32_t> left;
        for (const auto& hit : Hits())
        {
            left.push_back(hit.second);
        }
        // Sorting makes the comparison one of which entries remain and how many, whatever their
        // order. The expected lists are written in ascending order for this reason.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.hitsLeft);
    }
}

// Going idle and ceasing to hit are two steps. The simple call only lowers the active flag;
// fn_DeactivateIdleWeapons later finds the colliders with a lowered flag, clears their hitting bit
// and drops their hits.
TEST_F(TalvanWeaponsTest, AnIdleColliderStopsHittingOnlyWhenTheIdleOnesAreDeactivated)
{
    const std::vector<OBJ_GameObject*> colliders = Colliders({true, true, false});
    Talvan::fn_SetWeaponActivation(m_ref, -1, 1, 0);
    Hit(m_ref, 0);
    Hit(m_ref, 1);
    // Collider 0 is now idle but keeps its zone bit and its hit entry, so until the deactivation
    // runs it still hits and still remembers whom it has hit.
    Talvan::fn_SetWeaponActivationSimple(m_ref, 0, 0);
    EXPECT_TRUE(Hitting(colliders[0]));
    EXPECT_EQ(Hits().size(), 2u);
    Talvan::fn_DeactivateIdleWeapons(m_ref);
    EXPECT_FALSE(Hitting(colliders[0]));
    EXPECT_TRUE(Hitting(colliders[1])) << "still active";
    EXPECT_EQ(Hits(), (std::vector<std::pair<ObjRef, std::int32_t>>{{m_ref, 1}}));
}

TEST_F(TalvanWeaponsTest, TheSpecialAttacksAreTheOddActionsFrom795To803)
{
    // The range runs two past each end, so it covers the odd neighbours 793 and 805 as well as the
    // even numbers in between. Only 795, 797, 799, 801 and 803 may answer 1.
    for (std::int32_t action = 793; action <= 805; ++action)
    {
        std::int32_t out = -1;
        Talvan::fn_IsSpecialAttackAction(m_ref, &out, action);
        EXPECT_EQ(out, action >= 795 && action <= 803 && action % 2 == 1) << action;
    }
}

// Each weapon has a word with one bit per reason. Switching on adds the given bits and switching
// off removes only those, so the word reaches 0 once the last reason has let go.
TEST_F(TalvanWeaponsTest, SeveralReasonsHoldTheGlowTogether)
{
    struct Step
    {
        std::int32_t on, drawType, bits;
        std::int32_t mainWord, secondWord;
    };
    // No second weapon is set, so its word has to stay 0 even for draw type 3, which addresses
    // both weapons.
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
    // The steps build on each other and cannot be reordered. The main word goes 0x1, then 0x1 |
    // 0x4 = 0x5, then 0x4 once 0x1 is dropped, then 0, then 0x2, and the invalid draw type leaves
    // that 0x2 alone.
    const Step steps[] = {
        {1, 1, 0x1, 0x1, 0}, {1, 1, 0x4, 0x5, 0}, {0, 1, 0x1, 0x4, 0},
        {0, 1, 0x4, 0, 0},   {1, 3, 0x2, 0x2, 0}, // draw type 3 with only the main weapon held
        {1, 4, 0x8, 0x2, 0},                      // an invalid draw type touches nothing
    };
    for (const Step& s : steps)
    {
        Talvan::fn_Weapon_ActiveGlowOnTrail(m_ref, s.on, s.drawType, s.bits);
        EXPECT_EQ(Get(m_instance, Talvan::mi_MainWeaponFxFlags), s.mainWord);
        EXPECT_EQ(Get(m_instance, Talvan::mi_SecondWeaponFxFlags), s.secondWord);
    }
}

} // namespace talvan_weapons_test

namespace talvan_weapons_test
{
// Fixture for the hand positions of the two weapons. As the tests use them, 0 is sheathed, 1 is
// being drawn by a pose, 2 is in the hand and 3 is being sheathed by a pose. There are no weapon
// sockets here, so only the state can change.
class TalvanWeaponPosesTest : public TalvanProbeTest
{
protected:
    TalvanWeaponPosesTest()
    {
        // Set in the constructor so that the flags and the extra model are in place before any
        // SetUp runs.
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&Weapon::kModel};
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        // The second weapon is a real Weapon actor because the tests write its mi_WeaponType. For
        // the main weapon a plain object is enough.
        m_second = Actor(Weapon::kModel, false);
        Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
        Set(m_instance, Talvan::mo_SecondWeapon, RefOf(m_second));
    }
    void TearDown() override
    {
        // The kit was built on m_player, so it has to go before the base fixture takes the player
        // down.
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    std::int32_t Main() const { return Get(m_instance, Talvan::mi_MainWeaponHandPos); }
    std::int32_t Second() const { return Get(m_instance, Talvan::mi_SecondWeaponHandPos); }

    std::unique_ptr<TestActionKit> m_kit;
    OBJ_GameObject* m_second = nullptr;
};

TEST_F(TalvanWeaponPosesTest, SheathingPlaysTheLayerPoseOfTheWeaponAndItsEndPutsItBack)
{
    struct Case
    {
        const char* what;
        std::int32_t kind; // the second weapon's
        std::int32_t flag;
    };
    const Case cases[] = {{"a light weapon", 1, 0},
                          {"a light weapon, flagged", 0, 1},
                          {"a heavy weapon", 2, 0},
                          {"a heavy weapon, flagged", 5, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setVar<std::int32_t>(m_second, "mi_WeaponType", c.kind);
        // Each case leaves the position at 3, so it is put back in the hand first; otherwise the
        // next case would pass without anything having happened.
        Set(m_instance, Talvan::mi_SecondWeaponHandPos, 2);
        Talvan::fn_SheatheSecondWeapon(m_ref, c.flag);
        EXPECT_EQ(Second(), 3);
    }
    Set(m_instance, Talvan::mi_MainWeaponHandPos, 2);
    Talvan::fn_SheatheMainWeaponBySide(m_ref, 1);
    EXPECT_EQ(Main(), 3);
    // Both weapons are at 3 here, the second one from the last case of the loop. Ending the layer
    // poses does not finish the sheathing: the weapons return to 2, in the hand.
    Talvan::fn_EndWeaponLayerPoses(m_ref);
    EXPECT_EQ(Main(), 2);
    EXPECT_EQ(Second(), 2);

    // A weapon drawn by a pose has the pose cleared, for both weapons at once.
    Set(m_instance, Talvan::mi_MainWeaponHandPos, 1);
    Set(m_instance, Talvan::mi_SecondWeaponHandPos, 1);
    // Called for the main weapon alone, yet the second goes from 1 to 0 as well. A draw pose that
    // is cut short ends at 0 and not at 2, unlike the sheathe pose above.
    Talvan::fn_SheatheMainWeapon(m_ref, 505);
    EXPECT_EQ(Main(), 0);
    EXPECT_EQ(Second(), 0);
    // Sheathed weapons, and no weapon, stay as they are.
    Talvan::fn_SheatheMainWeapon(m_ref, 505);
    Talvan::fn_SheatheSecondWeapon(m_ref, 0);
    EXPECT_EQ(Main(), 0);
    EXPECT_EQ(Second(), 0);
    // Position 2 is the one from which the held main weapon went to 3 earlier, so staying at 2
    // shows that the missing object stopped the call.
    Set(m_instance, Talvan::mo_MainWeapon, kNoObject);
    Set(m_instance, Talvan::mi_MainWeaponHandPos, 2);
    Talvan::fn_SheatheMainWeapon(m_ref, 505);
    EXPECT_EQ(Main(), 2);
}

TEST_F(TalvanWeaponPosesTest, ASnapToAnUnknownPositionOrOfNoWeaponMovesNothing)
{
    // The three pairs are an unknown position above the range, a draw type that names no weapon,
    // and an unknown position below the range. In each the other argument is valid, so only the
    // bad one can be the cause.
    for (const auto& [position, drawType] : {std::pair{2, 1}, std::pair{1, 4}, std::pair{-1, 3}})
    {
        SCOPED_TRACE(position);
        // A snap that works leaves 2 or 0, so starting from 1 makes even a partly performed one
        // visible.
        Set(m_instance, Talvan::mi_MainWeaponHandPos, 1);
        Set(m_instance, Talvan::mi_SecondWeaponHandPos, 1);
        Talvan::fn_SnapSword(m_ref, position, drawType);
        EXPECT_EQ(Main(), 1);
        EXPECT_EQ(Second(), 1);
    }
    // Without the skeleton's sockets the weapons stay where they were.
    Talvan::fn_SnapSword(m_ref, 1, 3);
    // Both arguments are valid this time. The position is still 1 from the last case, so a snap
    // that finds no socket must not record the weapon as drawn.
    EXPECT_EQ(Main(), 1);
}

// The player's skeleton with the weapon sockets: hands 50 (second) and 51 (main), sheaths 60 (main), 65 and
// 66 (second, light and heavy).
class TalvanWeaponSocketsTest : public TalvanWeaponPosesTest
{
protected:
    void SetUp() override
    {
        TalvanWeaponPosesTest::SetUp();
        // The base fixture creates the main weapon without keeping a pointer, so it is looked up
        // again from the reference stored on the player.
        m_main = ObjectOf(Get(m_instance, Talvan::mo_MainWeapon));
        m_channels = std::make_unique<ChannelObjects>(
            m_player, std::vector<std::pair<int, OBJ_GameObject*>>{
                          {50, Plain()}, {51, Plain()}, {60, Plain()}, {65, Plain()}, {66, Plain()}});
        // A draw records the clock's time and a sheathing records 0. The clock needs a value other
        // than 0 for the two to be told apart.
        TIM_Clock.realTimeSeconds = 5.0f;
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the sockets hang on the player, which the base
        // TearDown takes away.
        m_channels.reset();
        TalvanWeaponPosesTest::TearDown();
    }
    OBJ_GameObject* Socket(int id) const { return m_channels->Of(id); }

    OBJ_GameObject* m_main = nullptr;
    std::unique_ptr<ChannelObjects> m_channels;
};

// Position 1 puts a weapon into its hand socket and leaves hand position 2; position 0 puts it on
// its sheath and leaves 0. Draw type 1 is the main weapon, 2 the second and 3 both. Only the
// second weapon's sheath depends on its kind: 65 for kind 1, 66 for kind 2.
TEST_F(TalvanWeaponSocketsTest, TheSnapPutsEachWeaponOnItsHandOrSheathSocketAndKeepsItsHandPosition)
{
    struct Case
    {
        const char* what;
        std::int32_t kind; // the second weapon's
        int sheath;        // the second weapon's sheath socket
    };
    for (const Case& c : {Case{"a light second weapon", 1, 65}, Case{"a heavy second weapon", 2, 66}})
    {
        SCOPED_TRACE(c.what);
        setVar<std::int32_t>(m_second, "mi_WeaponType", c.kind);
        Talvan::fn_SnapSword(m_ref, 1, 3);
        EXPECT_EQ(AI_Obj_GetFatherOrNull(m_main), Socket(51));
        EXPECT_EQ(AI_Obj_GetFatherOrNull(m_second), Socket(50));
        EXPECT_EQ(Main(), 2);
        EXPECT_EQ(Second(), 2);
        EXPECT_EQ(Get(m_instance, Talvan::mf_MainWeaponDrawTime), 5.0f) << "drawn now";
        Talvan::fn_SnapSword(m_ref, 0, 3);
        EXPECT_EQ(AI_Obj_GetFatherOrNull(m_main), Socket(60));
        EXPECT_EQ(AI_Obj_GetFatherOrNull(m_second), Socket(c.sheath));
        EXPECT_EQ(Main(), 0);
        EXPECT_EQ(Second(), 0);
        EXPECT_EQ(Get(m_instance, Talvan::mf_MainWeaponDrawTime), 0.0f);
    }
    // Each draw type moves its own weapon only.
    Talvan::fn_SnapSword(m_ref, 1, 1);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_main), Socket(51));
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_second), Socket(66));
    EXPECT_EQ(Second(), 0);
    Talvan::fn_SnapSword(m_ref, 1, 2);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_second), Socket(50));
    EXPECT_EQ(Second(), 2);
}

// The hand position is the authority here: the check moves the weapon to the socket that fits the
// position and leaves the position as it was. Its two arguments choose the main and the second
// weapon separately.
TEST_F(TalvanWeaponSocketsTest, TheSocketCheckMovesAWeaponWhoseSocketDisagreesWithItsHandPosition)
{
    setVar<std::int32_t>(m_second, "mi_WeaponType", 1);
    // Sheathed by the state but in the hand socket, and drawn by the state but on the sheath.
    Talvan::fn_SnapSword(m_ref, 1, 1);
    Talvan::fn_SnapSword(m_ref, 0, 2);
    // The snaps above wrote positions that match their sockets, 2 and 0. Writing the opposite
    // values straight into the fields creates the mismatch without moving a weapon.
    Set(m_instance, Talvan::mi_MainWeaponHandPos, 0);
    Set(m_instance, Talvan::mi_SecondWeaponHandPos, 2);
    Talvan::fn_CheckWeaponSockets(m_ref, 0, 0);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_main), Socket(51)) << "neither asked";
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_second), Socket(65));
    Talvan::fn_CheckWeaponSockets(m_ref, 1, 1);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_main), Socket(60));
    EXPECT_EQ(Main(), 0);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_second), Socket(50));
    EXPECT_EQ(Second(), 2);
    // Where they agree nothing moves.
    Talvan::fn_CheckWeaponSockets(m_ref, 1, 1);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_main), Socket(60));
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_second), Socket(50));
}

TEST_F(TalvanWeaponSocketsTest, TheSlot2ObjectGoesToItsBodyPlaceAndTheResnapKeepsEveryWeaponOnItsFather)
{
    // The place number picks the father: 6 is the hand effector and 1 the foot effector, while 3
    // gives none. The hand goes first so that the call with 3 has a father to keep.
    OBJ_GameObject* slot2 = Plain();
    MapObject(kSlot2ObjectKey, slot2);
    OBJ_GameObject* foot = Plain();
    OBJ_GameObject* hand = Plain();
    setVar<ObjRef>(m_player, "mo_Foot1Effector", RefOf(foot));
    Set(m_instance, Talvan::mo_Hand1Effector, RefOf(hand));
    setVar<MATH_Vector>(m_player, "mv_FootProbeOffset", MATH_Vector{0.0f, 0.25f, 0.0f});

    Talvan::fn_AttachSlot2ObjectToBody(m_ref, 6);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(slot2), hand);
    Talvan::fn_AttachSlot2ObjectToBody(m_ref, 3);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(slot2), hand) << "no new father: it keeps its own";
    Talvan::fn_AttachSlot2ObjectToBody(m_ref, 1);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(slot2), foot);
    MATH_Vector at{};
    // The foot sits at y 0, as the check after the resnap confirms, so the 0.25 comes entirely
    // from mv_FootProbeOffset.
    AI_Obj_GetPosition(slot2, &at);
    EXPECT_NEAR(at.y, 0.25f, 1e-5f) << "at the foot probe offset";

    Talvan::fn_SnapSword(m_ref, 1, 1);
    // Leaves the second weapon without a father for certain. The resnap must pass over it and must
    // not look for a socket to hang it on.
    AI_Obj_DetachFromFather(m_second);
    // The resnap puts an object on its father's origin and drops the offset it was attached with:
    // slot2 moves from y 0.25 to 0 while its father remains the foot.
    Talvan::fn_ResnapWeaponsToFathers(m_ref);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(slot2), foot);
    AI_Obj_GetPosition(slot2, &at);
    EXPECT_NEAR(at.y, 0.0f, 1e-5f) << "on its father's origin";
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_main), Socket(51));
    EXPECT_EQ(AI_Obj_GetFatherOrNull(m_second), nullptr);
}

} // namespace talvan_weapons_test

namespace talvan_weapons_test
{
constexpr std::uint32_t kSwordKey = 0x13013841;
constexpr std::uint32_t kClassFiveKey = 0x3300E634;
constexpr std::uint32_t kSlot2Key = 0x33000A12;

// Fixture for questions asked by slot: 0 is the main weapon, 1 the second and 2 the mapped slot 2
// object. The queries tell a main weapon by identity, either as a mapped object or by its place
// among the collected weapons, so plain objects will do.
class TalvanWeaponQueriesTest : public TalvanTest
{
protected:
    TalvanWeaponQueriesTest() { m_otherModels = {&Weapon::kModel, &Global::kModel}; }
    void SetUp() override
    {
        // Starts from ScriptTest directly and opens the scene here, because the scene has to be
        // given the keys that MapObject fills in below.
        ScriptTest::SetUp();
        OpenPlayerScene({kSwordKey, kClassFiveKey, kSlot2Key, Global::kObjectKey});
        ParticleGlobal();
        m_sword = Plain();
        m_classFive = Plain();
        m_slot2 = Plain();
        MapObject(kSwordKey, m_sword);
        MapObject(kClassFiveKey, m_classFive);
        MapObject(kSlot2Key, m_slot2);
        // The index in m_collected equals the collected slot on the player, and the tests use it
        // for both.
        for (std::int64_t i = 0; i < 8; ++i)
        {
            m_collected.push_back(Plain());
            SetAt(m_instance, Talvan::mao_CollectedWeapons, i, RefOf(m_collected.back()));
        }
    }
    void TearDown() override { TalvanTest::TearDown(); }
    // A second weapon of the kind with its own damage factor, a whole number of its data.
    void Second(std::int32_t kind, std::int32_t factor)
    {
        OBJ_GameObject* weapon = Actor(Weapon::kModel, false);
        setVar<std::int32_t>(weapon, "mi_WeaponType", kind);
        setVar<std::int32_t>(weapon, "mi_Value240", factor);
        Set(m_instance, Talvan::mo_SecondWeapon, RefOf(weapon));
    }
    float Factor(std::int32_t slot)
    {
        // Starts at -1 so that a call which writes nothing cannot pass for a factor of 0.
        float out = -1.0f;
        Talvan::fn_GetWeaponDamageFactor(m_ref, &out, slot);
        return out;
    }

    std::vector<OBJ_GameObject*> m_collected;
    OBJ_GameObject* m_sword = nullptr;
    OBJ_GameObject* m_classFive = nullptr;
    OBJ_GameObject* m_slot2 = nullptr;
};

// With the main weapon at collected slot n, slot 0 takes the damage entry of n alone. Slots 1 and
// 2 take the entry before it when that of n is 0, and slot 1 also multiplies by the second
// weapon's own factor.
TEST_F(TalvanWeaponQueriesTest, TheDamageFactorFallsBackToThePreviousCollectedSlotForSlotsOneAndTwo)
{
    struct Case
    {
        const char* what;
        std::int32_t collected; // the main weapon's collected slot, -1 not collected, -2 none
        std::int32_t damage;    // at the collected slot
        std::int32_t previous;  // at the slot before it
        float slot0, slot1, slot2, slot3;
    };
    // The second weapon's factor is 3. In the first case entry 3 is 0 and entry 2 is 4, so slot 1
    // gives 4 * 3 = 12 and slot 2 gives 4, while slot 0 stays 0. In the second case the entry's
    // own 2 wins over the 4 before it: 2, 6 and 2. Collected slot 0 has nothing before it, so it
    // must give 0.
    const Case cases[] = {
        {"an empty entry after a filled one", 3, 0, 4, 0.0f, 12.0f, 4.0f, 0.0f},
        {"a filled entry", 3, 2, 4, 2.0f, 6.0f, 2.0f, 0.0f},
        {"an empty first entry", 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f},
        {"not collected", -1, 5, 5, 0.0f, 0.0f, 0.0f, 0.0f},
        {"no main weapon", -2, 5, 5, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    Second(2, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (std::int64_t i = 0; i < 8; ++i)
        {
            // The unused entries hold 5 and not 0, so reading a wrong one shows up as 5 or 15. It
            // also renews the entries that the case before changed.
            SetAt(m_instance, Talvan::mai_WeaponDamage, i, 5);
        }
        if (c.collected >= 0)
        {
            SetAt(m_instance, Talvan::mai_WeaponDamage, c.collected, c.damage);
            if (c.collected > 0)
            {
                SetAt(m_instance, Talvan::mai_WeaponDamage, c.collected - 1, c.previous);
            }
        }
        const ObjRef main = c.collected >= 0    ? RefOf(m_collected[static_cast<std::size_t>(c.collected)])
                            : c.collected == -1 ? RefOf(Plain())
                                                : kNoObject;
        Set(m_instance, Talvan::mo_MainWeapon, main);
        EXPECT_FLOAT_EQ(Factor(0), c.slot0);
        EXPECT_FLOAT_EQ(Factor(1), c.slot1);
        EXPECT_FLOAT_EQ(Factor(2), c.slot2);
        EXPECT_FLOAT_EQ(Factor(3), c.slot3);
    }
}

TEST_F(TalvanWeaponQueriesTest, SlotQueriesAnswerByTheWeaponOfTheSlot)
{
    // The start value is neither kNoObject nor a reference the test expects, so the first check
    // proves that a refused index writes an answer.
    ObjRef out = 7;
    Talvan::fn_GetCollectedWeapon(m_ref, &out, 0, 8);
    EXPECT_EQ(out, kNoObject) << "index 8 reads nothing";
    Talvan::fn_GetCollectedWeapon(m_ref, &out, 1, 2);
    EXPECT_EQ(out, kNoObject) << "the flag";
    Talvan::fn_GetCollectedWeapon(m_ref, &out, 0, 2);
    EXPECT_EQ(out, RefOf(m_collected[2]));

    std::int32_t kind = -1;
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(m_sword));
    Talvan::fn_GetWeaponKindOfSlot(m_ref, &kind, 0);
    EXPECT_EQ(kind, 4);
    // Without a second weapon slot 1 does not answer 0 while the sword is held: it gives the same
    // 4 as slot 0. Once a second weapon is set, its own mi_WeaponType decides, which is the 3
    // below.
    Talvan::fn_GetWeaponKindOfSlot(m_ref, &kind, 1);
    EXPECT_EQ(kind, 4) << "slot 1 without a second weapon";
    Talvan::fn_GetWeaponKindOfSlot(m_ref, &kind, 2);
    EXPECT_EQ(kind, 5);
    Second(3, 1);
    Talvan::fn_GetWeaponKindOfSlot(m_ref, &kind, 1);
    EXPECT_EQ(kind, 3);

    std::int32_t weaponClass = -1;
    Talvan::fn_GetWeaponClass(m_ref, &weaponClass, 0);
    EXPECT_EQ(weaponClass, 0);
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(m_classFive));
    Talvan::fn_GetWeaponClass(m_ref, &weaponClass, 0);
    EXPECT_EQ(weaponClass, 5);

    // Collected slot 6 links the next answers: it is the index into mai_WeaponStatA, which gives
    // 11, and the result of fn_GetMainWeaponSlot. Slot 1 must overwrite the 11 with 0 and not
    // leave it standing.
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(m_collected[6]));
    SetAt(m_instance, Talvan::mai_WeaponStatA, 6, 11);
    std::int32_t stat = -1;
    Talvan::fn_GetWeaponStatA(m_ref, &stat, 0);
    EXPECT_EQ(stat, 11);
    Talvan::fn_GetWeaponStatA(m_ref, &stat, 1);
    EXPECT_EQ(stat, 0);
    std::int32_t slot = -2;
    Talvan::fn_GetMainWeaponSlot(m_ref, &slot);
    EXPECT_EQ(slot, 6);

    float value = 0.0f;
    Set(m_instance, Talvan::mf_DefaultDamageValue, 9.0f);
    // A negative index must not reach into a table; it gives mf_DefaultDamageValue.
    Talvan::fn_GetDamageValue(m_ref, &value, -3);
    EXPECT_EQ(value, 9.0f);
}

TEST_F(TalvanWeaponQueriesTest, TheCombatManagerTakesTheMainActorsWeaponOfTheSlot)
{
    // The player has to be the main actor for the combat manager to answer with the player's
    // weapon of the slot.
    AI_Glob_SetObject(m_player, 0);
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(m_collected[1]));
    ObjRef out = kNoObject;
    Combat_Manager::fno_ActorInteraction_TakeWeapon(RefOf(Plain()), &out, m_ref, 0);
    EXPECT_EQ(out, RefOf(m_collected[1]));
    Talvan::fn_GetWeaponObject(m_ref, &out, 2);
    EXPECT_EQ(out, RefOf(m_slot2));
    Talvan::fn_GetWeaponObject(m_ref, &out, 3);
    EXPECT_EQ(out, kNoObject);
}

TEST_F(TalvanWeaponQueriesTest, ImpactEffectsPlayAtTheWeaponButNeverForASword)
{
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(m_sword));
    Talvan::fn_PlayWeaponImpactEffects(m_ref, 0);
    // Taking the entries also empties the record, so each later check sees only the effects of the
    // call just before it.
    EXPECT_TRUE(TakeParticleEntries().empty());
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(m_collected[0]));
    Talvan::fn_PlayWeaponImpactEffects(m_ref, 0);
    const std::vector<ParticleEntry> sparks = TakeParticleEntries();
    // An ASSERT, because the next lines read sparks[0] and must not run on an empty list.
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(sparks[0].kind, 1) << "a weapon hit's";
    EXPECT_EQ(sparks[0].index, 4) << "material 64";
    EXPECT_EQ(TakeRumbleRequests(), 1) << "one request queued, and the hold extended";
    Talvan::fn_PlayWeaponImpactEffects(m_ref, 2);
    EXPECT_EQ(TakeParticleEntries().size(), 1u);
    EXPECT_EQ(TakeRumbleRequests(), 0) << "slot 2 has no rumble";
    Talvan::fn_PlayWeaponImpactEffects(m_ref, 1);
    EXPECT_TRUE(TakeParticleEntries().empty()) << "no second weapon";
}

} // namespace talvan_weapons_test

namespace talvan_weapons_test
{
// Fixture for taking and letting go of weapons. It gives the player none at the start, because the
// setters themselves and the fields they keep in step are what is tested.
class TalvanWeaponSlotsTest : public TalvanProbeTest
{
protected:
    TalvanWeaponSlotsTest()
    {
        m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED;
        m_otherModels = {&Weapon::kModel};
    }
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanProbeTest::TearDown();
    }
    std::unique_ptr<TestActionKit> m_kit;
};

TEST_F(TalvanWeaponSlotsTest, TakingAMainWeaponPutsTheOldOneAwayAndRecordsTheFind)
{
    // The flags are compared as whole words, so a bit left set beforehand would spoil both
    // comparisons.
    ClearProfileFlags();
    OBJ_GameObject* first = Plain();
    OBJ_GameObject* second = Plain();
    SetAt(m_instance, Talvan::mao_CollectedWeapons, 7, RefOf(second));
    Talvan::fn_SetMainWeapon(m_ref, RefOf(first));
    EXPECT_EQ(Get(m_instance, Talvan::mo_MainWeapon), RefOf(first));
    // Taking a main weapon also fills collider 0 and trail object 0. These must follow
    // mo_MainWeapon, or hits and trails would still belong to the old weapon.
    EXPECT_EQ(GetAt(m_instance, Talvan::mao_WeaponColliders, 0), RefOf(first));
    EXPECT_EQ(GetAt(m_instance, Talvan::mao_TrailObjects, 0), RefOf(first));
    EXPECT_EQ(ProfileFlags(), (std::vector<std::uint32_t>{0, 0, 0, 0})) << "not a collected weapon";
    // 0x103 lacks bit 0x4, so 0x107 after the change shows both that the glow bit was added for
    // slot 7 and that the bits already there were kept.
    Set(m_instance, Talvan::mi_MainWeaponFxFlags, 0x103);
    Talvan::fn_SetMainWeapon(m_ref, RefOf(second));
    EXPECT_NE(first->secondFlags & 0x200000u, 0u) << "the old one is out of the update";
    EXPECT_EQ(Get(m_instance, Talvan::mi_MainWeaponFxFlags), 0x107) << "slot 7 glows";
    EXPECT_EQ(ProfileFlags(), (std::vector<std::uint32_t>{0, 0, 0, 1u << 29})) << "slot 7's weapon found: flag 61";
    Talvan::fn_SetMainWeapon(m_ref, kNoObject);
    EXPECT_EQ(Get(m_instance, Talvan::mo_MainWeapon), RefOf(second)) << "0 takes nothing";
}

// The weapon taken learns that the player holds it and leaves the list of weapons lying about; let go of,
// it is free again; one that an enemy took since is only forgotten.
TEST_F(TalvanWeaponSlotsTest, TheSecondWeaponLearnsItsHolderAndOneOwnedBySomeoneElseIsOnlyForgotten)
{
    OBJ_GameObject* weapon = Actor(Weapon::kModel, false);
    OBJ_GameObject* enemy = Plain();
    // Marked as registered beforehand so that the 0 after the weapon is taken is a real change.
    setVar<std::int32_t>(weapon, "mi_Registered", 1);
    Talvan::fn_SetSecondWeapon(m_ref, RefOf(weapon), 1);
    EXPECT_EQ(Get(m_instance, Talvan::mo_SecondWeapon), RefOf(weapon));
    EXPECT_EQ(Get(m_instance, Talvan::mb_HasSecondWeapon), 1);
    ObjRef holder = kNoObject;
    Weapon::fni_GetMainHolder(RefOf(weapon), &holder);
    EXPECT_EQ(holder, m_ref) << "held in the player's main hold";
    EXPECT_EQ(var<std::int32_t>(weapon, "mi_Registered"), 0) << "no longer lying about";

    Weapon::fn_MainHold_Set(RefOf(weapon), RefOf(enemy)); // an enemy took it
    // The player's slot, collider 1 and the has-weapon flag are emptied in any case, but the hold
    // on the weapon is released only if the player is still its holder. Releasing it regardless
    // would take the weapon from the enemy.
    Talvan::fn_SetSecondWeapon(m_ref, kNoObject, 0);
    Weapon::fni_GetMainHolder(RefOf(weapon), &holder);
    EXPECT_EQ(holder, RefOf(enemy)) << "the enemy's hold stays";
    EXPECT_EQ(Get(m_instance, Talvan::mo_SecondWeapon), kNoObject);
    EXPECT_EQ(GetAt(m_instance, Talvan::mao_WeaponColliders, 1), kNoObject);
    EXPECT_EQ(Get(m_instance, Talvan::mb_HasSecondWeapon), 0);

    Talvan::fn_SetSecondWeapon(m_ref, RefOf(weapon), 1);
    Talvan::fn_SetSecondWeapon(m_ref, kNoObject, 0);
    Weapon::fni_GetMainHolder(RefOf(weapon), &holder);
    EXPECT_EQ(holder, kNoObject) << "the player's own is let go";
    EXPECT_EQ(var<std::int32_t>(weapon, "mi_MainApplied"), 0);
    // Letting go clears mi_MainApplied and leaves the reference in mo_MainHolder.
    // fni_GetMainHolder answers none in that state, so code that wants to know the holder should
    // ask it and not read the field.
    EXPECT_EQ(var<std::uint32_t>(weapon, "mo_MainHolder"), m_ref) << "without the flag the holder is kept";
}

// From 3 a draw gives 2 at once, since the weapon has not left the hand; from 0 it starts the draw
// pose, 1. A weapon already being drawn or in the hand stays as it is.
TEST_F(TalvanWeaponSlotsTest, DrawingInASheathePoseOnlyEndsThePose)
{
    Set(m_instance, Talvan::mo_MainWeapon, RefOf(Plain()));
    struct Case
    {
        std::int32_t from, to;
    };
    for (const Case& c : {Case{3, 2}, Case{0, 1}, Case{1, 1}, Case{2, 2}})
    {
        Set(m_instance, Talvan::mi_MainWeaponHandPos, c.from);
        Talvan::fn_DrawMainWeaponBySide(m_ref, 0);
        EXPECT_EQ(Get(m_instance, Talvan::mi_MainWeaponHandPos), c.to) << c.from;
    }
    std::int32_t value = 0;
    Talvan::fn_GetMainWeaponTableValue(m_ref, &value, 0);
    EXPECT_EQ(value, 10) << "an uncollected main weapon";
}

// A scene destroys the second weapon the player holds (a generated copy): its removal has its holders forget
// it, which lets the player's slot go through fn_SetSecondWeapon with 0, and nothing reads it afterwards.
TEST_F(TalvanWeaponSlotsTest, AHeldSecondWeaponThatIsDestroyedIsLetGoFirst)
{
    // The current world is a global that outlives this test, so the old one is remembered here and
    // put back at the end.
    WOR_World* previous = WOR_CurrentWorld;
    WOR_CurrentWorld = World();
    OBJ_GameObject* pattern = Actor(Weapon::kModel, false, OBJ_ID_AI);
    OBJ_GameObject* copy = AI_Obj_Duplicate(pattern, {0.0f, 0.0f, 0.0f}, nullptr);
    ASSERT_NE(copy, nullptr);
    Talvan::fn_SetSecondWeapon(m_ref, RefOf(copy), 1);
    // Must come before the destruction: the player's slot still refers to the copy, and letting go
    // has to reach the weapon while it exists.
    Talvan::fn_ForgetObject(m_ref, RefOf(copy)); // what the weapon's removal asks of its holders
    EXPECT_EQ(Get(m_instance, Talvan::mo_SecondWeapon), kNoObject);
    AI_Obj_Destroy(copy);
    AI_Obj_ClearDestroyedList();
    // From here the copy is gone. Letting go again, updating the hidden flag and asking for the
    // kind must all work from the empty slot, and the kind comes out as 0.
    Talvan::fn_SetSecondWeapon(m_ref, kNoObject, 0);
    Talvan::fn_UpdateWeaponHiddenFlag(m_ref);
    std::int32_t kind = -1;
    Talvan::fn_GetWeaponKindOfSlot(m_ref, &kind, 1);
    EXPECT_EQ(kind, 0);
    WOR_CurrentWorld = previous;
}

} // namespace talvan_weapons_test
