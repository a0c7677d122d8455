// Zone accessors: the size and centre of an object's zone, addressed by its zone id. Only zones whose
// slot is in the own-zone mask are changed; objects without zones are left alone.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;

// Box: keeps its centre, the corners become centre +- v / 2. Sphere: the radius becomes v.x.
void COL_SetZoneSize(OBJ_GameObject* object, int id, const MATH_Vector* v);
// Box: the largest extent (first corner - second corner); sphere: the radius; otherwise 0. The own-zone
// mask is not consulted.
float COL_GetZoneSize(const OBJ_GameObject* object, int id);
// The box's middle or the sphere's centre through the object's matrix; out is left alone without a zone.
void COL_GetZoneCentre(const OBJ_GameObject* object, int id, MATH_Vector* out);
// Sphere: the centre becomes the point; box: both corners move so that the middle becomes the point.
void COL_SetZoneCentre(OBJ_GameObject* object, int id, const MATH_Vector* point);

struct COL_ZoneSet;
// Nonzero when the zone of the slot is enabled and the zone mask has the bit of the id that maps to it.
std::uint32_t COL_IsZoneActive(const COL_ZoneSet* set, int index);

// False when the zone set's previous position differs from the object's by more than 0.0001 on an axis,
// or when its body record still spins; true otherwise (also without zones).
bool COL_IsAtRest(const OBJ_GameObject* object);
