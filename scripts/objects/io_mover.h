// The mover: its registered functions and what the room and level scripts call.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_mover_model.h"

#include <cstdint>

namespace scripts::IO_Mover
{

// 110, 2/206 and 2/207 (unless ignored) start the motion; 119 jumps to a step; 7/1 saves.
int bhv_Messages();
int bhv_Move();
int bhv_Init();
int bhv_Start();
int bhv_Save();

void fn_HasSavedState(ObjRef mover, std::int32_t* out);
void fn_RecordStartPositions(ObjRef mover);
// A step above 0 marks the mover done at step - 1 (at most 2) and jumps every part there.
void fn_SetStep(ObjRef mover, std::int32_t step);
// Done, the step and each part that moved, under the owner key.
void fn_Mem_Save(ObjRef mover);
// Jumps the parts the record marks to where they were; without a record, announces itself.
void fn_Mem_Load(ObjRef mover);
void fn_Announce(ObjRef mover);
// Tells the linked objects 2/206 and the GPs 2/352.
void fn_Finished(ObjRef mover);

} // namespace scripts::IO_Mover
