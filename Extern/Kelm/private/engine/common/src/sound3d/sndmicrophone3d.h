// The listener of the 3-D interface: at most one microphone, driving the playback layer's microphone from
// four callbacks (position, velocity, front and top vectors) once per frame.
#pragma once

#include <cstdint>

struct SndMicrophone;

using SndMicrophoneCallback = void (*)(float* vector);

extern "C"
{
// The microphone's handle (1), or -1 with a report when one exists.
std::int32_t SND_fn_hCreateMicrophone3D();
void SND_fn_vDestroyMicrophones3D();
void SND_fn_vSetMicrophoneCallbacks3D(SndMicrophoneCallback position, SndMicrophoneCallback velocity,
                                      SndMicrophoneCallback front, SndMicrophoneCallback top);
}

// The library start: no microphone, the default callbacks.
void SND_ResetMicrophones3D();
// The frame's refresh of the playback microphone from the callbacks.
void SND_SynchroMicrophones3D();
// The microphone's playback record and handle, or null and -1.
SndMicrophone* SND_GetMicrophone3D();
std::int32_t SND_GetMicrophoneHandle3D();
