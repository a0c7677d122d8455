/*
 * Keeps an actor's knowledge of its target in the model's variables and tells the fight manager
 * who is targeting whom. SetTarget refreshes or clears the derived positions and directions,
 * restarts the speed samples when a target is gained or lost, reports the change, and stores the
 * new target last. GetTargetDistanceSq later reads those stored values, and for a target moving
 * along its own sight it measures to a predicted place instead of the present one.
 */
#include "scripts/enemies/common/common_navigation.h"

#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

namespace scripts::common
{
namespace
{
// Compared with a dot product, so it acts as a cosine: about 64 degrees between unit vectors.
constexpr float kWalksToward = 0.436332f;
// A squared speed, equal to about 0.47 units a second.
constexpr float kMovingSq = 0.225f;
constexpr auto kTargetUseFightManager = VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady");
const KeySpec kTargetKeys[] = {{40, Enemies_FightManager::kObjectKey}, {40, kGameStateKey}};

MATH_Vector SpeedOf(ObjRef object)
{
    MATH_Vector speed{};
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        AI_Dyn_GetSpeed(o, &speed);
    }
    return speed;
}

void Refresh(const NavCopy& copy, AI_Instance* self, OBJ_GameObject* target)
{
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(target, &position);
    AI_Obj_GetSight(target, &sight);
    Set(self, copy.targetPosition, position);
    Set(self, copy.targetSight, sight);
    // The actor's own position comes from its variable, not from the engine, so it must be up to
    // date before SetTarget is called.
    const MATH_Vector me = Get(self, copy.position);
    const MATH_Vector offset = COL_Sub(position, me);
    Set(self, copy.targetOffset, offset);
    Set(self, copy.targetDirXY, NormalizedXYOrZero(offset));
    Set(self, copy.targetDir, Unit(offset));
    const MATH_Vector back = COL_Sub(me, position);
    Set(self, copy.offsetToMe, back);
    Set(self, copy.dirToMeXY, NormalizedXYOrZero(back));
    Set(self, copy.dirToMe, Unit(back));
    const MATH_Vector smoothed = Get(self, copy.smoothedOffsetToMe);
    // A zero offset means that smoothing has not begun, so the first value is taken whole. Clear
    // relies on this when it zeroes the variable. A direct switch between two live targets does
    // not pass through Clear, so the offset then glides over from the old target.
    if (smoothed.x == 0.0f && smoothed.y == 0.0f && smoothed.z == 0.0f)
    {
        Set(self, copy.smoothedOffsetToMe, back);
    }
    else if (copy.smoothing == OffsetSmoothing::HalfSlerp)
    {
        MATH_Vector turned{};
        AI_Vec_Slerp(&smoothed, &back, 0.5f, &turned);
        Set(self, copy.smoothedOffsetToMe, turned);
    }
    else
    {
        // Closes a share of the gap equal to the frame time: a gap of 3 at 0.1 s moves by 0.3.
        Set(self, copy.smoothedOffsetToMe, COL_Add(smoothed, COL_Mul(COL_Sub(back, smoothed), AI_Time_GetFrameTime())));
    }
}

void Clear(const NavCopy& copy, AI_Instance* self)
{
    for (Var<MATH_Vector> v : {copy.targetPosition, copy.targetSight, copy.targetOffset, copy.targetDirXY,
                               copy.targetDir, copy.offsetToMe, copy.dirToMeXY, copy.dirToMe, copy.smoothedOffsetToMe})
    {
        Set(self, v, MATH_Vector{});
    }
}

// What the fight manager hears: the reported target released when the model wrote another, and the change
// of target (the old released, the new registered with the actor among its attackers).
void TargetReport(const NavCopy& copy, AI_Instance* self, ObjRef manager, ObjRef target)
{
    const ObjRef me = Get(self, copy.me);
    const ObjRef current = Get(self, copy.target);
    const ObjRef reported = Get(self, copy.targetReported);
    // The two differ when the target variable was written without going through SetTarget, which
    // always stores both alike. The manager still lists the actor under the reported one, so that
    // entry has to go first.
    if (reported != kNoObject && reported != current)
    {
        Enemies_FightManager::fn_Actor_ReleaseTarget(manager, reported, me);
        if (copy.reassertsTarget && current != kNoObject)
        {
            Enemies_FightManager::fn_Actor_SetTarget(manager, current, me);
        }
    }
    if (target == current)
    {
        return;
    }
    if (target != kNoObject)
    {
        // On a switch the old target is released only if it still resolves to an object; when the
        // target is dropped altogether, it is released in either case.
        if (ObjectOf(current))
        {
            Enemies_FightManager::fn_Actor_ReleaseTarget(manager, current, me);
        }
        Enemies_FightManager::fn_Actor_SetTarget(manager, target, me);
    }
    else if (current != kNoObject)
    {
        Enemies_FightManager::fn_Actor_ReleaseTarget(manager, current, me);
    }
    Enemies_FightManager::fn_Actor_SetParamB(manager, me, target);
}
} // namespace

