// stand-in: the collision layer's zone test of an object is not built yet; this one computes its answer from
// the two objects' records: whether the object's bounding centre, grown to the size (a cube of 0.01 when
// null), overlaps the zone object's bounding box placed at its position.
#pragma once

#include "engine/base/mathtypes.h"

struct OBJ_GameObject;

bool COL_ZoneTestObject(const OBJ_GameObject* zoneObject, const OBJ_GameObject* object,
                        const MATH_Vector* size);
