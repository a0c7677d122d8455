// The time attack: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_timeattack_model.h"

#include <cstdint>

namespace scripts::IO_TimeAttack
{

int bhv_Messages();
int bhv_Init();
int bhv_Round();
int bhv_ShowResults();
int bhv_AfterRewind();

void fn_StartTimeAttack(ObjRef me);
void fn_StartRound(ObjRef me, std::int32_t round);
void fn_NextRound(ObjRef me, std::int32_t round);
void fn_EndRound(ObjRef me, std::int32_t round);
void fn_Finish(ObjRef me, std::int32_t success);
void fn_Checkpoint(ObjRef me);
// The collected and used reserve since the last look, into the running total.
void fn_UpdateLiveScore(ObjRef me);
// The round's line to the diagnostic hook and its score, in the operators' 32-bit arithmetic.
void fn_TimeAttack_PrintScore(ObjRef me, std::int32_t* score, std::int32_t round);
void fn_GetHealthPercent(ObjRef me, std::int32_t* percent);
// The countdown left (0 without a timer).
void fn_GetTimeLeft(ObjRef me, float* seconds);
void fn_TimerStart(ObjRef me, float value);
void fn_TimerStop(ObjRef me);
// The timer's time left grows by the seconds; below 0.1 it halts and reports the time-out.
void fn_AddTime(ObjRef timer, float seconds);
void fn_IsRoundDone(ObjRef me, std::int32_t* done, std::int32_t round);
void fn_IsRoundEmpty(ObjRef me, std::int32_t* empty, std::int32_t round);
void fn_WakeRound(ObjRef me, std::int32_t round);
void fn_StopRound(ObjRef me, std::int32_t round);
void fn_SetDisplayScore(ObjRef display, std::int32_t value);
void fn_SetDisplayShown(ObjRef display, std::int32_t flag);

} // namespace scripts::IO_TimeAttack
