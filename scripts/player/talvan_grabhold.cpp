// The grab's own procedures: the frame its steps share, the human shield (its entry, its walk with the
// enemy held in front, the enemy's struggle in it), the struggle in which the enemy tries to break free,
// the outside requests that end the grab, and the strike on the held enemy.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_attackshake.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_grabframe.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_vars.h"

#include <cstdint>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kGrabholdInteraction = 0x100000;
// The shield's normal animation rate, and the lowest point of the ramp while the enemy struggles
// in it.
constexpr float kShieldRate = 15.0f;
constexpr float kShieldReach = 1.25f;
constexpr std::int32_t kGrabholdTransitionItem = 2;
constexpr std::int32_t kLayerHitFlag = 0x2000;
constexpr std::int32_t kShakeBit = 8192;

KeyCache<1>& GrabholdKeys()
{
    static KeyCache<1> cache({{type::Object, Camera::kObjectKey}});
    cache.Refresh();
    return cache;
}

// Callers hold back their changes of action while this is true.
bool InTransition(OBJ_GameObject* player)
{
    return AI_Act_TestItemFlags(player, kGrabholdTransitionItem) != 0;
}

// The press count: a press within the period counts on from 1 (from 100 it restarts at 1, at 200 it stays),
// none resets it.
std::int32_t NextCount(std::int32_t count, bool pressed)
{
    if (!pressed)
    {
        return 0;
    }
    if (count == 200)
    {
        return 200;
    }
    // 100 and 200 are marks written by NextStruggleAnim, not numbers of presses. After a switch
    // that left 100, pressed periods count 1, 2, 3, and 3 is enough for the next switch.
    return count == 100 ? 1 : WrappingSum(count, 1);
}

// The struggle's animation by the action and the count: the switch to the next action, its anim value and
// count, and whether it is a switch between 850 and 851.
struct StruggleAnim
{
    std::int32_t action;
    std::int32_t anim;
    std::int32_t count;
    bool switched;
};
// With presses kept up the actions run 848, 849, 848, 850, and then swap between 851 and 850. The
// mark 200 is what tells the second 848 from the first: a period without a press resets it to 0,
// and the player has to go through 849 again to reach 850. The output is written only when the
// result is true.
bool NextStruggleAnim(std::int32_t action, std::int32_t count, StruggleAnim* out)
{
    if (action == 848 && count == 200)
    {
        *out = {850, 2, 100, false};
        return true;
    }
    // Below three presses nothing changes. 200 has a meaning only in action 848, handled above, so
    // in the others it waits.
    if (count < 3 || count == 200)
    {
        return false;
    }
    switch (action)
    {
    case 848:
        *out = {849, 1, 100, false};
        return true;
    case 849:
        *out = {848, 0, 200, false};
        return true;
    case 850:
        *out = {851, 3, 100, true};
        return true;
    case 851:
        *out = {850, 2, 100, true};
        return true;
    default:
        return false;
    }
}
} // namespace

// The members are set up in the order they are declared, so the frame exists before the instance
// and player are taken from it. The target is read once here; a later change of mo_GrabTarget is
// not seen by this frame. The instance can be null, which the procedures test before they use the
// accessors.
GrabFrame::GrabFrame(ObjRef a)
    : actor(a), frame(a, kModel), instance(frame.instance()), player(frame.object()),
      target(instance ? Get(instance, mo_GrabTarget) : kNoObject)
{
}

std::int32_t GrabFrame::Input() const
{
    return GetAt(instance, mai_GrabInput, 0);
}

void GrabFrame::SetInput(std::int32_t button) const
{
    SetAt(instance, mai_GrabInput, 0, button);
}

std::int32_t GrabFrame::Step() const
{
    return Get(instance, mi_SubState);
}

void GrabFrame::Enter(std::int32_t step, std::int32_t action) const
{
    fn_SetPlayerState(actor, step);
    fn_SetAction(actor, action);
}

bool GrabFrame::Ended() const
{
    return AI_Act_IsActionEnded(player) != 0;
}

float GrabFrame::Now() const
{
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    return now;
}

std::int32_t GrabFrame::Send(std::int32_t n) const
{
    std::int32_t answer = 0;
    Combat_Manager::fni_ActorCommInteract(&answer, actor, target, kGrabholdInteraction + n);
    return answer;
}

