// The object flag natives: the control flags and user byte of the second flags word, the extended bits and
// flags, the identity flags, the misc bytes, the level and distance bytes and the visual's display flags.
// A change takes set and clear; unless said otherwise a bit in both ends set. A null object (or one
// without the part a native needs) changes nothing and reads 0.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// v = set OR (control flags AND NOT clear), filed through OBJ_SetControlFlags; returns v's control half.
std::int32_t AI_Obj_ChangeControlFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);
std::int32_t AI_Obj_GetControlFlags(OBJ_GameObject* object);
// The user byte of the second flags word: clear, then set (set wins).
void AI_Obj_ChangeUserFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);
// Clear, then set (set wins); the object must have extended data.
void AI_Obj_ChangeExtendedBits(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);
// The extended bits AND the mask.
std::int32_t AI_Obj_TestExtendedBits(OBJ_GameObject* object, std::int32_t mask);
void AI_Obj_ChangeExtendedFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);
// 1 when every bit of the mask is set; without extended data 1 only for mask 0.
std::int32_t AI_Obj_TestExtendedFlags(OBJ_GameObject* object, std::uint32_t mask);
std::int32_t AI_Obj_GetExtendedFlagBits(OBJ_GameObject* object, std::int32_t mask);
// The squared radius of the box (or 0 for spheres and cylinders) plus 8, kept in the extended part's
// word that the loader zeroes.
float AI_Obj_GetBoundingRadiusSq(const OBJ_GameObject* object);
void AI_Obj_ComputeBoundingRadiusSq(OBJ_GameObject* object);
// Through OBJ_ChangeIdentityFlags, with all of its refusals.
void AI_Obj_ChangeIdentityFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);
std::int32_t AI_Obj_TestIdentityFlags(OBJ_GameObject* object, std::int32_t mask);
std::int32_t AI_Obj_GetMiscFlags(OBJ_GameObject* object);
// Returns the new byte; -1 for a null object.
std::int32_t AI_Obj_ChangeMiscFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);
// Set, then clear (clear wins); needs a visual.
void AI_Obj_ChangeVisualFlags(OBJ_GameObject* object, std::int32_t set, std::int32_t clear);

// A distance code: v below 128 is 8 v, else 64 (v - 112).
float AI_Obj_DecodeDistanceByte(std::uint8_t code);

extern const AI_NativeRow AI_ObjFlagRows[];
extern const std::size_t AI_ObjFlagRowCount;
