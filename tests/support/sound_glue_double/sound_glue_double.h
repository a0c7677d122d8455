// A recording double of the engine's sound glue for the tests of the subsystems that call it: the same
// functions as engine/sound/soundglue.h, which record their calls (channel codes mapped as the glue maps
// them) and answer from small stored state; like the glue, each does nothing (plays answer -1) while sound
// is not on. A test program that compiles this file in never pulls the real glue from its library.
#pragma once

#include "engine/sound/soundglue.h"

#include <cstdint>
#include <string>
#include <vector>

// The calls since the last take, one line each ("StopChannel 2", "ResetObjectVolume object 1").
std::vector<std::string> SNDG_TakeGlueCalls();
// The event, object and channel of a sound that still plays (a play lasts until it is stopped).
bool SNDG_FindPlayingSound(std::int32_t handle, std::uint32_t* event, const void** object, int* channel);
// Calls of the pause and resume of every sound made while sound was on.
int SNDG_PauseAllCount();
int SNDG_ResumeAllCount();
// The time-scale blends asked for, newest last.
struct SNDG_TimeScaleCall
{
    float target;
    float seconds;
};
const SNDG_TimeScaleCall* SNDG_TimeScaleLog(int* count);
void SNDG_ClearTimeScaleLog();
// The sound manager's canned idle state and the submap answer.
void SNDG_SetCannedIdle(bool idle);
void SNDG_SetCannedMapReady(std::int32_t result);
