// The playing events of the 3-D interface: one instance per playing event, in one list where the
// instances of one (object, type) stay together, at most 65 of them. Children of switch and StopNGo
// instances belong to their parent and are not in the list. Handles come from one counter that never gives
// 0 or -1.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndtimer.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndobjecttype.h"

#include <cstdint>

struct SndEvent;
struct SndPlayHandle;
struct SndResource;

inline constexpr std::int32_t SND_kInstanceLimit = 65;

inline constexpr std::int32_t SND_kInstanceResource = 1;
inline constexpr std::int32_t SND_kInstanceSwitch = 2;
inline constexpr std::int32_t SND_kInstanceStopNGo = 3;

struct SndFade
{
    SndTimerHandle timer; // SND_C_NO_TIMER: not running
    SndReal duration;
    std::int32_t curve;
};

struct SndInstance
{
    std::int32_t faderRelease;
    std::int32_t alive;
    std::int32_t stopped;
    const SndEvent* event;
    std::int32_t part;
    SndObject object;
    std::int32_t type;
    std::int32_t handle;
    std::int32_t kind;
    // Resource instances: the theme chain value; switch instances: the value that chose the child.
    std::int32_t chain;
    SndPlayHandle* request;
    SndInstance* child;
    SndReal pitch;
    SndResource* resource;
    SndFade startFade;
    std::int32_t startFadePaused; // the start fade waits until the request is audible
    SndFade stopFade;
    std::int32_t synthKind;
    std::int32_t synthIndex;
    // StopNGo: the handles it waits for before it plays its next event.
    std::int32_t* waited;
    std::int32_t waitedCount;
    // What a later play of a child is given.
    SndReal playFade;
    std::int32_t playCurve;
    std::int32_t priorityMask;
    std::int32_t started;
    std::int32_t pauseCount;
    SndFade resumeFade; // running: fading in after a resume
    std::int32_t resumePending;
    std::int32_t listed;
    SndInstance* next;
    SndInstance* previous;
};

// A new instance of the kind with the next handle: alive, no timers, no request; null (reported) when out
// of memory.
SndInstance* SND_NewInstance(std::int32_t kind, const SndEvent* event, std::int32_t part, SndObject object,
                             std::int32_t type);
std::int32_t SND_NextHandle();
// Puts the instance in the list after the first one of its object and type; false (code 21) when the list
// is full.
bool SND_InsertInstance(SndInstance* instance);
// Stops and frees the instance with its children, timers and request; out of the list when it is in it.
// With the fader-release flag set and no other listed instance of its object and type, the object's fader
// on the type goes too.
void SND_FreeInstance(SndInstance* instance);
SndInstance* SND_FirstInstance();
std::int32_t SND_InstanceCount();
SndInstance* SND_FindInstance(std::int32_t handle);
// Frees every listed instance.
void SND_FreeAllInstances();
// Sets or clears the fader-release flag of the listed instances of the object on the type.
void SND_SetFaderRelease(SndObject object, std::int32_t type, std::int32_t release);
// The resource instance at the bottom of a switch or StopNGo chain, or null.
SndInstance* SND_InnermostInstance(SndInstance* instance);

// Test hook: the next handle to give.
void SND_SetNextHandle(std::int32_t handle);
