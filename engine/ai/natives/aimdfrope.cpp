/*
 * Finds the rope that a game object belongs to and runs one operation on it for a script native. A
 * native passes through OnRope, OnRopeOrOwn or WithObject, which look the rope up and give a zero
 * result without one, and then reaches a small adapter or an MDF_Rope function directly. The state
 * lives in the MDF_RopeData record; nothing is kept here between calls. Setting the grab distance
 * is worked out here in full: it moves a segment, then reassigns which segments are held and
 * following. The table at the end ties native ids to the handlers.
 */
#include "engine/ai/natives/aimdfrope.h"

#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aimdfframe.h"
#include "engine/base/vec3.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/rope.h"
#include "engine/modifiers/vectorops.h"
#include "engine/world/gameobject.h"

#include <cmath>

namespace
{
// The father's rope wins: an object that hangs in one rope and also carries a rope modifier of its
// own reaches the father's.
MDF_RopeData* RopeWithFallback(const OBJ_GameObject* object)
{
    MDF_RopeData* rope = AI_Mdf_FatherRope(object);
    return rope ? rope : AI_Mdf_FindRope(object);
}

// The operation is a template argument, so an MDF_Rope function whose first parameter is the rope
// can be named directly, and an adapter is needed only where the parameters or the result differ.
template <auto Operation, typename... A> auto OnRope(OBJ_GameObject* object, A... args)
{
    return AI_Mdf_OnRecord<AI_Mdf_FatherRope, Operation, A...>(object, args...);
}
template <auto Operation, typename... A> auto OnRopeOrOwn(OBJ_GameObject* object, A... args)
{
    return AI_Mdf_OnRecord<RopeWithFallback, Operation, A...>(object, args...);
}

// The operations that take the object itself as well.
template <auto Operation, typename... A> auto WithObject(OBJ_GameObject* object, A... args)
{
    // AI_Mdf_OnRecord hands an operation the record and the arguments but not the object, so the
    // lookup and the null test are repeated here.
    MDF_RopeData* rope = AI_Mdf_FatherRope(object);
    using R = decltype(Operation(rope, object, args...));
    if (!rope)
    {
        // For an operation without a result R is void, and returning R() is still valid, so one
        // template serves both kinds.
        return R();
    }
    return Operation(rope, object, args...);
}

// Natives take vectors by value while the rope functions take pointers. The address passed on is
// that of this call's own copy, which ends with the call; the other vector adapters below work the
// same way.
void Grab(MDF_RopeData* rope, const OBJ_GameObject* object, MATH_Vector direction)
{
    MDF_Rope_Grab(rope, object, &direction);
}

void AddAcceleration(MDF_RopeData* rope, const OBJ_GameObject* object, MATH_Vector v)
{
    MDF_Rope_AddAcceleration(rope, object, &v);
}

OBJ_GameObject* FindHolder(MDF_RopeData* rope, const OBJ_GameObject* object)
{
    // The call needs somewhere to put the index; only the holder goes back to the script, so the
    // index is dropped.
    std::uint32_t index = 0;
    return MDF_Rope_FindHolder(rope, object, &index);
}

void ProjectAndGrab(MDF_RopeData* rope, MATH_Vector point, MATH_Vector direction)
{
    MDF_Rope_ProjectAndGrab(rope, &point, &direction);
}

void SetupPush(MDF_RopeData* rope, MATH_Vector direction, float total, float push)
{
    MDF_Rope_SetupPush(rope, &direction, total, push);
}

float GrabDistance(MDF_RopeData* rope)
{
    return rope->grabDistance;
}

// Computed from the nominal segment length, not measured between the current positions: 10
// segments of 0.5 give 5.0 however the rope is bent.
float Length(MDF_RopeData* rope)
{
    return rope->segmentLength * static_cast<float>(rope->segmentCount);
}
std::int32_t PushActive(MDF_RopeData* rope)
{
    // The masked bit is returned as it is, not reduced to 1, so callers must test for non-zero.
    return static_cast<std::int32_t>(rope->flags & MDF_ROPE_SPIN);
}

std::int32_t SwingCrossing(MDF_RopeData* rope)
{
    return static_cast<std::int32_t>(rope->swing.turned);
}

float SwingAmplitude(MDF_RopeData* rope)
{
    return rope->swing.amplitude;
}

float SwingRamp(MDF_RopeData* rope)
{
    return rope->swing.envelope;
}

void SetSwingAmplitude(MDF_RopeData* rope, float value)
{
    rope->swing.amplitude = value;
}

// The value goes into the period field unscaled, so that field holds a quarter period when the
// caller passes one.
void SetSwingQuarterPeriod(MDF_RopeData* rope, float value)
{
    rope->swing.period = value;
}

float SwingRatio(MDF_RopeData* rope)
{
    const PhaseTrack& swing = rope->swing;
    // While the envelope is below 1 the reachable amplitude is scaled down with it. With value 1,
    // amplitude 4 and envelope 0.5 the divisor is 2 and the ratio 0.5; with the envelope at 1 the
    // divisor is 4 and the ratio 0.25. The sign rule is applied to that quotient.
    const float divisor = swing.envelope < 1.0f ? swing.envelope * swing.amplitude : swing.amplitude;
    return divisor != 0.0f ? MDF_Rope_BySignRule(rope, swing.value / divisor) : 0.0f;
}

std::int32_t IsSettled(MDF_RopeData* rope, float threshold)
{
    return MDF_Rope_IsSettled(rope, threshold) ? 1 : 0;
}

// The index of the first held segment, the segment count without one.
std::uint32_t HeldIndex(const MDF_RopeData* rope)
{
    // The scan starts at index 0, so the lowest held segment wins. The segment count as a result
    // is no valid index, and the caller must test for it before using it.
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        if (rope->segments[i].kind == MDF_RS_HELD)
        {
            return i;
        }
    }
    return rope->segmentCount;
}

