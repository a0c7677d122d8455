/*
 * Runs the life of the 3-D sound layer: it brings the lower layers up and down, turns plays into
 * listed instances with handles, and applies stops, pauses and resumes to the instances that a
 * small test picks. A play either inserts an instance into the list or yields only a handle; from
 * then on SynchroSound visits the list each frame, tests whether objects are still alive and hands
 * following instances a parameter block. The start must come first, since plays, picked operations
 * and the frame walk check the shared initialised flag under the sound mutex.
 */
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbankscheme.h"
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndtoc.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"
#include "Extern/Kelm/private/engine/common/src/options/sndsystem.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"
#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndeventplay.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndinstance.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndmicrophone3d.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"
#include "platform/clock.h"
#include "platform/crtrand.h"

#include <cstdio>

namespace
{
struct Sound3DState
{
    bool initialised;
    // Result of the playback layer's start; the shutdown reads it to decide whether that layer has
    // to be closed.
    bool rendererReady;
    // Set for the length of a SynchroSound walk, so that a nested call can be told apart and
    // refused.
    bool inSynchro;
    // The default is true so that assigning a fresh Sound3DState at the start also switches
    // Doppler back on.
    bool doppler = true;
};

Sound3DState g_state{};

SndReal Real(float value)
{
    return SND_RealFromDouble(static_cast<double>(value) * 65536.0);
}

// Follows the child chain, so an instance also matches when the event is played only by one of its
// descendants.
bool PlaysEvent(const SndInstance* instance, const SndEvent* event)
{
    for (; instance != nullptr; instance = instance->child)
    {
        if (instance->event == event)
        {
            return true;
        }
    }
    return false;
}

// Runs the operation on every listed instance that the test picks; an operation may free the instance.
template <class Pick, class Operation> void ForEach(Pick pick, Operation operation)
{
    for (SndInstance* instance = SND_FirstInstance(); instance != nullptr;)
    {
        // Read before the operation runs, because the instance may be gone afterwards and its link
        // with it.
        SndInstance* next = instance->next;
        if (pick(*instance))
        {
            operation(instance);
        }
        instance = next;
    }
}

auto OfObject(SndObject object, std::int32_t type)
{
    return [object, type](const SndInstance& instance) { return instance.object == object && instance.type == type; };
}

auto OfType(std::int32_t type)
{
    return [type](const SndInstance& instance) { return instance.type == type; };
}

auto NotOfType(std::int32_t type)
{
    return [type](const SndInstance& instance) { return instance.type != type; };
}

bool Any(const SndInstance&)
{
    return true;
}

// Stops by object, by type or of everything end here. They mark faderRelease before the stop,
// which the stops by handle do not do; Play passes 0 to SND_SetFaderRelease for its object and
// type.
template <class Pick> void StopPicked(Pick pick, float fadeDuration, std::int32_t fadeCurve)
{
    SND_M_LOCK_SOUND();
    if (!g_state.initialised)
    {
        return;
    }
    ForEach(pick, [&](SndInstance* instance) {
        instance->faderRelease = 1;
        SND_fn_vStopInstance(instance, Real(fadeDuration), fadeCurve);
    });
}

template <class Pick> void PausePicked(Pick pick, bool pause)
{
    SND_M_LOCK_SOUND();
    if (!g_state.initialised)
    {
        return;
    }
    ForEach(pick, pause ? SND_fn_vPauseInstance : SND_fn_vResumeInstance);
}

// Shared body of both play calls. The answer stays -1 when the interface is not started, the event
// is null or not loaded, the event's play fails, or the new instance cannot be inserted.
std::int32_t Play(std::int32_t part, SndObject object, std::int32_t type, const SndEvent* event,
                  std::int32_t reserved, float fadeDuration, std::int32_t fadeCurve, std::int32_t priorityMask)
{
    SND_M_LOCK_SOUND();
    if (!g_state.initialised || event == nullptr)
    {
        return -1;
    }
    SND_SetFaderRelease(object, type, 0);
    std::int32_t handle = -1;
    SndInstance* instance = nullptr;
    if (!event->Bound())
    {
        char text[80];
        std::snprintf(text, sizeof text, "Sound3D cannot play event 0x%x; event is not loaded.", event->EditorId());
        SND_fn_vDisplayError(8, text);
    }
    else if (SND_fn_bPlayEventKind(part, object, type, event, reserved, fadeDuration, fadeCurve, priorityMask, 0,
                                   nullptr, &instance))
    {
        // The event can succeed without leaving an instance to follow. The caller still gets a
        // fresh handle, because -1 would read as a failed play.
        if (instance == nullptr)
        {
            handle = SND_NextHandle();
        }
        else if (SND_InsertInstance(instance))
        {
            handle = instance->handle;
        }
        else
        {
            // A refused instance never entered the list, so no later stop or walk could reach it;
            // it has to be freed here.
            SND_FreeInstance(instance);
        }
    }
    // Recorded even when the event was not loaded or its play failed, so the type's last event is
    // the last one asked for, not the last one heard.
    SND_SetLastEvent(type, event);
    return handle;
}

// The (part, object, type) whose base block the frame computed last.
struct BaseKey
{
    // Needed because a zeroed key would otherwise match a real instance with part 0, object 0 and
    // type 0, which would then be updated from an empty block.
    bool computed;
    std::int32_t part;
    SndObject object;
    std::int32_t type;
};

// The frame's work on one listed instance: the alive test, then the update or the check.
void Synchronise(SndInstance* instance, SndPar& base, BaseKey& key)
{
    // An instance without an object, or one already marked as lost, is not asked again, so alive
    // never returns to 1 here.
    if (instance->alive && instance->object != SND_kNoObject)
    {
        instance->alive = SND_IsObjectAlive(instance->type, instance->object, instance->part);
        if (!instance->alive)
        {
            // This call takes the sound mutex that SynchroSound already holds, so the lock has to
            // allow re-entry by the same thread.
            SND_fn_vLoseObject3D(instance->part, instance->object, instance->type);
        }
    }
    // Instances that do not follow their object need no position or roll-off, so they are checked
    // without the cost of the object's callbacks.
    if (!SND_InstanceFollows(instance))
    {
        SND_CheckInstance(instance);
        return;
    }
    // Only the last block is kept, so sharing works between neighbours in the visiting order: keys
    // A, A, B, A cost three computations, not two.
    if (!key.computed || key.part != instance->part || key.object != instance->object || key.type != instance->type)
    {
        // The computation fills only part of the block and leaves pitch to its caller. Clearing it
        // first keeps the previous object's values out, and pitch must then be set to one by hand.
        base = SndPar{};
        base.pitch = SND_C_ONE;
        SND_ComputeBaseSndPar(instance->part, instance->object, instance->type, g_state.doppler, &base);
        key = {true, instance->part, instance->object, instance->type};
    }
    SND_fn_vUpdateInstance(instance, base);
}
} // namespace

