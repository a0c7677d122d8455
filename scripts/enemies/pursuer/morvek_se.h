// The Morvek's companion effect object: its tracks, its hiding and its answer when an object it holds
// goes away.
#pragma once

#include "scripts/enemies/pursuer/morvek_se_model.h"
#include "scripts/kit/objref.h"

namespace scripts::Morvek_SE
{

int bhv_Setup();
int bhv_Release();
int bhv_Messages();
int bhv_Facing();

// The effect objects, then the object itself, out of the update lists and parked 20000 units away on x
// and z; the screen pass off.
void fn_Hide(ObjRef actor);
// The first effect object variable holding the object is cleared, else the facing object's.
void Remove_reference(ObjRef actor, ObjRef object);

} // namespace scripts::Morvek_SE
