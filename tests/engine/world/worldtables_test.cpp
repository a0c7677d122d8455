/*
 * Checks how a world files its objects into tables and takes them out again. Identity flags choose
 * the tables entered on activation; identity flags, passiveFlags and modifiers decide on the
 * passive, update-pass and frame tables. WOR_AddObject and WOR_RemoveObject make the whole trip,
 * while WOR_ActivateObject, WOR_AddToPassiveLists and their counterparts each cover one part of
 * it. Bits in secondFlags mirror the state, 0x1 for active and 0x2 for listed as passive, and the
 * tests compare them with real membership. Objects leave the tables before OBJ_GameObject_Remove,
 * since a table entry is keyed by the object's address.
 */
#include "engine/world/worldtables.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/aiload.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/airecord.h"

#include "engine/display/partgen.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace worldtables_test
{
// Ties a table of the world, named through a member pointer so that it works for any world, to the
// identity bit that lets an object in. The same list serves for checking entry and exit.
struct Membership
{
    WOR_ObjectTable WOR_World::*table;
    std::uint32_t bit;
    const char* name;
};
constexpr Membership kTables[] = {
    {&WOR_World::animated, 0x2, "animated"},
    {&WOR_World::dynamic, 0x4, "dynamic"},
    {&WOR_World::ai, 0x20, "ai"},
    {&WOR_World::collisionMap, 0x100, "collision map"},
    {&WOR_World::zoneSetA, 0x200, "zone set A"},
    {&WOR_World::zoneSetB, 0x400, "zone set B"},
    {&WOR_World::eventTracks, 0x2000000, "event tracks"},
    {&WOR_World::attached, 0x400000, "attached"},
};

// A table entry pairs the object with a copy of its flags. This returns the copy, or 0xDEADBEEF
// when the object is not listed, so that a missing entry fails the comparison instead of passing
// for flags of 0.
std::uint32_t CachedFlags(WOR_ObjectTable* table, const OBJ_GameObject* object)
{
    MEM_Pair* entry = MEM_PairArray_Find(table, object);
    return entry ? entry->value : 0xDEADBEEF;
}

TEST(WorldTables, ActivationEntersExactlyTheTablesOfTheFlags)
{
    CurrentWorld current;
    // Most sets try one table bit; 0x600 takes both zone sets at once. The last one has 0x700 =
    // 0x100 | 0x200 | 0x400, so together with 0x2, 0x4 and 0x20 it must enter six of the eight
    // tables and stay out of event tracks and attached.
    const std::uint32_t sets[] = {0,
                                  0x1000 | 0x2,
                                  0x1000 | 0x4,
                                  0x2000 | 0x20,
                                  0x2000 | 0x100,
                                  0x2000 | 0x600,
                                  0x2000 | 0x2000000,
                                  0x1000 | 0x400000,
                                  0x1000 | 0x2000 | 0x2 | 0x4 | 0x20 | 0x700};
    for (std::uint32_t flags : sets)
    {
        SCOPED_TRACE(testing::Message() << std::hex << flags);
        // Started anew for each set, so a leak is reported under the flags that caused it.
        AllocBalance balance;
        OBJ_GameObject* object = OBJ_GameObject_Create(flags);
        WOR_ActivateObject(object, current.world);
        EXPECT_EQ(object->secondFlags & 0x1, 0x1u);
        EXPECT_EQ(CachedFlags(&current.world->active, object), object->identityFlags);
        for (const Membership& m : kTables)
        {
            WOR_ObjectTable* table = &(current.world->*m.table);
            // Tests both directions: a set bit requires an entry, and a clear bit forbids one.
            EXPECT_EQ(WOR_Table_Contains(table, object), (object->identityFlags & m.bit) != 0) << m.name;
            if (object->identityFlags & m.bit)
            {
                EXPECT_EQ(CachedFlags(table, object), object->identityFlags) << m.name;
            }
        }
        // Activating an object with the AI bit 0x20 asks for a new sort of the AI table. The
        // request is cleared by hand here, because otherwise the next set without that bit would
        // find it still raised.
        EXPECT_EQ(current.world->resortNeeded != 0, (flags & 0x20) != 0);
        current.world->resortNeeded = 0;
        WOR_DeactivateObject(object, current.world);
        EXPECT_EQ(object->secondFlags & 0x1, 0u);
        EXPECT_FALSE(WOR_Table_Contains(&current.world->active, object));
        for (const Membership& m : kTables)
        {
            EXPECT_FALSE(WOR_Table_Contains(&(current.world->*m.table), object)) << m.name;
        }
        OBJ_GameObject_Remove(object, 0);
        EXPECT_TRUE(balance.AtStart());
    }
}

// Each case has one bit that stops WOR_ActivateObject from filing the object. In the last it is
// the active bit itself: the flag is believed although the table has no entry, so setting it by
// hand keeps an object out.
TEST(WorldTables, ActivationNoOps)
{
    CurrentWorld current;
    const struct
    {
        std::uint32_t identity;
        std::uint32_t second;
    } cases[] = {{0x1, 0}, {0, 0x400000}, {0, 0x4000000}, {0, 0x1}};
    for (const auto& c : cases)
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(c.identity);
        // A plain assignment, not an OR, so the bit under test is the only one in secondFlags.
        object->secondFlags = c.second;
        WOR_ActivateObject(object, current.world);
        EXPECT_FALSE(WOR_Table_Contains(&current.world->active, object)) << std::hex << c.identity << " " << c.second;
        OBJ_GameObject_Remove(object, 0);
    }
    OBJ_GameObject* object = OBJ_GameObject_Create(0);
    WOR_ActivateObject(object, current.world);
    // The second call must find the object active and add no second entry, so the count stays at
    // 1.
    WOR_ActivateObject(object, current.world);
    EXPECT_EQ(WOR_Table_Count(&current.world->active), 1u);
    WOR_DeactivateObject(object, current.world);
    OBJ_GameObject_Remove(object, 0);
}