bool SND_IsDopplerOn3D()
{
    return g_state.doppler;
}

bool SND_IsSound3DInitialised()
{
    return g_state.initialised;
}

// Everything is emptied under the mutex before initialised is set, so calls that wait for the lock
// find either no interface or a complete one.
void SND_StartSound3D(bool rendererReady)
{
    SND_M_LOCK_SOUND();
    SND_ResetSoundObjectTypes();
    SND_ResetMicrophones3D();
    SND_FreeAllInstances();
    g_state = Sound3DState{};
    g_state.rendererReady = rendererReady;
    g_state.initialised = true;
}

// The flag falls first, then instances go before the type table that their type indices refer to.
// rendererReady is left as it was for the caller to read.
void SND_StopSound3D()
{
    SND_M_LOCK_SOUND();
    g_state.initialised = false;
    SND_FreeAllInstances();
    SND_FreeSoundObjectTypes();
}

extern "C" std::int32_t SND_fn_bInitSound3D(const SndStartParams* params)
{
    SND_fn_vInitThreadSnd();
    QuitCriticalSectionTool();
    SND_fn_vSetSoftDirectory(params != nullptr && params->dataFolder != nullptr ? params->dataFolder : "");
    SND_fn_vInitErrorSnd(params);
    SND_fn_bInitMallocSnd();
    SND_fn_vLoadOptionsSnd();
    const SndRendererParams renderer{params != nullptr ? params->window : nullptr};
    // A failed playback start does not end the initialisation: the interface starts all the same,
    // the result is kept in rendererReady, and the caller learns of it through the returned 0.
    const bool ready = SND_fn_bInitPlaybackSnd(&renderer) != 0;
    SND_StartSound3D(ready);
    // Seeding from the clock makes the random sequence differ from one run to the next.
    crt_srand(static_cast<unsigned int>(PLAT_Time()));
    SND_fn_bInitProjectSettings();
    SND_fn_bInitSndToc();
    SND_fn_vQuitCriticalSectionThreadSnd();
    return ready ? 1 : 0;
}

