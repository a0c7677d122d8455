// The Silhouette's animation frequency, and the synchronised hand-over from a double that plays its action:
// the actor jumps to the double's frame and, a few steps later, takes its place.
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_body.h"

#include "scripts/enemies/common/common_animfreq.h"
#include "scripts/enemies/common/common_animsync.h"
#include "scripts/enemies/silhouette/silhouette_actions.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

namespace scripts::Silhouette
{
namespace
{
// Built from the whole row table rather than from single variables, and shared by the three
// frequency procedures below, so that they work on the same variables of the actor.
constexpr common::AnimFreqCopy kFrequency = common::AnimFreqCopyOf(kModelKey, kStatedRows);
// Both action fields hold 41, the lowest action that fnb_Action_InRangeA accepts. The change is
// bound to fn_Action_Change rather than fn_Action_Set, because that one runs between the leave and
// enter hooks.
constexpr common::AnimSyncCopy kSync = {.model = kModelKey,
                                        .countdown = VarOf<std::int32_t>(kStatedRows, "mi_AnimSync_Countdown"),
                                        .action = VarOf<std::int32_t>(kStatedRows, "mi_AnimSync_Action"),
                                        .me = VarOf<ObjRef>(kStatedRows, "mo_Now_Me"),
                                        .actionAtOnce = 41,
                                        .actionCountedDown = 41,
                                        .actionChange = fn_Action_Change,
                                        .copyShapes = fn_ShapeChannels_CopyUpdate,
                                        .allows = fnb_ActorFlags_Test};
} // namespace

void fn_AnimFrequency_SetTarget(ObjRef actor, std::int32_t on, float factor)
{
    common::AnimFrequency_SetTarget(kFrequency, actor, on, factor);
}
void fn_AnimFrequency_Update(ObjRef actor)
{
    common::AnimFrequency_Update(kFrequency, actor);
}
void fn_AnimFrequency_Reset(ObjRef actor, std::int32_t applyNow)
{
    common::AnimFrequency_Reset(kFrequency, actor, applyNow);
}

// Comes before fn_AnimSync_Step: the countdown and the action are variables of the actor, which is
// how they last from this call to the later steps.
void fn_AnimSync_Setup(ObjRef actor, ObjRef partner, std::int32_t options)
{
    common::AnimSync_Setup(kSync, actor, partner, options);
}

// The caller names the partner again at each step.
void fn_AnimSync_Step(ObjRef actor, ObjRef partner)
{
    common::AnimSync_Step(kSync, actor, partner);
}

} // namespace scripts::Silhouette
