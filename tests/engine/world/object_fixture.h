// Shared builders of the object and world tests: a current world, visuals with counted resources, mesh
// elements and modifiers of a test type.
#pragma once

#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"

#include <vector>

// A world made current for the test; closed and destroyed at the end.
struct CurrentWorld
{
    explicit CurrentWorld(bool full = true);
    ~CurrentWorld();
    CurrentWorld(const CurrentWorld&) = delete;
    CurrentWorld& operator=(const CurrentWorld&) = delete;

    WOR_World* world;
};

// Fills the object's visual with a graphic object of the type, a material, a display resource, a keyed
// shared resource and an index array of n entries.
void GiveVisualResources(OBJ_GameObject* object, int type, std::uint32_t indexCount = 3);

// A mesh element of one triangle group, use count 0 as the loader leaves it.
OBJ_CollisionElement* MakeMeshElement(const std::vector<MATH_Vector>& vertices,
                                      const std::vector<OBJ_MeshTriangle>& triangles);
// Appends the element to the object's collision map (made when missing).
void AddElement(OBJ_GameObject* object, OBJ_CollisionElement* element);

// A grid of n x n squares (two triangles each) of the given size in the z = 0 plane.
void MakeGrid(int n, float size, std::vector<MATH_Vector>* vertices,
              std::vector<OBJ_MeshTriangle>* triangles);

// Appends a modifier of the type id with the flags; its destroy and reinit count into the counters.
MDF_Modifier* AddModifier(OBJ_GameObject* object, int type, std::uint32_t flags);
extern int g_modifierDestroyed;
extern int g_modifierReinits;
