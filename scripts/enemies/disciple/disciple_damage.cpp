// The Disciple's damage: the hit points lost under the threshold rule, the damage shown on the body, the
// slow motion of a hurt, the action windows that decide whether a hit lands, and its answers about itself.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aimdfseq.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/durations.h"
#include "scripts/kit/procedure.h"

#include <algorithm>
#include <cmath>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kThresholdEntry = 44;
constexpr std::int32_t kThresholdDialog = 4;
constexpr std::int32_t kSlowMotionAnswer = 400;
// Keeps the low twenty bits of a message id, so any higher bits do not disturb the comparison with
// kSlowMotionAnswer.
constexpr std::int32_t kIdWord = 0xFFFFF;
// Long enough that a stage with this duration does not run out during play; it lasts until it is
// rewritten or cleared.
constexpr float kHold = 100000000.0f;

ObjRef Manager()
{
    return Keys()[kCombatManager];
}

void DamageAnswer(std::int32_t* out, bool yes)
{
    *out = yes ? 1 : 0;
}

void PlayEntry(const AI_Instance* self, std::int32_t entry)
{
    if (OBJ_GameObject* body = ObjectOf(Get(self, o_BodyChannel)))
    {
        AI_Mdf_TriggerType47Entry(body, entry);
    }
}

// One of two type-47 entries of the body, at random.
void PlayEither(const AI_Instance* self, std::int32_t first)
{
    PlayEntry(self, first + AI_Rand_Int(0, 2));
}

struct Stage
{
    float duration;
    float speed;
};

// Pushes the three stages, or writes them from the first index on when rewrite is set.
void WriteStages(ObjRef me, const Stage (&stages)[3], bool rewrite, std::int32_t first)
{
    for (std::int32_t i = 0; i < 3; ++i)
    {
        if (rewrite)
        {
            // The first index matters only when rewriting: with first at 2 the three stages land
            // at 2, 3 and 4.
            fn_SlowMotion_SetStage(me, first + i, stages[i].duration, stages[i].speed);
        }
        else
        {
            fn_SlowMotion_Push(me, stages[i].duration, stages[i].speed);
        }
    }
}
} // namespace

// Damage above the threshold counts in full, while what goes past it counts for a tenth. The new
// value is worked out completely before fn_HP_Set, and the threshold events follow only when this
// hit crossed the line.
void fn_Hurt_ApplyDamage(ObjRef me, float damage, std::int32_t minimum, std::int32_t mayPass)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // Written as a negated comparison so that a damage that is not a number is rejected along with
    // zero and negative ones.
    if (!self || !(damage > 0.0f))
    {
        return;
    }
    const std::int32_t hp = Get(self, mi_HP);
    const std::int32_t t = Get(self, mi_HP_Threshold);
    std::int32_t value = hp;
    bool passed = false;
    // The plain case, where the hit ends above the threshold: 100 points with a threshold of 30
    // and a damage of 50 leave 50. A damage of 70 would land exactly on 30 and takes the other
    // branch.
    if (t<hp&& static_cast<float>(hp) - damage> static_cast<float>(t))
    {
        value = WrappingDifference(hp, AI_RoundToInt(damage));
    }
    else
    {
        float left = damage;
        if (t < hp)
        {
            // The hit is first stopped at the threshold and only the rest is carried on. With 100
            // points, a threshold of 30 and a damage of 90, value becomes 30 and left becomes 20.
            value = t;
            passed = true;
            left = damage - static_cast<float>(hp - t);
        }
        if (left > 0.0f)
        {
            // A crossing hit kills outright only if the caller lets it pass and the rest covers
            // all the points below the threshold: with 100 points and a threshold of 30, a damage
            // of 100 leaves a rest of 30 and gives zero.
            if (passed && mayPass != 0 && left >= static_cast<float>(value))
            {
                value = 0;
            }
            else
            {
                // Otherwise a tenth of the rest is taken, but at least one point: a rest of 20 at
                // a threshold of 30 leaves 28. A Disciple already at or under the threshold comes
                // here with the whole damage as the rest.
                value = WrappingDifference(value, AI_RoundToInt(std::max(0.1f * left, 1.0f)));
            }
        }
        // Keeps the result from going negative. The floor is one point instead of zero when the
        // hit may not pass and the caller asked for a minimum.
        value = std::max(value, mayPass == 0 && minimum != 0 ? 1 : 0);
    }
    // A hit that crosses the threshold skips these stages, because it plays its own entry further
    // down.
    if (!passed)
    {
        // The stages the body shows as the hit points fall past each quarter of the span above the
        // threshold.
        const float span = static_cast<float>(Get(self, mi_HP_Max) - t);
        const float before = static_cast<float>(hp) / span;
        const float after = static_cast<float>(value) / span;
        constexpr struct
        {
            float mark;
            std::int32_t entry;
        } kStagesShown[] = {{0.75f, 41}, {0.5f, 42}, {0.25f, 43}};
        for (const auto& s : kStagesShown)
        {
            // Each mark is tested by itself, so one heavy hit can play several entries: a fall
            // from 0.8 to 0.4 plays 41 and 42.
            if (before >= s.mark && after <= s.mark)
            {
                PlayEntry(self, s.entry);
            }
        }
    }
    // The points are stored before the threshold handling, so whatever runs from there already
    // sees the new value.
    fn_HP_Set(me, value);
    if (passed)
    {
        PlayEntry(self, kThresholdEntry);
        fn_Hurt_ThresholdReached(me);
    }
}

