// Hanging on a rope and swinging it: grabs, the held segment on its circle about the pivot, followers,
// pushes that spin the rope, and the accessors of the rope natives.
#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixorient.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/modifiers/rope.h"
#include "engine/modifiers/vectorops.h"
#include "engine/sound/soundglue.h"
#include "engine/world/gameobject.h"

#include <cmath>

namespace
{
// A push turns the rope by at most this angle: Spin cuts off any step that would carry the spin
// angle past it, in either direction.
constexpr float kHalfPi = 1.5707964f;
constexpr float kEaseRampTime = 5.5f;
constexpr int kSoundChannel = 2;

// The result points into the object's live matrix, so a write through it moves the object. Neither
// the object nor its matrices may be null.
MATH_Vector* Translation(OBJ_GameObject* object)
{
    return reinterpret_cast<MATH_Vector*>(&object->matrices->m[3][0]);
}

MATH_Vector Row(const MATH_Matrix* m, int r)
{
    return {m->m[r][0], m->m[r][1], m->m[r][2]};
}

MATH_Vector Normalised(const MATH_Vector& v)
{
    const float length = MDF_Length(v);
    // A zero length gives the zero vector instead of dividing by zero, so a segment lying on its
    // centre reads as angle 0 in SwingFromSegment.
    return length > 0.0f ? v * (1.0f / length) : MATH_ZeroVector;
}

// asin of a dot product that an owner's scale may carry past 1.
float SafeAsin(float x)
{
    return std::asin(x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x));
}

// The swing's previous value and value from a segment's two positions about a centre.
void SwingFromSegment(MDF_RopeData* rope, MDF_RopeSegment* segment, const MATH_Vector& centre)
{
    const MATH_Vector u = Normalised(segment->previous - centre);
    const MATH_Vector w = Normalised(*MDF_Rope_Position(segment) - centre);
    // The unit offset is turned a quarter about z, so its dot product with the chosen owner axis
    // is the sine of the swing angle. With axis (1, 0, 0) and u = (0, 0.5, -0.866), a is (0.5, 0,
    // 0) and the angle is asin 0.5, about 0.524. The z part is dropped, so a segment straight
    // above or below the centre gives 0.
    const MATH_Vector a{u.y, -u.x, 0.0f};
    const MATH_Vector b{w.y, -w.x, 0.0f};
    const MATH_Vector axis = Row(rope->owner->matrices, (rope->flags & MDF_ROPE_SWING_ABOUT_Y) ? 1 : 0);
    rope->swing.previous = SafeAsin(MDF_Dot(a, axis));
    rope->swing.value = SafeAsin(MDF_Dot(b, axis));
    rope->swing.PhaseFromValue();
}

// The handle is shared with the start sound of StartSwing, so any stored handle other than -1
// keeps this silent.
void HangSound(MDF_RopeData* rope)
{
    // The query is asked with the event id, as the sound layer is given it.
    if (rope->soundHandle == -1 && !SNDG_IsSoundPlaying(static_cast<std::int32_t>(MDF_ROPE_SOUND_HANG)))
    {
        rope->soundHandle = SNDG_PlayEventById(rope->owner, kSoundChannel, MDF_ROPE_SOUND_HANG, 0);
    }
}

MDF_RopeSegment* SegmentOf(MDF_RopeData* rope, const OBJ_GameObject* object)
{
    // Segments without an object store null, so a null argument would otherwise match the first of
    // them.
    if (!object)
    {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        if (rope->segments[i].object == object)
        {
            return &rope->segments[i];
        }
    }
    return nullptr;
}

// Frees the held segment and one neighbouring follower at most: the one before it is preferred,
// and the one after is looked at only when the one before is no follower.
void ReleaseHeld(MDF_RopeData* rope, std::uint32_t i)
{
    MDF_RopeSegment* segments = rope->segments;
    segments[i].kind = MDF_RS_FREE;
    if (i > 0 && segments[i - 1].kind == MDF_RS_FOLLOWER)
    {
        segments[i - 1].kind = MDF_RS_FREE;
    }
    else if (i + 1 < rope->segmentCount && segments[i + 1].kind == MDF_RS_FOLLOWER)
    {
        segments[i + 1].kind = MDF_RS_FREE;
    }
}

