/*
 * Runs the Pouncer's strikes, rams and cling attack. Animation events open and close the strike
 * flags and load mi_Damage from the held object; while a flag is set, bhv_CloseAttack tests that
 * object's zone and sends hurt messages. A jump that lands well becomes a cling, which
 * bhv_Reaction carries from mode to mode until ReactionEnded hands the actor back to the fight, to
 * a knock-down or to death. Strikes and rams share one hit list, which keeps a listed object from
 * being hurt again until event 213 asks for a reset.
 */
#include "scripts/enemies/pouncer/pouncer_attacks.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/assassin/assassin.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/pouncer/pouncer_behaviours.h"
#include "scripts/enemies/pouncer/pouncer_comm.h"
#include "scripts/enemies/pouncer/pouncer_fight.h"
#include "scripts/enemies/pouncer/pouncer_flags.h"
#include "scripts/enemies/pouncer/pouncer_hurt.h"
#include "scripts/enemies/pouncer/pouncer_links.h"
#include "scripts/enemies/pouncer/pouncer_membership.h"
#include "scripts/enemies/pouncer/pouncer_messages.h"
#include "scripts/enemies/pouncer/pouncer_tracks.h"
#include "scripts/enemies/pouncer/pouncer_vars.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Pouncer
{
namespace
{
constexpr std::int32_t kModeClose = 14;
constexpr std::int32_t kModeBackJump = 15;
constexpr std::int32_t kModeClinging = 16;
constexpr std::int32_t kModeClingFailed = 17;
constexpr std::int32_t kModeClingStrike = 24;
constexpr std::int32_t kModeClingEndA = 25;
constexpr std::int32_t kModeClingEndB = 26;
constexpr std::int32_t kModeHurtLight = 59;

// A mark rather than a real count: event 213 stores it in mi_HitCount, and bhv_CloseAttack turns
// it into 0 on its next run.
constexpr std::int32_t kHitListReset = 666;
constexpr std::int32_t kMostCollected = 5;
constexpr std::int32_t kStrikeZone = 3;
constexpr std::int32_t kRamZone = 2;
constexpr std::int32_t kHittable = 0x43;
constexpr std::int32_t kZoneHitWord = 0x8014;
constexpr std::int32_t kRamWord = 0xDEC14;
constexpr std::int32_t kTargetHitWord = 20;
constexpr std::int32_t kHurtId = 1;
constexpr float kRamSpeed = 0.5f;
constexpr float kRamDamage = 10.0f;
constexpr float kRamBreakDamage = 999999.0f;
constexpr std::uint32_t kBreakableModel = 0x0800146E;
constexpr std::uint32_t kUnrammedModel = 0x32002A41;
constexpr float kClingReach = 1.25f;
constexpr float kPullRate = 5.0f;
constexpr float kClingLockFrame = 36.0f;

constexpr std::int32_t kCommState = 0x1000000;
constexpr std::int32_t kCommMayAct = 0x2000000;
constexpr std::int32_t kCommStrike = 0x40000000;
constexpr std::int32_t kCommInteract = 0x100000;
constexpr std::int32_t kAskCarries = 1;
constexpr std::int32_t kAskShaking = 2;
constexpr std::int32_t kAskMayBeJumped = 64;
constexpr std::int32_t kTellClinging = 285;
constexpr std::int32_t kThrowRequest = 0x10001B;
constexpr std::int32_t kThrowInteraction = 36;

constexpr std::int32_t kEventShow = 400;
constexpr std::int32_t kEventJoin = 401;
constexpr std::int32_t kEventHitTarget = 402;
constexpr std::int32_t kEventParticles = 403;
constexpr std::int32_t kEventStrikeOn = 213;
constexpr std::int32_t kEventStrikeOff = 214;
constexpr std::int32_t kKillParameter = 100;
constexpr std::int32_t kWeaponParameter = 2;
constexpr std::int32_t kLeftHandParameter = 4;
constexpr std::int32_t kLeftHandChannel = 42;
constexpr std::int32_t kRightHandChannel = 43;

// The object's weapon word (its variable at byte 112), as the models read a held object's damage.
std::int32_t DamageOf(ObjRef held)
{
    ObjRef word = kNoObject;
    Assassin::fno_GetWeapon(held, &word);
    // The getter delivers the word typed as an object reference; the cast reads the same bits as a
    // number.
    return static_cast<std::int32_t>(word);
}

bool InHitList(const AI_Instance* self, ObjRef object)
{
    // The clamp keeps the loop inside the array even while mi_HitCount holds the reset mark 666.
    const std::int32_t used = std::clamp<std::int32_t>(Get(self, mi_HitCount), 0, kHitListEntries);
    for (std::int32_t i = 0; i < used; ++i)
    {
        if (GetAt(self, mao_HitList, i) == object)
        {
            return true;
        }
    }
    return false;
}

// Written at the count, which grows while it stays below five: from the fifth hit on, the last slot is
// overwritten.
void AddToHitList(AI_Instance* self, ObjRef object)
{
    const std::int32_t count = std::clamp<std::int32_t>(Get(self, mi_HitCount), 0, kHitListEntries - 1);
    SetAt(self, mao_HitList, count, object);
    Set(self, mi_HitCount, std::min<std::int32_t>(count + 1, kHitListEntries - 1));
}

// Builds the word from the current item's bits. The added parts occupy separate bits, so the sums
// never carry. Item bits 0x1B give 0x8014 + 3 * 2048 = 0x9814, then 0x109814 for bit 0x10, then
// 0x109B14 for bit 0x8.
std::int32_t ZoneAttackWord(OBJ_GameObject* actor)
{
    const std::int32_t item = AI_Act_GetNextItemBits(actor);
    std::int32_t word = kZoneHitWord + (item & 0x7) * 2048;
    if (item & 0x10)
    {
        word += 0x100000;
    }
    if (item & 0x8)
    {
        word += 0x300;
    }
    return word;
}

// Fields not set here stay zero through the initializer. The strike, the ram and the direct hit
// share this form and differ in direction, damage and word.
AI_Message Hurt(ObjRef me, const MATH_Vector& direction, float damage, std::int32_t word)
{
    AI_Message message{};
    message.sender = me;
    message.vec2 = direction;
    message.f1 = damage;
    message.i1 = word;
    message.id = kHurtId;
    return message;
}

// Common way out of a reaction. The cling flag is dropped and the cell flag restored before the
// hit points are tested, so an actor that dies here is no longer marked as clinging either.
void ReactionLeft(ObjRef me, AI_Instance* self, std::int32_t mode)
{
    Set(self, mi_Flags, (Get(self, mi_Flags) & ~kFlagClinging) | kFlagOnCell);
    if (Get(self, mi_HP) <= 0)
    {
        // Death takes over the actor; without the return, the switch below would send it to the
        // fight.
        fn_Die(me, mode);
        return;
    }
    if (mode == kModeClinging)
    {
        // A cling reports its attack as done only now, whereas a failed jump does so at once in
        // fn_TryCling.
        fn_Fight_AttackDone(me, 0);
        fn_Camera_Notify(me, 78, 0);
    }
    else if (mode == kModeClingEndA || mode == kModeClingEndB)
    {
        fn_Camera_Notify(me, 79, 0);
    }
    else if (mode == kModeHurtLight)
    {
        fn_Dialog_RandomPlay(me, 4);
    }
    Set(self, mi_Sense, Get(self, mi_Sense) & ~kSenseFallHit);
    Set(self, mf_AttackTime, DueTime(me, 30.0f));
    SwitchTo((Get(self, mi_Sense) & kItemKnockDown) ? Behaviour::KnockDown : Behaviour::Fight);
}

// Picks what follows when a mode's action has ended. Mode 15 tries the cling, 24 leads to 25 or
// 26, and 29 to 31 lead through 39 and 40 to 41. A mode without a successor leaves the reaction
// only if the sensed item allows it; otherwise nothing changes.
void ReactionEnded(ObjRef me, AI_Instance* self)
{
    const std::int32_t mode = Get(self, mi_Mode);
    const ObjRef target = Get(self, mo_Target);
    switch (mode)
    {
    case kModeBackJump:
        fn_TryCling(me);
        return;
    case kModeClingStrike:
        // Squared as well: the strike lands when the target is closer than 2.
        if (Get(self, mf_TargetDistSq) < 4.0f)
        {
            fn_Attack_HitTarget(me, Get(self, mi_Damage));
        }
        fn_SetMode(me, Asked(me, target, kCommMayAct, kAskCarries) != 0 ? kModeClingEndB : kModeClingEndA);
        return;
    case 29:
    case 30:
    case 31:
        fn_SetMode(me, 39);
        return;
    case 39:
    {
        fn_SetMode(me, 40);
        AI_Message request{};
        request.id = kThrowRequest;
        request.f1 = -1.0f;
        request.f2 = 60.0f;
        AI_Message answer{};
        // The answer is not read, so the chain goes on to mode 40 whatever the target replies.
        Combat_Manager::fnm_ActorComm(&answer, target, &request);
        Set(self, mi_Flags, Get(self, mi_Flags) | kFlagClingSent);
        return;
    }
    default:
        break;
    }
    // kFlagClingSent, set when mode 39 ended, is cleared here, so interaction 36 goes out once for
    // each throw request.
    if (mode == 40 && (Get(self, mi_Flags) & kFlagClingSent))
    {
        Set(self, mi_Flags, Get(self, mi_Flags) & ~kFlagClingSent);
        fn_SetMode(me, 41);
        std::int32_t result = 0;
        Combat_Manager::fni_ActorCommInteract(&result, me, target, kThrowInteraction);
        return;
    }
    if (Get(self, mi_Sense) & kItemEndsReaction)
    {
        ReactionLeft(me, self, mode);
    }
}

// Draws the clinging actor to a point behind the target and turns it the target's way, a part of
// the gap at a time.
void ClingPull(OBJ_GameObject* actor, ObjRef me, AI_Instance* self)
{
    // A shaking target cuts the approach short: the animation jumps ahead to frame 36 and no pull
    // is applied on this run.
    if (Asked(me, Get(self, mo_Target), kCommStrike, kAskShaking) != 0 && AI_Ani_GetFrame(actor, 0) < kClingLockFrame)
    {
        AI_Ani_SetFrame(actor, 0, kClingLockFrame, 0);
        return;
    }
    // The pull covers the first half of the animation: with 60 frames it stops from frame 30 on.
    if (2.0f * AI_Ani_GetFrame(actor, 0) >= static_cast<float>(AI_Ani_GetFrameCount(actor, 0)))
    {
        return;
    }
    // The share of the gap closed on this run: a frame time of 0.02 gives 0.1, a tenth of the way
    // in both place and facing.
    const float t = AI_Time_GetFrameTime() * kPullRate;
    const MATH_Vector targetSight = Get(self, mv_TargetSight);
    // The goal lies 1.25 behind the target: at the origin with sight (1, 0, 0) it is (-1.25, 0,
    // 0).
    const MATH_Vector back = COL_Add(Get(self, mv_TargetPos), COL_Mul(targetSight, -kClingReach));
    const MATH_Vector here = Get(self, mv_Pos);
    const MATH_Vector sight = Get(self, mv_Sight);
    MATH_Vector at{};
    AI_Vec_Lerp(&here, &back, t, &at);
    MATH_Vector turned{};
    AI_Vec_Lerp(&sight, &targetSight, t, &turned);
    AI_Obj_SetPosition(actor, at);
    AI_Obj_SetSight(actor, turned);
}

// Event 213 with a parameter other than 2: the second held object strikes from one hand.
void ShieldStrikes(OBJ_GameObject* actor, AI_Instance* self, std::int32_t parameter)
{
    // Set before the shield is looked up. With no shield the flag does no harm, because
    // fn_Attack_HitZone returns when it gets no object.
    Set(self, mi_Flags, Get(self, mi_Flags) | kFlagShieldStrikes);
    const ObjRef shield = Get(self, mo_Shield);
    OBJ_GameObject* held = ObjectOf(shield);
    if (!held)
    {
        return;
    }
    AI_Obj_SetWorldToMain(held);
    // Parameter 4 chooses channel 42; any other value that arrives here chooses 43.
    const std::int32_t channel = parameter == kLeftHandParameter ? kLeftHandChannel : kRightHandChannel;
    if (OBJ_GameObject* hand = AI_Ani_GetChannelObject(actor, channel))
    {
        AI_Obj_AttachToFather(held, hand);
        // No offset and unit axes, so the shield takes the hand's own place and orientation.
        AI_Obj_SetLocalPlacement(held, MATH_Vector{}, MATH_Vector{1.0f, 0.0f, 0.0f}, MATH_Vector{0.0f, 1.0f, 0.0f},
                                 MATH_Vector{0.0f, 0.0f, 1.0f});
    }
    // Read even when no hand object was found, so the damage matches the shield in either case.
    Set(self, mi_Damage, DamageOf(shield));
}
} // namespace

// Runs the close attack while its action plays: sets the speed, ends the attack, then tests
// whichever held objects are striking.
int bhv_CloseAttack()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    if (Get(self, mi_Mode) == kModeClose)
    {
        // Set again on each run, so the speed follows a target that gains or loses other attackers
        // during the strike.
        AI_Ani_SetSpeed(actor, 0,
                        Get(self, mi_TargetHasAttackers) != 0 ? Get(self, mf_CloseAttackSpeedCrowd)
                                                              : Get(self, mf_CloseAttackSpeed));
    }
    // No return follows the switch: the reset and the strike tests below still happen on this run.
    if (AI_Act_IsActionEnded(actor) != 0)
    {
        fn_Fight_AttackDone(me, 0);
        SwitchTo(Behaviour::Fight);
    }
    // The list restarts empty and the run ends, so the new strike's first hit test comes on the
    // next one.
    if (Get(self, mi_HitCount) == kHitListReset)
    {
        Set(self, mi_HitCount, 0);
        return kGoOn;
    }
    const std::int32_t flags = Get(self, mi_Flags);
    if (flags & kFlagShieldStrikes)
    {
        fn_Attack_HitZone(me, Get(self, mo_Shield));
    }
    // The else belongs to this test alone: both objects may strike on the same run, and a dodge is
    // considered whenever the weapon is not striking, even while the shield is.
    if (flags & kFlagWeaponStrikes)
    {
        fn_Attack_HitZone(me, Get(self, mo_Weapon));
    }
    else
    {
        std::int32_t dodged = 0;
        fni_CheckDodge(me, &dodged, 0);
    }
    return kGoOn;
}