extern "C" void SND_fn_vDesInitSound3D()
{
    // Makes a second shutdown, or one without a start, do nothing.
    if (!g_state.initialised)
    {
        return;
    }
    SND_fn_vDestroyMicrophones3D();
    SND_fn_vEnterCriticalSectionThreadSnd_();
    SND_StopSound3D();
    SND_fn_bUnLoadBankSchemeSnd();
    if (g_state.rendererReady)
    {
        SND_fn_vDesInitPlaybackSnd();
        SND_fn_vDesInitProjectSettings();
        SND_fn_vDesInitSndToc();
        g_state.rendererReady = false;
    }
    SND_fn_vDesInitThreadSnd();
    SND_fn_vUnLoadDebugLibSnd();
    // The archives' files must not outlive the engine's file services, which end before static destruction.
    SND_CloseSoundArchives();
}

extern "C" void SND_fn_vGetVersion3D(std::int32_t* major, std::int32_t* minor, std::int32_t* patch)
{
    SND_fn_vParseVersionSnd(major, minor, patch, "18.9.1");
}

extern "C" std::int32_t SND_fn_lPlayEvent3D(SndObject object, std::int32_t type, const SndEvent* event,
                                            std::int32_t reserved, float fadeDuration, std::int32_t fadeCurve,
                                            std::int32_t priorityMask)
{
    // Part -1 stands for the object as a whole, as opposed to one of its numbered parts.
    return Play(-1, object, type, event, reserved, fadeDuration, fadeCurve, priorityMask);
}

extern "C" std::int32_t SND_fn_lPlayEventOnPart3D(std::int32_t part, SndObject object, std::int32_t type,
                                                  const SndEvent* event, std::int32_t reserved, float fadeDuration,
                                                  std::int32_t fadeCurve, std::int32_t priorityMask)
{
    return Play(part, object, type, event, reserved, fadeDuration, fadeCurve, priorityMask);
}

extern "C" std::int32_t SND_fn_bIsPlaying3D(std::int32_t handle)
{
    SND_M_LOCK_SOUND();
    return handle != -1 && SND_FindInstance(handle) != nullptr ? 1 : 0;
}

// Two negative answers are kept apart: -1 for the handle of a failed play, -2 for a handle that no
// listed instance carries, such as one whose sound has ended.
extern "C" float SND_fn_fGetPlayStatus3D(std::int32_t handle)
{
    SND_M_LOCK_SOUND();
    if (handle == -1)
    {
        return -1.0f;
    }
    SndInstance* instance = SND_FindInstance(handle);
    return instance != nullptr ? static_cast<float>(SND_RealToDouble(SND_InstanceStatus(instance))) : -2.0f;
}

extern "C" float SND_fn_fGetEventDuration3D(const SndEvent* event)
{
    SND_M_LOCK_SOUND();
    if (event == nullptr)
    {
        return -1.0f;
    }
    if (SND_IsResourceEventKind(event->Kind()))
    {
        return static_cast<float>(SND_RealToDouble(SND_fn_rGetDurationSnd(event->Resource())));
    }
    // Kinds up to 11 that are not resource events simply have no duration of their own. Higher
    // ones are reported as well, but the answer is -1 in both cases.
    if (event->Kind() > 11)
    {
        SND_fn_vDisplayError(22, "Invalid sound event type.");
    }
    return -1.0f;
}

// Frees the instance at once with no fade; SND_fn_vStopPlayWithFade3D is the gentle form.
extern "C" void SND_fn_vStopPlay3D(std::int32_t handle)
{
    SND_M_LOCK_SOUND();
    if (handle != -1)
    {
        SND_FreeInstance(SND_FindInstance(handle));
    }
}

