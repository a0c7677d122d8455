// Bounding volumes: conversions, the only-if-empty and frozen rules, the flat widening and the unit volume.
#include "engine/collision/volume.h"

#include "engine/base/fasttables.h"
#include "engine/world/gameobject.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace
{
OBJ_GameObject* MeshObject(CollisionWorld& scene, const std::vector<MATH_Vector>& vertices)
{
    return scene.Add({MakeMeshElement(vertices, {{{0, 1, 2}}})}, Placement({5, 0, 0}), 0);
}
} // namespace

TEST(BoundingVolumes, ConversionsBetweenKinds)
{
    MATH_Init();
    OBJ_BoundingVolume v{};
    v.min = v.loadedMin = {-1, -2, -3};
    v.max = v.loadedMax = {1, 2, 3};
    COL_ConvertVolume(&v, COL_VOLUME_KIND_SPHERE);
    EXPECT_EQ(COL_GetVolumeKind(&v), COL_VOLUME_KIND_SPHERE);
    EXPECT_FLOAT_EQ(v.max.x, std::sqrt(14.0f));
    // Back to a box: the cube around the sphere, not the box it came from.
    COL_ConvertVolume(&v, COL_VOLUME_BOX);
    EXPECT_EQ(COL_GetVolumeKind(&v), COL_VOLUME_BOX);
    EXPECT_FLOAT_EQ(v.max.x, std::sqrt(14.0f));
    EXPECT_FLOAT_EQ(v.min.z, -std::sqrt(14.0f));
    EXPECT_FLOAT_EQ(v.loadedMax.y, std::sqrt(14.0f));
    COL_ConvertVolume(&v, COL_VOLUME_KIND_CYLINDER);
    EXPECT_EQ(COL_GetVolumeKind(&v), COL_VOLUME_KIND_CYLINDER);
    v.max.y = 4.0f;
    v.max.x = 3.0f;
    COL_ConvertVolume(&v, COL_VOLUME_BOX);
    EXPECT_FLOAT_EQ(v.max.z, 4.0f);
    EXPECT_FLOAT_EQ(v.max.x, 3.0f);
    // Cylinder to sphere: radius 3 and half-height 4 give 5 (the table square root).
    v.min = {0, 0, 0};
    v.max = {3, 4, std::bit_cast<float>(0xFFFFFFFEu)};
    COL_ConvertVolume(&v, COL_VOLUME_KIND_SPHERE);
    EXPECT_NEAR(v.max.x, 5.0f, 0.05f);
    COL_ConvertVolume(&v, COL_VOLUME_KIND_CYLINDER);
    EXPECT_FLOAT_EQ(v.max.y, v.max.x);
}

TEST(BoundingVolumes, FromTheCollisionMeshFlatWidenedOnlyIfEmptyAndFrozen)
{
    CollisionWorld scene;
    OBJ_GameObject* flat = MeshObject(scene, {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}});
    ASSERT_TRUE(COL_IsVolumeEmpty(flat));
    EXPECT_EQ(COL_ComputeBoundingVolume(flat, 1, COL_VOLUME_BOX), 1);
    EXPECT_FLOAT_EQ(flat->volume->min.z, -0.01f);
    EXPECT_FLOAT_EQ(flat->volume->max.z, 0.0f);
    EXPECT_FLOAT_EQ(flat->volume->max.y, 3.0f);
    EXPECT_FLOAT_EQ(flat->volume->loadedMax.x, 2.0f);
    // Only if empty: a volume of the requested kind stays, even frozen.
    flat->volume->max.x = 7.0f;
    flat->secondFlags |= 0x2000000;
    COL_ComputeBoundingVolume(flat, 1, COL_VOLUME_BOX);
    EXPECT_FLOAT_EQ(flat->volume->max.x, 7.0f);
    // Frozen and asked to recompute: nothing changes.
    EXPECT_EQ(COL_ComputeBoundingVolume(flat, 0, COL_VOLUME_BOX), 0);
    EXPECT_FLOAT_EQ(flat->volume->max.x, 7.0f);
    flat->secondFlags &= ~0x2000000u;
    COL_ComputeBoundingVolume(flat, 0, COL_VOLUME_KEEP);
    EXPECT_FLOAT_EQ(flat->volume->max.x, 2.0f);
    // The sphere grows around every vertex.
    OBJ_GameObject* round = MeshObject(scene, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}});
    round->volume->max.z = std::bit_cast<float>(0xFFFFFFFFu);
    COL_ComputeBoundingVolume(round, 0, COL_VOLUME_KEEP);
    for (const MATH_Vector p : {MATH_Vector{0, 0, 0}, MATH_Vector{4, 0, 0}, MATH_Vector{0, 4, 0}})
    {
        const MATH_Vector d{p.x - round->volume->min.x, p.y - round->volume->min.y, p.z - round->volume->min.z};
        EXPECT_LE(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), round->volume->max.x + 1e-5f);
    }
    // The unit volume of identity 0x80 wins when recomputing; only if empty keeps the mesh's.
    OBJ_GameObject* unit = MeshObject(scene, {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}});
    unit->identityFlags |= 0x80;
    COL_ComputeBoundingVolume(unit, 0, COL_VOLUME_BOX);
    EXPECT_FLOAT_EQ(unit->volume->max.y, 1.0f);
    EXPECT_FLOAT_EQ(unit->volume->min.x, -1.0f);
    OBJ_GameObject* kept = MeshObject(scene, {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}});
    kept->identityFlags |= 0x80;
    COL_ComputeBoundingVolume(kept, 1, COL_VOLUME_BOX);
    EXPECT_FLOAT_EQ(kept->volume->max.y, 3.0f);
    // A mesh without vertices leaves the volume as it was.
    OBJ_GameObject* none = scene.Add({MakeMeshElement({}, {{}})}, Placement({0, 0, 0}), 0);
    none->volume->min = {9, 9, 9};
    COL_ComputeBoundingVolume(none, 0, COL_VOLUME_BOX);
    EXPECT_FLOAT_EQ(none->volume->min.x, 9.0f);
}

TEST(BoundingVolumes, CentreOfEachKind)
{
    CollisionWorld scene;
    OBJ_GameObject* object = scene.Add({}, Placement({1, 2, 3}, 1.5707963f), 1);
    MATH_Vector centre;
    object->volume->min = {0, 0, -1};
    object->volume->max = {2, 2, 1};
    COL_GetBoundingCentre(object, &centre);
    EXPECT_FLOAT_EQ(centre.x, 2.0f);
    EXPECT_FLOAT_EQ(centre.y, 3.0f);
    object->volume->min = {1, 0, 0};
    object->volume->max = {1, 0, std::bit_cast<float>(0xFFFFFFFFu)};
    COL_GetBoundingCentre(object, &centre);
    EXPECT_NEAR(centre.x, 1.0f, 1e-5);
    EXPECT_NEAR(centre.y, 3.0f, 1e-5);
}