// The owner's matrix about the pivot, or about the holder when another object holds the segment.
MATH_Matrix SwingFrame(const MDF_RopeData* rope, OBJ_GameObject* holder)
{
    // Works on a copy: only the translation is replaced, so the owner's axes and scale still shape
    // the swing and the owner itself does not move.
    MATH_Matrix m = *rope->owner->matrices;
    const MATH_Vector centre = holder != rope->owner ? *Translation(holder) : rope->pivot;
    m.m[3][0] = centre.x;
    m.m[3][1] = centre.y;
    m.m[3][2] = centre.z;
    return m;
}

MATH_Vector Along(const MATH_Matrix* m, float z)
{
    const MATH_Vector local{0.0f, 0.0f, z};
    MATH_Vector out;
    MATH_TransformPoint(&out, m, &local);
    return out;
}

// Sets targets only; FollowTargets later moves the followers towards them. The caller must have
// placed the held segment already, since the line from it to the holder gives the direction the
// followers are strung along.
void PlaceFollowers(MDF_RopeData* rope, std::uint32_t i, OBJ_GameObject* holder, float d)
{
    MDF_RopeSegment* segments = rope->segments;
    MATH_Matrix k = *rope->owner->matrices;
    const MATH_Vector up = *Translation(holder) - *MDF_Rope_Position(&segments[i]);
    k.m[2][0] = up.x;
    k.m[2][1] = up.y;
    k.m[2][2] = up.z;
    MATH_MatrixOrthonormalizeKeepZ(&k, false);
    // The test t <= i comes first because i - t is unsigned and would wrap. The walk up the chain
    // ends at the first segment that is no follower.
    for (std::uint32_t t = 1; t <= i && segments[i - t].kind == MDF_RS_FOLLOWER; ++t)
    {
        MDF_RopeSegment& follower = segments[i - t];
        follower.previous = *MDF_Rope_Position(&follower);
        // Distances count back from the held segment. With i = 2 and length 0.5, d is 1.5, so t =
        // 1 lands at -1.0 and t = 2 at -0.5 on the z axis, measured from the owner's translation.
        follower.target = Along(&k, static_cast<float>(t) * rope->segmentLength - d);
    }
}
} // namespace

void MDF_Rope_Grab(MDF_RopeData* rope, const OBJ_GameObject* object, const MATH_Vector* direction)
{
    // With both axis flags cleared, SetupPush takes its branch that picks a new swing axis from
    // the direction and returns before using the two zero times.
    rope->flags &= ~(MDF_ROPE_SWING_ABOUT_Y | MDF_ROPE_SWING_ABOUT_X);
    MDF_Rope_SetupPush(rope, direction, 0.0f, 0.0f);
    MDF_RopeSegment* candidate = nullptr;
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        if (segment.kind == MDF_RS_HELD)
        {
            if (segment.object == object)
            {
                // The object already hangs on this segment, so the grab ends below without
                // touching the pivot, the followers or the swing angle.
                candidate = nullptr;
            }
            else
            {
                // Another held segment is let go during the scan, so it stays released even if the
                // new grab then fails for want of a holder.
                ReleaseHeld(rope, i);
            }
        }
        else if ((segment.kind == MDF_RS_FREE || segment.kind == MDF_RS_FOLLOWER) && object && segment.object == object)
        {
            segment.kind = MDF_RS_FREE;
            candidate = &segment;
        }
    }
    if (!candidate || !candidate->holder)
    {
        return;
    }
    rope->pivot = *Translation(candidate->holder);
    candidate->kind = MDF_RS_HELD;
    // Whatever their kind was, fixed ones included, the segments before the held one now follow
    // it.
    for (MDF_RopeSegment* s = rope->segments; s < candidate; ++s)
    {
        s->kind = MDF_RS_FOLLOWER;
    }
    // Needs the axis flag chosen by SetupPush above, because that decides which owner axis the
    // angle is read against.
    SwingFromSegment(rope, candidate, *Translation(candidate->holder));
}

