// The player's death on track 2: the fall or collapse until the ground, the impact action, lying dead while
// the rewind budget drains (a press of the rewind button may still bring him back), then the fade to black
// and the loss handed to the global script.
#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_deathvalue.h"
#include "scripts/player/talvan_handedge.h"
#include "scripts/player/talvan_objreads.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kFalling = 2101;
constexpr std::int32_t kImpact = 2102;
constexpr std::int32_t kLying = 2103;
constexpr std::int32_t kDead = 2104;
constexpr std::int32_t kDeathGroundReport = 0x40;
constexpr std::int32_t kFreezeTimer = 38;
constexpr std::int32_t kLieTimer = 22;
// What the timer query gives for a timer that is not running; it is compared exactly, to tell that
// case from an expired timer.
constexpr float kTimerNotRunning = -10.0f;
constexpr std::int32_t kRewindButton = 4;
constexpr std::int32_t kDrainButton = 1;
constexpr float kRewindWindow = 0.35f;
constexpr float kImpactFallHeight = 6.0f;

// The order must match the list of keys in DeathKeys.
enum DeathKey
{
    kDeathEnterHook,
    kDeathLeaveHook,
    kInterface,
    kDeathActorManager,
    kDeathGlobal,
    kDeathKeyCount
};

KeyCache<kDeathKeyCount>& DeathKeys()
{
    static KeyCache<kDeathKeyCount> cache({{type::Function, 0x3D000047},
                                           {type::Function, 0x3D000046},
                                           {type::Object, 0x320031FA},
                                           {type::Object, 0x080003B6},
                                           {type::Object, Global::kObjectKey}});
    cache.Refresh();
    return cache;
}

struct Dying
{
    ObjRef actor;
    AI_Instance* instance;
    OBJ_GameObject* player;
    const KeyCache<kDeathKeyCount>& keys;
    // The action as read at the start of the frame; a step that sets a new action does not update
    // it.
    std::int32_t action;
    std::int32_t kind; // 1 and 2 falls, 3 and 4 collapses
};

bool OnGround(const Dying& d)
{
    return AI_Col_HasReport(d.player, kDeathGroundReport) != 0;
}

void Pulse(const Dying& d)
{
    FX_Manager::fn_Rumble_Add(d.keys[kInterface], 1, 0.2f, 180, 180);
}

bool WallTakesOver(const Dying& d)
{
    std::int32_t out = 0;
    fn_bWallReaction(d.actor, &out);
    return out != 0;
}

// The budget that the death lets run: the lying delay is its share of ten seconds.
void StampDelay(const Dying& d, float delay)
{
    // The time and the delay belong together: the dead step ends once the real time since this
    // stamp reaches the delay.
    Set(d.instance, mf_DeathTime, RealNow(d.actor));
    Set(d.instance, mf_DeathDelay, delay);
}

// Resolves action 439 into standing (438) or falling (436), depending on whether there is ground
// right under the player.
void StandOrFall(const Dying& d)
{
    AI_Col_ChangeZoneMaskA(d.player, 0x13, 0);
    MATH_Vector ground{};
    fn_vGetGroundBelowPlayer(d.actor, &ground);
    MATH_Vector position{};
    AI_Obj_GetPosition(d.player, &position);
    const bool found = !IsNullPoint(ground);
    // Ground 0.05 below him counts as standing even without a contact report. When no ground was
    // found, he falls.
    const bool standing = found && (OnGround(d) || COL_Length(COL_Sub(ground, position)) <= 0.1f);
    const std::int32_t action = standing ? 438 : 436;
    // Stored here because bhv_Death reads mi_CurrentAction again as soon as this returns.
    Set(d.instance, mi_CurrentAction, action);
    fn_SetAction(d.actor, action);
}

// Enters the dead step. StampDelay must have been called before, since the fade takes its length
// from the delay stored there and so lasts as long as the wait in the dead step.
int EndStep(const Dying& d)
{
    if (d.kind != 2)
    {
        fn_SetAction(d.actor, Get(d.instance, mi_DeathEndAction));
    }
    Actor_Manager::fn_RemoveActor(d.keys[kDeathActorManager], 0, d.actor);
    fn_SetPlayerState(d.actor, kDead);
    const float delay = Get(d.instance, mf_DeathDelay);
    Global::fn_ScreenFade(d.keys[kDeathGlobal], 0, delay, delay);
    return kGoOn;
}

