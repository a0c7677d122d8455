/*
 * Deals hits to the actors in the zone object's volume and pauses after each one that lands. The
 * tick on track 2 owns both the timer and the destruction; bhv_Start or a switch-on message sets
 * it going, while a switch-off message merely leaves it a flag. fn_IsSpared answers separately,
 * for one actor at a time, from the zone's two sparing flags.
 */
#include "scripts/objects/io_damagezone.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_DamageZone
{
namespace
{
constexpr auto mi_StartActive = VarOf<std::int32_t>(kVars, "mi_StartActive");
constexpr auto mi_SparePlayer = VarOf<std::int32_t>(kVars, "mi_SparePlayer");
constexpr auto mf_HitWait = VarOf<float>(kVars, "mf_HitWait");
constexpr auto mi_SpareSlot1 = VarOf<std::int32_t>(kVars, "mi_SpareSlot1");
constexpr auto mi_DestroyPending = VarOf<std::int32_t>(kVars, "mi_DestroyPending");

constexpr float kWait = 2.0f;
constexpr std::int32_t kMsgStop = 207;
constexpr std::int32_t kBlockedGrid = 2;

KeyCache<1>& Tick()
{
    static KeyCache keys({KeySpec{type::Function, kTickKey}});
    keys.Refresh();
    return keys;
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == objects::kMsgSwitchOn)
                       {
                           Set(self, mf_HitWait, kWait);
                           AI_Flow_SwitchTrack(2, Tick().Function(0));
                       }
                       else if (message.id == objects::kMsgSwitchOff)
                       {
                           // Only bhv_Tick acts on this flag, so a zone whose tick is stopped
                           // stays until a switch-on runs it again.
                           Set(self, mi_DestroyPending, 1);
                       }
                       else if (message.id == kMsgStop)
                       {
                           AI_Flow_StopTrack(2);
                       }
                   });
    return kGoOn;
}

int bhv_Tick()
{
    static KeyCache keys({KeySpec{type::Object, Actor_Manager::kObjectKey}});
    keys.Refresh();
    OBJ_GameObject* zone = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mf_HitWait) <= 0.0f)
    {
        std::int32_t hit = 0;
        Actor_Manager::fn_SendTrapHitToActorsInVolume(keys[0], &hit, RefOf(zone));
        if (hit == 1)
        {
            Set(self, mf_HitWait, kWait);
        }
    }
    else
    {
        Set(self, mf_HitWait, Get(self, mf_HitWait) - AI_Time_GetFrameTime());
    }
    // Read after the hit, so the zone can still deal one in the tick that destroys it.
    return Get(self, mi_DestroyPending) == 1 ? AI_Obj_Destroy(zone) : kGoOn;
}

int bhv_Start()
{
    OBJ_GameObject* zone = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mi_StartActive) != 1)
    {
        // Any value other than 1 leaves the zone idle until a switch-on message starts the tick.
        AI_Flow_StopTrack(AI_Flow_GetRunningTrack());
        return kGoOn;
    }
    Set(self, mf_HitWait, kWait);
    if (AI_Grid_GetCount() > 0)
    {
        const MATH_Vector at = PositionOf(RefOf(zone));
        MATH_Vector low{};
        MATH_Vector high{};
        AI_Col_GetBVMin(zone, &low);
        AI_Col_GetBVMax(zone, &high);
        // The bounds are taken as offsets from the zone: at x 10 with bounds of -2 and 2, the
        // stamped rectangle runs from 8 to 12.
        const MATH_Vector from{at.x + low.x, at.y + low.y, at.z + low.z};
        const MATH_Vector to{at.x + high.x, at.y + high.y, at.z + high.z};
        AI_Grid_StampRect(&from, &to, kBlockedGrid);
    }
    // The tick replaces this function on its own track, so the grid is stamped once. The model
    // puts this function on track 2, which is the track the stop message stops.
    AI_Flow_SwitchCurrentTrack(Tick().Function(0));
    return kGoOn;
}

void fn_IsSpared(ObjRef zone, std::int32_t* out, ObjRef actor)
{
    Procedure frame(zone, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* who = ObjectOf(actor);
    // Testing the actor first matters: a missing actor would otherwise equal an empty slot and be
    // reported as spared.
    if (self && Get(self, mi_SparePlayer) && who && who == ObjectOf(kMainActor))
    {
        *out = 1;
        return;
    }
    *out = self && Get(self, mi_SpareSlot1) && who && who == ObjectOf(kSecondSlot) ? 1 : 0;
}

} // namespace scripts::IO_DamageZone
