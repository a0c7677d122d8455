/*
 * Plays a fixed table of timed steps on other objects of the level. Each frame the track refreshes
 * the object keys, reads the time and lets the table walk call back for each due step; a step then
 * acts through the refreshed keys. Progress is kept only as the step count in the instance, so the
 * walk goes on from there in the next frame.
 */
#include "scripts/demo/demostagehand.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworlddebug.h"
#include "scripts/demo/timeline.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoStagehand
{
namespace
{
// The order matters, as Run picks objects by slot number: 0 cue, 1 knot, 2 bauble, 3 actor, 4
// Totem, 5 Obelisk. A key put in between shifts the later slots.
KeyCache<6> g_keys({{type::Object, kCueKey},
                    {type::Object, kKnotKey},
                    {type::Object, kBaubleKey},
                    {type::Object, kActorKey},
                    {type::Object, kTotemKey},
                    {type::Object, kObeliskKey}});

void PrintInt(std::int32_t value)
{
    AI_Wor_DebugWorld(kWorldIndex, AI_kTypeInt, &value);
}

void PrintFloat(float value)
{
    AI_Wor_DebugWorld(kWorldIndex, AI_kTypeFloat, &value);
}

void Run(StepOp op)
{
    OBJ_GameObject* cue = g_keys.Object(0);
    OBJ_GameObject* knot = g_keys.Object(1);
    switch (op)
    {
    case StepOp::HangBauble:
        AI_Obj_AttachToFather(g_keys.Object(2), AI_Ani_GetChannelObject(g_keys.Object(3), kLastChannel));
        break;
    case StepOp::ResetVolumeProps:
        AI_Obj_Reinit(g_keys.Object(4), kResetReason);
        AI_Obj_Reinit(g_keys.Object(5), kResetReason);
        break;
    case StepOp::Trigger:
        AI_Mdf_TriggerType47Entry(cue, kSequence);
        break;
    case StepOp::PrintActive:
        PrintInt(AI_Mdf_IsType47EntryActive(cue, kSequence));
        break;
    // The table also has a print at 6.5 s, placed before this step, so that print reads the
    // sequence before the modifiers are disabled.
    case StepOp::Disable:
        AI_Mdf_SetDisabled(cue, kSequenceType, -1, 1);
        break;
    case StepOp::GrabRope:
        AI_Mdf_GrabRope(knot, {kGrabDirection[0], kGrabDirection[1], kGrabDirection[2]});
        AI_Mdf_SetRopeGrabDistance(knot, kGrabDistance);
        // Both values go out under the same world index, so only their order tells them apart:
        // distance first, then length.
        PrintFloat(AI_Mdf_GetRopeGrabDistance(knot));
        PrintFloat(AI_Mdf_GetStrandLength(knot));
        break;
    }
}
} // namespace

int bhv_Timeline()
{
    AI_Instance* self = AI_CurInstance;
    g_keys.Refresh();
    const float now = AI_Time_GetCurrent();
    // The first callback carries out a step, the second stores the count from which the next
    // frame's walk starts.
    RunDueSteps(
        kTimeline, Get(self, stage), now, [](StepOp op) { Run(op); },
        [self](std::int32_t next) { Set(self, stage, next); });
    return kGoOn;
}

} // namespace scripts::DemoStagehand
