// The CrowMaster's update on track 0 and what it runs: its countdowns, the extras hidden off camera, the
// attached effect, the snap onto a free grid position, the pushed motion, the sensors, the weapon's fade
// and hit test, its path, its grid mark and its target; and the contact test of the combat behaviour.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

int bhv_UpdateTrack0();

void fn_Ground_Snap(ObjRef actor);
void fn_Attached_Update(ObjRef actor);
// The object at the actor's position plus the offset in the actor's axes, with the actor's sight.
void fn_Attached_Place(ObjRef actor, ObjRef object, const MATH_Vector& offset);
void fn_Push_Clear(ObjRef actor);
void fn_Push_EndCheck(ObjRef actor);
void fn_Push_Move(ObjRef actor);
// Keeps the guard layer action's item flag.
void fn_Guard_SetItemFlag(ObjRef actor, std::int32_t value);
// A touching actor (misc flag 2) while no push runs and the push cooldown is over: out 1; unless testOnly,
// a counter during a move action 12 to 39, else a push from it.
void fnb_Contact_Check(ObjRef actor, std::int32_t* out, std::int32_t testOnly);
void fnb_Contact_CanCounter(ObjRef actor, std::int32_t* out, std::int32_t action);
// The counter message (2 with 570) to the touching object, from the CrowMaster's position.
void fn_Contact_Counter(ObjRef actor, ObjRef object, const MATH_Vector& position);

} // namespace scripts::CrowMaster
