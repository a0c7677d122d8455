// The player's state entries and their shortcuts, the way out of the fight, the walk to a linked object and
// the two two-slot input buffers (a slot holds a button or -1; a press takes the first free slot and is lost
// when both are taken). The entries into movement and state 7 that most behaviours call are in talvan.h.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The wait, walk or run action (movement -1: by the stick; above 2 is reported) of the movement set, with
// the transition unless -2, then movement along the direction.
void fn_TransitionToMovement(ObjRef actor, std::int32_t movement, std::int32_t transition, std::int32_t flags,
                             std::int32_t blend, const MATH_Vector& direction);
// State 10 in the sub-state; keep leaves the combo running. The fight behaviour is switched to only when
// track 2 does not run it already.
void fn_EnterFight(ObjRef actor, std::int32_t subState, std::int32_t keep);
void fn_EnterState15(ObjRef actor, std::int32_t action);
// A rumble; in the fight with the flag, the weapon of the index off and its rebound action.
void fn_PlayWeaponRebound(ObjRef actor, std::int32_t index, std::int32_t flag);
void fn_PlayReboundStagger(ObjRef actor);
// The armed or plain hang idle, with the hang-idle timer.
void fn_PlayHangIdle(ObjRef actor);

// The fight entered by the action (as an attack of the kind with the attack flag): the sub-state it calls
// for, a requested fight move, a combo step or the plain action; the combo keeps running.
void fn_EnterFightWithAction(ObjRef actor, std::int32_t action, std::int32_t attack, std::int32_t kind);
void fn_EnterFightWithAttack(ObjRef actor, std::int32_t action, std::int32_t attack);
void fn_EnterFightByAction(ObjRef actor, std::int32_t action);
// The fight in the sub-state with the combo reset.
void fn_EnterFightDefault(ObjRef actor, std::int32_t subState);
// Back to the stance: with the flag sub-state 1125 then action 524, else action 522 then sub-state 1123.
void fn_ReturnToFightStance(ObjRef actor, std::int32_t flag);
void fn_EnterHangIdle(ObjRef actor);
// The input on or off; switching it on clears the input state unless the start-up's input delay runs.
void fn_SetInputOn(ObjRef actor, std::int32_t on);

// Out of the fight into walking or running along the stick, turning round past 125 degrees.
void fn_LeaveFightToMovement(ObjRef actor);
// One frame of the walk to the linked object (mo_HangObject), with the hold flags' arrival.
void fn_UpdateWalkToLink(ObjRef actor);
// Buttons 2, 3, 0, 1 into the grab buffer; 2, 3 and 1 (while its latch is clear) into the follow-up one.
void fn_BufferGrabInput(ObjRef actor);
void fn_BufferFollowUpInput(ObjRef actor);

} // namespace scripts::Talvan
