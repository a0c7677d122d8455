// Elements built at run time and the face adjacency.
#include "engine/collision/colelement.h"

#include "engine/collision/intersect.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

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

TEST(FaceAdjacency, AFaceStopsOnceItsEdgesAreComplete)
{
    // Face 0's three edges are met by faces 1, 2 and 3; face 4 shares its first edge again but comes later.
    COL_Element* element = MakeMeshElement({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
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
    ASSERT_EQ(COL_AddElement(object, COL_KIND_SPHERE, nullptr, nullptr), 1);
    COL_CollisionSet* set = object->extended->collision->map;
    const COL_Element* plain = set->elements[0];
    const auto* sphere = static_cast<const COL_Sphere*>(static_cast<const COL_Primitive*>(plain->shape)->shape);
    EXPECT_EQ(plain->kind, COL_KIND_SPHERE);
    EXPECT_EQ(plain->useCount, 1);
    EXPECT_EQ(sphere->radius, 1.0f);
    EXPECT_EQ(sphere->centre.x, 0.0f);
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
    for (int i = 0; i < 8; ++i)
    {
        COL_AddElement(object, COL_KIND_SPHERE, nullptr, nullptr);
    }
    EXPECT_EQ(set->count, 8);
    EXPECT_EQ(COL_AddElement(object, COL_KIND_SPHERE, nullptr, nullptr), 0);
    OBJ_GameObject_Remove(object, 0);
    EXPECT_TRUE(balance.AtStart());
}
