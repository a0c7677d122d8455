// How the Silhouette turns to its wanted sight each frame (a turn speed that grows by the turn kind's
// acceleration up to its rate, faster near a path point, decaying when nothing drives it) and ramps its
// animation speed.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/procedure.h"

#include <algorithm>

namespace scripts::Silhouette
{
namespace
{
using common::InRange;

// Cap on the turn rate once the path factor is applied: a table rate of 2 with a factor of 2 gives
// 4 and is cut to 3.14159.
constexpr float kMostRate = 3.14159f;
constexpr std::int32_t kPathPointCurrent = 2;

// These two actions turn even during a slide and use their own row of rates. bhv_Update picks out
// the same pair to record the item flags.
bool Attacking(std::int32_t action)
{
    return action == 51 || action == 52;
}

// The turn kind: the first that holds of an attack, an idle or taunt, a leap with a target, a leap moving.
std::int32_t TurnKind(ObjRef me, std::int32_t action)
{
    // Order decides the result: an attack returns 3 before any leap question is asked, and
    // everything left over falls through to 1.
    if (Attacking(action))
    {
        return 3;
    }
    if (InRange(action, 41, 46))
    {
        return 0;
    }
    std::int32_t yes = 0;
    fni_IsLeapWithTarget(me, &yes, action);
    if (yes != 0)
    {
        return 2;
    }
    // Asked only after the target question said no. The results are 0, 1, 2, 3 and 5, so the rate
    // and acceleration arrays must both be valid at index 5.
    fnb_IsLeapMoving(me, &yes, action);
    return yes != 0 ? 5 : 1;
}
} // namespace

// Steps the stored turn speed, turns the object with it, then reads the new sight back and
// refreshes the sensors and target. That order keeps the values derived from the sight in line
// with the turned object.
void fn_Turn_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    // Leaving here keeps mf_TurnSpeed as it was, without decay, and skips the sensor refresh
    // below.
    if (!self || RunsBehaviour(self, mfn_Bhv_Hold))
    {
        return;
    }
    const std::int32_t action = CurrentAction(object);
    // A slide with strength left owns the facing; only the attack actions may still turn during
    // it.
    if (Get(self, mf_Slide_Strength) > 0.0f && !Attacking(action))
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    // Either source is enough: the current item's turn bit, stored by bhv_Update, or time left in
    // the turn window. With neither, rate and acceleration stay 0.
    const bool driven = Get(self, mb_ItemTurn) != 0 || Get(self, mf_TurnWindow) != 0.0f;
    float rate = 0.0f;
    float accel = 0.0f;
    if (driven)
    {
        const std::int32_t kind = TurnKind(actor, action);
        float factor = 1.0f;
        std::int32_t path = 0;
        fnb_Navigation_HasPath(actor, &path);
        if (path != 0)
        {
            float d = 0.0f;
            fnf_PathPointDistanceSq(actor, &d, kPathPointCurrent);
            factor = common::fnf_Turn_PathFactor(d);
        }
        // Only the rate is capped. With rate 2, acceleration 4 and factor 2, the rate becomes
        // 3.14159 while the acceleration becomes the full 8.
        rate = std::min(GetAt(self, maf_TurnRate, kind) * factor, kMostRate);
        accel = GetAt(self, maf_TurnAccel, kind) * factor;
    }
    bool turns = false;
    float speed = common::fnf_Turn_Step(Get(self, mf_TurnSpeed), driven, accel, dt, &turns, rate);
    const MATH_Vector wanted = Get(self, mv_Nav_WantedDir);
    // A zero wanted direction gives nothing to face, so the object is left alone, yet the stepped
    // speed is still stored below.
    if (turns && !common::IsZero(wanted))
    {
        // The speed goes in by address and may come back changed, which is why it is stored only
        // after this call.
        common::fnb_Turn_Toward(object, wanted, Get(self, mv_Nav_Sight), &speed,
                                "AI Error: Worst Error - The Z Should always be Positive, otherwise we can get a bad "
                                "sight");
        // The sight is read from the object again because the stored one was the input to the turn
        // and is now out of date.
        MATH_Vector sight{};
        AI_Obj_GetSight(object, &sight);
        Set(self, mv_Nav_Sight, sight);
    }
    Set(self, mf_TurnSpeed, speed);
    fn_Sensors_Update(actor);
    // The target is set again even though it is the same one, so what depends on it follows the
    // new sight and sensors.
    if (Get(self, mo_Target) != kNoObject)
    {
        fn_SetTarget(actor, Get(self, mo_Target));
    }
}

