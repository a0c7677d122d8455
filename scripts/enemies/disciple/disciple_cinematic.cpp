// The Disciple held by a cinematic: it waits for the cinematic's end or for its own delay, plays its end
// action (hurting what it touches), leaves its spawner's slot and goes back to the fight.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/common/common_cinematic.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Disciple
{
namespace
{
// The cinematic's own end releases the Disciple; in the other modes its delay does.
bool EndsWithCinematic(const AI_Instance* self)
{
    return Get(self, mi_Cinematic_EndMode) == 0;
}

// Counts down only when the cinematic does not set the end itself; in mode 0 this step does
// nothing and state 3 stays.
void WaitForEnd(ObjRef me, AI_Instance* self)
{
    if (EndsWithCinematic(self))
    {
        return;
    }
    // Clamped at 0 so that the exact comparison below is sound: 0.02 left with a frame of 0.03
    // gives 0, not -0.01. If the release is refused, the delay stays at 0 and the release is tried
    // again on the next call.
    const float left = std::max(Get(self, f_Cinematic_Delay) - AI_Time_GetFrameTime(), 0.0f);
    Set(self, f_Cinematic_Delay, left);
    std::int32_t released = 0;
    if (left == 0.0f)
    {
        fnb_CinematicLink_Release(me, &released);
    }
    if (released == 0)
    {
        return;
    }
    // The merge works on mi_Cinematic_EndAction, so it must run before that field is read for the
    // action.
    fn_Cinematic_MergeActions(me);
    fn_Action_Set(me, Get(self, mi_Cinematic_EndAction), -1, 0, 0);
    Set(self, mi_WeaponSlot_ModeFlag, 1);
    Set(self, mi_Cinematic_State, 4);
}

// While the slot flag is 1 the body zone is tested on each call, with nobody excluded. The hit
// history keeps a body from being hurt twice during the same end action.
void PlayEnd(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    if (Get(self, mi_WeaponSlot_ModeFlag) == 1)
    {
        std::int32_t touched = 0;
        fnb_BodyHit_Zone(me, &touched, 0, 4, 2);
    }
    if (EndsWithCinematic(self) && !CinematicRunning())
    {
        Set(self, mi_Cinematic_State, 5);
    }
    if (AI_Act_IsActionEnded(object) != 0)
    {
        fnm_Cinematic_Stop(me, 1);
        Set(self, f_Cinematic_Delay, 0.0f);
    }
}

// In mode 0 the Disciple waits for the cinematic to stop and skips to state 8. Otherwise it flags
// its spawner slot and waits in state 6.
void Leave(AI_Instance* self)
{
    if (EndsWithCinematic(self))
    {
        if (!CinematicRunning())
        {
            Set(self, mi_Cinematic_State, 8);
        }
        return;
    }
    Enemies_Spawner::fn_Slot_SetFlag(Get(self, o_Spawner), Get(self, o_Me));
    Set(self, mi_Cinematic_State, 6);
}

void HandOver(ObjRef me, AI_Instance* self)
{
    if (Get(self, mi_WeaponSlot_ModeFlag) == 1)
    {
        Set(self, mi_WeaponSlot_ModeFlag, 0);
        // Clearing the history lets the next attack hurt bodies that the end action has already
        // hit.
        fn_ZDE_History_Clear(me);
        fn_WeaponSlots_Stow(me, 5);
    }
    if (Get(self, mi_ActorMode) == kModeOnline)
    {
        fn_ActorMode_Set(me, kModeActive);
    }
    if (!EndsWithCinematic(self))
    {
        fnm_Cinematic_Stop(me, 0);
    }
    // Without a target one is chosen only if the spawner was used or option 0x10 is set; the
    // option is asked only when the use count is 0.
    if (Get(self, o_Target) == kNoObject)
    {
        std::int32_t calls = 0;
        Enemies::fni_GetUsed(Get(self, o_Spawner), &calls);
        std::int32_t option = 0;
        if (calls == 0)
        {
            fnb_Option_Test(me, &option, 0x10);
        }
        if (calls != 0 || option != 0)
        {
            Set(self, f_BehindTimer, 0.0f);
            Set(self, mi_NotFlanked, 0);
            fn_Target_Choose(me, 0);
        }
    }
    // On the ground the action depends on the target, read again since it may just have been
    // chosen. In the air the state becomes 20 before the switch, so bhv_Pursuit goes straight to
    // its network step and does not reset to 16.
    if (Get(self, mi_Airborne_Copy) == 0)
    {
        Set(self, mi_State, 2);
        fn_Action_Set(me, Get(self, o_Target) != kNoObject ? 26 : 2, -1, 1, 1);
        return;
    }
    Set(self, mi_State, 20);
    fn_Behavior_Switch(me, FunctionIn(self, af_Bhv_Pursuit));
}
} // namespace

// The usual way is 3, 4, 5, 6, 8, with mode 0 going from 5 to 8. State 7 is a separate entry that
// waits for the cinematic and joins at 8. A state not listed does nothing.
int bhv_Cinematic()
{
    const ObjRef me = RefOf(AI_CurObject);
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return kGoOn;
    }
    switch (Get(self, mi_Cinematic_State))
    {
    case 3:
        WaitForEnd(me, self);
        break;
    case 4:
        PlayEnd(me, self, frame.object());
        break;
    case 5:
        Leave(self);
        break;
    case 6:
    {
        std::int32_t idle = 0;
        // The spawner is asked only outside mode 0, so idle stays 0 there and the state does not
        // move on.
        if (!EndsWithCinematic(self))
        {
            Enemies_Spawner::fni_IsIdle(Get(self, o_Spawner), &idle);
        }
        if (idle != 0)
        {
            Set(self, mi_Cinematic_State, 8);
        }
        break;
    }
    case 7:
        if (!CinematicRunning())
        {
            fn_Cinematic_EndWhenOver(me);
        }
        break;
    case 8:
        HandOver(me, self);
        break;
    default:
        break;
    }
    return kGoOn;
}

void fn_Cinematic_MergeActions(ObjRef me)
{
    static constexpr common::CinematicCopy kMerge = {
        .model = {kModelKey}, .action = mi_Cinematic_EndAction, .source = o_Cinematic_Object};
    common::Actions_Merge(kMerge, me);
}

// A Disciple tied to nothing counts as released. A link that has already ended answers 0; one
// still running is ended here and answers 1.
void fnb_CinematicLink_Release(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 1;
    std::int32_t tied = 0;
    fnb_IsObjectSlotSet(me, &tied);
    if (!self || tied == 0)
    {
        return;
    }
    const ObjRef link = Get(self, o_Cinematic_Link);
    std::int32_t ended = 0;
    Enemies_CinematicLink::fni_IsEnded(link, &ended);
    if (ended != 0)
    {
        *out = 0;
        return;
    }
    Enemies_CinematicLink::fn_End(link);
}

void fn_Cinematic_EndWhenOver(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // In any mode but the active one nothing changes, so state 7 tries again on the next call. The
    // collision changes and the move to state 8 happen together.
    if (Get(self, mi_ActorMode) != kModeActive)
    {
        return;
    }
    AI_Col_ChangeZoneMaskB(frame.object(), 0, 32);
    AI_Col_ChangeGeometryFlags(frame.object(), 255, 0);
    Set(self, mi_Cinematic_State, 8);
}

} // namespace scripts::Disciple
