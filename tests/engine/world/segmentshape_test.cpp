/*
 * Checks the segment shape by writing descriptions to block bytes, reading them back and asking
 * the loaded shape questions with known answers. Segment fills a description, the writer turns it
 * into bytes, and Read hands those bytes to the shape through a cursor; Load joins the three for
 * tests that only need two end points. The tests then compare pairs of shapes, check block sizes
 * and short blocks, move and restore shapes, and measure them against points, boxes and quads.
 */
#include "engine/base/mathtypes.h"
#include "engine/collision/collision.h"
#include "engine/world/segmentshape.h"
#include "tools/archive/worldwriter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tvm_tools;

namespace segmentshape_test
{
// Returns the number of bytes the shape took, or 0 when it refused the block. The cursor points
// into the caller's vector, which must stay alive and unchanged during the call.
std::uint32_t Read(SegmentShape& shape, const std::vector<std::uint8_t>& bytes)
{
    LOA_Cursor cursor = LOA_MakeCursor(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return shape.ReadBlock(&cursor);
}

// The end points are the first two vectors; the third vector, the kind 7 and the value 9 are fixed
// because the block test expects them back.
SegmentShapeDesc Segment(Vec3 a, Vec3 b)
{
    SegmentShapeDesc d;
    d.kind = 7;
    d.vectors = {a, b, Vec3{0, 0, 1}};
    d.value = 9;
    return d;
}

// A failed ASSERT leaves only this helper, not the test that called it. 44 is the block size
// without the extra key.
void Load(SegmentShape& shape, Vec3 a, Vec3 b)
{
    ASSERT_EQ(Read(shape, WriteSegmentShape(Segment(a, b)).bytes), 44u);
}

// Another shape type, for comparisons across types.
class OtherShape : public SegmentShape
{
public:
    // Differs from the 1 a plain shape reports, while the inherited reading lets both types hold
    // identical points.
    int ShapeType() const override { return 2; }
};

TEST(SegmentShape, TouchesWithinTwoOnEveryAxis)
{
    SegmentShape a;
    SegmentShape near;
    SegmentShape far;
    Load(a, {0, 0, 0}, {10, 0, 0});
    // 1.9 away from the end (10, 0, 0) on each axis, which is about 3.29 in a straight line: the
    // limit of 2 holds per axis, not for the distance. The far shape breaks it on x alone, with
    // 2.1.
    Load(near, {11.9f, 1.9f, -1.9f}, {30, 30, 30});
    Load(far, {12.1f, 1.9f, -1.9f}, {30, 30, 30});
    EXPECT_TRUE(a.Touches(near));
    EXPECT_TRUE(near.Touches(a));
    EXPECT_FALSE(a.Touches(far));
}

TEST(SegmentShape, EqualsWithinATenthAndNeverAcrossTypes)
{
    SegmentShape a;
    SegmentShape close;
    SegmentShape apart;
    OtherShape other;
    Load(a, {0, 0, 0}, {1, 1, 1});
    Load(close, {0.09f, -0.09f, 0}, {1, 1.09f, 1});
    Load(apart, {0.11f, 0, 0}, {1, 1, 1});
    Load(other, {0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(a.Equals(close));
    EXPECT_FALSE(a.Equals(apart));
    // The points are identical, so only the type can make these differ, whichever side is asked.
    EXPECT_FALSE(a.Equals(other));
    EXPECT_FALSE(other.Equals(a));
}

TEST(SegmentShape, BlocksWithAndWithoutTheExtraKey)
{
    SegmentShapeDesc withKey = Segment({1, 2, 3}, {4, 5, 6});
    withKey.extraKey = 0x12345678;
    SegmentShape plain;
    SegmentShape keyed;
    const std::vector<std::uint8_t> bytes = WriteSegmentShape(withKey).bytes;
    // The extra key adds four bytes to the 44 of a plain block; without it the key reads as 0.
    EXPECT_EQ(bytes.size(), 48u);
    EXPECT_EQ(Read(keyed, bytes), 48u);
    EXPECT_EQ(keyed.ExtraKey(), 0x12345678u);
    EXPECT_EQ(keyed.KindWord(), 7u);
    EXPECT_EQ(keyed.Point(1)->z, 6.0f);
    EXPECT_EQ(keyed.ThirdVector()->z, 1.0f);
    EXPECT_EQ(keyed.Value(), 9u);
    EXPECT_EQ(keyed.Radius(), 1.0f);
    Load(plain, {1, 2, 3}, {4, 5, 6});
    EXPECT_EQ(plain.ExtraKey(), 0u);
    EXPECT_EQ(plain.ShapeType(), 1);
    EXPECT_EQ(plain.Variant(), 1);
    EXPECT_EQ(RestorableSegmentShape().Variant(), 2);
}

TEST(SegmentShape, ShortBlocksAreRefused)
{
    SegmentShapeDesc withKey = Segment({1, 2, 3}, {4, 5, 6});
    withKey.extraKey = 1;
    // Each vector is copied so that its last byte can go: 48 becomes 47 and 44 becomes 43, one
    // byte short with and without the key.
    for (std::vector<std::uint8_t> bytes : {WriteSegmentShape(withKey).bytes, WriteSegmentShape(Segment({}, {})).bytes})
    {
        bytes.pop_back();
        SegmentShape shape;
        EXPECT_EQ(Read(shape, bytes), 0u);
        EXPECT_EQ(shape.KindWord(), 0u);
        EXPECT_EQ(shape.Point(1)->x, 0.0f);
    }
}

TEST(SegmentShape, MovedRestorableShapeReturnsToItsBlock)
{
    RestorableSegmentShape restorable;
    SegmentShape plain;
    Load(restorable, {1, 0, 0}, {2, 0, 0});
    Load(plain, {1, 0, 0}, {2, 0, 0});
    // The cast gives both list entries one pointer type, which the braced list needs to be
    // deduced.
    for (SegmentShape* shape : {static_cast<SegmentShape*>(&restorable), &plain})
    {
        // The first offset goes to point 0 and the second to point 1, so z of point 1 becomes 0 +
        // 5. Restore undoes this only for the restorable shape; the plain one keeps its moved
        // points.
        shape->Move({1, 1, 1}, {0, 0, 5});
        EXPECT_EQ(shape->Point(1)->z, 5.0f);
        shape->Restore();
    }
    EXPECT_EQ(restorable.Point(0)->x, 1.0f);
    EXPECT_EQ(restorable.Point(1)->z, 0.0f);
    EXPECT_EQ(restorable.SavedPoint(1)->x, 2.0f);
    EXPECT_EQ(plain.Point(0)->x, 2.0f);
    EXPECT_EQ(plain.Point(1)->z, 5.0f);
}

TEST(SegmentShape, DistancesAndTheClosestPoint)
{
    SegmentShape shape;
    Load(shape, {0, 0, 0}, {10, 0, 0});
    struct Case
    {
        MATH_Vector point;
        MATH_Vector closest;
    };
    // The first point projects before the start and the second beyond the end, so both are held to
    // an end point; the third falls inside, at x = 5.
    const Case cases[] = {{{-3, 4, 0}, {0, 0, 0}}, {{14, 0, 3}, {10, 0, 0}}, {{5, 2, 0}, {5, 0, 0}}};
    for (const Case& c : cases)
    {
        MATH_Vector closest;
        shape.ClosestPoint(&closest, c.point, nullptr);
        EXPECT_FLOAT_EQ(closest.x, c.closest.x);
        EXPECT_FLOAT_EQ(closest.y, c.closest.y);
    }
    EXPECT_FLOAT_EQ(shape.Distance({-3, 4, 0}), 5.0f);
    EXPECT_FLOAT_EQ(shape.Distance({5, 2, 0}), 2.0f);
    MATH_Matrix moved = MATH_IdentityMatrix;
    // Row 3 holds the translation: the segment rises to y = 2 and passes through the queried
    // point.
    moved.m[3][1] = 2;
    EXPECT_FLOAT_EQ(shape.DistanceUnderMatrix(moved, {5, 2, 0}), 0.0f);
    EXPECT_EQ(shape.Centre().x, 5.0f);

    SegmentShape point;
    // Both ends coincide, so there is no direction to project on, and the answer must still be the
    // point itself.
    Load(point, {1, 1, 1}, {1, 1, 1});
    MATH_Vector closest;
    point.ClosestPoint(&closest, {5, 5, 5}, nullptr);
    EXPECT_EQ(closest.x, 1.0f);
}

TEST(SegmentShape, IntersectionForms)
{
    SegmentShape shape;
    Load(shape, {-5, 0.5f, 0.5f}, {5, 0.5f, 0.5f});
    COL_OrientedBox box{{0, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 1, 1}};
    EXPECT_TRUE(shape.IntersectsBox(box));
    box.centre = {0, 3, 0};
    EXPECT_FALSE(shape.IntersectsBox(box));
    // The quad spans 0 to 1 in y and z from its origin corner, and the segment crosses it at (0,
    // 0.5, 0.5). From y = 1 it starts above the segment; at x = 6 its plane lies past the end at x
    // = 5.
    COL_Quad quad{{0, 0, 0}, {1, 0, 0}, {{0, 1, 0}, {0, 0, 1}}};
    EXPECT_TRUE(shape.IntersectsQuad(quad));
    quad.origin = {0, 1, 0};
    EXPECT_FALSE(shape.IntersectsQuad(quad));
    quad.origin = {6, 0, 0};
    EXPECT_FALSE(shape.IntersectsQuad(quad));
}

} // namespace segmentshape_test
