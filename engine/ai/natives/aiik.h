// The two-bone IK natives 15900-15902: place the end of an object's type-25 chain and solve the chain
// once, place another object, read the modifier's configured vector. Each works on the target object
// and then resets the target. A null object, a missing type-25 modifier or an owner without base data
// leaves everything as it is and reads the zero vector.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>

struct OBJ_GameObject;

// The father through the object's hierarchy data; null for a null object or one without base data or
// hierarchy data.
OBJ_GameObject* AI_Ik_GetFather(const OBJ_GameObject* object);
// Moves the object to the position (father-relative matrix included), then binds its type-25 chain if
// not yet bound and solves it once.
void AI_Mdf_Type25PlaceEnd(OBJ_GameObject* object, const MATH_Vector& position);
void AI_Mdf_Type25PlaceObject(const OBJ_GameObject* owner, OBJ_GameObject* object, const MATH_Vector& position);
void AI_Mdf_Type25GetVector(const OBJ_GameObject* object, MATH_Vector* out);

extern const AI_NativeRow AI_IkRows[];
extern const std::size_t AI_IkRowCount;
