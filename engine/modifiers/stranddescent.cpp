/*
 * Runs a point down a strand's track and drags the track above it along. Resetting sorts the track
 * by height and records rest heights, projecting chooses the point to start from, and starting
 * measures its length below the top, so they are needed in that order. Each step then advances
 * speed and length, derives the swing angle from the share of the distance travelled, pins the
 * points passed and recomputes the descent point. Placing the next point afterwards eases the
 * first unpinned one towards it. The run state is shared through the strand's descent record.
 */
#include "engine/modifiers/stranddescent.h"

#include "engine/base/matrix.h"
#include "engine/modifiers/strand.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 0.017453292f;

// Without a distance to run the swing phases over, they are all behind: the descent counts as complete.
float Ratio(const MDF_StrandData* strand)
{
    const MDF_StrandDescent& d = strand->descent;
    return d.distance > 0.0f ? d.travelled / d.distance : 1.0f;
}

// Writes x and z of the curve point at length L below the top; y keeps what it held.
void DescentPointAt(const MDF_StrandDescent& d, float length, MATH_Vector* out)
{
    const MATH_Vector& top = *d.top->position;
    const float rest = d.top->restHeight;
    if (d.mode == MDF_DESCENT_STRAIGHT)
    {
        out->x = top.x;
        out->z = rest - length;
        return;
    }
    // The length is the hypotenuse, so swinging never stretches the track: length 10 at 0.5
    // radians gives 4.79 sideways and 8.78 down.
    const float side = length * std::sin(d.swingAngle);
    out->x = d.mode == MDF_DESCENT_SWING_NEGATIVE_X ? top.x - side : top.x + side;
    out->z = rest - length * std::cos(d.swingAngle);
}

// The angle rises from 0 to the first limit up to ratio 0.2, swings through 0 to minus the second
// limit up to 0.7, and returns to 0 at 1. GetDescentPhase and GetPhaseProgress use the same
// bounds, so change them together.
void UpdateSwing(MDF_StrandData* strand)
{
    MDF_StrandDescent& d = strand->descent;
    if (d.mode == MDF_DESCENT_STRAIGHT)
    {
        return;
    }
    const float r = Ratio(strand);
    const float a = d.swingLimit[0];
    const float b = d.swingLimit[1];
    if (r < 0.2f)
    {
        if (r > 0.12f)
        {
            // The speed factor falls from 1 to 0.6 between ratios 0.12 and 0.2; at 0.16 it is 0.8.
            // It climbs back between 0.2 and 0.3, and outside these two windows it keeps its last
            // value.
            d.speedFactor = 1.0f - ((r / 0.2f - 0.6f) / 0.39999998f) * 0.4f;
        }
        d.swingAngle = std::sin(r / 0.2f * kPi / 2.0f) * a;
    }
    else if (r < 0.7f)
    {
        const float phase = (r - 0.2f) / 0.5f;
        if (phase < 0.2f)
        {
            d.speedFactor = 1.0f - (1.0f - phase / 0.2f) * 0.4f;
        }
        const float f = phase / 0.7f;
        // The amplitude blends from the first limit to the second while the angle falls to 0, so
        // the far side of the swing peaks at the second limit.
        const float amplitude = a + (b - a) * std::min(f, 1.0f);
        d.swingAngle = phase < 0.7f ? std::sin(f * kPi / 2.0f + kPi / 2.0f) * amplitude
                                    : std::sin((phase - 0.7f) / 0.3f * kPi / 2.0f + kPi) * amplitude;
    }
    else if (r < 1.0f)
    {
        // The sine runs from -1 to 1 here. The sign of the angle left by the previous step selects
        // the side, so an angle at minus b eases back to 0 without a jump.
        const float c = (r - 0.7f) * 3.3333333f * kPi + 4.712389f;
        d.swingAngle = d.swingAngle > 0.0f ? std::sin(c) * b / 2.0f + b / 2.0f : std::sin(c) * b / 2.0f - b / 2.0f;
    }
    else
    {
        d.swingAngle = 0.0f;
    }
}

// Pinned points are rebuilt on every step, ordered from the top down, so the last entry is the
// lowest one. StopDescent and PlaceNextPoint both rely on that order.
void PinPoints(MDF_StrandData* strand)
{
    MDF_StrandDescent& d = strand->descent;
    d.pinnedCount = 0;
    const float topRest = d.top->restHeight;
    for (std::uint32_t i = d.trackCount; i-- > 0;)
    {
        MDF_StrandPoint* point = d.track[i];
        // With the top at rest height 10 and a length of 4, points resting at 8 and 7 are pinned,
        // while one at 6 is not because 4 is not below 4.
        if (topRest - point->restHeight >= d.lengthBelowTop)
        {
            continue;
        }
        d.pinned[d.pinnedCount++] = point;
        point->flags |= MDF_SP_FIXED | MDF_SP_SEPARATED;
        // Reaching the lowest point ends the descent. StopDescent rewrites the flags just set, and
        // the return leaves the points where they are.
        if (i == 0)
        {
            d.next = nullptr;
            MDF_Strand_StopDescent(strand);
            return;
        }
        d.next = d.track[i - 1];
    }
    for (std::uint32_t i = 0; i < d.pinnedCount; ++i)
    {
        MDF_StrandPoint* point = d.pinned[i];
        // Each point keeps its own rest distance from the top, so the pinned part forms a straight
        // line at the current angle.
        DescentPointAt(d, topRest - point->restHeight, point->position);
    }
}

