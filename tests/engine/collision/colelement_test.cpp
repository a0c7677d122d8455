// Elements built at run time and the face adjacency.
#include "engine/collision/colelement.h"

#include "engine/collision/intersect.h"
#include "engine/collision/raycast.h"
#include "engine/display/geometry.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

// Neighbours are numbered through the whole mesh and not per group: group 0 holds faces 0 and 1,
// group 1 holds faces 2 and 3. When three faces share an edge, a later match replaces an earlier
// one as long as the search for that face is still running.
TEST(FaceAdjacency, SharedEdgesBoundariesAndAnEdgeOfThree)
{
    // Faces 0, 1 and 3 share the edge 0-2; face 2 shares 1-2 with face 0 in another group.
    COL_Element* element = MakeMeshElement({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {1, 1, 1}},
                                           {{{0, 1, 2}, {0, 2, 3}}, {{1, 4, 2}, {2, 0, 5}}});
    COL_BuildFaceAdjacency(element);
    const auto* mesh = static_cast<const COL_Mesh*>(element->shape);
    const COL_Face* g0 = mesh->groups[0].faces;
    const COL_Face* g1 = mesh->groups[1].faces;
    struct Row
    {
        const COL_Face* face;
        // The words don't follow the order of the vertices: the edge V2-V0 comes before V1-V2.
        std::uint16_t words[3]; // V0-V1, V2-V0, V1-V2
    };
    const Row rows[] = {
        // Face 0: edge 2-0 shared by faces 1 and 3; the later one (3) replaces 1. Edge 1-2 is face 2's.
        {&g0[0], {COL_NO_NEIGHBOUR, 3, 2}},
        // Face 1: edge 0-2 with faces 0 and 3: 3 is found last.
        {&g0[1], {3, COL_NO_NEIGHBOUR, COL_NO_NEIGHBOUR}},
        {&g1[0], {COL_NO_NEIGHBOUR, 0, COL_NO_NEIGHBOUR}},
        // Face 3: edge 2-0 meets face 0 first, then face 1.
        {&g1[1], {1, COL_NO_NEIGHBOUR, COL_NO_NEIGHBOUR}},
    };
    for (const Row& row : rows)
    {
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(row.face->adjacency[k], row.words[k]) << (row.face - g0) << " word " << k;
        }
    }
    COL_FreeElement(element);
}

// Face 1 meets the edge 1-2, face 2 the edge 0-2 and face 3 the edge 0-1, which completes face 0
// and ends its search. Face 4 also has the edge 0-1 but is no longer looked at, so word 0 stays 3.
// Had one edge remained open, 4 would have replaced it.
TEST(FaceAdjacency, AFaceStopsOnceItsEdgesAreComplete)
{
    // Face 0's three edges are met by faces 1, 2 and 3; face 4 shares its first edge again but comes later.
    COL_Element* element =
        MakeMeshElement({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
                        {{{0, 1, 2}, {1, 3, 2}, {0, 2, 4}, {0, 5, 1}, {0, 1, 6}}});
    COL_BuildFaceAdjacency(element);
    const COL_Face& face = static_cast<const COL_Mesh*>(element->shape)->groups[0].faces[0];
    EXPECT_EQ(face.adjacency[0], 3);
    EXPECT_EQ(face.adjacency[1], 2);
    EXPECT_EQ(face.adjacency[2], 1);
    COL_FreeElement(element);
}

TEST(RunTimeElements, SpheresWithAndWithoutATemplate)
{
    AllocBalance balance;
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x100);
    const MATH_Vector centre{1, 2, 3};
    // With neither template nor centre the sphere gets radius 1 at the origin.
    ASSERT_EQ(COL_AddElement(object, COL_KIND_SPHERE, nullptr, nullptr), 1);
    COL_CollisionSet* set = object->extended->collision->map;
    const COL_Element* plain = set->elements[0];
    const auto* sphere = static_cast<const COL_Sphere*>(static_cast<const COL_Primitive*>(plain->shape)->shape);
    EXPECT_EQ(plain->kind, COL_KIND_SPHERE);
    EXPECT_EQ(plain->useCount, 1);
    EXPECT_EQ(sphere->radius, 1.0f);
    EXPECT_EQ(sphere->centre.x, 0.0f);
    // The template supplies kind, flags and radius. Its centre {5, 5, 5} gives way to the centre
    // passed in, and its material 3 is not taken over: the copy has 0.
    COL_Element model{};
    COL_Sphere modelSphere{{5, 5, 5}, 0.25f};
    COL_Primitive modelPrimitive{&modelSphere, 3};
    model.kind = COL_KIND_SPHERE;
    model.flags = 0x4;
    model.shape = &modelPrimitive;
    ASSERT_EQ(COL_AddElement(object, COL_KIND_SPHERE, &model, &centre), 1);
    const COL_Element* copied = set->elements[1];
    sphere = static_cast<const COL_Sphere*>(static_cast<const COL_Primitive*>(copied->shape)->shape);
    EXPECT_EQ(sphere->radius, 0.25f);
    EXPECT_EQ(sphere->centre.z, 3.0f);
    EXPECT_EQ(copied->flags, 0x4);
    EXPECT_EQ(static_cast<const COL_Primitive*>(copied->shape)->materialId, 0u);
    // Two elements are already there, so six of these eight calls fill the set to its limit of 8
    // and the last two are refused. The return values are ignored here; the call after the loop
    // checks the refusal.
    for (int i = 0; i < 8; ++i)
    {
        COL_AddElement(object, COL_KIND_SPHERE, nullptr, nullptr);
    }
    EXPECT_EQ(set->count, 8);
    EXPECT_EQ(COL_AddElement(object, COL_KIND_SPHERE, nullptr, nullptr), 0);
    // Removing the object must also release its elements, or the balance below would be off. The
    // template lives on the stack and is not part of it.
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}

