// The player's reactions to a hurt, the knock-back's start, the push-back and the start of death.
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_brute.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>
#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Turns a blow into lost life, blood and then a reaction, a flight or death. fn_Hurt_Standard
// reacts on the spot and passes a hanging player to fn_Hurt_InHang, while fn_Hurt_Apply goes
// through fn_Hurt_CheckDeath and, if he lives, on to fn_StartKnockBack. Life is taken before death
// is tested, so the tests see the new value. State and step are written before track 2 gets its
// behaviour, which therefore starts with both in place. fn_StartPushBack uses the same helpers but
// takes no life.
inline constexpr auto mb_WallRunJumpUp = VarOf<std::int32_t>(kVars, "mb_WallRunJumpUp");
inline constexpr auto mb_HurtInHang = VarOf<std::int32_t>(kVars, "mb_HurtInHang");
inline constexpr auto mf_KnockBackStrength = VarOf<float>(kVars, "mf_KnockBackStrength");
inline constexpr auto mi_DeathAction1 = VarOf<std::int32_t>(kVars, "mi_DeathAction1");
inline constexpr auto mi_DeathAction2 = VarOf<std::int32_t>(kVars, "mi_DeathAction2");
inline constexpr auto mf_DeathParam = VarOf<float>(kVars, "mf_DeathParam");

// The states and steps these reactions enter (the second half's numbering; 8 hangs by the hands on a wall).
constexpr std::int32_t kWallHangState = 8;
constexpr std::int32_t kHurtState = 19;
constexpr std::int32_t kHurtStep = 1900;
constexpr std::int32_t kFlightStep = 1801;
constexpr std::int32_t kKnockBackAloneStep = 1805;
constexpr std::int32_t kDeathFallStep = 2101;
constexpr std::int32_t kDeathImpactStep = 2102;
constexpr std::int32_t kPushBackStep = 2901;

constexpr std::int32_t kHurtKeepAction = 435;
constexpr std::int32_t kKnockBackAlone = 473;
constexpr std::int32_t kDeathBackward = 474;
constexpr std::int32_t kProtectedBit = 0x8000;
constexpr std::int32_t kHurtTimer = 39;
constexpr std::int32_t kHurtLeaveAction = 430;
constexpr std::uint32_t kAirDynamicsFlag = 0x40000000;
constexpr std::uint32_t kGravityDynamicsFlag = 0x40000;
constexpr std::int32_t kHurtBodyZoneBits = 19;
// Given as the target of an orient step that should turn the player without naming a place to go.
constexpr MATH_Vector kNoPoint{100000.0f, 100000.0f, 100000.0f};

// These are indices into the key list of HurtKeys and must keep its order. A new key goes at the
// same place in both, before kHurtKeyCount, which gives the cache its size.
enum HurtKey
{
    kHurtFeedback,
    kBlood,
    kOrientBehaviour,
    kDeathBehaviour,
    kLandingBehaviour,
    kHurtBehaviour,
    kFlightBehaviour,
    kPushBackBehaviour,
    kHurtKeyCount
};

KeyCache<kHurtKeyCount>& HurtKeys()
{
    static KeyCache<kHurtKeyCount> cache({{type::Object, 0x320031FA},
                                          {type::Object, 0x33000BAA},
                                          {type::Function, kOrientToObjectKey},
                                          {type::Function, kDeathKey},
                                          {type::Function, kLandingKey},
                                          {type::Function, kHurtReactionKey},
                                          {type::Function, kKnockBackFlightKey},
                                          {type::Function, kPushBackKey}});
    cache.Refresh();
    return cache;
}

std::int32_t Plain(std::int32_t action)
{
    // The top bit is a flag carried on the action number, so it is stripped before comparing:
    // 0x800001B3 and 435 both give 435.
    return action & 0x7FFFFFFF;
}

bool IsKnockDown(std::int32_t action)
{
    const std::int32_t a = Plain(action);
    // Both ends of the ranges count. These actions lead to landing step 1803 in both
    // fn_Hurt_Standard and fn_StartKnockBack, so an action added here changes both.
    return (a >= 457 && a <= 459) || (a >= 496 && a <= 498) || (a >= 611 && a <= 614);
}

