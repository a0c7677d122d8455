// The enemy coordination procedures that other models call.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Enemies
{

// Stores the 32-bit word in the first variable (byte 0) of the object's block: an enemy's holder, or
// the bit pattern of a float the caller publishes there.
void fn_SetHolder(ObjRef object, std::uint32_t value);
// The int at byte 4 of the object's block, whatever its model (a spawner's use, a spawn point's spawn
// type); 0 without one.
void fni_GetUsed(ObjRef object, std::int32_t* out);
// The int at byte 240 of the object's block, whatever its model (how hard an object of special hit rules is
// to cut); 0 without one.
void fni_GetWordF(ObjRef object, std::int32_t* out);
// Writes the value into byte 4 of the object's block: a spawner's flag word.
void fn_Flag_Set(ObjRef object, std::int32_t value);
// The object word at byte 8 of the effect's block: its owner; the release clears it only when it
// designates the object (references 1 and 2 resolved on both sides).
void fn_SetOwner(ObjRef effect, ObjRef owner);
void fn_ReleaseOwner(ObjRef effect, ObjRef object);
// The reference removal of a model that keeps no reference it could drop: reported, nothing changed.
void fn_Reference_Remove(ObjRef object, ObjRef referring);
// The weapon's position plus its impact point turned into world space (the point alone without an object).
void fnv_GetWorldPointA(ObjRef weapon, MATH_Vector* out);
// The weapon keeps the channel of its holder's shape that it hangs on as its grip value, which its holder
// reads back while it grips it.
void fn_Weapon_SetChannel(ObjRef weapon, std::int32_t channel);
// The object no longer has a holder: the first word of its block becomes 0.
void fn_ClearHolder(ObjRef object);
// Bits 11 to 13 of the message's first integer word, given and answered.
std::int32_t fni_Msg_GetDirectionBits(ObjRef me, std::int32_t* out, const AI_Message& message);
// Whether actor a faces actor b within the angle (radians): the horizontal angle between a's backward sight
// and the direction from b to a is below it; false when either is missing.
void fnb_IsFacing(ObjRef manager, std::int32_t* out, ObjRef a, ObjRef b, float angle);
// Whether the Disciple is airborne with a network goal, as its own variables say.
void fnb_Airborne_WithNetworkGoal(ObjRef object, std::int32_t* out);
// Element 0 of the body object's six graphic objects 0 to 5 shown.
void fn_VisualElements_Enable(ObjRef object, ObjRef body);
// The sixth word of the actor's block (byte 20) cleared: a Disciple's move request.
void fn_Var5_Clear(ObjRef actor);
// The visual elements 0 to 5 of the object's first graphic object enabled (1) or disabled (0).
void fn_Vis_SetElementsEnabled(ObjRef me, ObjRef object, std::int32_t enabled);

} // namespace scripts::Enemies
