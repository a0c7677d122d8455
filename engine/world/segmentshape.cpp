/*
 * Answers geometric queries about a segment between two points and loads its values from a data
 * block. Distance queries go through ClosestPoint, and the box and quad tests hand the segment to
 * the collision layer as a start and a delta. The restorable form copies the points, third vector
 * and radius after each successful ReadBlock, and Restore puts that copy back after the shape has
 * been moved or edited.
 */
#include "engine/world/segmentshape.h"

#include "engine/base/geometry.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/collision.h"

#include <cmath>

namespace
{
// Compares axis by axis, limit included, so the reach is a cube: with distance 2, points differing
// by (2, 2, 2) pass although they are about 3.46 apart.
bool Within(const MATH_Vector& a, const MATH_Vector& b, float distance)
{
    return std::fabs(a.x - b.x) <= distance && std::fabs(a.y - b.y) <= distance && std::fabs(a.z - b.z) <= distance;
}

MATH_Vector Delta(const MATH_Vector* points)
{
    MATH_Vector delta;
    MATH_Vec3Sub(&delta, &points[1], &points[0]);
    return delta;
}
} // namespace

// Tries the four pairings of end points only; segments that cross between their ends do not count.
bool SegmentShape::Touches(const SegmentShape& other) const
{
    for (const MATH_Vector& mine : m_points)
    {
        for (const MATH_Vector& theirs : other.m_points)
        {
            if (Within(mine, theirs, SHP_TOUCH_DISTANCE))
            {
                return true;
            }
        }
    }
    return false;
}

// The matrix moves the segment, not the point, so the point must already be in the space the
// matrix maps to.
float SegmentShape::DistanceUnderMatrix(const MATH_Matrix& matrix, const MATH_Vector& point) const
{
    MATH_Vector closest;
    ClosestPoint(&closest, point, &matrix);
    MATH_Vector offset;
    MATH_Vec3Sub(&offset, &point, &closest);
    return MATH_Vec3Length(&offset);
}

float SegmentShape::Distance(const MATH_Vector& point) const
{
    MATH_Vector closest;
    ClosestPoint(&closest, point, nullptr);
    MATH_Vector offset;
    MATH_Vec3Sub(&offset, &point, &closest);
    return MATH_Vec3Length(&offset);
}

bool SegmentShape::IntersectsBox(const COL_OrientedBox& box) const
{
    const MATH_Vector delta = Delta(m_points);
    return COL_SegmentOverlapsOrientedBox(&m_points[0], &delta, &box) != 0;
}

bool SegmentShape::IntersectsQuad(const COL_Quad& quad) const
{
    const MATH_Vector delta = Delta(m_points);
    return COL_SegmentHitsQuad(&m_points[0], &delta, &quad) != 0;
}

MATH_Vector SegmentShape::Centre() const
{
    MATH_Vector centre;
    MATH_Vec3Lerp(&centre, &m_points[0], &m_points[1], 0.5f);
    return centre;
}

int SegmentShape::ShapeType() const
{
    return SHP_TYPE_SEGMENT;
}

int SegmentShape::Variant() const
{
    return 1;
}

std::uint32_t SegmentShape::KindWord() const
{
    return m_kind;
}

// The order of the ends matters: the same segment with its ends swapped is not equal. The third
// vector, radius, value and keys are not compared.
bool SegmentShape::Equals(const SegmentShape& other) const
{
    return ShapeType() == other.ShapeType() && Within(m_points[0], other.m_points[0], SHP_EQUAL_DISTANCE) &&
           Within(m_points[1], other.m_points[1], SHP_EQUAL_DISTANCE);
}

// The plain form keeps no saved values, so there is nothing to return to.
void SegmentShape::Restore() {}

std::uint32_t SegmentShape::ReadBlock(LOA_Cursor* cursor)
{
    // Reads through a copy, so an overrun leaves both the caller's cursor and the shape as they
    // were.
    LOA_Cursor c = *cursor;
    const std::uint32_t first = LOA_ReadInt(&c, 0);
    MATH_Vector vectors[3];
    for (MATH_Vector& vector : vectors)
    {
        LOA_ReadVector(&c, &vector, 0);
    }
    const std::uint32_t value = LOA_ReadInt(&c, 0);
    const std::uint32_t extraKey = (first & SHP_EXTRA_KEY_BIT) ? LOA_ReadInt(&c, 0) : 0;
    if (c.overrun)
    {
        return 0;
    }
    // The flag bit is not part of the kind: a first word of 0x80000005 stores kind 5 and an extra
    // key.
    m_kind = first & ~SHP_EXTRA_KEY_BIT;
    m_points[0] = vectors[0];
    m_points[1] = vectors[1];
    m_third = vectors[2];
    m_value = value;
    m_extraKey = extraKey;
    // Measured before the caller's cursor moves; afterwards the difference would be 0.
    const auto used = static_cast<std::uint32_t>(c.at - cursor->at);
    *cursor = c;
    return used;
}

// Each end has its own offset, so unequal offsets also turn or stretch the segment. The third
// vector stays.
void SegmentShape::Move(const MATH_Vector& first, const MATH_Vector& second)
{
    MATH_Vec3AddTo(&m_points[0], &first);
    MATH_Vec3AddTo(&m_points[1], &second);
}

void SegmentShape::ClosestPoint(MATH_Vector* out, const MATH_Vector& point, const MATH_Matrix* matrix) const
{
    // Works on copies, so the matrix never alters the stored points.
    MATH_Vector ends[2] = {m_points[0], m_points[1]};
    if (matrix)
    {
        MATH_TransformPoint(&ends[0], matrix, &m_points[0]);
        MATH_TransformPoint(&ends[1], matrix, &m_points[1]);
    }
    MATH_ClosestPointOnSegment(out, &point, &ends[0], &ends[1]);
}

int RestorableSegmentShape::Variant() const
{
    return 2;
}

void RestorableSegmentShape::Restore()
{
    // The kind, value and extra key are not saved and keep their current values.
    m_points[0] = m_savedPoints[0];
    m_points[1] = m_savedPoints[1];
    m_third = m_savedThird;
    m_radius = m_savedRadius;
}

std::uint32_t RestorableSegmentShape::ReadBlock(LOA_Cursor* cursor)
{
    const std::uint32_t used = SegmentShape::ReadBlock(cursor);
    // After a failed read the earlier saved values stay, matching the unchanged shape.
    if (used)
    {
        m_savedPoints[0] = m_points[0];
        m_savedPoints[1] = m_points[1];
        m_savedThird = m_third;
        // The block holds no radius, so this is the one the shape had at the read.
        m_savedRadius = m_radius;
    }
    return used;
}

// The pointer is writable: a change through it alters what Restore returns to. Any nonzero n means
// point 1.
MATH_Vector* RestorableSegmentShape::SavedPoint(int n)
{
    return &m_savedPoints[n ? 1 : 0];
}

MATH_Vector* RestorableSegmentShape::SavedThirdVector()
{
    return &m_savedThird;
}
