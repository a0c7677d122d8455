// The contact reaction: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_contactreaction_model.h"

#include <cstdint>

namespace scripts::IO_ContactReaction
{

// With custom messages only: the configured on and off messages (the rest of the queue waits after
// either), the checkpoint save. Without them every message is dropped.
int bhv_Messages();
int bhv_Start();
// While not ready, chooses the reaction; then an actor inside the volume faster than 0.5 plays it.
int bhv_React();

void fn_Mem_Save(ObjRef object);
void fn_Mem_Load(ObjRef object);
// Chooses the reaction and its volume by the action that ended (or action 2 without the choice).
void fn_CheckReady(ObjRef object, std::int32_t* ready);

} // namespace scripts::IO_ContactReaction
