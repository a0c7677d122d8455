// Box corners and bounds, and the outcode test of a triangle against an axis-aligned box.
#include "engine/collision/colvec.h"
#include "engine/collision/intersect.h"

#include <cmath>

// The rows of the sign table fix the documented corner order. For a box at the origin along the
// world axes with extents (1, 2, 3), corner 3 is (-1, 2, -3) and corner 6 is (1, 2, 3).
void COL_OrientedBoxCorners(MATH_Vector out[8], const COL_OrientedBox* box)
{
    static constexpr float signs[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                          {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int c = 0; c < 8; ++c)
    {
        MATH_Vector corner = box->centre;
        for (int a = 0; a < 3; ++a)
        {
            corner = COL_Add(corner, COL_Mul(box->axes[a], signs[c][a] * box->extents[a]));
        }
        out[c] = corner;
    }
}

namespace
{
// The first point seeds both corners, so count must be at least 1.
void BoundsOf(float out[6], const MATH_Vector* points, int count)
{
    MATH_Vector high = points[0];
    MATH_Vector low = points[0];
    for (int i = 1; i < count; ++i)
    {
        // fmax and fmin return the other operand when one is NaN, so a NaN coordinate drops out
        // instead of spreading into the bounds.
        high = {std::fmax(high.x, points[i].x), std::fmax(high.y, points[i].y), std::fmax(high.z, points[i].z)};
        low = {std::fmin(low.x, points[i].x), std::fmin(low.y, points[i].y), std::fmin(low.z, points[i].z)};
    }
    const float values[6] = {high.x, high.y, high.z, low.x, low.y, low.z};
    for (int i = 0; i < 6; ++i)
    {
        out[i] = values[i];
    }
}
} // namespace

void COL_OrientedBoxBounds(float out[6], const COL_OrientedBox* box)
{
    MATH_Vector corners[8];
    COL_OrientedBoxCorners(corners, box);
    BoundsOf(out, corners, 8);
}

// The fourth corner is the origin plus both edges; the extremes of a parallelogram lie at its
// corners, so four points are enough.
void COL_QuadBounds(float out[6], const COL_Quad* quad)
{
    const MATH_Vector corners[4] = {quad->origin, COL_Add(quad->origin, quad->edges[0]),
                                    COL_Add(quad->origin, quad->edges[1]),
                                    COL_Add(COL_Add(quad->origin, quad->edges[0]), quad->edges[1])};
    BoundsOf(out, corners, 4);
}

// Code 0 means inside or exactly on the surface, since both comparisons are strict; a NaN
// coordinate sets no bit either. For the box -1..1 on each axis, the point (5, -3, 0) gives 0x1 |
// 0x8 = 0x9.
std::uint32_t COL_BoxOutcode(const MATH_Vector* point, const MATH_Vector* min, const MATH_Vector* max)
{
    std::uint32_t code = 0;
    for (int i = 0; i < 3; ++i)
    {
        const float c = COL_Component(*point, i);
        if (c > COL_Component(*max, i))
        {
            code |= 1u << (2 * i);
        }
        if (c < COL_Component(*min, i))
        {
            code |= 2u << (2 * i);
        }
    }
    return code;
}

namespace
{
// The point relative to the box centre, and the half extents.
void Relative(const MATH_Vector& point, const MATH_Vector& min, const MATH_Vector& max, MATH_Vector& p, MATH_Vector& h)
{
    h = COL_Mul(COL_Sub(max, min), 0.5f);
    p = COL_Sub(point, COL_Add(min, h));
}
} // namespace

// Each plane touches the box along one edge and slopes equally to both axes of its pair, so it can
// separate things that no face plane does.
std::uint32_t COL_BoxEdgeOutcode(const MATH_Vector* point, const MATH_Vector* min, const MATH_Vector* max)
{
    MATH_Vector p;
    MATH_Vector h;
    Relative(*point, *min, *max, p, h);
    static constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    std::uint32_t code = 0;
    for (int pair = 0; pair < 3; ++pair)
    {
        const float a = COL_Component(p, pairs[pair][0]);
        const float b = COL_Component(p, pairs[pair][1]);
        // With half extents of 1 the limit is 2: the relative point (1.5, 0.8, 0) has a + b = 2.3
        // and sets bit 0, while its largest sums in the other pairs, 1.5 and 0.8, set nothing.
        const float limit = COL_Component(h, pairs[pair][0]) + COL_Component(h, pairs[pair][1]);
        const float sums[4] = {a + b, a - b, -a + b, -a - b};
        for (int s = 0; s < 4; ++s)
        {
            if (sums[s] > limit)
            {
                code |= 1u << (4 * pair + s);
            }
        }
    }
    return code;
}

// Each plane touches the box at a single corner, where the three half extents add up to the limit.
std::uint32_t COL_BoxCornerOutcode(const MATH_Vector* point, const MATH_Vector* min, const MATH_Vector* max)
{
    MATH_Vector p;
    MATH_Vector h;
    Relative(*point, *min, *max, p, h);
    const float limit = h.x + h.y + h.z;
    std::uint32_t code = 0;
    for (int s = 0; s < 8; ++s)
    {
        // Bits 4, 2 and 1 of s flip x, y and z. With half extents of 1, the relative point (2,
        // 1.5, -0.2) sums to 3.3 for s = 0 and 3.7 for s = 1, both over 3, so the code is 0x3.
        const float x = s & 4 ? -p.x : p.x;
        const float y = s & 2 ? -p.y : p.y;
        const float z = s & 1 ? -p.z : p.z;
        if (x + y + z > limit)
        {
            code |= 1u << s;
        }
    }
    return code;
}

// t is not clamped, so a value outside 0..1 tests a point on the line beyond the segment.
std::uint32_t COL_SegmentPointOutcode(const MATH_Vector* a, const MATH_Vector* b, float t, std::uint32_t mask,
                                      const MATH_Vector* min, const MATH_Vector* max)
{
    const MATH_Vector point = COL_Add(*a, COL_Mul(COL_Sub(*b, *a), t));
    return mask & COL_BoxOutcode(&point, min, max);
}

// outcode is the union of both ends' face codes. The ends must not share a face bit: then one end
// is beyond each listed face and the other is not, which keeps t within 0..1 without a check here.
int COL_SegmentCrossesBoxFace(const MATH_Vector* a, const MATH_Vector* b, std::uint32_t outcode, const MATH_Vector* min,
                              const MATH_Vector* max)
{
    for (int bit = 0; bit < 6; ++bit)
    {
        const std::uint32_t face = 1u << bit;
        if (!(outcode & face))
        {
            continue;
        }
        const int axis = bit / 2;
        const float plane = bit % 2 == 0 ? COL_Component(*max, axis) : COL_Component(*min, axis);
        const float extent = COL_Component(*a, axis) - COL_Component(*b, axis);
        // A segment parallel to the face never meets its plane.
        if (extent == 0.0f)
        {
            continue;
        }
        // From a.x = 3 to b.x = -1 with max.x = 1, extent is 4 and t = (3 - 1) / 4 = 0.5, which
        // lands on x = 1.
        const float t = (COL_Component(*a, axis) - plane) / extent;
        // The face's own bit is masked out because rounding may put the crossing slightly beyond
        // the plane it was computed for.
        if (COL_SegmentPointOutcode(a, b, t, 0x3Fu & ~face, min, max) == 0)
        {
            return 1;
        }
    }
    return 0;
}

// Runs from cheap to costly: a vertex in the box accepts, a plane with all three vertices beyond
// it rejects, then edges and finally the triangle's interior are tried.
int COL_TriangleIntersectsBox(const MATH_Vector* v0, const MATH_Vector* v1, const MATH_Vector* v2,
                              const MATH_Vector* min, const MATH_Vector* max)
{
    const MATH_Vector* v[3] = {v0, v1, v2};
    std::uint32_t face[3];
    std::uint32_t full[3];
    for (int i = 0; i < 3; ++i)
    {
        face[i] = COL_BoxOutcode(v[i], min, max);
        if (face[i] == 0)
        {
            return 1;
        }
        full[i] = face[i];
    }
    // A bit common to all three codes means the whole triangle is beyond that one plane. The same
    // test is repeated as edge and corner planes are added.
    if (full[0] & full[1] & full[2])
    {
        return 0;
    }
    for (int i = 0; i < 3; ++i)
    {
        // Face codes use bits 0 to 5, edge codes 8 to 19 and corner codes 24 to 31; the shifts
        // keep them apart so that one AND compares like with like.
        full[i] |= COL_BoxEdgeOutcode(v[i], min, max) << 8;
    }
    if (full[0] & full[1] & full[2])
    {
        return 0;
    }
    for (int i = 0; i < 3; ++i)
    {
        full[i] |= COL_BoxCornerOutcode(v[i], min, max) << 24;
    }
    if (full[0] & full[1] & full[2])
    {
        return 0;
    }
    static constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pair : pairs)
    {
        // Two ends sharing a bit put the whole edge beyond that plane, so it cannot reach the box.
        // The check also meets the no-shared-face-bit condition of COL_SegmentCrossesBoxFace.
        if ((full[pair[0]] & full[pair[1]]) == 0 &&
            COL_SegmentCrossesBoxFace(v[pair[0]], v[pair[1]], face[pair[0]] | face[pair[1]], min, max))
        {
            return 1;
        }
    }
    // With no vertex inside and no edge crossing, contact remains possible only where the box
    // pierces the triangle's interior, and then one of the four diagonals does too. A triangle of
    // zero area has a zero normal, so its diagonals are all skipped and the result is 0.
    const MATH_Vector n = COL_Cross(COL_Sub(*v1, *v0), COL_Sub(*v2, *v0));
    const MATH_Vector diagonals[4][2] = {{{min->x, min->y, min->z}, {max->x, max->y, max->z}},
                                         {{min->x, max->y, min->z}, {max->x, min->y, max->z}},
                                         {{max->x, max->y, min->z}, {min->x, min->y, max->z}},
                                         {{max->x, min->y, min->z}, {min->x, max->y, max->z}}};
    for (const auto& diagonal : diagonals)
    {
        const MATH_Vector span = COL_Sub(diagonal[1], diagonal[0]);
        const float denominator = COL_Dot(n, span);
        // A diagonal parallel to the plane does not cross it.
        if (denominator == 0.0f)
        {
            continue;
        }
        // The length of n cancels in the quotient, so it is not normalised. For the plane z = 0.5
        // and the box -1..1, the first diagonal gives t = 1.5 / 2 = 0.75 and the point (0.5, 0.5,
        // 0.5).
        const float t = COL_Dot(n, COL_Sub(*v0, diagonal[0])) / denominator;
        // Only the part of the diagonal inside the box: the plane may cross its line far outside.
        if (!(t >= 0.0f && t <= 1.0f))
        {
            continue;
        }
        const MATH_Vector point = COL_Add(diagonal[0], COL_Mul(span, t));
        if (COL_PointInTriangle(&point, v0, v1, v2, &n, nullptr))
        {
            return 1;
        }
    }
    return 0;
}
