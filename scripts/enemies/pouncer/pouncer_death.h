// The Pouncer down and dying: knocked down and getting up, thrown flight with its bounces and landing,
// and the death with its body double, its cut-off pieces and its remains.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Pouncer
{

int bhv_Death();
int bhv_KnockDown();
int bhv_Fall();

// The remains double made once, placed on the actor and playing the action from the actor's frame.
void fn_Remains_Play(ObjRef pouncer, std::int32_t action);
// Pieces i (bits 1 << i of the mask, 0 to 5) move from the actor to its body double; none with blood on.
void fn_Pieces_Show(ObjRef pouncer, std::int32_t mask);
void fn_Doubles_Destroy(ObjRef pouncer);

} // namespace scripts::Pouncer
