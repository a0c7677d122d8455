/*
 * Drives what is seen of the Horde: animation speed, head look, weapon trails, shared and hidden
 * pieces, head modifiers and the sparks of the boost. The functions keep no state of their own;
 * each opens a Procedure on the actor and reads and writes the model's variables, so the result of
 * one frame is the start of the next. The speed, head, trail and boost functions advance by small
 * steps and rely on being called frame after frame, while the others act at once. The boost is
 * more than a visual: when its time is up, fn_Boost_Update also releases the attack and makes the
 * actor fall and die.
 */
#include "scripts/enemies/horde/horde_visuals.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common_animfreq.h"
#include "scripts/enemies/horde/horde.h"
#include "scripts/enemies/horde/horde_attacks.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/durations.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <algorithm>
#include <array>
#include <bit>

namespace scripts::Horde
{
namespace
{
// Hands the Horde's own variables to the shared frequency code, which can then serve several
// models. The entries are matched by position, and several have the same type, so two swapped
// handles would compile and mix up their values.
constexpr common::AnimFreqCopy kFrequency = {ModelKey{kModel.key},
                                             mf_Anim_Frequency,
                                             mf_Anim_BaseFrequency,
                                             mf_Anim_FrequencyFactor,
                                             mb_Anim_FrequencyOverride,
                                             mf_Anim_TargetFrequency,
                                             mf_Anim_RateMax,
                                             mf_Anim_RateStepTarget,
                                             mf_Anim_Rate,
                                             mf_Anim_RateStep,
                                             mi_Anim_LastAction,
                                             mi_Anim_LastItem,
                                             &kModel};
// The square of 25, since it is compared with a squared horizontal distance; height plays no part
// in the reach.
constexpr float kLookReachSq = 625.0f;
constexpr std::int32_t kLookItemFlag = 64;
constexpr std::int32_t kNoLookControl = 0x200000;
constexpr float kTrailFadeTime = 0.5f;
constexpr std::int32_t kHeadChannel = 30;
constexpr std::int32_t kHeadModifierType = 46;

MATH_Vector SightOf(OBJ_GameObject* object)
{
    // Stays zero without an object, so a caller gets a null vector and not an undefined one.
    MATH_Vector sight{};
    if (object)
    {
        AI_Obj_GetSight(object, &sight);
    }
    return sight;
}

// The aim toward the look target within the limits: the yaw about the actor's up axis first, then the
// pitch about its side axis.
MATH_Vector LimitedAim(OBJ_GameObject* object, OBJ_GameObject* head, OBJ_GameObject* target, float yawFrom, float yawTo,
                       float pitchLower, float pitchUpper)
{
    MATH_Vector headPosition{};
    AI_Obj_GetPosition(head, &headPosition);
    MATH_Vector targetPosition{};
    AI_Obj_GetPosition(target, &targetPosition);
    // Kept apart from aim, which the yaw limit may replace; the pitch is later measured from the
    // limited aim back to this true direction.
    const MATH_Vector v = Unit(COL_Sub(targetPosition, headPosition));
    MATH_Vector aim = v;
    const MATH_Vector sight = SightOf(object);
    MATH_Vector up{};
    AI_Obj_GetWorldAxisZ(object, &up);
    const float yaw = AI_Vec_SignedAngle(&sight, &aim, &up);
    if (yaw < yawFrom)
    {
        // Turning the actor's sight, not the aim, puts the result exactly on the limit, whatever
        // the target's direction was.
        aim = TurnedAbout(sight, up, yawFrom);
    }
    else if (yaw > yawTo)
    {
        aim = TurnedAbout(sight, up, yawTo);
    }
    MATH_Vector side{};
    AI_Obj_GetWorldAxisX(object, &side);
    const float pitch = AI_Vec_SignedAngle(&aim, &v, &side);
    // pitchLower is given as a positive size and negated here. With pitchLower 0.5 and pitchUpper
    // 0.3, a pitch of -0.8 becomes -0.5 and one of 0.4 becomes 0.3.
    const float applied = pitch < -pitchLower ? -pitchLower : pitch <= pitchUpper ? pitch : pitchUpper;
    return Unit(TurnedAbout(aim, side, applied));
}

bool AimRefreshed(OBJ_GameObject* object, const AI_Instance* self, std::int32_t action)
{
    OBJ_GameObject* target = ObjectOf(Get(self, mo_LookTarget));
    // The order matters at the end: the target is tested for null before its distance is asked
    // for. Actions 116 to 136, both included, suspend the look.
    return (Get(self, mi_WaitFlags) & 1) == 0 && !CinematicRunning() && (action < 116 || action > 136) &&
           (AI_Obj_GetControlFlags(object) & kNoLookControl) == 0 && target &&
           AI_Obj_GetDistanceSqXY(object, target) < kLookReachSq && AI_Act_TestItemFlags(object, kLookItemFlag) != 0;
}

// The number of sparks by the share f of the boost that has run.
std::int32_t SparkCount(float f)
{
    // The bounds are strict and tested from the top down: a share of exactly 0.75 gives 3 sparks,
    // and 0.76 gives 5. A share above 1, from a timer that went below zero, still gives 7, which
    // is as many as there are keys.
    return f > 0.9f ? 7 : f > 0.75f ? 5 : f > 0.5f ? 3 : f > 0.25f ? 2 : 1;
}
} // namespace

void fn_Anim_SetFrequencyFactor(ObjRef actor, std::int32_t on, float factor)
{
    common::AnimFrequency_SetTarget(kFrequency, actor, on, factor);
}

void fn_Anim_CheckActionChange(ObjRef actor)
{
    common::AnimFrequency_Update(kFrequency, actor);
}

void fn_Anim_UpdateFrequency(ObjRef actor)
{
    // Must come before the values are read below. They are held in locals and written back at the
    // end, so a change made to them in between would be overwritten.
    fn_Anim_CheckActionChange(actor);
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    float step = Get(self, mf_Anim_RateStep);
    float stepTarget = Get(self, mf_Anim_RateStepTarget);
    float rate = Get(self, mf_Anim_Rate);
    float bound = Get(self, mf_Anim_RateMax);
    if (step != stepTarget)
    {
        // Below the bound the step eases toward its target, above it toward 0. At the bound it
        // takes the target value at once, as there is nothing left to accelerate.
        step = rate < bound   ? AI_Math_Lerp(step, stepTarget, 0.2f * dt)
               : rate > bound ? AI_Math_Lerp(step, 0.0f, 0.2f * dt)
                              : stepTarget;
    }
    if (rate == bound)
    {
        if (step != stepTarget)
        {
            step = 0.0f;
            stepTarget = 0.0f;
        }
    }
    else
    {
        rate = rate < bound ? std::min(rate + step, bound) : 0.0f;
    }
    const float target = Get(self, mf_Anim_TargetFrequency);
    float frequency = Get(self, mf_Anim_Frequency);
    // A frequency that has arrived clears the whole ramp, so the next change starts from rest and
    // not with the speed of the last one.
    if (frequency == target)
    {
        step = 0.0f;
        stepTarget = 0.0f;
        rate = 0.0f;
        bound = 0.0f;
    }
    else
    {
        const float move = rate * dt;
        // Clamped so that it can't swing around the target. At rate 2 and frame time 0.1, a
        // frequency of 1.0 going to 1.5 passes 1.2 and 1.4 and then stops at 1.5, not 1.6.
        frequency = frequency < target ? std::min(frequency + move, target) : std::max(frequency - move, target);
        Set(self, mf_Anim_Frequency, frequency);
        AI_Ani_SetSpeed(frame.object(), 0, frequency);
    }
    Set(self, mf_Anim_RateStep, step);
    Set(self, mf_Anim_RateStepTarget, stepTarget);
    Set(self, mf_Anim_Rate, rate);
    Set(self, mf_Anim_RateMax, bound);
}

void fn_Head_LookAt(ObjRef actor, std::int32_t slot, ObjRef head, float yawFrom, float yawTo, float pitchLower,
                    float pitchUpper)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    OBJ_GameObject* headObject = ObjectOf(head);
    if (!self || slot < 0 || slot >= static_cast<std::int32_t>(mav_Look_Aim.count))
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    const std::int32_t action = AI_Act_GetAction(object);
    // The rest direction, opposite to the head's present sight. It has to be read before the end
    // of this function, where that sight is overwritten.
    const MATH_Vector headBack = COL_Mul(SightOf(headObject), -1.0f);
    float weight = GetAt(self, maf_Look_Weight, slot);
    if (headObject && AimRefreshed(object, self, action))
    {
        const MATH_Vector current = GetAt(self, mav_Look_Current, slot);
        // A null vector has no direction to turn from, so a fresh slot starts at the head's own
        // sight.
        if (current.x == 0.0f && current.y == 0.0f && current.z == 0.0f)
        {
            SetAt(self, mav_Look_Current, slot, SightOf(headObject));
        }
        SetAt(
            self, mav_Look_Aim, slot,
            LimitedAim(object, headObject, ObjectOf(Get(self, mo_LookTarget)), yawFrom, yawTo, pitchLower, pitchUpper));
        weight = std::min(weight + 10.0f * dt, 1.0f);
        SetAt(self, mai_Look_LastAction, slot, action);
    }
    else
    {
        // Tested before the action, so a new action can restart a fade that is still running but
        // can't wake one that has ended.
        if (weight == 0.0f)
        {
            return;
        }
        if (action == GetAt(self, mai_Look_LastAction, slot))
        {
            weight = std::max(weight - 10.0f * dt, 0.0f);
        }
        else
        {
            weight = 1.0f;
            SetAt(self, mai_Look_LastAction, slot, action);
        }
        SetAt(self, mav_Look_Aim, slot, headBack);
    }
    SetAt(self, maf_Look_Weight, slot, weight);
    // Without a head the weight still runs down and is stored, but there is nothing to turn.
    if (!headObject)
    {
        return;
    }
    const MATH_Vector from = GetAt(self, mav_Look_Current, slot);
    const MATH_Vector aim = GetAt(self, mav_Look_Aim, slot);
    MATH_Vector current{};
    AI_Vec_Slerp(&from, &aim, 7.0f * dt, &current);
    MATH_Vector applied{};
    AI_Vec_Lerp(&headBack, &current, weight, &applied);
    // The blended direction is stored, not the one before the blend, so the next frame goes on
    // from what the head shows.
    SetAt(self, mav_Look_Current, slot, applied);
    const MATH_Vector flat{applied.x, applied.y, 0.0f};
    // A vertical direction has no horizontal part, and its cross product with the Z axis would be
    // null; the head then keeps its pose. The horizontal part is set first and the full direction
    // last, so that the tilt survives.
    if (AI_Vec_IsNull(&applied) == 0 && AI_Vec_IsNull(&flat) == 0)
    {
        AI_Obj_SetUpAndSightRaw(headObject, flat, COL_Cross(flat, MATH_ZAxis));
        AI_Obj_SetSightRaw(headObject, applied);
    }
}