void fn_Hurt_ThresholdReached(ObjRef me)
{
    Procedure frame(me, kModel);
    DialogManager::fn_Music_RequestRow7(Keys()[kDialogManager]);
    fn_Dialog_Play(me, kThresholdDialog);
    fn_BodyChannel_SetType28(me, 1);
    // From here on fni_GetActorInfo answers 0 to flag 0x10000, which asks for a threshold that is
    // met but not yet handled.
    Set(frame.instance(), mi_HP_ThresholdReached, 1);
}

// A flag of zero does nothing; it does not take back an option set earlier.
void fn_BodyChannel_SetType28(ObjRef me, std::int32_t flag)
{
    Procedure frame(me, kModel);
    OBJ_GameObject* body = ObjectOf(Get(frame.instance(), o_BodyChannel));
    if (flag != 0 && body)
    {
        AI_Mdf_SetType28Option(body, 1, 3, 1);
    }
}

void fn_Hurt_CountHit(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // Only hits from an opponent are counted. The sender is the one stored on the instance, so it
    // must be set before this runs.
    if (self && IsOpponent(self, Get(self, o_Hurt_Sender)))
    {
        Set(self, mi_HitsTaken, WrappingSum(Get(self, mi_HitsTaken), 1));
    }
}

void fn_Hurt_DamageVisual(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The share of the full hit points taken by the stored hit, not of those left. A damage of 30
    // with a maximum of 100 gives 0.3 and plays one entry from each pair.
    const float x = Get(self, f_Hurt_Damage) / static_cast<float>(Get(self, mi_HP_Max));
    if (x < 0.25f)
    {
        PlayEither(self, 4);
    }
    else if (x < 0.5f)
    {
        PlayEither(self, 4);
        PlayEither(self, 2);
    }
    else if (x < 0.75f)
    {
        PlayEntry(self, 4);
        PlayEntry(self, 5);
        PlayEither(self, 2);
    }
    else
    {
        // Also a ratio that is not a number: the heaviest stage.
        for (const std::int32_t entry : {4, 5, 2, 3})
        {
            PlayEntry(self, entry);
        }
    }
}

// With withDamage at zero the hit is still counted and shown but costs no hit points. With apply
// at zero only the diagnostic line is written.
void fn_Hurt_VisualOnly_Toggle(ObjRef me, const AI_Message* message, std::int32_t minimum, std::int32_t apply,
                               std::int32_t withDamage)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (apply == 0)
    {
        Diag_Hook("fn_Hurt_VisualOnly_Toggle: NOT DOne");
        return;
    }
    if (!self || !message)
    {
        return;
    }
    if (withDamage != 0)
    {
        // The 1 lets the hit pass, so a strong enough one goes through the threshold straight to
        // zero.
        fn_Hurt_ApplyDamage(me, message->f1, minimum, 1);
    }
    fn_Hurt_CountHit(me);
    fn_Hurt_WeaponImpact(me, message->sender, Get(self, mi_Hurt_Direction), 0);
    fn_Hurt_DamageVisual(me);
}

