// Game objects with every part the shadow code reads, built in place, and the switch to a shadow
// technique (its targets and the manager made again), for the shadow tests on either device.
#pragma once

#include "engine/display/displaycontext.h"
#include "engine/display/light.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/renderrecord.h"
#include "engine/world/gameobject.h"
#include "platform/d3d9.h"

#include <deque>

struct ShadowTestObject
{
    OBJ_GameObject object{};
    MATH_Matrix matrix = MATH_IdentityMatrix;
    OBJ_ExtendedData extended{};
    OBJ_BaseData base{};
    OBJ_Visual visual{};
    OBJ_BoundingVolume volume{};
    DISP_Light light{};
    MDF_Modifier modifier{};
    MDF_RenderRecord record{};
};

// A new object at the position with a visual and a sphere of the radius.
OBJ_GameObject* ShadowTestObject_Add(std::deque<ShadowTestObject>& objects, MATH_Vector position, float radius);
ShadowTestObject& ShadowTestObject_Parts(OBJ_GameObject* object);
// A light of the kind (its own radius 0.5) in the context's list B, with the ranges given.
OBJ_GameObject* ShadowTestObject_AddLight(std::deque<ShadowTestObject>& objects, DISP_DisplayContext* context,
                                          MATH_Vector position, std::uint32_t kind, float nearRadius, float farRadius);
// The feature word's technique, the shadow targets and the manager made for it.
void ShadowTest_UseTechnique(IDirect3DDevice9* device, int technique);
