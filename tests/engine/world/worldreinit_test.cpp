/*
 * Checks what a reset for a world change does to a world and to single objects. The WorldReinit
 * cases drive WOR_Reinit over a whole world, while the ObjectReset cases call OBJ_ResetForReason
 * on one object at a time. A case files its objects in the world of a CurrentWorld, moves their
 * state away from the expected result, runs the reset, then reads back flags, fields and table
 * membership. Several cases go through globals such as g_victim, the shell hooks, SNDG_SoundOn and
 * ENG_FullBroadPhase, so each has to put back what it changed before another case runs.
 */
#include "engine/ai/aiglobals.h"
#include "engine/base/engclock.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "engine/world/shellhooks.h"
#include "engine/world/voicemessages.h"
#include "engine/world/world.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"

#include <gtest/gtest.h>

#include <bit>

namespace worldreinit_test
{
constexpr std::uint32_t kLoaded = OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA;
// The generated bit is the one difference from kLoaded, and it decides who survives WOR_Reinit: a
// kLoaded object stays in the world, a kSpawned one is removed.
constexpr std::uint32_t kSpawned = kLoaded | OBJ_ID_GENERATED;

// World pointer and present bit are set before WOR_AddObject, so filing already sees a complete
// object. The tests in this namespace do not free what this returns; a spawned object goes with
// the reset.
OBJ_GameObject* Place(WOR_World* world, std::uint32_t identityFlags)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(identityFlags);
    object->world = world;
    object->secondFlags |= OBJ_SF_PRESENT;
    WOR_AddObject(world, object, object->identityFlags);
    return object;
}

// A spawned object whose removal takes another spawned object with it, as a group's channel members or
// the scripts of AI event 6 do.
OBJ_GameObject* g_victim = nullptr;
// The callback runs while the modifier's owner is being removed, which makes one removal nest
// inside another.
const MDF_TypeEntry kCascadeType = {30,
                                    nullptr,
                                    [](MDF_Modifier*)
                                    {
                                        // The exchange empties g_victim before the nested removal
                                        // starts, so a second run of the callback does nothing,
                                        // and a null g_victim afterwards proves that the callback
                                        // ran.
                                        if (OBJ_GameObject* victim = std::exchange(g_victim, nullptr))
                                        {
                                            // The victim leaves the world's tables before it is
                                            // removed; otherwise they would go on naming an object
                                            // that is gone.
                                            WOR_RemoveObject(victim->world, victim);
                                            OBJ_GameObject_Remove(victim, 0);
                                        }
                                    },
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr};

int g_inputResets = 0;

// Puts a counting resetInputMasks hook in place for one scope and gives back the earlier hooks on
// exit. The hook captures nothing, so the count lives in g_inputResets, which restarts at 0 with
// each scope.
struct InputHookScope
{
    InputHookScope() : saved(ENG_GetShellHooks())
    {
        // Starting from a copy of the saved hooks leaves the others working as before.
        ENG_ShellHooks hooks = saved;
        hooks.resetInputMasks = [] { ++g_inputResets; };
        ENG_SetShellHooks(hooks);
        g_inputResets = 0;
    }
    ~InputHookScope() { ENG_SetShellHooks(saved); }
    ENG_ShellHooks saved;
};