// The middle stage holds at a speed of 0.1 until it is replaced. The stages are cleared first so
// that the new ones start from index 0, which the indices used by the short and long variants
// build on.
void fn_Hurt_SlowMotionDefault(ObjRef me)
{
    fn_SlowMotion_Clear(me);
    const Stage stages[3] = {{0.1f, 1.0f}, {kHold, 0.1f}, {0.1f, 0.1f}};
    WriteStages(me, stages, false, 0);
}

void fn_Hurt_SlowMotionShort(ObjRef me, float duration)
{
    Procedure frame(me, kModel);
    const Stage stages[3] = {{0.05f, 0.1f}, {duration, 2.0f}, {0.1f, 2.0f}};
    // In the special mode stages are never added: existing ones are overwritten from index 2, and
    // with fewer than two stages nothing happens.
    if (!MainActorSpecialMode())
    {
        WriteStages(me, stages, false, 0);
    }
    else if (Get(frame.instance(), mi_SlowMotion_Count) > 1)
    {
        WriteStages(me, stages, true, 2);
    }
}

void fn_Hurt_SlowMotionLong(ObjRef me, float duration)
{
    Procedure frame(me, kModel);
    float s = 1.0f;
    // Starts zeroed, so if nothing is written to it the id does not match and the scale stays at
    // 1.
    AI_Message stored{};
    Combat_Manager::fn_CommunicationStorage_Get(Manager(), &stored, 2);
    if ((stored.id & kIdWord) == kSlowMotionAnswer)
    {
        s = stored.f1;
        fn_SlowMotion_Rescale(me, 1, s);
    }
    // All three speeds follow the scale: with s at 0.5 they are 0.5, 1.5 and 3.
    const Stage stages[3] = {{0.05f, s}, {duration, 3.0f * s}, {0.1f, 6.0f * s}};
    // With at least two stages present, index 1 onward is overwritten, which replaces the holding
    // stage of the default slow motion; otherwise the stages are pushed.
    WriteStages(me, stages, Get(frame.instance(), mi_SlowMotion_Count) >= 2, 1);
}

// Answers whether the given action is at a point where its hit lands. Actions without a case below
// answer 0.
void fnb_Action_InWindow(ObjRef me, std::int32_t* out, std::int32_t action, float progress, std::int32_t stillOnly,
                         std::int32_t ignoreDistance)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self || !object)
    {
        return;
    }
    const float d = ActionDurationSeconds(object, action);
    float c = 0.0f;
    const ObjRef target = Get(self, o_Target);
    if (ignoreDistance == 0 && target != kNoObject)
    {
        // A lead that grows with the flat distance, clamped between 1.25 and 6 units and kept
        // squared to save a root. It is 0.4 up to 1.25 units, about 0.77 at 3 units and about 2.12
        // from 6 units on.
        const float s = std::clamp(DistanceSqXY(Get(self, v_Position), Get(self, v_TargetPosition)), 1.5625f, 36.0f);
        c = 0.4f + 1.8f * (s - 1.5625f) / 36.0f;
    }
    // State 106 is judged by the rule for action 25, whichever action was passed in.
    if (Get(self, mi_State) == 106)
    {
        action = 25;
    }
    const std::int32_t item = AI_Act_GetActionItem(object);
    // The lead is added to the time already played, so a far target closes the window sooner. For
    // action 97 lasting 2 seconds the limit is 0.842; at close range the lead of 0.4 leaves
    // progress below 0.221, while at 6 units the window never opens.
    const float t = d * progress + (ignoreDistance == 0 ? c : 0.0f);
    bool inside = false;
    switch (action)
    {
    case 15:
        inside = progress > 0.171f;
        break;
    case 25:
        // The lead passes 2 only beyond about 5.8 units, so nearer targets are inside at once and
        // far ones wait at most about 0.12.
        inside = ignoreDistance != 0 || SlowMotionOwnedByPlayer() || Get(self, f_State_Time) > c - 2.0f;
        break;
    case 66:
    case 81:
        inside = item == 2;
        break;
    case 71:
        inside = item == 2 && progress > 0.154f;
        break;
    case 88:
        inside = item == 1;
        break;
    case 97:
        inside = t < 0.421f * d;
        break;
    case 98:
        inside = t < 0.46f * d;
        break;
    case 99:
        inside = t < 0.419f * d;
        break;
    default:
        break;
    }
    DamageAnswer(out, inside && (stillOnly == 0 || AI_Dyn_GetSpeedNorm(object) <= 0.1f));
}