void MDF_Rope_ProjectAndGrab(MDF_RopeData* rope, const MATH_Vector* point, const MATH_Vector* direction)
{
    const MATH_Vector root = *Translation(rope->owner);
    const MATH_Vector d = *point - root;
    const float a = MDF_Length(d);
    // A point on the root or a rope without length gives no segment to grab.
    if (!(a > 0.0f) || !(rope->segmentLength > 0.0f))
    {
        return;
    }
    const float steps = a / rope->segmentLength;
    // Written as a negated comparison so that a NaN is refused too, before the conversion to an
    // integer. Four segments of 0.5 accept distances below 2.0.
    if (!(steps < static_cast<float>(rope->segmentCount)))
    {
        return;
    }
    const auto n = static_cast<std::uint32_t>(steps);
    // The point is pushed out to the far end of its segment. With length 0.5 and a = 1.2, steps is
    // 2.4, n is 2 and q lies 1.5 from the root, the same (index + 1) * length that PositionHeld
    // uses.
    const MATH_Vector q = root + d * (static_cast<float>(n + 1) * rope->segmentLength / a);
    MDF_RopeSegment& segment = rope->segments[n];
    *MDF_Rope_Position(&segment) = q;
    // Position and previous position agree, so the jump to q does not count as motion.
    segment.previous = q;
    MDF_Rope_Grab(rope, segment.object, direction);
    // Overrides the x and y that Grab took from the holder, so this must follow it; z is left as
    // it was. The exact distance, 1.2 in the example, is kept apart for GetHangPoint.
    rope->pivot.x = q.x;
    rope->pivot.y = q.y;
    rope->grabDistance = a;
    MDF_Rope_Hang(rope, 1.0f);
}

void MDF_Rope_Hang(MDF_RopeData* rope, float rate)
{
    rope->swing.StopFlag();
    // Clearing the free flag lets FollowTargets work again, and the hang-starting flag lets
    // PositionHeld run even while the rope is free or frozen.
    rope->flags = (rope->flags & ~MDF_ROPE_FREE) | MDF_ROPE_HANG_STARTING;
    rope->swing.StartDecay(rate);
    HangSound(rope);
}

// Segment kinds are left alone, unlike in Reset, so a later StartSwing or EaseSwing can pick up
// the same held segment through RecomputeSwing.
void MDF_Rope_Release(MDF_RopeData* rope)
{
    rope->swing.StopFlag();
    rope->flags |= MDF_ROPE_FREE;
    HangSound(rope);
}

void MDF_Rope_Reset(MDF_RopeData* rope)
{
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        // Only held segments and followers are freed; fixed segments and those with a position of
        // their own keep their kind.
        if (segment.kind == MDF_RS_HELD || segment.kind == MDF_RS_FOLLOWER)
        {
            segment.kind = MDF_RS_FREE;
        }
    }
    rope->flags &= ~(MDF_ROPE_SWING_ABOUT_Y | MDF_ROPE_SWING_ABOUT_X | MDF_ROPE_REVERSED | MDF_ROPE_SPIN);
    rope->swing.StopFlag();
    rope->flags |= MDF_ROPE_FREE;
    rope->grabDistance = 0.0f;
}

void MDF_Rope_StartSwing(MDF_RopeData* rope, int direction, float rampTime, float initialRamp, float quarterPeriod)
{
    // A free or stopped swing may no longer match where the segment really is, so its angle is
    // read back from the positions before the new swing is set up.
    if ((rope->flags & MDF_ROPE_FREE) || rope->swing.stopped)
    {
        MDF_Rope_RecomputeSwing(rope);
    }
    rope->swing.Setup(MDF_Rope_BySignRule(rope, static_cast<float>(direction)), rampTime, initialRamp, quarterPeriod);
    rope->soundHandle = SNDG_PlayEventById(rope->owner, kSoundChannel, MDF_ROPE_SOUND_START, 0);
}

void MDF_Rope_EaseSwing(MDF_RopeData* rope, float x)
{
    if (rope->flags & MDF_ROPE_FREE)
    {
        MDF_Rope_RecomputeSwing(rope);
    }
    // Truncation drops the fraction towards zero: 1.7 becomes 1, or -1 when mirrored, and 0.8
    // becomes 0.
    rope->swing.Start(std::trunc(MDF_Rope_BySignRule(rope, x)), kEaseRampTime);
}

