#include "scripts/demo/demoplayerstart.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::DemoPlayerStart
{
namespace
{
KeyCache<1> g_actor({{type::Object, kActorKey}});
// The progress bit that shows the collected main weapon, as a game in progress has it.
constexpr auto kProgressBits = VarOf<std::int32_t>(Universe::kVars, "Univ_GameStateBits");
constexpr std::int32_t kMainWeaponShown = 2;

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
    if (AI_Instance* universe = camera::GameState())
    {
        Set(universe, kProgressBits, Get(universe, kProgressBits) | kMainWeaponShown);
    }
    return kGoOn;
}

int bhv_SwitchInputOn()
{
    std::int32_t started = 0;
    if (AI_Instance* player = InstanceOf(kMainActor); player && IsOfModel(player, Talvan::kModel))
    {
        started = Get(player, Talvan::mb_InitDone);
    }
    if (started)
    {
        Talvan::fn_SetInputOn(kMainActor, 1);
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}

} // namespace scripts::DemoPlayerStart
