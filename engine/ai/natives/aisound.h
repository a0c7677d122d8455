// The sound natives (15800-15830, 15851, 15854, 15857) and the sound functions compiled scripts call:
// sound events on objects, the three channels, object sounds, the listener, the music manager and the
// voice-line ring. While sound is not active the playing functions answer -1 and the getters 0.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;

// Takes a sound-event argument as it stands in its slot.
std::uint32_t AI_Snd_TakeEvent();
std::int32_t AI_Snd_PlayEvent(OBJ_GameObject* object, std::int32_t channel, std::uint32_t event);
// As AI_Snd_PlayEvent; on channel 1 the handle also becomes the shell's current voice sound.
std::int32_t AI_Snd_PlayEventTracked(OBJ_GameObject* object, std::int32_t channel, std::uint32_t event);
std::int32_t AI_Snd_PlayEventForced(OBJ_GameObject* object, std::int32_t channel, std::uint32_t event);
float AI_Snd_GetChannelVolume(std::int32_t channel);
void AI_Snd_SetChannelVolume(std::int32_t channel, float volume);
void AI_Snd_SetListenerCamera(OBJ_GameObject* camera);
void AI_Snd_SetListenerOrientationObject(OBJ_GameObject* object);
void AI_Snd_SetListenerActor(OBJ_GameObject* actor, float nearRadius, float farRadius);
OBJ_GameObject* AI_Snd_GetListenerActor();
void AI_Snd_SetListenerActorSwitch(std::int32_t value);
// Request row 0 to 29 of the music manager with mode 2; 0 without sound or for another row.
std::int32_t AI_Snd_MusicRequest(OBJ_GameObject* object, std::int32_t row, std::uint32_t event);
void AI_Snd_FadeMasterVolume(float target, float seconds);
// Fades the event out on channels 1, 0 and 2.
void AI_Snd_FadeOutEvent(float seconds, std::uint32_t event);
// Fades sound channels 1, 2 and 0 out over the seconds (nothing while sound is off).
void AI_Snd_FadeChannels(float seconds);
// Cuts the voice-line ring after its current line: a playing line fades out and the lines behind it go; a
// line not playing goes with the lines behind it.
void AI_Snd_AdvanceSequence();
// The playing line fades out and loses its handle, so it plays again from its start once due.
void AI_Snd_StopVoiceLine();
std::int32_t AI_Snd_ResetForcedTime();

extern const AI_NativeRow AI_SoundRows[];
extern const std::size_t AI_SoundRowCount;
