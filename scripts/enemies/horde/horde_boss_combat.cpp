/*
 * Supplies the steps the boss's behaviours call to sense, move, choose attacks, test sweeps and
 * take damage. They share one variable block: fn_Target_Sense fills the target fields that
 * fn_Steer and fn_Attack_Choose read, and fn_Steer builds the lean that side attacks depend on.
 * fn_Attack_Start reopens the hit latch mi_HitLanded, fn_Sweep_Test closes it at the first
 * contact, and fn_Body_Place switches the body's collision by it. Incoming damage passes through
 * fni_Hurt, which either activates an entry for the nearest part or calls fn_KnockBack, and that
 * hands track 2 to the knock-back function.
 */
#include "scripts/enemies/horde/horde_boss.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vecangle.h"
#include "engine/collision/colvec.h"
#include "scripts/camera/camera.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/horde/horde_boss_shared.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <algorithm>
#include <cmath>

namespace scripts::Horde_Boss
{
namespace
{
constexpr float kHalfPi = 1.570796f;
constexpr std::int32_t kBossCombatHeadChannel = 30;
constexpr std::int32_t kHeadModifierType = 46;
constexpr std::int32_t kAllKeys = -1;
constexpr std::int32_t kTargetZone = 2;
constexpr std::int32_t kBodyZone = 0;
constexpr std::int32_t kHurtId = 1;
constexpr std::int32_t kFeedbackId = 8;
// Kind bits are merged into the request id by fni_ActorComm_Ask, so code 14 with this kind is sent
// as 0x200000E.
constexpr std::int32_t kAreYou = 0x2000000;
constexpr std::int32_t kPositionState = 0x10000000;
constexpr std::int32_t kSpecialHit = 2;
// Activated together when a target has stayed close for too long and the boss breaks off to its
// post.
constexpr std::int32_t kFacePostEntries[] = {52, 53, 50, 51};
constexpr std::int32_t kKnockBackEntry = 5;
// What fni_NearestPart gives when no part object exists; an ordinary hit then costs no hit points.
constexpr std::int32_t kNoPart = -1;
constexpr std::int32_t kAnswerNoPart = 5;

// A segment lengthened by the share of its length at each end.
void Lengthen(MATH_Vector* a, MATH_Vector* b, float share)
{
    // The offset is taken once, before either end moves. A segment from 0 to 10 with share 0.2 has
    // offset 2 and becomes -2 to 12, so the total length grows by twice the share.
    const MATH_Vector d = COL_Mul(COL_Sub(*b, *a), share);
    *a = COL_Sub(*a, d);
    *b = COL_Add(*b, d);
}

// Projects p on the segment and clamps the result to its ends: with a at 0, b at 10 and p at 13, t
// is 1.3, clamped to 1, which gives b. A segment of no length gives a and avoids the division by
// zero.
MATH_Vector NearestOnSegment(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& p)
{
    const MATH_Vector ab = COL_Sub(b, a);
    const float lengthSq = COL_LengthSq(ab);
    const float t = lengthSq > 0.0f ? std::clamp(COL_Dot(COL_Sub(p, a), ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    return COL_Add(a, COL_Mul(ab, t));
}

// A data-given channel as an object of the skeleton: none for -1 or one it does not have.
OBJ_GameObject* Channel(OBJ_GameObject* boss, std::int32_t channel)
{
    return channel == -1 ? nullptr : AI_Ani_GetChannelObject(boss, channel);
}

// Accepts 0 to 4. Any other value in mi_SweepWeapon makes fn_Sweep_Test do nothing, and the runs
// must not be indexed without this check.
bool ValidWeapon(std::int32_t weapon)
{
    return weapon >= 0 && weapon < static_cast<std::int32_t>(kWeapons);
}

// Sets where fn_Steer moves the lean while kItemSteers is down: 0 for straight attacks, 1 or -1
// for the two sides.
void StartAction(ObjRef boss, AI_Instance* self, std::int32_t action, float leanTarget)
{
    Set(self, mf_LeanTarget, leanTarget);
    fn_Attack_Start(boss, action);
}

// Stores a moment, not a duration: the attack may come again once mf_Now has passed it. A tuning
// value of 4 puts it 2 to 6 after now.
void Rearm(ObjRef boss, AI_Instance* self, Var<float> delay, int row)
{
    float at = 0.0f;
    fnf_Delay(boss, &at, Tuning(self, row));
    Set(self, delay, at);
}

void SendFeedback(std::int32_t i1, float f1, float f2, ObjRef object)
{
    AI_Message message{};
    message.id = kFeedbackId;
    message.i1 = i1;
    message.f1 = f1;
    message.f2 = f2;
    message.object = object;
    AI_Msg_Send(Keys().Object(kFeedback), &message);
}
} // namespace

// Uses mv_Position and mv_Sight as they are stored, so both must be up to date before the call.
// Without a target object the last sensed values stay in place.
void fn_Target_Sense(ObjRef boss)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !ObjectOf(Get(self, mo_Target)))
    {
        return;
    }
    const MATH_Vector target = PositionOf(Get(self, mo_Target));
    const MATH_Vector to = COL_Sub(target, Get(self, mv_Position));
    Set(self, mv_TargetPos, target);
    // The offset is not normalized, so this grows with distance and is no cosine: the tests
    // against 0.8 ask how far in front the target is, not how well the boss faces it.
    Set(self, mf_TargetAhead, COL_Dot(to, Get(self, mv_Sight)));
    Set(self, mf_TargetDistSq, COL_LengthSq(to));
}

// Turns by a tenth of the remaining angle at each call, so the turn eases out: 90 degrees off
// gives 9, then 8.1 of the 81 left. Both directions are flattened so that only the heading counts.
void fn_TurnToward(ObjRef boss, const MATH_Vector& direction)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float angle = SignedAngle(Flat(Get(self, mv_Sight)), Flat(direction), MATH_ZAxis);
    AI_Obj_RotateGlobalZ(frame.object(), angle * 0.1f);
}