// The third object shows that the walk goes on after it has met an entry whose object went with
// another's removal.
TEST(WorldReinit, RemovesSpawnedObjectsEvenWhenOneRemovalTakesOthersAlong)
{
    CurrentWorld current;
    WOR_World* world = current.world;
    OBJ_GameObject* loaded = Place(world, kLoaded);
    // Started after the loaded object is placed, because that one stays allocated: the balance has
    // to come back to its start through the three spawned objects alone.
    AllocBalance balance;
    OBJ_GameObject* first = Place(world, kSpawned);
    OBJ_GameObject* second = Place(world, kSpawned);
    OBJ_GameObject* third = Place(world, kSpawned);
    // Removing the first removes the second, which the snapshot still names after it.
    AddModifier(first, 30, 0)->type = &kCascadeType;
    g_victim = second;
    // Reason 15 is the one the row table of the ObjectReset case further down calls a world
    // change.
    WOR_Reinit(world, 15);
    EXPECT_EQ(g_victim, nullptr);
    EXPECT_TRUE(WOR_Table_Contains(&world->allObjects, loaded));
    // These pointers name removed objects, so they serve as lookup keys and the test reads nothing
    // through them.
    for (OBJ_GameObject* gone : {first, second, third})
    {
        EXPECT_FALSE(WOR_Table_Contains(&world->allObjects, gone));
        EXPECT_FALSE(WOR_Table_Contains(&world->active, gone));
    }
    EXPECT_EQ(WOR_Reinitialising, 0);
    EXPECT_TRUE(balance.AtStart());
}

// The setup values differ from the expected ones, so a reset that skipped a field would fail:
// timeScale goes from 0.25 to 1.0, reportCount from 7 to 0, broadPhaseRebuild from 0 to 1.
TEST(WorldReinit, ResetsTheWorldsStateViewsAndGlobals)
{
    // Declared first and therefore destroyed last, so the counting hook is still in place while
    // CurrentWorld is torn down.
    InputHookScope input;
    CurrentWorld current;
    WOR_World* world = current.world;
    OBJ_GameObject* actor = Place(world, kLoaded);
    AI_Glob_SetObject(actor, 0);
    AI_Glob_SetObject(actor, 1);
    TIM_Clock.timeScale = 0.25f;
    world->passCounters[0] = 3;
    world->passCounters[2] = 5;
    world->reportCount = 7;
    world->broadPhaseRebuild = 0;
    ENG_FullBroadPhase = 0;
    // Two views are added so that the count stands above the single view the reset leaves.
    WOR_AddView(world);
    WOR_AddView(world);
    world->views[0].cameraObject = actor;
    world->views[0].scale = 2.0f;

    WOR_Reinit(world, 15);

    EXPECT_EQ(TIM_Clock.timeScale, 1.0f);
    EXPECT_EQ(AI_Glob_GetObject(0), nullptr);
    EXPECT_EQ(AI_Glob_GetObject(1), nullptr);
    // The OR is zero only if all three counters are; without the reset it would be 3 | 0 | 5 = 7.
    EXPECT_EQ(world->passCounters[0] | world->passCounters[1] | world->passCounters[2], 0u);
    EXPECT_EQ(world->reportCount, 0u);
    EXPECT_EQ(world->broadPhaseRebuild, 1);
    EXPECT_EQ(ENG_FullBroadPhase, 1);
    EXPECT_EQ(g_inputResets, 1);
    EXPECT_EQ(world->viewCount, 1u);
    EXPECT_EQ(world->views[0].cameraObject, nullptr);
    EXPECT_EQ(world->views[0].flags, WOR_VIEW_ACTIVE | 0x2);
    EXPECT_EQ(world->views[1].update, nullptr);
    EXPECT_FALSE(world->views[1].flags & WOR_VIEW_ACTIVE);
    // A later view is a free record again, which the next view takes.
    EXPECT_EQ(WOR_AddView(world), 1);
    EXPECT_EQ(world->views[1].scale, 2.0f);
    // The reset raised this global to 1, and it belongs to no world, so it has to be cleared by
    // hand for later cases.
    ENG_FullBroadPhase = 0;
}

// A writePosition of -1 means that the queue is empty. The line queued in each round must outlive
// the reset with sound off and be gone with sound on.
TEST(WorldReinit, QueuedVoiceLinesGoOnlyWithSoundOn)
{
    CurrentWorld current;
    VoiceMessageManager* voices = SNDG_CreateVoiceMessages();
    ASSERT_NE(voices, nullptr);
    for (const std::uint8_t soundOn : {0, 1})
    {
        // Queued before SNDG_SoundOn takes this round's value, so that the setting under test is
        // the one the reset finds.
        ASSERT_TRUE(voices->QueueLine(0x2001, nullptr, 0));
        SNDG_SoundOn = soundOn;
        WOR_Reinit(current.world, 15);
        // Comparing two conditions covers both rounds: with soundOn 0 the position must differ
        // from -1, with soundOn 1 it must equal -1.
        EXPECT_EQ(voices->writePosition == -1, soundOn == 1) << "sound on " << int(soundOn);
        // Drops the line that the round with sound off has kept, so the next round starts with an
        // empty queue.
        voices->Reset();
    }
    SNDG_SoundOn = 0;
    SNDG_FreeVoiceMessages();
}

