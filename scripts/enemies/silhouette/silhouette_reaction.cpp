// The Silhouette's reaction behaviour: it waits for its hurt reactions to end and goes back to the watch,
// the leap or the attack, plays the kill sequence, and destroys the actor when its death wait is over.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/silhouette/silhouette_cinematic.h"
#include "scripts/enemies/silhouette/silhouette_messages.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>

namespace scripts::Silhouette
{
namespace
{
constexpr std::int32_t kDeathAction = 55;
constexpr std::int32_t kGroundReport = 64;
// The largest height difference between the start of the hurt and the landing that Landed accepts.
constexpr float kFallLimit = 9.0f;

// kIdleAction is the fallback that gets played if fni_GetIdleAction leaves the value as it is.
void Idle(ObjRef me)
{
    std::int32_t idle = kIdleAction;
    fni_GetIdleAction(me, &idle);
    Play(me, idle);
}

void KeepOnGridAndIdle(ObjRef me)
{
    fn_KeepOnGrid_On(me);
    Idle(me);
}

// Held in action 62, the shake keys of the float table blend the two layers: key 2 drives layer 2, else
// key 1 drives layer 1, else both rest.
void HeldLayers(ObjRef me, OBJ_GameObject* object)
{
    float first = 0.0f;
    float second = 0.0f;
    std::int32_t held = 0;
    // Key 2 is asked first and wins. With key 2 at 0.4 and key 1 at 0.7, layer 1 gets 0 and layer
    // 2 gets 0.4.
    fnb_Player_Float_Exists(me, &held, 2);
    if (held != 0)
    {
        fn_Player_Float_Get(me, &second, 2);
    }
    else
    {
        fnb_Player_Float_Exists(me, &held, 1);
        if (held != 0)
        {
            fn_Player_Float_Get(me, &first, 1);
        }
    }
    // Both weights are written on every call, so a layer whose key has gone falls back to 0
    // instead of keeping its last weight.
    AI_Ani_SetLayerWeight(object, 1, first);
    AI_Ani_SetLayerWeight(object, 2, second);
}

// Ends state 105: once the action is over it chooses between the death action, idling in place, a
// leap and the watch.
int Landed(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    if (!ActionEnded(object))
    {
        return kGoOn;
    }
    // Survival needs both a height close to the start and a ground report. From 12 down to 5 is 7
    // and within the limit; from 12 down to 2 is 10, and the death action plays even on the
    // ground.
    if (AI_Math_IsNear(Get(self, mf_HurtStartZ), Get(self, mf_PositionZ), kFallLimit) == 0 ||
        AI_Col_HasReport(object, kGroundReport) == 0)
    {
        Play(me, kDeathAction);
        return StopTrack();
    }
    fn_KeepOnGrid_On(me);
    std::int32_t result = 0;
    fn_Escape_FindGridExit(me, &result);
    Set(self, mi_EscapeResult, result);
    // Without a result of 1 the Silhouette idles but keeps its state, so a later pass in state 105
    // runs these checks again.
    if (result != 1)
    {
        KeepOnGridAndIdle(me);
        return kGoOn;
    }
    std::int32_t side = 0;
    fn_Escape_ClassifySide(me, &side);
    fn_KeepOnGrid_On(me);
    if (side == 3)
    {
        // Side 3 calls for a leap, started by state 15. While mb_NoLocationPath is set nothing is
        // switched and no idle is played, so the next pass repeats the search.
        if (Get(self, mb_NoLocationPath) == 0)
        {
            Set(self, mi_State, 15);
            fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Leap));
        }
        return kGoOn;
    }
    Idle(me);
    fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Watch));
    return kGoOn;
}

void AfterHurt(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    // This runs before the action has ended, so at HP 0 the weapons can drop while the hurt action
    // is still playing.
    if (Get(self, mi_HP) == 0)
    {
        for (std::int32_t slot = 0; slot < 3; ++slot)
        {
            if (GetAt(self, mai_Attachment_InUse, slot) == 0)
            {
                continue;
            }
            std::int32_t released = 0;
            Weapon::fn_Fall_Start(GetAt(self, mao_Attachment, slot), &released);
            // The slot is marked free only when the weapon reports its release; otherwise it stays
            // in use and is tried again on the next pass.
            if (released != 0)
            {
                SetAt(self, mai_Attachment_InUse, slot, 0);
            }
        }
    }
    if (!ActionEnded(object))
    {
        return;
    }
    // State 112 with mb_ReactionSide25 set keeps its state and takes the main actor as its target.
    // Other cases go to state 51 with the target unchanged. Both end in the idle action and the
    // watch.
    if (Get(self, mi_State) == 112 && Get(self, mb_ReactionSide25) != 0)
    {
        fn_KeepOnGrid_On(me);
        fn_SetTarget(me, kMainActor);
    }
    else
    {
        Set(self, mi_State, 51);
        fn_KeepOnGrid_On(me);
    }
    Idle(me);
    fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Watch));
}

