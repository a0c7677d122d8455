/*
 * Plays particle effects at a target or a world point for a limited time. fn_Attach stores what to
 * follow and, when the carrier is idle, sets the timer and fires; it then puts bhv_Update on track
 * 2 and wakes the carrier. bhv_Update carries the continuous generators along until the timer runs
 * out and fn_Detach switches them off, returns the carrier to idle and lets it sleep. These
 * methods share mi_CarrierState, which bhv_Start has to set to idle before an attach can fire.
 * fn_Release and fn_Reference_Remove undo references between the carrier and other objects.
 */
#include "scripts/enemies/brute/enemies_fxcarrier.h"

#include "engine/ai/airun.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/enemies/brute/enemies_release.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_FXCarrier
{
namespace
{
// Two bits, 0x40000 and 0x10000, passed together as the last argument when the generators go on;
// going off passes 0x10000 alone, as the argument before it.
constexpr std::int32_t kContinuousOn = 0x50000;
constexpr std::int32_t kContinuousOff = 0x10000;

struct Keys
{
    AI_Function* update;
    ObjRef combat;
    const AI_Model* weapon;
};

// The indexes read below follow the order of the specs: 0 the update function, 1 the combat
// manager's object, 2 the weapon model. The cache is refreshed at each call, before they are read.
Keys Resolved()
{
    static KeyCache keys({KeySpec{type::Function, kUpdateKey}, KeySpec{type::Object, Combat_Manager::kObjectKey},
                          KeySpec{type::Model, Weapon::kModelKey}});
    keys.Refresh();
    return {keys.Function(0), keys[1], ADDR32_ToPtrAs<AI_Model>(keys[2])};
}

// An exact zero vector means that no offset is given, so without a target the world origin cannot
// be named as a place.
bool IsNull(const MATH_Vector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

struct Placement
{
    MATH_Vector position{};
    MATH_Vector first{1.0f, 0.0f, 0.0f};
    MATH_Vector second{0.0f, 1.0f, 0.0f};
    MATH_Vector third{0.0f, 0.0f, 1.0f};
};

// The offset is in the target's own axes and turns with it. For a target at (10, 0, 0) whose X
// axis points along world Y, an offset of (2, 0, 0) becomes (0, 2, 0) and the result is (10, 2,
// 0).
MATH_Vector Carried(OBJ_GameObject* target, const MATH_Vector& offset)
{
    MATH_Vector turned{};
    AI_Obj_DirToWorld(target, &offset, &turned);
    MATH_Vector position{};
    AI_Obj_GetPosition(target, &position);
    return COL_Add(position, turned);
}

// Where an attach fires: on the target with its sight, Z and X axes; else at the referrer with the world
// axes; with neither, at the offset as a world point, as the update then carries it.
Placement StartPlacement(OBJ_GameObject* referrer, OBJ_GameObject* target, const MATH_Vector& offset)
{
    Placement p;
    if (target)
    {
        p.position = Carried(target, offset);
        AI_Obj_GetSight(target, &p.first);
        AI_Obj_GetWorldAxisZ(target, &p.second);
        AI_Obj_GetWorldAxisX(target, &p.third);
    }
    else if (referrer)
    {
        AI_Obj_GetPosition(referrer, &p.position);
    }
    else
    {
        p.position = offset;
    }
    return p;
}

// Visits one variant's row and skips empty slots. The variant is not checked here, so callers keep
// it from 0 to kVariants - 1.
template <class Each>
void ForEachGenerator(AI_Instance* self, Array2<std::uint32_t> generators, std::int32_t variant, Each each)
{
    for (std::int32_t g = 0; g < static_cast<std::int32_t>(kGenerators); ++g)
    {
        if (OBJ_GameObject* generator = ObjectOf(GetAt(self, generators, {variant, g})))
        {
            each(generator);
        }
    }
}

void Fire(AI_Instance* self, std::int32_t variant, const Placement& p)
{
    ForEachGenerator(self, mao_CarrierOneShot, variant,
                     [&](OBJ_GameObject* g)
                     { AI_PartGen_AddEntry(g, p.position, p.first, p.second, p.third, nullptr); });
    ForEachGenerator(self, mao_CarrierContinuous, variant,
                     [&](OBJ_GameObject* g)
                     {
                         // Placed before it is switched on, so that it does not begin at its
                         // former place.
                         AI_Obj_SetPosition(g, p.position);
                         AI_PartGen_ChangeFlags(g, 0, kContinuousOn);
                     });
}
} // namespace

int bhv_Init()
{
    OBJ_GameObject* carrier = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mb_CarrierAutoStart) == 0)
    {
        AI_Obj_ChangeExtendedBits(carrier, AI_kWaitForMessage, 0);
    }
    Set(self, mi_CarrierState, kNotStarted);
    Set(self, mo_CarrierReferrer, kNoObject);
    Set(self, mo_CarrierTarget, kNoObject);
    return kGoOn;
}

int bhv_Start()
{
    OBJ_GameObject* carrier = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // Must precede the attach, which fires and starts the timer in the idle state alone.
    Set(self, mi_CarrierState, kIdle);
    if (Get(self, mb_CarrierAutoStart) != 0)
    {
        MATH_Vector position{};
        AI_Obj_GetPosition(carrier, &position);
        // The carrier's own position serves as a world point, for 1 second; -1 has all bits set
        // and so both follow bits.
        fn_Attach(RefOf(carrier), kNoObject, kNoObject, position, 1.0f, -1, Get(self, mi_CarrierVariant));
    }
    return kGoOn;
}

