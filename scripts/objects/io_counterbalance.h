// The counterbalance: its registered functions and procedures. Every procedure takes the counterweight
// first; platforms and receivers of a side are counted from 0.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_counterbalance_model.h"

#include <cstdint>

namespace scripts::IO_CounterBalance
{

// 110 or Event 206 starts the movement and the watch, 111 or Event 207 stops them, 7/1 saves.
int bhv_Messages();
int bhv_Init();
int bhv_Setup();
int bhv_Move();
int bhv_WatchSide();

// One frame of a side's platforms towards the position (0 lowest, 1 highest); done when all are there.
void fn_MoveRHS(ObjRef balance, std::int32_t* done, float target);
void fn_MoveLHS(ObjRef balance, std::int32_t* done, float target);
// The end sound of the side's platform (0 or 1).
void fn_RHS_PlaySound_End(ObjRef balance, std::int32_t index);
void fn_LHS_PlaySound_End(ObjRef balance, std::int32_t index);
void fn_PlayStartSoundsRHS(ObjRef balance);
void fn_PlayStartSoundsLHS(ObjRef balance);
// The sound in the group on the counterweight or the platform, the previous one faded out when asked.
void fn_PlaySound(ObjRef balance, std::int32_t group, std::uint32_t sound, ObjRef platform);
// Event 206 or 207 to the event objects of the side (1 right, 2 left) that went down.
void fn_SendEvents(ObjRef balance, std::int32_t side);
// The messages to the receivers of a side stood on.
void fn_SendRHSMessages(ObjRef balance);
void fn_SendLHSMessages(ObjRef balance);
// Whether the object of global slot 0 or 1 stands on a platform of the side.
void fn_IsRHSStoodOn(ObjRef balance, std::int32_t* out);
void fn_IsLHSStoodOn(ObjRef balance, std::int32_t* out);
// The side stood on (0 none, 1 right, 2 left), its receivers told when it changes to it.
void fn_UpdateSide(ObjRef balance, std::int32_t* out);
// Only makes sure the owner's record exists.
void fn_Mem_Save(ObjRef balance);

} // namespace scripts::IO_CounterBalance