TEST(WorldTables, PassiveListsAndTheHiddenObject)
{
    CurrentWorld current;
    OBJ_GameObject* hidden = OBJ_GameObject_Create(0x1000 | 0x4000);
    // A hidden object is refused: it gets neither the 0x2 bit nor a display-order entry. The call
    // still has an effect, as it takes fadeLevel from 99 to 0.
    hidden->secondFlags |= 0x200000;
    hidden->fadeLevel = 99;
    WOR_AddToPassiveLists(hidden, current.world);
    EXPECT_EQ(hidden->secondFlags & 0x2, 0u);
    EXPECT_EQ(hidden->fadeLevel, 0);
    EXPECT_EQ(current.world->displayOrder.count, 0u);

    OBJ_GameObject* lit = OBJ_GameObject_Create(0x1000 | 0x4000 | 0x10 | 0x40000000);
    // Together with the identity bits 0x10 and 0x40000000 these two bits put the object into every
    // passive table, so the loops below need no exceptions.
    lit->passiveFlags = 0x2 | 0x8;
    WOR_AddToPassiveLists(lit, current.world);
    EXPECT_EQ(lit->secondFlags & 0x2, 0x2u);
    EXPECT_EQ(current.world->displayOrder.count, 1u);
    for (WOR_ObjectTable& table : current.world->passive)
    {
        EXPECT_TRUE(WOR_Table_Contains(&table, lit));
    }
    WOR_RemoveFromPassiveLists(lit, current.world);
    EXPECT_EQ(current.world->displayOrder.count, 0u);
    for (WOR_ObjectTable& table : current.world->passive)
    {
        EXPECT_FALSE(WOR_Table_Contains(&table, lit));
    }
    // Off the lists again, the object still qualifies for them. The channel below does not,
    // although it carries 0x10 too: identity bit 0x1 rules it out.
    EXPECT_TRUE(WOR_NeedsPassiveListing(lit));
    OBJ_GameObject* channel = OBJ_GameObject_Create(0x1 | 0x10);
    EXPECT_FALSE(WOR_NeedsPassiveListing(channel));
    WOR_AddToPassiveLists(channel, current.world);
    EXPECT_EQ(channel->secondFlags & 0x2, 0u);
    OBJ_GameObject_Remove(channel, 0);
    OBJ_GameObject_Remove(hidden, 0);
    OBJ_GameObject_Remove(lit, 0);
}

