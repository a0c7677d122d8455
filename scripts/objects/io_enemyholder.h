// The enemy holder: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_enemyholder_model.h"

#include <cstdint>

namespace scripts::IO_EnemyHolder
{

// 110 or Event 206 starts it unless running; 111 or Event 207 only stops track 4.
int bhv_Messages();
int bhv_Setup();
int bhv_Start();
int bhv_Cleanup();
int bhv_Main();
int bhv_Reconcile();
int bhv_Prepare();

// The weapon model forgets the copy it no longer holds: the holder's copy becomes 0.
void fn_ClearWeaponCopy(ObjRef holder);
void fn_Start(ObjRef holder);
void fn_MakeWeaponCopy(ObjRef holder);
void fn_ApplyShapeMode(ObjRef holder);
void fn_PickShape(ObjRef holder);
void fn_CheckPlayerInside(ObjRef holder, std::int32_t* inside);
// The next phase of the idle cycle, or the phase's opening once the player is in.
void fn_Animate(ObjRef holder);
// At the end of the opening: action 10, the actor takes the holder, the counter is raised.
void fn_Release(ObjRef holder, std::int32_t* released);
void fn_RemoveWeaponCopy(ObjRef holder);

} // namespace scripts::IO_EnemyHolder