// Without a swing axis, the stronger component of the direction picks one. With an axis, a push
// along the same component only sets the reversed flag again, while a push across it starts a
// quarter-turn spin of the rope, which Spin carries out.
void MDF_Rope_SetupPush(MDF_RopeData* rope, const MATH_Vector* direction, float total, float push)
{
    const MATH_Matrix* m = rope->owner->matrices;
    const float o = MDF_Dot(Row(m, 0), *direction);
    const float p = MDF_Dot(Row(m, 1), *direction);
    const auto reversedWhen = [rope](bool negative)
    { rope->flags = negative ? rope->flags | MDF_ROPE_REVERSED : rope->flags & ~MDF_ROPE_REVERSED; };
    const bool reversed = (rope->flags & MDF_ROPE_REVERSED) != 0;
    float c;
    bool positive;
    if (!(rope->flags & (MDF_ROPE_SWING_ABOUT_Y | MDF_ROPE_SWING_ABOUT_X)))
    {
        rope->spinGain = 1.0f;
        // A push along the owner's first axis swings about its second, and the other way round; a
        // tie goes to about-x.
        if (std::fabs(p) < std::fabs(o))
        {
            rope->flags = (rope->flags & ~MDF_ROPE_SWING_ABOUT_X) | MDF_ROPE_SWING_ABOUT_Y;
            reversedWhen(o < 0.0f);
        }
        else
        {
            rope->flags = (rope->flags & ~MDF_ROPE_SWING_ABOUT_Y) | MDF_ROPE_SWING_ABOUT_X;
            reversedWhen(p < 0.0f);
        }
        return;
    }
    if (rope->flags & MDF_ROPE_SWING_ABOUT_Y)
    {
        if (std::fabs(p) < std::fabs(o))
        {
            rope->spinGain = 1.0f;
            reversedWhen(o < 0.0f);
            return;
        }
        c = p;
        // The spin's sign depends on the reversed flag as well as on the push. Swinging about y
        // and not reversed, c = 0.9 spins positively; the about-x case below uses the opposite
        // signs.
        positive = (!reversed && c > 0.0f) || (reversed && c < 0.0f);
    }
    else
    {
        if (std::fabs(o) < std::fabs(p))
        {
            rope->spinGain = 1.0f;
            reversedWhen(p < 0.0f);
            return;
        }
        c = o;
        positive = (reversed && c > 0.0f) || (!reversed && c < 0.0f);
    }
    // Speeding up for push, coasting, then braking for push covers a * push * (total - push),
    // which must equal a quarter turn. With total 1 and push 0.25, a is about 8.38 and the limit
    // 0.262: two ramps of 0.262 plus 0.5 of coasting at 2.094 make 1.571.
    const float a = kHalfPi / (push * (total - push));
    // A push without duration, or lasting the whole time, has no finite spin acceleration: refused.
    if (!std::isfinite(a))
    {
        return;
    }
    rope->spinGain = 1.0f;
    rope->spinAcceleration = positive ? a : -a;
    rope->spinLimit = std::fabs(a) * push * push / 2.0f;
    rope->flags |= MDF_ROPE_SPIN;
    // Speed and angle restart from zero, so a push given during another one begins a fresh quarter
    // turn.
    rope->spinSpeed = 0.0f;
    rope->spinAngle = 0.0f;
}

