// The action group: its registered functions and procedures. Every procedure takes the group first.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_actiongroup_model.h"

#include <cstdint>

namespace scripts::IO_ActionGroup
{

int bhv_SetupCheck();
int bhv_Setup();
// Waits until every started member has ended, then the end pass.
int bhv_Wait();
// 110 or Event 206 starts, 111 or Event 207 stops, 104 from a member marks it ended, Event 711 switches
// the sender's collision off, Event 278 asks the manager, 7/1 saves.
int bhv_Messages();
int bhv_Remove();
int bhv_AfterRewind();

// The message of the id (none for id 0) with its parameter, at once or after the delay.
void fn_SendMessage(ObjRef group, ObjRef receiver, std::int32_t id, std::int32_t parameter, float delay);
// The members in their start state, the set-up collision and generators.
void fn_SetUp(ObjRef group, std::int32_t silent);
// The members set going, the start sounds, the effect at its waypoint and the start generators.
void fn_StartMembers(ObjRef group);
// The members in their end state, then (unless silent) the end sounds, the next object and the notified.
void fn_Finish(ObjRef group, std::int32_t silent);
void fn_Start(ObjRef group);
void fn_Stop(ObjRef group, std::int32_t silent);
// Event 278 with the IO id to the manager, 0.1 s later (nothing for id -1).
void fn_Request(ObjRef group);
void fn_Mem_Load(ObjRef group);
void fn_Mem_Save(ObjRef group);

} // namespace scripts::IO_ActionGroup
