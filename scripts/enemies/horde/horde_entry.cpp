// The entry behaviour: a freshly spawned actor waits for its cinematic or its timer, plays its entry
// action with the body's hit window open, hands over to its spawner and takes its first target.
#include "scripts/enemies/horde/horde.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/horde/horde_cinematic.h"
#include "scripts/enemies/horde/horde_events.h"
#include "scripts/enemies/horde/horde_modes.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Horde
{
namespace
{
// The same index 5 that the hit window procedures take for the body instead of a weapon slot.
constexpr std::int32_t kBodyIndex = 5;
constexpr std::int32_t kTargetOnSpawnerUse = 16;

// The timed entry waits for its timer and the spawner; the other one for the cinematic's end.
bool Timed(const AI_Instance* self)
{
    return Get(self, mb_Entry_Timed) == 1;
}

void Waiting(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    // The untimed entry only reports that it waits, at most every eleventh frame. Nothing in this
    // function moves it on to another phase.
    if (!Timed(self))
    {
        if (CinematicRunning() && AI_Flow_EveryEleventhFrame(object) != 0)
        {
            Diag_Hook("HORDE::bhv_Entry: waiting for the cinematic");
        }
        return;
    }
    const float timer = CountDown(Get(self, mf_Entry_Timer), AI_Time_GetFrameTime());
    Set(self, mf_Entry_Timer, timer);
    std::int32_t free = 0;
    if (timer > 0.0f)
    {
        return;
    }
    fni_CinematicLink_IsFree(actor, &free);
    if (free == 0)
    {
        return;
    }
    // The copy has to come before the start, so that the actor owns the entry action when it
    // begins to play. The flags 0, 0 change only the animation, which leaves the entry behaviour
    // in charge.
    fn_Action_MergeEntry(actor);
    fn_Action_Set(actor, Get(self, mi_Entry_Action), -1, 0, 0);
    // While this is set, Playing tests the body's contacts each frame; Done closes the window
    // again.
    Set(self, mi_BodyHitWindow, 1);
    Set(self, mi_Entry_Phase, 4);
}

void Playing(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    if (Get(self, mi_BodyHitWindow) != 0)
    {
        std::int32_t hurt = 0;
        fni_Body_HurtContacts(actor, &hurt, 0, 4, 2);
    }
    // The two tests are independent: an untimed entry can move to phase 5 and release its
    // cinematic in the same frame.
    if (!Timed(self) && !CinematicRunning())
    {
        Set(self, mi_Entry_Phase, 5);
    }
    if (AI_Act_IsActionEnded(object) != 0)
    {
        fn_Cinematic_Release(actor, 1);
        Set(self, mf_Entry_Timer, 0.0f);
    }
}

void Done(ObjRef actor, AI_Instance* self)
{
    // The history of struck actors is emptied with the window, so that the next window does not
    // start with old entries. Closing sets the field to 0, so this block does not repeat.
    if (Get(self, mi_BodyHitWindow) != 0)
    {
        fn_HitHistory_Clear(actor);
        fn_HitWindow_Close(actor, kBodyIndex);
    }
    if (Get(self, mi_Mode) == kModeActive)
    {
        fn_SetMode(actor, kModeEngaged);
    }
    if (Timed(self))
    {
        fn_Cinematic_Release(actor, 0);
    }
    // A target set earlier is kept. Without one, either a used spawner or setup flag 16 is enough
    // to choose one; if neither holds, the spawn hold stays and the actor goes idle without a
    // target.
    if (Get(self, mo_Target) == kNoObject)
    {
        std::int32_t used = 0;
        Enemies::fni_GetUsed(Get(self, mo_Spawner), &used);
        std::int32_t flagged = 0;
        fni_ActorFlag_Test(actor, &flagged, kTargetOnSpawnerUse);
        if (used != 0 || flagged != 0)
        {
            Set(self, mb_SpawnHold, 0);
            fn_Target_Choose(actor);
        }
    }
    // The full start, with both last flags at 1, lets the idle action change state and behaviour.
    // The phase itself stays at 8.
    std::int32_t idle = -1;
    Action_GetBest_Idle(actor, &idle);
    fn_Action_Set(actor, idle, -1, 1, 1);
}
} // namespace

// A phase machine that handles one phase a frame. The timed entry goes from 3 to 4 on its timer,
// then from 5 through 6 to 8; the untimed one skips 6 and goes from 5 straight to 8. Phases
// without a case do nothing.
int bhv_Entry()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* object = AI_CurObject;
    const ObjRef actor = RefOf(object);
    if (Get(self, mi_Surface) == 0)
    {
        Set(self, mi_Surface, 1);
    }
    switch (Get(self, mi_Entry_Phase))
    {
    case 3:
        Waiting(actor, self, object);
        break;
    case 4:
        Playing(actor, self, object);
        break;
    case 5:
        if (!Timed(self))
        {
            if (!CinematicRunning())
            {
                Set(self, mi_Entry_Phase, 8);
            }
            break;
        }
        // The spawner's slot is flagged before phase 6 begins, and phase 6 then holds the actor
        // until the spawner reports itself idle.
        Enemies_Spawner::fn_Slot_SetFlag(Get(self, mo_Spawner), Get(self, mo_Self));
        Set(self, mi_Entry_Phase, 6);
        break;
    case 6:
        if (Timed(self))
        {
            std::int32_t idle = 0;
            Enemies_Spawner::fni_IsIdle(Get(self, mo_Spawner), &idle);
            if (idle != 0)
            {
                Set(self, mi_Entry_Phase, 8);
            }
        }
        break;
    case 8:
        Done(actor, self);
        break;
    default:
        break;
    }
    return kGoOn;
}

void fni_CinematicLink_IsFree(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef link = Get(self, mo_CinematicLink);
    *out = 1;
    // An actor that is not linked, or whose link is empty, leaves with the answer 1 already
    // stored.
    if (Get(self, mb_CinematicLinked) == 0 || link == kNoObject)
    {
        return;
    }
    std::int32_t ended = 0;
    Enemies_CinematicLink::fni_IsEnded(link, &ended);
    if (ended == 0)
    {
        Enemies_CinematicLink::fn_End(link);
        return;
    }
    *out = 0;
}

void fn_Action_MergeEntry(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* source = ObjectOf(Get(self, mo_ActionSource));
    // Without a source nothing is copied and no message is given; Waiting then starts the action
    // on the actor as it is.
    if (!source)
    {
        return;
    }
    const std::int32_t action = Get(self, mi_Entry_Action);
    if (action < 0)
    {
        Diag_Hook("Action To merge is Invalid");
        return;
    }
    AI_Act_CopyActionsFrom(frame.object(), source, action, action);
}

} // namespace scripts::Horde
