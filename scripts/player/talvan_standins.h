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
// The player takes the weapon in hand (0: lets go of the one it holds), its held state given.
void fn_Weapon_Take(ObjRef player, ObjRef weapon, std::int32_t held);
void fn_Weapon_ReattachHands(ObjRef player, std::int32_t a, std::int32_t b);

// The player's effect of a kill zone on (1) or off (0).
void fn_SetPlayerZoneEffect(ObjRef player, std::int32_t on);
// The player lets go of the object it works (a lever, a wheel).
void fn_EndInteraction(ObjRef player);
// What follows a placement.
void fn_AfterPlace(ObjRef player);
// The player put back for a world entry after a map change or a death.
void fn_ResetForEntry(ObjRef player);
// The player's boss-fight flag (1 while a boss fight runs, 0 after it): the stand-in writes the player's
// word at byte 24 and logs.
void fn_BossFight_Set(ObjRef player, std::int32_t value);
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

// The level scripts' questions and requests. Whether the player may take a checkpoint (the stand-in
// answers 1), whether the player has finished its reset (1), the count of the slot of its current weapon
// (0) and the object put in its hand.
void fn_CanTakeCheckpoint(ObjRef player, std::int32_t* out);
void fn_IsPlayerReady(ObjRef player, std::int32_t* out);
void fn_GetCurrentWeaponCount(ObjRef player, std::int32_t* out, std::int32_t flag);
void fn_TakeHeldObject(ObjRef player, ObjRef object, std::int32_t flag);
// The hold a falling player could catch, in a message whose first integer and id are both set when one
// was found; the stand-in finds none.
void fn_CatchTest(ObjRef player, AI_Message* out);
// The check before a fall, given the sight and two values; not 0 stops the fall (the stand-in answers 0,
// or what a test sets).
void fn_FallPreCheck(ObjRef player, std::int32_t* out, MATH_Vector sight, std::int32_t a, std::int32_t b);
// The player's mode change with its three values.
void fn_ChangeMode(ObjRef player, std::int32_t mode, float time, std::int32_t flag);
// An action of the player started with its further values and flag.
void fn_StartAction(ObjRef player, std::int32_t action, std::int32_t a, std::int32_t b, std::int32_t c,
                    std::int32_t d, std::int32_t e, std::int32_t flag);

} // namespace scripts::Talvan