int Dead(AI_Instance* self, OBJ_GameObject* object)
{
    // Clamped at 0 so that the exact comparison below works: 0.02 left and a frame of 0.03 give 0,
    // not a negative time.
    const float left = std::max(Get(self, mf_DeathTimer) - AI_Time_GetFrameTime(), 0.0f);
    Set(self, mf_DeathTimer, left);
    std::int32_t listed = 0;
    camera::fnb_IsNonPlayableWorld(Keys()[kRewindManager], &listed);
    // A listed world ends the wait early, whatever time is left.
    if (listed == 1 || left == 0.0f)
    {
        return AI_Obj_Destroy(object);
    }
    return kGoOn;
}
} // namespace

int bhv_Reaction()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    Keys();
    const std::int32_t state = Get(self, mi_State);
    const std::int32_t flags = Get(self, mi_WaitFlags);
    // kWaitAction holds the track until the action ends, except in state 111, where AfterHurt has
    // to run during the action to release weapons. kWaitHold stops every state, so even the death
    // timer stands still while it is set.
    if ((state != 111 && (flags & kWaitAction) != 0 && !ActionEnded(object)) || (flags & kWaitHold) != 0)
    {
        return StopTrack();
    }
    std::int32_t answer = 0;
    switch (state)
    {
    case 105:
        return Landed(me, self, object);
    case 108:
    case 109:
        // These two states go on to the idle action, while 131, 150, 151 and 153 below only return
        // to the grid and leave the ended action as it is.
        if (ActionEnded(object))
        {
            KeepOnGridAndIdle(me);
        }
        break;
    case 111:
    case 112:
        AfterHurt(me, self, object);
        break;
    case 114:
        fn_Behaviour_Switch(me, FunctionIn(self, mfn_Bhv_Attack));
        return StopTrack();
    case 131:
    case 150:
    case 151:
    case 153:
        if (ActionEnded(object))
        {
            fn_KeepOnGrid_On(me);
        }
        break;
    case 132:
        if (Get(self, mb_HoldLinked) == 0)
        {
            return StopTrack();
        }
        // The animation frequency is reset and message 36 goes to the held actor only once the
        // timer has reached 0, and only while the hold is still linked.
        if (Get(self, mf_Timer48) == 0.0f)
        {
            fn_AnimFrequency_Reset(me, 1);
            Combat_Manager::fni_ActorCommInteract(&answer, Get(self, mo_Now_Me), Get(self, mo_Held), 36);
        }
        break;
    case 138:
    case 166:
    case 168:
        return StopTrack();
    case 160:
        fn_Gravity_Disable(me);
        AI_Col_SetZoneCenter(object, 1, {0.0f, 0.0f, 1.35f});
        AI_Col_ChangeZoneMaskA(object, 0, kAllBits);
        AI_Col_ChangeGeometryFlags(object, 0, kAllGeometry);
        Play(me, kDeathAction);
        break;
    case 165:
        KillSequence(me, self, object);
        return StopTrack();
    case 167:
        // The notice takes the current action as its value, so it has to come before the death
        // action is played below.
        fn_Soul_NotifyNearCamera(me, CurrentAction(object));
        if (ActionEnded(object))
        {
            Combat_Manager::fni_ActorCommInteract(&answer, Get(self, mo_Now_Me), Keys()[kCamera], 11);
            Play(me, kDeathAction);
        }
        return StopTrack();
    case 179:
        if (ActionEnded(object))
        {
            Play(me, kDeathAction);
        }
        break;
    case 180:
        // The layer weights are driven only while the action runs and is at item 1; once it has
        // ended, the death action takes over.
        if (ActionEnded(object))
        {
            Play(me, kDeathAction);
        }
        else if (AI_Act_GetActionItem(object) == 1)
        {
            HeldLayers(me, object);
        }
        break;
    case kStateDead:
        return Dead(self, object);
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::Silhouette