bool HurtIsOneOf(std::int32_t value, std::initializer_list<std::int32_t> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

void WeaponsOff(ObjRef actor)
{
    fn_SetWeaponActivation(actor, -1, 0, 1);
    fn_SetObjectTrailActivation(actor, -1, 0);
}

void TakeLife(ObjRef actor, float damage)
{
    // Damage is given as a positive number and life changes by whole points, so 12.0 becomes a
    // change of -12.
    fn_ChangeLife(actor, AI_RoundToInt(-damage));
}

std::int32_t Life(const AI_Instance* instance)
{
    return Get(instance, mi_Life);
}

// Where the player left the ground, for the height of the fall that may follow, marked as set.
void RecordFallStart(AI_Instance* instance, OBJ_GameObject* player)
{
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    Set(instance, mv_TakeOffPos, position);
    Set(instance, mf_TakeOffHeight, position.z);
    Set(instance, mb_TakeOffFlag, 1);
}

// One blood particle at the pelvis, its axes turned by the side the blow came from.
void Bleed(OBJ_GameObject* player, const AI_Instance* instance, std::int32_t action)
{
    OBJ_GameObject* pelvis = ObjectOf(Get(instance, mo_PelvisObject));
    OBJ_GameObject* blood = HurtKeys().Object(kBlood);
    if (!pelvis || !blood)
    {
        return;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(pelvis, &at);
    at.z += 0.4f;
    MATH_Vector x{};
    MATH_Vector sight{};
    MATH_Vector z{};
    AI_Obj_GetWorldAxisX(player, &x);
    AI_Obj_GetSight(player, &sight);
    AI_Obj_GetWorldAxisZ(player, &z);
    const MATH_Vector zero{};
    // The particle's first two axes encode the side: 449 takes x and sight as they are, 455 takes
    // both reversed, and 451 and 453 swap them, 453 with both reversed. Any other action still
    // bleeds, with zero axes.
    switch (Plain(action))
    {
    case 449:
        AI_PartGen_AddEntry(blood, at, x, sight, z, nullptr);
        break;
    case 455:
        AI_PartGen_AddEntry(blood, at, COL_Mul(x, -1.0f), COL_Mul(sight, -1.0f), z, nullptr);
        break;
    case 451:
        AI_PartGen_AddEntry(blood, at, sight, x, z, nullptr);
        break;
    case 453:
        AI_PartGen_AddEntry(blood, at, COL_Mul(sight, -1.0f), COL_Mul(x, -1.0f), z, nullptr);
        break;
    default:
        AI_PartGen_AddEntry(blood, at, zero, zero, zero, nullptr);
        break;
    }
}

// The reaction's action played and track 2 handed to the behaviour: at once without a push, else through
// one 0.1 s orient step that turns the player to face against the push.
void PlayFacingThePush(ObjRef actor, std::int32_t action, AI_Function* behaviour, MATH_Vector push)
{
    // Only the horizontal part turns him, so a push of (0, 0, 5) counts as none and takes the
    // direct way, which also keeps a zero vector out of the normalising below. The push is a copy;
    // the caller's stays whole.
    push.z = 0.0f;
    if (push.x == 0.0f && push.y == 0.0f)
    {
        // Action 435 means that the player keeps the action he is playing, so nothing is set for
        // it.
        if (Plain(action) != kHurtKeepAction)
        {
            fn_SetAction(actor, action);
        }
        if (behaviour)
        {
            fn_SwitchBehaviour(actor, behaviour);
        }
        return;
    }
    MATH_Vector unit{};
    AI_Vec_Normalize(&push, &unit);
    // A push of (3, 4, 0) has the unit (0.6, 0.8, 0) and gives the facing (-0.6, -0.8, 0).
    const MATH_Vector facing = COL_Mul(unit, -1.0f);
    fn_SetNbBhv_OrientToObjectTransitions(actor, 1);
    fn_TransitionToBhv_OrientToObject(actor, 0, kNoPoint, facing, MATH_ZAxis, 0.1f, action, 0, behaviour, kNoAction);
    fn_StartOrientStep(actor, 1, 1);
}

// The behaviour track 2 comes back to: the one running, or the last of the orient steps while they run.
AI_Function* ReturnBehaviour(const AI_Instance* instance)
{
    AI_Function* running = instance->tracks[kBehaviourTrack].function;
    if (running != HurtKeys().Function(kOrientBehaviour))
    {
        return running;
    }
    // The steps are stored from index 0, so with two of them the last is at 1. With none, the
    // index would be -1, and the running behaviour is returned instead.
    const std::int32_t steps = Get(instance, mi_OrientStepCount);
    return steps > 0 ? ADDR32_ToPtrAs<AI_Function>(GetAt(instance, map_BlendSlotBehaviour, steps - 1)) : running;
}
} // namespace

void fn_Hurt_CanInterrupt(ObjRef actor, std::int32_t* may, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *may = 1;
    if (!instance)
    {
        return;
    }
    // Cleared on every call, so an action noted by an earlier refusal is not taken for one noted
    // now.
    Set(instance, mi_HurtInterruptedAction, kNoAction);
    // A reaction is refused while the protected bit is found on the current action's item. Action
    // 435 is exempt, since it replaces nothing.
    if (Plain(action) != kHurtKeepAction && AI_Act_TestNextItemBits(frame.object(), kProtectedBit))
    {
        *may = 0;
        const std::int32_t current = Get(instance, mi_CurrentAction);
        // For these six actions a refusal is also noted in mi_HurtInterruptedAction; for others
        // the variable stays at kNoAction.
        if (HurtIsOneOf(current, {33, 545, 546, 559, 561, 562}))
        {
            Set(instance, mi_HurtInterruptedAction, current);
        }
    }
}

void fn_Hurt_Standard(ObjRef actor, std::int32_t* dead, float damage, std::int32_t action, std::int32_t deathAction,
                      const MATH_Vector& push)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *dead = 0;
    if (!instance)
    {
        return;
    }
    KeyCache<kHurtKeyCount>& keys = HurtKeys();
    FX_Manager::fn_Hit(keys[kHurtFeedback], {0.15f, 0.005f, 0.5f}, {1.0f, 0.15f, 180.0f}, 2);
    const std::int32_t state = Get(instance, mi_State);
    const std::int32_t current = Get(instance, mi_CurrentAction);
    // State 8 alone is not enough: while actions 219 to 222 play it does not count as hanging,
    // though one of the flags or the action in mi_HangAction144 may still make it so.
    const bool hanging = state == state::Hanging || (state == kWallHangState && !(current >= 219 && current <= 222)) ||
                         Get(instance, mb_WallRunJumpUp) != 0 || Get(instance, mb_HurtInHang) != 0 ||
                         current == Get(instance, mi_HangAction144);
    if (hanging)
    {
        // A hanging player normally loses his hold, and fn_Hurt_InHang then does the whole job,
        // life and death included. Returning here keeps the damage from being taken twice.
        if (Plain(action) != kHurtKeepAction)
        {
            fn_Hurt_InHang(actor, damage);
            return;
        }
        // Action 435 in a hang lets him hold on: his current action takes its place, and the tests
        // and the reaction below work with that.
        action = current;
    }
    std::int32_t may = 1;
    fn_Hurt_CanInterrupt(actor, &may, action);
    Bleed(player, instance, action);
    TakeLife(actor, damage);
    if (Life(instance) == 0)
    {
        // Death action 443 forces the start, so it plays even on a player whose state is already
        // dead; others are ignored then.
        fn_StartDeath(actor, deathAction, kNoAction, 0, 0, 4.0f, deathAction == 443 ? 1 : 0);
        *dead = 1;
        return;
    }
    // Blood and damage are already dealt here. A refused interruption spares him the reaction, not
    // the loss of life, and kNoAction likewise means damage without a reaction.
    if (action == kNoAction || !may)
    {
        return;
    }
    WeaponsOff(actor);
    fn_ResetCombo(actor);
    RecordFallStart(instance, player);
    fn_PlayFigureAction(actor, 3, 0.7f);
    fn_EndDialogLine(actor);
    // The landing behaviour serves both special steps, 1804 for actions 420 and 424 and 1803 for a
    // knock-down. An ordinary reaction replaces it with the hurt behaviour.
    AI_Function* behaviour = keys.Function(kLandingBehaviour);
    if (HurtIsOneOf(Plain(action), {420, 424}))
    {
        fn_EnterLandingStep1804(actor);
    }
    else if (IsKnockDown(action))
    {
        fn_EnterLandingStep1803(actor);
    }
    else
    {
        // Landing is entered first and then left for state 19, so the hurt state is the one that
        // remains, with step 1900. Swapping the two calls would leave him landing.
        fn_SetState(actor, state::Landing);
        AI_Dyn_SetFlags(player, 0, kAirDynamicsFlag);
        Set(instance, mi_Movement, 2);
        fn_SetState(actor, kHurtState);
        fn_SetPlayerState(actor, kHurtStep);
        behaviour = keys.Function(kHurtBehaviour);
    }
    PlayFacingThePush(actor, action, behaviour, push);
}