void fn_DriveToward(ObjRef boss, const MATH_Vector& point)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    MATH_Vector drive = COL_Sub(point, Get(self, mv_Position));
    const float length = std::sqrt(COL_LengthSq(drive));
    // The drive has length 80 at any distance: an offset of (3, 4) has length 5 and becomes (48,
    // 64). Standing exactly on the point gives no drive instead of a division by zero.
    drive = length > 0.0f ? COL_Mul(drive, 80.0f / length) : MATH_Vector{};
    AI_Dyn_SetDrive(frame.object(), &drive);
}

// Moves by one frame time per call, that is one unit per unit of time, and stops at the target
// without overshooting: 0.5 toward 1 with a frame of 0.02 gives 0.52. Without an instance the step
// is 0 and current comes back unchanged.
void fnf_StepToward(ObjRef boss, float* out, float current, float target)
{
    Procedure frame(boss, kModel);
    const float step = frame.instance() ? Get(frame.instance(), mf_FrameTime) : 0.0f;
    *out = current < target ? std::min(current + step, target) : std::max(current - step, target);
}

// Blends the lean, refreshes the pose and eases the animation speed, so it counts on running once
// a frame. The caller's point is changed too: its height becomes the boss's own.
void fn_Steer(ObjRef boss, MATH_Vector* point, std::int32_t fast)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const MATH_Vector position = Get(self, mv_Position);
    point->z = position.z;
    float goal = Get(self, mf_LeanTarget);
    if (ItemFlag(self, kItemSteers))
    {
        // Maps the angle to a lean from -1 to 1. At 50 degrees, 0.9 of it is 45, half of the 90
        // degree limit, so the goal is 0.5; from 100 degrees on the lean is full. The arguments
        // stand in the opposite order to fn_TurnToward, so the sign is opposite as well.
        goal = std::clamp(SignedAngle(COL_Sub(*point, position), Get(self, mv_Sight), MATH_ZAxis) * 0.9f, -kHalfPi,
                          kHalfPi) /
               kHalfPi;
    }
    float lean = 0.0f;
    fnf_StepToward(boss, &lean, Get(self, mf_Lean), goal);
    Set(self, mf_Lean, lean);
    // The layers are reset first so that the side weighted on an earlier frame does not stay in
    // the blend when the lean changes sign.
    AI_Ani_ResetLayers(object);
    if (lean < 0.0f)
    {
        // Layer weights are positive, so a negative lean is negated for layer 1, while layer 2
        // takes the positive side.
        AI_Ani_SetLayerWeight(object, 1, -lean);
    }
    else
    {
        AI_Ani_SetLayerWeight(object, 2, lean);
    }
    AI_Ani_SetBaseLayerBit(object, 1);
    AI_Ani_RefreshPose(object);
    const float dt = Get(self, mf_FrameTime);
    float aim = 15.0f;
    if (AI_Act_GetAction(object) == kActionFight)
    {
        // The rush needs the target in front and nearer than about 11 units, the root of 120.
        // Outside the fight action the aim stays 15.
        const bool rush = fast != 0 && Get(self, mf_TargetAhead) > 0.8f && Get(self, mf_TargetDistSq) < 120.0f;
        aim = rush ? 8.0f : Tuning(self, kRowWalkSpeed);
    }
    // Closes a share of the gap each frame: from 9 toward 15 with a frame of 0.02 the share is
    // 0.06, which gives 9.36.
    Set(self, mf_AnimSpeed, AI_Math_Lerp(Get(self, mf_AnimSpeed), aim, dt * 3.0f));
    AI_Ani_SetSpeed(object, 0, Get(self, mf_AnimSpeed));
}

