/*
 * Walks a timed list of operations on a few scene objects and prints some results as debug output.
 * Each frame bhv_Timeline refreshes the shared keys, then RunDueSteps gets the table, the stage
 * and the time, with one callback to run a step and one to store the next stage. Order matters:
 * FlagCopy and DestroyCopy work on the object that Duplicate stored.
 */
#include "scripts/demo/demodirector.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aieventtrack.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/ai/natives/aiworlddebug.h"
#include "engine/world/eventtracks.h"
#include "scripts/demo/timeline.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoDirector
{
namespace
{
// Run reads these by position: 0 is the spinner, 1 the moon, 2 the cube.
KeyCache<3> g_keys({{type::Object, kSpinnerKey}, {type::Object, kMoonKey}, {type::Object, kCubeKey}});

void PrintInt(std::int32_t value)
{
    AI_Wor_DebugWorld(kWorldIndex, AI_kTypeInt, &value);
}

void Run(AI_Instance* self, StepOp op)
{
    OBJ_GameObject* spinner = g_keys.Object(0);
    // Looked up from the stored reference at each step, because the copy is made in one step and
    // used in later ones.
    OBJ_GameObject* made = ObjectOf(Get(self, copy));
    switch (op)
    {
    case StepOp::AttachMoon:
        Set(self, father, RefOf(AI_Obj_AttachToFather(g_keys.Object(1), spinner)));
        break;
    case StepOp::Duplicate:
        AI_Vcr_StartRecording();
        Set(self, copy, RefOf(AI_Obj_Duplicate(spinner, {kCopyAt[0], kCopyAt[1], kCopyAt[2]}, spinner)));
        break;
    case StepOp::FlagCopy:
    {
        AI_Obj_ChangeUserFlags(made, kCopyFlag, 0);
        const float fraction = AI_Vcr_GetRewindFraction();
        AI_Wor_DebugWorld(kWorldIndex, AI_kTypeFloat, &fraction);
        break;
    }
    case StepOp::DestroyCopy:
        AI_Obj_Destroy(made);
        PrintInt(AI_Obj_WasDestroyed(made) ? 1 : 0);
        break;
    case StepOp::Recolour:
        // Comes before the colour change, so that the new colour goes to the spinner's own
        // material; the cube's colour is printed for comparison.
        AI_Vis_MakeUnique(spinner);
        AI_Vis_SetMaterialColor(spinner, static_cast<std::int32_t>(kRecolour), 0);
        PrintInt(AI_Vis_GetMaterialColor(spinner, 0));
        PrintInt(AI_Vis_GetMaterialColor(g_keys.Object(2), 0));
        PrintInt(AI_Vis_GetMaterialFlags(spinner, 0));
        break;
    case StepOp::PauseTracks:
    case StepOp::ResumeTracks:
        // One call serves both steps, with 1 to suspend and 0 to resume.
        EVE_SetAllTracksSuspended(AI_Eve_TrackSetOf(spinner), op == StepOp::PauseTracks ? 1 : 0);
        break;
    }
}
} // namespace

int bhv_Timeline()
{
    AI_Instance* self = AI_CurInstance;
    g_keys.Refresh();
    const float now = AI_Time_GetCurrent();
    RunDueSteps(
        kTimeline, Get(self, stage), now, [self](StepOp op) { Run(self, op); },
        [self](std::int32_t next) { Set(self, stage, next); });
    return kGoOn;
}

} // namespace scripts::DemoDirector
