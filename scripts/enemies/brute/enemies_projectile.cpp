/*
 * Flies a homing projectile from its launch to its removal, driven by mf_Life, which counts down
 * through zero. The init sets the life and the launch puts bhv_Update on track 2, which makes the
 * visual, moves, steers and hurts while the life is positive. The first update at or below zero
 * lands it, and the one at kRemoveAfter destroys it. The release undoes the ties to the referrer
 * and the visual copy, and the small procedures let other objects set or clear those references.
 */
#include "scripts/enemies/brute/enemies_projectile.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/enemies_attackhit.h"
#include "scripts/enemies/brute/enemies_release.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Enemies_Projectile
{
namespace
{
constexpr float kFullTurn = 6.283185f;
// The mask bit of zone 3 (1 << 3 = 8), the zone bhv_Update tests against the main actor.
constexpr std::int32_t kFlightZone = 8;
constexpr std::int32_t kGlowModifiers = 30;
// Raises the start of the landing ray, so that ground level with the projectile is not missed.
constexpr MATH_Vector kLift{0.0f, 0.0f, 0.5f};

struct Keys
{
    AI_Function* update;
    ObjRef combat;
};

Keys Resolved()
{
    static KeyCache keys({KeySpec{type::Function, kUpdateKey}, KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    return {keys.Function(0), keys[1]};
}

// The visual's effects stopped: entry 0 reset, entry 1 reset (gone) or played (the landing), the glow off.
void EffectsOff(ObjRef fxRef, bool land)
{
    OBJ_GameObject* fx = ObjectOf(fxRef);
    if (!fx)
    {
        return;
    }
    AI_Mdf_ResetType47(fx, 0);
    if (land)
    {
        AI_Mdf_TriggerType47Entry(fx, 1);
    }
    else
    {
        AI_Mdf_ResetType47(fx, 1);
    }
    AI_Mdf_SetDisabled(fx, kGlowModifiers, -1, 1);
}

// The visual copy at the projectile, owned by it, its effects started; the trail entry on the generator.
void MakeVisual(OBJ_GameObject* me, AI_Instance* self)
{
    MATH_Vector position{};
    AI_Obj_GetPosition(me, &position);
    OBJ_GameObject* copy = AI_Obj_Duplicate(ObjectOf(Get(self, mo_VisualTemplate)), position, me);
    // mo_Visual stays null after a failed duplication, so bhv_Update tries again on the next
    // frame.
    if (!copy)
    {
        return;
    }
    AI_Obj_SetWorldToMain(copy);
    Enemies::fn_SetOwner(RefOf(copy), RefOf(me));
    Set(self, mo_Visual, RefOf(copy));
    OBJ_GameObject* fx = AI_Ani_GetChannelObject(copy, 99);
    Set(self, mo_VisualFX, RefOf(fx));
    if (fx)
    {
        AI_Mdf_SetDisabled(fx, kGlowModifiers, -1, 0);
        AI_Mdf_TriggerType47Entry(fx, 0);
        AI_Vis_MakeUnique(fx);
    }
    // The entry does not depend on the effect channel. Its number is kept because fn_Trail_Remove
    // needs it to take the entry off the generator.
    if (OBJ_GameObject* generator = ObjectOf(Get(self, mo_TrailGenerator)))
    {
        const std::int32_t entry = AI_PartGen_AddEntry(generator, MATH_Vector{}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                                                       {0.0f, 0.0f, 1.0f}, me);
        Set(self, mi_TrailEntry, entry);
    }
}

// The first expired frame: the impact object on the ground below, when there is ground within reach; the
// flight zone, the effects and the trail off.
void Land(OBJ_GameObject* me, AI_Instance* self)
{
    MATH_Vector position{};
    AI_Obj_GetPosition(me, &position);
    const MATH_Vector above = COL_Add(position, kLift);
    // The ray only decides whether there is an impact object; the copy is made at the raised
    // point, not at the point that was hit.
    if (AI_Col_RayCast(me, above, {0.0f, 0.0f, -1.0f}, 256, 0, 0, 1))
    {
        if (OBJ_GameObject* impact = AI_Obj_Duplicate(ObjectOf(Get(self, mo_ImpactTemplate)), above, me))
        {
            AI_Obj_SetWorldToMain(impact);
        }
    }
    // The cleared template is the mark that the landing is done: bhv_Update tests it, so Land runs
    // once, whether or not ground was found.
    Set(self, mo_ImpactTemplate, kNoObject);
    AI_Col_ChangeZoneMaskA(me, 0, kFlightZone);
    EffectsOff(Get(self, mo_VisualFX), true);
    fn_Trail_Remove(RefOf(me));
}

// Turns the projectile about its own Z axis only, so a difference in height adds to the distance
// but never tilts the flight.
void Steer(OBJ_GameObject* me, AI_Instance* self, OBJ_GameObject* main, float dt)
{
    MATH_Vector position{};
    MATH_Vector target{};
    AI_Obj_GetPosition(me, &position);
    AI_Obj_GetPosition(main, &target);
    const MATH_Vector toward = COL_Sub(target, position);
    MATH_Vector local{};
    AI_Obj_DirToLocal(me, &toward, &local);
    const float rate = TurnRate(COL_Length(local), Get(self, mf_TurnRate_Near), Get(self, mf_TurnRate_Far));
    Set(self, mf_TurnRate, rate);
    // Forward is +Y, so a target at negative local X needs a positive turn and one at positive X a
    // negative turn. At a rate of 2 and a frame of 0.02 s the step is 0.04. The step is not
    // limited to the angle that is left.
    AI_Obj_RotateLocalZ(me, local.x < 0.0f ? dt * rate : -dt * rate);
}
} // namespace

float TurnRate(float distance, float nearRate, float farRate)
{
    if (distance < kNear)
    {
        return nearRate;
    }
    if (distance > kFar)
    {
        return farRate;
    }
    // The share is the distance over kFar, not over the span between the two limits. With rates
    // 0.5 and 2.0, a distance of 10 gives 0.5 + 0.5 * 1.5 = 1.25, a distance of 20 gives 2.0, and
    // exactly 5 gives 0.875.
    return nearRate + distance / kFar * (farRate - nearRate);
}

int bhv_DropMessage()
{
    // One message goes per run, and nothing is taken from an empty queue.
    if (AI_Msg_GetCount(AI_CurObject) > 0)
    {
        TakeNewest(AI_CurObject);
    }
    return kGoOn;
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    // The random part varies both the flight time and the phase of the wobble, as bhv_Update takes
    // the sine of the life. A duration of 4 s gives a life between 4 and about 10.28 s.
    Set(self, mf_Life, AI_Rand_Float(0.0f, kFullTurn) + Get(self, mf_LifeDuration));
    Set(self, mf_TurnRate, AI_Rand_Float(Get(self, mf_TurnRate_Near), Get(self, mf_TurnRate_Far)));
    Set(self, mo_VisualFX, kNoObject);
    Set(self, mo_Visual, kNoObject);
    // The referrer starts as a global slot and not as null; fn_SetReferrer replaces it.
    Set(self, mo_Referrer, kSecondSlot);
    return kGoOn;
}

int bhv_Launch()
{
    AI_Flow_SwitchTrack(2, Resolved().update);
    return kGoOn;
}

int bhv_Release()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // The referrer is asked first, while the projectile's own reference can still be passed on.
    effect_release::AskToForget(Resolved().combat, Get(self, mo_Referrer), RefOf(me));
    const ObjRef visual = Get(self, mo_Visual);
    if (visual != kNoObject)
    {
        EffectsOff(Get(self, mo_VisualFX), false);
        // At a world's close the copy may have gone first.
        if (OBJ_GameObject* copy = ObjectOf(visual))
        {
            // Ends the ownership MakeVisual set up, before the copy is destroyed.
            Enemies::fn_ReleaseOwner(visual, RefOf(me));
            AI_Obj_Destroy(copy);
        }
        Set(self, mo_Visual, kNoObject);
        Set(self, mo_VisualFX, kNoObject);
    }
    return kGoOn;
}

int bhv_Update()
{
    OBJ_GameObject* me = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float dt = AI_Time_GetFrameTime();
    // The visual is made on the first update, not in the init. When fn_Reference_Remove has
    // cleared it, the next update makes a new one from the template.
    if (Get(self, mo_Visual) == kNoObject && Get(self, mo_VisualTemplate) != kNoObject)
    {
        MakeVisual(me, self);
    }
    OBJ_GameObject* visual = ObjectOf(Get(self, mo_Visual));
    if (visual)
    {
        // The copy follows in position only; its rotation is not touched here.
        AI_Obj_SetPositionFromObject(visual, me);
    }
    const float life = Get(self, mf_Life) - dt;
    Set(self, mf_Life, life);
    // A life that starts at 7 s lands after 7 s and is removed after 17.6 s. The test comes before
    // the landing branch, which would otherwise catch these values too.
    if (life <= kRemoveAfter)
    {
        fn_Trail_Remove(RefOf(me));
        EffectsOff(Get(self, mo_VisualFX), false);
        return AI_Obj_Destroy(me);
    }
    if (life <= 0.0f)
    {
        // Without an impact template Land is not called, so the flight zone, the effects and the
        // trail are not switched off at this point.
        if (Get(self, mo_ImpactTemplate) != kNoObject)
        {
            Land(me, self);
        }
        if (visual)
        {
            AI_Obj_SetUpdateDisabled(visual, 1);
        }
        return kGoOn;
    }
    // Switches the flight zone on at the first flying frame, and again whenever the life is
    // positive but the bit is gone.
    if ((AI_Col_GetZoneMaskA(me) & kFlightZone) == 0)
    {
        AI_Col_ChangeZoneMaskA(me, kFlightZone, 0);
    }
    OBJ_GameObject* main = AI_Glob_GetObject(0);
    // No contact is tested while the cooldown runs. With an interval of 1 s and frames of 0.25 s,
    // four frames count down to 0 and the fifth may hurt again.
    if (const float cooldown = Get(self, mf_HitCooldown); cooldown > 0.0f)
    {
        Set(self, mf_HitCooldown, cooldown - dt);
    }
    else if (main && AI_Col_TestZoneBV(me, main, 3))
    {
        // In order: kind 7, source 9, power 4, side 2, direction 5, category 5, reach 2, rank 2,
        // and no delay.
        fn_Attack_SendHit(RefOf(me), kMainActor, 7, 9, 4, 2, 5, 5, 2, 2, 0.0f);
        Set(self, mf_HitCooldown, Get(self, mf_HitInterval));
    }
    // The sideways speed swings between -1 and 1 with the sine of the life, while the forward
    // speed is steady: 3.0 over 0.02 s moves it 0.06.
    AI_Obj_TranslateLocal(me, {dt * std::sin(life), dt * Get(self, mf_Speed), 0.0f});
    if (main)
    {
        Steer(me, self, main, dt);
    }
    return kGoOn;
}

int bhv_OnRewindEnd()
{
    AI_Instance* self = AI_CurInstance;
    // When the rewind finishes and track 2 does not hold the flight, no update will manage the
    // effects, so they are stopped here.
    if (AI_Vcr_IsRewindFinishing() && !AI_Flow_IsTrackFunction(2, Resolved().update))
    {
        EffectsOff(Get(self, mo_VisualFX), false);
    }
    return kGoOn;
}

void fn_SetReferrer(ObjRef projectile, ObjRef object)
{
    Procedure frame(projectile, kModel);
    Set(frame.instance(), mo_Referrer, object);
}

void fn_Referrer_Forget(ObjRef projectile, ObjRef object)
{
    Procedure frame(projectile, kModel);
    AI_Instance* self = frame.instance();
    if (self && Designates(Get(self, mo_Referrer), object))
    {
        Set(self, mo_Referrer, kNoObject);
    }
}

void fn_Reference_Remove(ObjRef projectile, ObjRef object)
{
    Procedure frame(projectile, kModel);
    AI_Instance* self = frame.instance();
    // The null test keeps a null object from matching an empty mo_Visual. The effect channel
    // belongs to the copy, so both references are dropped together.
    if (self && Get(self, mo_Visual) != kNoObject && Get(self, mo_Visual) == object)
    {
        Set(self, mo_Visual, kNoObject);
        Set(self, mo_VisualFX, kNoObject);
    }
}

void fn_Trail_Remove(ObjRef projectile)
{
    Procedure frame(projectile, kModel);
    AI_Instance* self = frame.instance();
    // An entry of -1 means there is none, so the call at the removal does nothing when Land has
    // already taken the trail off.
    if (!self || Get(self, mi_TrailEntry) == -1)
    {
        return;
    }
    if (OBJ_GameObject* generator = ObjectOf(Get(self, mo_TrailGenerator)))
    {
        AI_PartGen_RemoveEntry(generator, Get(self, mi_TrailEntry));
    }
    // Marked as gone even if the generator no longer exists, so a stale number is not used later.
    Set(self, mi_TrailEntry, -1);
}

void fn_Attack_SendHit(ObjRef projectile, ObjRef target, std::int32_t kind, std::int32_t source, std::int32_t power,
                       std::int32_t side, std::int32_t direction, std::int32_t category, std::int32_t reach,
                       std::int32_t rank, float delay)
{
    Procedure frame(projectile, kModel);
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    // The fields are set by name because the parameters have side before direction while the
    // structure has direction first.
    const attack_hit::HurtFields fields{.kind = kind,
                                        .source = source,
                                        .power = power,
                                        .direction = direction,
                                        .side = side,
                                        .category = category,
                                        .reach = reach,
                                        .rank = rank};
    // The strength comes from the block, where it is a whole number, and the hit is placed at the
    // projectile's own position.
    attack_hit::Send(frame.object(), target, fields, static_cast<float>(Get(frame.instance(), mi_HitStrength)),
                     MATH_Vector{}, position, delay);
}

} // namespace scripts::Enemies_Projectile
