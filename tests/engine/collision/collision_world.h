// A current world for the collision tests, and objects in it with a collision set of given elements.
#pragma once

#include "engine/collision/colset.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "tools/collision/colwriter.h"

#include <vector>

struct CollisionWorld
{
    CollisionWorld();
    ~CollisionWorld();
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    // An active, queryable object at the matrix with the elements (use counts taken) and a box volume
    // of +-extent around its position; extraIdentity adds parts (0x1000 | 0x2 an animation record, 0x1000 |
    // 0x4000 a visual).
    OBJ_GameObject* Add(const std::vector<COL_Element*>& elements, const MATH_Matrix& matrix, float extent = 1000.0f,
                        std::uint32_t extraIdentity = 0);

    // A moving object at the position with one own sphere zone (id 0, enabled) of the radius around its
    // origin; the zone set's previous matrix is its matrix. It collides actively, has a candidate list and
    // is in the world's collision-zone table (kept out of the broad phase: candidates come from Link).
    // extraIdentity 0x4 adds dynamics, 0x100 a collision set of the elements.
    OBJ_GameObject* AddMover(const MATH_Vector& position, float radius, std::uint32_t extraIdentity = 0,
                             const std::vector<COL_Element*>& elements = {});

    // A displayed object (in the display order) whose visual is a display geometry of the triangles
    // (vertex triples, one element), with a box volume of +-5 around its position; its collision set is
    // empty.
    OBJ_GameObject* AddVisual(const std::vector<MATH_Vector>& vertices, const MATH_Matrix& matrix);

    WOR_World* world;
};

// CollisionWorld::Add's object in another world (a scene's, which frees it with its other objects).
OBJ_GameObject* AddCollisionObject(WOR_World* world, const std::vector<COL_Element*>& elements,
                                   const MATH_Matrix& matrix, float extent = 1000.0f, std::uint32_t extraIdentity = 0);
// Gives the object (of identity 0x2000 | 0x100) a collision set of the elements, their use counts taken.
void FillCollisionSet(OBJ_GameObject* object, const std::vector<COL_Element*>& elements);
// The test context at the start of a pass of the world: no reports, nothing noted, the first iteration, no
// element or face under test (an earlier test's may have gone with its world).
void StartTestContext(WOR_World* world);
// Each object enters the other's candidate list.
void Link(OBJ_GameObject* a, OBJ_GameObject* b);

// A box, sphere or cylinder element of the shape, without a material table.
COL_Element* MakeBoxElement(const MATH_Vector& min, const MATH_Vector& max, std::uint32_t materialId = 0);
COL_Element* MakeSphereElement(const MATH_Vector& centre, float radius, std::uint32_t materialId = 0);
COL_Element* MakeCylinderElement(const MATH_Vector& centre, float radius, float halfHeight);
// An element without a shape (kind 7) carrying the line items, read from their written form.
COL_Element* MakeLineItemElement(const std::vector<tvm_tools::LineEventDesc>& items);
// A line item of the type from a to b with the reference vector, kind word and value.
tvm_tools::LineEventDesc LineItem(const MATH_Vector& a, const MATH_Vector& b, std::uint32_t type = 1,
                                  const MATH_Vector& reference = {0, 0, 1}, std::uint32_t kind = 1,
                                  std::uint32_t value = 0);
// A table of the ids (ascending) with flags = id << 8 each; attached to the element.
void AttachTable(COL_Element* element, const std::vector<std::uint32_t>& ids);
MATH_Matrix Placement(const MATH_Vector& translation, float angleZ = 0.0f, float scale = 1.0f);
