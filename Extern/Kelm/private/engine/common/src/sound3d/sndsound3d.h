// The 3-D interface's start and stop, its plays, stops, pauses and levels on instances, and the frame's
// SynchroSound that gives every following instance its object's new position and parameters. Every
// operation takes the sound mutex; while the interface is not started they do nothing (plays answer -1).
#pragma once

#include "Extern/Kelm/private/engine/common/src/sound3d/sndobjecttype.h"
#include "platform/wintypes.h"

#include <cstdint>

struct SndEvent;
struct SndEventInfo;

struct SndStartParams
{
    HINSTANCE instance;
    HWND window;
    const char* dataFolder;
};

extern "C"
{
// 1 when the playback layer started (the interface is started either way).
std::int32_t SND_fn_bInitSound3D(const SndStartParams* params);
void SND_fn_vDesInitSound3D();
void SND_fn_vGetVersion3D(std::int32_t* major, std::int32_t* minor, std::int32_t* patch);

// A handle, or -1. A fade duration of 0 or less takes the event's own.
std::int32_t SND_fn_lPlayEvent3D(SndObject object, std::int32_t type, const SndEvent* event, std::int32_t reserved,
                                 float fadeDuration, std::int32_t fadeCurve, std::int32_t priorityMask);
std::int32_t SND_fn_lPlayEventOnPart3D(std::int32_t part, SndObject object, std::int32_t type, const SndEvent* event,
                                       std::int32_t reserved, float fadeDuration, std::int32_t fadeCurve,
                                       std::int32_t priorityMask);
std::int32_t SND_fn_bIsPlaying3D(std::int32_t handle);
float SND_fn_fGetPlayStatus3D(std::int32_t handle);
float SND_fn_fGetEventDuration3D(const SndEvent* event);

void SND_fn_vStopPlay3D(std::int32_t handle);
void SND_fn_vStopPlayWithFade3D(std::int32_t handle, float fadeDuration, std::int32_t fadeCurve);
void SND_fn_vStopObject3D(SndObject object, std::int32_t type, float fadeDuration, std::int32_t fadeCurve);
void SND_fn_vStopType3D(std::int32_t type, float fadeDuration, std::int32_t fadeCurve);
void SND_fn_vStopAll3D(float fadeDuration, std::int32_t fadeCurve);
void SND_fn_vLoseObject3D(std::int32_t part, SndObject object, std::int32_t type);
// Stops every instance of the event at once with a warning each (the event is being unloaded).
void SND_fn_vStopEventBeforeUnload3D(const SndEvent* event);

void SND_fn_vPauseAll3D();
void SND_fn_vResumeAll3D();
void SND_fn_vResumeAllWithFade3D(float fadeDuration, std::int32_t fadeCurve);
void SND_fn_vPauseObject3D(SndObject object, std::int32_t type);
void SND_fn_vResumeObject3D(SndObject object, std::int32_t type);
void SND_fn_vPauseType3D(std::int32_t type);
void SND_fn_vResumeType3D(std::int32_t type);
void SND_fn_vPauseAllButType3D(std::int32_t type);
void SND_fn_vResumeAllButType3D(std::int32_t type);

void SND_fn_vSetDopplerFactor3D(float factor);
// 0 without the event's own roll-off; else its four distances (-1.0 not set) and 1.
std::int32_t SND_fn_bGetRollOffStaticParameter(const SndEvent* event, float* rollOff);
void SND_fn_vSetTrackVolume3D(float level, float fadeDuration, std::int32_t fadeCurve, std::int32_t track,
                              std::int32_t channelId);
void SND_fn_vSetSpeakerConfig3D(std::int32_t configuration);
std::int32_t SND_fn_lGetManagerState3D();

void SynchroSound();
}

bool SND_IsDopplerOn3D();
bool SND_IsSound3DInitialised();
// The start's step 4 and its end over lower layers that the caller started: type 0, no microphone, no
// instance, Doppler on; initialised with the given renderer state. The stop's counterpart frees the
// instances, types and volume objects.
void SND_StartSound3D(bool rendererReady);
void SND_StopSound3D();