// Each table is filled by its own flag, except that an object with both kinds of modifier is kept out of the
// frame-bracket table.
TEST(WorldTables, UpdatePassAndFrameBracketTablesAndPassiveFlags)
{
    CurrentWorld current;
    OBJ_GameObject* both = OBJ_GameObject_Create(0x2000);
    // Flag 0x8000000 leads to the update-pass table and 0x4000000 to the frame table. This object
    // has one modifier of each, so it would land in both if the first did not win.
    AddModifier(both, 39, 0x8000000);
    AddModifier(both, 27, 0x4000000);
    OBJ_GameObject* onlyB = OBJ_GameObject_Create(0x2000);
    AddModifier(onlyB, 41, 0x4000000);
    WOR_AddObject(current.world, both, both->identityFlags);
    WOR_AddObject(current.world, onlyB, onlyB->identityFlags);
    EXPECT_TRUE(WOR_Table_Contains(&current.world->updatePassTable, both));
    EXPECT_FALSE(WOR_Table_Contains(&current.world->frameTable, both));
    EXPECT_TRUE(WOR_Table_Contains(&current.world->frameTable, onlyB));
    // 0x12 without the 0x4 that onlyB gets, so the passive flags differ between the two objects
    // just as their tables do.
    EXPECT_EQ(both->passiveFlags, 0x2 | 0x10);
    EXPECT_EQ(onlyB->passiveFlags, 0x4);
    EXPECT_TRUE(WOR_Table_Contains(&current.world->passive[2], both));
    WOR_RemoveObject(current.world, both);
    EXPECT_FALSE(WOR_Table_Contains(&current.world->updatePassTable, both));
    EXPECT_FALSE(WOR_Table_Contains(&current.world->passive[2], both));
    // Removal leaves two marks: 0x200000 keeps the object off the passive lists, and 0x400000
    // makes a later WOR_ActivateObject do nothing. Both effects are checked in the cases above.
    EXPECT_EQ(both->secondFlags & 0x600000, 0x600000u);
    WOR_RemoveObject(current.world, onlyB);
    OBJ_GameObject_Remove(both, 0);
    OBJ_GameObject_Remove(onlyB, 0);
}

TEST(WorldTables, AnEmittingParticleGeneratorGoesToTheFourthPassiveTable)
{
    CurrentWorld current;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x4000);
    GiveVisualResources(object, DISP_TYPE_PARTICLE_GENERATOR);
    // The cast depends on the type given to GiveVisualResources one line earlier. The flag has to
    // be set before WOR_AddObject, which works out passiveFlags: 0x80 here becomes 0x8 there, and
    // that selects passive[3].
    reinterpret_cast<DISP_ParticleGenerator*>(object->base->visual->graphicObject)->flags = 0x80;
    WOR_AddObject(current.world, object, object->identityFlags);
    EXPECT_EQ(object->passiveFlags, 0x8);
    EXPECT_TRUE(WOR_Table_Contains(&current.world->passive[3], object));
    WOR_RemoveObject(current.world, object);
    OBJ_GameObject_Remove(object, 0);
}

TEST(WorldTables, AnObjectTwoWorldsListKeepsItsActiveAndFiledBits)
{
    CurrentWorld current;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x4000 | 0x4);
    WOR_AddObject(current.world, object, object->identityFlags);
    // Two worlds list the object, so leaving one must empty that world's tables and yet keep bits
    // 0x1 and 0x2, which still hold for the other. With no second world the removal would clear
    // them.
    object->worldCount = 2;
    WOR_RemoveObject(current.world, object);
    EXPECT_EQ(object->secondFlags & 0x3, 0x3u);
    EXPECT_FALSE(WOR_Table_Contains(&current.world->active, object));
    EXPECT_FALSE(WOR_Table_Contains(&current.world->dynamic, object));
    EXPECT_EQ(current.world->displayOrder.count, 0u);
    OBJ_GameObject_Remove(object, 0);
}

TEST(WorldTables, RemovingAFatherDetachesItsChildrenIntoWorldSpace)
{
    CurrentWorld current;
    AllocBalance balance;
    OBJ_GameObject* father = OBJ_GameObject_Create(0);
    OBJ_GameObject* child = OBJ_GameObject_Create(0x1000 | 0x400000);
    // Current and initial father are both set, so the link counts as one the object was loaded
    // with.
    child->base->hierarchy->father = child->base->hierarchy->initialFather = father;
    father->secondFlags |= 0x40;
    WOR_AddObject(current.world, father, 0);
    // The flags argument is 0 and the child is still filed as attached, so the object's own
    // identity flags decide.
    WOR_AddObject(current.world, child, 0);
    ASSERT_TRUE(WOR_Table_Contains(&current.world->attached, child));
    WOR_RemoveObject(current.world, father);
    // Flag, hierarchy and table entry have to go together, since what remained would lead a later
    // hierarchy pass to a father that has left. The child itself stays in the world and is removed
    // separately below.
    EXPECT_EQ(child->identityFlags & 0x400000, 0u);
    EXPECT_EQ(child->base->hierarchy, nullptr);
    EXPECT_FALSE(WOR_Table_Contains(&current.world->attached, child));
    WOR_RemoveObject(current.world, child);
    OBJ_GameObject_Remove(father, 0);
    OBJ_GameObject_Remove(child, 0);
    EXPECT_TRUE(balance.AtStart());
}

