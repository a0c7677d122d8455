// Duplicate, destroy and the destroyed list, deactivation and suspension.
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"

#include "engine/loading/bigfile.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/broadphase.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "tests/support/ai_run_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/big_archive_file.h"
#include "tests/support/big_golden.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace aiobjlife_test
{
// Checks how objects are duplicated, destroyed, switched off and suspended, and what their AI is
// told about it. The event functions append to g_events, so a test can compare which events ran,
// on which object and in what order. Destroying takes two steps: the object leaves the world at
// once and is remembered, and AI_Obj_ClearDestroyedList later frees it if it was generated at run
// time. TearDown therefore empties that list first, then takes the fixture's own objects out of
// the world and frees the plain ones.
constexpr std::uint32_t kUpdateOff = 0x200000;
// Destroying a level object sets this together with kUpdateOff, whereas AI_Obj_SetUpdateDisabled
// is checked on kUpdateOff alone.
constexpr std::uint32_t kDeactivated = 0x400000;

// The journal is global because event functions take no arguments; the object comes from
// AI_CurObject and the number is the event's slot.
std::vector<std::pair<OBJ_GameObject*, int>> g_events;

// Slot 5, which runs before the start event in slot 4: a woken object journals 5, then 4.
int OnWake()
{
    g_events.emplace_back(AI_CurObject, 5);
    return 1000;
}

int OnStart()
{
    g_events.emplace_back(AI_CurObject, 4);
    return 1000;
}

int OnRemoval()
{
    g_events.emplace_back(AI_CurObject, 6);
    return 1000;
}

// Takes the place of OnWake in slot 5 and destroys its own object in the middle of waking it. It
// journals first, so the event is recorded although the object ends there.
int EndSelf()
{
    g_events.emplace_back(AI_CurObject, 5);
    AI_Obj_Destroy(AI_CurObject);
    return 1000;
}

class ObjLifeTest : public AiRunTest
{
protected:
    void SetUp() override
    {
        AiRunTest::SetUp();
        // The journal outlives a test, so entries of an earlier one must go.
        g_events.clear();
        WOR_CurrentWorld = World();
    }

    void TearDown() override
    {
        // Frees the generated objects still waiting on the list while the current world is set.
        // Copies are in neither vector, so this is the only place that frees what a test left
        // there.
        AI_Obj_ClearDestroyedList();
        // Runs for every entered object whatever its state, so a test may leave it active,
        // suspended or attached. It must end before the loop below frees the plain ones.
        for (OBJ_GameObject* object : m_entered)
        {
            WOR_DeactivateObject(object, World());
            WOR_RemoveFromPassiveLists(object, World());
            WOR_Table_Remove(&World()->attached, object);
            WOR_Table_Remove(&World()->attachedUnderChannel, object);
        }
        // Only objects made with OBJ_GameObject_Create are freed here; those that Woken gets from
        // the base fixture are not.
        for (OBJ_GameObject* object : m_plain)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        WOR_CurrentWorld = nullptr;
        AiRunTest::TearDown();
    }

    // An object of the current world with an AI whose events 4 and 5 are journalled.
    OBJ_GameObject* Woken()
    {
        AI_Instance* instance = Tracks({});
        AI_Function* nothing = Compiled([] { return 1000; });
        // The position in the list is the event number: four that do nothing, then the start as 4
        // and the set-up as 5.
        Events(instance, {nothing, nothing, nothing, nothing, Compiled(OnStart), Compiled(OnWake)});
        OBJ_GameObject* object = Object(instance, OBJ_ID_BASE_DATA);
        // Set before Enter, so the object already counts as having an AI when it is activated.
        object->identityFlags |= OBJ_ID_AI;
        Enter(object);
        return object;
    }

    // An object with extended data but no AI, so it journals nothing. It is not marked as
    // generated, which makes it a level object to AI_Obj_Destroy.
    OBJ_GameObject* Plain(std::uint32_t identity = 0)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | identity);
        object->secondFlags |= OBJ_SF_PRESENT;
        m_plain.push_back(object);
        Enter(object);
        return object;
    }

    // Activates the object directly, which runs none of its events; the journal holds only what
    // the tested calls cause.
    void Enter(OBJ_GameObject* object)
    {
        object->world = World();
        WOR_ActivateObject(object, World());
        m_entered.push_back(object);
    }

    bool Listed(OBJ_GameObject* object) { return WOR_Table_Contains(&World()->allObjects, object); }

    std::vector<OBJ_GameObject*> m_plain;
    // Borrowed pointers, used to clear the world's lists. Plain objects are in both vectors.
    std::vector<OBJ_GameObject*> m_entered;
};