void fn_WeaponTrail_Fade(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(mao_Weapon.count); ++slot)
    {
        OBJ_GameObject* weapon = ObjectOf(GetAt(self, mao_Weapon, slot));
        const std::int32_t state = GetAt(self, mai_WeaponTrail, slot);
        if (!weapon || state == 0)
        {
            continue;
        }
        const float t = GetAt(self, maf_WeaponTrailFade, slot);
        if (t > 0.0f && t < kTrailFadeTime)
        {
            const float v = std::clamp(t / kTrailFadeTime, 0.0f, 1.0f);
            if (state == 1 || state == 2)
            {
                // At a fade time of 0.125, v is 0.25: state 1 gives the level 96 and state 2 gives
                // 32.
                const float value = state == 1 ? 128.0f - 128.0f * v : 128.0f * v;
                AI_Vis_SetLevelByte(weapon, 0, 0, static_cast<std::int32_t>(value));
            }
        }
        else if (state == 2)
        {
            SetAt(self, mai_WeaponTrail, slot, 0);
            AI_Mdf_EnableType9(weapon, 0, 0);
        }
    }
}

void fn_PartGen_Attach(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_PartGen) == 0)
    {
        return;
    }
    // The entry gets a zero offset and the three unit axes, so it adds no shift or turn of its own
    // relative to the head.
    Set(self, mi_PartGenEntry,
        AI_PartGen_AddEntry(frame.object(), {}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
                            ObjectOf(Get(self, mo_Head))));
}