// The request comes by value, so sender and id are filled in on a copy: whatever the caller put in
// those two fields is replaced, and its own message is untouched.
AI_Message GrabFrame::Ask(std::int32_t n, AI_Message request) const
{
    request.sender = ADDR32_FromPtr(player);
    request.id = kGrabholdInteraction + n;
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, target, &request);
    return answer;
}

// The id goes out as it is, without the interaction base used for the enemy, and the camera's
// answer is dropped.
void GrabFrame::TellCamera(std::int32_t id) const
{
    AI_Message request{};
    request.sender = ADDR32_FromPtr(player);
    request.id = id;
    AI_Message answer{};
    Camera::fnm_ProcessRequest(GrabholdKeys()[0], &answer, &request);
}

// The direct way into the shield. Winning the struggle leads to the same step and action, but
// tells the enemy with 41 in place of 26 and does not tell the camera.
void fn_Grab_EnterShield(ObjRef actor)
{
    const GrabFrame g(actor);
    if (!g.instance)
    {
        return;
    }
    g.TellCamera(5);
    g.Send(26);
    g.Enter(kGrabShield, 830);
}

void fn_Grab_ShieldStep(ObjRef actor, std::int32_t* stepped)
{
    const GrabFrame g(actor);
    *stepped = 0;
    // During a transition neither the action nor the enemy is updated, and the caller learns it
    // from the 0.
    if (!g.instance || InTransition(g.player))
    {
        return;
    }
    std::int32_t action = 830;
    float rate = kShieldRate;
    if (g.Step() == kGrabShieldStruggling)
    {
        action = 831;
        float left = 0.0f;
        fn_GetTimerLeft(actor, &left, kShieldStruggleTimer);
        const float most = Get(g.instance, mf_ShieldAnimRateMax);
        const float time = Get(g.instance, mf_ShieldStruggleTime);
        // A struggle time of 0 from the enemy's message counts as over.
        const float remaining = time != 0.0f ? left / time : 0.0f;
        // The rate climbs from 15 to the maximum as the timer runs out. With a time of 4, 1 left
        // and a maximum of 35 it is (1 - 0.25) * 20 + 15 = 30; once nothing is left it stays at
        // the maximum.
        rate = left > 0.0f ? (1.0f - remaining) * (most - kShieldRate) + kShieldRate : most;
    }
    // The enemy gets the rate, the player's current frame and a point 1.25 ahead of him, so that
    // it can keep pace while he walks. This is sent before the action may change below, so the
    // frame belongs to the animation still playing.
    AI_Message request{};
    request.f1 = 0.0f;
    request.f2 = rate;
    request.i1 = AI_RoundToInt(AI_Ani_GetFrame(g.player, 0));
    request.vec1 = COL_Add(PositionOf(g.player), COL_Mul(SightOf(g.player), kShieldReach));
    g.Ask(40, request);
    // Set only on a change, so that a running walk or struggle is not given its action anew at
    // each step.
    if (Get(g.instance, mi_CurrentAction) != action)
    {
        fn_SetAction(actor, action);
    }
    fn_SetAnimFrequency(actor, 0, rate);
    *stepped = 1;
}

void fn_Grab_ShieldStruggleStart(ObjRef actor, std::int32_t* started, const AI_Message& message)
{
    const GrabFrame g(actor);
    *started = 0;
    // Accepted only from the calm shield: a second request during the struggle gets 0 and does not
    // restart the timer.
    if (!g.instance || g.Step() != kGrabShield)
    {
        return;
    }
    fn_SetPlayerState(actor, kGrabShieldStruggling);
    // A time of 0 or less, or a rate below 1, leaves the value from before in place.
    if (message.f1 > 0.0f)
    {
        Set(g.instance, mf_ShieldStruggleTime, message.f1);
    }
    if (message.f2 >= 1.0f)
    {
        Set(g.instance, mf_ShieldAnimRateMax, message.f2);
    }
    // Started from the stored time, so it must follow the update above; fn_Grab_ShieldStep divides
    // what is left by that same value.
    fn_StartRealTimer(actor, kShieldStruggleTimer, Get(g.instance, mf_ShieldStruggleTime));
    *started = 1;
}