void SetTarget(const NavCopy& copy, ObjRef actor, ObjRef target)
{
    static KeyCache<2> cache(kTargetKeys);
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    cache.Refresh();
    const ObjRef current = Get(self, copy.target);
    // A target that resolves to no object counts as none.
    OBJ_GameObject* object = ObjectOf(target);
    if (object)
    {
        Refresh(copy, self, object);
        // Samples restart from the new target's present speed, so a target gained from none does
        // not begin with the zeros or the speeds of an earlier one. Between two live targets they
        // carry on.
        if (!ObjectOf(current))
        {
            Target_ResetSpeedSamples(copy, actor, SpeedOf(target));
        }
    }
    else
    {
        Clear(copy, self);
        if (current != kNoObject)
        {
            Target_ResetSpeedSamples(copy, actor, MATH_Vector{});
        }
    }
    // A copy that does not follow the switch always reports; the others do so only while the game
    // state's variable is not 0.
    if (!copy.reportsWithFightSwitch || Get(GameStateOf(cache[1]), kTargetUseFightManager) != 0)
    {
        TargetReport(copy, self, cache[0], target);
    }
    // Stored after the report, because TargetReport needs the old target to see the change. Both
    // variables are written even when nothing was reported.
    Set(self, copy.target, target);
    Set(self, copy.targetReported, target);
}

// The result is a square, and it is also 0 when the actor's instance or the target is missing, so
// 0 alone does not prove contact.
void GetTargetDistanceSq(const NavCopy& copy, ObjRef actor, float* out, ObjRef target, std::int32_t noOwnSpeed)
{
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    *out = 0.0f;
    OBJ_GameObject* object = ObjectOf(target);
    if (!self || !object)
    {
        return;
    }
    const MATH_Vector me = Get(self, copy.position);
    MATH_Vector position{};
    AI_Obj_GetPosition(object, &position);
    const MATH_Vector speed = SpeedOf(target);
    // A target without horizontal speed has no heading, so the direction from the actor to it
    // stands in. The test below then asks whether it faces away from the actor.
    const MATH_Vector heading = NormalizedXYOrZero(speed.x == 0.0f && speed.y == 0.0f ? COL_Sub(position, me) : speed);
    if (COL_Dot(heading, Get(self, copy.targetSight)) <= kWalksToward)
    {
        const MATH_Vector d = COL_Sub(position, me);
        *out = COL_Dot(d, d);
        return;
    }
    // Where the target will be in a second, less the actor's own motion over it.
    const bool own = target == Get(self, copy.target);
    // For the actor's current target the smoothed speed and stored position are used; any other
    // target is judged by its live values.
    const MATH_Vector w = own ? Get(self, copy.targetSmoothed) : speed;
    MATH_Vector p = COL_Sub(own ? Get(self, copy.targetPosition) : position, me);
    p.x += w.x;
    p.y += w.y;
    // With the target 3 ahead moving away at 1 and the actor following at 2, the gap is 3 + 1 - 2
    // = 2, giving 4; with noOwnSpeed set it is 4, giving 16. Height is left out of this result,
    // unlike the plain distance above.
    if (noOwnSpeed == 0 && COL_Dot(w, w) > kMovingSq)
    {
        const MATH_Vector mine = Get(self, copy.navSmoothed);
        p.x -= mine.x;
        p.y -= mine.y;
    }
    *out = p.x * p.x + p.y * p.y;
}

} // namespace scripts::common
