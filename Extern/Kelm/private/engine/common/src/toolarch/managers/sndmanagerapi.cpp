/*
 * Turns plain C calls into manager operations, and answers the questions about a resource itself
 * by reading the SndResource or its descriptor. The forwarding calls take no lock here, since the
 * manager's operations lock for themselves; the code that reads resources takes the tool mutex
 * first. Pointers to parameters become references on the way, so they must not be null unless a
 * function tests for it. SND_fn_bInitManagerSnd has to succeed before a created microphone yields
 * a usable handle.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerapi.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndfixup.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndoutputformat.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsamplequery.h"

#include <cstdio>

namespace
{
SndListener ToListener(const SndMicrophoneData& data)
{
    // The fields are matched by position, so the order here must follow the declaration of
    // SndListener.
    return SndListener{data.position, data.velocity, data.front, data.top};
}

// Takes no lock itself: both callers hold the tool mutex around it.
std::int32_t FixUpOfType(std::int32_t type, const SndResDescriptor* descriptor, SndResource* resource, const void* data,
                         const std::uint8_t* blockBase, std::uint64_t blockBytes)
{
    // The type is compared before the resource is touched, so a descriptor of another type leaves
    // the resource as it was.
    if (descriptor->Type() != type)
    {
        return 0;
    }
    return SND_fn_lFixUpResSnd(descriptor, resource, data, blockBase, blockBytes) != 0 ? 1 : 0;
}

SndReal LengthOfType(std::int32_t type, const SndResource* resource)
{
    SND_M_LOCK_TOOL();
    // The no-answer value is the number 4294901760, converted and not reinterpreted as bits. It is
    // positive and large, so a caller has to compare with it; a test for a negative length would
    // miss it. A null resource gets it too.
    return resource != nullptr && resource->type == type ? SND_fn_rGetDurationSnd(resource)
                                                         : static_cast<SndReal>(0xFFFF0000);
}

bool IsLoaded(const SndResource* resource, std::uint32_t* flags)
{
    if (resource->loaded)
    {
        return true;
    }
    // The fixed text has 52 characters and a 32-bit id adds at most 11, so the message fits with
    // its terminator.
    char text[96];
    std::snprintf(text, sizeof text, "The resource %d is not currently loaded in the project",
                  static_cast<int>(resource->id));
    SND_fn_vDisplayError(20, text);
    *flags |= SND_C_NO_RENDER_FLAGS;
    return false;
}
}

extern "C"
{
std::int32_t SND_fn_bInitManagerSnd(const SndRendererParams* params)
{
    const SndFormat format = SND_ReadOutputFormat();
    SND_ResetMicrophones();
    // Init answers 0 for success, so the result is turned round for C callers: 0 becomes 1 and -1
    // becomes 0.
    return SND_GetManager().Init(format, params) == 0 ? 1 : 0;
}

void SND_fn_vDesInitManagerSnd()
{
    SND_GetManager().DesInit();
}

std::int32_t SND_fn_lSetSpeakerConfigSnd(std::int32_t configuration)
{
    return SND_GetManager().SetSpeakerConfig(configuration);
}

void SND_fn_vSetTrackVolumeSnd(SndReal target, SndReal duration, std::int32_t curve, std::int32_t track,
                               std::int32_t channelId)
{
    SND_GetManager().SetTrackVolume(target, duration, curve, track, channelId);
}

void SND_fn_vSetTrackOtherSnd(SndReal target, SndReal duration, std::int32_t curve, std::int32_t track,
                              std::int32_t channelId)
{
    SND_GetManager().SetTrackOther(target, duration, curve, track, channelId);
}

void SND_fn_vRefreshVoiceLimitsSnd()
{
    // The manager's result is dropped; callers of this function cannot tell whether the refresh
    // worked.
    SND_GetManager().RefreshVoiceLimits();
}

void SND_fn_vEndLoadingSnd()
{
    SND_GetManager().EndLoading();
}

std::int32_t SND_fn_bIsEaxCompatibleSnd()
{
    // This does not go through the manager, so it can be asked before the manager is started.
    return SND_IsEAXUsable();
}

void SND_fn_vSetRendererDefaultRollOffSnd(const SndRollOff* rollOff)
{
    SND_GetManager().SetDistanceDefaults(*rollOff);
}

void SND_fn_vSetRendererDopplerFactorSnd(SndReal factor)
{
    SND_GetManager().SetDopplerFactor(factor);
}

void SND_fn_vSetEffectSnd(std::int32_t effect)
{
    SND_GetManager().SetReverbEffect(effect);
}

void SND_fn_vSetThemeNearEndCallbackSnd(void (*callback)(void*))
{
    SND_GetManager().SetThemeNearEndCallback(callback);
}

void SND_fn_vSetThemePartCallbackSnd(void (*callback)(void*))
{
    SND_GetManager().SetThemePartCallback(callback);
}

std::int32_t SND_fn_bSetRendererProjectSettingsSnd(void* settings)
{
    return SND_GetManager().SetProjectSettings(settings) ? 1 : 0;
}

SndMicrophone* SND_fn_hCreateMicrophoneSnd(const SndMicrophoneData* data)
{
    SndMicrophone* microphone = SND_CreateMicrophone(data);
    CSndManager& manager = SND_GetManager();
    if (!manager.IsInitialised())
    {
        return SND_C_INVALID_MICROPHONE;
    }
    // Without data the renderer takes its default listener: a zeroed record has no orientation.
    if (data == nullptr)
    {
        manager.EnableListener(nullptr);
        return microphone;
    }
    const SndListener listener = ToListener(*data);
    // The listener is a local that ends with this function, so the manager has to finish with the
    // pointer during the call.
    manager.EnableListener(&listener);
    return microphone;
}

void SND_fn_vUpdateMicrophoneSnd(SndMicrophone* microphone, const SndMicrophoneData* data)
{
    // The data is dereferenced at once: unlike the creation, an update has no default for null.
    SND_UpdateMicrophone(microphone, *data);
    const SndListener listener = ToListener(*data);
    // SetListener is told no microphone, so the last one updated determines the listener.
    SND_GetManager().SetListener(&listener);
}

void SND_fn_vRemoveMicrophoneSnd(SndMicrophone* microphone)
{
    SND_RemoveMicrophone(microphone);
    SND_GetManager().DisableListener();
}

SndSampleTransfer* SND_fn_hCreateTransferSnd(const SndResDescriptor* source, SndResource* target,
                                             const std::uint8_t* block, std::uint64_t blockBytes)
{
    return SND_GetManager().CreateTransfer(*source, target, block, blockBytes);
}

std::int32_t SND_fn_lStepTransferSnd(SndSampleTransfer* transfer)
{
    return SND_GetManager().StepTransfer(transfer);
}

void SND_fn_vReleaseResDataSnd(SndResource* resource)
{
    if (resource == nullptr)
    {
        return;
    }
    // The mutex stays held across ReleaseResourceData, which takes it as well, so it must allow
    // the same thread to enter twice.
    SND_M_LOCK_TOOL();
    if (resource->type == SND_C_RES_SAMPLE)
    {
        // The manager is called while the block pointer is still set; clearing the pointer first
        // would hide the data from it. A sample keeps its type, whereas the two types below have
        // theirs set to 0.
        SND_GetManager().ReleaseResourceData(resource);
        resource->sample.block.data = nullptr;
    }
    else if (resource->type == SND_C_RES_MULTITRACK)
    {
        // Nothing is freed here: only the reference to the block and its file name go.
        resource->multiTrack.block.data = nullptr;
        resource->multiTrack.block.fileName[0] = '\0';
        resource->type = 0;
    }
    else if (resource->type == SND_C_RES_SILENCE)
    {
        resource->type = 0;
    }
}

std::int32_t SND_fn_lGetResLoopModeSnd(const SndResource* resource)
{
    SND_M_LOCK_TOOL();
    // Each looping flag is read only after the type has been matched. A looping sample gives 2; a
    // silence or a synth gives 1.
    const bool looping = (resource->type == SND_C_RES_SAMPLE && resource->sample.looping) ||
                         (resource->type == SND_C_RES_MULTITRACK && resource->multiTrack.looping);
    return looping ? 2 : 1;
}

// Bits are only added to the flags, never cleared, so the caller sets the starting value and can
// gather several resources in one word.
void SND_fn_vGetResRenderFlagsSnd(const SndResource* resource, std::uint32_t* flags)
{
    SND_M_LOCK_TOOL();
    if (!IsLoaded(resource, flags))
    {
        return;
    }
    switch (resource->type)
    {
    case SND_C_RES_SAMPLE:
        SND_AddSampleRenderFlags(resource->sample, flags);
        break;
    // Starting from 0, a streamed MultiTrack gives 1 and one held otherwise gives 4.
    case SND_C_RES_MULTITRACK:
        *flags |= resource->multiTrack.block.streamed ? 1u : 4u;
        break;
    case SND_C_RES_SILENCE:
    case SND_C_RES_SYNTH:
        break;
    // An unknown type gets the same bits as a resource that is not loaded, but without the error
    // report.
    default:
        *flags |= SND_C_NO_RENDER_FLAGS;
        break;
    }
}

SndReal SND_fn_rGetSampleLengthSnd(const SndResource* resource)
{
    SND_M_LOCK_TOOL();
    // Null is not accepted here, unlike in the MultiTrack and silence lengths, which go through
    // LengthOfType.
    if (resource->type != SND_C_RES_SAMPLE)
    {
        return static_cast<SndReal>(0xFFFF0000);
    }
    return SND_GetSampleDuration(resource->sample);
}

std::int32_t SND_fn_bFixUpMultiTrackSnd(const SndResDescriptor* descriptor, SndResource* resource, const void* data,
                                        const std::uint8_t* blockBase, std::uint64_t blockBytes)
{
    SND_M_LOCK_TOOL();
    return FixUpOfType(SND_C_RES_MULTITRACK, descriptor, resource, data, blockBase, blockBytes);
}

std::int32_t SND_fn_bFixUpSilenceSnd(const SndResDescriptor* descriptor, SndResource* resource, const void* data)
{
    SND_M_LOCK_TOOL();
    // A silence is fixed up without a sound block, hence the null base and the size of 0.
    return FixUpOfType(SND_C_RES_SILENCE, descriptor, resource, data, nullptr, 0);
}

void SND_fn_vGetMultiTrackRenderFlagsSnd(const SndResource* resource, std::uint32_t* flags)
{
    if (resource == nullptr)
    {
        *flags |= SND_C_NO_RENDER_FLAGS;
        return;
    }
    // A resource that is not loaded passes whatever its type, so that it is reported and flagged.
    // A loaded one of another type leaves the flags untouched.
    if (resource->type == SND_C_RES_MULTITRACK || !resource->loaded)
    {
        SND_fn_vGetResRenderFlagsSnd(resource, flags);
    }
}

SndReal SND_fn_rGetMultiTrackLengthSnd(const SndResource* resource)
{
    return LengthOfType(SND_C_RES_MULTITRACK, resource);
}

SndReal SND_fn_rGetSilenceLengthSnd(const SndResource* resource)
{
    return LengthOfType(SND_C_RES_SILENCE, resource);
}

std::int32_t SND_fn_lIsSampleStreamedSnd(const SndResDescriptor* descriptor)
{
    SND_M_LOCK_TOOL();
    // The answer comes from the descriptor alone, so no SndResource needs to exist yet.
    return SND_StreamedWord(*descriptor, SND_C_RES_SAMPLE);
}

std::int32_t SND_fn_lIsMultiTrackStreamedSnd(const SndResDescriptor* descriptor)
{
    SND_M_LOCK_TOOL();
    return SND_StreamedWord(*descriptor, SND_C_RES_MULTITRACK);
}

std::int32_t SND_fn_lGetResChannelCountSnd(const SndResource* resource)
{
    SND_M_LOCK_TOOL();
    return SND_fn_lGetChannelCountSnd(resource);
}

// The second argument is accepted but has no effect. The cull value is what PlaySnd calls drop.
SndToolVoice* SND_fn_hPlayVoiceSnd(SndResource* resource, std::int32_t, const SndPar* par, std::int32_t priority,
                                   std::int32_t cull)
{
    return SND_GetManager().PlaySnd(resource, *par, priority, cull);
}

SndToolVoice* SND_fn_hPlayTransitionVoiceSnd(SndResource* first, SndResource* next, SndResource* transition,
                                             const SndPar* par, std::int32_t priority, std::int32_t cull,
                                             void* value)
{
    // The order changes here: callers give first, next, transition, while the manager wants the
    // transition in front. All three have the same type, so the compiler would not notice a swap.
    return SND_GetManager().PlayTransition(transition, first, next, *par, priority, cull, value);
}

std::int32_t SND_fn_bSetNextTransitionSnd(SndToolVoice* voice, SndResource* next)
{
    return SND_GetManager().SetNextTransition(voice, next);
}

std::int32_t SND_fn_bUpdateVoiceSnd(SndToolVoice* voice, const SndPar* par)
{
    return SND_GetManager().UpdateSnd(voice, *par);
}

// The functions with a 2 in their names call their plain counterparts, so a change to the plain
// one reaches both.
std::int32_t SND_fn_bUpdateVoice2Snd(SndToolVoice* voice, const SndPar* par)
{
    return SND_fn_bUpdateVoiceSnd(voice, par);
}

// The handle goes on untested, so null and SND_C_INVALID_TOOL_VOICE are left to the manager to
// judge.
void SND_fn_vStopVoiceSnd(SndToolVoice* voice)
{
    SND_GetManager().StopSnd(voice);
}

void SND_fn_vStopVoice2Snd(SndToolVoice* voice)
{
    SND_fn_vStopVoiceSnd(voice);
}

std::int32_t SND_fn_bIsVoicePlayingSnd(SndToolVoice* voice)
{
    return SND_GetManager().IsSndPlaying(voice);
}

void SND_fn_vPauseVoiceSnd(SndToolVoice* voice)
{
    SND_GetManager().PauseSnd(voice);
}

void SND_fn_vPauseVoice2Snd(SndToolVoice* voice)
{
    SND_fn_vPauseVoiceSnd(voice);
}

void SND_fn_vResumeVoiceSnd(SndToolVoice* voice)
{
    SND_GetManager().ResumeSnd(voice);
}

void SND_fn_vResumeVoice2Snd(SndToolVoice* voice)
{
    SND_fn_vResumeVoiceSnd(voice);
}

SndReal SND_fn_rGetVoiceStatusSnd(SndToolVoice* voice)
{
    return SND_GetManager().GetSndStatus(voice);
}

SndReal SND_fn_rGetVoiceStatus2Snd(SndToolVoice* voice)
{
    return SND_fn_rGetVoiceStatusSnd(voice);
}

void SND_fn_vReArbitrateSnd()
{
    SND_GetManager().ReArbitrate();
}

void SND_fn_vClearListSnd(SndList* list)
{
    // The caller's own record is passed, not a copy, so the manager can change its pointer and
    // count.
    SND_GetManager().ClearList(list);
}

void SND_fn_vFreeListSnd(SndList* list)
{
    SND_GetManager().FreeList(list);
}
}
