// The staging of the boss fights: the cinematic hand-over, the music changes and the scripted events the
// boss sends its relay at health thresholds, and its first target after the entry.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

int bhv_Cinematic();

void fn_Music_Setup(ObjRef actor);
void fn_Relay_Setup(ObjRef actor);
void fnb_Music_IsDue(ObjRef actor, std::int32_t* out);
void fn_Music_Execute(ObjRef actor);
void fnb_Relay_IsDue(ObjRef actor, std::int32_t* out);
// Message 2 with the event's value to the relay object, at most one event every 2 s.
void fn_Relay_Send(ObjRef actor);
void fnb_Relay_Extra(ObjRef actor, std::int32_t* out);
void fn_Cinematic_Leave(ObjRef actor, std::int32_t setState);
void fnb_Cinematic_IsActive(ObjRef actor, std::int32_t* out);
void fnb_SetupFlag(ObjRef actor, std::int32_t* out, std::int32_t mask);
void fn_Target_Choose(ObjRef actor);

} // namespace scripts::Sivrena
