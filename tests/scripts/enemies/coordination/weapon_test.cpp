/*
 * Drives the weapon script through its own functions and events, then reads back its variables and
 * what the fixture recorded: calls to holders, hurts sent, diagnostics and profile flags. A weapon
 * can be held in several kinds at once (main, grip, spare, worn), each with its own held, applied
 * and holder words. The hurt picks its sender from those words, and the removal event uses them to
 * decide which holders are told. The recordings build up over a test, so a check on an exact list
 * needs them cleared first or untouched since the start.
 */
#include "tests/scripts/enemies/coordination/weapon_fixture.h"
#include "tests/support/profile_flags.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace scripts;
using weapon_fixture::HolderCall;
using weapon_fixture::HolderCalls;
using weapon_fixture::Hurts;
using weapon_fixture::RecorderScope;
using weapon_fixture::WeaponTest;

namespace weapon_test
{
using namespace scripts::Weapon;

// The 3 given to the fixture must end up as the running durability once the start has run.
// Registration keeps two words, the wish and what was applied; with both at 1 the weapon must also
// be counted in the typed list.
TEST_F(WeaponTest, TheStartFillsTheDurabilityAndRegistersALoneWeapon)
{
    OBJ_GameObject* weapon = NewWeapon(3);
    EXPECT_EQ(Get(Of(weapon), mi_Durability), 3);
    EXPECT_EQ(Get(Of(weapon), mi_Registered), 1);
    EXPECT_EQ(Get(Of(weapon), mi_RegisteredApplied), 1);
    EXPECT_EQ(TypedCount(), 1);
    EXPECT_EQ(Get(Of(weapon), mi_CanFall), 0) << "no anchor, no fall";
}

// Consume subtracts, clamps the result to 0..INT_MAX and reports spent whenever what is left is 0.
// So 3 - 10 gives 0 and spent, and 0 - 0 is spent although nothing was taken. A negative amount
// adds: 3 - (-2) = 5. The two extreme rows need a saturating subtraction: 3 - INT_MIN would pass
// INT_MAX and stays there, while -5 - INT_MAX would fall below INT_MIN and gives 0.
TEST_F(WeaponTest, DurabilityStopsAtZeroAndReportsTheWeaponSpent)
{
    struct Case
    {
        std::int32_t durability;
        std::int32_t amount;
        std::int32_t left;
        std::int32_t spent;
    } cases[] = {{3, 1, 2, 0},       {3, 3, 0, 1}, {3, 10, 0, 1}, {0, 0, 0, 1}, {3, -2, 5, 0}, {3, INT_MIN, INT_MAX, 0},
                 {-5, INT_MAX, 0, 1}};
    OBJ_GameObject* weapon = NewWeapon();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.durability << " - " << c.amount);
        Set(Of(weapon), mi_Durability, c.durability);
        // Neither expected answer is -1, so a Consume that leaves its output unwritten fails the
        // check.
        std::int32_t spent = -1;
        fni_Durability_Consume(RefOf(weapon), &spent, c.amount);
        EXPECT_EQ(Get(Of(weapon), mi_Durability), c.left);
        EXPECT_EQ(spent, c.spent);
    }
}