// The held segment and one adjacent follower are let go; the new held segment takes as many followers
// before it as the old one had segments before it.
void MoveHold(MDF_RopeData* rope, std::uint32_t from, std::uint32_t to)
{
    // Precondition: to is below the segment count, since s[to] is written without a test. With
    // from 3 and to 5, segment 3 is let go, segment 2 too if it follows, then 5 becomes held and
    // 4, 3 and 2 become followers.
    MDF_RopeSegment* s = rope->segments;
    const std::uint32_t count = rope->segmentCount;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (s[i].kind == MDF_RS_HELD)
        {
            s[i].kind = MDF_RS_FREE;
            // The neighbour before the held segment is preferred; the one after it is looked at
            // only when the one before is no follower. The bounds tests keep both accesses inside
            // the array at the rope's ends.
            if (i > 0 && s[i - 1].kind == MDF_RS_FOLLOWER)
            {
                s[i - 1].kind = MDF_RS_FREE;
            }
            else if (i + 1 < count && s[i + 1].kind == MDF_RS_FOLLOWER)
            {
                s[i + 1].kind = MDF_RS_FREE;
            }
        }
        // Although the kind is overwritten after the loop, this matters when the old held segment
        // is at to + 1: the new one is already free when the next pass looks for a follower before
        // it, so that pass goes on to the segment after it.
        if (i == to && (s[i].kind == MDF_RS_FREE || s[i].kind == MDF_RS_FOLLOWER))
        {
            s[i].kind = MDF_RS_FREE;
        }
    }
    s[to].kind = MDF_RS_HELD;
    // Stopping at to as well as at from keeps the unsigned index from going below 0: from 3 to 1
    // marks only segment 0. The earlier kind of these segments is overwritten whatever it was.
    for (std::uint32_t n = 1; n <= from && n <= to; ++n)
    {
        s[to - n].kind = MDF_RS_FOLLOWER;
    }
}
} // namespace

MDF_RopeData* AI_Mdf_FindRope(const OBJ_GameObject* object)
{
    const MDF_Modifier* m = MDF_FindModifier(object, MDF_TYPE_ROPE, 1, 0);
    return m ? static_cast<MDF_RopeData*>(m->data) : nullptr;
}