// Aims past the post by half the remaining way: from 0 with the post at 10 the point is 15. It
// draws in to the post as the boss gets near.
void fnv_BeyondPost(ObjRef boss, MATH_Vector* out)
{
    Procedure frame(boss, kModel);
    if (const AI_Instance* self = frame.instance())
    {
        const MATH_Vector post = Get(self, mv_Post);
        *out = COL_Add(post, COL_Mul(COL_Sub(post, Get(self, mv_Position)), 0.5f));
    }
}

void fn_KeepOnGrid(ObjRef boss, std::int32_t mask)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    MATH_Vector position = Get(self, mv_Position);
    const MATH_Vector good = Get(self, mv_LastGoodPos);
    // A zero vector stands for no stored position. In that state the boss is left alone, unless
    // bit 0 of the mask asks for the grid test and the point lies outside.
    const bool none = good.x == 0.0f && good.y == 0.0f && good.z == 0.0f;
    if (none && ((mask & 1) == 0 || AI_Grid_IsPointInside(&position) != 0))
    {
        return;
    }
    MATH_Vector slid{};
    common::fnv_Grid_Slide(boss, &slid, &position, good, mask);
    // The slid point goes to the stored position as well as to the object, so later steps of the
    // same frame work from the corrected place.
    Set(self, mv_LastGoodPos, slid);
    Set(self, mv_Position, slid);
    AI_Obj_SetPosition(frame.object(), slid);
}

// Puts the body on the boss's lengthened segment at the point nearest the target, at the boss's
// own height, and moves the boss's body zone with it. Depends on mv_TargetPos from
// fn_Target_Sense.
void fn_Body_Place(ObjRef boss)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* body = ObjectOf(Get(self, mo_Body));
    const bool off = ItemFlag(self, kItemBodyOff) || Get(self, mi_HitLanded) != 0;
    // All geometry bits change together. A landed sweep keeps the body in its off state until
    // fn_Attack_Start clears mi_HitLanded.
    AI_Col_ChangeGeometryFlags(body, off ? 0 : kAllGeometryBits, off ? kAllGeometryBits : 0);
    OBJ_GameObject* start = ObjectOf(Get(self, mo_SegmentStart));
    OBJ_GameObject* end = ObjectOf(Get(self, mo_SegmentEnd));
    if (!start || !end)
    {
        return;
    }
    MATH_Vector a{};
    MATH_Vector b{};
    AI_Obj_GetPosition(start, &a);
    AI_Obj_GetPosition(end, &b);
    Lengthen(&a, &b, 0.2f);
    const MATH_Vector position = Get(self, mv_Position);
    MATH_Vector at = NearestOnSegment(a, b, Get(self, mv_TargetPos));
    at.z = position.z;
    if (body)
    {
        AI_Obj_SetPosition(body, at);
    }
    // The zone centre is held in the boss's own frame, so the world point, raised by 1.5, is first
    // made relative to the boss and then turned into local axes.
    const MATH_Vector raised = COL_Sub(COL_Add(at, MATH_Vector{0.0f, 0.0f, 1.5f}), position);
    MATH_Vector local{};
    AI_Obj_DirToLocal(frame.object(), &raised, &local);
    AI_Col_SetZoneCenter(frame.object(), kBodyZone, local);
}

