// stand-in: the CrowMaster's action tests, online, offline and release set-ups, hit, interactions, skirt
// release, robe smoke, death visual and direction class are not built yet. Each logs its call in the
// player stand-ins' log (talvan_calllog.h) while a test records; a question answers what the test set (0 by
// default).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Function;
struct AI_Message;

namespace scripts::CrowMaster
{

// The carried weapon let go.
void fn_Weapon_Drop(ObjRef actor);
// The two effects of its second cinematic (names ours until the model settles them).
void fn_Cinematic_FirstEffect(ObjRef actor, std::int32_t on);
void fn_Cinematic_SecondEffect(ObjRef actor, std::int32_t on);
// The robe smoke moved to the pelvis and shown (on), or hidden.
void fn_RobeSmoke_Toggle(ObjRef actor, std::int32_t on);
// Option (1, 3, on) of the type-28 modifier of the pelvis and of each cloth object.
void fn_Death_VisualStep(ObjRef actor, std::int32_t on);
// The class of b against a (0 to 4; 2 behind).
void fni_ClassifyDirection(ObjRef actor, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b,
                           std::int32_t mode);

void fn_Setup_Online(ObjRef actor);
void fn_Setup_Offline(ObjRef actor);
void fn_Setup_Release(ObjRef actor);
void fn_Attack_SendHurt(ObjRef actor, ObjRef victim);
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request);
// The skirt forgotten when it is the CrowMaster's own.
void fn_Clothing_Release(ObjRef crowMaster, ObjRef skirt);

} // namespace scripts::CrowMaster