void MDF_Rope_Spin(MDF_RopeData* rope, float dt)
{
    // A gain of zero or less suspends the push: the spin flag stays set and the speed and angle
    // are kept.
    if (!(rope->flags & MDF_ROPE_SPIN) || !(rope->spinGain > 0.0f))
    {
        return;
    }
    const float a = rope->spinAcceleration;
    const float limit = rope->spinLimit;
    float& w = rope->spinSpeed;
    // The phase is chosen by the angle covered, not by time: speed up below the limit, coast in
    // the middle, brake in the last stretch. Braking is skipped when it would leave a speed of 0.2
    // or less, so the rope does not stall short of the quarter turn.
    if (std::fabs(rope->spinAngle) < limit)
    {
        w += dt * a;
    }
    else if (std::fabs(rope->spinAngle) > kHalfPi - limit && std::fabs(w - dt * a) > 0.2f)
    {
        w -= dt * a;
    }
    float s = dt * w * rope->spinGain;
    rope->spinAngle += s;
    if (rope->spinAngle > kHalfPi)
    {
        // Takes the overshoot off this step. If a step of 0.05 brings the angle to 0.03 past the
        // quarter turn, the rope turns by only 0.02.
        s -= rope->spinAngle - kHalfPi;
        rope->flags &= ~MDF_ROPE_SPIN;
    }
    else if (rope->spinAngle < -kHalfPi)
    {
        s -= rope->spinAngle + kHalfPi;
        rope->flags &= ~MDF_ROPE_SPIN;
    }
    // The angle has already advanced by now, so a push runs its course even when no segment is
    // held; the matrices then simply stay unturned.
    const MDF_RopeSegment* held = MDF_Rope_FindHeld(rope);
    if (!held || !held->holder)
    {
        return;
    }
    OBJ_GameObject* holder = held->holder;
    MATH_Matrix m = *rope->owner->matrices;
    if (holder != rope->owner)
    {
        const MATH_Vector t = *Translation(holder);
        m.m[3][0] = t.x;
        m.m[3][1] = t.y;
        m.m[3][2] = t.z;
    }
    MATH_Matrix inverse;
    // The inverse must be taken before m is turned: it brings the segments into the old frame, and
    // the turned m takes them out again, so they move rigidly with the rope.
    MATH_MatrixInvert(&inverse, &m);
    MATH_MatrixRotateGlobalZ(&m, s);
    // Only the rotation is copied, because the translation in m may be that of the holder.
    MATH_MatrixCopyRotation(rope->owner->matrices, &m);
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        // The holder is the centre of the turn and keeps its matrix, and segments attached to a
        // different holder are not carried along.
        if (segment.holder != holder || !segment.object || segment.object == holder)
        {
            continue;
        }
        MATH_Matrix local;
        MATH_MatrixMul(&local, segment.object->matrices, &inverse);
        MATH_MatrixMul(segment.object->matrices, &local, &m);
        MATH_Vector carried;
        // The previous position is turned as well; otherwise the turn would show up as motion
        // between previous and current position.
        MATH_TransformPoint(&carried, &inverse, &segment.previous);
        MATH_TransformPoint(&segment.previous, &m, &carried);
    }
}

void MDF_Rope_PositionHeld(MDF_RopeData* rope, float dt)
{
    const bool resting = (rope->flags & (MDF_ROPE_FREE | MDF_ROPE_FROZEN)) != 0;
    // GetHangPoint calls this too, so the placed flag keeps the swing from being stepped again
    // until that flag is cleared.
    if (rope->heldPlaced || (resting && !(rope->flags & MDF_ROPE_HANG_STARTING)))
    {
        return;
    }
    bool advanced = false;
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        if (segment.kind != MDF_RS_HELD)
        {
            continue;
        }
        // All held segments share one swing, so it is stepped once, at the first of them, and not
        // at all when none is held.
        if (!advanced)
        {
            rope->swing.Step(dt);
            advanced = true;
        }
        OBJ_GameObject* holder = segment.holder;
        if (!holder)
        {
            continue;
        }
        const float d = static_cast<float>(i + 1) * rope->segmentLength;
        MATH_Vector& position = *MDF_Rope_Position(&segment);
        segment.previous = position;
        MATH_Matrix m = SwingFrame(rope, holder);
        if (rope->flags & MDF_ROPE_SWING_ABOUT_X)
        {
            MATH_MatrixRotateLocalX(&m, rope->swing.value);
        }
        else if (rope->flags & MDF_ROPE_SWING_ABOUT_Y)
        {
            MATH_MatrixRotateLocalY(&m, rope->swing.value);
        }
        // The position is a reference to the live value, which is why previous was saved first.
        // With neither axis flag set, the segment lands straight down the frame's negative z axis.
        position = Along(&m, -d);
        if (i > 0 && rope->segments[i - 1].kind == MDF_RS_FOLLOWER)
        {
            PlaceFollowers(rope, i, holder, d);
        }
        else if (i + 1 < rope->segmentCount && rope->segments[i + 1].kind == MDF_RS_FOLLOWER)
        {
            MDF_RopeSegment& next = rope->segments[i + 1];
            MATH_Vector& p = *MDF_Rope_Position(&next);
            next.previous = p;
            // A follower after the held segment is put directly in place, one segment length
            // further on the same line, with no target to ease towards.
            p = Along(&m, -d - rope->segmentLength);
        }
    }
    rope->heldPlaced = 1;
}

