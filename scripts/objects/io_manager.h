// The interactive-object manager: what the objects, the gates, the player and the enemies call. Every
// procedure takes the manager's object first; a level without the manager's object passes 0 and every
// call then changes nothing and answers 0.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/objects/io_manager_model.h"

#include <cstdint>

namespace scripts::IO_Manager
{

int bhv_Setup();
int bhv_Messages();
int bhv_End();

// The manager's object, resolved once per world generation (0 in a level without one).
ObjRef Object();
// Whether the manager is up (the universe's ready flag): only then do objects register with it.
bool Ready();
// The object joins or leaves the typed list under the type, when the manager is up.
void JoinTypedList(std::int32_t type, ObjRef object);
void LeaveTypedList(std::int32_t type, ObjRef object);
// The object asks the manager for its state: Event 278 with the id, 0.1 s later; nothing for id -1.
void AnnounceDelayed(ObjRef object, std::int32_t id);

// Options of fn_FindNearestIO.
inline constexpr std::int32_t kFindHeight = 0x02;
inline constexpr std::int32_t kFindDistance = 0x04;
inline constexpr std::int32_t kFindCone = 0x08;
inline constexpr std::int32_t kFindType = 0x20;
inline constexpr std::int32_t kFindWeaponContainer = 0x40;
// Candidates fn_FindNearestIO collects at most.
inline constexpr int kNearestCandidates = 30;

// The IO table: the first registration of an object keeps its id; -1 and a full table register nothing.
void fn_RegisterIO(ObjRef manager, ObjRef object, std::int32_t id);
void fn_UnregisterIO(ObjRef manager, ObjRef object);
// The object of the first entry holding the id, 0 when that object's main activation switch is off.
void fn_GetIO(ObjRef manager, ObjRef* out, std::int32_t id);

// The gate list.
void fn_RegisterGP(ObjRef manager, ObjRef object);
void fn_UnregisterGP(ObjRef manager, ObjRef object);
// The message as it is, to every gate whose main activation switch is on.
void fn_SendToGPs(ObjRef manager, const AI_Message& message);

// The typed list, packed in registration order; a removal moves the last entry into the hole.
void fn_AddTypedIO(ObjRef manager, std::int32_t type, ObjRef object);
void fn_RemoveTypedIO(ObjRef manager, std::int32_t type, ObjRef object);
void fn_GetIOType(ObjRef manager, std::int32_t* out, ObjRef object);
void fn_GetTypedIOCount(ObjRef manager, std::int32_t* out, std::int32_t type);
// The n-th entry of the type, counted from 0; 0 when there are n or fewer.
void fn_GetTypedIO(ObjRef manager, ObjRef* out, std::int32_t type, std::int32_t n);

// The nearest of the entries that pass the selected filters (kFind...), of the first kNearestCandidates.
void fn_FindNearestIO(ObjRef manager, ObjRef* out, std::int32_t options, std::int32_t type, const MATH_Vector& position,
                      const MATH_Vector& sight, float maxDistance, float minCosine, float lowest, float highest);
// A throw target: with option bit 0 the one of lowest order in the horizontal cone of the direction
// (later entries win ties), else the last one.
void fn_FindThrowTarget(ObjRef manager, ObjRef* out, const MATH_Vector& position, const MATH_Vector& direction,
                        ObjRef excluded, std::int32_t options);
// Breaks the containers whose bounds the segment reaches.
void fn_BreakIOsAlongSegment(ObjRef manager, const MATH_Vector& start, const MATH_Vector& end);
// Writes 32 (blocked) or 0 into the grid cell under each object of the type.
void fn_SetTypedIOGridCells(ObjRef manager, std::int32_t type, std::int32_t blocked);

// The box face or lever straight in front of the actor looking along the direction (horizontal, unit), or
// 0; the grab point lies the distance in front of a face. Leaves its result for the three getters below.
void fn_FindInteractionIO(ObjRef manager, ObjRef* out, ObjRef actor, const MATH_Vector& direction, float distance);

// The last interaction search's result.
void fn_GetInteractGrabPoint(ObjRef manager, MATH_Vector* out);
void fn_GetInteractNormal(ObjRef manager, MATH_Vector* out);
// The width's word as it is stored.
void fn_GetInteractWidth(ObjRef manager, std::uint32_t* out);

} // namespace scripts::IO_Manager
