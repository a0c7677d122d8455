/*
 * Carries a set of particle generators on a target until a timer runs out. The init switches them
 * off and the start makes the trail idle, after which fn_Attach stores target, offset and time and
 * puts bhv_Update on track 2. The update moves the generators and calls fn_Detach at the end of
 * the time; fn_ReleaseFrom reaches the same detach when the target or referrer goes away. All of
 * them share the variable block, where mi_TrailState decides whether the generators have to be
 * switched.
 */
#include "scripts/enemies/brute/enemies_fxtrail.h"

#include "engine/ai/airun.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/enemies_release.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_FXTrail
{
namespace
{
// Set in a generator's flags to switch it off and cleared to switch it on.
constexpr std::int32_t kGeneratorOff = 0x40000;

struct Keys
{
    AI_Function* update;
    ObjRef combat;
};

Keys Resolved()
{
    // The results are read by position, so the order of the specs must match the indices 0 and 1
    // below.
    static KeyCache keys({KeySpec{type::Function, kUpdateKey}, KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    return {keys.Function(0), keys[1]};
}

void SetGenerators(AI_Instance* self, bool on)
{
    for (std::uint32_t i = 0; i < kGenerators; ++i)
    {
        // An empty slot is skipped, so a trail may have fewer than three generators.
        if (OBJ_GameObject* generator = ObjectOf(GetAt(self, mao_TrailGenerators, i)))
        {
            AI_PartGen_ChangeFlags(generator, on ? 0 : kGeneratorOff, on ? kGeneratorOff : 0);
        }
    }
}

bool IsNull(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
} // namespace

int bhv_Init()
{
    OBJ_GameObject* trail = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    SetGenerators(self, false);
    const bool waits = Get(self, mb_TrailAutoStart) == 0;
    // A trail that does not start by itself waits for a message; fn_Attach clears the bit and
    // fn_Detach sets it again.
    AI_Obj_ChangeExtendedBits(trail, waits ? AI_kWaitForMessage : 0, waits ? 0 : AI_kWaitForMessage);
    Set(self, mo_TrailReferrer, kNoObject);
    Set(self, mi_TrailState, kNotStarted);
    return kGoOn;
}

int bhv_Start()
{
    OBJ_GameObject* trail = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // The state must be idle before the attach below, because fn_Attach switches the generators on
    // from that state only.
    Set(self, mi_TrailState, kIdle);
    if (Get(self, mb_TrailAutoStart) != 0)
    {
        fn_Attach(RefOf(trail), kNoObject, RefOf(trail), MATH_Vector{}, 1.0f);
    }
    return kGoOn;
}

int bhv_Update()
{
    OBJ_GameObject* trail = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float timer = Get(self, mf_TrailTimer) - AI_Time_GetFrameTime();
    Set(self, mf_TrailTimer, timer);
    // The time is checked before the target, so a trail without a target also ends.
    if (timer <= 0.0f)
    {
        fn_Detach(RefOf(trail));
        return kGoOn;
    }
    OBJ_GameObject* target = ObjectOf(Get(self, mo_TrailTarget));
    // An attach with a null target but a non-null offset gets here: the time runs and the
    // generators stay where they are.
    if (!target)
    {
        return kGoOn;
    }
    const MATH_Vector offset = Get(self, mv_TrailOffset);
    MATH_Vector turned{};
    // The offset is kept in the target's own axes, so it turns with the target: {0, 0, 1} stays
    // one unit along the target's Z axis.
    AI_Obj_DirToWorld(target, &offset, &turned);
    MATH_Vector position{};
    MATH_Vector axisX{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(target, &position);
    AI_Obj_GetWorldAxisX(target, &axisX);
    AI_Obj_GetSight(target, &sight);
    const MATH_Vector at = COL_Add(position, turned);
    for (std::uint32_t i = 0; i < kGenerators; ++i)
    {
        if (OBJ_GameObject* generator = ObjectOf(GetAt(self, mao_TrailGenerators, i)))
        {
            AI_Obj_SetPosition(generator, at);
            // The generator's sight takes the target's world X axis, and its up takes the target's
            // sight.
            AI_Obj_SetSightAndUp(generator, axisX, sight);
        }
    }
    return kGoOn;
}

int bhv_OnRelease()
{
    fn_Referrer_Release(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_Attach(ObjRef trail, ObjRef referrer, ObjRef target, const MATH_Vector& offset, float duration)
{
    Procedure frame(trail, kModel);
    AI_Instance* self = frame.instance();
    if (!self || (target == kNoObject && IsNull(offset)))
    {
        return;
    }
    Set(self, mo_TrailReferrer, referrer);
    Set(self, mo_TrailTarget, target);
    Set(self, mv_TrailOffset, offset);
    Set(self, mf_TrailTimer, duration);
    // A second attach while attached only replaces the values and the time, as the generators
    // already run. Before bhv_Start the values are kept too, but the generators stay off.
    if (Get(self, mi_TrailState) == kIdle)
    {
        SetGenerators(self, true);
        Set(self, mi_TrailState, kAttached);
    }
    AI_Flow_SwitchTrack(2, Resolved().update);
    AI_Obj_ChangeExtendedBits(frame.object(), 0, AI_kWaitForMessage);
}

void fn_Detach(ObjRef trail)
{
    Procedure frame(trail, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Only an attached trail has generators to switch off. The rest is cleared in any state, so a
    // repeated detach does no harm.
    if (Get(self, mi_TrailState) == kAttached)
    {
        SetGenerators(self, false);
        Set(self, mi_TrailState, kIdle);
    }
    Set(self, mf_TrailTimer, 0.0f);
    Set(self, mo_TrailTarget, kNoObject);
    Set(self, mo_TrailReferrer, kNoObject);
    AI_Flow_StopTrack(2);
    AI_Obj_ChangeExtendedBits(frame.object(), AI_kWaitForMessage, 0);
}

void fn_Referrer_Release(ObjRef trail)
{
    Procedure frame(trail, kModel);
    effect_release::AskToForget(Resolved().combat, Get(frame.instance(), mo_TrailReferrer), frame.self());
}

void fn_ReleaseFrom(ObjRef trail, ObjRef object)
{
    Procedure frame(trail, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Designates(Get(self, mo_TrailTarget), object) || Designates(Get(self, mo_TrailReferrer), object))
    {
        // fn_Detach leaves the offset as it is, so it is nulled here.
        Set(self, mv_TrailOffset, MATH_Vector{});
        fn_Detach(trail);
    }
}

} // namespace scripts::Enemies_FXTrail