namespace colelement_test
{
// Two elements: the unit square (two faces sharing the edge 0-2, material 3) and a face without area
// (material 7).
DISP_Geometry* SquareAndSliver()
{
    DISP_Geometry* geometry = DISP_Geometry_Create(7, 0, 2, 0);
    const MATH_Vector positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}};
    std::copy(std::begin(positions), std::end(positions), geometry->positions);
    // The vertices of the last face, 4, 5 and 6, lie on one line, so its area is zero.
    const std::uint16_t faces[3][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}};
    for (std::uint32_t e = 0; e < 2; ++e)
    {
        DISP_Element& element = geometry->elements[e];
        // The face count must be set before the faces are allocated, since the allocation is given
        // nothing but the element.
        element.faceCount = e == 0 ? 2 : 1;
        element.materialNumber = e == 0 ? 3 : 7;
        DISP_Geometry_AllocFaces(&element);
        for (std::uint32_t f = 0; f < element.faceCount; ++f)
        {
            // The index 2 * e + f gives rows 0 and 1 for the first element and row 2 for the
            // second.
            std::copy(std::begin(faces[2 * e + f]), std::end(faces[2 * e + f]), element.faces[f].vertices);
        }
    }
    // The caller holds this one reference and gives it up with DISP_ReleaseGraphicObject.
    geometry->header.referenceCount = 1;
    return geometry;
}

TEST(RunTimeElements, MeshFromTheDisplayGeometry)
{
    AllocBalance balance;
    DISP_Geometry* geometry = SquareAndSliver();
    OBJ_GameObject* object = OBJ_GameObject_Create(0x2000 | 0x100);
    // The position and the scale differ on purpose. Vertex 2 at x = 1 must become 2, not 7,
    // because the mesh takes the scale of the matrix but not its translation.
    object->matrices[0] = Placement({5, 5, 5}, 0.0f, 2.0f);
    ASSERT_EQ(COL_AddElement(object, COL_KIND_MESH, geometry, nullptr), 1);
    const COL_Element* element = object->extended->collision->map->elements[0];
    ASSERT_EQ(element->kind, COL_KIND_MESH);
    const auto* mesh = static_cast<const COL_Mesh*>(element->shape);
    ASSERT_EQ(mesh->vertexCount, 7u);
    EXPECT_EQ(mesh->vertices[2].x, 2.0f) << "scaled by the object's matrix";
    EXPECT_EQ(mesh->vertices[6].z, 2.0f);
    ASSERT_EQ(mesh->groupCount, 2u);
    EXPECT_EQ(mesh->groups[0].count, 2);
    EXPECT_EQ(mesh->groups[0].materialId, 3u);
    EXPECT_EQ(mesh->groups[1].materialId, 7u);
    // One normal per face, numbered through both groups: 0 and 1 for the square, 2 for the face
    // without area.
    ASSERT_EQ(mesh->normalCount, 3u);
    EXPECT_EQ(mesh->normals[0].z, 1.0f);
    EXPECT_EQ(mesh->normals[1].z, 1.0f);
    EXPECT_EQ(mesh->normals[2].x, 0.0f) << "a face without area has a zero normal";
    EXPECT_EQ(mesh->normals[2].y, 0.0f);
    EXPECT_EQ(mesh->normals[2].z, 0.0f);
    // The adjacency is built: the two square faces name each other across their shared edge.
    EXPECT_EQ(mesh->groups[0].faces[0].adjacency[1], 1);
    EXPECT_EQ(mesh->groups[0].faces[1].adjacency[0], 0);
    EXPECT_EQ(mesh->groups[0].faces[0].adjacency[0], COL_NO_NEIGHBOUR);
    // The mesh goes with the object; the geometry needs its own release because the test still
    // holds its reference.
    OBJ_GameObject_Remove(object, 0);
    DISP_ReleaseGraphicObject(&geometry->header);
    EXPECT_TRUE(balance.AtStart());
}