int bhv_Reaction()
{
    OBJ_GameObject* actor = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(actor);
    if (Get(self, mi_Mode) == kModeClinging)
    {
        ClingPull(actor, me, self);
    }
    // Comes after the pull, so a cling whose action has just ended is still moved once more.
    if (AI_Act_IsActionEnded(actor) != 0)
    {
        ReactionEnded(me, self);
    }
    if (Get(self, mi_Sense) & kItemInterruptible)
    {
        // Read again because ReactionEnded may have changed it: a mode 29 that has just become 39
        // is no longer turned.
        const std::int32_t mode = Get(self, mi_Mode);
        const MATH_Vector targetSight = Get(self, mv_TargetSight);
        if (mode == 29)
        {
            AI_Obj_SetSight(actor, targetSight);
        }
        else if (mode == 30 || mode == 31)
        {
            // Modes 30 and 31 face against the target's sight, where mode 29 shares it.
            AI_Obj_SetSight(actor, {-targetSight.x, -targetSight.y, -targetSight.z});
        }
    }
    return kGoOn;
}

// Hurts what the held object's zone touches. The segment between the two corners of the zone's box
// finds the candidates, and the hit list keeps a listed one from being hurt again on later runs of
// the same strike.
void fn_Attack_HitZone(ObjRef pouncer, ObjRef striking)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* held = ObjectOf(striking);
    if (!self || !held)
    {
        return;
    }
    MATH_Vector low{};
    MATH_Vector high{};
    AI_Col_GetZoneBoxMin(held, kStrikeZone, &low);
    AI_Col_GetZoneBoxMax(held, kStrikeZone, &high);
    std::uint32_t found[kMostCollected] = {};
    // The clamp holds the loop within the five entries of the buffer, whatever count the engine
    // call returns.
    const std::int32_t count = std::clamp<std::int32_t>(
        AI_Col_CollectObjectsOnSegment(held, {found, kMostCollected}, kMostCollected, low, high, 2, 3, 0, 1), 0,
        kMostCollected);
    if (count == 0)
    {
        return;
    }
    AI_Message message =
        Hurt(pouncer, Get(self, mv_Sight), static_cast<float>(Get(self, mi_Damage)), ZoneAttackWord(frame.object()));
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ObjRef object = found[i];
        OBJ_GameObject* other = ObjectOf(object);
        // The striker's own body can lie on the segment and must not be hurt.
        if (!other || other == frame.object())
        {
            continue;
        }
        // Any one of the bits in 0x43 makes the object hittable.
        if ((AI_Col_GetZoneUserByte(other, 2) & kHittable) && !InHitList(self, object))
        {
            AddToHitList(self, object);
            // A copy for each receiver, so a change made while one handles the message does not
            // reach the next.
            AI_Message sent = message;
            AI_Msg_Send(other, &sent);
        }
        // Outside the test, so it also runs for objects that were already listed or cannot be hit.
        fn_Dialog_RandomPlay(pouncer, 2);
    }
}

