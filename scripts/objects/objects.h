// Procedures and registered functions of the interactive-object scripts that serve many models and
// belong to none.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::objects
{

// Turns message receipt of the current object on; registered under one key per model that uses it.
int bhv_EnableReceive();
// Stops track 2 of the current instance; registered under one key per model that uses it.
int bhv_StopTrack2();
// Only tells the diagnostic hook; registered under one key per model that uses it.
int bhv_DiagOnly();
// Stores the value in the interface object's timer-visible int; the context is kept as it is.
void fn_SetTimerVisible(ObjRef object, std::int32_t value);
// Stores the value in the int at byte 164 of the object's block (the in-game interface's gauge mode);
// the context is kept as it is.
void fn_SetDisplayMode(ObjRef object, std::int32_t value);
// An effect of kind 17 with the fixed id 112 owned by the object; out its id, or -1.
void fn_CreateFxFlash(ObjRef object, std::int32_t* out);
// The bytes of component 7 of the object's effect (its int at byte 400), then components 7 to 13
// restarted.
void fn_RestartFxBurst(ObjRef object);
// The object's health glow follows the health of the actor in global slot 1: a hit (unless held) starts
// a pulse of component 29; component 28 always shows the ratio.
void fn_UpdateHealthGlow(ObjRef object, std::int32_t hold);
// The 32-bit word at byte 0 of the object's block, whatever its model; 0 without one.
void fni_GetFirstInt(ObjRef object, std::int32_t* out);
// Writes the value into the 32-bit word at byte 4 of the object's block, whatever its model.
void fni_SetSecondInt(ObjRef object, std::int32_t value);
// out 0, whatever the object: the check of the traps whose cycle never completes by itself.
void fni_ReturnZero(ObjRef object, std::int32_t* out);
// The 32-bit word at byte 8 of the object's block, whatever its model (a spawner's kill count, a Horde
// spawn point's jump-zone object); 0 without one.
void fni_Spawner_GetKillCount(ObjRef object, std::int32_t* out);

} // namespace scripts::objects
