// The object-reference modifier (type 11): a record of parameters and a target object. The type table
// does not register it, so only lists built by hand hold one; scripts and the skeleton set-up reach it.
#pragma once

#include <cstdint>

struct MDF_Modifier;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_TYPE_OBJECT_REFERENCE = 11;

// Scripts name its fields by their word numbers (see AI_Mdf_Type11Field).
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

// Stores the object as the target of an object-reference modifier (type id's low 24 bits 11) that has its
// record; any other modifier is left alone.
void MDF_SetModifierTarget(MDF_Modifier* modifier, OBJ_GameObject* object);