int bhv_Update()
{
    OBJ_GameObject* carrier = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float timer = Get(self, mf_CarrierTimer) - AI_Time_GetFrameTime();
    Set(self, mf_CarrierTimer, timer);
    if (timer <= 0.0f)
    {
        fn_Detach(RefOf(carrier));
        return kGoOn;
    }
    OBJ_GameObject* placed = carrier;
    MATH_Vector position{};
    AI_Obj_GetPosition(carrier, &position);
    const MATH_Vector offset = Get(self, mv_CarrierOffset);
    if (OBJ_GameObject* target = ObjectOf(Get(self, mo_CarrierTarget)))
    {
        placed = target;
        position = Carried(target, offset);
    }
    else if (!IsNull(offset))
    {
        position = offset;
    }
    else
    {
        Diag_Hook("Enemies_FXCarrier::bhv_Update : no target and no offset, carried at the carrier");
    }
    MATH_Vector axisZ{};
    MATH_Vector axisX{};
    AI_Obj_GetWorldAxisZ(placed, &axisZ);
    AI_Obj_GetWorldAxisX(placed, &axisX);
    const std::int32_t follow = Get(self, mi_CarrierFollow);
    // The variant of the attach is not stored, so all rows are moved; fn_Detach goes over them all
    // for the same reason.
    for (std::int32_t variant = 0; variant < static_cast<std::int32_t>(kVariants); ++variant)
    {
        ForEachGenerator(self, mao_CarrierContinuous, variant,
                         [&](OBJ_GameObject* g)
                         {
                             if (follow & kFollowPosition)
                             {
                                 AI_Obj_SetPosition(g, position);
                             }
                             if (follow & kFollowOrientation)
                             {
                                 AI_Obj_SetSightAndUp(g, axisZ, axisX);
                             }
                         });
    }
    return kGoOn;
}

int bhv_OnRelease()
{
    fn_Release(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_Attach(ObjRef carrier, ObjRef referrer, ObjRef target, const MATH_Vector& offset, float duration,
               std::int32_t follow, std::int32_t variant)
{
    Procedure frame(carrier, kModel);
    AI_Instance* self = frame.instance();
    if (!self || (target == kNoObject && IsNull(offset)))
    {
        return;
    }
    Set(self, mo_CarrierTarget, target);
    Set(self, mv_CarrierOffset, offset);
    Set(self, mo_CarrierReferrer, referrer);
    Set(self, mi_CarrierFollow, follow);
    // An attach made while attached changes what is followed but neither fires nor touches the
    // timer: with 2 s left, a new duration of 5 still ends after 2 s.
    if (Get(self, mi_CarrierState) == kIdle)
    {
        Set(self, mf_CarrierTimer, duration == 0.0f ? Get(self, mf_CarrierDefaultDuration) : duration);
        Fire(self, variant, StartPlacement(ObjectOf(referrer), ObjectOf(target), offset));
        Set(self, mi_CarrierState, kAttached);
    }
    AI_Flow_SwitchTrack(2, Resolved().update);
    // A carrier left waiting for a message would not run the update just set, so the wait bit is
    // cleared.
    AI_Obj_ChangeExtendedBits(frame.object(), 0, AI_kWaitForMessage);
}

void fn_Detach(ObjRef carrier)
{
    Procedure frame(carrier, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Generators are switched off in the attached state alone; the clearing below runs in any
    // state, so a repeated detach ends the same way.
    if (Get(self, mi_CarrierState) == kAttached)
    {
        for (std::int32_t variant = 0; variant < static_cast<std::int32_t>(kVariants); ++variant)
        {
            ForEachGenerator(self, mao_CarrierContinuous, variant,
                             [](OBJ_GameObject* g) { AI_PartGen_ChangeFlags(g, kContinuousOff, 0); });
        }
        Set(self, mi_CarrierState, kIdle);
    }
    Set(self, mf_CarrierTimer, 0.0f);
    Set(self, mo_CarrierTarget, kNoObject);
    Set(self, mo_CarrierReferrer, kNoObject);
    AI_Flow_StopTrack(2);
    AI_Obj_ChangeExtendedBits(frame.object(), AI_kWaitForMessage, 0);
}

void fn_Reference_Remove(ObjRef carrier, ObjRef object)
{
    Procedure frame(carrier, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Losing either one ends the attachment for both.
    if (Designates(Get(self, mo_CarrierTarget), object) || Designates(Get(self, mo_CarrierReferrer), object))
    {
        Set(self, mo_CarrierTarget, kNoObject);
        Set(self, mo_CarrierReferrer, kNoObject);
        fn_Detach(carrier);
    }
}

void fn_Release(ObjRef carrier)
{
    Procedure frame(carrier, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const Keys keys = Resolved();
    const ObjRef target = Get(self, mo_CarrierTarget);
    OBJ_GameObject* targetObject = ObjectOf(target);
    // The model test picks the targets for which the Enemies procedure is called; when the weapon
    // key resolves to no model, the call is skipped.
    if (targetObject && keys.weapon && AI_Inst_IsModel(targetObject, keys.weapon))
    {
        Enemies::fn_Reference_Remove(target, frame.self());
    }
    effect_release::AskToForget(keys.combat, Get(self, mo_CarrierReferrer), frame.self());
}

} // namespace scripts::Enemies_FXCarrier
