// How the Pouncer hurts others: the close attack and its hit tests, contact hits while it moves fast, the
// single hit on its target, clinging to the target's back, the reaction behaviour that ends those actions
// and the animation events that drive them.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Pouncer
{

int bhv_CloseAttack();
int bhv_Reaction();

// One hurt message to each new object (user byte bits 0x43) on the diagonal of the striking object's zone 3.
void fn_Attack_HitZone(ObjRef pouncer, ObjRef striking);
// Contact hits on the objects touching zone 2 while the actor moves at 0.5 or more, the target excepted.
void fn_Attack_Ram(ObjRef pouncer);
void fn_Attack_HitTarget(ObjRef pouncer, std::int32_t damage);
// On the target's back (mode 16) when it stands right behind it and the target lets it, else mode 17.
void fn_TryCling(ObjRef pouncer);
// Events 400 to 403, 213 and 214 of the actions; every event is answered 1.
void fnm_AnimEvent(ObjRef pouncer, AI_Message* answer, const AI_Message& message);

} // namespace scripts::Pouncer
