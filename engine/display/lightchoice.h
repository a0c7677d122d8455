// Which lights reach an object and which of them light it: the candidates of a light list with their
// scores, and the strongest few that the renderer's light sets can take.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_Light;
struct DISP_LightList;
struct DISP_LightSelection;
struct OBJ_GameObject;

inline constexpr int DISP_LIGHT_CANDIDATES = 32;

// Whether directional lights and point lights taken as directional may light objects now; lights with
// flag 0x8000 light them regardless.
extern bool DISP_DirectionalLightsAllowed;

// 0 when the mask has the bit of the light's group; 1 without a bounding volume; the far radius against
// the volume for point lights, the cone for spot lights; 1 for other kinds.
int DISP_Light_Affects(OBJ_GameObject* object, OBJ_GameObject* lightObject, const DISP_Light* light,
                       std::uint32_t mask);
// Keeps at most 32 lights of the list that reach the object, scored by reach times colour sum; the
// distance is taken to the point when one is given, else to the object's position, less the radius.
void DISP_Light_Gather(const DISP_LightList* list, OBJ_GameObject* object, OBJ_GameObject** outLights, float* outScores,
                       int* outCount, std::uint32_t mask, const MATH_Vector* point, float radius);
// Moves the highest-scored lights the renderer can take to the output, first found on ties: four, or
// three while the context's animated owner keeps a per-frame light record.
void DISP_Light_PickStrongest(OBJ_GameObject** lights, float* scores, int n, OBJ_GameObject** outLights,
                              float* outScores, int* outCount);
// The strongest lights of the list for the object, with its visual's light mask and the radius of its
// bounding volume seen as a sphere.
void DISP_Light_Select(const DISP_LightList* list, OBJ_GameObject* object, DISP_LightSelection* selection,
                       const MATH_Vector* point);
// The radius of the object's bounding volume seen as a sphere; 0 without a volume.
float DISP_ObjectRadius(const OBJ_GameObject* object);
// The colour of light list A at a point, from the base colour: directional lights (when allowed and
// without 0x8000) add their colour; point and spot lights (a spot taken as a point) add their colour
// scaled by the squared-distance ramp between near and far. Lights of a group in the 8-bit mask add
// nothing.
std::uint32_t DISP_Light_ColourAtPoint(const MATH_Vector* point, std::uint32_t base, int allowDirectional,
                                       std::uint32_t groupMask);
