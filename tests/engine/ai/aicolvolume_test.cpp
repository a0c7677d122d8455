// The bounding-volume natives by volume kind, the random point and its generator, the shared float and the
// dynamics speed setters.
#include "engine/ai/natives/aicolvolume.h"

#include "engine/collision/dynspeedvector.h"
#include "engine/collision/sharedfloat.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "platform/crtrand.h"

#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace aicolvolume_test
{
enum class Shape
{
    Box,
    Sphere,
    Cylinder,
};

// An object at (10, 20, 30) whose volume is the box (-1, -2, -3)-(1, 2, 3) (reference (-4, -4, -4)-(4, 4, 4)),
// or a sphere or cylinder of radius 2 (reference radius 5) around the offset (1, 0, 0).
struct Volume
{
    explicit Volume(Shape shape) : object(OBJ_GameObject_Create(0))
    {
        // Row 3 is the translation, so the volume's values are local: a local z of -3 lies at 30 -
        // 3 = 27.
        object->matrices[0].m[3][0] = 10;
        object->matrices[0].m[3][1] = 20;
        object->matrices[0].m[3][2] = 30;
        OBJ_BoundingVolume& v = *object->volume;
        if (shape == Shape::Box)
        {
            v.min = {-1, -2, -3};
            v.max = {1, 2, 3};
            v.loadedMin = {-4, -4, -4};
            v.loadedMax = {4, 4, 4};
            return;
        }
        // A round volume is marked by a bit pattern in max.z. Both patterns are NaNs as floats, so
        // no box corner equals them, and they must be compared as bits because a NaN is unequal
        // even to itself.
        const float kind = std::bit_cast<float>(shape == Shape::Sphere ? 0xFFFFFFFFu : 0xFFFFFFFEu);
        v.min = {1, 0, 0};
        // For the round kinds max.x is the live radius and min the live centre; loadedMax.x and
        // loadedMin are the reference copies. Radii 2 and 5 differ so that a getter shows which
        // copy it reads.
        v.max = {2, 0.5f, kind};
        v.loadedMin = {1, 1, 1};
        v.loadedMax = {5, 0, 0};
    }
    ~Volume() { OBJ_GameObject_Remove(object, 0); }
    // A copy would remove the same object twice.
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    OBJ_GameObject* object;
};

MATH_Vector Get(void (*getter)(OBJ_GameObject*, MATH_Vector*), OBJ_GameObject* object)
{
    // The 9s expose a getter that leaves its output alone.
    MATH_Vector v{9, 9, 9};
    getter(object, &v);
    return v;
}

TEST(VolumeNatives, GettersByKind)
{
    struct Row
    {
        Shape shape;
        float half;
        float halfMin;
        MATH_Vector min;
        MATH_Vector max;
        float radius;
        MATH_Vector centre;
    };
    // The box takes its half sizes 3 and 1 from the live corners but its corners from the
    // reference copy. The round kinds give plus and minus the live radius 2 as corners, without
    // the centre offset, while the sphere's radius 5 and centre (1, 1, 1) are reference values.
    for (const Row& row : {Row{Shape::Box, 3, 1, {-4, -4, -4}, {4, 4, 4}, 0, {0, 0, 0}},
                           Row{Shape::Sphere, 2, 2, {-2, -2, -2}, {2, 2, 2}, 5, {1, 1, 1}},
                           Row{Shape::Cylinder, 2, 2, {-2, -2, -2}, {2, 2, 2}, 0, {0, 0, 0}}})
    {
        SCOPED_TRACE(static_cast<int>(row.shape));
        Volume v(row.shape);
        EXPECT_FLOAT_EQ(AI_Col_GetBVHalfSize(v.object), row.half);
        EXPECT_FLOAT_EQ(AI_Col_GetBVHalfMinSize(v.object), row.halfMin);
        ExpectVectorEq(Get(AI_Col_GetBVMin, v.object), row.min);
        ExpectVectorEq(Get(AI_Col_GetBVMax, v.object), row.max);
        EXPECT_FLOAT_EQ(AI_Col_GetBVRadius(v.object), row.radius);
        ExpectVectorEq(Get(AI_Col_GetBVCentre, v.object), row.centre);
    }
}

TEST(VolumeNatives, SettersWriteBothCopiesOfTheirKindOnly)
{
    const MATH_Vector corner{-7, -7, -7};
    const MATH_Vector far{7, 7, 7};
    Volume box(Shape::Box);
    AI_Col_SetBVMin(box.object, &corner);
    AI_Col_SetBVMax(box.object, &far);
    AI_Col_SetBVRadius(box.object, 9);
    AI_Col_SetBVCentre(box.object, &far);
    ExpectVectorEq(box.object->volume->min, corner);
    ExpectVectorEq(box.object->volume->loadedMin, corner);
    ExpectVectorEq(box.object->volume->max, far);
    ExpectVectorEq(box.object->volume->loadedMax, far);

    Volume sphere(Shape::Sphere);
    AI_Col_SetBVMin(sphere.object, &corner);
    AI_Col_SetBVMax(sphere.object, &far);
    // The corner setters must skip a sphere, whose max.x and max.z hold radius and kind, so the
    // corner still follows radius 2.
    ExpectVectorEq(Get(AI_Col_GetBVMin, sphere.object), {-2, -2, -2});
    AI_Col_SetBVRadius(sphere.object, 3);
    AI_Col_SetBVCentre(sphere.object, &far);
    EXPECT_FLOAT_EQ(sphere.object->volume->max.x, 3);
    EXPECT_FLOAT_EQ(sphere.object->volume->loadedMax.x, 3);
    ExpectVectorEq(sphere.object->volume->min, far);
    ExpectVectorEq(sphere.object->volume->loadedMin, far);
    EXPECT_TRUE(std::isnan(sphere.object->volume->max.z)) << "the kind word stays";

    Volume cylinder(Shape::Cylinder);
    AI_Col_SetBVRadius(cylinder.object, 3);
    EXPECT_FLOAT_EQ(cylinder.object->volume->max.x, 2) << "sphere only";
}

TEST(VolumeNatives, RandomPointsFollowTheGeneratorInsideTheBox)
{
    Volume box(Shape::Box);
    for (int midHeight : {0, 1})
    {
        SCOPED_TRACE(midHeight);
        crt_srand(7);
        // Sixty draws serve 20 points of three coordinates; with midHeight 1 the loop uses 40 of
        // them.
        std::vector<float> draws;
        for (int i = 0; i < 60; ++i)
        {
            draws.push_back(static_cast<float>(crt_rand()) / 32767.0f);
        }
        crt_srand(7);
        std::size_t next = 0;
        for (int i = 0; i < 20; ++i)
        {
            MATH_Vector p{};
            AI_Col_GetRandomPointInBV(box.object, midHeight, &p);
            // A drawn coordinate is the world minimum plus the extent times its own draw, taken in
            // the order x, y, z. For x that is 10 - 1 + 2 * draw, so a draw of 0.5 gives 10.
            EXPECT_FLOAT_EQ(p.x, 9.0f + 2.0f * draws[next++]);
            EXPECT_FLOAT_EQ(p.y, 18.0f + 4.0f * draws[next++]);
            if (midHeight)
            {
                // The middle height takes no draw, so next stays put and the following point's x
                // uses the very next value.
                EXPECT_EQ(p.z, 30.0f);
            }
            else
            {
                EXPECT_FLOAT_EQ(p.z, 27.0f + 6.0f * draws[next++]);
            }
            EXPECT_TRUE(p.x >= 9 && p.x <= 11 && p.y >= 18 && p.y <= 22 && p.z >= 27 && p.z <= 33);
        }
    }
}

TEST(VolumeNatives, ARandomPointOfASphereKeepsItsCentresHeight)
{
    Volume sphere(Shape::Sphere);
    crt_srand(3);
    MATH_Vector p{0, 0, -99};
    AI_Col_GetRandomPointInBV(sphere.object, 0, &p);
    // The world centre is (11, 20, 30) and the radius 2, hence the ranges below. The height is the
    // centre's although midHeight is 0.
    EXPECT_EQ(p.z, 30.0f);
    EXPECT_TRUE(p.x >= 9 && p.x <= 13 && p.y >= 18 && p.y <= 22);
    // Three draws were taken, the third unused.
    crt_srand(3);
    crt_rand();
    crt_rand();
    crt_rand();
    const int after = crt_rand();
    crt_srand(3);
    AI_Col_GetRandomPointInBV(sphere.object, 0, &p);
    EXPECT_EQ(crt_rand(), after);
}

TEST(VolumeNatives, TheSharedFloatStartsAtOneHalf)
{
    EXPECT_EQ(AI_Col_GetSharedFloat(), 0.5f);
    AI_Col_SetSharedFloat(2.5f);
    EXPECT_EQ(COL_SharedFloat, 2.5f);
    // The float is global and outlives the test, so this step also restores it.
    COL_InitSharedFloat();
    EXPECT_EQ(AI_Col_GetSharedFloat(), 0.5f);
}

TEST(SpeedSetters, TheStoredSpeedIsDividedByTheFactor)
{
    // These bits give the object a dynamics record; the object created with 0 further down has
    // none.
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x4);
    DYN_DynamicsData* record = OBJ_GetDynamicsData(object);
    ASSERT_NE(record, nullptr);
    record->inverseMass = 0.5f;
    const MATH_Vector speed{1, 2, 2};
    AI_Dyn_SetSpeedVector(record, &speed);
    ExpectVectorEq(record->momentum, {2, 4, 4});
    // The momentum's length is 6 and becomes 12, so its direction is kept and each component
    // doubles.
    AI_Dyn_SetSpeedMagnitude(record, 6.0f);
    ExpectVectorEq(record->momentum, {4, 8, 8}); // length 6 / 0.5

    record->inverseMass = 0.0f;
    AI_Dyn_SetSpeedVector(record, &speed);
    AI_Dyn_SetSpeedMagnitude(record, 1.0f);
    ExpectVectorEq(record->momentum, {4, 8, 8}); // a factor of 0 keeps the speed

    record->inverseMass = 1.0f;
    // A zero momentum has no direction to scale, so it must stay zero instead of becoming NaN.
    record->momentum = {};
    AI_Dyn_SetSpeedMagnitude(record, 3.0f);
    ExpectVectorEq(record->momentum, {0, 0, 0});
    EXPECT_EQ(AI_Dyn_GetFlags(object), record->flags);
    OBJ_GameObject_Remove(object, 0);

    OBJ_GameObject* bare = OBJ_GameObject_Create(0);
    EXPECT_EQ(OBJ_GetDynamicsData(bare), nullptr);
    EXPECT_EQ(AI_Dyn_GetFlags(bare), 0u);
    OBJ_GameObject_Remove(bare, 0);
}

} // namespace aicolvolume_test