void fn_Attack_Ram(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* actor = frame.object();
    // Below a speed of 0.5 the contact is no ram, and the hit list stays untouched.
    if (!self || AI_Dyn_GetSpeedNorm(actor) < kRamSpeed)
    {
        return;
    }
    std::uint32_t found[kMostCollected] = {};
    const std::int32_t count = std::clamp<std::int32_t>(
        AI_Col_CollectObjectsInZone(actor, {found, kMostCollected}, kRamZone, 2, 256, 0, 0), 0, kMostCollected);
    const ObjRef target = Get(self, mo_Target);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ObjRef object = found[i];
        OBJ_GameObject* other = ObjectOf(object);
        // The actor's own target is spared; a ram hurts what stands in the way.
        if (!other || object == target || InHitList(self, object))
        {
            continue;
        }
        // Listed before the model is checked, so an object that receives no message is also passed
        // over next time, along with its dialog line.
        AddToHitList(self, object);
        const AI_Instance* its = AI_InstanceOfObject(other);
        if (!IsOfModelKey(its, kUnrammedModel))
        {
            AI_Message message =
                Hurt(pouncer, {}, IsOfModelKey(its, kBreakableModel) ? kRamBreakDamage : kRamDamage, kRamWord);
            AI_Msg_Send(other, &message);
        }
        fn_Dialog_RandomPlay(pouncer, 4);
    }
}

