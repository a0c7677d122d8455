// The player's fight moves: the attack combo, the fight move requests and the moves they start, the charged
// moves and the lock struggle, the attack triggers out of other moves and the attack starts by kind. The
// procedures that the fight behaviour reads a result from fill a 52-byte message: all 0 nothing started,
// id 1 a move started, id 1 with parameter 1 an attack, and with the second value 1 a combo start.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The three combo trees (normal, time power, carried object) and their actions, then the reset.
void fn_InitComboTables(ObjRef actor);
// Back to the root of the normal tree with no step counted, the attack queue emptied and timer 10 stopped.
void fn_ResetCombo(ObjRef actor);
// The chain placed after the first step that a fight move played: node 5 for the second button, else 1.
void fn_SetComboAfterFirstStep(ObjRef actor, std::int32_t second);
// Out 1 when the step to the node plays nothing: no action in the tree in use, or, in the normal tree,
// the action at which the main weapon's value stops the first-button chain. The count is not read.
void fn_IsComboStepBlocked(ObjRef actor, std::int32_t* blocked, std::int32_t node, std::int32_t count);
// One step down the tree of the mode (carried object, time power, else normal) on the button, starting the
// node's attack (or the given action; -2 the node's).
void fn_StartComboAttack(ObjRef actor, std::int32_t carried, std::int32_t secondButton, std::int32_t action);
// Out 1 while the combo may take a step: outside an item with flag 2, or when the node is not blocked.
void fn_CheckComboWindow(ObjRef actor, std::int32_t* out);
// The fight behaviour's leave hook: its two listeners removed and the combo reset.
int bhv_Fight_OnLeave();

// The move tables by sector and distance band.
void fn_InitFightMoveTables(ObjRef actor);
// The move the stick and the buttons ask for toward the opponent in the stick direction, performed.
void fn_GetFightMoveRequest(ObjRef actor, AI_Message* out, std::int32_t air, std::int32_t vaultOnly);
// The move toward the target (or along the sight turned by the angle without one) in the sector around the
// player it falls in. Without a target while the player has one, nothing.
void fn_PerformFightMove(ObjRef actor, AI_Message* out, ObjRef target, std::int32_t move, float angle,
                         std::int32_t noFallback);
void fn_FightMove_Special(ObjRef actor, AI_Message* out, std::int32_t sector, float distance, std::int32_t second);
void fn_FightMove_Heavy(ObjRef actor, AI_Message* out, std::int32_t sector, std::int32_t strong, std::int32_t plain);
void fn_FightMove_Strike(ObjRef actor, AI_Message* out, std::int32_t sector, float distance, std::int32_t second);
void fn_FightMove_Agreed(ObjRef actor, AI_Message* out, std::int32_t sector, float distance);
void fn_FightMove_SecondWeapon(ObjRef actor, AI_Message* out, std::int32_t sector, float distance, ObjRef target);

// The charged throw (out 1 while it winds up or charges), the charged attacks of the main weapon (button 2)
// and of the second weapon (button 3), and the lock struggle (out 1 while it goes on).
void fn_UpdateThrowCharge(ObjRef actor, std::int32_t* out);
void fn_UpdateChargedAttack(ObjRef actor, AI_Message* out);
void fn_UpdateChargedSecondAttack(ObjRef actor, AI_Message* out);
void fn_UpdateLockStruggle(ObjRef actor, std::int32_t* out);

// The attack state 22 with its behaviour; 2203 is the leap's sub-state.
void fn_EnterAttackState(ObjRef actor, std::int32_t kind, std::int32_t subState, std::int32_t action);
void fn_EnterAttackState2203(ObjRef actor, std::int32_t kind);
// The actor in the attack kind's cone along the direction (none for kind 0).
void fn_PickAttackTarget(ObjRef actor, ObjRef* found, std::int32_t kind, const MATH_Vector& direction);
// The sight turned by the angle (negated on request); the best actor in the kind's cone becomes the target.
void fn_GetAttackDirection(ObjRef actor, MATH_Vector* out, std::int32_t kind, float angle, std::int32_t negate,
                           std::int32_t clearTarget);
// Out 1 when the leap of kind 1 lands on ground; the other kinds are always safe.
void fn_IsAttackLandingSafe(ObjRef actor, std::int32_t* safe, std::int32_t kind, const MATH_Vector& direction,
                            float blend);
// Out 1 when an attack out of the air, or off the wall ahead, started on a recent button.
void fn_TryAirAttack(ObjRef actor, std::int32_t* out, const MATH_Vector& direction);
void fn_TryWallAttackOnButton(ObjRef actor, std::int32_t* out);
void fn_TryWallAttackFromScript(ObjRef actor, std::int32_t* out, std::int32_t kind, float angle, std::int32_t option);
// The jump at a wall found within 2.0 in front (the fan turned by the angle) and the attack from it, or the
// grab attack on an object to hold: started 1 when the jump started.
void fn_TryWallAttack(ObjRef actor, std::int32_t* started, std::int32_t kind, float angle,
                      std::int32_t noAttackFromNormalWall, std::int32_t noGrab);
// Clear 1 when the ray along the offset, and with a side offset the two rays beside it, meet nothing but the
// allowed object.
void fn_IsLineClearToObject(ObjRef actor, std::int32_t* clear, const MATH_Vector& start, const MATH_Vector& offset,
                            ObjRef allowed, float sideOffset);

// The attack of the kind: 1 the leap toward the target, 2 the lunge, 3 the wide blow; the oriented twin turns
// and moves the player onto a target instead of leaping. Action -2 plays the kind's own.
void fn_StartLeapAttack(ObjRef actor, const MATH_Vector& direction);
void fn_StartAttackByKind(ObjRef actor, std::int32_t kind, float angle, std::int32_t negate, std::int32_t action,
                          std::int32_t clearTarget);
void fn_StartAttackByKindOriented(ObjRef actor, std::int32_t kind, float angle, std::int32_t behind,
                                  std::int32_t action, std::int32_t clearTarget);

// The fight state's input handling of one frame (the strength is the caller's and not read; the angle is
// the stick angle's size): the result message of the move, attack or combo step started, or none.
void fn_FightStep(ObjRef actor, AI_Message* out, float strength, float absAngle);

// Out 1 in state 23 or while the time power's switch is on.
void fn_IsTimePowerOn(ObjRef actor, std::int32_t* out);

// The time power's dash to a free spot 1.5 from the target, facing it (with away, none within 0.5 of
// where he stands); nothing without a target or a free spot. The dash itself: the objects on the way told,
// the player put at the point facing the direction, the blur on at full length.
void fn_DashAroundTarget(ObjRef actor, std::int32_t away);
void fn_DashToPoint(ObjRef actor, const MATH_Vector& point, const MATH_Vector& direction);

} // namespace scripts::Talvan