// Pushes the boss straight away from the given point in the plane. With that point at (0, 0), the
// boss at (3, 4) and distance 8, the destination is (7.8, 10.4). A distance of 0, as in a killing
// ordinary hit, keeps the place but still enters the knock-back function.
void fn_KnockBack(ObjRef boss, const MATH_Vector& from, float distance)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Charges still to run mean the hit interrupts them, so the camera is told that they end here.
    if (Get(self, mi_ChargesLeft) > 0)
    {
        fn_Camera_Event(boss, kCameraChargesEnd);
    }
    ActivateEntry(self, kKnockBackEntry);
    fn_Trail_StopAll(boss);
    const MATH_Vector position = Get(self, mv_Position);
    MATH_Vector destination = COL_Add(position, COL_Mul(NormalizedXYOrZero(COL_Sub(position, from)), distance));
    // The height comes from the post, not from the boss, so repeated knock-backs do not add up in
    // height.
    destination.z = Get(self, mv_Post).z + 2.0f;
    Set(self, mv_Destination, destination);
    AI_Act_SetAction(frame.object(), kActionKnockBack);
    SwitchTrack2(kKnockBackFunction);
}

// Scales the base by a random factor from 0.5 to 1.5 and adds the current time, so that attacks do
// not fall into a fixed rhythm.
void fnf_Delay(ObjRef boss, float* out, float base)
{
    Procedure frame(boss, kModel);
    const float now = frame.instance() ? Get(frame.instance(), mf_Now) : 0.0f;
    *out = now + base * AI_Rand_Float(0.5f, 1.5f);
}

// Clearing mi_HitLanded lets the new attack hit once. The new mf_EngageTime also makes the boss
// answer no to are-you code 2 until that time comes.
void fn_Attack_Start(ObjRef boss, std::int32_t action)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Rearm(boss, self, mf_EngageTime, kRowEngage);
    Set(self, mi_HitLanded, 0);
    AI_Act_SetAction(frame.object(), action);
}

