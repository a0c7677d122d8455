// The trapeze: its registered functions and what the progress gates and the tests call.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_trapezetrigger_model.h"

#include <cstdint>

namespace scripts::IO_TrapezeTrigger
{

// Switches on (110, 2/206, 119 firing without an actor) unless fired, off (111, 2/207; +32 of 2.0 also
// commits the saved record), saves at a checkpoint.
int bhv_Messages();
// Registers with the manager, restores the saved state, puts the message function on track 0 and hands the
// running track to the watch.
int bhv_Init();
// Fires once when the main actor or the second actor hangs from the trapeze; the start tracks' wait, and
// the reset cycle that lets a trapeze fire again.
int bhv_Watch();
int bhv_Remove();
int bhv_Save();

// The flag, fired bit, state and first-delay mask packed in the owner's extended record, with the position.
void fn_Mem_Save(ObjRef trapeze);
// Restores them; without a record (or always asking) announces itself to the manager.
void fn_Mem_Load(ObjRef trapeze);
void fn_Announce(ObjRef trapeze);
void fn_HasSavedState(ObjRef trapeze, std::int32_t* out);

} // namespace scripts::IO_TrapezeTrigger
