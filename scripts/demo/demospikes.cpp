/*
 * Measures each frame how far the main actor is from the tile and, when he is in reach and the
 * pause is over, sends him a hit message. The time of the last hit is kept in the instance, so
 * each tile has its own pause.
 */
#include "scripts/demo/demospikes.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoSpikes
{

int bhv_Hurt()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* tile = AI_CurObject;
    OBJ_GameObject* player = ObjectOf(kMainActor);
    if (!self || !player)
    {
        return kGoOn;
    }
    MATH_Vector at{};
    MATH_Vector where{};
    AI_Obj_GetPosition(tile, &at);
    AI_Obj_GetPosition(player, &where);
    MATH_Vector away = COL_Sub(where, at);
    // Height is dropped before the reach test: an offset of (0.6, 0.6, 3) counts as about 0.85,
    // within reach. It also keeps the push level.
    away.z = 0.0f;
    const float last = Get(self, hitAt);
    // A stored time of 0 means no hit yet, so the first hit skips the pause.
    if (COL_Length(away) > kReach || (last > 0.0f && !AI_Time_IsGameTimeElapsed(last, kPeriod)))
    {
        return kGoOn;
    }
    Set(self, hitAt, AI_Time_GetGameTime());
    AI_Message hit{};
    hit.id = 1;
    hit.i1 = kPlainHit;
    hit.f1 = kDamage;
    AI_Vec_Normalize(&away, &hit.vec2);
    hit.sender = RefOf(tile);
    AI_Msg_Send(player, &hit);
    return kGoOn;
}

} // namespace scripts::DemoSpikes
