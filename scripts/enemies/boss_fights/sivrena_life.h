// The boss model's life: its registered tracks of set-up, start, removal, mode watch and messages, its
// modes and their set-ups, its release and the references it forgets, its orbit objects and effects.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

int bhv_Init();
int bhv_Start();
int bhv_Remove();
int bhv_ModeWatch();
int bhv_Messages();

// Nothing when the mode is already the current one.
void fn_Mode_Set(ObjRef actor, std::int32_t mode);
void fn_Setup_Init(ObjRef actor);
void fn_Setup_HP(ObjRef actor);
void fn_Setup_Online(ObjRef actor);
void fn_Setup_AlliedType(ObjRef actor, std::int32_t type);
void fn_Release(ObjRef actor);
void fn_HP_Set(ObjRef actor, std::int32_t hp);
// Every reference to the object forgotten, chosen by the object's model.
void fn_Reference_Remove(ObjRef actor, ObjRef object);
void fn_Spawner_Unlink(ObjRef actor);
void fn_Spawner_Leave(ObjRef actor);

// Torveli's six orbit objects.
void fn_Orbit_Attach(ObjRef actor);
void fn_Orbit_Release(ObjRef actor);
void fn_Orbit_SetUpdate(ObjRef actor, std::int32_t on);
void fn_Orbit_Retarget(ObjRef actor, std::int32_t free);
void fn_Orbit_ReleaseObject(ObjRef actor, ObjRef object);
void fn_Updates_Enable(ObjRef actor, std::int32_t on);

// The five body effect elements; index -1 is all of them.
void fn_FX_SetOn(ObjRef actor, std::int32_t index);
void fn_FX_Fade(ObjRef actor, std::int32_t index);
void fn_FX_Element_Refresh(ObjRef actor, std::int32_t index, std::int32_t on);

void fn_Target_Push(ObjRef actor);
void fn_Torveli_PlaceHands(ObjRef actor);

} // namespace scripts::Sivrena