void fn_ExtraChannels_Randomise(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mai_ExtraChannel.count); ++i)
    {
        const std::int32_t channel = GetAt(self, mai_ExtraChannel, i);
        if (channel == 0 || AI_Rand_Int(0, 2) != 1)
        {
            continue;
        }
        OBJ_GameObject* piece = AI_Ani_GetChannelObject(frame.object(), channel);
        if (!piece)
        {
            Diag_Hook("AI Error: Extra Visual Channel was Not found in the Shape", {static_cast<float>(channel)});
            continue;
        }
        // Pieces are switched off here and never on again, so a second call can hide more of them
        // but can't bring one back.
        AI_Obj_SetUpdateDisabled(piece, 1);
    }
}

void fn_Pelvis_Setup(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const ObjRef pelvis = Get(frame.instance(), mo_Pelvis);
    OBJ_GameObject* pelvisObject = ObjectOf(pelvis);
    if (!pelvisObject)
    {
        Diag_Hook("AI Error: Actor has NO pelvis defined");
        return;
    }
    // Done before the sharing, because the channel pieces take their look from the pelvis in the
    // next call.
    AI_Vis_MakeUnique(pelvisObject);
    fn_Visual_ShareChannels(actor, actor, pelvis);
}

void fn_Visual_ShareChannels(ObjRef actor, ObjRef source, ObjRef visual)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* sourceObject = ObjectOf(source);
    OBJ_GameObject* visualObject = ObjectOf(visual);
    if (!sourceObject || !visualObject)
    {
        return;
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mai_SharedChannel.count); ++i)
    {
        // The channel list is the actor's, but the pieces are looked up on the source, which may
        // be another object. A missing piece is reported and the rest still follow.
        const std::int32_t channel = GetAt(self, mai_SharedChannel, i);
        if (channel <= 0)
        {
            continue;
        }
        OBJ_GameObject* piece = AI_Ani_GetChannelObject(sourceObject, channel);
        if (!piece)
        {
            Diag_Hook("AI Error: The Shape doed not owned the channel wanted", {static_cast<float>(channel)});
            continue;
        }
        AI_Vis_ShareFrom(piece, visualObject);
    }
}

