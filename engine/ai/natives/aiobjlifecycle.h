// The object lifecycle and world natives: duplicate and destroy, the destroyed list of the engine update,
// update and deactivation switches (alone or over a group), suspension in the current world, resets,
// moving between worlds, keys, time factor and forces. Every native acts on the call object except 8112
// and 8179, which leave the call context alone.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

inline constexpr std::int32_t AI_kObjectGone = 6;
inline constexpr std::int32_t AI_kGoOn = 1000;

// A copy in the current world at the position, reset and woken (AI events 5 then 4), then moved into the
// world owner's world (left in the current world for a null owner). Null without a current world.
OBJ_GameObject* AI_Obj_Duplicate(OBJ_GameObject* object, const MATH_Vector& position, OBJ_GameObject* worldOwner);
// Takes the object out of the game at once: a generated object leaves every table and the broad phase and
// is freed when the destroyed list is emptied; any other stays allocated, switched off. A second destroy
// in the same update does nothing. Returns 6 when the object is the running object, else 1000.
std::int32_t AI_Obj_Destroy(OBJ_GameObject* object);
// Whether a destroy named the object in this engine update.
bool AI_Obj_WasDestroyed(const OBJ_GameObject* object);
// Frees the generated objects destroyed in this update and empties the list (end of every engine update).
void AI_Obj_ClearDestroyedList();

void AI_Obj_Reinit(OBJ_GameObject* object, std::int32_t reason);
void AI_Obj_SetUpdateDisabled(OBJ_GameObject* object, std::int32_t on);
void AI_Obj_SetDeactivated(OBJ_GameObject* object, std::int32_t on);
void AI_Obj_SetGroupUpdateDisabled(OBJ_GameObject* object, std::int32_t on);
void AI_Obj_SetGroupDeactivated(OBJ_GameObject* object, std::int32_t on);
void AI_Obj_DeactivateInWorld(OBJ_GameObject* object);
void AI_Obj_ActivateInWorld(OBJ_GameObject* object);

std::int32_t AI_Obj_IsInCurrentWorld(OBJ_GameObject* object);
void AI_Obj_SetWorldFromObject(OBJ_GameObject* object, OBJ_GameObject* other);
void AI_Obj_SetWorldToMain(OBJ_GameObject* object);
// Moves the object into the loaded world of the archive key: it leaves its world's table of all objects
// (the global world keeps its own) and is not entered into the new world's. Nothing for an object without a
// world, its own world's key, a key the archive does not know or a world not loaded.
void AI_Obj_SetWorldByKey(OBJ_GameObject* object, std::int32_t key);
// The archive key the object was loaded from; -1 when unknown.
std::int32_t AI_Obj_GetKey(OBJ_GameObject* object);
// "None", "Invalid Key" or "(%x)", in one static buffer.
const char* AI_Obj_GetKeyText(OBJ_GameObject* object);
// A factor that is not finite keeps the previous one (reported once).
void AI_Obj_SetTimeFactor(OBJ_GameObject* object, float factor);
// 1.0 without an extended part.
float AI_Obj_GetTimeFactor(OBJ_GameObject* object);
void AI_Obj_GetForce(OBJ_GameObject* object, MATH_Vector* out);

extern const AI_NativeRow AI_ObjLifeRows[];
extern const std::size_t AI_ObjLifeRowCount;
