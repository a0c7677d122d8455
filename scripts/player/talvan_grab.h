// The grab's procedures: the human shield, the struggle, the outside requests that end the grab, the strike
// on the held enemy; and the throws of the held enemy with the turn about the midpoint between the player
// and the enemy that the grab runs while a throw begins.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"

#include <cstdint>

namespace scripts::Talvan
{

// The enemy held, and the throw running: its interaction code (0 once its turn is over), the angle to turn
// and the angle turned so far.
inline constexpr auto mo_GrabTarget = VarOf<std::uint32_t>(kVars, "mo_GrabTarget", 125);
inline constexpr auto mi_ProjectionCode = VarOf<std::int32_t>(kVars, "mi_ProjectionCode", 122);
inline constexpr auto mf_ProjectionAngle = VarOf<float>(kVars, "mf_ProjectionAngle", 575);
inline constexpr auto mf_ProjectionTurned = VarOf<float>(kVars, "mf_ProjectionTurned", 576);

// Into the human shield: the camera told 5, the enemy told 26, sub-state 2612 with action 830.
void fn_Grab_EnterShield(ObjRef actor);
// A frame of the shield's walk (not in a transition): the rate rising to the maximum over the enemy's
// struggle time, the enemy asked to follow; stepped 1 when it ran.
void fn_Grab_ShieldStep(ObjRef actor, std::int32_t* stepped);
// The enemy starts struggling in the shield (2612 only): its time and rate taken from the message.
void fn_Grab_ShieldStruggleStart(ObjRef actor, std::int32_t* started, const AI_Message& message);
// A frame of the struggle: presses of button 1 within each period raise it, none lowers it; won at 1.0
// (back to the shield), lost at 0 (lost 1).
void fn_Grab_Struggle(ObjRef actor, std::int32_t* lost);
// 1 while the player holds the enemy still or as a shield.
void fn_Grab_IsHolding(ObjRef actor, std::int32_t* holding);
// Outside requests to end the grab: early in it the grab is marked aborted (done 0); once the enemy is
// held, the grab ends with its action (done 1).
void fn_Grab_BreakFree(ObjRef actor, std::int32_t* done);
void fn_Grab_LetGo(ObjRef actor, std::int32_t* done);
// The hit of a grab attack on the held enemy, with its feedback.
void fn_Grab_StrikeHeld(ObjRef actor);
int fn_Grab_ProcessMessages(ObjRef actor);

// From the grab hold (fromGrab 1) or the human shield (0): the throw front or back, its turn angle, its
// sub-state and action, the held enemy told. A throw already running changes nothing. Done is always 1.
void fni_Grab_Projection(ObjRef actor, std::int32_t* done, std::int32_t fromGrab);
// Each frame of a throw: one turn step while the throw's code is set; the code cleared and the camera told
// once the turn has reached its angle.
void fn_Grab_ProjectionTurn(ObjRef actor);
// One step from the angle turned so far toward the angle; the new angle turned.
void fn_Grab_ProjectionTurnStep(ObjRef actor, float* turned, std::int32_t code, float angle, float turnedSoFar);

} // namespace scripts::Talvan
