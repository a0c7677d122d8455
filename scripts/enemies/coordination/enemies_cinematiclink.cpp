/*
 * Moves a link and its actors through the states playing, ended and released. Setup or play puts
 * the marked actors into the cinematic action; fn_End puts every actor into the end action and
 * starts bhv_EndWait on track 2. That behaviour looks at the actors on each run, calls fn_Release
 * once all have finished, and on a later run finds the released state and stops its own track.
 * mi_LinkState is what ties these steps together, so each procedure writes it after or along with
 * its work on the actors.
 */
#include "scripts/enemies/coordination/enemies_cinematiclink.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/world/hierarchy.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_CinematicLink
{
namespace
{
constexpr std::int32_t kCinematicAction = 0;
constexpr std::int32_t kEndAction = 1;
constexpr std::int32_t kFreeAction = 2;
// Set on the link while it is not running its end.
constexpr std::int32_t kLinkIdleFlag = 0x4000;
// Set on objects whose animation the rewind records.
constexpr std::uint32_t kAnimationFlag = 0x400;
constexpr std::uint32_t kLinkRecordedFlag = 0x1000;

constexpr const char* kBadEnd = "AI Error: Enemies Cinematic Link has a BAD setup (End)";
constexpr const char* kBadPlay = "AI Error: Enemies Cinematic Link has a BAD setup (Play)";

// Calls the visit on each non-empty actor entry with its index.
template <class Visit> void ForEachActor(AI_Instance* self, Visit visit)
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kActors); ++i)
    {
        if (OBJ_GameObject* actor = ObjectOf(GetAt(self, mao_LinkActors, i)))
        {
            visit(actor, i);
        }
    }
}

// Only reports: fn_Play carries on after a report, while fn_End leaves by its own state test.
void ReportBadState(std::int32_t state)
{
    if (state == kEnded)
    {
        Diag_Hook(kBadEnd);
    }
    else if (state == kNotSetUp)
    {
        Diag_Hook(kBadPlay);
    }
}
} // namespace

int bhv_Setup()
{
    fn_Setup(RefOf(AI_CurObject));
    AI_Obj_ChangeExtendedBits(AI_CurObject, kLinkIdleFlag, 0);
    return kGoOn;
}

int bhv_EndWait()
{
    AI_Instance* self = AI_CurInstance;
    const std::int32_t state = Get(self, mi_LinkState);
    if (state == kEnded)
    {
        // Starts true, so a link without actors is released on the first run; one unfinished actor
        // is enough to hold all the others back.
        bool ended = true;
        ForEachActor(self, [&](OBJ_GameObject* actor, std::int32_t) { ended = ended && AI_Act_IsActionEnded(actor); });
        if (ended)
        {
            fn_Release(RefOf(AI_CurObject));
        }
    }
    else if (state == kReleased)
    {
        // Reached one run after the release at the earliest, because fn_Release only changes the
        // state. The idle flag that fn_End cleared is set again here, before the track stops.
        AI_Obj_ChangeExtendedBits(AI_CurObject, kLinkIdleFlag, 0);
        AI_Flow_StopTrack(2);
    }
    return kGoOn;
}

void fn_Setup(ObjRef link)
{
    Procedure frame(link, kModel);
    AI_Instance* self = frame.instance();
    ForEachActor(self,
                 [&](OBJ_GameObject* actor, std::int32_t i)
                 {
                     // A missing flag is reported but does not stop the setup. When the link
                     // itself lacks its flag, the text comes once per actor: three actors give
                     // three reports.
                     if (!AI_Obj_TestExtendedFlags(actor, kAnimationFlag) ||
                         !AI_Obj_TestExtendedFlags(frame.object(), kLinkRecordedFlag))
                     {
                         Diag_Hook("REWIND Error: Animation Flag NOT Set");
                     }
                     if (GetAt(self, mai_LinkHoldAction, i) != 0)
                     {
                         AI_Act_SetAction(actor, kCinematicAction);
                     }
                 });
    Set(self, mi_LinkState, kPlaying);
}

void fn_Play(ObjRef link)
{
    Procedure frame(link, kModel);
    AI_Instance* self = frame.instance();
    ReportBadState(Get(self, mi_LinkState));
    Set(self, mi_LinkState, kPlaying);
    ForEachActor(self,
                 [&](OBJ_GameObject* actor, std::int32_t i)
                 {
                     // Done for every actor, held or not, and before a held one gets its action.
                     OBJ_UpdateMatrices(actor);
                     if (GetAt(self, mai_LinkHoldAction, i) != 0)
                     {
                         AI_Act_SetAction(actor, kCinematicAction);
                     }
                 });
}

void fn_End(ObjRef link)
{
    static KeyCache keys({KeySpec{type::Function, kEndWaitKey}});
    keys.Refresh();
    Procedure frame(link, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t state = Get(self, mi_LinkState);
    ReportBadState(state);
    // A released link may be ended again without a new play. One already ended must not pass, or
    // its actors would start the end action afresh while bhv_EndWait is waiting for it.
    if (state != kPlaying && state != kReleased)
    {
        return;
    }
    ForEachActor(self, [](OBJ_GameObject* actor, std::int32_t) { AI_Act_SetAction(actor, kEndAction); });
    AI_Obj_ChangeExtendedBits(frame.object(), 0, kLinkIdleFlag);
    AI_Flow_SwitchTrack(2, keys.Function(0));
    Set(self, mi_LinkState, kEnded);
}

void fn_Release(ObjRef link)
{
    Procedure frame(link, kModel);
    AI_Instance* self = frame.instance();
    // A release out of turn is reported and still carried out, so a caller other than bhv_EndWait
    // can cut the end actions short.
    if (Get(self, mi_LinkState) != kEnded)
    {
        Diag_Hook(kBadEnd);
    }
    ForEachActor(self,
                 [&](OBJ_GameObject* actor, std::int32_t i)
                 {
                     if (GetAt(self, mai_LinkReleaseAction, i) != 0)
                     {
                         AI_Act_SetAction(actor, kFreeAction);
                     }
                 });
    Set(self, mi_LinkState, kReleased);
}

void fni_IsEnded(ObjRef link, std::int32_t* out)
{
    Procedure frame(link, kModel);
    *out = Get(frame.instance(), mi_LinkState) == kEnded ? 1 : 0;
}

} // namespace scripts::Enemies_CinematicLink
