/*
 * Stands in for the player's upkeep: the start event chooses the main actor and starts its input
 * hold, and the track then runs the player's procedures on it each frame.
 */
#include "scripts/demo/demoplayerdriver.h"

#include "engine/ai/aiglobals.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::DemoPlayerDriver
{
namespace
{
KeyCache<1> g_actor({{type::Object, kActorKey}});
} // namespace

int bhv_Frame()
{
    // Input is read before the stick amount is tested further down.
    Talvan::fn_ReadInput(kMainActor);
    Talvan::fn_UpdateBodyZones(kMainActor);
    Talvan::fn_UpdateZonePulse(kMainActor);
    Talvan::fn_UpdateBehaviourLock(kMainActor);
    // A main actor of another model has no player block to read: it is never turned.
    Procedure player(kMainActor, Talvan::kModel);
    if (Get(player.instance(), Talvan::mf_StickAmount) > kTurnAmount)
    {
        Talvan::fn_TeleportAndFace(kMainActor, MATH_Vector{}, Get(player.instance(), Talvan::mv_StickDir));
    }
    return kGoOn;
}

int bhv_Start()
{
    g_actor.Refresh();
    // The main actor is set before the timer starts, because the timer is started on kMainActor;
    // if the actor is not found, the main actor stays as it was.
    if (OBJ_GameObject* actor = g_actor.Object(0))
    {
        AI_Glob_SetObject(actor, 0);
    }
    Talvan::fn_StartRealTimer(kMainActor, Talvan::kInputDelayTimer, kStartHoldSeconds);
    return kGoOn;
}

} // namespace scripts::DemoPlayerDriver
