// The Horde's mode switch and the entry steps of its modes: 1 active, 4 engaged, 2 switched off, 5 removed.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// Nothing for the current mode; else the mode's entry step (5 after 2's unless switched off already),
// then mi_Mode and mi_ModeRequest := mode.
void fn_SetMode(ObjRef actor, std::int32_t mode);
void fn_Mode_Init(ObjRef actor);
void fn_Mode_Online(ObjRef actor);
void fn_Mode_Offline(ObjRef actor);
void fn_Mode_Remove(ObjRef actor);
// The hit points by the difficulty (0.75, 1, 1.5, 1.75 for levels 0 to 3), full.
void fn_HP_Setup(ObjRef actor);
void fn_Weapon_Create(ObjRef actor, std::int32_t slot, std::int32_t channel, ObjRef weaponTemplate);
// destroy 1: the weapon released and destroyed; 0: hidden and out of the update.
void fn_Weapon_Destroy(ObjRef actor, std::int32_t slot, std::int32_t destroy);
// The spawner told: the child leaves its live list, or was killed.
void fn_Spawner_NotifyEnd(ObjRef actor);
void fn_Spawner_Unreference(ObjRef actor);
void fn_FX_Reset(ObjRef actor, std::int32_t resetPelvis);

} // namespace scripts::Horde
