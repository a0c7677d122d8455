// stand-in: the player's procedures that the coordination and camera models call are not built yet. They log what
// they are handed in the player stand-ins' log while a test records, and answer what the test sets
// (talvan_calllog.h).
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The world alternative (0 none, 1 or 2) the player takes its look from.
void fn_SetWorldAlternative(ObjRef player, std::int32_t alternative);
// Whether the player object is the wraith form; the stand-in's answer (0 unless a test sets it).
void fnb_IsWraith(ObjRef player, std::int32_t* out);
// The stand-in gives the player's position.
void fnv_GetHeadPosition(ObjRef player, MATH_Vector* out);
// The position of the object the player's first aim-point variable names; the stand-in gives the player's
// own position, as the player does while the variable is empty.
void fnv_GetFirstAimPoint(ObjRef player, MATH_Vector* out);
// The player's variable the camera's close shots test against 0; the stand-in's is 0.
void fni_GetValueF(ObjRef player, std::int32_t* out);
// The player's movement sub-action code; the stand-in's is 0.
void fni_GetMoveState(ObjRef player, std::int32_t* out);
// Whether the player is in no action or state that a look-around would clash with; the stand-in's is 1.
void fnb_CanLookAround(ObjRef player, std::int32_t* out);
// How far the player has fallen below its fall reference height; the stand-in's is 0.
void fnf_GetFallDistance(ObjRef player, float* out);
// Stores the value in the player's flag that a trapeze resets.
void fn_StoreFlag(ObjRef player, std::int32_t value);

// 1 unless the player is in the mode that pressure plates ignore (the stand-in answers 1).
void fni_NotMode74(ObjRef player, std::int32_t* out);
// The main actor's attack power as a factor (the stand-in's is 1).
void fnf_GetAttackPower(ObjRef player, float* out, std::int32_t kind);
// The player lets go of the object it works (a lever, a wheel).
void fn_EndInteraction(ObjRef player);
// What follows a placement.
void fn_AfterPlace(ObjRef player);
// The player put back for a world entry after a map change or a death.
void fn_ResetForEntry(ObjRef player);
// The player's upgrade object of the entry of the list (the stand-in has none).
void fno_GetUpgrade(ObjRef player, ObjRef* out, std::int32_t list, std::int32_t entry);
// A count of the player of the kind (the stand-in's is 0, or what a test sets).
void fni_GetCount(ObjRef player, std::int32_t* out, std::int32_t kind);
// The player takes the camera's sight as its own when the camera leaves the free look (the stand-in
// answers 0, or what a test sets).
void fn_TakeCameraSight(ObjRef player, std::int32_t* out, MATH_Vector sight);
// The camera hides the player (1) while it stands in his head, or shows him again (0).
void fn_SetHiddenByCamera(ObjRef player, std::int32_t hidden);
// The player's parts flag: whether its head and hair are objects of their own (the stand-in's is 0, or
// what a test sets).
void fni_GetPartsFlag(ObjRef player, std::int32_t* out);

// The level scripts' question: the count of the slot of its current weapon (0).
void fn_GetCurrentWeaponCount(ObjRef player, std::int32_t* out, std::int32_t flag);
// The hold a falling player could catch, in a message whose first integer and id are both set when one
// was found; the stand-in finds none.
void fn_CatchTest(ObjRef player, AI_Message* out);
// The check before a fall, given the sight and two values; not 0 stops the fall (the stand-in answers 0,
// or what a test sets).
void fn_FallPreCheck(ObjRef player, std::int32_t* out, MATH_Vector sight, std::int32_t a, std::int32_t b);

} // namespace scripts::Talvan