void fn_Hurt_Apply(ObjRef actor, float damage, std::int32_t action, std::int32_t deathAction, const MATH_Vector& push,
                   std::int32_t noInterruptTest)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    std::int32_t may = 1;
    // Without the test the reaction is always allowed, and mi_HurtInterruptedAction keeps what an
    // earlier call wrote.
    if (!noInterruptTest)
    {
        fn_Hurt_CanInterrupt(actor, &may, action);
    }
    // A negative damage ends here, after the interrupt test has done its part. Damage 0 goes on,
    // so it still draws blood and can knock him back.
    if (damage < 0.0f)
    {
        return;
    }
    TakeLife(actor, damage);
    Bleed(frame.object(), instance, action);
    std::int32_t dead = 0;
    fn_Hurt_CheckDeath(actor, &dead, deathAction, action);
    // Death does not ask whether the interruption was allowed: a protected action delays a
    // knock-back but never a death. The fall start is recorded here too, as the body may still
    // fall.
    if (dead)
    {
        WeaponsOff(actor);
        RecordFallStart(instance, frame.object());
        return;
    }
    if (!may)
    {
        return;
    }
    fn_EndDialogLine(actor);
    WeaponsOff(actor);
    RecordFallStart(instance, frame.object());
    std::int32_t started = 0;
    // The damage doubles as the force of the knock-back, so a harder hit also gives a greater
    // strength. Whether a behaviour was switched is not needed here.
    fn_StartKnockBack(actor, &started, damage, action, push);
}

