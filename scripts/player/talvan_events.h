// The event messages (id 2) that animations, cinematics and other actors send the player: footsteps,
// weapons drawn, sheathed, taken or thrown, objects held in the hand, feedback and particle switches.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

// Carries out the one reaction of the message's event. Handled is 1 only for a footstep in a state where
// it shows and for the link to an object. The answer is 1000, or the destroy's answer when the object the
// player held did not go (its event then stops at once).
int ProcessEventMessages(ObjRef actor, std::int32_t* handled, const AI_Message& message);

} // namespace scripts::Talvan