// Moves a meter that ends the struggle at either end: at 1 the enemy is taken into the shield, at
// 0 the grab is lost. The meter must lie strictly between the two beforehand, since a start at 0
// is reported as lost on the first call.
void fn_Grab_Struggle(ObjRef actor, std::int32_t* lost)
{
    const GrabFrame g(actor);
    *lost = 0;
    if (!g.instance)
    {
        return;
    }
    bool aborted = false;
    const std::int32_t input = g.Input();
    if (input == 1 || input == -1)
    {
        fn_ClearGrabInput(actor);
        fn_BufferGrabInput(actor);
        float left = 0.0f;
        fn_GetTimerLeft(actor, &left, kPressPeriodTimer);
        // Presses are judged once per period, so hammering the button faster than that does not
        // raise the count any quicker.
        if (left < 0.0f)
        {
            const float period = Get(g.instance, mf_GrabPressPeriod);
            fn_StartRealTimer(actor, kPressPeriodTimer, period);
            const bool pressed = PressedWithin(g.actor, g.instance, 1, period);
            if (pressed)
            {
                // The press is used up by clearing its time, so that it is not counted for the
                // next period as well.
                SetAt(g.instance, maf_ButtonPressTime, 1, 0.0f);
            }
            Set(g.instance, mi_GrabPressCount, NextCount(Get(g.instance, mi_GrabPressCount), pressed));
        }
    }
    else
    {
        // Another input does not end the struggle at once: the count of 0 makes the meter drain.
        // The mark keeps that input from being cleared when the struggle is lost.
        aborted = true;
        Set(g.instance, mi_GrabPressCount, 0);
    }

    float c = Get(g.instance, mf_GrabStruggle);
    if (c > 0.0f && c < 1.0f)
    {
        const std::int32_t count = Get(g.instance, mi_GrabPressCount);
        if (count > 0)
        {
            // Presses win back lost ground up to the highest value reached, and no more than one
            // gain beyond it. With a peak of 0.5, a meter at 0.4 and a gain of 0.05, two calls
            // bring it to 0.5, where it stands still. Further progress comes from the enemy's
            // answer below.
            if (Get(g.instance, mf_GrabStruggleMax) > c)
            {
                c += Get(g.instance, mf_GrabStruggleGain);
            }
            else
            {
                Set(g.instance, mf_GrabStruggleMax, c);
            }
        }
        else
        {
            c -= Get(g.instance, mf_GrabStruggleDecay);
            // The struggle is not lost in the middle of a transition; the meter is held just above
            // the end until the animation has settled.
            if (c <= 0.0f && InTransition(g.player))
            {
                c = 0.1f;
            }
        }
        bool switched = false;
        if (!InTransition(g.player))
        {
            StruggleAnim next{};
            if (NextStruggleAnim(Get(g.instance, mi_CurrentAction), count, &next))
            {
                fn_SetAction(actor, next.action);
                Set(g.instance, mi_GrabStruggleAnim, next.anim);
                Set(g.instance, mi_GrabPressCount, next.count);
                switched = next.switched;
            }
        }
        AI_Message request{};
        request.i1 = switched ? 1 : 0;
        request.i2 = Get(g.instance, mi_GrabStruggleAnim);
        request.f1 = AI_Ani_GetFrame(g.player, 0);
        // Asked on each call while the meter is between its ends, to keep the enemy's animation in
        // step, but the answer counts only at a switch between 850 and 851.
        const AI_Message answer = g.Ask(42, request);
        if (switched)
        {
            FX_Manager::fn_Rumble_Add(FeedbackObject(), 0, 0.1f, 0.0f, 0.0f);
            FX_Manager::fn_Rumble_Add(FeedbackObject(), 1, 0.1f, 160.0f, 130.0f);
            // The enemy sets the meter here, replacing any gain or decay from this call; its value
            // can end the struggle either way just below.
            c = answer.f1;
        }
    }
    Set(g.instance, mf_GrabStruggle, c);
    if (c >= 1.0f)
    {
        Set(g.instance, mf_GrabStruggle, 1.0f);
        g.Send(41);
        g.Enter(kGrabShield, 830);
        return;
    }
    if (c <= 0.0f)
    {
        if (!aborted)
        {
            fn_ClearGrabInput(actor);
        }
        Set(g.instance, mf_GrabStruggle, 0.0f);
        *lost = 1;
    }
}