void fn_Hurt_Simple(ObjRef actor, float damage, std::int32_t action, std::int32_t deathAction)
{
    // The empty push means that the player is not turned, and the final 0 keeps the interrupt test
    // on.
    fn_Hurt_Apply(actor, damage, action, deathAction, {}, 0);
}

void fn_Hurt_CheckDeath(ObjRef actor, std::int32_t* dead, std::int32_t deathAction, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *dead = 0;
    // Passing kNoAction as the death action means that this blow starts no death here, even when
    // life has reached 0.
    if (!instance || Life(instance) != 0 || deathAction == kNoAction)
    {
        return;
    }
    // Either a listed death action or the reaction itself can call for the backward death. The
    // caller's death action is then replaced by 474, led into from the reaction, with 477 and 478
    // to follow instead of 475 and 476.
    if (HurtIsOneOf(deathAction, {368, 486, 489, 494, 495}) ||
        HurtIsOneOf(Plain(action), {457, 458, 459, kKnockBackAlone}))
    {
        Set(instance, mi_DeathAction1, 477);
        Set(instance, mi_DeathAction2, 478);
        fn_StartDeath(actor, kDeathBackward, action, 16, 2, 4.0f, 0);
        fn_SetFootPlacementMode(actor, 0, 5.0f, 0.0f);
    }
    else
    {
        Set(instance, mi_DeathAction1, 475);
        Set(instance, mi_DeathAction2, 476);
        fn_StartDeath(actor, deathAction, kNoAction, 0, 0, 4.0f, 0);
    }
    *dead = 1;
}