// The hold kinds share one contract, so one loop runs over a table of their functions and
// variables. Set raises held and applied and stores the holder. Clear drops the two flags, and its
// second argument decides whether the holder word is wiped too.
TEST_F(WeaponTest, EachHoldKindSetsItsThreeWordsAndItsClearKeepsTheHolderUnlessForgotten)
{
    struct Kind
    {
        const char* name;
        void (*set)(ObjRef, ObjRef);
        void (*clear)(ObjRef, std::int32_t);
        Var<std::int32_t> held;
        Var<std::int32_t> applied;
        Var<std::uint32_t> holder;
    };
    // The spare setter takes a slot as a third argument. The lambda fixes it at 2 to fit the
    // common signature, and the slot is checked after the loop.
    const Kind kinds[] = {
        {"grip", fn_Grip_Set, fn_Grip_Clear, mi_GripHeld, mi_GripApplied, mo_GripHolder},
        {"worn", fn_Worn_Set, fn_Worn_Clear, mi_WornHeld, mi_WornApplied, mo_WornHolder},
        {"main", fn_MainHold_Set, fn_MainHold_Clear, mi_MainHeld, mi_MainApplied, mo_MainHolder},
        {"spare", [](ObjRef w, ObjRef h) { fn_Spare_Set(w, h, 2); }, fn_Spare_Clear, mi_SpareHeld, mi_SpareApplied,
         mo_SpareHolder},
    };
    OBJ_GameObject* weapon = NewWeapon();
    const ObjRef holder = RefOf(Holder());
    for (const Kind& k : kinds)
    {
        SCOPED_TRACE(k.name);
        AI_Instance* self = Of(weapon);
        k.set(RefOf(weapon), holder);
        EXPECT_EQ(Get(self, k.held), 1);
        EXPECT_EQ(Get(self, k.applied), 1);
        EXPECT_EQ(Get(self, k.holder), holder);
        k.clear(RefOf(weapon), 0);
        EXPECT_EQ(Get(self, k.held), 0);
        EXPECT_EQ(Get(self, k.applied), 0);
        EXPECT_EQ(Get(self, k.holder), holder) << "kept for a rewind to compare";
        // This second clear finds the kind already released and must still wipe the holder, so
        // clearing may not return early when held is 0.
        k.clear(RefOf(weapon), 1);
        EXPECT_EQ(Get(self, k.holder), kNoObject);
    }
    // The slot number outlives both clears of the spare kind; only the holder and the flags are
    // reset.
    EXPECT_EQ(Get(Of(weapon), mi_SpareSlot), 2);
}

// The stored values are there from the start, but the getters look at the hold first: 4 and 9 read
// as -1 until the main hold and the grip are set, and then come out unchanged.
TEST_F(WeaponTest, TheHeldValuesAnswerOnlyWhileTheirKindIsHeld)
{
    OBJ_GameObject* weapon = NewWeapon();
    const ObjRef w = RefOf(weapon);
    const ObjRef holder = RefOf(Holder());
    Set(Of(weapon), mi_MainValue, 4);
    Set(Of(weapon), mi_GripValue, 9);
    // Starts at a value other than the expected one, so the getter has to write kNoObject itself.
    ObjRef mainHolder = 99;
    std::int32_t mainValue = 0;
    std::int32_t gripValue = 0;
    fni_GetMainHolder(w, &mainHolder);
    fni_GetMainValue(w, &mainValue);
    fni_GetGripValue(w, &gripValue);
    EXPECT_EQ(mainHolder, kNoObject);
    EXPECT_EQ(mainValue, -1);
    EXPECT_EQ(gripValue, -1);
    fn_MainHold_Set(w, holder);
    fn_Grip_Set(w, holder);
    fni_GetMainHolder(w, &mainHolder);
    fni_GetMainValue(w, &mainValue);
    fni_GetGripValue(w, &gripValue);
    EXPECT_EQ(mainHolder, holder);
    EXPECT_EQ(mainValue, 4);
    EXPECT_EQ(gripValue, 9);
}

