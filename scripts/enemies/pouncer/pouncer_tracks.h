// The Pouncer's first tracks (messages, set-up, start), its life messages and its mode and life helpers.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::Pouncer
{

int bhv_Messages();
int bhv_Setup();
int bhv_Start();

// Life messages by the word at byte 40: 9 holds a linked action, 10 plays it, 3 resumes the behaviour.
// The answer stays empty.
void fnm_Life(ObjRef pouncer, AI_Message* answer, const AI_Message& message);
// The linked action and its source kept, track 2 stopped.
void fnm_Life_Link(ObjRef pouncer, const AI_Message& message);
// The actor shows and plays the linked action, copied from its source when one is kept.
void fn_Life_PlayLinkedAction(ObjRef pouncer);

// The mode is the action played: stored, then set unforced.
void fn_SetMode(ObjRef pouncer, std::int32_t mode);
void fn_RestoreHP(ObjRef pouncer);
// Animation player 0 a little faster, by a random factor from 1 to 1.3.
void fn_RandomizeAnimSpeed(ObjRef pouncer);

} // namespace scripts::Pouncer