void fn_StartDeath(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t transitionFlags,
                   std::int32_t blend, float param, std::int32_t force)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // A player already dead is left as he is, so a second blow does not restart the death action
    // or move the time of death. A nonzero force passes this guard.
    if (!instance || (!force && Get(instance, mi_State) == state::Dead))
    {
        return;
    }
    fn_StopTimeEffectsForEvent(actor);
    fn_PlayFigureIdle(actor, 8, 0, 1.0f);
    fn_PlayFigureAction(actor, 4, 1.0f);
    WeaponsOff(actor);
    fn_SetFootPlacementMode(actor, 0, 5.0f, 0.0f);
    fn_SetState(actor, state::Dead);
    // Callers that want the falling step overwrite this one after the call, as fn_Hurt_InHang does
    // with 2101.
    fn_SetPlayerState(actor, kDeathImpactStep);
    if (action != kNoAction)
    {
        // With a transition the action is led into from that one, using the flags and blend given;
        // with kNoAction it is set plainly and those two go unused.
        if (transition == kNoAction)
        {
            fn_SetAction(actor, action);
        }
        else
        {
            fn_SetActionWithParams(actor, action, transition, transitionFlags, blend);
        }
    }
    // Life is set to 0 here as well, since a death can be started directly without any damage
    // bringing it there.
    Set(instance, mi_Life, 0);
    Set(instance, mf_DeathParam, param);
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_DeathTime, now);
    AI_Snd_AdvanceSequence();
    fn_SwitchBehaviour(actor, HurtKeys().Function(kDeathBehaviour));
}

void fn_StartKnockBack(ObjRef actor, std::int32_t* started, float force, std::int32_t action, const MATH_Vector& push)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *started = 0;
    // The refusal leaves started at 0 and changes nothing. It is what lets fn_Hurt_FromColumn deal
    // damage with kNoAction and get no knock-back.
    if (!instance || force < 0.0f || action == kNoAction)
    {
        return;
    }
    KeyCache<kHurtKeyCount>& keys = HurtKeys();
    AI_Function* behaviour = ReturnBehaviour(instance);
    const float clamped = std::clamp(force, 5.0f, 20.0f);
    // Maps the force to a strength from 0 to 1: 5 or less gives 0, 10 gives about 0.33, and 20 or
    // more gives 1.
    Set(instance, mf_KnockBackStrength, (clamped - 5.0f) / 15.0f);
    fn_SetState(actor, state::Landing);
    Set(instance, mi_Movement, 2);
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(player, &speed);
    // The horizontal speed carries on and the vertical part is dropped, so an earlier jump or fall
    // does not add to the knock-back.
    fn_SetSpeed(actor, {speed.x, speed.y, 0.0f});
    AI_Dyn_SetFlags(player, 0, kGravityDynamicsFlag);
    bool switches = true;
    if (IsKnockDown(action))
    {
        fn_PlayFigureAction(actor, 3, 1.5f);
        fn_EnterLandingStep1803(actor);
        behaviour = keys.Function(kLandingBehaviour);
    }
    else if (Plain(action) == kKnockBackAlone)
    {
        // Action 473 plays without a behaviour of its own: null is passed on, and started stays 0
        // although the action and step 1805 are set. The result therefore tells whether a
        // behaviour was handed over, not whether anything happened.
        fn_PlayFigureAction(actor, 3, 0.7f);
        fn_SetPlayerState(actor, kKnockBackAloneStep);
        switches = false;
    }
    else
    {
        fn_PlayFigureAction(actor, 3, 0.5f);
        fn_SetPlayerState(actor, kFlightStep);
        behaviour = keys.Function(kFlightBehaviour);
    }
    PlayFacingThePush(actor, action, switches ? behaviour : nullptr, push);
    *started = switches ? 1 : 0;
}

