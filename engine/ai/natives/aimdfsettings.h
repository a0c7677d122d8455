// The modifier settings natives of the object-reference modifiers (type 11), the music zones of a world
// (type 15), the emitters (type 30) and the link modifiers' items (type 31).
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/modifiers/objectrefmdf.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// The float of a word number: 346, 347, 348, 350, 379, and 363 + 4n to 365 + 4n of a group; null for
// any other word (the group ids are integers: AI_Mdf_Type11GroupId).
float* AI_Mdf_Type11Field(MDF_Type11Data* data, int word);
std::int32_t* AI_Mdf_Type11GroupId(MDF_Type11Data* data, std::int32_t group);

// The music zones of every active object of the loaded world at the index leave their zones.
void AI_Mdf_StopType15InWorld(std::int32_t worldIndex);
void AI_Mdf_SetType30Word4(OBJ_GameObject* object, std::int32_t value);
void AI_Mdf_SetType30Word3(OBJ_GameObject* object, std::int32_t value);

extern const AI_NativeRow AI_MdfSettingsRows[];
extern const std::size_t AI_MdfSettingsRowCount;
