// The animation jumper: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_animjumper_model.h"

namespace scripts::IO_AnimJumper
{

int bhv_Messages();
int bhv_Setup();
int bhv_Start();
// The frame moves on by the jump within the animation's frames, then the track stops.
int bhv_Jump();
int bhv_Reconcile();

void fn_Start(ObjRef jumper);
void fn_Mem_Save(ObjRef jumper);
void fn_Mem_Load(ObjRef jumper);

} // namespace scripts::IO_AnimJumper
