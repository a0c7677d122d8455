// The Pouncer's copies of the enemies' life and timing procedures: its spawner told of its death, its
// coming back and its going, the end of its lines and a randomised due time.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Pouncer
{

void fn_Spawner_NotifyLife(ObjRef actor);
// A status with a bit of 0x40004 keeps the actor in the spawner's live list.
void fn_Spawner_NotifyDestroy(ObjRef actor);
void fn_Dialog_EndSpeech(ObjRef actor);
// Half to twice the delay after the Pouncer's clock.
void fnf_RandomDueTime(ObjRef actor, float* out, float delay);
inline float DueTime(ObjRef actor, float delay)
{
    float due = 0.0f;
    fnf_RandomDueTime(actor, &due, delay);
    return due;
}

} // namespace scripts::Pouncer