// Takes the first rule that applies: too long out of reach, too long close, a close attack, a
// turn, then the timed attacks. Bits of kinds allow the later rules: 4 for close attacks and
// turns, 2 for attack 11, 1 for attack 12 and 8 for action 14.
void fn_Attack_Choose(ObjRef boss, std::int32_t kinds)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const float dt = Get(self, mf_FrameTime);
    const float distSq = Get(self, mf_TargetDistSq);
    // Counted before the exits below, so time within 5 units also adds up while no choice may be
    // made. One call with the target farther away starts it again from 0.
    Set(self, mf_CloseTime, distSq < 25.0f ? Get(self, mf_CloseTime) + dt : 0.0f);
    const MATH_Vector position = Get(self, mv_Position);
    const MATH_Vector sight = Get(self, mv_Sight);
    MATH_Vector toPost = COL_Sub(Get(self, mv_Post), position);
    const float postLength = std::sqrt(COL_LengthSq(toPost));
    // Normalized here, so 0.8 is a true cosine: the post must lie within about 37 degrees of the
    // sight.
    const bool facesPost = postLength > 0.0f && COL_Dot(COL_Mul(toPost, 1.0f / postLength), sight) > 0.8f;
    if (ItemFlag(self, kItemNoChoice) || AI_Ani_HasSecondaryIndex(object) != 0)
    {
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    std::int32_t near = 0;
    std::int32_t high = 0;
    fni_ActorComm_Ask(boss, &near, target, 14, kAreYou, 0);
    fni_ActorComm_Ask(boss, &high, target, 1, kPositionState, 0);
    const bool reachable = near == 1 && high == 0;
    // Same argument order as in fn_Steer, so a positive angle belongs with a positive lean.
    const float angle = SignedAngle(COL_Sub(Get(self, mv_TargetPos), position), sight, MATH_ZAxis);
    const float now = Get(self, mf_Now);
    const bool leaning = Get(self, mi_Leaning) != 0;
    const float lean = Get(self, mf_Lean);
    // Ignores kinds, the timer and the facing, so a target that keeps out of reach still draws
    // attack 12.
    if (Get(self, mf_OutOfReach) > 2.0f)
    {
        Rearm(boss, self, mf_NextAttack12, kRowDelay12);
        StartAction(boss, self, 12, 0.0f);
        return;
    }
    if (Get(self, mf_CloseTime) > 10.0f)
    {
        for (const std::int32_t entry : kFacePostEntries)
        {
            ActivateEntry(self, entry);
        }
        SetModifierValue(object, 4);
        fn_GoToPost(boss);
        return;
    }
    // Reaches 7 units and 135 degrees to either side. The return below holds even when no attack
    // starts, so a target in this area keeps the turns and timed attacks back while the lean
    // builds up.
    if ((kinds & 4) != 0 && reachable && std::fabs(angle) < 2.356194f && distSq < 49.0f)
    {
        // Within 30 degrees the straight attack needs an upright boss. From 30 to 70 degrees it is
        // 8 or 7, beyond that 10 or 9, and these need a lean already on the target's side. At 0.8
        // radians with a lean of 0.3, attack 8 starts.
        if (std::fabs(angle) < 0.523599f)
        {
            if (!leaning)
            {
                StartAction(boss, self, 6, 0.0f);
            }
        }
        else if (angle >= 0.523599f && angle < 1.22173f)
        {
            if (leaning && lean > 0.0f)
            {
                StartAction(boss, self, 8, 1.0f);
            }
        }
        else if (angle > -1.22173f && angle <= -0.523599f)
        {
            if (leaning && lean < 0.0f)
            {
                StartAction(boss, self, 7, -1.0f);
            }
        }
        else if (angle >= 1.22173f)
        {
            if (leaning && lean > 0.0f)
            {
                StartAction(boss, self, 10, 1.0f);
            }
        }
        else if (leaning && lean < 0.0f)
        {
            StartAction(boss, self, 9, -1.0f);
        }
        return;
    }
    // Behind 130 degrees the boss turns instead. The ranges overlap up to 135: a reachable target
    // at 132 degrees is attacked within 7 units and turned to beyond them.
    if ((kinds & 4) != 0 && (angle <= -2.268928f || angle >= 2.268928f))
    {
        const bool left = angle <= -2.268928f;
        if (leaning && (left ? lean < 0.0f : lean > 0.0f))
        {
            Set(self, mf_LeanTarget, 0.0f);
            AI_Act_SetAction(object, left ? kActionTurnLeft : kActionTurnRight);
        }
        return;
    }
    if (!leaning)
    {
        // Attack 11 is tried before 12, so when both are due and allowed, 12 waits for a later
        // call.
        if ((kinds & 2) != 0 && now > Get(self, mf_NextAttack11) && facesPost)
        {
            Rearm(boss, self, mf_NextAttack11, kRowDelay11);
            StartAction(boss, self, 11, 0.0f);
        }
        else if ((kinds & 1) != 0 && now > Get(self, mf_NextAttack12) && facesPost)
        {
            Rearm(boss, self, mf_NextAttack12, kRowDelay12);
            StartAction(boss, self, 12, 0.0f);
        }
    }
    // Asks for the target ahead instead of the post. The action is set directly, which leaves
    // mf_EngageTime and mi_HitLanded as they were.
    if ((kinds & 8) != 0 && !leaning && now > Get(self, mf_NextAction14) && Get(self, mf_TargetAhead) > 0.8f)
    {
        Rearm(boss, self, mf_NextAction14, kRowDelay14);
        Set(self, mf_LeanTarget, 0.0f);
        AI_Act_SetAction(object, kActionThrow);
    }
}

void fn_Sweep_SetWeapon(ObjRef boss, std::int32_t weapon)
{
    Procedure frame(boss, kModel);
    if (AI_Instance* self = frame.instance())
    {
        Set(self, mi_SweepWeapon, weapon);
    }
}