TEST_F(ObjLifeTest, DuplicateIsPlacedResetWokenAndMovedToTheOwnersWorld)
{
    OBJ_GameObject* source = Woken();
    OBJ_GameObject* owner = Plain();
    OBJ_GameObject* copy = AI_Obj_Duplicate(source, {6, -2, 1}, owner);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->identityFlags & OBJ_ID_GENERATED, 0u);
    EXPECT_EQ(copy->matrices[0].m[3][0], 6.0f);
    EXPECT_EQ(copy->matrices[0].m[3][1], -2.0f);
    EXPECT_EQ(copy->matrices[0].m[3][2], 1.0f);
    EXPECT_EQ(copy->world, owner->world);
    EXPECT_TRUE(Listed(copy));
    // Both events ran on the copy, the set-up before the start, and none on the source.
    EXPECT_EQ(g_events, (std::vector<std::pair<OBJ_GameObject*, int>>{{copy, 5}, {copy, 4}}));
    EXPECT_EQ(AI_Obj_Destroy(copy), AI_kGoOn);
}

// A generated object's removal event runs when the list frees it, however its update went: woken, ended by
// its own set-up before its start, or switched off first.
TEST_F(ObjLifeTest, AGeneratedObjectRunsItsRemovalEventWhenFreed)
{
    // Three ways the copy's life can go before it is freed; the removal event has to come last,
    // and once, in each of them.
    enum class Way
    {
        Woken,
        EndsInItsSetUp,
        SwitchedOffFirst,
    };
    struct Case
    {
        Way way;
        std::vector<int> events;
    };
    const Case cases[] = {
        {Way::Woken, {5, 4, 6}},
        {Way::EndsInItsSetUp, {5, 6}},
        {Way::SwitchedOffFirst, {5, 4, 6}},
    };
    for (const Case& c : cases)
    {
        g_events.clear();
        AI_Instance* instance = Tracks({});
        AI_Function* nothing = Compiled([] { return 1000; });
        Events(instance, {nothing, nothing, nothing, nothing, Compiled(OnStart),
                          Compiled(c.way == Way::EndsInItsSetUp ? EndSelf : OnWake), Compiled(OnRemoval)});
        OBJ_GameObject* source = Object(instance, OBJ_ID_BASE_DATA);
        source->identityFlags |= OBJ_ID_AI;
        Enter(source);
        OBJ_GameObject* copy = AI_Obj_Duplicate(source, {1, 0, 0}, nullptr);
        ASSERT_NE(copy, nullptr);
        if (c.way == Way::SwitchedOffFirst)
        {
            AI_Obj_SetDeactivated(copy, 1);
        }
        // In the second case the copy has already destroyed itself. This repeat must not list it
        // twice, or event 6 would appear twice.
        AI_Obj_Destroy(copy);
        // The removal event runs here, when the object is freed, not at the destroy.
        AI_Obj_ClearDestroyedList();
        std::vector<int> events;
        for (const auto& [object, event] : g_events)
        {
            // The copy is freed by now; its address is only compared, never read through.
            EXPECT_EQ(object, copy);
            events.push_back(event);
        }
        EXPECT_EQ(events, c.events) << "case " << static_cast<int>(c.way);
    }
}

