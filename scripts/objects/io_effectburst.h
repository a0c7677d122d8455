// The effect burst: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_effectburst_model.h"

namespace scripts::IO_EffectBurst
{

// 110 or Event 206 starts the sequence once, 111 or Event 207 stops everything, 7/1 saves.
int bhv_Messages();
int bhv_Setup();
// The total duration, the start delay, then a burst, its end, the pause after it, and the light ramp.
int bhv_Main();
int bhv_Save();
// As a rewind finishes the main function runs once at once; its answer other than going on is passed on.
int bhv_AfterRewind();

void fn_Reset(ObjRef burst);
void fn_CheckParams(ObjRef burst);
void fn_PrepareParams(ObjRef burst);
void fn_StartSequence(ObjRef burst);
void fn_SystemsOn(ObjRef burst);
void fn_SystemsOff(ObjRef burst);
void fn_PlayStartSounds(ObjRef burst);
void fn_PlayEndSounds(ObjRef burst);
void fn_CameraStart(ObjRef burst, float factor);
void fn_CameraStop(ObjRef burst);
void fn_LightStart(ObjRef burst);
void fn_LightEnd(ObjRef burst);
// Systems off, end sounds, reset, parameters again, light end and camera stop, whatever the use flags.
void fn_StopAll(ObjRef burst);
void fn_Mem_Save(ObjRef burst);
void fn_Mem_Load(ObjRef burst);

} // namespace scripts::IO_EffectBurst