void fn_Hurt_InHang(ObjRef actor, float damage)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return;
    }
    // fn_Hurt_Standard counts this flag as hanging, so a further blow while it is set comes here
    // again.
    Set(instance, mb_HurtInHang, 1);
    WeaponsOff(actor);
    TakeLife(actor, damage);
    fn_SnapSword(actor, 0, 3);
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    // The state is read before either branch lets go, because leaving the wall or the hang may
    // change it.
    if (Get(instance, mi_State) == kWallHangState)
    {
        AI_Time_StartRealTimer(kHurtTimer, 0.2f);
        position = COL_Add(position, COL_Mul(sight, 0.2f));
        // The lift of 0.2 along his own up axis is left out while he is jumping up from a wall
        // run.
        if (!Get(instance, mb_WallRunJumpUp))
        {
            MATH_Vector z{};
            AI_Obj_GetWorldAxisZ(player, &z);
            position = COL_Add(position, COL_Mul(z, 0.2f));
        }
        AI_Obj_SetPosition(player, position);
        // The speed points against his sight, so he is thrown away from what he faces: with sight
        // (0, 1, 0) it is (0, -8, 0).
        fn_SetSpeed(actor, COL_Mul(sight, -8.0f));
        fn_LeaveGroundDefault(actor, kHurtLeaveAction, 0, 0, kNoAction, 16, 4, 1);
    }
    else
    {
        AI_Time_StartRealTimer(kHurtTimer, 0.4f);
        AI_Obj_SetPosition(player, COL_Add(position, COL_Mul(sight, 0.1f)));
        fn_SetSpeed(actor, COL_Mul(sight, -8.0f));
        fn_LetGoOfHang(actor, kHurtLeaveAction);
    }
    // Death is tested after he has let go, so he dies falling. The step must be set after
    // fn_StartDeath, which writes 2102 itself; 2101 then stands. Actions 49 and 50 replace the
    // usual pair of the death on the ground.
    if (Life(instance) == 0)
    {
        Set(instance, mi_DeathAction1, 49);
        Set(instance, mi_DeathAction2, 50);
        fn_StartDeath(actor, 44, kHurtLeaveAction, 16, 2, 4.0f, 0);
        fn_SetPlayerState(actor, kDeathFallStep);
    }
}

void fn_Hurt_FromColumn(ObjRef actor, float damage)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    // He is released before the damage is dealt, so a death started below finds him off the
    // column.
    fn_ReleaseFromColumn(actor, kHurtLeaveAction);
    AI_Time_StartRealTimer(kHurtTimer, 0.4f);
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    fn_SetSpeed(actor, COL_Mul(sight, -6.0f));
    // No reaction action is given, so this deals the damage, draws blood and tests for death with
    // action 440, and no knock-back follows.
    fn_Hurt_Apply(actor, damage, kNoAction, 440, {}, 0);
    // If the blow killed him, the step and action set by the death's start are replaced with 2101
    // and action 60, led into from 58.
    if (Life(instance) <= 0)
    {
        fn_SetPlayerState(actor, kDeathFallStep);
        fn_SetActionWithParams(actor, 60, 58, 16, 4);
    }
}

void fn_StartPushBack(ObjRef actor, const MATH_Vector& direction, ObjRef preset)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    if (!instance)
    {
        return;
    }
    Set(instance, mo_PresetTarget, preset);
    fn_PlayFigureAction(actor, 3, 1.5f);
    WeaponsOff(actor);
    AI_Dyn_SetFlags(player, 0, kAirDynamicsFlag);
    MATH_Vector sight{};
    AI_Obj_GetSight(player, &sight);
    MATH_Vector facing = direction;
    std::int32_t action = 484;
    // Pushed the way he looks, he faces along the push with 484. Otherwise, a push exactly from
    // the side included, he faces against it with 487: with sight (0, 1, 0) and direction (0, -1,
    // 0) the product is -1 and he goes on facing (0, 1, 0).
    if (!(COL_Dot(sight, direction) > 0.0f))
    {
        facing = COL_Mul(direction, -1.0f);
        action = 487;
    }
    AI_Obj_SetSightAndUp(player, facing, MATH_ZAxis);
    fn_SetAction(actor, action);
    AI_Col_ChangeZoneMaskA(player, kHurtBodyZoneBits, 0);
    // The old target and places are dropped, so the push-back does not steer by them. The preset
    // stored above is a separate variable and survives.
    Set(instance, mo_Target, kNoObject);
    Set(instance, mo_PlaceFrom, kNoObject);
    Set(instance, mo_PlaceTo, kNoObject);
    RecordFallStart(instance, player);
    fn_SetState(actor, state::PushedBack);
    fn_SetPlayerState(actor, kPushBackStep);
    // Handed over last, so the behaviour finds the state, step, facing and fall start already
    // written.
    fn_SwitchBehaviour(actor, HurtKeys().Function(kPushBackBehaviour));
}

} // namespace scripts::Talvan
