// Facing and following: the camera-facing card, the overlay, halo and look-at placements on a
// hand-worked camera, the target index resolved in the group every frame, and the two copiers.
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/display/camera.h"
#include "engine/modifiers/facingmdf.h"
#include "engine/world/objlists.h"
#include "tests/support/modifier_rig.h"

#include <cmath>

using namespace mdftest;

namespace facingmdf_test
{
// Written as the key in blocks that name no target; the tests then set the target pointer by hand
// or through the group.
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;

void ExpectVector(const MATH_Vector& got, const MATH_Vector& want, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Builds on the shared rig: a test writes the context's camera by hand, loads one modifier from
// words, applies it and compares the object's world matrix with rows worked out on paper.
class Facing : public ModifierRig
{
protected:
    // Starts from the identity so that the fourth column stays 0, 0, 0, 1, then writes three axes
    // and the position. Each vector is read as three floats in a row starting at x, so the
    // component order in MATH_Vector matters.
    void Camera(const MATH_Vector& row0, const MATH_Vector& row1, const MATH_Vector& row2, const MATH_Vector& at)
    {
        MATH_Matrix& c = m_context->camera.placement;
        c = MATH_IdentityMatrix;
        for (int k = 0; k < 3; ++k)
        {
            c.m[0][k] = (&row0.x)[k];
            c.m[1][k] = (&row1.x)[k];
            c.m[2][k] = (&row2.x)[k];
            c.m[3][k] = (&at.x)[k];
        }
    }

    // Seven words make the 28-byte block, with its own size in the first word. From size 29 an
    // eighth word, the channel key 12, is added, so the words written always cover the stated
    // size.
    Words CameraBlock(std::uint32_t size, std::uint8_t mode, float distance, std::int32_t index)
    {
        Words w{size,           mode, FloatWord(distance), static_cast<std::uint32_t>(index), kNoKey, FloatWord(1.5f),
                FloatWord(2.5f)};
        if (size >= 29)
        {
            w.push_back(12);
        }
        return w;
    }
};

TEST_F(Facing, CameraPlaceBlockSizes)
{
    struct Case
    {
        std::uint32_t size;
        std::uint32_t bytes;
        std::int32_t channelKey;
    };
    // Size 28 has no channel key and leaves -1. Size 29 is already enough to have one, and because
    // a whole word is read, 32 bytes are used, the same as for size 32.
    for (const Case& row : {Case{28, 28, -1}, Case{32, 32, 12}, Case{29, 32, 12}})
    {
        std::uint32_t bytes = 0;
        MDF_Modifier* m =
            Loaded(Object(MATH_IdentityMatrix), MDF_TYPE_CAMERA_PLACE, CameraBlock(row.size, 1, 4.0f, -1), &bytes);
        const auto* data = static_cast<const MDF_CameraPlaceData*>(m->data);
        EXPECT_EQ(bytes, row.bytes);
        EXPECT_EQ(data->channelKey, row.channelKey);
        EXPECT_EQ(data->mode, 1);
        EXPECT_FLOAT_EQ(data->distance, 4.0f);
        // Index -1 and the empty key name no target, so the pointer stays null after loading.
        EXPECT_EQ(data->target, nullptr);
        EXPECT_NE(m->flags & MDF_FLAG_DISPLAY, 0u);
    }
}

TEST_F(Facing, BillboardTurnsAboutItsOwnUpAxis)
{
    OBJ_GameObject* object = Object(MATH_IdentityMatrix);
    std::uint32_t bytes = 0;
    MDF_Modifier* m = Loaded(object, MDF_TYPE_BILLBOARD, {0}, &bytes);
    EXPECT_EQ(bytes, 4u);
    EXPECT_NE(m->flags & MDF_FLAG_DISPLAY, 0u);
    // The camera stands on the +x side of an object at the origin. The object's z axis is kept and
    // row 1 turns to (-1, 0, 0), away from the camera; row 0 completes the frame as (0, 1, 0).
    Camera(MATH_XAxis, MATH_YAxis, MATH_ZAxis, {10, 0, 0});
    Apply(m);
    ExpectVector(Row(object->matrices[0], 0), {0, 1, 0});
    ExpectVector(Row(object->matrices[0], 1), {-1, 0, 0});
    ExpectVector(Row(object->matrices[0], 2), {0, 0, 1});
    // Looking along its own up axis: left as it is.
    Camera(MATH_XAxis, MATH_YAxis, MATH_ZAxis, {0, 0, 10});
    // The camera is now straight along the object's z axis, so no sideways direction is left to
    // turn towards. Normalising that zero vector would put NaN into the matrix; instead the turn
    // of the first apply must still be there.
    Apply(m);
    EXPECT_TRUE(Finite(object->matrices[0]));
    ExpectVector(Row(object->matrices[0], 0), {0, 1, 0});
}

TEST_F(Facing, PlacementModes)
{
    struct Case
    {
        const char* name;
        std::uint8_t mode;
        MATH_Vector cameraAt;
        MATH_Vector targetAt;
        MATH_Vector position; // expected
        MATH_Vector row0;
        MATH_Vector row1;
        MATH_Vector row2;
        float scaleX;
    };
    // The expected halo stands 2.5 from its target on the way to the camera. With the distance 5
    // as the long side of a right triangle and 2.5 as one leg, the other is sqrt(25 - 6.25) =
    // 4.33, and the scale is a hundredth of it, 0.0433.
    const float r = std::sqrt(25.0f - 6.25f) / 100.0f;
    // The first halo row and the first look-at row are regular cases; the other two put both ends
    // of the direction in one point and expect the object untouched. In the regular look-at row
    // the target lies towards -x, so row 1 becomes +x, pointing away from it, and the position
    // stays.
    const Case rows[] = {
        {"halo", MDF_CAMERA_PLACE_HALO, {10, 0, 0}, {0, 0, 0}, {2.5f, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, r},
        {"halo, camera on the target",
         MDF_CAMERA_PLACE_HALO,
         {0, 0, 0},
         {0, 0, 0},
         {7, 7, 7},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         1.0f},
        {"look at", MDF_CAMERA_PLACE_LOOK_AT, {10, 0, 0}, {2, 7, 7}, {7, 7, 7}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 1.0f},
        {"look at, target on the object",
         MDF_CAMERA_PLACE_LOOK_AT,
         {10, 0, 0},
         {7, 7, 7},
         {7, 7, 7},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         1.0f},
    };
    for (const Case& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The camera's row 0 is y so that the halo's rows are defined.
        Camera(MATH_YAxis, MATH_ZAxis, MATH_XAxis, row.cameraAt);
        // Starting at (7, 7, 7), away from both the camera and the halo's target, makes an object
        // that was not moved easy to tell from one that was.
        OBJ_GameObject* object = Object(At(7, 7, 7));
        MDF_Modifier* m = Loaded(object, MDF_TYPE_CAMERA_PLACE, CameraBlock(28, row.mode, 5.0f, -1));
        MATH_Matrix targetMatrix = At(row.targetAt.x, row.targetAt.y, row.targetAt.z);
        OBJ_GameObject* target = Object(targetMatrix);
        // The block's index is -1, so applying the modifier does not look in a group and leaves
        // this pointer in use.
        static_cast<MDF_CameraPlaceData*>(m->data)->target = target;
        Apply(m);
        const MATH_Matrix& result = object->matrices[0];
        ASSERT_TRUE(Finite(result));
        ExpectVector(Translation(result), row.position);
        ExpectVector(Row(result, 0), row.row0);
        ExpectVector(Row(result, 1), row.row1);
        ExpectVector(Row(result, 2), row.row2);
        MATH_Vector scale;
        // The rows compared above are unit length even for the halo, whose scale is 0.0433, so the
        // scale needs a check of its own.
        MATH_MatrixGetScale(&scale, &result);
        EXPECT_NEAR(scale.x, row.scaleX, 1e-3f);
    }
}

TEST_F(Facing, TargetIndexPastTheGroupLeavesOnlyTheOverlay)
{
    // A group of two members; the index 3 loaded below lies past its end, and index 1 at the end
    // of the loop lies inside it.
    OBJ_GameObject* members[2] = {Object(At(1, 0, 0)), Object(At(2, 0, 0))};
    LST_ObjectTable table{2, members};
    LST_TableRef group{&table, 0, 1};
    struct Case
    {
        std::uint8_t mode;
        bool moves;
    };
    // The overlay is placed from the camera alone, so it moves without a target. The halo and
    // look-at modes need one and must leave the object where it is.
    for (const Case& row : {Case{MDF_CAMERA_PLACE_OVERLAY, true}, Case{MDF_CAMERA_PLACE_HALO, false},
                            Case{MDF_CAMERA_PLACE_LOOK_AT, false}})
    {
        SCOPED_TRACE(static_cast<int>(row.mode));
        OBJ_GameObject* object = Object(At(7, 7, 7));
        object->extended->group = &group;
        MDF_Modifier* m = Loaded(object, MDF_TYPE_CAMERA_PLACE, CameraBlock(28, row.mode, 5.0f, 3));
        auto* data = static_cast<MDF_CameraPlaceData*>(m->data);
        // A target left from before is planted on purpose: the failed lookup has to replace it
        // with null, or the modifier would go on following an object that the index no longer
        // names.
        data->target = members[0];
        for (int frame = 0; frame < 2; ++frame)
        {
            Apply(m);
            EXPECT_EQ(data->target, nullptr);
        }
        ASSERT_TRUE(Finite(object->matrices[0]));
        const MATH_Vector at = Translation(object->matrices[0]);
        EXPECT_EQ(at.x != 7.0f || at.y != 7.0f || at.z != 7.0f, row.moves);
        if (row.moves)
        {
            // Identity camera: d along the camera's row 2; rows (c0, -c2, -c1).
            ExpectVector(at, {0, 0, 5});
            ExpectVector(Row(object->matrices[0], 1), {0, 0, -1});
            ExpectVector(Row(object->matrices[0], 2), {0, -1, 0});
        }
        // An index inside the group finds its member.
        data->targetIndex = 1;
        // Changing the index is enough, with no reload, because the lookup is made again on each
        // apply.
        Apply(m);
        EXPECT_EQ(data->target, members[1]);
        // The group lives on this test's stack while the object stays until the rig is torn down,
        // so the pointer is taken out here.
        object->extended->group = nullptr;
    }
}

TEST_F(Facing, CopiersFollowTheirTargetAndRecomputeTheLocalMatrix)
{
    // The father is moved to z 10 and not turned, so a child's local matrix has the world rotation
    // and a position 10 lower in z. That keeps the expected local values easy to work out.
    OBJ_GameObject* father = Object(At(0, 0, 10));
    MATH_Matrix turned = At(3, 4, 5);
    MATH_MatrixRotationZ(&turned, 1.0f, false);
    OBJ_GameObject* target = Object(turned);
    for (std::uint32_t type : {MDF_TYPE_COPY_ROTATION, MDF_TYPE_COPY_POSITION})
    {
        SCOPED_TRACE(type);
        OBJ_GameObject* object = Object(At(1, 1, 11), father);
        std::uint32_t bytes = 0;
        MDF_Modifier* m = Loaded(object, type, {0, kNoKey}, &bytes);
        EXPECT_EQ(bytes, 8u);
        const MATH_Matrix before = object->matrices[0];
        Apply(m);
        // The comparison is byte for byte, so even a rebuild of the matrix with rounding
        // differences would count as a change.
        EXPECT_EQ(std::memcmp(&before, &object->matrices[0], sizeof before), 0) << "no target: no change";
        static_cast<MDF_TargetData*>(m->data)->target = target;
        Apply(m);
        const MATH_Matrix& local = object->base->hierarchy->local;
        if (type == MDF_TYPE_COPY_POSITION)
        {
            ExpectVector(Translation(object->matrices[0]), {3, 4, 5});
            // World z 5 less the father's 10 gives -5; x and y carry over unchanged.
            ExpectVector(Translation(local), {3, 4, -5});
        }
        else
        {
            ExpectVector(Row(object->matrices[0], 0), Row(turned, 0));
            ExpectVector(Row(local, 0), Row(turned, 0));
            // Copying the rotation leaves the object at world (1, 1, 11), which is (1, 1, 1) under
            // the father.
            ExpectVector(Translation(local), {1, 1, 1});
        }
    }
}

// The overlay divides by floats 12 and 14 of the bounding volume: only the large volume has them, and a
// zero there stands as 1.0 like a missing one.
TEST_F(Facing, OverlayScaleByTheBoundingFloats)
{
    struct Case
    {
        std::uint32_t extra;
        MATH_Vector large;
        float divideX;
        float divideZ;
    };
    // The middle row has the large volume but zeros in x and z, which must divide as 1 and not by
    // zero; its y of 9 has no effect on the result. The last row halves the x scale and quarters
    // the z scale.
    const Case cases[] = {
        {0, {0, 0, 0}, 1.0f, 1.0f},
        {OBJ_ID_LARGE_VOLUME, {0, 9, 0}, 1.0f, 1.0f},
        {OBJ_ID_LARGE_VOLUME, {2, 9, 4}, 2.0f, 4.0f},
    };
    MATH_Vector corner;
    const MATH_Vector screen{0, 0, 5};
    // The expected size comes from the same camera: screen point (0, 0) at depth 5, the overlay's
    // distance, taken into camera space. Its x is used as it is, and its y with the sign turned.
    DISP_Camera_ScreenToCamera(&m_context->camera, &corner, &screen);
    for (const Case& c : cases)
    {
        OBJ_GameObject* object = Object(MATH_IdentityMatrix, nullptr, c.extra);
        // The volume is written only when the object was created with the identity bit that gives
        // it a large part.
        if (c.extra)
        {
            object->volume->large[0] = c.large;
        }
        MDF_Modifier* m = Loaded(object, MDF_TYPE_CAMERA_PLACE, CameraBlock(28, MDF_CAMERA_PLACE_OVERLAY, 5.0f, -1));
        Apply(m);
        MATH_Vector scale;
        MATH_MatrixGetScale(&scale, &object->matrices[0]);
        EXPECT_NEAR(scale.x, corner.x / c.divideX, 1e-4f);
        EXPECT_NEAR(scale.z, -corner.y / c.divideZ, 1e-4f);
    }
}

} // namespace facingmdf_test