MATH_Vector OwnerTranslation(const MDF_StrandData* strand)
{
    const MATH_Matrix* m = strand->owner->matrices;
    return {m->m[3][0], m->m[3][1], m->m[3][2]};
}
} // namespace

// Rest heights are taken from the current positions, so the strand has to be in its rest shape.
// The ascending sort puts the lowest point at index 0 and the top last.
void MDF_Strand_ResetDescent(MDF_StrandData* strand)
{
    MDF_StrandDescent& d = strand->descent;
    std::sort(d.track, d.track + d.trackCount,
              [](const MDF_StrandPoint* a, const MDF_StrandPoint* b) { return a->position->z < b->position->z; });
    for (std::uint32_t i = 0; i < d.trackCount; ++i)
    {
        d.track[i]->restHeight = d.track[i]->position->z;
        d.track[i]->flags &= ~MDF_SP_FIXED;
    }
    d.elapsed = d.travelled = d.lengthBelowTop = d.swingAngle = 0.0f;
    d.speed = d.startSpeed;
    d.next = nullptr;
    if (d.trackCount)
    {
        d.top = d.track[d.trackCount - 1];
        // Assigned, not combined: the top and its partner hold no other flag, and StopDescent
        // restores the same value.
        d.top->flags = MDF_SP_FIXED;
        if (d.top->partner)
        {
            d.top->partner->flags = MDF_SP_FIXED;
        }
    }
}

// The speed is updated before the distance: speed 2, acceleration 4 and step time 0.5 give speed 4
// and, at factor 1, a step of 2. The swing needs the new distance, and pinning needs both the new
// length and the new angle.
void MDF_Strand_StepDescent(MDF_StrandData* strand)
{
    MDF_StrandDescent& d = strand->descent;
    if (!d.top || !d.trackCount)
    {
        d.active = 0;
        return;
    }
    d.speed += d.acceleration * d.stepTime;
    const float step = d.speed * d.speedFactor * d.stepTime;
    d.travelled += step;
    d.lengthBelowTop += step;
    UpdateSwing(strand);
    PinPoints(strand);
    DescentPointAt(d, d.lengthBelowTop, &d.point);
}

void MDF_Strand_PlaceNextPoint(MDF_StrandData* strand)
{
    MDF_StrandDescent& d = strand->descent;
    if (!d.next || !d.pinnedCount)
    {
        return;
    }
    const float e = d.pinned[d.pinnedCount - 1]->restHeight;
    const float span = e - d.next->restHeight;
    // Equal rest heights leave nothing to place by.
    if (span == 0.0f)
    {
        return;
    }
    // The share of the gap below the last pinned point that is already covered. With the top at
    // 10, length 3.25, the last pinned at 7 and the next at 6 it is 0.25, reaching 1 just as the
    // point is about to be pinned.
    const float t = (d.lengthBelowTop - d.top->restHeight + e) / span;
    MATH_Vector& p = *d.next->position;
    p.x += (d.point.x - p.x) * t;
    p.y += (d.point.y - p.y) * t;
    p.z += (d.point.z - p.z) * t;
    if (d.next->partner && d.next->partner->position)
    {
        *d.next->partner->position = p;
    }
}

void MDF_Strand_SetDescentMode(MDF_StrandData* strand, int kind)
{
    strand->descent.mode = kind == 1   ? MDF_DESCENT_SWING_POSITIVE_X
                           : kind == 2 ? MDF_DESCENT_SWING_NEGATIVE_X
                                       : MDF_DESCENT_STRAIGHT;
}

void MDF_Strand_StartDescent(MDF_StrandData* strand)
{
    MDF_StrandDescent& d = strand->descent;
    if (!d.top || !d.trackCount)
    {
        return;
    }
    d.elapsed = d.swingAngle = d.travelled = 0.0f;
    d.active = 1;
    d.speedFactor = 1.0f;
    d.speed = d.startSpeed;
    // Taken from the descent point, which ProjectOnTrack sets beforehand.
    d.lengthBelowTop = d.top->restHeight - d.point.z;
    for (int i = 0; i < 2; ++i)
    {
        const float a = d.swingAmplitude[i] * kDegrees;
        // Caps the sideways reach at the starting length: length 10 at 30 degrees reaches 5, so a
        // limit of 2 cuts the angle to asin(0.2), about 11.5 degrees.
        d.swingLimit[i] =
            std::sin(a) * d.lengthBelowTop > d.sidewaysLimit ? std::asin(d.sidewaysLimit / d.lengthBelowTop) : a;
    }
}

