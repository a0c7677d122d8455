// How the boss approaches its slot in the fight layout: whether a move towards it is wanted and which move
// (a walk or a side step) takes it there, from the running action, the side the slot lies on, the cells
// around it and its two alerts.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Sivrena
{

void fnb_Slot_MoveWanted(ObjRef actor, std::int32_t* out, std::int32_t current);
// The walk, the left step 30, the right step 31, the idle action 5 that ends an alert, or -1 for none.
void fni_Slot_MoveAction(ObjRef actor, std::int32_t* out, std::int32_t current);

} // namespace scripts::Sivrena
