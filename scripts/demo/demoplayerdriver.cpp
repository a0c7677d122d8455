#include "scripts/demo/demoplayerdriver.h"

#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::DemoPlayerDriver
{

int bhv_Frame()
{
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
    Talvan::fn_StartRealTimer(kMainActor, Talvan::kInputDelayTimer, kStartHoldSeconds);
    return kGoOn;
}

} // namespace scripts::DemoPlayerDriver