extern "C" void SND_fn_vStopPlayWithFade3D(std::int32_t handle, float fadeDuration, std::int32_t fadeCurve)
{
    SND_M_LOCK_SOUND();
    if (SndInstance* instance = handle != -1 ? SND_FindInstance(handle) : nullptr)
    {
        SND_fn_vStopInstance(instance, Real(fadeDuration), fadeCurve);
    }
}

extern "C" void SND_fn_vStopObject3D(SndObject object, std::int32_t type, float fadeDuration, std::int32_t fadeCurve)
{
    StopPicked(OfObject(object, type), fadeDuration, fadeCurve);
}

extern "C" void SND_fn_vStopType3D(std::int32_t type, float fadeDuration, std::int32_t fadeCurve)
{
    StopPicked(OfType(type), fadeDuration, fadeCurve);
}

extern "C" void SND_fn_vStopAll3D(float fadeDuration, std::int32_t fadeCurve)
{
    StopPicked(Any, fadeDuration, fadeCurve);
}

extern "C" void SND_fn_vLoseObject3D(std::int32_t part, SndObject object, std::int32_t type)
{
    SND_M_LOCK_SOUND();
    for (SndInstance* instance = SND_FirstInstance(); instance != nullptr; instance = instance->next)
    {
        if (instance->part == part && instance->object == object && instance->type == type)
        {
            // Only the mark changes: the instance stays listed, and the next frame's walk skips
            // its alive test and goes on from there.
            instance->alive = 0;
            return;
        }
    }
}

extern "C" void SND_fn_vStopEventBeforeUnload3D(const SndEvent* event)
{
    SND_M_LOCK_SOUND();
    // The test looks through children too, so a parent instance is freed whole when only a nested
    // event is being unloaded.
    ForEach([event](const SndInstance& instance) { return PlaysEvent(&instance, event); },
            [event](SndInstance* instance) {
                char text[192];
                std::snprintf(text, sizeof text,
                              "WARNING: Event 0x%x needed to be stopped because it is beign unloaded. The gamedata "
                              "should be modified so that never happens again.",
                              event->EditorId());
                SND_fn_vDisplayError(8, text);
                SND_FreeInstance(instance);
            });
    // Play stores the event's pointer in the type table even for plays that failed, so this is
    // needed even if no instance was found.
    SND_ForgetLastEvent(event);
}

extern "C" void SND_fn_vPauseAll3D()
{
    PausePicked(Any, true);
}

extern "C" void SND_fn_vResumeAll3D()
{
    PausePicked(Any, false);
}

extern "C" void SND_fn_vResumeAllWithFade3D(float fadeDuration, std::int32_t fadeCurve)
{
    SND_M_LOCK_SOUND();
    if (g_state.initialised)
    {
        ForEach(Any, [&](SndInstance* instance) {
            SND_fn_vResumeInstanceWithFade(instance, Real(fadeDuration), fadeCurve);
        });
    }
}

extern "C" void SND_fn_vPauseObject3D(SndObject object, std::int32_t type)
{
    PausePicked(OfObject(object, type), true);
}

extern "C" void SND_fn_vResumeObject3D(SndObject object, std::int32_t type)
{
    PausePicked(OfObject(object, type), false);
}

extern "C" void SND_fn_vPauseType3D(std::int32_t type)
{
    PausePicked(OfType(type), true);
}

extern "C" void SND_fn_vResumeType3D(std::int32_t type)
{
    PausePicked(OfType(type), false);
}

extern "C" void SND_fn_vPauseAllButType3D(std::int32_t type)
{
    PausePicked(NotOfType(type), true);
}

extern "C" void SND_fn_vResumeAllButType3D(std::int32_t type)
{
    PausePicked(NotOfType(type), false);
}

extern "C" void SND_fn_vSetDopplerFactor3D(float factor)
{
    SND_M_LOCK_SOUND();
    // A factor of exactly 0 turns the flag off, and Synchronise then asks for base blocks without
    // Doppler; 0.5 leaves it on and sends 32768 to the library and the renderer.
    g_state.doppler = factor != 0.0f;
    SND_fn_vSetDopplerFactor(Real(factor));
    SND_fn_vSetRendererDopplerFactorSnd(Real(factor));
}