// Answers 1 for a leap in motion. A leap speed above 0.1 outside slow motion settles it by the
// object's current action; otherwise the action passed in must be in 35 to 40 while the leap
// behaviour runs.
void fnb_IsLeapMoving(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // Actions 25 and 26 answer 0 whatever the leap speed is, and so does an actor without an
    // instance.
    if (!self || action == 25 || action == 26)
    {
        return;
    }
    std::int32_t shared = 0;
    fnb_IsSharedFlagASet(actor, &shared);
    // This branch returns its own answer, so an idle object gives 0 even if the action passed in
    // is in the leap range.
    if (Get(self, mf_LeapSpeed) > 0.1f && shared == 0)
    {
        *out = CurrentAction(frame.object()) != kIdleAction ? 1 : 0;
        return;
    }
    *out = InRange(action, 35, 40) && RunsBehaviour(self, mfn_Bhv_Leap) ? 1 : 0;
}

// Reduces the combat manager's slow motion value to exactly 0 or 1, so callers may compare with
// either.
void fnb_IsSharedFlagASet(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    std::int32_t value = 0;
    Combat_Manager::fni_SlowMotion_IsActive(Keys()[kCombatManager], &value);
    *out = value != 0 ? 1 : 0;
}

// Moves the animation speed towards its target at a rate that itself ramps: up to the maximum
// while below it, down while above it. On arrival the ramp values are cleared.
void fn_AnimSpeed_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Must come before the reads below, so that they see what it sets for this frame.
    fn_AnimFrequency_Update(actor);
    const float dt = AI_Time_GetFrameTime();
    const float wanted = Get(self, mf_AnimFreq_RampWeight);
    float ramp = Get(self, mf_AnimFreq_RampState);
    float rate = Get(self, mf_AnimFreq_Rate);
    const float most = Get(self, mf_AnimFreq_RampMax);
    if (ramp != wanted)
    {
        // The blend follows frame time: at 0.05 seconds the weight is 0.01, so a ramp of 0 heading
        // for 1 becomes 0.01. Once the rate is at its maximum the ramp jumps to the wanted value.
        ramp = rate < most    ? AI_Math_Lerp(ramp, wanted, 0.2f * dt)
               : rate == most ? wanted
                              : AI_Math_Lerp(ramp, 0.0f, 0.2f * dt);
    }
    float weight = wanted;
    if (rate == most)
    {
        if (ramp != wanted)
        {
            weight = 0.0f;
            ramp = 0.0f;
        }
    }
    else if (rate < most)
    {
        // The clamp makes the rate land exactly on the maximum, which the equality tests above
        // depend on in the next frame.
        rate = std::min(rate + ramp, most);
    }
    else
    {
        rate = std::max(rate - ramp, 0.0f);
    }
    const float current = Get(self, mf_AnimSpeed_Current);
    const float target = Get(self, mf_AnimSpeed_Target);
    // Exact equality is reachable because the step below is clamped to the target. Clearing all
    // four values makes the next speed change start from a rate of 0.
    if (current == target)
    {
        Set(self, mf_AnimFreq_RampWeight, 0.0f);
        Set(self, mf_AnimFreq_RampState, 0.0f);
        Set(self, mf_AnimFreq_Rate, 0.0f);
        Set(self, mf_AnimFreq_RampMax, 0.0f);
        return;
    }
    const float step = rate * dt;
    // With a step of 0.2 and a target of 1.5, a speed of 1.0 becomes 1.2, and 1.4 becomes 1.5
    // instead of overshooting to 1.6.
    const float next = current < target ? std::min(current + step, target) : std::max(current - step, target);
    Set(self, mf_AnimFreq_RampWeight, weight);
    Set(self, mf_AnimFreq_RampState, ramp);
    Set(self, mf_AnimFreq_Rate, rate);
    Set(self, mf_AnimSpeed_Current, next);
    AI_Ani_SetSpeed(frame.object(), 0, next);
}

} // namespace scripts::Silhouette