TEST_F(ObjLifeTest, NoCopyWithoutACurrentWorld)
{
    OBJ_GameObject* source = Plain();
    WOR_CurrentWorld = nullptr;
    // The source and the owner both have a world, yet without a current one there is no copy.
    EXPECT_EQ(AI_Obj_Duplicate(source, {0, 0, 0}, source), nullptr);
    EXPECT_EQ(AI_Obj_Duplicate(nullptr, {0, 0, 0}, source), nullptr);
}

TEST_F(ObjLifeTest, AGeneratedObjectLeavesAtOnceAndIsFreedAtTheEndOfTheUpdate)
{
    // The visual gives the copy one more part whose memory the balance has to see returned.
    OBJ_GameObject* source = Plain(OBJ_ID_VISUAL);
    // A first round grows the world's tables to what the second needs.
    AI_Obj_Destroy(AI_Obj_Duplicate(source, {1, 1, 1}, nullptr));
    AI_Obj_ClearDestroyedList();

    const AllocBalance balance;
    OBJ_GameObject* copy = AI_Obj_Duplicate(source, {1, 1, 1}, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(Listed(copy));
    EXPECT_EQ(AI_Obj_Destroy(copy), AI_kGoOn);
    // Gone from the lists before the list is emptied, so the rest of the update no longer meets it
    // there.
    EXPECT_FALSE(Listed(copy));
    EXPECT_FALSE(WOR_Table_Contains(&World()->active, copy));
    EXPECT_EQ(copy->broadPhaseIndex, OBJ_NO_BROAD_PHASE_INDEX);
    // Still readable until the list is emptied; a second destroy does nothing.
    EXPECT_TRUE(AI_Obj_WasDestroyed(copy));
    EXPECT_EQ(AI_Obj_Destroy(copy), AI_kGoOn);
    // Freeing also makes the list forget the address; the balance then shows that the single free
    // returned everything.
    AI_Obj_ClearDestroyedList();
    EXPECT_FALSE(AI_Obj_WasDestroyed(copy));
    EXPECT_TRUE(balance.AtStart());
}

// A reference kept past its object's removal (a manager's removal event after its world's close freed what it
// made) destroys nothing: the freed address is not written to.
TEST_F(ObjLifeTest, ADestroyOfAnObjectAlreadyFreedDoesNothing)
{
    OBJ_GameObject* copy = AI_Obj_Duplicate(Plain(OBJ_ID_VISUAL), {1, 1, 1}, nullptr);
    ASSERT_NE(copy, nullptr);
    // Takes the object out and frees it without the destroyed list, leaving copy dangling on
    // purpose.
    WOR_RemoveFromItsWorlds(copy);
    OBJ_GameObject_Remove(copy, 0);
    // The call has to learn from the address alone that the object is gone, before it reads any
    // flag.
    EXPECT_EQ(AI_Obj_Destroy(copy), AI_kGoOn);
    // It must not be put on the list either, since emptying the list would then free it a second
    // time.
    EXPECT_FALSE(AI_Obj_WasDestroyed(copy));
}

// A carrier generated at run time and destroyed lets go of what was attached to it where it stands, so
// nothing keeps its address once it is freed.
TEST_F(ObjLifeTest, ADestroyedGeneratedCarrierLetsGoOfItsChildren)
{
    OBJ_GameObject* source = Plain(OBJ_ID_VISUAL);
    OBJ_GameObject* carrier = AI_Obj_Duplicate(source, {10, 0, 0}, nullptr);
    ASSERT_NE(carrier, nullptr);
    OBJ_GameObject* rider = Plain(OBJ_ID_ATTACHED);
    // Files the rider by its identity flags. The father is then written by hand, and the null
    // initial father makes this an attachment made at run time.
    WOR_AddObject(World(), rider, rider->identityFlags);
    rider->base->hierarchy->father = carrier;
    rider->base->hierarchy->initialFather = nullptr;
    rider->matrices[0].m[3][0] = 10.0f;
    rider->matrices[0].m[3][2] = 2.0f;
    ASSERT_EQ(AI_Obj_GetFather(rider), carrier);
    AI_Obj_Destroy(carrier);
    EXPECT_EQ(AI_Obj_GetFather(rider), nullptr);
    EXPECT_EQ(rider->identityFlags & OBJ_ID_ATTACHED, 0u);
    EXPECT_EQ(rider->matrices[0].m[3][0], 10.0f) << "let go where it stands";
    EXPECT_EQ(rider->matrices[0].m[3][2], 2.0f);
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(AI_Obj_GetFatherOrNull(rider), nullptr) << "no freed father left behind";
    // Undoes the WOR_AddObject above, since TearDown clears only some of the world's lists.
    WOR_RemoveObject(World(), rider);
}

// A generated object paired with another outside the broad phase leaves its partner's pair list when it is
// destroyed: the list would name it once it is freed.
TEST_F(ObjLifeTest, ADestroyedGeneratedObjectLeavesThePairListsThatHoldIt)
{
    OBJ_GameObject* copy = AI_Obj_Duplicate(Plain(OBJ_ID_VISUAL), {1, 0, 0}, nullptr);
    ASSERT_NE(copy, nullptr);
    OBJ_GameObject* partner = Plain();
    for (OBJ_GameObject* object : {copy, partner})
    {
        // Both objects need the flag and a list of their own before they can be paired.
        object->secondFlags |= OBJ_SF_PAIR_LIST;
        OBJ_CreatePairList(object);
    }
    // One call enters the pair on both sides: the partner's list holds the copy although the copy
    // is the first argument.
    COL_PairList_Add(copy, partner);
    const OBJ_PairList* list = partner->extended->collision->pairs;
    ASSERT_EQ(list->count, 1u);
    AI_Obj_Destroy(copy);
    // Checked before the list is emptied: the pair has to go at the destroy, while the copy is
    // still allocated.
    EXPECT_EQ(list->count, 0u);
    AI_Obj_ClearDestroyedList();
}

TEST_F(ObjLifeTest, TheRunningObjectGetsCodeSix)
{
    OBJ_GameObject* self = Plain();
    AI_CurObject = self;
    // Destroying the running object returns a code of its own, which tells the interpreter to
    // stop; any other object gives AI_kGoOn.
    EXPECT_EQ(AI_Obj_Destroy(self), AI_kObjectGone);
    EXPECT_EQ(AI_Obj_Destroy(self), AI_kObjectGone) << "a second destroy still ends the run";
    AI_CurObject = nullptr;
    // Object and running object are both null here, so comparing the two would match; null must
    // still let the run go on.
    EXPECT_EQ(AI_Obj_Destroy(nullptr), AI_kGoOn);
}

TEST_F(ObjLifeTest, ALevelObjectStaysAllocatedSwitchedOff)
{
    OBJ_GameObject* object = Plain();
    ASSERT_TRUE(WOR_Table_Contains(&World()->active, object));
    AI_Obj_Destroy(object);
    EXPECT_EQ(object->secondFlags & (kUpdateOff | kDeactivated), kUpdateOff | kDeactivated);
    EXPECT_FALSE(WOR_Table_Contains(&World()->active, object));
    // Emptying the list neither frees a level object nor switches it back on, so its flags can
    // still be read below.
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(object->secondFlags & (kUpdateOff | kDeactivated), kUpdateOff | kDeactivated);
}

// The reset needs no current world: the object is filed back into its own world.
TEST_F(ObjLifeTest, ReinitWithoutACurrentWorld)
{
    OBJ_GameObject* object = Woken();
    WOR_CurrentWorld = nullptr;
    AI_Obj_Reinit(object, 0x1FE);
    // Set again before the check, so TearDown finds the current world in place even if the check
    // fails.
    WOR_CurrentWorld = World();
    EXPECT_EQ(g_events, (std::vector<std::pair<OBJ_GameObject*, int>>{{object, 5}, {object, 4}}));
}

TEST_F(ObjLifeTest, RunTimeAttachmentsAreDetachedLevelOnesKept)
{
    for (bool level : {false, true})
    {
        SCOPED_TRACE(level ? "attached by the level" : "attached at run time");
        OBJ_GameObject* father = Plain();
        father->matrices[0].m[3][0] = 10.0f;
        OBJ_GameObject* child = Plain(OBJ_ID_ATTACHED);
        child->base->hierarchy->father = father;
        // An initial father equal to the present one marks the attachment as the level's own; null
        // marks it as made later.
        child->base->hierarchy->initialFather = level ? father : nullptr;
        child->base->hierarchy->local = MATH_IdentityMatrix;
        child->base->hierarchy->local.m[3][1] = 1.0f;
        // The child's world matrix was never computed, so detaching has to build it: the father's
        // x of 10 and the local y of 1 give 10 and 1.
        AI_Obj_SetDeactivated(child, 1);
        EXPECT_EQ((child->identityFlags & OBJ_ID_ATTACHED) != 0, level);
        // The hierarchy record goes together with the flag and stays together with it.
        EXPECT_EQ(child->base->hierarchy != nullptr, level);
        if (!level)
        {
            // Detached where it stood.
            EXPECT_EQ(child->matrices[0].m[3][0], 10.0f);
            EXPECT_EQ(child->matrices[0].m[3][1], 1.0f);
        }
    }
}

TEST_F(ObjLifeTest, EveryDestroyOfAnUpdateIsRemembered)
{
    OBJ_GameObject* source = Plain();
    std::vector<OBJ_GameObject*> copies;
    // Nothing is freed before the list is emptied, so the 250 copies have distinct addresses and
    // each needs an entry of its own. A list of fixed length that dropped entries would fail
    // below.
    for (int i = 0; i < 250; ++i)
    {
        copies.push_back(AI_Obj_Duplicate(source, {0, 0, 0}, nullptr));
        AI_Obj_Destroy(copies.back());
    }
    for (OBJ_GameObject* copy : copies)
    {
        EXPECT_TRUE(AI_Obj_WasDestroyed(copy));
    }
    AI_Obj_ClearDestroyedList();
}

TEST_F(ObjLifeTest, DeactivationSwitches)
{
    OBJ_GameObject* object = Woken();
    // Switching off runs no event; the journal checked below holds just the 5 and 4 from switching
    // on again.
    AI_Obj_SetDeactivated(object, 1);
    EXPECT_FALSE(WOR_Table_Contains(&World()->active, object));
    const std::uint32_t word = object->secondFlags;
    AI_Obj_SetDeactivated(object, 1);
    EXPECT_EQ(object->secondFlags, word) << "on twice";
    AI_Obj_SetDeactivated(object, 0);
    EXPECT_TRUE(WOR_Table_Contains(&World()->active, object));
    EXPECT_EQ(g_events, (std::vector<std::pair<OBJ_GameObject*, int>>{{object, 5}, {object, 4}}));

    g_events.clear();
    // With this bit set, the object is switched off and on as before but is not woken.
    object->thirdFlags |= 0x01;
    AI_Obj_SetDeactivated(object, 1);
    AI_Obj_SetDeactivated(object, 0);
    EXPECT_TRUE(g_events.empty()) << "first-flags bit 0x01 keeps the events back";
    AI_Obj_SetDeactivated(object, 0);
    EXPECT_TRUE(g_events.empty()) << "off when already off";

    AI_Obj_SetUpdateDisabled(object, 1);
    EXPECT_EQ(object->secondFlags & kUpdateOff, kUpdateOff);
    AI_Obj_SetUpdateDisabled(object, 0);
    EXPECT_EQ(object->secondFlags & kUpdateOff, 0u);
}

TEST_F(ObjLifeTest, SuspensionInTheWorld)
{
    constexpr std::uint32_t kSuspended = 0x4000000;
    OBJ_GameObject* kept = Plain();
    // An object with this bit cannot be suspended: it stays active and the suspended bit stays
    // clear.
    kept->secondFlags |= 0x8000000;
    AI_Obj_DeactivateInWorld(kept);
    EXPECT_EQ(kept->secondFlags & kSuspended, 0u);
    EXPECT_TRUE(WOR_Table_Contains(&World()->active, kept));

    OBJ_GameObject* object = Plain();
    AI_Obj_DeactivateInWorld(object);
    EXPECT_EQ(object->secondFlags & kSuspended, kSuspended);
    EXPECT_FALSE(WOR_Table_Contains(&World()->active, object));
    const std::uint32_t word = object->secondFlags;
    AI_Obj_DeactivateInWorld(object);
    EXPECT_EQ(object->secondFlags, word) << "not active: nothing";
    // Cleared first, so that the 1 below can only come from the activation.
    World()->changed = 0;
    AI_Obj_ActivateInWorld(object);
    EXPECT_EQ(object->secondFlags & kSuspended, 0u);
    EXPECT_TRUE(WOR_Table_Contains(&World()->active, object));
    EXPECT_EQ(World()->changed, 1) << "the current world's changed flag";
}

TEST_F(ObjLifeTest, KeysTimeFactorAndWorlds)
{
    EXPECT_STREQ(AI_Obj_GetKeyText(nullptr), "None");
    OBJ_GameObject* object = Plain();
    // An object that was not loaded has no key: the number is -1 and the text differs from the one
    // for null.
    EXPECT_STREQ(AI_Obj_GetKeyText(object), "Invalid Key");
    EXPECT_EQ(AI_Obj_GetKey(object), -1);
    // A loaded object: its position in lower-case hexadecimal without leading zeros.
    LOA_ResetAddressMaps();
    LOA_AddLoadedAddress(0x1A2B, object, nullptr);
    EXPECT_EQ(AI_Obj_GetKey(object), 0x1A2B);
    EXPECT_STREQ(AI_Obj_GetKeyText(object), "(1a2b)");
    // Read from an archive: the key the archive files at that position, not the position.
    {
        // Declared before the archive is opened and closed after it: BIG_Close runs before the
        // directory goes at the end of the block.
        const TempDir dir;
        LOA_InitAsyncReader();
        ASSERT_TRUE(BIG_Open(WriteArchiveFile(dir, GoldenTwoItemArchive()).c_str()));
        const std::uint32_t position = BIG_GetFilePos(0x01000010);
        // If key and position were equal, the checks below could not tell which of the two was
        // returned.
        ASSERT_NE(position, 0x01000010u);
        // Files the same object at a second position, which takes over from 0x1A2B in the lookup.
        LOA_AddLoadedAddress(position, object, nullptr);
        EXPECT_EQ(AI_Obj_GetKey(object), 0x01000010);
        EXPECT_STREQ(AI_Obj_GetKeyText(object), "(1000010)");
        BIG_Close();
    }
    // The maps hold the object's address, so they are freed before TearDown removes it.
    LOA_FreeAddressMaps();
    // Without extended data there is no place for a factor: reading gives 1 and setting is
    // ignored. It never enters the world, so it goes into m_plain alone.
    OBJ_GameObject* bare = OBJ_GameObject_Create(0);
    m_plain.push_back(bare);
    EXPECT_EQ(AI_Obj_GetTimeFactor(bare), 1.0f);
    AI_Obj_SetTimeFactor(bare, 3.0f);
    EXPECT_EQ(AI_Obj_GetTimeFactor(bare), 1.0f);
    AI_Obj_SetTimeFactor(object, 0.5f);
    EXPECT_EQ(AI_Obj_GetTimeFactor(object), 0.5f);
    // A factor that is not finite would make the object's frame time NaN: the previous one stays.
    AI_Obj_SetTimeFactor(object, std::nanf(""));
    AI_Obj_SetTimeFactor(object, std::numeric_limits<float>::infinity());
    EXPECT_EQ(AI_Obj_GetTimeFactor(object), 0.5f);
    EXPECT_EQ(AI_Obj_IsInCurrentWorld(nullptr), 0);
}

} // namespace aiobjlife_test
