// The vector and geometry natives: their C-level functions over the Part's cases, the object frame
// conversions under a rotated and translated matrix, and the handlers that write through variables.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/matrix.h"
#include "engine/base/tolerance.h"
#include "engine/collision/collision.h"
#include "engine/world/gameobject.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace aivector_test
{
constexpr float kPi = std::numbers::pi_v<float>;
// Half the square root of 2, which is both the sine and the cosine of 45 degrees.
constexpr float kRoot2 = 0.70710677f;

// A tolerance of 0 asks for equal values. It is used where a result must be a plain copy or an
// input must be left alone. A NaN component fails at any tolerance.
void ExpectNear(const MATH_Vector& got, const MATH_Vector& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

bool IsNaN(const MATH_Vector& v)
{
    // Looks at x and y alone, so z may hold anything.
    return std::isnan(v.x) && std::isnan(v.y);
}

// Tests call the C-level functions directly, or push arguments on the AI stack, run a native by
// its id and take the result off again.
class AiVectorTest : public AiTest
{
protected:
    MATH_Vector TopVector()
    {
        // The vector must be the one value on the stack. This also catches a native that leaves an
        // argument behind, and it leaves the stack empty for the next call.
        EXPECT_EQ(AI_StackCount, 1u);
        EXPECT_EQ(AI_StackTags[0].type, AI_kTypeVector);
        return AI_Stack_TakeVector();
    }
    // Pushes a reference to the test's variable, as a variable node would.
    static void PushRef(void* variable, int type) { AI_Stack_PushValue({static_cast<std::uint16_t>(type), variable}); }
};

TEST_F(AiVectorTest, NullAndExactZeroTests)
{
    // The value sits right on the default tolerance, where the two tests part: one includes the
    // limit and the other does not.
    const MATH_Vector edge = {0.0001f, 0.0f, 0.0f};
    EXPECT_EQ(AI_Vec_IsNull(&edge), 1);    // inclusive
    EXPECT_EQ(AI_Math_IsZero(0.0001f), 0); // strict
    const MATH_Vector third = {0.3f, -0.3f, 0.0f};
    EXPECT_EQ(AI_Vec_IsNull(&third), 0);
    // The tolerance is read at the time of the call, so the same vector turns null once 0.3 is
    // below it. It is global and is reset before the rest of the test runs.
    MATH_EngineTolerance = 0.5f;
    EXPECT_EQ(AI_Vec_IsNull(&third), 1);
    MATH_ResetEngineTolerance();

    // Native 6109 compares with zero itself and ignores the tolerance: negative zero equals zero,
    // but 1e-30 does not.
    const MATH_Vector cases[] = {{-0.0f, 0.0f, 0.0f}, {1e-30f, 0.0f, 0.0f}};
    const std::int32_t expected[] = {1, 0};
    for (int i = 0; i < 2; ++i)
    {
        AI_Stack_PushVector(cases[i]);
        CallNative(6109);
        EXPECT_EQ(AI_Stack_TakeInt(), expected[i]);
    }
}

TEST_F(AiVectorTest, BoxAndBetweenTests)
{
    struct Case
    {
        MATH_Vector a, b, p;
        float h;
        std::int32_t within, between;
    };
    // The limits count as inside. In the first row z differs by 3, more than 1, while p lies on
    // the faces y = 2 and z = 0. In the second the largest difference equals 3, but p.x = 0.1 is
    // outside -1 to 0. The last row is a box of no size.
    const Case cases[] = {
        {{0, 0, 0}, {-1, 2, 3}, {-0.5f, 2, 0}, 1.0f, 0, 1},
        {{0, 0, 0}, {-1, 2, 3}, {0.1f, 1, 1}, 3.0f, 1, 0},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0.0f, 1, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AI_Vec_AxisDistWithin(&c.a, &c.b, c.h), c.within);
        EXPECT_EQ(AI_Vec_IsInBox(&c.a, &c.b, c.h), c.within);
        EXPECT_EQ(AI_Vec_IsBetween(&c.a, &c.b, &c.p), c.between);
    }
    const MATH_Vector v = {0.5f, -0.5f, 0.5f};
    EXPECT_EQ(AI_Vec_IsInCube(&v, 0.5f), 1);
    // One component beyond the limit is enough to fail, and here 0.5 is above 0.49 on all three
    // axes.
    EXPECT_EQ(AI_Vec_IsInCube(&v, 0.49f), 0);
}

TEST_F(AiVectorTest, AnglesAndSines)
{
    // The lengths 2, 1 and 3 differ on purpose: the results must depend on direction alone.
    const MATH_Vector x = {2, 0, 0};
    const MATH_Vector minusX = {-1, 0, 0};
    const MATH_Vector y = {0, 3, 0};
    const MATH_Vector down = {0, 0, -1};
    EXPECT_EQ(AI_Vec_SignedAngle(&x, &x, &down), 0.0f);
    EXPECT_NEAR(AI_Vec_SignedAngle(&x, &minusX, &down), kPi, 1e-6f);
    // The third vector gives the sign. The turn from x to y is positive about +z, so it is
    // negative about the downward axis.
    EXPECT_NEAR(AI_Vec_SignedAngle(&x, &y, &down), -kPi / 2, 1e-6f);
    // Without a reference direction the sine of this right angle comes out as plus 1.
    EXPECT_NEAR(AI_Vec_SignedSine(&x, &y, nullptr), 1.0f, 1e-6f);

    AI_Stack_PushVector(x);
    AI_Stack_PushVector({1, 1, 0});
    CallNative(6131);
    // The lengths 2 and 1.414 cancel out, and 45 degrees leaves 0.7071.
    EXPECT_NEAR(AI_Stack_TakeFloat(), kRoot2, 1e-6f);
}

TEST_F(AiVectorTest, RotateAroundAxisNormalisesTheCallersAxis)
{
    const MATH_Vector v = {1, 0, 0};
    MATH_Vector axis = {0, 0, 2};
    MATH_Vector out;
    // The axis is an in and out parameter: its length of 2 is brought to 1 in the caller's
    // variable, so a caller must not expect to find the old value there.
    AI_Vec_RotateAroundAxis(&v, &axis, kPi / 2, &out);
    ExpectNear(out, {0, 1, 0});
    ExpectNear(axis, {0, 0, 1}, 0.0f);

    // The parallel part stays.
    const MATH_Vector tilted = {1, 0, 5};
    AI_Vec_RotateAroundAxis(&tilted, &axis, kPi, &out);
    ExpectNear(out, {-1, 0, 5});

    // An axis this short is not normalised. The vector comes back unrotated and the axis keeps its
    // value, so there is no division by a tiny length.
    MATH_Vector tiny = {1e-5f, 0, 0};
    AI_Vec_RotateAroundAxis(&v, &tiny, 1.0f, &out);
    ExpectNear(out, v, 0.0f);
    EXPECT_EQ(tiny.x, 1e-5f);
}

TEST_F(AiVectorTest, ClampToConeByFlags)
{
    struct Case
    {
        MATH_Vector v;
        MATH_Vector axis;
        std::int32_t flags;
        MATH_Vector expected;
        MATH_Vector axisAfter;
    };
    // The edge of a 45 degree cone splits a vector of length 2 into two equal parts of 1.414.
    const float r2 = 2.0f * kRoot2;
    const Case cases[] = {
        // Inside: v itself, or v / |v| when flags & 6 = 4.
        {{0.1f, 0, 2}, {0, 0, 3}, 0, {0.1f, 0, 2}, {0, 0, 1}},
        {{0, 0, 2}, {0, 0, 1}, 4, {0, 0, 1}, {0, 0, 1}},
        {{0, 0, 2}, {0, 0, 1}, 6, {0, 0, 2}, {0, 0, 1}},
        // Outside: at the cone's edge toward v, scaled by |v| only when flags & 6 = 0.
        {{2, 0, 0}, {0, 0, 1}, 0, {r2, 0, r2}, {0, 0, 1}},
        {{2, 0, 0}, {0, 0, 1}, 2, {kRoot2, 0, kRoot2}, {0, 0, 1}},
        {{2, 0, 0}, {0, 0, 1}, 4, {kRoot2, 0, kRoot2}, {0, 0, 1}},
        {{2, 0, 0}, {0, 0, 1}, 6, {kRoot2, 0, kRoot2}, {0, 0, 1}},
        // Bit 0: the axis is taken as it is and left alone.
        {{2, 0, 0}, {0, 0, 2}, 1, {r2, 0, 2 * r2}, {0, 0, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.flags));
        // A copy, because the call may write the normalised axis back and the table row is
        // constant.
        MATH_Vector axis = c.axis;
        MATH_Vector out;
        // The angle is measured from the axis to the edge, so pi / 4 is half the opening. In the
        // last row the axis of length 2 is used unscaled, which doubles the z part: 0.7071 * 2 * 2
        // = 2.83.
        AI_Vec_ClampToCone(&c.v, &axis, kPi / 4, c.flags, &out);
        ExpectNear(out, c.expected);
        ExpectNear(axis, c.axisAfter, 0.0f);
    }
}

TEST_F(AiVectorTest, LinesSegmentsAndPlanes)
{
    const MATH_Vector origin = {0, 0, 0};
    const MATH_Vector up = {0, 0, 1};
    struct Case
    {
        MATH_Vector a, b, segment, line;
    };
    // The plane is z = 0. Where there is no crossing the answer is the zero vector, which looks
    // the same as a hit at the origin, so the rows with a hit cross elsewhere. In the last row z
    // runs from -1 to 3 and reaches 0 a quarter of the way along.
    const Case cases[] = {
        {{1, 1, 1}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, // ends on the plane
        {{1, 0, 1}, {1, 0, 3}, {0, 0, 0}, {1, 0, 0}}, // wholly above: only the line crosses
        {{0, 0, 1}, {1, 0, 1}, {0, 0, 0}, {0, 0, 0}}, // parallel
        {{2, 0, -1}, {2, 0, 3}, {2, 0, 0}, {2, 0, 0}},
    };
    for (const Case& c : cases)
    {
        MATH_Vector out;
        AI_Vec_IntersectSegmentPlane(&origin, &up, &c.a, &c.b, &out);
        ExpectNear(out, c.segment);
        AI_Vec_IntersectLinePlanePoints(&origin, &up, &c.a, &c.b, &out);
        ExpectNear(out, c.line);
    }

    const MATH_Vector p = {0, 3, 0};
    const MATH_Vector a = {0, 0, 0};
    const MATH_Vector b = {2, 0, 0};
    EXPECT_FLOAT_EQ(AI_Vec_DistanceToLine(&p, &a, &b), 3.0f);
    // Two equal points give no direction, and the result is NaN rather than 0. A caller has to
    // rule this case out.
    EXPECT_TRUE(std::isnan(AI_Vec_DistanceToLine(&p, &a, &a)));
    MATH_Vector out;
    const MATH_Vector far = {7, 1, 0};
    // The foot of the point lies 3.5 times as far along as b. The line goes on to x = 7, while the
    // segment version stops at b.
    AI_Vec_ClosestPointOnLine(&far, &a, &b, &out);
    ExpectNear(out, {7, 0, 0});
    AI_Vec_ClosestPointOnSegment(&far, &a, &b, &out);
    ExpectNear(out, b);
    // The vector has no part along z, so its projection on the up direction is zero.
    AI_Vec_ProjectOnDir(&far, &up, &out);
    ExpectNear(out, {0, 0, 0});

    // The line from (1, 1, 5) straight down meets the plane z = 2.
    const MATH_Vector l = {1, 1, 5};
    const MATH_Vector o = {0, 0, 2};
    const MATH_Vector down = {0, 0, -1};
    // Here the point on the line comes first and the plane after it, the reverse of the two calls
    // at the top of this test.
    AI_Vec_IntersectLinePlane(&l, &o, &up, &down, &out);
    ExpectNear(out, {1, 1, 2});
    // This variant takes no point on the plane: the plane goes through the origin, so the same
    // line ends at z = 0.
    AI_Vec_IntersectLineOriginPlane(&l, &up, &down, &out);
    ExpectNear(out, {1, 1, 0});
}

TEST_F(AiVectorTest, ParallelLineNativesPushTheZeroVector)
{
    for (std::uint32_t id : {6156u, 6157u})
    {
        AI_Stack_PushVector({1, 1, 5});
        // Native 6157 works with the plane through the origin and takes one vector less. Pushing a
        // plane point for it would shift its arguments.
        if (id == 6156)
        {
            AI_Stack_PushVector({0, 0, 2});
        }
        AI_Stack_PushVector({0, 0, 1});
        // The direction lies at a right angle to the plane's normal, so the line runs parallel to
        // the plane and never meets it.
        AI_Stack_PushVector({1, 0, 0});
        CallNative(id);
        ExpectNear(TopVector(), {0, 0, 0}, 0.0f);
    }
}

TEST_F(AiVectorTest, ClosestPointWithAMargin)
{
    struct Case
    {
        MATH_Vector p, b;
        MATH_Vector expected;
    };
    const Case cases[] = {
        {{0, 5, 0}, {3, 0, 0}, {1.5f, 0, 0}},  // shorter than 4r: the midpoint
        {{0.2f, 1, 0}, {10, 0, 0}, {1, 0, 0}}, // near a: r from a
        {{9.5f, 0, 0}, {10, 0, 0}, {9, 0, 0}}, // near b: r from b
        {{5, 3, 0}, {10, 0, 0}, {5, 0, 0}},
    };
    const MATH_Vector a = {0, 0, 0};
    for (const Case& c : cases)
    {
        MATH_Vector out;
        // With a margin of 1 on a segment of length 10, the result is held between x = 1 and x =
        // 9. The segment of length 3 has too little room for that and gives its middle.
        AI_Vec_ClosestPointOnSegmentMargin(&c.p, &a, &c.b, 1.0f, &out);
        ExpectNear(out, c.expected);
    }
}

TEST_F(AiVectorTest, SegmentAgainstSphere)
{
    struct Case
    {
        const char* name;
        MATH_Vector a, b;
        std::int32_t answer;
        float distance;
        MATH_Vector point;
    };
    // A value that no row computes, so a point left at 7, 7, 7 shows that the function did not
    // write it.
    const MATH_Vector untouched = {7, 7, 7};
    // From x = -5 the sphere of radius 1 begins after 4. A start inside gives -1 and no point. In
    // the "too far" row the distance of 4 is written although the segment is 0.5 long and the
    // answer is 0, so the outputs mean little without the answer.
    const Case cases[] = {
        {"inside", {0, 0, 0}, {10, 0, 0}, 1, -1.0f, untouched},
        {"hit", {-5, 0, 0}, {5, 0, 0}, 1, 4.0f, {-1, 0, 0}},
        {"behind", {5, 0, 0}, {10, 0, 0}, 0, 99.0f, untouched},
        {"miss", {-5, 2, 0}, {5, 2, 0}, 0, 99.0f, untouched},
        {"too far", {-5, 0, 0}, {-4.5f, 0, 0}, 0, 4.0f, untouched},
    };
    const COL_Sphere sphere = {{0, 0, 0}, 1.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MATH_Vector point = untouched;
        float distance = 99.0f;
        EXPECT_EQ(AI_Vec_SegmentHitsSphere(&point, &distance, &c.a, &c.b, &sphere), c.answer);
        EXPECT_FLOAT_EQ(distance, c.distance);
        ExpectNear(point, c.point);
    }

    // Through the native: the two output variables are written by reference.
    MATH_Vector point = untouched;
    float distance = 99.0f;
    // The arguments go on the stack in the order of the C function, with the sphere split into its
    // centre and radius.
    PushRef(&point, AI_kTypeVector);
    PushRef(&distance, AI_kTypeFloat);
    AI_Stack_PushVector({-5, 0, 0});
    AI_Stack_PushVector({5, 0, 0});
    AI_Stack_PushVector({0, 0, 0});
    AI_Stack_PushFloat(1.0f);
    CallNative(6151);
    EXPECT_EQ(AI_Stack_TakeInt(), 1);
    ExpectNear(point, {-1, 0, 0});
    EXPECT_FLOAT_EQ(distance, 4.0f);
}

TEST_F(AiVectorTest, InterceptAndCurves)
{
    const MATH_Vector shooter = {0, 0, 0};
    const MATH_Vector target = {10, 0, 0};
    // This speed is below the 0.0001 tolerance, so the target counts as standing still and its own
    // position is returned unchanged.
    const MATH_Vector still = {0, 0.00005f, 0};
    MATH_Vector out;
    AI_Vec_InterceptPoint(&shooter, &target, 2.0f, &still, &out);
    ExpectNear(out, target, 0.0f);
    const MATH_Vector moving = {0, 1, 0};
    // Both need the same time t: 100 + t * t = 4 * t * t gives t = 5.7735, and at speed 1 the
    // target has moved that far along y.
    AI_Vec_InterceptPoint(&shooter, &target, 2.0f, &moving, &out);
    ExpectNear(out, {10, 5.773503f, 0});
    // Equal speeds (A = 0): no meeting point.
    const MATH_Vector fast = {0, 2, 0};
    // At equal speeds the squares of t cancel and the division has a zero below it. The result is
    // not finite, so a caller must check before aiming at it.
    AI_Vec_InterceptPoint(&shooter, &target, 2.0f, &fast, &out);
    EXPECT_FALSE(std::isfinite(out.y));

    const MATH_Vector p0 = {0, 0, 0};
    const MATH_Vector p1 = {1, 2, 0};
    const MATH_Vector p2 = {2, 0, 0};
    // At one half the weights are 1/4, 1/2 and 1/4, which give x = 0.5 + 0.5 and y = 1.
    AI_Vec_Bezier2(0.5f, &p0, &p1, &p2, &out);
    ExpectNear(out, {1, 1, 0});

    // Lerp extrapolates and answers its first argument.
    EXPECT_EQ(AI_Vec_Lerp(&p0, &p2, 2.0f, &out), &p0);
    ExpectNear(out, {4, 0, 0});
}

TEST_F(AiVectorTest, NormalisationRules)
{
    MATH_Vector v = {3, 4, 5};
    // The length is taken from x and y alone, here 5, and z is set to 0 and not scaled.
    AI_Vec_NormalizeXY(&v);
    ExpectNear(v, {0.6f, 0.8f, 0});
    MATH_Vector zero = {0, 0, 7};
    AI_Vec_NormalizeXY(&zero);
    EXPECT_TRUE(IsNaN(zero));

    MATH_Vector out;
    const MATH_Vector null = {0, 0, 0};
    // A null vector comes back as it is. The XY version above and native 6146 below give NaN
    // instead, so they are not interchangeable.
    ExpectNear(*AI_Vec_Normalize(&null, &out), null, 0.0f);
    MATH_Vector scaled = {0, 0, -2};
    AI_Vec_SetLength(&scaled, 5.0f);
    ExpectNear(scaled, {0, 0, -5});
    MATH_Vector rounded = {0.7f, -1.26f, 2.5f};
    // Each component goes to the nearest multiple of the step: -1.26 / 0.5 = -2.52 rounds to -3
    // and gives -1.5.
    AI_Vec_RoundToStep(&rounded, 0.5f);
    ExpectNear(rounded, {0.5f, -1.5f, 2.5f}, 0.0f);

    // The in-place natives write through the variable.
    MATH_Vector variable = {0, 3, 4};
    PushRef(&variable, AI_kTypeVector);
    CallNative(6146);
    ExpectNear(variable, {0, 0.6f, 0.8f});
    // The reference is used up by each native, so it is pushed anew before the next call.
    PushRef(&variable, AI_kTypeVector);
    AI_Stack_PushFloat(10.0f);
    CallNative(6124);
    ExpectNear(variable, {0, 6, 8});
    PushRef(&variable, AI_kTypeVector);
    CallNative(6125);
    ExpectNear(variable, null, 0.0f);
    // The variable was just set to zero, so normalising it now divides by a length of 0.
    PushRef(&variable, AI_kTypeVector);
    CallNative(6146);
    EXPECT_TRUE(IsNaN(variable));
    EXPECT_EQ(AI_StackCount, 0u);

    // A float variable passed where a vector goes takes only its own four bytes.
    struct
    {
        float value = 2.0f;
        // Lies right behind the value, so a write of a whole vector would overwrite it and be
        // noticed.
        float after = 9.0f;
    } guarded;
    PushRef(&guarded.value, AI_kTypeFloat);
    CallNative(6125);
    EXPECT_EQ(guarded.value, 0.0f);
    EXPECT_EQ(guarded.after, 9.0f);
}

TEST_F(AiVectorTest, FramesOfSightAndUp)
{
    const MATH_Vector sight = {1, 0, 0};
    const MATH_Vector up = {0, 0, 1};
    const MATH_Vector locals[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}};
    // Local y points against the sight, local z along up, and local x along up cross sight, here
    // world y. So 1, 2, 3 becomes y = 1, x = -2 and z = 3.
    const MATH_Vector worlds[] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {-2, 1, 3}};
    for (int i = 0; i < 4; ++i)
    {
        MATH_Vector out;
        AI_Vec_LocalToFrame(&out, &locals[i], &sight, &up);
        ExpectNear(out, worlds[i]);
    }

    const MATH_Vector sight1 = {0, 1, 0};
    MATH_Vector outSight;
    MATH_Vector outUp;
    // The last argument asks for a rebuild, which stores both frames for later calls. Halfway
    // between x and y the sight stands at 45 degrees.
    AI_Vec_SlerpFrames(&outSight, &outUp, &sight, &up, &sight1, &up, 0.5f, true);
    ExpectNear(outSight, {kRoot2, kRoot2, 0});
    ExpectNear(outUp, up);
    // Without rebuild the frames of the last rebuild stand, whatever is passed; t is clamped.
    const MATH_Vector other = {0, 0, 1};
    // Depends on the call above having stored its frames. The 3 is clamped to 1, so the result is
    // the end frame of that earlier call and not the vectors passed here.
    AI_Vec_SlerpFrames(&outSight, &outUp, &other, &sight, &other, &sight, 3.0f, false);
    ExpectNear(outSight, sight1);
    ExpectNear(outUp, up);
}

