// The modifier settings natives of the object-reference modifiers (type 11), the music zones of a world
// (type 15), the emitters (type 30) and the link modifiers' items (type 31).
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// The type id of the object-reference modifiers, which the type table does not register.
inline constexpr std::uint32_t MDF_TYPE_OBJECT_REFERENCE = 11;

// The record of an object-reference modifier. No registered type makes one: the natives find it only on
// lists built by hand. Scripts name its fields by their word numbers (see AI_Mdf_Type11Field).
struct MDF_Type11Group
{
    std::int32_t id;
    float x;
    float y;
    float z;
};
inline constexpr int MDF_TYPE11_GROUPS = 4;
struct MDF_Type11Data
{
    float fieldB;                              // word 346
    float fieldC;                              // word 347
    float fieldA;                              // word 348
    float fieldD;                              // word 350
    MDF_Type11Group groups[MDF_TYPE11_GROUPS]; // words 362 to 377
    float fieldE;                              // word 379
    OBJ_GameObject* object;                    // word 380
};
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
