// What several gates give on an interactive object's report: a life upgrade, the weapon of a slot, and the
// element swap on the player's carried object. Each gate passes its own constants; the gate comes first.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::gates
{

// Event message 7 when the universe shows event messages, then the main actor's upgrade of the bit.
void fn_Gate_GiveLifeUpgrade(ObjRef gate, std::int32_t bit);
// With a main actor: the slot's weapon equipped when there is one, then the event message when shown.
void fn_Gate_GiveWeapon(ObjRef gate, std::int32_t slot, std::int32_t eventMessage);
// Two 2/288 messages to the main actor for the object on its channel 22.
void fn_Gate_SwapPlayerElements(ObjRef gate);
// The pair of those messages (vectors (3, 1, 0) then (3, 0, 0)) with the floats given; none without a main
// actor.
void SendElementPair(ObjRef gate, float first, float second);

} // namespace scripts::gates
