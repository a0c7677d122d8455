/*
 * Hands the zone's volume to the actor manager's kill pass on one track while a second track
 * handles the player's effect and rumble. bhv_Init squares the radius and starts both. The second
 * track alternates between a distance check and a test against the volume itself. Both tests work
 * on the current object, and mf_EnterTime is 0 while the player counts as outside.
 */
#include "scripts/objects/io_killzone.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"

namespace scripts::IO_KillZone
{
namespace
{
constexpr auto mf_EnterTime = VarOf<float>(kVars, "mf_EnterTime");
constexpr auto mf_Radius = VarOf<float>(kVars, "mf_Radius");
constexpr std::uint32_t kRumbleManager = 0x320031FA;

float DistanceSqToMain(OBJ_GameObject* zone)
{
    OBJ_GameObject* main = ObjectOf(kMainActor);
    // A squared distance can't be negative, so -1 tells bhv_Watch that there is no main actor.
    return main ? AI_Obj_GetDistanceSq(zone, main) : -1.0f;
}

void Rumble(float inside)
{
    static KeyCache keys({KeySpec{type::Object, kRumbleManager}});
    keys.Refresh();
    // The bound grows with the time inside: 1 gives 3, 3 gives 7 and 10 gives 15, so drawing the 0
    // that rumbles gets rarer.
    const std::int32_t n = inside < 2.0f ? 3 : inside < 5.0f ? 7 : 15;
    if (AI_Rand_Int(0, n) == 0)
    {
        FX_Manager::fn_Rumble_Add(keys[0], 1, 0.15f, 85, 85);
    }
}
} // namespace

int bhv_Init()
{
    static KeyCache keys({KeySpec{type::Function, kKillKey}, KeySpec{type::Function, kWatchKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    Set(self, mf_EnterTime, 0.0f);
    const float radius = Get(self, mf_Radius);
    // Kept squared to compare with AI_Obj_GetDistanceSq: 5 becomes 25. A second run on the same
    // instance would square it again.
    Set(self, mf_Radius, radius * radius);
    AI_Flow_SwitchTrack(0, keys.Function(0));
    AI_Flow_SwitchCurrentTrack(keys.Function(1));
    return kGoOn;
}

int bhv_Kill()
{
    static KeyCache keys({KeySpec{type::Object, Actor_Manager::kObjectKey}});
    keys.Refresh();
    std::int32_t any = 0;
    Actor_Manager::fn_KillActorsInVolume(keys[0], &any, RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Watch()
{
    static KeyCache keys({KeySpec{type::Function, kInsideKey}});
    keys.Refresh();
    OBJ_GameObject* zone = AI_CurObject;
    const float d = DistanceSqToMain(zone);
    if (AI_Flow_EveryEleventhFrame(zone) && d >= 0.0f && d < Get(AI_CurInstance, mf_Radius))
    {
        AI_Flow_SwitchCurrentTrack(keys.Function(0));
    }
    return kGoOn;
}

int bhv_Inside()
{
    static KeyCache keys({KeySpec{type::Function, kWatchKey}});
    keys.Refresh();
    OBJ_GameObject* zone = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float now = AI_Time_GetCurrent();
    MATH_Vector reference{};
    Talvan::fnv_GetChannel1Pos(kMainActor, &reference);
    if (AI_Col_IsPointInBV(zone, reference))
    {
        // Just the first frame inside stores the time, so Rumble sees the length of the whole
        // stay.
        if (Get(self, mf_EnterTime) == 0.0f)
        {
            Talvan::fn_SetChannel3Particles(kMainActor, 1);
            Set(self, mf_EnterTime, now);
        }
    }
    else
    {
        if (Get(self, mf_EnterTime) == 0.0f)
        {
            return kGoOn;
        }
        Talvan::fn_SetChannel3Particles(kMainActor, 0);
        Set(self, mf_EnterTime, 0.0f);
        // The margin is in squared units: with radius 5 the limit is 26, a distance of about 5.1.
        if (DistanceSqToMain(zone) > Get(self, mf_Radius) + 1.0f)
        {
            AI_Flow_SwitchCurrentTrack(keys.Function(0));
        }
        return kGoOn;
    }
    Rumble(now - Get(self, mf_EnterTime));
    return kGoOn;
}

} // namespace scripts::IO_KillZone