// Tests the area the weapon covered since the last call, so a fast swing cannot pass through the
// target between two frames. The quad joins the stored segment to the present one; the early exits
// leave the stored segment untouched.
void fn_Sweep_Test(ObjRef boss)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    const std::int32_t w = Get(self, mi_SweepWeapon);
    if (!ValidWeapon(w) || Get(self, mi_HitLanded) != 0)
    {
        return;
    }
    const auto index = static_cast<std::uint32_t>(w);
    OBJ_GameObject* first = Channel(object, GetAt(self, mai_SweepChannelB, index));
    OBJ_GameObject* second = Channel(object, GetAt(self, mai_SweepChannelA, index));
    const ObjRef target = Get(self, mo_Target);
    OBJ_GameObject* victim = ObjectOf(target);
    if (!first || !second || !victim)
    {
        return;
    }
    MATH_Vector a{};
    MATH_Vector b{};
    AI_Obj_GetPosition(first, &a);
    AI_Obj_GetPosition(second, &b);
    Lengthen(&a, &b, 0.4f);
    std::int32_t high = 0;
    fni_ActorComm_Ask(boss, &high, target, 1, kPositionState, 0);
    // Both ends are brought to one height over the post, which makes the test flat. The target's
    // answer picks 0.2 or 1.2.
    a.z = b.z = Get(self, mv_Post).z + (high == 1 ? 0.2f : 1.2f);
    const MATH_Vector previousStart = Get(self, mv_SweepStart);
    // A zero start means no earlier segment: the first call of a sweep only records, and testing
    // starts with the second.
    const bool swept = previousStart.x != 0.0f || previousStart.y != 0.0f || previousStart.z != 0.0f;
    if (swept && AI_Col_TestQuadZone(previousStart, Get(self, mv_SweepEnd), a, b, victim, kTargetZone) != 0)
    {
        // Latched before the damage is looked at, so a weapon with damage 0 also counts as landed
        // and the attack cannot hit twice.
        Set(self, mi_HitLanded, 1);
        float damage = static_cast<float>(GetAt(self, mai_WeaponDamage, index));
        std::int32_t answer = 0;
        fni_ActorComm_Ask(boss, &answer, target, 1, kAreYou, 0);
        AI_Message hurt{};
        hurt.id = kHurtId;
        hurt.sender = boss;
        const MATH_Vector sight3 = COL_Mul(Get(self, mv_Sight), 3.0f);
        const bool backhand = ItemFlag(self, kItemBackhand);
        hurt.i1 = backhand ? 0xD014 : 0xC814;
        // The direction is three parts sight and one part sideways, with the side following the
        // swing.
        hurt.vec2 = backhand ? COL_Sub(sight3, Get(self, mv_AxisX)) : COL_Add(sight3, Get(self, mv_AxisX));
        if (w == 2)
        {
            hurt.i1 += answer == 1 ? 0 : 0x100300;
        }
        else if (w <= 1)
        {
            hurt.i1 += answer == 1 ? 0x100300 : 0x100100;
            damage = answer == 1 ? 1.0f : damage;
        }
        else
        {
            hurt.i1 += 0x100300;
        }
        if (damage != 0.0f)
        {
            hurt.f1 = damage;
            AI_Msg_Send(victim, &hurt);
        }
    }
    Set(self, mv_SweepStart, a);
    Set(self, mv_SweepEnd, b);
}

// Gives the part's entry from mai_PartEffect, not its index. Missing parts are passed over, and of
// two equally near parts the first wins.
void fni_NearestPart(ObjRef boss, std::int32_t* out, const MATH_Vector& point)
{
    Procedure frame(boss, kModel);
    const AI_Instance* self = frame.instance();
    *out = kNoPart;
    if (!self)
    {
        return;
    }
    float best = 9999999.0f;
    for (std::uint32_t i = 0; i < kWeapons; ++i)
    {
        OBJ_GameObject* part = ObjectOf(GetAt(self, mao_Part, i));
        if (!part)
        {
            continue;
        }
        MATH_Vector at{};
        AI_Obj_GetPosition(part, &at);
        if (const float d = COL_LengthSq(COL_Sub(at, point)); d < best)
        {
            best = d;
            *out = GetAt(self, mai_PartEffect, i);
        }
    }
}