MDF_RopeData* AI_Mdf_FatherRope(const OBJ_GameObject* object)
{
    // An object may lack its base or its hierarchy part, so each link is tested before the next
    // one is followed.
    if (!object || !object->base || !object->base->hierarchy)
    {
        return nullptr;
    }
    const OBJ_GameObject* father = object->base->hierarchy->initialFather;
    // The modifier search is made only on a father whose flags announce extended data.
    if (!father || !(father->identityFlags & OBJ_ID_EXTENDED_DATA))
    {
        return nullptr;
    }
    return AI_Mdf_FindRope(father);
}

OBJ_GameObject* AI_Mdf_GetStrandOwner(OBJ_GameObject* object)
{
    const MDF_RopeData* rope = RopeWithFallback(object);
    return rope ? rope->owner : nullptr;
}

std::int32_t AI_Mdf_IsStrandGrabbable(OBJ_GameObject* object)
{
    return RopeWithFallback(object) ? 1 : 0;
}

void AI_Mdf_GrabRope(OBJ_GameObject* object, MATH_Vector direction)
{
    WithObject<Grab>(object, direction);
}

float AI_Mdf_GetRopeGrabDistance(OBJ_GameObject* object)
{
    return OnRope<GrabDistance>(object);
}

void AI_Mdf_SetRopeGrabDistance(OBJ_GameObject* object, float distance)
{
    MDF_RopeData* rope = AI_Mdf_FatherRope(object);
    // The comparisons are negated on purpose: a NaN distance or segment length fails them too and
    // is turned away here, before the division.
    if (!rope || !rope->segments || !rope->owner || !rope->owner->matrices || !(distance >= 0.0f) ||
        !(rope->segmentLength > 0.0f))
    {
        return;
    }
    const float length = rope->segmentLength;
    // The quotient is capped before the conversion, because a huge or infinite float cannot be
    // converted to an integer with a defined result. The cap of 4.0e9 still fits an unsigned
    // 32-bit index.
    const std::int64_t f = static_cast<std::int64_t>(std::trunc(std::fmin(distance / length, 4.0e9f)));
    const std::uint32_t held = HeldIndex(rope);
    // Repeating the stored distance does nothing, so the segment is not put back on the line by
    // it. A rope without a held segment gives no direction, and an index at or past the segment
    // count has no segment to move to.
    if (distance == rope->grabDistance || held == rope->segmentCount || f >= rope->segmentCount)
    {
        return;
    }
    const auto to = static_cast<std::uint32_t>(f);
    const MATH_Matrix* placement = rope->owner->matrices;
    // The root is the translation row of the owner's matrix.
    const MATH_Vector root = {placement->m[3][0], placement->m[3][1], placement->m[3][2]};
    // The direction must be read from the old held segment before anything is written, since the
    // target may be that same segment.
    MATH_Vector u = *MDF_Rope_Position(&rope->segments[held]) - root;
    // A zero vector has no direction to normalize; the negated test also stops a NaN length.
    if (!(MDF_Length(u) > 0.0f))
    {
        return;
    }
    MATH_Vec3Normalize(&u);
    // Segment i belongs i + 1 lengths from the root. With length 100 and distance 250 the index is
    // 2 and the point lies 300 from the root, so the distance is rounded to whole segments.
    const MATH_Vector point = root + u * (static_cast<float>(to + 1) * length);
    MDF_RopeSegment& target = rope->segments[to];
    *MDF_Rope_Position(&target) = point;
    // The previous position is set to the same point, so the jump does not remain as a difference
    // between the two.
    target.previous = point;
    // The requested distance is stored, not the rounded one (250 in the example above), which is
    // what the equality test compares with next time.
    rope->grabDistance = distance;
    // Within the same segment only the position changes and the kinds stay as they are.
    if (to != held)
    {
        MoveHold(rope, held, to);
    }
}

float AI_Mdf_GetStrandLength(OBJ_GameObject* object)
{
    return OnRopeOrOwn<Length>(object);
}

void AI_Mdf_SetRopeSegmentKindBits(OBJ_GameObject* object, std::int32_t index, std::int32_t bits, std::int32_t on)
{
    MDF_RopeData* rope = RopeWithFallback(object);
    // The sign is tested before the cast, because -1 would otherwise become 4294967295. The upper
    // bound is not tested here.
    if (rope && index >= 0)
    {
        MDF_Rope_SetSegmentKindBits(rope, static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(bits), on);
    }
}

