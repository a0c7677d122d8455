#include "scripts/demo/demoplayerstart.h"

#include "engine/ai/aiglobals.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_states.h"

namespace scripts::DemoPlayerStart
{
namespace
{
KeyCache<1> g_actor({{type::Object, kActorKey}});
} // namespace

int bhv_Start()
{
    g_actor.Refresh();
    if (OBJ_GameObject* actor = g_actor.Object(0))
    {
        AI_Glob_SetObject(actor, 0);
    }
    Talvan::fn_StartRealTimer(kMainActor, Talvan::kInputDelayTimer, kStartHoldSeconds);
    return kGoOn;
}

} // namespace scripts::DemoPlayerStart