void MDF_Rope_FollowTargets(MDF_RopeData* rope)
{
    if (rope->flags & MDF_ROPE_FREE)
    {
        return;
    }
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        if (segment.kind != MDF_RS_FOLLOWER)
        {
            continue;
        }
        MATH_Vector& p = *MDF_Rope_Position(&segment);
        // Without exact follow, half the remaining gap closes on each call: from 4 towards a
        // target of 2, p goes to 3, then 2.5.
        p = (rope->flags & MDF_ROPE_EXACT_FOLLOW) ? segment.target : segment.target + (p - segment.target) * 0.5f;
    }
}

void MDF_Rope_RecomputeSwing(MDF_RopeData* rope)
{
    rope->flags &= ~MDF_ROPE_FREE;
    for (std::uint32_t i = 0; i < rope->segmentCount; ++i)
    {
        MDF_RopeSegment& segment = rope->segments[i];
        if (segment.kind == MDF_RS_HELD && segment.holder)
        {
            // The angle is measured about the pivot, which ProjectAndGrab or SetPivotBelowRoot may
            // have moved away from the holder.
            SwingFromSegment(rope, &segment, rope->pivot);
        }
    }
}

void MDF_Rope_SetFrozen(MDF_RopeData* rope, int on)
{
    if (!on)
    {
        rope->flags &= ~MDF_ROPE_FROZEN;
        return;
    }
    if (MDF_RopeSegment* held = MDF_Rope_FindHeld(rope))
    {
        // Dropping the difference between the two positions leaves the segment without motion.
        // With no held segment, the rope is not frozen at all.
        held->previous = *MDF_Rope_Position(held);
        rope->swing.MirrorPhase();
        rope->flags |= MDF_ROPE_FROZEN;
    }
}

MATH_Vector MDF_Rope_GetHangPoint(MDF_RopeData* rope, float dt)
{
    MDF_RopeSegment* held = MDF_Rope_FindHeld(rope);
    if (!held)
    {
        return MATH_ZeroVector;
    }
    MDF_Rope_PositionHeld(rope, dt);
    const MATH_Vector root = *Translation(rope->owner);
    // The point lies on the line from the root through the held segment, at the distance recorded
    // by ProjectAndGrab. A distance of 0, as Reset leaves it, gives the root itself, while a rope
    // without a held segment gives the zero vector.
    return root + Normalised(*MDF_Rope_Position(held) - root) * rope->grabDistance;
}

void MDF_Rope_SetPivotBelowRoot(MDF_RopeData* rope, float x)
{
    const MATH_Vector n = Normalised(Row(rope->owner->matrices, 1));
    const MATH_Vector root = *Translation(rope->owner);
    // Only x and y shift, against the owner's second axis; pivot.z keeps its value.
    rope->pivot.x = root.x - x * n.x;
    rope->pivot.y = root.y - x * n.y;
}

bool MDF_Rope_IsSettled(MDF_RopeData* rope, float x)
{
    MDF_RopeSegment* held = MDF_Rope_FindHeld(rope);
    const auto i = held ? static_cast<std::uint32_t>(held - rope->segments) : rope->segmentCount;
    // The distance times the sine is the sideways offset. For index 2 and length 0.5, e is 1.5, so
    // an angle of 0.1 gives about 0.15. Both the previous and current angle must pass, so a swing
    // just crossing the middle does not count as settled.
    const float e = rope->segmentLength * static_cast<float>(i + 1);
    // The test of held must stay before the last term, which dereferences it; without a held
    // segment the result is false.
    return x > std::fabs(e * std::sin(rope->swing.previous)) && x > std::fabs(e * std::sin(rope->swing.value)) &&
           held && x > MDF_Length(*MDF_Rope_Position(held) - held->previous);
}

