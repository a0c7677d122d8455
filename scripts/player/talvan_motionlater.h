// stand-in: the procedures of the player's later parts that its ground, air and hang behaviours call.
// Each logs its arguments in the player stand-ins' log (talvan_calllog.h) and answers what a test set for
// its name ("nothing started", 0, otherwise). Those on the main road keep the least state the road needs:
// the landing test and the landing, the hang type's action set, the hang point record and the stick
// direction.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The landing zones the fight manager keeps for the player in the air.
void fn_ClearLandingZoneOnFloor(ObjRef actor);
void fn_ClearLandingZone(ObjRef actor);
void fn_AnnounceLandingZoneHere(ObjRef actor);
// Out 1 when the player touches ground after the apex of its jump.
void fn_HandleAirContacts(ObjRef actor, std::int32_t* out, std::int32_t airInput);
// Back on foot: the ground behaviour with the wait action of the stance.
void fn_Land(ObjRef actor, std::int32_t flag, float fallHeight);
// The landing's least state without its log entry: on the ground in the movement behaviour.
void ReturnToMovement(ObjRef actor);
void fn_TryWallAttackOnButton(ObjRef actor, std::int32_t* out);
void fn_TryAirAttack(ObjRef actor, std::int32_t* out, const MATH_Vector& direction);
void fn_UpdateWallingAttackBlend(ObjRef actor);
// The camera told of the air (by message when notify is set); built with the leave-ground entry.
void fn_SetCameraAirMode(ObjRef actor, std::int32_t notify);
// The fifteen hang actions and the hand offset of the hang type (mi_LedgeKind).
void fn_SetupHangType(ObjRef actor);
// The side of a column with room for the player: four rays 1.2 long along the side normal, from the catch
// point 0.35 to either side and 0.2 and 1.8 up the column's axis. All clear gives the unit normal; one
// blocked gives the zero vector when facing, else the same test on the other side (its normal or zero).
void fn_vGetColumnSide(ObjRef actor, MATH_Vector* out, const MATH_Vector& point, const MATH_Vector& normal,
                       const MATH_Vector& axis, std::int32_t facing);
// Out 1 when a target lies within 4 m around the player's sight.
void fn_bTargetNear(ObjRef actor, std::int32_t* out);
// Out 1 when there is room above the hang point for climbing up.
void fn_IsSpaceFreeAbove(ObjRef actor, std::int32_t* out, const MATH_Vector& point, const MATH_Vector& normal);
// The hands' placement after a catch from the air.
void fn_SetHandPlacementMode(ObjRef actor, std::int32_t a, std::int32_t b);
// The hang: let go into a fall, the hand point's record, the next edge (-1: none), the hang idle.
void fn_LetGoOfHang(ObjRef actor, std::int32_t action);
// Letting go of the edge or platform held: the time recorded, a swing platform released, the grab point
// cleared and the fall.
void fn_ReleaseObjectAndTurn(ObjRef actor);
void fn_UpdateHandEdgeData(ObjRef actor, const MATH_Vector& point);
void fn_FindNextHangEdge(ObjRef actor, std::int32_t* out, const MATH_Vector& end);
void fn_GetHangIdleAction(ObjRef actor, std::int32_t* out);
// Weapons and fights: nothing drawn, nothing started.
void fn_UpdateThrowCharge(ObjRef actor, std::int32_t* out);
void fn_EnterFallWithAction(ObjRef actor, std::int32_t action);
void fn_FindPickUpObject(ObjRef actor, std::int32_t* out);
void fn_StartPickUp(ObjRef actor);
void fn_TryStartPushPull(ObjRef actor, std::int32_t* out, const MATH_Vector& direction);
void fn_TryWallAttackFromScript(ObjRef actor, std::int32_t* out, std::int32_t kind, float angle, std::int32_t flag);
void fn_GotoWallingEntry(ObjRef actor, std::int32_t* out, const MATH_Vector& direction);
// The wall-run action of a number from 82 to 105 lowered by the move variant (set unless noSet); -2
// outside that range.
void fn_GetWallingVariantAction(ObjRef actor, std::int32_t* out, std::int32_t action, std::int32_t noSet);
// The wall-run helpers: out 1 when one took the player over (an actor's wall, a rope from the wall, the end
// of the run up, the side attack and its readiness).
void fn_HandleWallMaterialContact(ObjRef actor, std::int32_t* out);
void fn_CatchStrand(ObjRef actor, std::int32_t* out);
void fn_StartWallingAttack(ObjRef actor, std::int32_t* out);
void fn_UpdateWallingKind(ObjRef actor, std::int32_t* out);
void fn_StartWallingSideAttack(ObjRef actor, std::int32_t* out);
// The ledge ahead within the reach from the start along the direction, with the hang action set of its
// edge; the null point when there is none.
void fn_FindHangPoint(ObjRef actor, MATH_Vector* out, const MATH_Vector& start, const MATH_Vector& direction,
                      float reach);
// Out 1 when, with mode 1, the ground is lost under the player and a wall action or a fall started.
void fn_bCheckGroundLost(ObjRef actor, std::int32_t* out, std::int32_t mode);
// The hurt with its knock-back: logged, nothing played.
void fn_Hurt_Apply(ObjRef actor, float damage, std::int32_t action, std::int32_t deathAction, const MATH_Vector& push,
                   std::int32_t noInterruptTest);
// The fight move of the kind on the target: nothing started (an empty message).
void fn_PerformFightMove(ObjRef actor, AI_Message* out, ObjRef target, std::int32_t move, float angle,
                         std::int32_t noFallback);
// The fight move the stick and buttons ask for (air, vault-only): nothing asked (an empty message).
void fn_GetFightMoveRequest(ObjRef actor, AI_Message* out, std::int32_t air, std::int32_t vaultOnly);
// The combo back at its root; the combo's step (the node's action for -2): logged, nothing started.
void fn_ResetCombo(ObjRef actor);
void fn_StartComboAttack(ObjRef actor, std::int32_t carried, std::int32_t secondButton, std::int32_t action);

} // namespace scripts::Talvan
