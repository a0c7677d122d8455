// Bounding volumes: conversions, the only-if-empty and frozen rules, the flat widening and the unit volume.
#include "engine/collision/volume.h"

#include "engine/base/fasttables.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/light.h"
#include "engine/display/smalltypes.h"
#include "engine/display/visual.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/collision_fixture.h"
#include "tests/support/restore_on_exit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace volume_test
{
OBJ_GameObject* MeshObject(CollisionWorld& scene, const std::vector<MATH_Vector>& vertices)
{
    return scene.Add({MakeMeshElement(vertices, {{{0, 1, 2}}})}, Placement({5, 0, 0}), 0);
}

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

constexpr float kSphereWord = std::bit_cast<float>(0xFFFFFFFFu);

// A tetrahedron-like set of vertices spanning x in [-1, 3], y in [0, 2], z in [-2, 1].
std::vector<MATH_Vector> Spread()
{
    return {{-1, 0, 0}, {3, 0, 0}, {0, 2, 0}, {0, 0, -2}, {0, 0, 1}, {1, 1, 1}};
}

// A level-of-detail selector whose first slot holds the geometry (or nothing), in the caller's storage; its
// holders never free it.
DISP_DetailSelector* Selector(DISP_DetailSelector* storage, DISP_GraphicObject* first)
{
    *storage = {};
    storage->header.type = &DISP_GraphicObjectTypes[DISP_TYPE_LEVEL_OF_DETAIL];
    storage->header.referenceCount = 1 << 20;
    storage->count = 1;
    storage->children[0] = first;
    return storage;
}

// Each source of a volume, with the volume it gives (volume empty beforehand, recomputed with only-if-empty
// 0).
TEST(BoundingVolumes, EachSourceGivesItsVolume)
{
    MATH_Init();
    const RestoreOnExit typeTable(DISP_GraphicObjectTypes);
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    CollisionWorld scene;
    struct Row
    {
        const char* name;
        OBJ_GameObject* object;
        int kind;
        MATH_Vector min, max; // box corners, or centre and (radius, -, -) for a sphere
        bool sphere;
    };
    // The object's own point light: the sphere of its reach; other light kinds a point.
    const auto holdLight = [&](std::uint32_t kind, float farRadius)
    {
        OBJ_GameObject* object = scene.Add({}, Placement({1, 1, 1}), 0.0f, 0x10);
        auto* light = reinterpret_cast<DISP_Light*>(DISP_Light_Create());
        light->header.referenceCount = 1;
        light->flags = kind;
        light->farRadius = farRadius;
        object->extended->graphicObject = &light->header;
        return object;
    };
    OBJ_GameObject* pointLight = holdLight(DISP_LIGHT_POINT, 6.0f);
    OBJ_GameObject* spotLight = holdLight(DISP_LIGHT_SPOT, 6.0f);
    spotLight->volume->max.x = 3.0f; // not empty: only-if-empty 0 recomputes all the same
    spotLight->volume->max.z = kSphereWord;

    // An animated object: the union of its channels' boxes, moved by their offsets; sphere channels stay out.
    OBJ_GameObject* puppet = scene.Add({}, Placement({10, 0, 0}), 0.0f, 0x1000 | 0x2);
    OBJ_GameObject* arm = scene.Add({}, Placement({12, 0, 1}), 1.0f);
    OBJ_GameObject* leg = scene.Add({}, Placement({9, -1, 0}), 0.5f);
    OBJ_GameObject* ball = scene.Add({}, Placement({30, 0, 0}), 2.0f);
    ball->volume->max.z = kSphereWord;
    ANI_AnimData* animation = ANI_Get(puppet);
    ASSERT_NE(animation, nullptr);
    animation->channelList = ANI_CreateChannelList();
    for (OBJ_GameObject* channel : {arm, leg, ball})
    {
        ANI_AddChannel(animation->channelList, channel);
    }
    OBJ_GameObject* roundPuppet = scene.Add({}, Placement({0, 0, 0}), 0.0f, 0x1000 | 0x2);
    ANI_Get(roundPuppet)->channelList = ANI_CreateChannelList();
    ANI_AddChannel(ANI_Get(roundPuppet)->channelList, ball);

    // Display geometries: the box of the vertices turned and scaled by the matrix, or the Ritter sphere.
    OBJ_GameObject* box = scene.AddVisual(Spread(), Placement({0, 0, 0}));
    OBJ_GameObject* scaledTurned = scene.AddVisual(Spread(), Placement({0, 0, 0}, 1.5707964f, 2.0f));
    OBJ_GameObject* ball2 = scene.AddVisual({{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}}, Placement({0, 0, 0}));
    OBJ_GameObject* flat = scene.AddVisual({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}, Placement({0, 0, 0}));
    // A level-of-detail selector: its first child's geometry; an empty first slot gives nothing.
    static DISP_DetailSelector selectors[2];
    OBJ_GameObject* detailed = scene.AddVisual(Spread(), Placement({0, 0, 0}));
    OBJ_Visual* detailedVisual = detailed->base->visual;
    detailedVisual->graphicObject = &Selector(&selectors[0], detailedVisual->graphicObject)->header;
    OBJ_GameObject* emptyDetail = scene.AddVisual(Spread(), Placement({0, 0, 0}));
    OBJ_Visual* emptyVisual = emptyDetail->base->visual;
    DISP_ReleaseGraphicObject(emptyVisual->graphicObject);
    emptyVisual->graphicObject = &Selector(&selectors[1], nullptr)->header;

    for (OBJ_GameObject* o : {pointLight, puppet, roundPuppet, box, scaledTurned, ball2, flat, detailed, emptyDetail})
    {
        std::memset(o->volume, 0, OBJ_SMALL_VOLUME_SIZE);
    }
    const Row rows[] = {
        {"point light", pointLight, COL_VOLUME_BOX, {0, 0, 0}, {6, 0, 0}, true},
        {"spot light", spotLight, COL_VOLUME_KEEP, {0, 0, 0}, {0, 0, 0}, true},
        {"channels", puppet, COL_VOLUME_BOX, {-1.5f, -1.5f, -0.5f}, {3, 1, 2}, false},
        {"sphere channels", roundPuppet, COL_VOLUME_BOX, {0, 0, 0}, {0, 0, 0}, false},
        {"geometry box", box, COL_VOLUME_BOX, {-1, 0, -2}, {3, 2, 1}, false},
        {"turned and scaled", scaledTurned, COL_VOLUME_BOX, {-4, -2, -4}, {0, 6, 2}, false},
        {"geometry sphere", ball2, COL_VOLUME_KIND_SPHERE, {0, 0, 0}, {2, 0, 0}, true},
        {"flat", flat, COL_VOLUME_BOX, {0, 0, -0.01f}, {2, 3, 0}, false},
        {"level of detail", detailed, COL_VOLUME_BOX, {-1, 0, -2}, {3, 2, 1}, false},
        {"empty level of detail", emptyDetail, COL_VOLUME_BOX, {0, 0, 0}, {0, 0, 0}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(COL_ComputeBoundingVolume(row.object, 0, row.kind), 1);
        const OBJ_BoundingVolume& v = *row.object->volume;
        EXPECT_EQ(COL_GetVolumeKind(&v), row.sphere ? COL_VOLUME_KIND_SPHERE : COL_VOLUME_BOX);
        EXPECT_NEAR(v.min.x, row.min.x, 1e-5f);
        EXPECT_NEAR(v.min.y, row.min.y, 1e-5f);
        EXPECT_NEAR(v.min.z, row.min.z, 1e-5f);
        EXPECT_NEAR(v.max.x, row.max.x, 1e-5f);
        if (!row.sphere)
        {
            EXPECT_NEAR(v.max.y, row.max.y, 1e-5f);
            EXPECT_NEAR(v.max.z, row.max.z, 1e-5f);
            EXPECT_EQ(std::memcmp(&v.loadedMin, &v.min, sizeof v.min), 0) << "the reference box follows";
            EXPECT_EQ(std::memcmp(&v.loadedMax, &v.max, sizeof v.max), 0);
        }
    }
}

// With identity 0x80000 the geometry fills the extended box in the object's own axes (scaled), grown by
// its collision mesh as stored; the volume is that box turned into world axes.
TEST(BoundingVolumes, ExtendedBoxFromTheGeometryAndItsMesh)
{
    MATH_Init();
    CollisionWorld scene;
    OBJ_GameObject* object = scene.Add({MakeMeshElement({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, {{{0, 1, 2}}})},
                                       Placement({0, 0, 0}, 1.5707964f, 2.0f), 5.0f, 0x1000 | 0x4000 | 0x80000);
    DISP_Geometry* geometry = DISP_Geometry_Create(3, 0, 0, 0);
    geometry->header.referenceCount = 1;
    geometry->positions[0] = {-1, 0, 0};
    geometry->positions[1] = {1, 2, 0};
    geometry->positions[2] = {0, 1, 0};
    object->base->visual->graphicObject = &geometry->header;
    *object->volume = OBJ_BoundingVolume{};
    COL_ComputeBoundingVolume(object, 0, COL_VOLUME_BOX);
    const OBJ_BoundingVolume& v = *object->volume;
    EXPECT_FLOAT_EQ(v.large[0].x, -2.0f);
    EXPECT_FLOAT_EQ(v.large[1].y, 4.0f);
    EXPECT_FLOAT_EQ(v.large[0].z, 0.0f) << "the mesh vertices grow it as stored";
    EXPECT_FLOAT_EQ(v.large[1].z, 5.0f);
    // A quarter turn about z: x' = -y, y' = x.
    EXPECT_NEAR(v.min.x, -4.0f, 1e-5f);
    EXPECT_NEAR(v.max.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v.min.y, -2.0f, 1e-5f);
    EXPECT_NEAR(v.max.y, 2.0f, 1e-5f);
    COL_ComputeBoundingVolume(object, 0, COL_VOLUME_KIND_SPHERE);
    EXPECT_EQ(COL_GetVolumeKind(&v), COL_VOLUME_KIND_SPHERE) << "converted";
}

} // namespace volume_test