// Removing an object from a world other than the current one takes it out of allObjects and
// nothing more: the active entry stays and the removed bit 0x400000 is not set.
TEST(WorldTables, ANonSuperWorldOnlyForgetsTheObject)
{
    CurrentWorld super;
    WOR_World* other = WOR_World_New();
    WOR_World_Init(other, 4, true);
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x4);
    WOR_AddObject(other, object, 0);
    WOR_RemoveObject(other, object);
    EXPECT_FALSE(WOR_Table_Contains(&other->allObjects, object));
    EXPECT_TRUE(WOR_Table_Contains(&other->active, object));
    EXPECT_EQ(object->secondFlags & 0x400000, 0u);
    // Done by hand because WOR_RemoveObject left the active entry in place, and it would otherwise
    // outlast the object.
    WOR_DeactivateObject(object, other);
    OBJ_GameObject_Remove(object, 0);
    WOR_World_Destroy(other);
}

TEST(WorldTables, SortByAIState)
{
    CurrentWorld current;
    auto sorted = [&](const std::vector<int>& states)
    {
        std::vector<OBJ_GameObject*> objects;
        for (int state : states)
        {
            OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x20);
            // The state is an unsigned byte, and the order must treat it as one: 200 sorts after
            // 127, whereas read as signed it would be -56 and come first.
            object->extended->aiState = static_cast<std::uint8_t>(state);
            WOR_ActivateObject(object, current.world);
            objects.push_back(object);
        }
        // Free entries in between are compacted away.
        WOR_DeactivateObject(objects[0], current.world);
        WOR_SortByAIState(&current.world->ai);
        // Collected by walking the table, so the result is the table's own order and not that of
        // the objects vector.
        std::vector<int> keys;
        WOR_Table_ForEach(&current.world->ai, [&](OBJ_GameObject* o) { keys.push_back(o->extended->aiState); });
        for (OBJ_GameObject* object : objects)
        {
            // objects[0] was deactivated before the sort, so this loop needs a second deactivation
            // to do no harm.
            WOR_DeactivateObject(object, current.world);
            OBJ_GameObject_Remove(object, 0);
        }
        return keys;
    };
    // The first state belongs to the object deactivated before the sort, so 1 is missing from the
    // result.
    EXPECT_EQ(sorted({1, 200, 127, 5}), (std::vector<int>{5, 127, 200}));
    // A fixed seed gives the same states on every run. After the first is dropped, 299 values
    // remain for 256 possible states, so duplicates are certain to occur.
    std::mt19937 random(7);
    std::vector<int> states;
    for (int i = 0; i < 300; ++i)
    {
        states.push_back(static_cast<int>(random() % 256));
    }
    // Starts at the second state for the same reason: the first object is no longer in the table.
    std::vector<int> expected(states.begin() + 1, states.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted(states), expected);
}

// The chain runs sword, tip, bone, animated, where tip and bone are channels (identity 0x1); free
// hangs directly on animated. Being under a channel must therefore hold for sword and not for
// free.
TEST(WorldTables, AttachedUnderAChannelThroughTwoChannels)
{
    CurrentWorld current;
    OBJ_GameObject* animated = OBJ_GameObject_Create(0x1000 | 0x2);
    OBJ_GameObject* bone = OBJ_GameObject_Create(0x1 | 0x1000 | 0x400000);
    OBJ_GameObject* tip = OBJ_GameObject_Create(0x1 | 0x1000 | 0x400000);
    OBJ_GameObject* sword = OBJ_GameObject_Create(0x1000 | 0x400000);
    OBJ_GameObject* free = OBJ_GameObject_Create(0x1000 | 0x400000);
    bone->base->hierarchy->father = animated;
    tip->base->hierarchy->father = bone;
    sword->base->hierarchy->father = tip;
    free->base->hierarchy->father = animated;
    // The channels bone and tip are not added to the world; the walk reaches them through the
    // father links alone.
    for (OBJ_GameObject* o : {animated, sword, free})
    {
        WOR_AddObject(current.world, o, 0);
    }
    EXPECT_TRUE(WOR_Table_Contains(&current.world->attachedUnderChannel, sword));
    EXPECT_FALSE(WOR_Table_Contains(&current.world->attachedUnderChannel, free));
    // Emptied first, so that whatever is found afterwards was put there by the rebuild.
    MEM_Array_Clear(&current.world->attachedUnderChannel);
    WOR_RebuildAttachedUnderChannel(&current.world->attached);
    EXPECT_EQ(WOR_Table_Count(&current.world->attachedUnderChannel), 1u);
    EXPECT_TRUE(WOR_Table_Contains(&current.world->attachedUnderChannel, sword));
    // A cycle of fathers ends the walk.
    sword->base->hierarchy->father = free;
    free->base->hierarchy->father = sword;
    WOR_RebuildAttachedUnderChannel(&current.world->attached);
    EXPECT_EQ(WOR_Table_Count(&current.world->attachedUnderChannel), 0u);
    sword->base->hierarchy->father = tip;

    // Room for one object while both sword and free now hang on tip: the result must stop at the
    // capacity, 1. A null father collects nothing.
    OBJ_GameObject* collected[1];
    free->base->hierarchy->father = tip;
    EXPECT_EQ(WOR_CollectAttachedObjects(current.world, tip, collected, 1), 1);
    EXPECT_EQ(WOR_CollectAttachedObjects(current.world, nullptr, collected, 1), 0);
    // sword and free leave before tip, the father both of them name.
    for (OBJ_GameObject* o : {animated, sword, free, bone, tip})
    {
        WOR_RemoveObject(current.world, o);
        OBJ_GameObject_Remove(o, 0);
    }
}