// Tests no distance. ReactionEnded does that before calling, while event 402 calls it directly.
void fn_Attack_HitTarget(ObjRef pouncer, std::int32_t damage)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* target = ObjectOf(self ? Get(self, mo_Target) : kNoObject);
    if (!target)
    {
        return;
    }
    AI_Message message = Hurt(pouncer, Get(self, mv_Sight), static_cast<float>(damage), kTargetHitWord);
    AI_Msg_Send(target, &message);
}

// Decides whether a jump becomes a cling, which needs the target to face roughly the same way, to
// be near in height and distance, and to allow it. Either outcome sets a mode and a due time.
void fn_TryCling(ObjRef pouncer)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const MATH_Vector here = Get(self, mv_Pos);
    const MATH_Vector target = Get(self, mv_TargetPos);
    // From the target to the point 1.25 ahead of the actor. Facing a target 2 away gives -0.75,
    // squared 0.5625, which passes the limit of 3; at 3 away, -1.75 squared is 3.0625 and fails.
    const MATH_Vector reach = COL_Sub(COL_Add(here, COL_Mul(Get(self, mv_Sight), kClingReach)), target);
    const ObjRef targetRef = Get(self, mo_Target);
    // The question comes last, so the target is asked only when the geometry already fits. For
    // unit sights, a product above 0.5 means less than 60 degrees apart.
    const bool clings = COL_Dot(Get(self, mv_TargetSight), Get(self, mv_Sight)) > 0.5f &&
                        std::fabs(here.z - target.z) < 1.0f && COL_Dot(reach, reach) < 3.0f &&
                        Asked(pouncer, targetRef, kCommState, kAskMayBeJumped) != 0;
    if (clings)
    {
        // A clinging actor holds no cell; ReactionLeft gives the flag back.
        Set(self, mi_Flags, (Get(self, mi_Flags) & ~kFlagOnCell) | kFlagClinging);
        Asked(pouncer, targetRef, kCommInteract, kTellClinging);
        fn_Camera_Notify(pouncer, 72, 0);
        fn_SetMode(pouncer, kModeClinging);
        Set(self, mf_StateTime, DueTime(pouncer, 10.0f));
        return;
    }
    fn_Fight_AttackDone(pouncer, 0);
    fn_SetMode(pouncer, kModeClingFailed);
    Set(self, mf_StateTime, DueTime(pouncer, 5.0f));
}

