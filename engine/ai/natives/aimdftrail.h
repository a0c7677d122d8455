// The modifier natives of the bone trails (type 9): switching trails and their glow on and off by trail key
// over an object and the bone objects of its skeleton, their segment lengths, and sharing one trail's
// material with another object's trail.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct MDF_TrailData;
struct OBJ_GameObject;

// The object's own first trail whose trail key is the key; null without one.
MDF_TrailData* AI_Mdf_FindType9(OBJ_GameObject* object, std::int32_t key);

// On the object and every bone object of its skeleton, each trail whose trail key is the key (every one
// for -1): the disabled flag set when enable is 0, cleared otherwise.
void AI_Mdf_EnableType9(OBJ_GameObject* object, std::int32_t key, std::int32_t enable);
// The same trails: flags 0x10 and 0x20 both set when on is not 0, both cleared otherwise.
void AI_Mdf_SetType9Active(OBJ_GameObject* object, std::int32_t key, std::int32_t on);
// The same trails: every bone entry of that bone index (every entry for -1) takes the segment length.
void AI_Mdf_SetType9EntryValue(OBJ_GameObject* object, std::int32_t key, std::int32_t bone, float length);
// With a trail of key 0 on both objects and a material on the other's, the object's trail takes that
// material (and a reference of its own on it).
void AI_Mdf_ShareType9Resource(OBJ_GameObject* object, OBJ_GameObject* other);
// The material key of the object's trail of key 0; 0 without one.
std::int32_t AI_Mdf_GetType9MaterialKey(OBJ_GameObject* object);

extern const AI_NativeRow AI_MdfTrailRows[];
extern const std::size_t AI_MdfTrailRowCount;
