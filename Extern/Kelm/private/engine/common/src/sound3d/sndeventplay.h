// Sound events by kind: what playing one does, how its instance behaves each frame (parameters from the
// event's coefficients and the game's callbacks, fades, the request), and its stop, pause and resume.
// Called by the 3-D interface under the sound mutex.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndinstance.h"

#include <cstdint>

// The request of the event-info query: flags in (1 kind code, 2 play mode, 4 word-80 state, 8 render
// flags), the answers out.
struct SndEventInfo
{
    std::int32_t flags;
    std::int32_t kindCode;
    std::int32_t playMode;
    std::int32_t word80State;
    std::uint32_t renderFlags;
};

struct SndDynamicValues;

// The instance's parameters into a copy of the base block: the event's roll-off, flags, levels, pitch,
// Extra parameters, switch values, MultiLayer values and environment.
void SND_ComputeInstanceParameters(const SndInstance& instance, SndPar& par, SndDynamicValues& values);
// The priority mask that a play hands its requests, carried in the block.
std::int32_t SND_ParPriorityMask(const SndPar& par);

extern "C"
{
// 1 when the kind did its work; `instance` is set for the kinds that make one (null otherwise).
std::int32_t SND_fn_bPlayEventKind(std::int32_t part, SndObject object, std::int32_t type, const SndEvent* event,
                                   std::int32_t reserved, float fadeDuration, std::int32_t fadeCurve,
                                   std::int32_t priorityMask, std::int32_t synthKind, const SndPar* base,
                                   SndInstance** instance);
// The frame's work of the instance's kind over a copy of the base block; 0 when the instance ended (it is
// freed).
std::int32_t SND_fn_vUpdateInstance(SndInstance* instance, SndPar par);
// 0 when the instance was freed.
std::int32_t SND_fn_vStopInstance(SndInstance* instance, SndReal fadeDuration, std::int32_t fadeCurve);
void SND_fn_vPauseInstance(SndInstance* instance);
void SND_fn_vResumeInstance(SndInstance* instance);
void SND_fn_vResumeInstanceWithFade(SndInstance* instance, SndReal fadeDuration, std::int32_t fadeCurve);
void SND_fn_vGetEventInfo3D(const SndEvent* event, SndEventInfo* info);
}

// Whether the frame gives the instance a parameter update: a resource instance that is alive and follows
// its object; a switch or StopNGo instance by its child, or by its own alive flag without one.
bool SND_InstanceFollows(const SndInstance* instance);
// The check of an instance that gets no update: 0 when it ended (it is freed).
std::int32_t SND_CheckInstance(SndInstance* instance);
// The status of the instance's request (-1.0 none); a StopNGo without a child 0, a switch without one -1.0.
SndReal SND_InstanceStatus(SndInstance* instance);
