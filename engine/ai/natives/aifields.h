// Field natives 512-564: a component of a vector, a field of a message, or a field of an object's custom
// data record, left on the stack by address so that an assignment writes the field.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>

struct OBJ_CustomData;
struct OBJ_GameObject;

// The object's custom data record for compiled scripts: null without the object, its custom-data identity
// flag, its extended data or the record.
OBJ_CustomData* AI_Obj_GetCustomData(const OBJ_GameObject* object);

extern const AI_NativeRow AI_FieldRows[];
extern const std::size_t AI_FieldRowCount;