// A geometry the mesh cannot hold leaves the element without a shape.
TEST(RunTimeElements, MeshRefusesGeometriesItCannotName)
{
    AllocBalance balance;
    struct Row
    {
        const char* name;
        void (*damage)(DISP_Geometry*);
    };
    // Each change breaks one condition. The valid vertex indices are 0 to 6, so 7 is the first one
    // out of range, and 0x10000 is one more than a 16-bit face count can hold. In that last case
    // the element still has memory for just one face, so the count has to be refused before the
    // faces are read.
    const Row rows[] = {
        {"vertex index past the vertices", [](DISP_Geometry* g) { g->elements[1].faces[0].vertices[2] = 7; }},
        {"no vertices", [](DISP_Geometry* g) { g->vertexCount = 0; }},
        {"no elements", [](DISP_Geometry* g) { g->elementCount = 0; }},
        {"faces past 16 bits", [](DISP_Geometry* g) { g->elements[1].faceCount = 0x10000; }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DISP_Geometry* geometry = SquareAndSliver();
        // The damage is undone from these copies before the release, so that the geometry is freed
        // with the counts it was built with. They copy pointers and not the arrays behind them,
        // which is why the changed vertex index itself stays.
        const DISP_Geometry saved = *geometry;
        const DISP_Element savedElement = geometry->elements[1];
        row.damage(geometry);
        COL_Element element{};
        COL_MakeMeshFromGeometry(&element, geometry, nullptr);
        // The element was zeroed beforehand, and a refusal must leave it that way.
        EXPECT_EQ(element.kind, 0);
        EXPECT_EQ(element.shape, nullptr);
        geometry->vertexCount = saved.vertexCount;
        geometry->elementCount = saved.elementCount;
        geometry->elements[1] = savedElement;
        DISP_ReleaseGraphicObject(&geometry->header);
    }
    // Without a geometry, an object without a visual gives nothing either.
    COL_Element element{};
    OBJ_GameObject* bare = OBJ_GameObject_Create(0x2000);
    COL_MakeMeshFromGeometry(&element, nullptr, bare);
    EXPECT_EQ(element.shape, nullptr);
    OBJ_GameObject_Remove(bare, 0);
    EXPECT_TRUE(balance.AtStart());
}

// After loading, an object whose collision set is empty collides as a mesh of its display geometry.
TEST(RunTimeElements, AnEmptySetCollidesAsItsGeometry)
{
    CollisionWorld scene;
    // The square [-1, 1] at z = 0 facing up, scaled by 2.
    OBJ_GameObject* object = scene.AddVisual({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
                                             Placement({0, 0, 0}, 0.0f, 2.0f));
    // The set exists but is empty, which is the condition for building a mesh from the visual.
    ASSERT_EQ(object->extended->collision->map->count, 0);
    OBJ_PrepareCollision(object, false);
    const COL_CollisionSet* set = object->extended->collision->map;
    ASSERT_EQ(set->count, 1);
    EXPECT_EQ(set->elements[0]->kind, COL_KIND_MESH);
    const MATH_Vector down{0, 0, -1};
    struct Row
    {
        MATH_Vector start;
        bool hit;
    };
    // Inside the scaled square and outside it.
    for (const Row& row : {Row{{1.5f, 1.5f, 3}, true}, Row{{-1.5f, 0.5f, 3}, true}, Row{{2.5f, 0, 3}, false}})
    {
        const MATH_Vector start = row.start;
        EXPECT_EQ(COL_RayCastWorld(scene.world, nullptr, &start, &down, 10.0f, 0, 0xFFFFFFFF, 0, nullptr, 0, 0, 0, 0, 0,
                                   nullptr, 0, 0),
                  row.hit ? object : nullptr)
            << start.x;
    }
}

} // namespace colelement_test