// The packed words of a hurt, its sender by the first holder kind that is set (a grip is never the sender),
// and the target's answer given back.
TEST_F(WeaponTest, TheHurtPacksItsCodesAndGoesToTheTargetThroughTheCombatManager)
{
    OBJ_GameObject* weapon = NewWeapon();
    const ObjRef w = RefOf(weapon);
    const ObjRef gripper = RefOf(Holder());
    const ObjRef wearer = RefOf(Holder());
    const ObjRef target = RefOf(Holder());
    // The answer given to the hurts below. Getting 7 back from fn_Hurt shows that the reply
    // travels the whole way to the caller.
    weapon_fixture::HurtAnswer() = 7;
    struct Case
    {
        const char* what;
        std::int32_t a3, a4, a5, a6, a7, a8, a9;
        std::int32_t int1, int2;
    } cases[] = {
        {"the flight's codes", 0, 1, 2, 5, 3, 1, 2, ((0 + 40 + 128 + 2048) << 8) | 0x16, 1 + (3 << 16) + (2 << 21)},
        {"codes that overflow wrap", 0, 0, 0, 0, 0, 0x7FFFFFFF, 0,
         static_cast<std::int32_t>((2048u * 0x7FFFFFFFu) << 8 | 0x16u), 0},
    };
    fn_Grip_Set(w, gripper);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Hurts().clear();
        std::int32_t answer = 0;
        fn_Hurt(w, &answer, target, c.a3, c.a4, c.a5, c.a6, c.a7, c.a8, c.a9, 12.5f, {1, 2, 3}, {0, 1, 0});
        EXPECT_EQ(answer, 7);
        ASSERT_EQ(Hurts().size(), 1u);
        const AI_Message& hurt = Hurts()[0];
        EXPECT_EQ(hurt.id, 1);
        EXPECT_EQ(hurt.sender, kNoObject) << "a grip alone sends from nobody";
        EXPECT_EQ(hurt.object, w);
        EXPECT_EQ(hurt.i1, c.int1);
        EXPECT_EQ(hurt.i2, c.int2);
        EXPECT_EQ(hurt.f1, 12.5f);
        // The two vectors change places on the way: the last argument {0, 1, 0} arrives as vec1
        // and the one before it, {1, 2, 3}, as vec2.
        EXPECT_EQ(hurt.vec1.y, 1.0f);
        EXPECT_EQ(hurt.vec2.z, 3.0f);
    }
    // The grip stays set, so the sender changes from nobody to the wearer because of the worn hold
    // alone.
    fn_Worn_Set(w, wearer);
    Hurts().clear();
    std::int32_t answer = 0;
    fn_Hurt(w, &answer, target, 0, 0, 0, 0, 0, 0, 0, 0.0f, {}, {});
    ASSERT_EQ(Hurts().size(), 1u);
    EXPECT_EQ(Hurts()[0].sender, wearer);
}

// The holders are told in the order main, grip, spare, worn; a holder of no row gets the text and the
// weapon still leaves; the registered weapon leaves the typed list.
TEST_F(WeaponTest, TheReleaseTellsEveryAppliedHolderInOrderAndUnregisters)
{
    OBJ_GameObject* weapon = NewWeapon();
    const ObjRef w = RefOf(weapon);
    const ObjRef main = RefOf(Holder());
    const ObjRef grip = RefOf(Holder());
    const ObjRef spare = RefOf(Holder());
    const ObjRef stranger = RefOf(Actor(fighter_models::kStranger));
    // The holds are set in the reverse of the order expected below, so the order of the calls
    // cannot come from the order of setting.
    fn_Worn_Set(w, stranger);
    fn_Spare_Set(w, spare, 0);
    fn_Grip_Set(w, grip);
    fn_MainHold_Set(w, main);
    // Clearing with 0 keeps the stranger in the holder word but drops the applied flag. The
    // release must go by the flag, or the stranger would be told as well.
    fn_Worn_Clear(w, 0);
    Set(universe, kIOManagerPresent, 1);
    ASSERT_EQ(TypedCount(), 1);
    m_diagnostics.clear();
    AI_RaiseEvent(weapon, kEventRemoval);
    EXPECT_EQ(HolderCalls(), (std::vector<HolderCall>{{"forget", main, w}, {"forget", grip, w}, {"forget", spare, w}}))
        << "the worn kind was cleared, its holder is not told";
    EXPECT_EQ(TypedCount(), 0);

    HolderCalls().clear();
    m_diagnostics.clear();
    // Called directly, because the removal above skipped the stranger. An actor with no row of its
    // own gets no call, just the two lines of text.
    fn_Reference_UnregisterFromActor(w, stranger);
    EXPECT_TRUE(HolderCalls().empty());
    EXPECT_EQ(m_diagnostics, (std::vector<std::string>{"MAJOR BUG: The Object AI does NOT support The DeReferencing",
                                                       "Weapon:: Reference - Unregister From Actor"}));
}

TEST_F(WeaponTest, AHolderFreedBeforeTheWeaponIsToldNothingAtItsRemoval)
{
    UseTestWorld();
    OBJ_GameObject* weapon = NewWeapon();
    const ObjRef w = RefOf(weapon);
    OBJ_GameObject* original = Holder();
    // The holder is a duplicate in the test world, so it can be destroyed and freed while the
    // original stays.
    OBJ_GameObject* holder = AI_Obj_Duplicate(original, {}, original);
    ASSERT_NE(holder, nullptr);
    fn_Grip_Set(w, RefOf(holder));
    AI_Obj_Destroy(holder);
    // Destroying only puts the object on the destroyed list; emptying the list frees it. After
    // this the grip is still applied, but its reference leads to no object.
    AI_Obj_ClearDestroyedList();
    HolderCalls().clear();
    m_diagnostics.clear();
    AI_RaiseEvent(weapon, kEventRemoval);
    EXPECT_TRUE(HolderCalls().empty());
    // A freed holder is neither told nor reported, unlike a living actor without a row, which gets
    // this text.
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Weapon:: Reference - Unregister From Actor"), 0);
}