// Until the ground: a fall that lands plays its impact; without a rewind budget the death ends at once.
// True when the frame ends here.
bool Falling(const Dying& d)
{
    // During the first ten frames of action 368 neither a landing nor an empty budget is looked
    // at.
    if (d.action == 368 && AI_Ani_GetFrame(d.player, 0) < 10.0f)
    {
        return false;
    }
    if ((d.kind == 1 || d.kind == 2) && OnGround(d))
    {
        fn_GroundImpactEffects(d.actor, kImpactFallHeight);
        // A wall reaction takes the frame before the impact has changed the action, the delay or
        // the step.
        if (WallTakesOver(d))
        {
            return true;
        }
        fn_StopTimeEffectsForEvent(d.actor);
        // With half of the budget left, the delay is 5 seconds.
        StampDelay(d, 10.0f * AI_Vcr_GetRewindFraction());
        fn_ForbidRewindRecording(d.actor, 0);
        // The two falls have their own sets of impact, lying and end actions: 47, 49 and 50 for
        // kind 2, and 48, 477 and 478 for kind 1.
        const bool flat = d.kind == 2;
        Set(d.instance, mi_DeathLieAction, flat ? 49 : 477);
        Set(d.instance, mi_DeathEndAction, flat ? 50 : 478);
        fn_SetAction(d.actor, flat ? 47 : 48);
        fn_GroundImpactEffects(d.actor, kImpactFallHeight);
        Pulse(d);
        fn_SetPlayerState(d.actor, kImpact);
        return true;
    }
    // Nothing is left to rewind with, so the impact and lying steps are skipped and the fade
    // starts with a delay of one second.
    if (AI_Vcr_GetRewindFraction() == 0.0f)
    {
        StampDelay(d, 1.0f);
        EndStep(d);
        return true;
    }
    return false;
}

// The impact action on the ground, then lying. True when the frame ends here.
bool Impact(const Dying& d)
{
    if (d.action == 412 || d.action == 414)
    {
        fn_SlideToOrientTarget(d.actor, 2.0f);
    }
    else if (d.action == 443)
    {
        fn_SlideToOrientTarget(d.actor, 6.0f);
    }
    // After frame 4, action 459 waits for the ground, even if the action itself has already ended.
    if (d.action == 459 && AI_Ani_GetFrame(d.player, 0) > 4.0f && !OnGround(d))
    {
        return false;
    }
    // At action item 1 a collapse must have reached the ground. If a wall reaction takes over
    // there, the death goes back to the falling step.
    if ((d.kind == 3 || d.kind == 4) && AI_Act_GetActionItem(d.player) == 1)
    {
        if (!OnGround(d))
        {
            return false;
        }
        if (WallTakesOver(d))
        {
            fn_SetPlayerState(d.actor, kFalling);
            return true;
        }
    }
    // The lines above run on each frame of the impact; those below run once, when its action has
    // ended.
    if (!AI_Act_IsActionEnded(d.player))
    {
        return false;
    }
    AI_Col_ChangeZoneMaskA(d.player, 0, 4);
    // The body is taken off whatever carried it before it is left lying.
    AI_Obj_DetachFromFather(d.player);
    fn_StopTimeEffectsForEvent(d.actor);
    StampDelay(d, 10.0f * AI_Vcr_GetRewindFraction());
    fn_ForbidRewindRecording(d.actor, 0);
    // A fall of kind 2 gets no lying action here; the lying step sets it once he is on the ground.
    if (d.kind != 2)
    {
        fn_SetAction(d.actor, Get(d.instance, mi_DeathLieAction));
    }
    // Stopping the timer makes the lying step see it as not running and start its own three
    // seconds, instead of using up what was left of an earlier run.
    AI_Time_StopTimer(kLieTimer);
    fn_SetPlayerState(d.actor, kLying);
    // The frame is not ended, so the budget is still drained on it.
    return false;
}