// The same three actions whose window in fnb_Action_InWindow is measured in seconds and shifted by
// the distance lead.
void fnb_Action_HasTimedWindow(ObjRef, std::int32_t* out, std::int32_t action)
{
    DamageAnswer(out, InRange(action, 97, 99));
}

void fni_GetActorInfo(ObjRef me, std::int32_t* out, std::int32_t flags)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const auto reaction = [&](std::int32_t checkDodge, std::int32_t strict)
    {
        std::int32_t state = 0;
        fni_Hurt_ReactionState(me, &state, checkDodge, strict);
        return state;
    };
    const std::int32_t hp = Get(self, mi_HP);
    const bool atThreshold = Get(self, mi_HP_Threshold) >= hp;
    // The first match wins: the common identity flags are tried first, then the branches in order,
    // so a caller that combines flags gets one answer. Asking 0x8000 and 0x10000 together answers
    // only 0x8000. Flags without a match leave 0.
    if (const auto identity = common::Info_Identity(flags, {Get(self, mi_Disciple_Kind), hp, Get(self, mi_HP_Max),
                                                            Get(self, mi_AlliedType), Get(self, mi_ActorMode)}))
    {
        *out = *identity;
    }
    else if (flags & 0x40)
    {
        *out = (Get(self, mi_InfoFlags) & 0x40) != 0 ? 1 : 0;
    }
    else if (flags & 0x400)
    {
        *out = reaction(1, 0);
    }
    else if (flags & 0x800)
    {
        *out = reaction(1, 1);
    }
    else if (flags & (0x1000000 | 0x800000))
    {
        *out = reaction(1, 0);
    }
    else if (flags & 0x8000)
    {
        *out = atThreshold ? 1 : 0;
    }
    else if (flags & 0x10000)
    {
        *out = atThreshold && Get(self, mi_HP_ThresholdReached) == 0 ? 1 : 0;
    }
    else if (flags & 0x200)
    {
        *out = reaction(0, 0) == 0 ? 1 : 0;
    }
    else if (flags & 0x1000)
    {
        *out = reaction(1, 0);
    }
}

// Answers 1 only if nothing below rules it out: a running dodge if asked for, the network,
// blocking, action 15, an excluded state or zero hit points.
void fni_Hurt_ReactionState(ObjRef me, std::int32_t* out, std::int32_t checkDodge, std::int32_t strict)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self || !object)
    {
        return;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    std::int32_t dodge = 0;
    if (checkDodge != 0)
    {
        fnb_Dodge_IsRunning(me, &dodge, action);
    }
    std::int32_t network = 0;
    fnb_Network_IsOn(me, &network);
    if (dodge != 0 || network != 0 || RunsBehaviour(self, af_Bhv_Blocking) || action == 15)
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    // In the reaction states every action counts as a reaction, elsewhere only action 25.
    if ((state == 105 || state == 106 || action == 25) && strict == 0)
    {
        return;
    }
    constexpr std::int32_t kNoReaction[] = {0, 133, 137, 152, 190, 201};
    const bool excluded = std::find(std::begin(kNoReaction), std::end(kNoReaction), state) != std::end(kNoReaction) ||
                          InRange(state, 164, 169);
    DamageAnswer(out, Get(self, mi_HP) != 0 && !excluded);
}

} // namespace scripts::Disciple
