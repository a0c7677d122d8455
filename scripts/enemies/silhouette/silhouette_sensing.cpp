/*
 * Answers requests for a line of sight to the target and probes the space in front of the actor. A
 * request waits in mb_LOS_Request until a ray is really cast; the result stays in mb_LOS_Clear and
 * mf_LOS_ClearTimer for other code to read. The timers are set here but not counted down here.
 */
#include "scripts/enemies/silhouette/silhouette_sensing.h"

#include "engine/ai/natives/aicoledges.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::Silhouette
{
namespace
{
constexpr auto kSensingTarget = VarOf<ObjRef>(kStatedRows, "mo_Target");
constexpr auto kSensingNavPosition = VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Position");
constexpr float kClearFor = 2.0f;
constexpr float kRetryAfter = 1.5f;
const KeySpec kSensingKeys[] = {{40, Combat_Manager::kObjectKey}};
} // namespace

void fn_Target_CheckLineOfSight(ObjRef actor)
{
    static KeyCache<1> cache(kSensingKeys);
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    cache.Refresh();
    if (Get(self, mb_LOS_Request) == 0)
    {
        // With no request pending, a line still marked clear whose timer stands at 0 gets another
        // 2 s.
        if (Get(self, mf_LOS_ClearTimer) == 0.0f && Get(self, mb_LOS_Clear) == 1)
        {
            Set(self, mf_LOS_ClearTimer, kClearFor);
        }
        return;
    }
    if (Get(self, mf_LOS_RetryDelay) != 0.0f)
    {
        return;
    }
    const common::SightRay ray =
        common::SightRay_Cast(cache[0], frame.object(), Get(self, kSensingNavPosition), Get(self, kSensingTarget),
                              Get(self, mv_Target_Offset), Get(self, mo_LOS_Object));
    // No ray was cast, so request and delay stay untouched and the next call tries again.
    if (!ray.cast)
    {
        return;
    }
    // The 1.5 s are due after any cast, whether or not it saw the target.
    Set(self, mf_LOS_RetryDelay, kRetryAfter);
    if (Get(self, mb_Debug) != 0)
    {
        Diag_Hook("Line of sight", {ray.from.x, ray.from.y, ray.from.z, ray.ray.x, ray.ray.y, ray.ray.z});
    }
    // A blocked ray does not reset mb_LOS_Clear; it only leaves the timer without renewal.
    if (ray.seen)
    {
        Set(self, mb_LOS_Clear, 1);
        Set(self, mf_LOS_ClearTimer, kClearFor);
    }
    Set(self, mb_LOS_Request, 0);
}

// The result is set to 0 before the checks, so an actor that cannot be resolved reports no
// obstacle. The volume query has to come before the search for its nearest hit, where -1 means
// none.
void fnb_IsObstacleAhead(ObjRef actor, std::int32_t* out, std::int32_t shortReach)
{
    Procedure frame(actor, kModelKey);
    const AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || !frame.object())
    {
        return;
    }
    if (shortReach != 0)
    {
        AI_Col_QueryVolumeAlongAxes(frame.object(), 1, {0.0f, 0.3f, -0.2f}, 1.2f, 0.3f);
    }
    else
    {
        AI_Col_QueryVolumeAlongAxes(frame.object(), 1, {0.0f, 1.0f, -0.2f}, 1.75f, 1.8f);
    }
    if (Get(self, mb_Debug) != 0)
    {
        Diag_Hook("Obstacle ahead");
    }
    *out = AI_Col_FindNearestQueryHit(1, Get(self, kSensingNavPosition), 1, 0x40000) != -1 ? 1 : 0;
}

} // namespace scripts::Silhouette
