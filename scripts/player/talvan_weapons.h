// The player's weapons: where each of the two weapons sits (hand position 0 sheathed, 1 drawn by a layer
// pose over a sheathed stance, 2 in the hand, 3 sheathed by a layer pose over a drawn stance).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// The colliders 0 to 2 (-1 all) on or off; off with clear also forgets their hits and stops their hitting,
// off without it leaves both to fn_DeactivateIdleWeapons. An index outside them changes nothing.
void fn_SetWeaponActivation(ObjRef actor, std::int32_t index, std::int32_t active, std::int32_t clear);
void fn_SetWeaponActivationSimple(ObjRef actor, std::int32_t index, std::int32_t active);
void fn_DeactivateIdleWeapons(ObjRef actor);
// Each frame: a fighting blade that has hit nothing rebounds off a wall ahead; else what each hitting collider
// touches is hurt once per collider through the combat manager and its answer played out.
void fn_DetectWeaponHits(ObjRef actor);
// The hit list: emptied; a hit added (out 0 when full); a collider's hits removed; out 1 when the collider
// has not hit the object (references resolved on both sides).
void fn_ClearWeaponHitList(ObjRef actor);
void fn_AddWeaponHit(ObjRef actor, std::int32_t* added, ObjRef object, std::int32_t weapon);
void fn_RemoveWeaponHits(ObjRef actor, std::int32_t weapon);
void fn_IsNotInWeaponHitList(ObjRef actor, std::int32_t* out, ObjRef object, std::int32_t weapon);
// Out 1 for the attack actions 795, 797, 799, 801 and 803.
void fn_IsSpecialAttackAction(ObjRef actor, std::int32_t* out, std::int32_t action);

// Trail 0 to 10 (-1 all) on or off; by weapon slot: 0 trail 0, 1 trail 3, 2 trails 1 then 2.
void fn_SetObjectTrailActivation(ObjRef actor, std::int32_t trail, std::int32_t on);
void fn_SetWeaponSlotTrail(ObjRef actor, std::int32_t slot, std::int32_t on);
// The glow reasons' bits set or cleared on the main (draw type bit 0) and second (bit 1) weapon: each
// glows while any reason is left.
void fn_Weapon_ActiveGlowOnTrail(ObjRef actor, std::int32_t on, std::int32_t drawType, std::int32_t bits);
// Each weapon held is kept in the update while its flag says so.
void fn_UpdateWeaponUpdateFlags(ObjRef actor);

// The weapons of the draw type (bit 0 main, bit 1 second) to the hand (position 1) or the sheath (0), each
// where its socket exists; a position other than 0 or 1 moves nothing.
void fn_SnapSword(ObjRef actor, std::int32_t position, std::int32_t drawType);
// A weapon in the hand is sheathed by a layer pose (the main one on layer 0 with the action, 505 or 506 by
// side; the second on layer 1 by its kind); one drawn by a pose has its pose cleared.
void fn_SheatheMainWeapon(ObjRef actor, std::int32_t action);
void fn_SheatheMainWeaponBySide(ObjRef actor, std::int32_t side);
void fn_SheatheSecondWeapon(ObjRef actor, std::int32_t flag);
// The end of a draw pose (position 1 back to 0) and of a sheathe pose (3 to 2), for both weapons.
void fn_ClearWeaponLayerPoses(ObjRef actor);
void fn_EndWeaponLayerPoses(ObjRef actor);
// The slot-2 weapon object onto the body part of the place (1 to 10), or only placed for another.
void fn_AttachSlot2ObjectToBody(ObjRef actor, std::int32_t place);
// The slot-2 object and the two weapons put back exactly on their fathers (or detached without one).
void fn_ResnapWeaponsToFathers(ObjRef actor);