void MDF_Strand_StopDescent(MDF_StrandData* strand)
{
    MDF_StrandDescent& d = strand->descent;
    d.active = 0;
    bool aboveGrab = false;
    // Goes from the lowest pinned point upwards. Points below the grab point stay separated, while
    // the grab point and those above it join up again; only the top and its partner remain fixed.
    for (std::uint32_t i = d.pinnedCount; i-- > 0;)
    {
        MDF_StrandPoint* point = d.pinned[i];
        if (point == d.top || (d.top && point == d.top->partner))
        {
            point->flags = MDF_SP_FIXED;
            continue;
        }
        aboveGrab = aboveGrab || point == d.grab;
        point->flags = aboveGrab ? MDF_SP_TRACK : MDF_SP_TRACK | MDF_SP_SEPARATED;
    }
}

MATH_Vector MDF_Strand_ProjectOnTrack(MDF_StrandData* strand, const MATH_Vector* point, const MATH_Vector* direction)
{
    MDF_StrandDescent& d = strand->descent;
    d.grab = nullptr;
    if (!d.top || !d.trackCount)
    {
        return OwnerTranslation(strand);
    }
    MATH_MatrixInvert(&strand->inverseOwner, strand->owner->matrices);
    MATH_Vector p;
    MATH_Vector dir;
    MATH_TransformPoint(&p, &strand->inverseOwner, point);
    MATH_TransformVector(&dir, &strand->inverseOwner, direction);
    const MATH_Vector& top = *d.top->position;
    // The ray is carried to the plane through the top across its larger horizontal component,
    // which keeps the divisor as large as possible. Only the resulting height is used below; a ray
    // with no horizontal part keeps its own height.
    if (std::fabs(dir.x) < std::fabs(dir.y))
    {
        if (dir.y != 0.0f)
        {
            const float s = (top.y - p.y) / dir.y;
            p.y = top.y;
            p.z += dir.z * s;
        }
    }
    else if (dir.x != 0.0f)
    {
        const float s = (top.x - p.x) / dir.x;
        p.x = top.x;
        p.z += dir.z * s;
    }
    MDF_StrandPoint* highest = d.track[d.trackCount - 1];
    MDF_StrandPoint* lowest = d.track[0];
    if (p.z >= highest->position->z)
    {
        d.grab = highest;
        d.point = *highest->position;
    }
    else if (p.z <= lowest->position->z)
    {
        d.grab = lowest;
        d.point = *lowest->position;
    }
    else
    {
        for (std::uint32_t i = 1; i < d.trackCount; ++i)
        {
            const MATH_Vector& g = *d.track[i]->position;
            if (g.z > p.z)
            {
                const MATH_Vector& h = *d.track[i - 1]->position;
                // The first track point above the height and the one before it enclose it, so the
                // divisor is above 0. Between x 0 at height 4 and x 1 at height 6, height 5 gives
                // x 0.5.
                d.point = {h.x + (g.x - h.x) * (p.z - h.z) / (g.z - h.z), h.y, p.z};
                d.grab = d.track[i];
                break;
            }
        }
    }
    return MDF_Strand_GetDescentPointWorld(strand);
}

MATH_Vector MDF_Strand_GetDescentPointWorld(MDF_StrandData* strand)
{
    MATH_TransformPoint(&strand->descent.pointWorld, strand->owner->matrices, &strand->descent.point);
    return strand->descent.pointWorld;
}

int MDF_Strand_GetDescentPhase(const MDF_StrandData* strand)
{
    if (strand->descent.mode == MDF_DESCENT_STRAIGHT)
    {
        return 3;
    }
    const float r = Ratio(strand);
    return r < 0.2f ? 0 : r < 0.7f ? 1 : r < 1.0f ? 2 : 3;
}

float MDF_Strand_GetPhaseProgress(const MDF_StrandData* strand)
{
    if (strand->descent.mode == MDF_DESCENT_STRAIGHT)
    {
        return 0.0f;
    }
    const float r = Ratio(strand);
    // Each factor is one over the phase's width: ratio 0.45 lies in phase 1 at (0.45 - 0.2) * 2 =
    // 0.5. A complete descent reports 0.
    return r < 0.2f ? r * 5.0f : r < 0.7f ? (r - 0.2f) * 2.0f : r < 1.0f ? (r - 0.7f) * 3.3333333f : 0.0f;
}

float MDF_Strand_GetDescentProgress(const MDF_StrandData* strand)
{
    return Ratio(strand);
}

int MDF_Strand_IsDescentActive(const MDF_StrandData* strand)
{
    return static_cast<int>(strand->descent.active);
}

float MDF_Strand_GetDescentSpeed(const MDF_StrandData* strand)
{
    return strand->descent.speed;
}

void MDF_Strand_SetDescentSpeed(MDF_StrandData* strand, float speed)
{
    // Both are written because resetting and starting copy the start speed over the current one.
    strand->descent.startSpeed = speed;
    strand->descent.speed = speed;
}