extern "C" std::int32_t SND_fn_bGetRollOffStaticParameter(const SndEvent* event, float* rollOff)
{
    if (event == nullptr || rollOff == nullptr)
    {
        return 0;
    }
    if (!SND_IsResourceEventKind(event->Kind()))
    {
        return 0;
    }
    // Byte offset of the first distance within the event: kind 1 is read at 28, 32, 36 and 40,
    // other resource kinds four bytes earlier.
    const std::size_t at = event->Kind() == 1 ? 28 : 24;
    bool own = false;
    for (std::size_t i = 0; i < 4; ++i)
    {
        const auto value = static_cast<SndReal>(event->Word(at + 4 * i));
        // Both marks come out as -1.0, but only -2 means that the event says nothing. Words of -2,
        // -2, -2, -1 therefore return 1 with four unset distances, while four times -2 returns 0
        // with the same floats.
        own |= value != -2;
        rollOff[i] = value == -2 || value == -1 ? -1.0f : static_cast<float>(SND_RealToDouble(value));
    }
    return own ? 1 : 0;
}

extern "C" void SND_fn_vSetTrackVolume3D(float level, float fadeDuration, std::int32_t fadeCurve, std::int32_t track,
                                         std::int32_t channelId)
{
    SND_M_LOCK_SOUND();
    SND_fn_vSetTrackVolumeSnd(Real(level), Real(fadeDuration), fadeCurve, track, channelId);
}

extern "C" void SND_fn_vSetSpeakerConfig3D(std::int32_t configuration)
{
    SND_M_LOCK_SOUND();
    SND_fn_lSetSpeakerConfigSnd(configuration);
}

extern "C" std::int32_t SND_fn_lGetManagerState3D()
{
    // Takes the tool mutex instead of the sound mutex, since it asks the manager and not the
    // instance list. The answer is 0 when the manager is ready and 1 when it is not.
    SND_M_LOCK_TOOL();
    return SND_GetManager().IsInitialised() ? 0 : 1;
}

extern "C" void SynchroSound()
{
    SND_M_LOCK_SOUND();
    if (!g_state.initialised)
    {
        return;
    }
    // A callback that calls in again would walk the list under the outer walk, which keeps pointers into it.
    if (g_state.inSynchro)
    {
        SND_fn_vDisplayError(3, "in SynchroSound");
        return;
    }
    g_state.inSynchro = true;
    // Microphones move first because the base blocks computed below include their entries.
    SND_SynchroMicrophones3D();
    SndPar base{};
    BaseKey key{};
    // An update may play a child event that stops other listed instances: the walk goes on from the next
    // instance by its handle, and starts again (skipping what it did) when that one was freed.
    std::int32_t done[SND_kInstanceLimit];
    std::int32_t doneCount = 0;
    const auto isDone = [&](std::int32_t handle) {
        for (std::int32_t i = 0; i < doneCount; ++i)
        {
            if (done[i] == handle)
            {
                return true;
            }
        }
        return false;
    };
    for (SndInstance* instance = SND_FirstInstance(); instance != nullptr;)
    {
        // A restart meets instances already handled and must pass over them, or they would be
        // updated twice in a frame. The count test keeps the array from overflowing and also
        // bounds the number of restarts.
        if (isDone(instance->handle) || doneCount == SND_kInstanceLimit)
        {
            instance = instance->next;
            continue;
        }
        done[doneCount++] = instance->handle;
        // Taken before the update, which may free this instance or its neighbour. 0 marks the end
        // of the list, so no instance may carry 0 as its handle.
        const std::int32_t nextHandle = instance->next != nullptr ? instance->next->handle : 0;
        Synchronise(instance, base, key);
        instance = nextHandle == 0 ? nullptr : SND_FindInstance(nextHandle);
        if (nextHandle != 0 && instance == nullptr)
        {
            // With A, B, C listed, if updating A frees B, its handle is no longer found; the walk
            // returns to the head, skips A as done and continues with C.
            instance = SND_FirstInstance();
        }
    }
    // Runs after the walk, so the playback layer sees this frame's updates together.
    SND_fn_vSynchroPlaybackSnd();
    g_state.inSynchro = false;
}
