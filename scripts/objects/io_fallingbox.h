// The falling box: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_fallingbox_model.h"

namespace scripts::IO_FallingBox
{

// 110 or Event 206 starts the fall, 111 or Event 207 stops it where it is, 7/1 saves.
int bhv_Messages();
int bhv_Setup1();
int bhv_Setup2();
int bhv_Save();
// Down by the frame's share of the speed until the drop is reached or passed, then the landing.
int bhv_Fall();
// After a rewind: a box back to falling leaves its landing, a box back to hanging its fall's visuals.
int bhv_Reconcile();

void fn_StartFall(ObjRef box);
void fn_StopFall(ObjRef box);
void fn_SendStartMessages(ObjRef box);
void fn_SendLandMessages(ObjRef box);
void fn_Mem_Save(ObjRef box);
void fn_Mem_Load(ObjRef box);

} // namespace scripts::IO_FallingBox