void fn_HeadModifier_Set(ObjRef actor, ObjRef object, std::int32_t on0, std::int32_t on1)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (object == kNoObject)
    {
        return;
    }
    // The pelvis or the head stands for this actor, whose head is already known. Any other object
    // is asked for its piece on channel 30.
    const bool own = Designates(Get(self, mo_Pelvis), object) || Designates(Get(self, mo_Head), object);
    OBJ_GameObject* head = own ? ObjectOf(Get(self, mo_Head)) : AI_Ani_GetChannelObject(ObjectOf(object), kHeadChannel);
    if (!head)
    {
        return;
    }
    // The engine call takes a disable flag, so the value is inverted. Exactly 1 switches the
    // modifier on; 2 or -1 count as off.
    AI_Mdf_SetDisabled(head, kHeadModifierType, 0, on0 == 1 ? 0 : 1);
    AI_Mdf_SetDisabled(head, kHeadModifierType, 1, on1 == 1 ? 0 : 1);
}

void fn_Boost_Sparks(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_Charger) == 0 || !(Get(self, mf_Boost_Timer) > 0.0f))
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    const float timer = Get(self, mf_Boost_Timer) - dt;
    Set(self, mf_Boost_Timer, timer);
    const float sparkTimer = Get(self, mf_Boost_SparkTimer) - dt;
    Set(self, mf_Boost_SparkTimer, sparkTimer);
    if (sparkTimer > 0.0f)
    {
        return;
    }
    // n different keys of 70 to 76: each draw takes one of those not drawn yet.
    std::array<std::int32_t, 7> keys{70, 71, 72, 73, 74, 75, 76};
    std::int32_t left = static_cast<std::int32_t>(keys.size());
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Pelvis));
    const std::int32_t n = SparkCount(1.0f - timer / Get(self, mf_Boost_Duration));
    for (std::int32_t i = 0; i < n; ++i)
    {
        // The clamp keeps the pick inside the undrawn part even if the draw returns its upper
        // bound.
        const std::int32_t pick = std::clamp(AI_Rand_Int(0, left), 0, left - 1);
        if (pelvis)
        {
            AI_Mdf_TriggerType47Entry(pelvis, keys[static_cast<std::size_t>(pick)]);
        }
        // The last undrawn key fills the gap, and the range shrinks by one. If the first pick is
        // 2, key 72 is used, 76 moves into its place, and six keys remain, so no key comes twice
        // in a burst.
        keys[static_cast<std::size_t>(pick)] = keys[static_cast<std::size_t>(left - 1)];
        --left;
    }
    Set(self, mf_Boost_SparkTimer, std::bit_cast<float>(Get(self, mi_Boost_SparkInterval)));
}

void fn_Boost_Update(ObjRef actor)
{
    // Runs first so that a timer reaching zero in this frame ends the boost in the same frame.
    fn_Boost_Sparks(actor);
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mb_Charger) == 0 || Get(self, mb_Boost) == 0 || !(Get(self, mf_Boost_Timer) <= 0.0f))
    {
        return;
    }
    // Cleared before the calls below, so the end of a boost is handled once and later frames
    // return early.
    Set(self, mb_Boost, 0);
    Set(self, mf_Boost_Timer, 0.0f);
    if (OBJ_GameObject* effect = ObjectOf(Get(self, mo_BoostEndEffect)))
    {
        AI_Obj_Duplicate(effect, Get(self, mv_Position), ObjectOf(Get(self, mo_Self)));
    }
    fn_Attack_Release(actor, 0);
    // The length is taken from the action current after the release, not from the one that was
    // running when the function began.
    fn_Fall_Die(actor, -1, ActionDurationSeconds(frame.object(), AI_Act_GetAction(frame.object())));
}

} // namespace scripts::Horde