// Lying until the budget or the three seconds of timer 22 are gone. True when the frame ends here.
bool Lying(const Dying& d)
{
    if (d.kind == 2 && OnGround(d))
    {
        fn_GroundImpactEffects(d.actor, kImpactFallHeight);
        Pulse(d);
        Set(d.instance, mi_DeathEndAction, 50);
        fn_SetActionWithParams(d.actor, 49, 47, 16, 10);
        AI_Col_ChangeZoneMaskA(d.player, 0, 4);
    }
    const float left = AI_Time_GetTimerLeft(kLieTimer);
    // The first frame of lying starts the timer, but the value read before that stays at -10.
    if (left == kTimerNotRunning)
    {
        fn_StartRealTimer(d.actor, kLieTimer, 3.0f);
    }
    // The second test leaves out the value for a stopped timer, as -10 is also below 0 and would
    // end the lying on its first frame.
    if (AI_Vcr_GetRewindFraction() == 0.0f || (left != kTimerNotRunning && left <= 0.0f))
    {
        fn_ReportDeathValue(d.actor, 0);
        // Replaces the delay stamped at the impact, so the fade and the wait take two seconds from
        // now.
        StampDelay(d, 2.0f);
        EndStep(d);
        return true;
    }
    return false;
}

// Takes frame time off the rewind budget, at ten times the rate when no ash slot is left or the
// drain button is held. A frame of 0.02 seconds then costs 0.2.
void DrainBudget(const Dying& d)
{
    // The step is read again here, because the steps run earlier in the frame may have changed it.
    if (Get(d.instance, mi_SubState) == kDead || AI_Vcr_IsRecording())
    {
        return;
    }
    std::int32_t held = 0;
    fn_IsButtonDown(d.actor, &held, Get(d.instance, mi_PadIndex), kDrainButton);
    const float dt = AI_Time_GetFrameTime();
    AI_Vcr_ConsumeRewindTime(Get(d.instance, mi_AshSlots) <= 0 || held ? 10.0f * dt : dt);
}
} // namespace

// Runs one step of the death per frame, chosen by mi_SubState. Before the step come the freeze
// check, the settling of action 439 and the rewind button; after it the budget is drained, unless
// the step ended the frame.
int bhv_Death()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure procedure(actor, kModel);
    AI_Instance* instance = procedure.instance();
    OBJ_GameObject* player = procedure.object();
    if (!instance)
    {
        return kGoOn;
    }
    const KeyCache<kDeathKeyCount>& keys = DeathKeys();
    Dying d{actor, instance, player, keys, Get(instance, mi_CurrentAction), 0};
    if (d.action != 446 && d.action != 447)
    {
        fn_DampRise(actor);
    }
    ListenToTrackChange(player, keys.Function(kDeathEnterHook), keys.Function(kDeathLeaveHook));
    // While timer 38 runs, the whole death stands still: no step, no rewind button and no
    // draining.
    if (AI_Time_GetTimerLeft(kFreezeTimer) > 0.0f)
    {
        return kGoOn;
    }
    if (d.action == 439)
    {
        StandOrFall(d);
        // Read again because the falling and impact steps choose their cases by this action.
        d.action = Get(instance, mi_CurrentAction);
    }
    const std::int32_t step = Get(instance, mi_SubState);
    if (step != kDead)
    {
        std::int32_t pressed = 0;
        // A press up to 0.35 seconds old still counts, and presses are accepted until the dead
        // step begins.
        fn_WasButtonPressedWithin(actor, &pressed, Get(instance, mi_PadIndex), kRewindButton, kRewindWindow);
        if (pressed)
        {
            // Marks the attempt before its outcome is known, so a refused rewind counts as tried
            // too.
            Set(instance, mb_RewindTried, 1);
            std::int32_t rewound = 0;
            fn_TryStartRewind(actor, &rewound);
        }
    }
    fn_GetFallActionClass(actor, &d.kind);
    bool done = false;
    switch (step)
    {
    case kFalling:
        done = Falling(d);
        break;
    case kImpact:
        done = Impact(d);
        break;
    case kLying:
        done = Lying(d);
        break;
    case kDead:
        // A delay of 2 stamped at time 100 hands over the loss at the first frame from 102 on.
        if (RealNow(actor) - Get(instance, mf_DeathTime) >= Get(instance, mf_DeathDelay))
        {
            Global::fn_OnPlayerDeath(keys[kDeathGlobal]);
            // Stopping the track keeps the loss from being handed over again on the next frame.
            AI_Flow_StopCurrentTrack();
        }
        return kGoOn;
    default:
        break;
    }
    if (!done)
    {
        DrainBudget(d);
    }
    return kGoOn;
}

} // namespace scripts::Talvan
