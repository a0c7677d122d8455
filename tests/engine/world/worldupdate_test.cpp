/*
 * Checks the per-frame world update by what it calls and by what it leaves behind. A JournalScope
 * collects the names of the steps that WOR_UpdatePass runs, and the modifiers built on FrameType
 * write their own operations to the list behind g_operations. With these the tests compare the
 * order of steps, the choice of modifiers for each pass, and the matrices of attached objects.
 * g_operations has to point to a live list whenever such a modifier can run, because its callbacks
 * use the pointer without testing it.
 */
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/passjournal.h"
#include "engine/world/recorder.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/object_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace worldupdate_test
{

// The hierarchy pass appears twice: once after animation and AI, and again after the dynamics
// reports are resolved, so that attached objects follow what both halves have moved.
const Calls kFrame = {"EVE_UpdateWorldTracks",   "ANI_StepWorld",     "AI_RunWorldAI",   "OBJ_UpdateHierarchyPass",
                      "DYN_StepWorld",           "COL_WorldPass",     "SWEEP_WorldPass", "DYN_ResolveReports",
                      "OBJ_UpdateHierarchyPass", "AI_RaiseWorldEvent"};
// Takes the place of all of kFrame while the recorder plays back, so animation, AI, dynamics and
// collision do not step.
const Calls kPlayBack = {"VCR_RewindStep", "WOR_FilterTable", "WOR_RebuildAttachedUnderChannel",
                         "OBJ_UpdateHierarchyPass"};
// Follows either kFrame or kPlayBack, so update-pass modifiers and posing run during playback too.
const Calls kTail = {"MDF_ApplyUpdatePass", "ANI_PoseWorld", "OBJ_UpdateChannelAttachedPass"};

int g_viewUpdates = 0;

// Each row runs the pass twice. The first journal shows a flag taking effect and the second shows
// whether the pass has used it up.
TEST(WorldUpdatePass, RunsItsStepsInOrderAndConsumesItsFlagsOnce)
{
    struct Row
    {
        const char* name;
        bool resort;
        bool fullBroadPhase;
        bool rebuild;
        int recorderState;
        bool viewCallback;
        Calls first;
        Calls second;
    };
    const Calls pre = {"WOR_ApplyFrameModifierTable"};
    const Calls post = {"WOR_UnapplyFrameModifierTable"};
    // 1 + 10 + 3 + 1 = 15 calls in a frame with no flag raised; playback makes it 1 + 4 + 3 + 1 =
    // 9.
    const Calls plain = JoinCalls({pre, kFrame, kTail, post});
    // The position of the extra step matters: the AI sort and the full broad-phase update come
    // before the frame modifiers are applied, the broad-phase reset comes after them.
    const Row rows[] = {
        {"normal", false, false, false, VCR_STATE_IDLE, false, plain, plain},
        {"flags", true, false, true, VCR_STATE_IDLE, false,
         JoinCalls({{"WOR_SortByAIState"}, pre, {"WOR_BroadPhase_Reset"}, kFrame, kTail, post}), plain},
        // The engine update clears the full broad-phase flag, not the pass.
        {"full broad phase", false, true, false, VCR_STATE_IDLE, false,
         JoinCalls({{"WOR_BroadPhase_Update"}, pre, kFrame, kTail, post}),
         JoinCalls({{"WOR_BroadPhase_Update"}, pre, kFrame, kTail, post})},
        {"playback", false, false, false, 3, false, JoinCalls({pre, kPlayBack, kTail, post}),
         JoinCalls({pre, kPlayBack, kTail, post})},
        {"view callback", false, false, false, VCR_STATE_RECORDING, true,
         JoinCalls({pre, kFrame, kTail, {"view update"}, post}),
         JoinCalls({pre, kFrame, kTail, {"view update"}, post})},
    };
    for (const Row& row : rows)
    {
        CurrentWorld current;
        WOR_World* world = current.world;
        VCR_Recorder recorder{};
        recorder.state = row.recorderState;
        // A rewind with time left: it goes on through both frames.
        recorder.sampleTimeLeft = 10000000;
        recorder.sampleScales[0] = 1.0f;
        recorder.budget = VCR_MAX_BUDGET;
        // The global points at a local of this loop round, so it must be set back to null before
        // the round ends.
        ENG_Recorder = &recorder;
        world->resortNeeded = row.resort;
        world->broadPhaseRebuild = row.rebuild;
        ENG_FullBroadPhase = row.fullBroadPhase;
        // A view without a display context is left alone.
        world->views[0].context = nullptr;
        if (row.viewCallback)
        {
            const int index = WOR_AddView(world);
            // The pass skips a view with a null context, so any non-null pointer will do. The
            // callback ignores its argument, and the test reads nothing through this one.
            world->views[index].context = reinterpret_cast<DISP_DisplayContext*>(world);
            world->views[index].update = [](WOR_View*) { ++g_viewUpdates; };
        }
        g_viewUpdates = 0;
        {
            // Its own block ends this journal before the second pass opens another, so the two
            // lists do not mix.
            JournalScope journal;
            WOR_UpdatePass(world);
            EXPECT_EQ(journal.calls, row.first) << row.name;
        }
        {
            JournalScope journal;
            WOR_UpdatePass(world);
            EXPECT_EQ(journal.calls, row.second) << row.name;
        }
        EXPECT_EQ(WOR_CurrentWorld, world);
        EXPECT_EQ(world->resortNeeded, 0) << row.name;
        EXPECT_EQ(world->broadPhaseRebuild, 0) << row.name;
        // One call for each of the two passes. The journal entry is written by the pass and not by
        // the callback, so this count proves that the callback really ran.
        EXPECT_EQ(g_viewUpdates, row.viewCallback ? 2 : 0) << row.name;
        EXPECT_EQ(ENG_AIRunning, 0);
        ENG_Recorder = nullptr;
        ENG_FullBroadPhase = 0;
    }
}

Calls* g_operations = nullptr;

// Builds a type whose callbacks log the number kept in the modifier's data. An apply that receives
// the owner as its argument logs " owner" as well; the expected lists do not have it, so a pass
// that handed over the owner would fail.
MDF_TypeEntry FrameType()
{
    MDF_TypeEntry type{};
    type.id = 7;
    // Nothing to release, as data holds a number and not memory.
    type.destroy = [](MDF_Modifier*) {};
    type.apply = [](MDF_Modifier* m, void* argument)
    {
        g_operations->push_back("apply " + std::to_string(reinterpret_cast<std::uintptr_t>(m->data)) +
                                (argument == m->owner ? " owner" : ""));
    };
    type.unapply = [](MDF_Modifier* m, void*)
    { g_operations->push_back("unapply " + std::to_string(reinterpret_cast<std::uintptr_t>(m->data))); };
    return type;
}

// An object with frame-bracket and update-pass modifiers is filed in the update-pass table only, so only
// its update-pass modifiers run; disabled modifiers never run.
TEST(WorldUpdatePass, AnObjectWithBothPassesIsFiledForTheUpdatePassOnly)
{
    CurrentWorld current;
    WOR_World* world = current.world;
    // Static because the modifiers keep its address, and they outlive this function's ordinary
    // locals when the world is torn down.
    static const MDF_TypeEntry type = FrameType();
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    object->world = world;
    struct Mod
    {
        std::uint32_t flags;
        std::uintptr_t tag;
    };
    // Only tag 3 may run: 1 and 2 belong to the frame pass, whose table does not hold the object,
    // 4 is disabled and 5 has no pass bit.
    for (const Mod& mod : {Mod{MDF_FLAG_FRAME, 1}, Mod{MDF_FLAG_FRAME | MDF_FLAG_DISABLED, 2}, Mod{MDF_FLAG_UPDATE, 3},
                           Mod{MDF_FLAG_UPDATE | MDF_FLAG_DISABLED, 4}, Mod{0, 5}})
    {
        MDF_Modifier* node = AddModifier(object, 7, mod.flags);
        node->type = &type;
        node->data = reinterpret_cast<void*>(mod.tag);
    }
    WOR_AddObject(world, object, object->identityFlags);
    ASSERT_FALSE(WOR_Table_Contains(&world->frameTable, object));
    ASSERT_TRUE(WOR_Table_Contains(&world->updatePassTable, object));
    Calls operations;
    g_operations = &operations;
    WOR_UpdatePass(world);
    g_operations = nullptr;
    EXPECT_EQ(operations, (Calls{"apply 3"}));
    // The tags are small integers and not addresses, so they are taken out before the modifiers
    // are torn down.
    for (MDF_Modifier* m = object->extended->modifiers; m; m = m->next)
    {
        m->data = nullptr;
    }
}

// Each walker runs, in list order, the enabled modifiers of its pass only: a disabled one never runs,
// whichever pass bits it carries, and the drawing pass takes those without any pass bit.
TEST(WorldUpdatePass, WalkersSelectEnabledModifiersOfTheirPass)
{
    static const MDF_TypeEntry type = FrameType();
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    // Tags count from 1 in this order, so "apply 4" below means the enabled modifier with both
    // pass bits, and tag 5 is the enabled one with none.
    const std::uint32_t flags[] = {MDF_FLAG_DISPLAY,
                                   MDF_FLAG_DISPLAY | MDF_FLAG_DISABLED,
                                   MDF_FLAG_UPDATE,
                                   MDF_FLAG_DISPLAY | MDF_FLAG_UPDATE,
                                   0,
                                   MDF_FLAG_DISABLED,
                                   MDF_FLAG_UPDATE | MDF_FLAG_DISABLED,
                                   MDF_FLAG_DISPLAY | MDF_FLAG_UPDATE | MDF_FLAG_DISABLED};
    std::uintptr_t tag = 0;
    for (std::uint32_t f : flags)
    {
        MDF_Modifier* node = AddModifier(object, 7, f);
        node->type = &type;
        node->data = reinterpret_cast<void*>(++tag);
    }
    struct Row
    {
        const char* name;
        void (*walk)(OBJ_GameObject*);
        Calls expected;
    };
    // Asking for both phases runs tag 4 once, not twice. Asking for no phase runs nothing, not
    // even tag 5, which belongs to MDF_ApplyAll and MDF_UnapplyAll.
    const Row rows[] = {
        {"display phase", [](OBJ_GameObject* o) { MDF_ApplyPhase(o, MDF_FLAG_DISPLAY); }, {"apply 1", "apply 4"}},
        {"update phase", [](OBJ_GameObject* o) { MDF_ApplyPhase(o, MDF_FLAG_UPDATE); }, {"apply 3", "apply 4"}},
        {"display and update phase",
         [](OBJ_GameObject* o) { MDF_ApplyPhase(o, MDF_FLAG_DISPLAY | MDF_FLAG_UPDATE); },
         {"apply 1", "apply 3", "apply 4"}},
        {"no phase", [](OBJ_GameObject* o) { MDF_ApplyPhase(o, 0); }, {}},
        {"display unapply", MDF_UnapplyDisplayPass, {"unapply 1", "unapply 4"}},
        {"drawing apply", MDF_ApplyAll, {"apply 5"}},
        {"drawing unapply", MDF_UnapplyAll, {"unapply 5"}},
    };
    for (const Row& row : rows)
    {
        Calls operations;
        g_operations = &operations;
        row.walk(object);
        g_operations = nullptr;
        EXPECT_EQ(operations, row.expected) << row.name;
    }
    for (MDF_Modifier* m = object->extended->modifiers; m; m = m->next)
    {
        m->data = nullptr;
    }
    // This object was not added to a world, so the test removes it itself.
    OBJ_GameObject_Remove(object, 0);
}

TEST(WorldUpdatePass, HierarchyMatricesFollowTheirMovedRoots)
{
    CurrentWorld current;
    WOR_World* world = current.world;
    OBJ_GameObject* root = OBJ_GameObject_Create(0);
    OBJ_GameObject* child = OBJ_GameObject_Create(OBJ_ID_ATTACHED);
    OBJ_GameObject* grandchild = OBJ_GameObject_Create(OBJ_ID_ATTACHED);
    child->base->hierarchy->father = child->base->hierarchy->initialFather = root;
    grandchild->base->hierarchy->father = grandchild->base->hierarchy->initialFather = child;
    // Row 3 of a matrix holds the translation. The child adds 1 in x, the grandchild 2 in y and
    // the root alone moves in z, so each level has an axis of its own: in frame 2 the grandchild
    // must stand at (1, 2, 2).
    child->base->hierarchy->local.m[3][0] = 1.0f;
    grandchild->base->hierarchy->local.m[3][1] = 2.0f;
    // Children listed before their fathers.
    for (OBJ_GameObject* object : {grandchild, child, root})
    {
        object->world = world;
        object->secondFlags |= OBJ_SF_PRESENT;
        WOR_AddObject(world, object, object->identityFlags);
    }
    // Several frames show that the matrices are worked out afresh from the local ones: x and y
    // must stay at 1 and 2 and not grow. z must match in the same frame, although the list puts
    // the grandchild before its father.
    for (int frame = 1; frame <= 3; ++frame)
    {
        root->matrices[0].m[3][2] = static_cast<float>(frame);
        WOR_UpdatePass(world);
        EXPECT_EQ(grandchild->matrices[0].m[3][0], 1.0f);
        EXPECT_EQ(grandchild->matrices[0].m[3][1], 2.0f);
        EXPECT_EQ(grandchild->matrices[0].m[3][2], static_cast<float>(frame));
    }
}

} // namespace worldupdate_test
