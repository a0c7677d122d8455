// One zone sphere against one element of another object: which pairs are tested, the face pre-tests, the
// contact normals and the scaling of primitives.
#include "engine/collision/elementtests.h"

#include "engine/ai/aiglobals.h"
#include "engine/base/matrix.h"
#include "engine/collision/colpass.h"
#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/objparts.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace elementtests_test
{
// Runs one zone sphere against one element of a second object and checks the reports that come
// out. Each test builds that object from a mesh, sphere or box element, adds a mover whose zone
// overlaps it, and calls Run, which stores the previous centre, starts the test context, names the
// pair and tests it. The results stay in the scene's world, where Report reads them, so Report is
// meaningful only after Run and below the count it returned. Motion is the step from the previous
// centre to the mover's own position.
struct ElementScene : testing::Test
{
    // Runs the pair test of the mover's zone (previous centre given) against the other object.
    std::uint32_t Run(OBJ_GameObject* mover, OBJ_GameObject* other, const MATH_Vector& previous)
    {
        // The previous centre has to be stored before the pair is tested, because the outcome
        // depends on it: in EdgeContactNormals it alone turns one report into none.
        COL_ZoneSet* set = COL_GetZoneSet(mover);
        *set->previous = Placement(previous);
        StartTestContext(scene.world);
        COL_SetTestPair(mover, other);
        COL_TestObjectPair(&COL_Context);
        // Loops call Run several times on one scene and still expect 0 or 1, so the count must
        // start again with each call.
        return scene.world->reportCount;
    }

    const COL_Report& Report(std::uint32_t i) const { return scene.world->reports[i]; }

    // A 20 x 20 floor of two faces in the plane z = 0, facing up.
    COL_Element* Floor()
    {
        // Both faces run counter-clockwise seen from above: (20, 0, 0) x (20, 20, 0) points to +z.
        // They share the diagonal x = y, so a small sphere at (3, -3) or (5, -5) reaches the first
        // face only.
        return MakeMeshElement({{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}}, {{{0, 1, 2}, {0, 2, 3}}});
    }

    // A ramp rising toward -x from its lower edge along y at x = 0; normal (0.6, 0, 0.8).
    COL_Element* Ramp() { return MakeMeshElement({{0, -5, 0}, {0, 5, 0}, {-4, 0, 3}}, {{{0, 1, 2}}}); }

    CollisionWorld scene;
};

// The spheres overlap in each row, with centres 0.8 apart and radii adding to 1.0, so a count of 0
// comes from the bits alone. Zone bit 0x20 needs element bit 0x20, and zone bit 0x80 refuses
// element bit 0x10, which does no harm without it.
TEST_F(ElementScene, ZoneAndElementCompatibilityBits)
{
    struct Row
    {
        std::uint8_t zoneFlags, elementFlags;
        std::uint32_t reports;
    };
    for (const Row& row :
         {Row{0x20, 0x00, 0}, Row{0x20, 0x20, 1}, Row{0x80, 0x10, 0}, Row{0x80, 0x00, 1}, Row{0x00, 0x10, 1}})
    {
        COL_Element* sphere = MakeSphereElement({0, 0, 0}, 0.5f);
        sphere->flags = row.elementFlags;
        OBJ_GameObject* other = scene.Add({sphere}, Placement({0, 0, 0}));
        OBJ_GameObject* mover = scene.AddMover({0.8f, 0, 0}, 0.5f);
        COL_GetZoneSet(mover)->slots[0]->flags |= row.zoneFlags;
        EXPECT_EQ(Run(mover, other, {0.8f, 0, 0}), row.reports) << int(row.zoneFlags) << " " << int(row.elementFlags);
    }
}

// The sphere rises from 0.3 to 0.4 with radius 0.5, so it still reaches 0.1 through the floor. The
// direction of motion, not the distance, is what drops the one-sided face.
TEST_F(ElementScene, ABodyMovingAwayFromAOneSidedFloorSkipsItAndTestsATwoSidedOne)
{
    for (const bool twoSided : {false, true})
    {
        COL_Element* floor = Floor();
        if (twoSided)
        {
            floor->flags |= COL_EF_TWO_SIDED;
        }
        OBJ_GameObject* other = scene.Add({floor}, Placement({0, 0, 0}));
        OBJ_GameObject* mover = scene.AddMover({3, -3, 0.4f}, 0.5f, 0x4);
        EXPECT_EQ(Run(mover, other, {3, -3, 0.3f}), twoSided ? 1u : 0u) << twoSided;
    }
}

TEST_F(ElementScene, TinyNormalComponentsAreZeroedInTheMesh)
{
    COL_Element* floor = Floor();
    auto* mesh = static_cast<COL_Mesh*>(floor->shape);
    // This is the normal of the face below (5, -5). Its x is far too small to matter to the
    // contact, and the test expects the run to write the cleaned value back into this same mesh.
    mesh->normals[0] = {0.000005f, 0, 1};
    OBJ_GameObject* other = scene.Add({floor}, Placement({0, 0, 0}));
    OBJ_GameObject* mover = scene.AddMover({5, -5, 0.4f}, 0.5f);
    EXPECT_EQ(Run(mover, other, {5, -5, 0.4f}), 1u);
    EXPECT_EQ(mesh->normals[0].x, 0.0f);
    EXPECT_EQ(mesh->normals[0].z, 1.0f);
    // The depth is 0.5 - 0.4 = 0.1, and the bound leaves room for rounding.
    EXPECT_GT(Report(0).correction.z, 0.09f);
}

// The centre (0.2, 0, 0.1) lies 0.2 in front of the ramp's plane, but its projection has x = 0.08,
// past the lower edge, so the edge is touched at distance 0.2236. Dividing by that gives
// (0.894427, 0, 0.447214); dropping z gives (1, 0, 0). The previous centre (0.05, 0, -0.1) has
// plane distance 0.03 - 0.08 = -0.05, which is behind.
TEST_F(ElementScene, EdgeContactNormals)
{
    struct Row
    {
        const char* name;
        bool mainActor;
        MATH_Vector previous;
        std::uint32_t reports;
        MATH_Vector normal;
    };
    const Row rows[] = {
        {"the main actor's small zone gets a horizontal normal", true, {0.2f, 0, 0.1f}, 1, {1, 0, 0}},
        {"another object gets the direction to its centre", false, {0.2f, 0, 0.1f}, 1, {0.894427f, 0, 0.447214f}},
        {"a previous centre behind the face makes no report", false, {0.05f, 0, -0.1f}, 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        OBJ_GameObject* other = scene.Add({Ramp()}, Placement({0, 0, 0}));
        OBJ_GameObject* mover = scene.AddMover({0.2f, 0, 0.1f}, 0.3f);
        AI_Glob_SetObject(row.mainActor ? mover : nullptr, 0);
        // Fatal on a mismatch, since Report(0) is read next and needs an entry.
        ASSERT_EQ(Run(mover, other, row.previous), row.reports);
        if (row.reports)
        {
            EXPECT_TRUE(Report(0).flags & COL_RF_EDGES);
            EXPECT_NEAR(Report(0).normal.x, row.normal.x, 1e-4f);
            EXPECT_NEAR(Report(0).normal.z, row.normal.z, 1e-4f);
        }
    }
    // This setting is global and outlives the fixture, so it is cleared to keep later tests from
    // seeing an object of this scene.
    AI_Glob_SetObject(nullptr, 0);
}

// Scale 2 along x moves the sphere's centre from 1 to 2 and its reach from 0.5 to 1, so its
// surface is at x = 3. The mover reaches down to 3.4 - 0.5 = 2.9, hence a depth of 0.1. Unscaled,
// the surface would end at 1.5 and nothing would touch.
TEST_F(ElementScene, APrimitiveOfAScaledObjectIsScaled)
{
    MATH_Matrix m = Placement({0, 0, 0});
    const MATH_Vector scale{2, 1, 1};
    MATH_MatrixSetScale(&m, &scale);
    MATH_MatrixUpdateFlags(&m);
    OBJ_GameObject* other = scene.Add({MakeSphereElement({1, 0, 0}, 0.5f)}, m);
    OBJ_GameObject* mover = scene.AddMover({3.4f, 0, 0}, 0.5f);
    ASSERT_EQ(Run(mover, other, {3.4f, 0, 0}), 1u);
    EXPECT_NEAR(Report(0).point.x, 3.0f, 1e-4f);
    EXPECT_NEAR(Report(0).correction.x, 0.1f, 1e-3f);
    EXPECT_EQ(Report(0).flags & (COL_RF_SPHERE | COL_RF_OVERLAP | COL_RF_WALL),
              COL_RF_SPHERE | COL_RF_OVERLAP | COL_RF_WALL);
}

TEST_F(ElementScene, AnOtherObjectWithoutUsableScaleMakesNoContact)
{
    for (const float bad : {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        MATH_Matrix m = Placement({0, 0, 0});
        const MATH_Vector scale{bad, 1, 1};
        MATH_MatrixSetScale(&m, &scale);
        MATH_MatrixUpdateFlags(&m);
        // Sets the scale bit whatever the update made of the bad value, so the scaled path is the
        // one tested. With a scale of 1 these spheres would overlap by 0.5.
        m.flags |= MATH_MF_SCALE;
        OBJ_GameObject* other = scene.Add({MakeSphereElement({0, 0, 0}, 0.5f)}, m);
        OBJ_GameObject* mover = scene.AddMover({0.5f, 0, 0}, 0.5f);
        EXPECT_EQ(Run(mover, other, {0.5f, 0, 0}), 0u) << bad;
    }
}

// The previous centre is already within the box, so the path has no entry face to push out of. A
// report is still counted, and a reader has to look at its flags to know that it carries no
// correction.
TEST_F(ElementScene, ABoxPathStartingInsideGivesARejectedReport)
{
    OBJ_GameObject* other = scene.Add({MakeBoxElement({-1, -1, -1}, {1, 1, 1})}, Placement({0, 0, 0}));
    OBJ_GameObject* mover = scene.AddMover({0, 0, 0.5f}, 0.3f);
    ASSERT_EQ(Run(mover, other, {0, 0, 0.2f}), 1u);
    EXPECT_EQ(Report(0).flags & (COL_RF_SUPERSEDED | COL_RF_REJECTED), COL_RF_SUPERSEDED | COL_RF_REJECTED);
    EXPECT_EQ(Report(0).correction.x, 0.0f);
    EXPECT_EQ(Report(0).correction.y, 0.0f);
    EXPECT_EQ(Report(0).correction.z, 0.0f);
}

} // namespace elementtests_test
