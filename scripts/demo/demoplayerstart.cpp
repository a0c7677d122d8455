#include "scripts/demo/demoplayerstart.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aidynamics.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_states.h"

namespace scripts::DemoPlayerStart
{
namespace
{
KeyCache<1> g_actor({{type::Object, kActorKey}});

// Force and contact records, awake; the dynamics takes the speed of its actions' root motion.
void GiveBody(OBJ_GameObject* actor)
{
    AI_Dyn_SetFlags(actor, kBodyFlags, 0);
    const MATH_Vector gravity{0.0f, 0.0f, kGravityZ};
    AI_Dyn_SetGravity(actor, &gravity);
    AI_Dyn_SetFrictionFactor(actor, 0.0f);
    AI_Dyn_SetMass(actor, 1.0f);
}
} // namespace

int bhv_Start()
{
    g_actor.Refresh();
    if (OBJ_GameObject* actor = g_actor.Object(0))
    {
        AI_Glob_SetObject(actor, 0);
        GiveBody(actor);
    }
    Talvan::fn_StartRealTimer(kMainActor, Talvan::kInputDelayTimer, kStartHoldSeconds);
    // The combo trees and the fight move tables, which the player's own start-up will fill, so that the
    // attack button walks the combo.
    Talvan::fn_InitComboTables(kMainActor);
    Talvan::fn_InitFightMoveTables(kMainActor);
    return kGoOn;
}

} // namespace scripts::DemoPlayerStart