// Slots 0 main, 1 second, 2 the level's slot-2 object: the slot's object (none for another slot).
void fn_GetWeaponObject(ObjRef actor, ObjRef* out, std::int32_t slot);
// The collected slot of an object (-1 when not
// collected) and of the main weapon; the collected weapon of index 0 to 7 (none with the flag).
void fn_GetWeaponSlotOfObject(ObjRef actor, std::int32_t* out, ObjRef object);
void fn_GetMainWeaponSlot(ObjRef actor, std::int32_t* out);
void fn_GetCollectedWeapon(ObjRef actor, ObjRef* out, std::int32_t flag, std::int32_t index);
void fn_GetWeaponObjectKind(ObjRef actor, std::int32_t* out, ObjRef weapon);
// The second weapon's value E, -1 without one.
void fn_GetSecondWeaponValueE(ObjRef actor, std::int32_t* out);
// 4 for the two swords as main weapon, 5 for slot 2, the second weapon's own kind for slot 1.
void fn_GetWeaponKindOfSlot(ObjRef actor, std::int32_t* out, std::int32_t slot);
void fn_GetWeaponClass(ObjRef actor, std::int32_t* out, std::int32_t slot);
void fn_GetWeaponStatA(ObjRef actor, std::int32_t* out, std::int32_t slot);
void fn_GetWeaponStatB(ObjRef actor, std::int32_t* out, std::int32_t slot);
// The main weapon's collected damage factor; slots 1 and 2 fall back to the previous collected slot's
// when it is 0, slot 1 times the second weapon's own factor.
void fn_GetWeaponDamageFactor(ObjRef actor, float* out, std::int32_t slot);
// The damage value of the index, the default one below 0.
void fn_GetDamageValue(ObjRef actor, float* out, std::int32_t index);
// The hit's sound, ground particles and rumble at the slot's weapon; nothing for a sword.
void fn_PlayWeaponImpactEffects(ObjRef actor, std::int32_t slot);

// A new main weapon taken (the old one switched off and put away; none for 0), snapped by its hand
// position; a new second weapon (0: none) taken after the held one is let go, when it is the player's.
void fn_SetMainWeapon(ObjRef actor, ObjRef weapon);
void fn_SetSecondWeapon(ObjRef actor, ObjRef weapon, std::int32_t noSnap);
// The chosen weapons snapped by their hand positions; or only when one sits in the wrong socket.
void fn_SnapWeapons(ObjRef actor, std::int32_t main, std::int32_t second);
void fn_CheckWeaponSockets(ObjRef actor, std::int32_t main, std::int32_t second);
// A sheathed weapon drawn by its layer pose (507 or 508 by side; the second one's by its kind); a sheathe
// pose is ended instead.
void fn_DrawMainWeapon(ObjRef actor, std::int32_t action);
void fn_DrawMainWeaponBySide(ObjRef actor, std::int32_t side);
void fn_DrawSecondWeapon(ObjRef actor);
// Bit 0 of both glow words while the animation hides the weapons.
void fn_UpdateWeaponHiddenFlag(ObjRef actor);
// The main weapon's slot value (10 with the flag or an uncollected weapon).
void fn_GetMainWeaponTableValue(ObjRef actor, std::int32_t* out, std::int32_t flag);
// The damage of the weapon used at a body point on or off (0 the main weapon, 3 the second, others the
// slot-2 object put there).
void fn_ActivateWeaponForAttachPoint(ObjRef actor, std::int32_t point, std::int32_t active);

// The main weapon's hand position is 2; 2 or 3; 1 or 3.
void fn_IsMainWeaponDrawnIdle(ObjRef actor, std::int32_t* out);
void fn_IsMainWeaponInHandBase(ObjRef actor, std::int32_t* out);
void fn_IsMainWeaponPosing(ObjRef actor, std::int32_t* out);
// The second weapon's hand position is 2; a second weapon held, in position 2, outside sub-state 1000.
void fn_IsSecondWeaponDrawnIdle(ObjRef actor, std::int32_t* out);
void fn_IsSecondWeaponReady(ObjRef actor, std::int32_t* out);

} // namespace scripts::Talvan