// A world's close empties its removed objects last, so a weapon's removal may come after the game-state
// object's: the freed object counts as none and the universe's state decides the unregistering.
TEST_F(WeaponTest, AGameStateObjectFreedBeforeTheWeaponCountsAsNoneAtItsRemoval)
{
    UseTestWorld();
    OBJ_GameObject* original = Holder();
    OBJ_GameObject* state = AI_Obj_Duplicate(original, {}, original);
    ASSERT_NE(state, nullptr);
    MapObject(kGameStateKey, state);
    OBJ_GameObject* weapon = NewWeapon();
    Set(universe, kIOManagerPresent, 1);
    ASSERT_EQ(TypedCount(), 1);
    AI_Obj_Destroy(state);
    AI_Obj_ClearDestroyedList();
    AI_RaiseEvent(weapon, kEventRemoval);
    EXPECT_EQ(TypedCount(), 0) << "the universe has the interactive-object manager up: the weapon leaves the list";
}

// The first release tells the holder and sets mo_Holder to none, so the second finds nobody to
// tell. Without that reset the list would hold two entries.
TEST_F(WeaponTest, TheCombatManagerForgetsTheHolderOnce)
{
    OBJ_GameObject* weapon = NewWeapon();
    const ObjRef holder = RefOf(Holder());
    fn_Holder_Set(RefOf(weapon), holder);
    fn_Holder_Release(RefOf(weapon));
    fn_Holder_Release(RefOf(weapon));
    EXPECT_EQ(HolderCalls(), (std::vector<HolderCall>{{"forget", holder, RefOf(weapon)}}));
    EXPECT_EQ(Get(Of(weapon), mo_Holder), kNoObject);
}

TEST_F(WeaponTest, ABlockSoundIsPlayedOnlyWhenTheWeaponHasOne)
{
    OBJ_GameObject* weapon = NewWeapon();
    m_diagnostics.clear();
    fn_BlockSound_Play(RefOf(weapon));
    EXPECT_EQ(m_diagnostics, (std::vector<std::string>{"Weapon Debug: No BlockSound to play"}));
}

// Id 5 sets bit 5 of the third flag word, 1 << 5 = 32, while 0 and -1 leave the flags alone. The
// hold is not cleared between the rows, so the recording must happen on every set, even when the
// same actor already holds the weapon.
TEST_F(WeaponTest, TheMainActorTakingTheWeaponRecordsItsCinematicId)
{
    OBJ_GameObject* weapon = NewWeapon();
    for (std::int32_t id : {0, -1, 5})
    {
        SCOPED_TRACE(id);
        ClearProfileFlags();
        Set(Of(weapon), mi_CinematicId, id);
        fn_MainHold_Set(RefOf(weapon), RefOf(Puppet()));
        EXPECT_EQ(ProfileFlags(), (std::vector<std::uint32_t>{0, 0, id == 5 ? 1u << 5 : 0u, 0}));
    }
}

} // namespace weapon_test

namespace weapon_test
{

// A held weapon removed and destroyed while the frames run (the removal raises event 6): its holder is
// told once, and the frames go on.
TEST_F(WeaponTest, AHeldWeaponDestroyedMidRunIsForgottenByItsHolder)
{
    OBJ_GameObject* weapon = NewWeapon();
    // Both references are taken up front, since the final check runs after the weapon object is
    // destroyed.
    const ObjRef w = RefOf(weapon);
    const ObjRef holder = RefOf(Holder());
    fn_Grip_Set(w, holder);
    Frames(2);
    AI_RaiseEvent(weapon, kEventRemoval);
    AI_Obj_Destroy(weapon);
    Frames(3);
    // Checked after the destruction and three more frames, so telling the holder again at any of
    // those points would show as an extra entry.
    EXPECT_EQ(HolderCalls(), (std::vector<HolderCall>{{"forget", holder, w}}));
}

} // namespace weapon_test