TEST_F(AiVectorTest, ObjectFrameConversions)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(0);
    // A quarter turn about z: the object's x axis points along world y and its y axis along world
    // -x.
    const MATH_Vector rows[] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    const MATH_Vector translation = {10, 20, 30};
    MATH_MatrixSet(object->matrices, &rows[0], &rows[1], &rows[2], &translation, &MATH_UnitScale,
                   MATH_MF_ROTATION | MATH_MF_TRANSLATION);
    MATH_Vector out;
    AI_Obj_GetAxisX(object, &out);
    ExpectNear(out, rows[0], 0.0f);
    AI_Obj_GetAxisY(object, &out);
    ExpectNear(out, rows[1], 0.0f);
    const MATH_Vector x = {1, 0, 0};
    AI_Obj_DirToWorld(object, &x, &out);
    ExpectNear(out, {0, 1, 0});
    // The way back: the object's own x axis seen in the world is 1, 0, 0 in its frame.
    AI_Obj_DirToLocal(object, &rows[0], &out);
    ExpectNear(out, x);
    // A point is turned and then moved: 0, 1, 0 plus 10, 20, 30. The direction conversions above
    // leave the translation out.
    AI_Obj_PointToWorld(object, &x, &out);
    ExpectNear(out, {10, 21, 30});
    // Without an object the result is the zero vector, not the point that was passed in.
    AI_Obj_PointToWorld(nullptr, &x, &out);
    ExpectNear(out, {0, 0, 0}, 0.0f);

    // The natives act on the target object and reset the target to the current one.
    AI_CurObject = nullptr;
    AI_CallObject = object;
    CallNative(6062);
    ExpectNear(TopVector(), rows[2], 0.0f);
    EXPECT_EQ(AI_CallObject, nullptr);
    // The previous native has reset the target to the current object, which is null, so it has to
    // be set again before each call.
    AI_CallObject = object;
    AI_Stack_PushVector({0, 2, 0});
    // World 0, 2, 0 lies along the object's x axis, so the result is 2, 0, 0.
    CallNative(6105);
    ExpectNear(TopVector(), {2, 0, 0});
    OBJ_GameObject_Remove(object, 0);
}

TEST_F(AiVectorTest, CornerCurveWithoutACornerGivesThePivot)
{
    const MATH_Vector pivot = {1, 2, 3};
    AI_Stack_PushVector({5, 5, 5});
    AI_Stack_PushVector({2, 2, 3});
    AI_Stack_PushVector({4, 2, 3}); // the same direction from the pivot
    AI_Stack_PushVector(pivot);
    AI_Stack_PushFloat(1.0f);
    // From the pivot the two points lie at 1, 0, 0 and 3, 0, 0. They span no angle, so there is no
    // corner to round and the pivot itself is returned.
    CallNative(6114);
    ExpectNear(TopVector(), pivot, 0.0f);
}

} // namespace aivector_test