float MDF_Rope_BySignRule(const MDF_RopeData* rope, float s)
{
    const bool aboutY = (rope->flags & MDF_ROPE_SWING_ABOUT_Y) != 0;
    const bool reversed = (rope->flags & MDF_ROPE_REVERSED) != 0;
    // Applying the rule twice restores the value, so the same function serves for directions going
    // into the swing and rates coming out.
    return aboutY != reversed ? -s : s;
}

float MDF_Rope_GetSwingRate(const MDF_RopeData* rope)
{
    const float dt = TIM_Clock.frameTime;
    return dt != 0.0f ? MDF_Rope_BySignRule(rope, rope->swing.GetRate(dt)) : 0.0f;
}

int MDF_Rope_IsPushActive(const MDF_RopeData* rope)
{
    return (rope->flags & MDF_ROPE_SPIN) ? 1 : 0;
}

void MDF_Rope_SetSpinGain(MDF_RopeData* rope, float gain)
{
    rope->spinGain = gain;
}

float MDF_Rope_GetSpinSpeed(const MDF_RopeData* rope)
{
    // This is the speed before the gain is applied, and it keeps its last value after a push ends,
    // until the next one resets it.
    return rope->spinSpeed;
}

void MDF_Rope_AddAcceleration(MDF_RopeData* rope, const OBJ_GameObject* object, const MATH_Vector* v)
{
    if (MDF_RopeSegment* segment = SegmentOf(rope, object))
    {
        // Contributions add up; an object that is no segment of the rope is ignored.
        segment->acceleration = segment->acceleration + *v;
    }
}

OBJ_GameObject* MDF_Rope_FindHolder(MDF_RopeData* rope, const OBJ_GameObject* object, std::uint32_t* index)
{
    MDF_RopeSegment* segment = SegmentOf(rope, object);
    if (!segment)
    {
        return nullptr;
    }
    if (index)
    {
        *index = static_cast<std::uint32_t>(segment - rope->segments);
    }
    // Null can also mean a segment without a holder; in that case the index has been written,
    // whereas for an unknown object it is left untouched.
    return segment->holder;
}

int MDF_Rope_FindFixedBelow(const MDF_RopeData* rope, const OBJ_GameObject* object)
{
    bool found = false;
    for (std::uint32_t i = 0; object && i < rope->segmentCount; ++i)
    {
        found = found || rope->segments[i].object == object;
        // The object's own segment counts as well. A null or unknown object gives 1, the same as
        // having no fixed segment from there on.
        if (found && rope->segments[i].kind == MDF_RS_FIXED)
        {
            return 3;
        }
    }
    return 1;
}

void MDF_Rope_SetSegmentKindBits(MDF_RopeData* rope, std::uint32_t index, std::uint32_t bits, int on)
{
    if (index < rope->segmentCount)
    {
        std::uint32_t& kind = rope->segments[index].kind;
        // Kinds are compared as whole values elsewhere, so the combined result matters: setting 16
        // on a held segment (2) gives 18, a follower, and clearing 2 from a follower leaves 16,
        // which matches no named kind.
        kind = on ? kind | bits : kind & ~bits;
    }
}

void MDF_Rope_SetSegmentPosition(MDF_RopeData* rope, std::uint32_t index, const MATH_Vector* point)
{
    if (index < rope->segmentCount)
    {
        MDF_RopeSegment& segment = rope->segments[index];
        *MDF_Rope_Position(&segment) = *point;
        // Keeps the placement from counting as motion: SegmentMotion gives zero right after it.
        segment.previous = *point;
    }
}

MATH_Vector MDF_Rope_SegmentMotion(MDF_RopeSegment* segment)
{
    // A displacement, not a speed: it is not divided by the frame time.
    return *MDF_Rope_Position(segment) - segment->previous;
}

float MDF_Rope_HolderDistance(MDF_RopeData* rope, std::uint32_t index)
{
    if (index >= rope->segmentCount || !rope->segments[index].holder)
    {
        // An index out of range and a missing holder both give 0, the same as a segment lying
        // exactly on its holder.
        return 0.0f;
    }
    MDF_RopeSegment& segment = rope->segments[index];
    return MDF_Length(*MDF_Rope_Position(&segment) - *Translation(segment.holder));
}
