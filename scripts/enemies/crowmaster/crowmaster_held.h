// What the CrowMaster carries: its weapon on its spine and its left hand, its attachment slot's copy, and
// its remains made once where it fell.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// A weapon of 0 only drops the one carried.
void fn_Weapon_AttachToHand(ObjRef actor, ObjRef weapon);
void fn_Hold_Attach(ObjRef actor, std::int32_t doIt);
void fn_Attachment_Create(ObjRef actor, std::int32_t slot, std::int32_t channel, ObjRef templateObject);
void fn_Attachment_Release(ObjRef actor, std::int32_t slot, std::int32_t destroy);
void fn_Template_SpawnAtActor(ObjRef actor);

} // namespace scripts::CrowMaster
