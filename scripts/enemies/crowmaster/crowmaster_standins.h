// stand-in: the CrowMaster's information answers, weapon drop, behaviour switch, mode change, action setter
// and cinematic effects are not built yet. Each logs its call
// in the player stand-ins' log (talvan_calllog.h) while a test records.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// The combat manager's information by flag: the actor mode (0x80) from its mode row, 0 for the rest.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag);
// The carried weapon let go.
void fn_Weapon_Drop(ObjRef actor);
// Track 2 runs the behaviour.
void fn_Behaviour_Switch(ObjRef actor, std::uint32_t behaviour);
// The CrowMaster's actor mode changes.
void fn_SetActorMode(ObjRef actor, std::int32_t mode);
// The action change through the CrowMaster's hooks (action -1 changes nothing).
void fn_SetAction(ObjRef actor, std::int32_t action, std::int32_t transition, std::int32_t a, std::int32_t b);
// The two effects of its second cinematic (names ours until the model settles them).
void fn_Cinematic_FirstEffect(ObjRef actor, std::int32_t on);
void fn_Cinematic_SecondEffect(ObjRef actor, std::int32_t on);

} // namespace scripts::CrowMaster
