// The player's procedures for walls and falls: the walling entry and the hang-point search, the walling
// actions and their variants, what a contact does in the air, the landing zones told to the fighters and
// the small fall and death questions.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Started 1 when the probes found a wall to run on along the direction (it need not be of unit length) and
// the orient steps onto it were set up.
void fn_GotoWallingEntry(ObjRef actor, std::int32_t* started, const MATH_Vector& direction);
// The hang point above a wall from the start along the direction (normalised in place) within the height;
// the null point when there is none.
void fn_FindHangPoint(ObjRef actor, MATH_Vector* out, const MATH_Vector& start, MATH_Vector* direction, float height);

// Walling actions come in three variants below their base (82 to 105): the variant of the walling kind
// (played unless noPlay), the base of a variant, and whether the current action is one of the base's.
// -2 outside the range.
void fn_GetWallingVariantAction(ObjRef actor, std::int32_t* out, std::int32_t base, std::int32_t noPlay);
void fn_GetWallingBaseAction(ObjRef actor, std::int32_t* out, std::int32_t variant);
void fn_IsWallingActionVariant(ObjRef actor, std::int32_t* out, std::int32_t base);
// The ordinary hurt with the walling knock-back's actions and push.
void fn_StartWallingKnockBack(ObjRef actor, float damage);
// The attacks out of the walling run: the one at the end of the run up (out 1: it took the player over),
// its blend along the climb frame while action 76 or 79 plays, the side attack by the item flags (out 1
// when it started) and its layer form; the walling kind switched by the weapon pose of the second layer
// (out 1 when the current action is a walling one and the layer left it free to switch).
void fn_StartWallingAttack(ObjRef actor, std::int32_t* out);
void fn_UpdateWallingAttackBlend(ObjRef actor);
void fn_StartWallingSideAttack(ObjRef actor, std::int32_t* out);
void fn_StartWallingLayerAttack(ObjRef actor);
void fn_UpdateWallingKind(ObjRef actor, std::int32_t* out);
// The strand segment within a metre of the point 3 above the player caught from below: out 1 when the
// catch behaviour took him over.
void fn_CatchStrand(ObjRef actor, std::int32_t* out);

// Out 1 when no contact rule took the falling player over (the landing goes on).
void fn_HandleAirContacts(ObjRef actor, std::int32_t* out, std::int32_t allowSlideOff);
// Off an object that throws its riders (extended bit 8 of the floor report's object): done 1.
void fn_SlipOffObject(ObjRef actor, std::int32_t* done, std::int32_t flag);
// Handled 1 when the player touched the wall of an actor (material 0x20), which answered.
void fn_HandleWallMaterialContact(ObjRef actor, std::int32_t* handled);

// The landing zones of the fight manager's free zones (10 and 11).
void fn_AnnounceLandingZone(ObjRef actor, const MATH_Vector& point, ObjRef other);
void fn_AnnounceLandingZoneHere(ObjRef actor);
void fn_ClearLandingZone(ObjRef actor);
void fn_ClearLandingZoneOnFloor(ObjRef actor);

// 1 when the next item of the action lands, else by the falling action: 2, 3, 4 or 0.
void fn_GetFallActionClass(ObjRef actor, std::int32_t* out);
// The cause of the player's death (0 while alive).
void fn_IsFatalFall(ObjRef actor, std::int32_t* out);
void fn_SetDeathCauseFromActor(ObjRef actor, ObjRef killer);
// The height fallen since the wall or ground was left.
void fn_fGetFallHeight(ObjRef actor, float* out);

// Ok 1 when the target agrees to be vaulted and is within 3 (with bruteOnly, only a brute); the vault's
// leaving step with the action from the quarter; the landing's knock-down (1803) and second (1804) entries.
void fn_CanVaultTarget(ObjRef actor, std::int32_t* ok, std::int32_t bruteOnly);
// The vault over the target from the quarter (1 to 4): started 1 when the target agreed, the way to it is
// clear and, for the high vault it asks for, the fall beyond it is safe; a brute is climbed instead.
void fn_TryEnemyVault(ObjRef actor, std::int32_t* started, std::int32_t quarter);
void fn_EnterEnemyVaultStep(ObjRef actor, std::int32_t action, std::int32_t quarter);
void fn_EnterLandingStep1803(ObjRef actor);
void fn_EnterLandingStep1804(ObjRef actor);

} // namespace scripts::Talvan
