// The Horde held by a cinematic link: the settings message 7/9 sends, the start of the wait or the entry
// action, and the release that hands the actor back to the game.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Horde
{

// The entry's phase 1, its timer, actions and source; a link model sender holds the actor (phase 2 and the
// cinematic behaviour) when the flags in the vector's z ask it.
void fn_Cinematic_Settings(ObjRef actor, const AI_Message& message);
// 1 while the entry's phase is 1 or 2.
void fni_Cinematic_IsWaiting(ObjRef actor, std::int32_t* out);
// The cinematic behaviour, the turns and floats stopped, then the wait action (a timer runs or the link
// is busy: phase 3) or the entry action (phase 4).
void fn_Cinematic_Start(ObjRef actor);
// The initial action back; with flag, phase 5; the gravity, the speed, the zones and the taunt delay of
// play.
void fn_Cinematic_Release(ObjRef actor, std::int32_t flag);
// With an action source, the actor's initial action is restored.
void fn_ActionSource_Restore(ObjRef actor);

} // namespace scripts::Horde
