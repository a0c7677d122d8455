// Shared builders of the object and world tests: a current world, visuals with counted resources, mesh
// elements and modifiers of a test type.
#pragma once

#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "tests/support/collision_fixture.h"

#include <initializer_list>
#include <string>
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
// A new graphic object (material) with one reference, which the caller holds.
DISP_GraphicObject* NewHeldGraphicObject(std::uint32_t type);
MAT_Material* NewHeldMaterial();
void GiveVisualResources(OBJ_GameObject* object, int type, std::uint32_t indexCount = 3);

// Appends the element to the object's collision set (made when missing).
void AddElement(OBJ_GameObject* object, COL_Element* element);

// An object with base and extended data at the position (identity bits added), with a sphere volume of the
// radius around it, or a box of +-half.
OBJ_GameObject* PlaceSphere(const MATH_Vector& position, float radius, std::uint32_t identity = 0);
OBJ_GameObject* PlaceBox(const MATH_Vector& position, const MATH_Vector& half, std::uint32_t identity = 0);

// Appends a modifier of the type id with the flags; its destroy and reinit count into the counters.
MDF_Modifier* AddModifier(OBJ_GameObject* object, int type, std::uint32_t flags);
extern int g_modifierDestroyed;
extern int g_modifierReinits;

// The entries of the world's table of all objects, free ones included, and the live object of one (null
// for a free entry or past the end).
std::size_t TableSlotCount(const WOR_World* world);
OBJ_GameObject* ObjectInSlot(WOR_World* world, std::size_t index);

// The calls the passes note in the engine's journal while a scope lives, and lists of calls joined.
using Calls = std::vector<std::string>;
struct JournalScope
{
    JournalScope();
    ~JournalScope();
    JournalScope(const JournalScope&) = delete;
    JournalScope& operator=(const JournalScope&) = delete;
    Calls calls;
};
Calls JoinCalls(std::initializer_list<Calls> parts);