void fnm_AnimEvent(ObjRef pouncer, AI_Message* answer, const AI_Message& message)
{
    Procedure frame(pouncer, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* actor = frame.object();
    AI_Msg_Reset(answer);
    // Set before anything can return, so an unknown event is answered with 1 too.
    answer->id = 1;
    if (!self)
    {
        return;
    }
    const std::int32_t parameter = message.i2;
    // Read once for the cases below. ShieldStrikes reads the variable itself, so event 213 must
    // not store this copy after calling it.
    std::int32_t flags = Get(self, mi_Flags);
    switch (message.i1)
    {
    case kEventShow:
    {
        Set(self, mi_Flags, flags & ~kFlagHidden);
        const MATH_Vector sight = Get(self, mv_Sight);
        const MATH_Vector toward = COL_Sub(Get(self, mv_TargetPos), Get(self, mv_Pos));
        const MATH_Vector up{0.0f, 0.0f, 1.0f};
        // Turns the actor about the vertical by the angle between its sight and the way to the
        // target, so it appears facing the target.
        AI_Obj_RotateAroundAxis(actor, up, AI_Vec_SignedAngle(&sight, &toward, &up));
        break;
    }
    case kEventJoin:
        // Only an actor still waiting at its location gets new attack and dodge times; one that
        // already left keeps those it has.
        if (flags & kFlagAtLocation)
        {
            flags &= ~kFlagAtLocation;
            Set(self, mf_AttackTime, DueTime(pouncer, 15.0f));
            Set(self, mf_DodgeTime, DueTime(pouncer, 4.0f));
        }
        Set(self, mi_Flags, flags | kFlagInFight);
        break;
    case kEventHitTarget:
        // Twice the current damage. The helper stands in for a plain product, whose signed
        // overflow C++ leaves undefined.
        fn_Attack_HitTarget(pouncer, WrappingProduct(2, Get(self, mi_Damage)));
        break;
    case kEventParticles:
        // Parameter 100 is reserved for the kill and does nothing outside the death behaviour; 0
        // is ignored, and other values trigger an entry on the body.
        if (parameter == kKillParameter)
        {
            if (RunsBehaviour(Behaviour::Death))
            {
                fn_Kill(pouncer);
            }
        }
        else if (parameter != 0)
        {
            if (OBJ_GameObject* body = ObjectOf(Get(self, mo_Channel3)))
            {
                AI_Mdf_TriggerType47Entry(body, parameter);
            }
        }
        break;
    case kEventStrikeOn:
        Set(self, mi_HitCount, kHitListReset);
        if (parameter == kWeaponParameter)
        {
            Set(self, mi_Flags, flags | kFlagWeaponStrikes);
            // Without a weapon, mi_Damage keeps its earlier value although the strike flag is set.
            if (const ObjRef weapon = Get(self, mo_Weapon); weapon != kNoObject)
            {
                Set(self, mi_Damage, DamageOf(weapon));
            }
        }
        else
        {
            ShieldStrikes(actor, self, parameter);
        }
        break;
    case kEventStrikeOff:
        // Closes one strike at a time: parameter 2 ends the weapon's, any other the shield's, so
        // ending both takes two events.
        Set(self, mi_Flags, flags & ~(parameter == kWeaponParameter ? kFlagWeaponStrikes : kFlagShieldStrikes));
        break;
    default:
        break;
    }
}

} // namespace scripts::Pouncer
