// stand-in: the engine's sound glue and the sound library are not built yet: the sound start takes its
// designed failure path, so sound stays off and the game runs silent.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

extern std::uint8_t SNDG_SoundOn;
extern std::uint8_t SNDG_SilentMode;
extern std::int32_t SNDG_EditorIdMode;

// Sound is active while it is on and not silenced.
bool SNDG_IsSoundActive();
void SNDG_EnterEditorIdMode();

// Starts the engine's sound side over the window and the folder "Sound/".
void SNDG_Init(HINSTANCE instance, HWND window);
void SNDG_StopAllChannels();
// The channel's (0 music, 1 voices, 2 effects) attenuation in decibels, -96..0.
void SNDG_SetChannelVolume(int channel, float decibels);
void SND_EnableEAX(int on);
// 1 when the sound device can render EAX.
int SND_IsEAXUsable();
void SND_SetSoftware3D(int on);
// 0 full virtualisation, 1 light, 2 none.
void SND_SetAlgorithm3D(int algorithm);
// The sound library's legacy mode ("Legacy" of "Hardware.INI").
void SND_SetLegacyMode(int on);
// Test control: what the settings handed to the sound side, one line per call ("volume 1 -6.02"), and
// whether the device can render EAX.
std::vector<std::string> SND_TakeSettingCalls();
void SND_SetEAXUsable(int usable);
// Set while a sound-bank load is in progress; the stand-in loads none unless told to.
extern bool SNDG_BankLoadBusy;
bool SND_fn_bIsBankLoadBusySnd();
// Stops the sounds that the object plays on the channel (0, 1 or 2).
void SNDG_StopObjectSounds(const void* object, int channel);
// 1 while the sound of the handle still plays; never while sound is off.
int SNDG_IsSoundPlaying(std::int32_t handle);
// Plays the event on the object on the channel: a handle, or -1 while sound is off.
std::int32_t SNDG_PlayEventOnObject(std::uint32_t event, const void* object, int channel);
// Test control: the event, object and channel of a sound that still plays; false when none does.
bool SNDG_FindPlayingSound(std::int32_t handle, std::uint32_t* event, const void** object, int* channel);
// Stops the sound after a fade of that many seconds (at once for 0).
void SNDG_FadeOutSound(std::int32_t handle, float seconds);
void SNDG_PauseAll();
void SNDG_ResumeAll();
// Test control: calls of the two above made while sound was active.
int SNDG_PauseAllCount();
int SNDG_ResumeAllCount();
// The sound library's DirectSound object (its renderer's), null while sound is off. The glue reaches the
// library's RDSound3D::GetDSObject through this once it is built.
class IDirectSound8;
IDirectSound8* SNDG_GetDSObject();
// Plays an event by its id on the channel, on the object or on none: a handle, or -1 while sound is off.
std::int32_t SNDG_PlayEventById(std::uint32_t event, const void* object, int channel);
void SynchroSound();
// stand-in: the engine does not link the sound library yet: the play status of a handle in seconds
// (-1.0 for none, -2.0 ended) answers -1.0.
float SND_fn_fGetPlayStatus3D(std::int32_t handle);
// Switches the sound language (voice banks follow the text language).
void SND_SwitchLanguage(int language);
void SNDG_MasterFadeStep();
// Fades the master volume to the target over that many seconds (at once for 0). The stand-in only logs
// the calls, newest last, for tests.
void SNDG_FadeMasterVolume(float target, float seconds);
struct SNDG_MasterFadeCall
{
    float target;
    float seconds;
};
const SNDG_MasterFadeCall* SNDG_MasterFadeLog(int* count);
void SNDG_ClearMasterFadeLog();
void SNDG_TrimEventHistory();
long SND_fn_lPollBankSetLoadSnd();
// Bank sets requested by name ("0x%08x" of a world-list key): the stand-in answers "loaded" at once and
// keeps the names of the sets loaded, newest last, for tests.
inline constexpr int SND_BANK_SET_LOADED = 3;
int SND_LoadBankSet(const char* name, int flag);
int SND_UnloadBankSet(const char* name, int flag);
int SND_StartBankSet();
int SND_GetBankSetState(int bankSet);
std::vector<std::string> SND_LoadedBankSets();
// The sound side's close at engine close: 3D layer, listener, music manager, object sound slots and
// voice-message manager.
void SNDG_CloseEngineSound();

// The channel, object and manager operations record their calls (with the channel code mapped as the
// glue maps it) and answer from small stored state; like the rest of the glue, each does nothing (and
// answers -1, 0 or 0.0) while sound is not active.
struct OBJ_GameObject;

// The glue's channel: 0 the global channel, 1 the voice channel, anything else the third.
int SNDG_ChannelOf(int code);

// A play handle (the sound then plays until stopped), or -1.
std::int32_t SNDG_PlayEvent(const OBJ_GameObject* object, int channel, std::uint32_t event, int forced);
// The same on a part of the object (part -1: without object), the second with a start fade in seconds:
// recorded as "PlayEventOnPart part object channel event forced fade".
std::int32_t SNDG_PlayEventOnPart(std::int32_t part, const OBJ_GameObject* object, int channel, std::uint32_t event,
                                  int forced);
std::int32_t SNDG_PlayEventOnPartEx(std::int32_t part, const OBJ_GameObject* object, int channel,
                                    std::uint32_t event, int forced, float fadeIn);
// Recorded as "StopSound handle"; the sound no longer plays.
void SNDG_StopSound(std::int32_t handle);
// Whether a resource of the event is streamed: the stand-in knows no streamed event.
int SNDG_IsStreamedEvent(std::uint32_t event);
// Cleared by the rewind recorder while it plays back; the music manager forces it on around its plays.
extern std::uint8_t SNDG_PlaysAllowed;
// Set while the music manager plays an event, so the play is not sent back to it.
extern std::uint8_t SNDG_MusicRedirect;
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
// Stores the flags in the object's sound-library object; whether sound is on or not. The stand-in keeps
// no sound-library objects: the call is recorded for every object.
void SNDG_SetObjectSoundFlags(const OBJ_GameObject* object, std::uint32_t flags);

// Test control: the calls made since the last take, one line each ("StopChannel 2", "MuteObject object 1"
// or "MuteObject global 1"); and the canned
// manager status and sub-map answer.
std::vector<std::string> SNDG_TakeGlueCalls();
void SNDG_SetCannedManagerStatus(int status);
void SNDG_SetCannedSubMapResult(int result);