TEST(WorldTables, FilterRefreshPurgeAndPresence)
{
    CurrentWorld current;
    OBJ_GameObject* a = OBJ_GameObject_Create(0x1000 | 0x4);
    OBJ_GameObject* b = OBJ_GameObject_Create(0x2000 | 0x20);
    WOR_AddObject(current.world, a, 0);
    WOR_AddObject(current.world, b, 0);
    WOR_MarkObjectsPresent(current.world);
    EXPECT_EQ(a->secondFlags & 0x40000, 0x40000u);
    // Belongs to the test and to no world, so it is set up and freed here.
    WOR_ObjectTable filtered{};
    WOR_Table_Init(&filtered, 4);
    WOR_FilterTable(&filtered, 0x20, &current.world->active);
    EXPECT_EQ(WOR_Table_Count(&filtered), 1u);
    EXPECT_TRUE(WOR_Table_Contains(&filtered, b));
    // Set in the object alone, which leaves the cached copies in the tables behind. The purge then
    // drops b from filtered, and the refresh brings the entry in active up to date.
    b->identityFlags |= 0x4;
    WOR_PurgeMismatched(&filtered, 0x4);
    EXPECT_EQ(WOR_Table_Count(&filtered), 0u);
    WOR_RefreshCachedFlags(&current.world->active);
    EXPECT_EQ(CachedFlags(&current.world->active, b), b->identityFlags);
    // Taken back before b leaves the world, since b was created without 0x4 and was not filed as
    // dynamic.
    b->identityFlags &= ~0x4u;
    // A second world still lists b, so releasing absent objects must clear the presence bit
    // 0x40000 on a and keep it on b.
    b->worldCount = 2;
    WOR_ReleaseAbsentObjects(&current.world->allObjects);
    EXPECT_EQ(a->secondFlags & 0x40000, 0u);
    EXPECT_EQ(b->secondFlags & 0x40000, 0x40000u);
    WOR_Table_Free(&filtered);
    for (OBJ_GameObject* o : {a, b})
    {
        // Back to 0 so that WOR_RemoveObject treats b as an object no other world lists and clears
        // its state bits too.
        o->worldCount = 0;
        WOR_RemoveObject(current.world, o);
        OBJ_GameObject_Remove(o, 0);
    }
}

// An object leaving its world lets go of its instance's record: freeing the instance afterwards leaves the
// record nothing to write to when the records are reset.
TEST(WorldTables, ARemovedObjectLeavesTheHoldersOfItsRecord)
{
    CurrentWorld current;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x2000);
    auto* instance = static_cast<AI_Instance*>(AI_Alloc(sizeof(AI_Instance)));
    object->extended->ai = instance;
    WOR_AddObject(current.world, object, object->identityFlags);
    // AI_InstRec_Attach is given a number and no instance, so it finds the one to attach through
    // these globals.
    AI_CurInstance = AI_CallInstance = instance;
    AI_InstRec_Attach(0x4242);
    ASSERT_NE(instance->record, nullptr);
    WOR_RemoveObject(current.world, object);
    EXPECT_EQ(instance->record, nullptr);
    // The globals and the object's pointer are cleared before the instance is freed, so neither
    // they nor the object's removal can reach the freed memory.
    AI_CurInstance = AI_CallInstance = nullptr;
    object->extended->ai = nullptr;
    MEM_Free(instance);
    // Runs after the instance is freed on purpose: a record that still listed the instance as a
    // holder would write into freed memory here.
    AI_InstRec_Reset(true);
    OBJ_GameObject_Remove(object, 0);
}

} // namespace worldtables_test