void AI_Mdf_SetRopeSegmentPosition(OBJ_GameObject* object, std::int32_t index, MATH_Vector position)
{
    MDF_RopeData* rope = RopeWithFallback(object);
    if (rope && index >= 0)
    {
        MDF_Rope_SetSegmentPosition(rope, static_cast<std::uint32_t>(index), &position);
    }
}

float AI_Mdf_GetRopeSwingRatio(OBJ_GameObject* object)
{
    return OnRope<SwingRatio>(object);
}

void AI_Mdf_FatherStrandProject(OBJ_GameObject* object, MATH_Vector point, MATH_Vector direction)
{
    OnRope<ProjectAndGrab>(object, point, direction);
}

void AI_Mdf_HangRope(OBJ_GameObject* object, float rate)
{
    OnRope<MDF_Rope_Hang>(object, rate);
}

void AI_Mdf_ReleaseRope(OBJ_GameObject* object)
{
    OnRope<MDF_Rope_Release>(object);
}

void AI_Mdf_FatherStrandReset(OBJ_GameObject* object)
{
    OnRope<MDF_Rope_Reset>(object);
}

// out is written even without a rope, then with the zero vector, so it must not be null.
void AI_Mdf_GetRopeHangPoint(OBJ_GameObject* object, float step, MATH_Vector* out)
{
    *out = OnRope<MDF_Rope_GetHangPoint>(object, step);
}

void AI_Mdf_StartRopeSwing(OBJ_GameObject* object, std::int32_t direction, float rampTime, float initialRamp,
                           float quarterPeriod)
{
    OnRope<MDF_Rope_StartSwing>(object, direction, rampTime, initialRamp, quarterPeriod);
}

void AI_Mdf_EaseRopeSwing(OBJ_GameObject* object, float value)
{
    OnRope<MDF_Rope_EaseSwing>(object, value);
}

void AI_Mdf_SetupRopePush(OBJ_GameObject* object, MATH_Vector direction, float total, float push)
{
    OnRope<SetupPush>(object, direction, total, push);
}

void AI_Mdf_SetRopePivotBelowRoot(OBJ_GameObject* object, float distance)
{
    OnRope<MDF_Rope_SetPivotBelowRoot>(object, distance);
}

// on is passed through as the script's integer and is not reduced to 0 or 1 here.
void AI_Mdf_SetRopeFrozen(OBJ_GameObject* object, std::int32_t on)
{
    OnRope<MDF_Rope_SetFrozen>(object, on);
}

std::int32_t AI_Mdf_IsRopeSettled(OBJ_GameObject* object, float threshold)
{
    return OnRope<IsSettled>(object, threshold);
}

std::int32_t AI_Mdf_IsRopePushActive(OBJ_GameObject* object)
{
    return OnRope<PushActive>(object);
}

float AI_Mdf_GetRopeSwingRate(OBJ_GameObject* object)
{
    return OnRope<MDF_Rope_GetSwingRate>(object);
}

std::int32_t AI_Mdf_GetRopeSwingCrossing(OBJ_GameObject* object)
{
    return OnRope<SwingCrossing>(object);
}

float AI_Mdf_GetRopeSwingAmplitude(OBJ_GameObject* object)
{
    return OnRope<SwingAmplitude>(object);
}

float AI_Mdf_GetRopeSwingRamp(OBJ_GameObject* object)
{
    return OnRope<SwingRamp>(object);
}

void AI_Mdf_SetRopeSwingAmplitude(OBJ_GameObject* object, float value)
{
    OnRope<SetSwingAmplitude>(object, value);
}

void AI_Mdf_SetRopeSwingQuarterPeriod(OBJ_GameObject* object, float value)
{
    OnRope<SetSwingQuarterPeriod>(object, value);
}

void AI_Mdf_SetRopeSpinGain(OBJ_GameObject* object, float gain)
{
    OnRope<MDF_Rope_SetSpinGain>(object, gain);
}

float AI_Mdf_GetRopeSpinSpeed(OBJ_GameObject* object)
{
    return OnRope<MDF_Rope_GetSpinSpeed>(object);
}

