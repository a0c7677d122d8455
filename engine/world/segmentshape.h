// Segment shapes of the collision layer's shape lists: a segment between two points with a third vector
// and a radius, read from its block, and a restorable form that keeps the block's values to return to.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/loading/readers.h"

#include <cstdint>

struct COL_OrientedBox;
struct COL_Quad;

inline constexpr int SHP_TYPE_SEGMENT = 1;
// An end point within this distance on every axis of the other's end point touches it.
inline constexpr float SHP_TOUCH_DISTANCE = 2.0f;
inline constexpr float SHP_EQUAL_DISTANCE = 0.1f;
// The top bit of a block's first word: an extra key follows the value.
inline constexpr std::uint32_t SHP_EXTRA_KEY_BIT = 0x80000000;

class SegmentShape
{
public:
    SegmentShape() = default;
    SegmentShape(const SegmentShape&) = delete;
    SegmentShape& operator=(const SegmentShape&) = delete;

    virtual bool Touches(const SegmentShape& other) const;
    virtual float DistanceUnderMatrix(const MATH_Matrix& matrix, const MATH_Vector& point) const;
    virtual float Distance(const MATH_Vector& point) const;
    virtual bool IntersectsBox(const COL_OrientedBox& box) const;
    virtual bool IntersectsQuad(const COL_Quad& quad) const;
    virtual MATH_Vector Centre() const;
    virtual int ShapeType() const;
    virtual int Variant() const;
    virtual std::uint32_t KindWord() const;
    virtual bool Equals(const SegmentShape& other) const;
    virtual void Restore();
    // The bytes of the block used (44, or 48 with an extra key); 0 when the block is shorter than it says,
    // and the shape is then unchanged.
    virtual std::uint32_t ReadBlock(LOA_Cursor* cursor);
    virtual void Move(const MATH_Vector& first, const MATH_Vector& second);
    virtual ~SegmentShape() = default;

    // Point 0 or 1. The accessors stay in line: the item queries read every item of the objects they meet.
    MATH_Vector* Point(int n) { return &m_points[n ? 1 : 0]; }
    const MATH_Vector* Point(int n) const { return &m_points[n ? 1 : 0]; }
    MATH_Vector* ThirdVector() { return &m_third; }
    float Radius() const { return m_radius; }
    std::uint32_t Value() const { return m_value; }
    std::uint32_t ExtraKey() const { return m_extraKey; }
    // The point of the segment (under the matrix when given) closest to the point.
    void ClosestPoint(MATH_Vector* out, const MATH_Vector& point, const MATH_Matrix* matrix) const;

protected:
    std::uint32_t m_kind = 0;
    MATH_Vector m_points[2] = {};
    MATH_Vector m_third = {};
    float m_radius = 1.0f;
    std::uint32_t m_value = 0;
    std::uint32_t m_extraKey = 0;
};

class RestorableSegmentShape final : public SegmentShape
{
public:
    int Variant() const override;
    void Restore() override;
    std::uint32_t ReadBlock(LOA_Cursor* cursor) override;

    MATH_Vector* SavedPoint(int n);
    MATH_Vector* SavedThirdVector();

private:
    MATH_Vector m_savedPoints[2] = {};
    MATH_Vector m_savedThird = {};
    float m_savedRadius = 0.0f;
};