TEST(ObjectReset, ReturnsALoadedObjectToItsInitialState)
{
    CurrentWorld current;
    WOR_World* world = current.world;
    OBJ_GameObject* object = Place(world, kLoaded | OBJ_ID_DYNAMIC);
    // This pointer and the extended one below are read again after the reset, so the test also
    // relies on the reset working in place rather than replacing these blocks.
    DYN_DynamicsData* dynamics = object->base->dynamics;
    dynamics->flags = 0x4;
    dynamics->inverseMass = 0.5f;
    dynamics->momentum = {1.0f, 2.0f, 3.0f};
    // The value is 0x09: bits 2-3 hold 2 and bits 0-1 hold 1. The reset copies the upper pair over
    // the lower one, 0x08 >> 2 = 0x02, which gives 0x0A.
    object->stateBits = 0x08 | 0x01;
    object->thirdFlags |= 0x1;
    // The first two bits must be cleared by the reset. The third marks an object that was removed
    // at load, so this one has to end up removed and not active.
    object->secondFlags |= 0x20000 | 0x80000000 | 0x40000000;
    OBJ_ExtendedData* extended = object->extended;
    // 0x9 before the reset and 0x1 after it: bit 0x8 is state that goes, bit 0x1 has to stay.
    extended->extendedFlags = 0x8 | 0x1;
    extended->words[0] = 1;
    extended->words[1] = 2;
    // The loaded copy is given another value, so that 0x5 turning into 0x9 shows the current bits
    // being taken from it.
    extended->extendedBits = 0x5;
    extended->extendedBitsLoaded = 0x9;
    // An odd count, so that its parity can be seen: it arrives in passBits as 0x40.
    world->passCounters[1] = 1;

    OBJ_ResetForReason(object, 15);

    EXPECT_EQ(dynamics->flags, DYN_INITIAL_FLAGS);
    EXPECT_EQ(dynamics->inverseMass, 1.0f);
    // DYN_LIMIT_BITS is an integer pattern, so the limits are compared bit for bit; a float
    // comparison would not tell 0.0 from -0.0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(dynamics->limit1), DYN_LIMIT_BITS);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(dynamics->limit2), DYN_LIMIT_BITS);
    EXPECT_EQ(dynamics->momentum.x, 0.0f);
    // Bits 2-3 into 0-1; the dynamics pass's parity into the engine's own byte.
    EXPECT_EQ(object->stateBits, 0x08 | 0x02);
    EXPECT_EQ(object->passBits, 0x40);
    EXPECT_EQ(object->thirdFlags & 0x1, 0);
    EXPECT_EQ(object->secondFlags & (0x20000 | 0x80000000), 0u);
    // Removed at load (0x40000000): removed again.
    EXPECT_TRUE(object->secondFlags & OBJ_SF_REMOVED);
    EXPECT_EQ(extended->extendedFlags, 0x1);
    EXPECT_EQ(extended->words[0], 0xFFFF);
    EXPECT_EQ(extended->words[1], 0xFFFF);
    EXPECT_EQ(extended->extendedBits, 0x9);
}

