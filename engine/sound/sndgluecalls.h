// stand-in: the sound glue's channel, object and manager operations are not built yet: each records its
// call (with the channel code mapped as the glue maps it) and answers from small stored state, so the
// sound natives can be driven and checked. Like the glue, each does nothing (and answers -1, 0 or 0.0)
// while sound is not active.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OBJ_GameObject;

// The glue's channel: 0 the global channel, 1 the voice channel, anything else the third.
int SNDG_ChannelOf(int code);

// A play handle (the sound then plays until stopped), or -1.
std::int32_t SNDG_PlayEvent(const OBJ_GameObject* object, int channel, std::uint32_t event, int forced);
// 1 while sound is not active or the sound manager's status is 1.
int SNDG_GetManagerState();
void SNDG_SetManagerMode(int mode);
void SNDG_SetManagerParams(float a, float b, int c);
float SNDG_GetChannelVolume(int channel);
float SNDG_GetChannelLevel(int channel);
// Channel 3 sets all three.
void SNDG_SetChannelLevel(int channel, float level);
float SNDG_GetObjectVolume(const OBJ_GameObject* object, int channel);
void SNDG_SetObjectVolume(const OBJ_GameObject* object, int channel, float volume);
void SNDG_MuteObject(const OBJ_GameObject* object, int channel);
void SNDG_SetDopplerFactor(float factor);
// 1 when the sub-map was selected; 0 without a sound map.
int SNDG_SelectSubMap(std::int32_t key);
void SNDG_StopChannel(int channel);
// The event that plays first in the channel; -1 when none.
std::int32_t SNDG_GetChannelEvent(int channel);
void SNDG_PauseChannel(int channel);
void SNDG_ResumeChannel(int channel);
void SNDG_PauseAllButChannel(int channel);
void SNDG_ResumeAllButChannel(int channel);
void SNDG_PauseObjectSounds(const OBJ_GameObject* object, int channel);
void SNDG_ResumeObjectSounds(const OBJ_GameObject* object, int channel);
void SNDG_FadeOutEventOnChannel(int channel, float seconds, std::uint32_t event);

// Test control: the calls made since the last take, one line each ("StopChannel 2", "MuteObject object 1"
// or "MuteObject global 1"); and the canned
// manager status and sub-map answer.
std::vector<std::string> SNDG_TakeGlueCalls();
void SNDG_SetCannedManagerStatus(int status);
void SNDG_SetCannedSubMapResult(int result);
