/*
 * Decides when a line-of-sight check may be asked for, reports requests that come too close
 * together, and casts the ray when the combat manager's countdown allows it.
 */
#include "scripts/enemies/common/common.h"

#include "engine/ai/natives/aicolrays.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/diag.h"

namespace scripts::common
{

// The cinematic callback is asked last, only when the other conditions hold.
bool SightRequest_IsAllowed(std::int32_t pending, float cooldown, bool fighting, bool (*cinematicRunning)())
{
    return pending == 0 && cooldown <= 0.0f && fighting && !cinematicRunning();
}

void SightRequest_Post(float elapsed, const char* tooMany)
{
    if (elapsed < 0.2f)
    {
        Diag_Hook(tooMany);
    }
}

SightRay SightRay_Cast(ObjRef combat, OBJ_GameObject* caster, const MATH_Vector& position, ObjRef target,
                       const MATH_Vector& toTarget, ObjRef other)
{
    SightRay out{};
    std::int32_t over = 0;
    Combat_Manager::fni_Countdown_IsOver(combat, &over);
    if (over == 0)
    {
        return out;
    }
    // Restarted before the cast, so the countdown runs whatever the ray finds.
    Combat_Manager::fn_Countdown_Start(combat);
    const ObjRef subject = target != kNoObject ? target : other;
    out.cast = true;
    out.from = COL_Add(position, MATH_Vector{0.0f, 0.0f, 1.0f});
    // The start was raised by 1 but the ray was not tilted to match, so it runs parallel to the
    // line between the two positions.
    out.ray = target != kNoObject ? toTarget : COL_Sub(PositionOf(subject), position);
    OBJ_GameObject* hit = AI_Col_RayCast(caster, out.from, out.ray, -1, 3, 1, 1);
    // Hitting nothing counts as seen, as does hitting the subject itself; another object in the
    // way does not.
    out.seen = !hit || Designates(subject, RefOf(hit));
    return out;
}

} // namespace scripts::common