// Reason 13 leaves the modifiers alone, while 14 and 15 reinitialise them once. Hiding, removal or
// blocked activation picked up since load is undone, but 0x20000000 records hiding at load, so
// that object comes out hidden and still active.
TEST(ObjectReset, ReasonsVisibilityActivityAndHierarchy)
{
    struct Row
    {
        const char* name;
        std::uint32_t reason;
        std::uint32_t secondFlags; // before
        int reinits;               // of the object's modifiers
        bool hidden;
        bool removed;
        bool active;
    };
    const Row rows[] = {
        {"duplicate keeps its matrices", 13, 0, 0, false, false, true},
        {"loaded world", 14, 0, 1, false, false, true},
        {"world change", 15, 0, 1, false, false, true},
        {"hidden at load", 15, 0x20000000, 1, true, false, true},
        {"hidden since: shown again", 15, OBJ_SF_HIDDEN, 1, false, false, true},
        {"removed since: active again", 15, OBJ_SF_REMOVED, 1, false, false, true},
        {"pending activation activates", 15, OBJ_SF_ACTIVATION_BLOCKED, 1, false, false, true},
    };
    for (const Row& row : rows)
    {
        CurrentWorld current;
        WOR_World* world = current.world;
        // Built by hand and not with Place, because the row's flags must be on the object before
        // WOR_AddObject files it.
        OBJ_GameObject* object = OBJ_GameObject_Create(kLoaded);
        object->world = world;
        object->secondFlags |= OBJ_SF_PRESENT | row.secondFlags;
        WOR_AddObject(world, object, object->identityFlags);
        AddModifier(object, 31, 0);
        // Zeroed after the modifier is attached, so the count covers the reset alone.
        g_modifierReinits = 0;
        OBJ_ResetForReason(object, row.reason);
        EXPECT_EQ(g_modifierReinits, row.reinits) << row.name;
        EXPECT_EQ((object->secondFlags & OBJ_SF_HIDDEN) != 0, row.hidden) << row.name;
        EXPECT_EQ((object->secondFlags & OBJ_SF_REMOVED) != 0, row.removed) << row.name;
        EXPECT_EQ((object->secondFlags & OBJ_SF_ACTIVE) != 0, row.active) << row.name;
        // The active bit and the entry in the active table must agree; this checks the table side
        // of what the line above checks in the flags.
        EXPECT_EQ(WOR_Table_Contains(&world->active, object), row.active) << row.name;
        EXPECT_FALSE(object->secondFlags & OBJ_SF_ACTIVATION_BLOCKED) << row.name;
    }
}

TEST(ObjectReset, HierarchyWithoutASavedFatherIsDropped)
{
    CurrentWorld current;
    WOR_World* world = current.world;
    OBJ_GameObject* father = Place(world, kLoaded);
    OBJ_GameObject* kept = OBJ_GameObject_Create(kLoaded | OBJ_ID_ATTACHED);
    OBJ_GameObject* dropped = OBJ_GameObject_Create(kLoaded | OBJ_ID_ATTACHED);
    // The two objects are opposites: kept has a saved father and no current one, so the reset must
    // copy initialFather back. On dropped just the current father is set, a link made after load,
    // so its whole hierarchy goes.
    kept->base->hierarchy->initialFather = father;
    kept->base->hierarchy->father = nullptr;
    dropped->base->hierarchy->father = father;
    for (OBJ_GameObject* object : {kept, dropped})
    {
        object->world = world;
        object->secondFlags |= OBJ_SF_PRESENT;
        WOR_AddObject(world, object, object->identityFlags);
        // Pushed by hand, since filing need not put the object here. The reset must clear this
        // table for dropped as well as the attached one.
        WOR_Table_Push(&world->attachedUnderChannel, object);
        ASSERT_TRUE(WOR_Table_Contains(&world->attached, object));
        OBJ_ResetForReason(object, 15);
    }
    EXPECT_EQ(kept->base->hierarchy->father, father);
    EXPECT_TRUE(kept->identityFlags & OBJ_ID_ATTACHED);
    EXPECT_EQ(dropped->base->hierarchy, nullptr);
    EXPECT_FALSE(dropped->identityFlags & OBJ_ID_ATTACHED);
    EXPECT_FALSE(WOR_Table_Contains(&world->attached, dropped));
    EXPECT_FALSE(WOR_Table_Contains(&world->attachedUnderChannel, dropped));
    EXPECT_TRUE(WOR_Table_Contains(&world->attached, kept));
}

