// The world update pass: table upkeep, then the frame's passes over the world's objects in their fixed
// order, the view callbacks and the modifiers' frame operations.
#include "engine/ai/airun.h"
#include "engine/collision/colpass.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/reportindex.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/world/anistep.h"
#include "engine/world/broadphase.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/passjournal.h"
#include "engine/world/recorder.h"
#include "engine/world/sweptspheres.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

namespace
{
constexpr int kEventAfterResponse = 2;

void Hierarchy(WOR_World* world)
{
    ENG_Journal_Note("OBJ_UpdateHierarchyPass");
    OBJ_UpdateHierarchyPass(world);
}

// The recorder puts the recorded frame back; only the hierarchy follows it.
void PlayBackFrame(WOR_World* world, bool stepRecorder)
{
    // Without a step the recorder stays where it is, but the tables and the hierarchy are still
    // rebuilt.
    if (stepRecorder)
    {
        ENG_Journal_Note("VCR_RewindStep");
        VCR_RewindStep(ENG_Recorder);
    }
    ENG_Journal_Note("WOR_FilterTable");
    // The attached table is refilled from the active one first, because the channel table is then
    // derived from it.
    WOR_FilterTable(&world->attached, OBJ_ID_ATTACHED, &world->active);
    ENG_Journal_Note("WOR_RebuildAttachedUnderChannel");
    WOR_RebuildAttachedUnderChannel(&world->attached);
    Hierarchy(world);
}

// The order carries data forward: animation and AI run first, the hierarchy pass follows them, and
// then come dynamics and collision. Reports are resolved only after the collision and sweep passes
// have run.
void RunFrame(WOR_World* world)
{
    ENG_Journal_Note("EVE_UpdateWorldTracks");
    EVE_UpdateWorldTracks(world);
    ENG_Journal_Note("ANI_StepWorld");
    ANI_StepWorld(world);
    ENG_Journal_Note("AI_RunWorldAI");
    // Set for the AI pass alone; it is already 0 again when the scripts of the later world event
    // run.
    ENG_AIRunning = 1;
    AI_RunWorldAI(world);
    ENG_AIRunning = 0;
    Hierarchy(world);
    ENG_Journal_Note("DYN_StepWorld");
    DYN_StepWorld(world);
    ENG_Journal_Note("COL_WorldPass");
    COL_WorldPass(world);
    ENG_Journal_Note("SWEEP_WorldPass");
    SWEEP_WorldPass(world);
    ENG_Journal_Note("DYN_ResolveReports");
    DYN_ResolveReports(world, 0);
    // Run again after the response, so that the event below is raised on an updated hierarchy.
    Hierarchy(world);
    ENG_Journal_Note("AI_RaiseWorldEvent");
    if (AI_RaiseWorldEvent(world, kEventAfterResponse))
    {
        // What the event's scripts moved is carried down the hierarchy once more.
        Hierarchy(world);
    }
}

// A callback may add views, which can move the array: it is read again at every step.
void RunViewCallbacks(WOR_World* world)
{
    // viewCount is read at each step too, so a view added by a callback gets its own update in the
    // same pass.
    for (std::uint32_t i = 0; i < world->viewCount; ++i)
    {
        WOR_View* view = &world->views[i];
        if (view->context && view->update)
        {
            ENG_Journal_Note("view update");
            view->update(view);
        }
    }
}
} // namespace

void WOR_UpdatePass(WOR_World* world, bool stepRecorder)
{
    // Lives until the function returns, so the scope spans the whole pass.
    const COL_ReportLookupScope lookup;
    // Must be set before the passes: WOR_RebuildAttachedUnderChannel works on the current world,
    // not on a parameter. It stays set after the return.
    WOR_CurrentWorld = world;
    if (world->resortNeeded)
    {
        ENG_Journal_Note("WOR_SortByAIState");
        WOR_SortByAIState(&world->ai);
        world->resortNeeded = 0;
    }
    if (ENG_FullBroadPhase && world->broadPhase)
    {
        ENG_Journal_Note("WOR_BroadPhase_Update");
        WOR_BroadPhase_Update(world->broadPhase, 0);
    }
    ENG_Journal_Note("WOR_ApplyFrameModifierTable");
    // Opens a bracket that WOR_UnapplyFrameModifierTable closes at the very end, so the frame, the
    // posing and the view callbacks all run inside it. An early return in between would leave it
    // open.
    WOR_ApplyFrameModifierTable(&world->frameTable);
    // Without a broad phase the request stays set and is met in a later pass.
    if (world->broadPhaseRebuild && world->broadPhase)
    {
        ENG_Journal_Note("WOR_BroadPhase_Reset");
        WOR_BroadPhase_Reset(world->broadPhase, &world->active);
        world->broadPhaseRebuild = 0;
    }
    if (VCR_IsPlayingBack(ENG_Recorder))
    {
        PlayBackFrame(world, stepRecorder);
    }
    else
    {
        RunFrame(world);
    }
    // From here on the passes run for played back frames as well as for computed ones.
    ENG_Journal_Note("MDF_ApplyUpdatePass");
    MDF_ApplyUpdatePass(world);
    ENG_Journal_Note("ANI_PoseWorld");
    ANI_PoseWorld(world);
    ENG_Journal_Note("OBJ_UpdateChannelAttachedPass");
    OBJ_UpdateChannelAttachedPass(world);
    RunViewCallbacks(world);
    ENG_Journal_Note("WOR_UnapplyFrameModifierTable");
    WOR_UnapplyFrameModifierTable(&world->frameTable);
}
