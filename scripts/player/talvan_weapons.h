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

// The main weapon's hand position is 2; 2 or 3; 1 or 3.
void fn_IsMainWeaponDrawnIdle(ObjRef actor, std::int32_t* out);
void fn_IsMainWeaponInHandBase(ObjRef actor, std::int32_t* out);
void fn_IsMainWeaponPosing(ObjRef actor, std::int32_t* out);
// The second weapon's hand position is 2; a second weapon held, in position 2, outside sub-state 1000.
void fn_IsSecondWeaponDrawnIdle(ObjRef actor, std::int32_t* out);
void fn_IsSecondWeaponReady(ObjRef actor, std::int32_t* out);

} // namespace scripts::Talvan