// An object merged into the super world from a loaded world lives in the super world's tables, its own world's
// list only naming it: the world change's reset, run in the super world, takes it out of those tables and
// files it back into them. A father taken at run time goes with the reset, and with it every hierarchy entry,
// so that the world's removal leaves none behind to be walked after the object is freed.
TEST(ObjectReset, AMergedObjectGoesInAndOutOfTheTablesOfTheWorldTheResetRunsIn)
{
    struct Row
    {
        const char* name;
        std::uint32_t identity;    // added to a loaded object's
        std::uint32_t secondFlags; // before the merge
        bool attachAtRunTime;
        WOR_ObjectTable* (*filed)(WOR_World*); // the super world's table that holds it after the reset
    };
    // The return type is spelled out because a lambda returning nullptr would otherwise yield
    // std::nullptr_t and not convert to the pointer type of Row::filed.
    const auto none = [](WOR_World*) -> WOR_ObjectTable* { return nullptr; };
    const auto active = [](WOR_World* world) { return &world->active; };
    const auto passive = [](WOR_World* world) { return &world->passive[1]; };
    const Row rows[] = {
        {"a father taken at run time", 0, 0, true, none},
        {"hidden since: filed again", OBJ_ID_PROCESSED_INACTIVE, OBJ_SF_HIDDEN, false, passive},
        {"removed since: active again", 0, OBJ_SF_REMOVED, false, active},
        {"pending activation activates", 0, OBJ_SF_ACTIVATION_BLOCKED, false, active},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CurrentWorld current;
        WOR_World* super = current.world;
        WOR_World* own = WOR_World_New();
        WOR_World_Init(own, 8, false);
        OBJ_GameObject* father = Place(super, kLoaded);
        OBJ_GameObject* object = OBJ_GameObject_Create(kLoaded | row.identity);
        object->secondFlags |= row.secondFlags;
        // Listed in its own world's allObjects without WOR_AddObject, so no other table holds it
        // until the merge files it.
        WOR_Table_Push(&own->allObjects, object);
        MergeWorld(super, own);
        // This split is what the case depends on: object->world names its own world, while the
        // tables that hold it belong to the super world. A reset that followed object->world would
        // look in the wrong tables.
        ASSERT_EQ(object->world, own);
        if (row.attachAtRunTime)
        {
            // This comes before the father is written because an object created without
            // OBJ_ID_ATTACHED gets its hierarchy here. initialFather is left unset, which is why
            // the reset drops the link.
            OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_ATTACHED, OBJ_CURRENT_FLAGS);
            object->base->hierarchy->father = father;
            WOR_Table_Push(&super->attachedUnderChannel, object);
            ASSERT_TRUE(WOR_Table_Contains(&super->attached, object));
        }

        OBJ_ResetForReason(object, 15);

        const auto holds = [&](WOR_ObjectTable* table) { return WOR_Table_Contains(table, object); };
        EXPECT_FALSE(object->identityFlags & OBJ_ID_ATTACHED);
        EXPECT_FALSE(holds(&super->attached));
        EXPECT_FALSE(holds(&super->attachedUnderChannel));
        // The row with a run-time father names no table, so it skips this check and relies on the
        // absence checks around it.
        if (WOR_ObjectTable* table = row.filed(super))
        {
            EXPECT_TRUE(holds(table)) << "not filed in the super world";
        }
        WOR_RemoveWorld(super, own);
        // Looked up after WOR_RemoveWorld and before the object's own world is destroyed, the
        // point at which a leftover entry would still name the object.
        for (WOR_ObjectTable* table :
             {&super->allObjects, &super->active, &super->passive[1], &super->attached, &super->attachedUnderChannel})
        {
            EXPECT_FALSE(holds(table)) << "left in the super world";
        }
        WOR_World_Destroy(own);
    }
}

} // namespace worldreinit_test