void fn_Grab_IsHolding(ObjRef actor, std::int32_t* holding)
{
    const GrabFrame g(actor);
    // Struggling against the enemy, attacking and the earlier grab steps do not count as holding,
    // and without an instance the step is 0, which matches none.
    const std::int32_t step = g.instance ? g.Step() : 0;
    *holding = step == kGrabHoldIdle || step == kGrabShield || step == kGrabShieldStruggling;
}

namespace
{
// An outside request to end the grab: early in it the grab is marked aborted (done 0); in the shield the
// grab ends with the action (done 1).
void EndOnRequest(ObjRef actor, std::int32_t* done, bool idleAborts, std::int32_t endStep, std::int32_t action)
{
    const GrabFrame g(actor);
    *done = 0;
    if (!g.instance)
    {
        return;
    }
    const std::int32_t step = g.Step();
    // The idle hold is where the two requests differ: letting go only marks the grab there, while
    // breaking free ends it at once. Any step in neither group is left alone, also with done 0, so
    // 0 alone does not tell that the abort was marked.
    const bool early = step == kGrabApproach || step == kGrabTakingHold || step == kGrabHold || step == 2605 ||
                       (idleAborts && step == kGrabHoldIdle);
    if (early)
    {
        Set(g.instance, mb_GrabAbort, 1);
        return;
    }
    if (step == kGrabShield || step == kGrabShieldStruggling || (!idleAborts && step == kGrabHoldIdle))
    {
        g.Enter(endStep, action);
        *done = 1;
    }
}
} // namespace

void fn_Grab_BreakFree(ObjRef actor, std::int32_t* done)
{
    EndOnRequest(actor, done, false, kGrabBroken, 843);
}

void fn_Grab_LetGo(ObjRef actor, std::int32_t* done)
{
    EndOnRequest(actor, done, true, kGrabLetGo, 844);
}

void fn_Grab_StrikeHeld(ObjRef actor)
{
    const GrabFrame g(actor);
    if (!g.instance)
    {
        return;
    }
    const ObjRef feedback = FeedbackObject();
    FX_Manager::fn_Hit(feedback, {0.15f, 0.005f, 0.5f}, {1.0f, 0.05f, 140.0f}, 0);
    // Read once, so that the hit flags, the attack code and the shake all speak of the same
    // animation item.
    const std::int32_t bits = AI_Act_GetNextItemBits(g.player);
    AI_Message hurt{};
    // Without a target nobody is hurt, but the effects still play and the camera gets the empty
    // message.
    if (g.target != kNoObject)
    {
        const std::int32_t slot = Get(g.instance, mi_AttackWeaponSlot);
        hurt.id = 1;
        hurt.sender = ADDR32_FromPtr(g.player);
        fn_GetAttackHitFlags(actor, &hurt.i1, slot, bits);
        fn_GetAttackCode(actor, &hurt.i2, slot, bits);
        fn_GetAttackDamage(actor, &hurt.f1, slot, Get(g.instance, mi_AttackKind), Get(g.instance, mf_AttackBaseDamage));
        hurt.vec1 = PositionOf(g.player);
        hurt.vec2 = SightOf(g.player);
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorInteraction_Hurt(CombatManager(), &answer, g.target, hurt);
    }
    std::int32_t layerFlags = 0;
    // Starts as ended, so the layer's flags matter only if an action is reported to be still
    // running on it.
    std::int32_t layerEnded = 1;
    fn_GetLayerItemFlags(actor, &layerFlags);
    fn_IsLayerActionEnded(actor, &layerEnded);
    const std::int32_t kind = Get(g.instance, mi_AttackKind);
    // Three ways lead to a shake: the bit in the item, the same bit in a layer still playing, or
    // attack kinds 3 and 7 whatever their flags.
    const bool shake =
        (bits & kShakeBit) != 0 || (!layerEnded && (layerFlags & kLayerHitFlag) != 0) || kind == 3 || kind == 7;
    Camera::fn_AttackShake_FromMessage(GrabholdKeys()[0], hurt, shake ? 1 : 0);
    FX_Manager::fn_Rumble_Add(feedback, 1, 0.1f, 140.0f, 140.0f);
    FX_Manager::fn_HitTint_Start(feedback, 0.01f, 0);
}

int fn_Grab_ProcessMessages(ObjRef actor)
{
    return fn_ProcessCommonMessages(actor);
}

} // namespace scripts::Talvan