// Takes off hit points, asks for a phase change when a threshold is crossed and picks the
// reaction. The answer is 0, or 5 when an ordinary hit finds no part.
void fni_Hurt(ObjRef boss, std::int32_t* out, const AI_Message& hurt)
{
    Procedure frame(boss, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const bool special = (hurt.i1 & 0xF) == kSpecialHit;
    float distance = 0.0f;
    std::int32_t entry = kNoPart;
    float hp = Get(self, mf_HitPoints);
    if (special)
    {
        // Bits 14 and 15 hold the size: 0xC002 is a special hit of size 3, which costs 200 and
        // pushes 16 units. Sizes 0 and 1 share the smallest values.
        const std::int32_t size = (hurt.i1 >> 14) & 3;
        const float damage = size == 3 ? 200.0f : size == 2 ? 120.0f : 70.0f;
        distance = size == 3 ? 16.0f : size == 2 ? 8.0f : 4.0f;
        hp -= damage;
    }
    else
    {
        // An ordinary hit is placed by the target, one unit above its position, since the
        // message's own point is not used.
        fni_NearestPart(boss, &entry, COL_Add(Get(self, mv_TargetPos), MATH_Vector{0.0f, 0.0f, 1.0f}));
        if (entry == kNoPart)
        {
            *out = kAnswerNoPart;
            return;
        }
        hp -= ItemFlag(self, kItemSpecialMode) ? 3.0f : 10.0f;
    }
    Set(self, mf_HitPoints, hp);
    const std::int32_t phase = Get(self, mi_Phase);
    // The change is only requested here. In phase 0 a hit of 10 at 405 leaves 395 and raises it;
    // during the charges nothing is raised, and the first later hit still below the threshold does
    // it.
    if (Get(self, mi_ChargesLeft) <= 0 && ((phase == 0 && hp < 400.0f) || (phase == 1 && hp < 150.0f)))
    {
        Set(self, mi_PhaseChange, 1);
    }
    if (special || hp <= 0.0f)
    {
        fn_KnockBack(boss, PositionOf(hurt.sender), distance);
    }
    else
    {
        ActivateEntry(self, entry);
    }
}

// Passes quietly over a channel of -1, so a weapon may have one trail or none.
void fn_Trail_SetChannel(ObjRef boss, std::int32_t channel, std::int32_t on)
{
    Procedure frame(boss, kModel);
    if (OBJ_GameObject* object = Channel(frame.object(), channel))
    {
        AI_Mdf_EnableType9(object, 0, on);
    }
}

void fn_Trail_Set(ObjRef boss, std::int32_t weapon, std::int32_t on)
{
    Procedure frame(boss, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || !ValidWeapon(weapon))
    {
        return;
    }
    const auto index = static_cast<std::uint32_t>(weapon);
    fn_Trail_SetChannel(boss, GetAt(self, mai_TrailChannelB, index), on);
    fn_Trail_SetChannel(boss, GetAt(self, mai_TrailChannelA, index), on);
}

void fn_Trail_StopAll(ObjRef boss)
{
    for (std::int32_t w = 0; w < static_cast<std::int32_t>(kWeapons); ++w)
    {
        fn_Trail_Set(boss, w, 0);
    }
}

// The native call takes a disabled flag, so the switch is inverted: on 0 disables the modifiers.
void fn_HeadModifiers(ObjRef boss, std::int32_t on)
{
    Procedure frame(boss, kModel);
    if (OBJ_GameObject* head = AI_Ani_GetChannelObject(frame.object(), kBossCombatHeadChannel))
    {
        AI_Mdf_SetDisabled(head, kHeadModifierType, kAllKeys, on == 0 ? 1 : 0);
    }
}

void fn_Effect(ObjRef boss, std::int32_t code)
{
    Procedure frame(boss, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Codes below 1000 are entries of the boss itself and end here; only higher ones reach the
    // feedback messages.
    if (code < 1000)
    {
        ActivateEntry(self, code);
        return;
    }
    if ((code & 0x3E9) != 0)
    {
        SetModifierValue(frame.object(), 10);
        SendFeedback(12, 0.0f, 0.0f, boss);
    }
    if ((code & 0x3EF) != 0)
    {
        const float length = (code & 0x3EC) != 0 ? 180.0f : (code & 0x3EA) != 0 ? 20.0f : 80.0f;
        SendFeedback(50, 0.15f, length, kNoObject);
    }
}

// Needs no variables of the boss, so the frame is opened without the model. The camera's reply is
// dropped.
void fn_Camera_Event(ObjRef boss, std::int32_t code)
{
    Procedure frame(boss);
    AI_Message request{};
    request.id = code;
    request.sender = boss;
    AI_Message reply{};
    Camera::fnm_ProcessRequest(Keys()[kCameraManager], &reply, &request);
}

} // namespace scripts::Horde_Boss