void AI_Mdf_AddRopeAcceleration(OBJ_GameObject* object, MATH_Vector acceleration)
{
    WithObject<AddAcceleration>(object, acceleration);
}

std::int32_t AI_Mdf_FindRopeFixedBelow(OBJ_GameObject* object)
{
    return WithObject<MDF_Rope_FindFixedBelow>(object);
}

OBJ_GameObject* AI_Mdf_FindRopeHolder(OBJ_GameObject* object)
{
    return WithObject<FindHolder>(object);
}

std::int32_t AI_Mdf_RopeStubA(OBJ_GameObject*)
{
    return 0;
}

std::int32_t AI_Mdf_RopeStubB(OBJ_GameObject*, MATH_Vector)
{
    return 0;
}

// A handler that gives its vector through a trailing out pointer needs AI_Col_FreeVectorNative;
// the others use AI_Col_FreeNative. The ids are not in ascending order.
const AI_NativeRow AI_MdfRopeRows[] = {
    {15712, AI_Col_FreeNative<AI_Mdf_GrabRope>},
    {15776, AI_Col_FreeNative<AI_Mdf_FatherStrandProject>},
    {15784, AI_Col_FreeNative<AI_Mdf_SetRopeGrabDistance>},
    {15783, AI_Col_FreeNative<AI_Mdf_GetRopeGrabDistance>},
    {15782, AI_Col_FreeNative<AI_Mdf_HangRope>},
    {15718, AI_Col_FreeNative<AI_Mdf_ReleaseRope>},
    {15713, AI_Col_FreeNative<AI_Mdf_FatherStrandReset>},
    {15779, AI_Col_FreeVectorNative<AI_Mdf_GetRopeHangPoint>},
    {15603, AI_Col_FreeNative<AI_Mdf_StartRopeSwing>},
    {15709, AI_Col_FreeNative<AI_Mdf_EaseRopeSwing>},
    {15711, AI_Col_FreeNative<AI_Mdf_SetupRopePush>},
    {15780, AI_Col_FreeNative<AI_Mdf_SetRopePivotBelowRoot>},
    {15732, AI_Col_FreeNative<AI_Mdf_SetRopeFrozen>},
    {15731, AI_Col_FreeNative<AI_Mdf_IsRopeSettled>},
    {15714, AI_Col_FreeNative<AI_Mdf_IsRopePushActive>},
    {15708, AI_Col_FreeNative<AI_Mdf_GetRopeSwingRate>},
    {15710, AI_Col_FreeNative<AI_Mdf_GetRopeSwingCrossing>},
    {15605, AI_Col_FreeNative<AI_Mdf_GetRopeSwingRatio>},
    {15604, AI_Col_FreeNative<AI_Mdf_GetRopeSwingAmplitude>},
    {15606, AI_Col_FreeNative<AI_Mdf_GetRopeSwingRamp>},
    {15777, AI_Col_FreeNative<AI_Mdf_SetRopeSwingAmplitude>},
    {15778, AI_Col_FreeNative<AI_Mdf_SetRopeSwingQuarterPeriod>},
    {15730, AI_Col_FreeNative<AI_Mdf_SetRopeSpinGain>},
    {15733, AI_Col_FreeNative<AI_Mdf_GetRopeSpinSpeed>},
    {15734, AI_Col_FreeNative<AI_Mdf_AddRopeAcceleration>},
    {15717, AI_Col_FreeNative<AI_Mdf_FindRopeFixedBelow>},
    {15720, AI_Col_FreeNative<AI_Mdf_FindRopeHolder>},
    {15719, AI_Col_FreeNative<AI_Mdf_GetStrandLength>},
    {15775, AI_Col_FreeNative<AI_Mdf_SetRopeSegmentKindBits>},
    {15796, AI_Col_FreeNative<AI_Mdf_SetRopeSegmentPosition>},
    {15715, AI_Col_FreeNative<AI_Mdf_RopeStubA>},
    {15716, AI_Col_FreeNative<AI_Mdf_RopeStubB>},
};
// Taken from the array itself, so a new row is counted without another edit. It has to stand here
// because the header declares the array without a size.
const std::size_t AI_MdfRopeRowCount = sizeof AI_MdfRopeRows / sizeof AI_MdfRopeRows[0];
