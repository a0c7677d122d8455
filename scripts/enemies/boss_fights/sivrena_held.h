// What the boss carries: its weapon on its hand and its second holder, dropped to fall on its own, and its
// attachment slots' copies made on its skeleton's channels and let go.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

// A weapon of 0 only drops the one carried.
void fn_Weapon_AttachToHand(ObjRef actor, ObjRef weapon);
void fn_Weapon_Drop(ObjRef actor);
void fn_Hold_Attach(ObjRef actor, std::int32_t doIt);
void fn_Attachment_Create(ObjRef actor, std::int32_t slot, std::int32_t channel, ObjRef templateObject);
void fn_Attachment_Release(ObjRef actor, std::int32_t slot, std::int32_t destroy);

} // namespace scripts::Sivrena
