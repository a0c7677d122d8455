// The engine's side of sound: starts and stops the sound library, plays sound events on game objects
// through one sound object type per engine channel, and pauses, stops and levels the channels. Every call
// does nothing (plays answer -1) while sound is not on. Main thread, except the pause and resume of all
// sounds, which the loading-screen thread also makes.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

struct OBJ_GameObject;

// Set by a successful start; cleared when the start or the project load fails.
extern std::uint8_t SNDG_SoundOn;
// 1: sound is disabled for the whole run (the shell clears it at start-up).
extern std::uint8_t SNDG_SilentMode;
// Cleared by the rewind recorder while it plays back; the music manager forces it on around its plays.
extern std::uint8_t SNDG_PlaysAllowed;
// Set while the music manager plays an event, so the play is not sent back to it.
extern std::uint8_t SNDG_MusicRedirect;
// Event arguments are editor ids (set at the end of the start and by the loader's streamed reading).
extern std::int32_t SNDG_EditorIdMode;
// The key of the bank set kept loaded for the current world, -1 for none; the language change reloads it.
extern std::int32_t SNDG_WorldBankSetKey;

// Sound is on: started and not silenced.
bool SNDG_IsSoundActive();
void SNDG_EnterEditorIdMode();

// The engine channel's number (0 music, 1 voice, any other 2).
int SNDG_ChannelOf(int code);

void SNDG_Init(HINSTANCE instance, HWND window);
// Stops the library whenever its start succeeded, then frees what the start made; once.
void SNDG_Shutdown();
// Stops every channel and sets the library's language from the game's text language, reloading the
// world's bank set through the "chglang" set.
void SNDG_ApplyLanguage();
void SNDG_SetDopplerFactor(float factor);
void SNDG_ResetSpeakerConfig(float unused);
bool SNDG_IsSoundIdle();
void SNDG_SetMusicTrackVolume(float level, float duration, std::int32_t track);
// The answer of changing the library's submap.
std::int32_t SNDG_IsMapReady(std::int32_t map);
// Writes the flag word of the object's sound data, when it has one; also while sound is off.
void SNDG_SetObjectSoundFlags(const OBJ_GameObject* object, std::uint32_t flags);

// Plays (event: an editor id in id mode, else the address word of the event record): a play handle or -1.
std::int32_t SNDG_PlayEvent(const OBJ_GameObject* object, int channel, std::uint32_t event, int force);
// Part -1 plays without object; no start fade.
std::int32_t SNDG_PlayEventOnPart(std::int32_t part, const OBJ_GameObject* object, int channel, std::uint32_t event,
                                  int force);
// The start fade in seconds; 0 for the event's own.
std::int32_t SNDG_PlayEventOnPartEx(std::int32_t part, const OBJ_GameObject* object, int channel, std::uint32_t event,
                                    int force, float fadeIn);
// The id is converted whether id mode is on or not.
std::int32_t SNDG_PlayEventById(const OBJ_GameObject* object, int channel, std::uint32_t editorId, int force);
std::int32_t SNDG_PlayEventByIdOnPart(std::int32_t part, const OBJ_GameObject* object, int channel,
                                      std::uint32_t editorId, int force);

int SNDG_IsSoundPlaying(std::int32_t handle);
void SNDG_StopSound(std::int32_t handle);
void SNDG_FadeOutSound(std::int32_t handle, float seconds);
void SNDG_StopObjectSounds(const OBJ_GameObject* object, int channel);
// Clears every role the object plays in the listener (it is being removed) under the library's lock, so a
// frame update on another thread (the loading screen's) never reads the listener mid-change or the object
// after it has gone.
void SNDG_ForgetListenerObject(const OBJ_GameObject* object);
void SNDG_StopChannel(int channel);
void SNDG_FadeOutChannel(int channel, float seconds, std::int32_t curve);
void SNDG_StopAllChannels();
void SNDG_FadeOutAllChannels(float seconds, std::int32_t curve);
void SNDG_PauseAll();
void SNDG_ResumeAll();
void SNDG_ResumeAllWithFade(float seconds, std::int32_t curve);
void SNDG_PauseChannel(int channel);
void SNDG_ResumeChannel(int channel);
void SNDG_PauseAllButChannel(int channel);
void SNDG_ResumeAllButChannel(int channel);
void SNDG_PauseObject(const OBJ_GameObject* object, int channel);
void SNDG_ResumeObject(const OBJ_GameObject* object, int channel);
// Levels in decibels.
float SNDG_GetChannelVolume(int channel);
void SNDG_SetChannelVolume(int channel, float level);
float SNDG_GetChannelFader(int channel);
// Channel 3 sets all three.
void SNDG_SetChannelFader(int channel, float level);
float SNDG_GetObjectVolume(const OBJ_GameObject* object, int channel);
void SNDG_SetObjectVolume(const OBJ_GameObject* object, int channel, float level);
// Object level 0 dB (full level).
void SNDG_ResetObjectVolume(const OBJ_GameObject* object, int channel);
// The editor id of the channel's last event, -1 for none.
std::int32_t SNDG_GetChannelLastEvent(int channel);
float SNDG_GetEventDuration(std::uint32_t event);
int SNDG_IsStreamedEvent(std::uint32_t event);

// The time-scale blend: from its current value to the target over the duration; the frame's step.
void SNDG_SetSoundTimeScale(float target, float seconds);
void SNDG_UpdateSoundTimeScale();
// The blend ends at once at its target: the sounds take it from this frame on.
void SNDG_EndSoundTimeScaleBlend();
float SNDG_GetSoundTimeScale();
// The play history of the character channel, for the rewind recorder.
void SNDG_RememberPlay(std::uint32_t event, std::int32_t handle);
void SNDG_StopPlaysAfterRewind();
void SNDG_ForgetOldPlays();
void SNDG_ForgetAllPlays();
