// The C interface of the sound manager: each function fetches the one instance and calls one operation.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"

#include <cstdint>

struct SndMicrophone;
struct SndMicrophoneData;

// What the microphone creation answers while the manager is not started.
inline SndMicrophone* const SND_C_INVALID_MICROPHONE = reinterpret_cast<SndMicrophone*>(~std::uintptr_t{0});

// Render flags of a resource that is not loaded, or of a type that has none.
inline constexpr std::uint32_t SND_C_NO_RENDER_FLAGS = 0x04C4B400;

extern "C"
{
// The output format from "KELM.INI" (44100 Hz unless a rate from 8000 to 192000 is given), the microphones
// reset, then the manager's start.
std::int32_t SND_fn_bInitManagerSnd(const SndRendererParams* params);
void SND_fn_vDesInitManagerSnd();
std::int32_t SND_fn_lSetSpeakerConfigSnd(std::int32_t configuration);
void SND_fn_vSetTrackVolumeSnd(SndReal target, SndReal duration, std::int32_t curve, std::int32_t track,
                               std::int32_t channelId);
void SND_fn_vSetTrackOtherSnd(SndReal target, SndReal duration, std::int32_t curve, std::int32_t track,
                              std::int32_t channelId);
void SND_fn_vRefreshVoiceLimitsSnd();
void SND_fn_vEndLoadingSnd();
// Whether the sound card offers EAX; reported while DirectSound does not exist.
std::int32_t SND_fn_bIsEaxCompatibleSnd();
void SND_fn_vSetRendererDefaultRollOffSnd(const SndRollOff* rollOff);
void SND_fn_vSetRendererDopplerFactorSnd(SndReal factor);
void SND_fn_vSetEffectSnd(std::int32_t effect);
void SND_fn_vSetThemeNearEndCallbackSnd(void (*callback)(void*));
void SND_fn_vSetThemePartCallbackSnd(void (*callback)(void*));
std::int32_t SND_fn_bSetRendererProjectSettingsSnd(void* settings);

// -1 when the manager is not started (the microphone exists all the same).
SndMicrophone* SND_fn_hCreateMicrophoneSnd(const SndMicrophoneData* data);
void SND_fn_vUpdateMicrophoneSnd(SndMicrophone* microphone, const SndMicrophoneData* data);
void SND_fn_vRemoveMicrophoneSnd(SndMicrophone* microphone);

SndSampleTransfer* SND_fn_hCreateTransferSnd(const SndResDescriptor* source, SndResource* target,
                                             const std::uint8_t* block, std::uint64_t blockBytes);
std::int32_t SND_fn_lStepTransferSnd(SndSampleTransfer* transfer);
void SND_fn_vReleaseResDataSnd(SndResource* resource);
std::int32_t SND_fn_lGetResLoopModeSnd(const SndResource* resource);
void SND_fn_vGetResRenderFlagsSnd(const SndResource* resource, std::uint32_t* flags);
SndReal SND_fn_rGetSampleLengthSnd(const SndResource* resource);
// The fix-ups and questions of one resource type under their own names; 0, or no answer, for a resource
// of another type.
std::int32_t SND_fn_bFixUpMultiTrackSnd(const SndResDescriptor* descriptor, SndResource* resource, const void* data,
                                        const std::uint8_t* blockBase, std::uint64_t blockBytes);
std::int32_t SND_fn_bFixUpSilenceSnd(const SndResDescriptor* descriptor, SndResource* resource, const void* data);
void SND_fn_vGetMultiTrackRenderFlagsSnd(const SndResource* resource, std::uint32_t* flags);
SndReal SND_fn_rGetMultiTrackLengthSnd(const SndResource* resource);
SndReal SND_fn_rGetSilenceLengthSnd(const SndResource* resource);
std::int32_t SND_fn_lIsSampleStreamedSnd(const SndResDescriptor* descriptor);
std::int32_t SND_fn_lIsMultiTrackStreamedSnd(const SndResDescriptor* descriptor);
std::int32_t SND_fn_lGetResChannelCountSnd(const SndResource* resource);

SndToolVoice* SND_fn_hPlayVoiceSnd(SndResource* resource, std::int32_t link, const SndPar* par,
                                   std::int32_t priority, std::int32_t cull);
SndToolVoice* SND_fn_hPlayTransitionVoiceSnd(SndResource* first, SndResource* next, SndResource* transition,
                                             const SndPar* par, std::int32_t priority, std::int32_t cull,
                                             void* value);
std::int32_t SND_fn_bSetNextTransitionSnd(SndToolVoice* voice, SndResource* next);
std::int32_t SND_fn_bUpdateVoiceSnd(SndToolVoice* voice, const SndPar* par);
std::int32_t SND_fn_bUpdateVoice2Snd(SndToolVoice* voice, const SndPar* par);
void SND_fn_vStopVoiceSnd(SndToolVoice* voice);
void SND_fn_vStopVoice2Snd(SndToolVoice* voice);
std::int32_t SND_fn_bIsVoicePlayingSnd(SndToolVoice* voice);
void SND_fn_vPauseVoiceSnd(SndToolVoice* voice);
void SND_fn_vPauseVoice2Snd(SndToolVoice* voice);
void SND_fn_vResumeVoiceSnd(SndToolVoice* voice);
void SND_fn_vResumeVoice2Snd(SndToolVoice* voice);
SndReal SND_fn_rGetVoiceStatusSnd(SndToolVoice* voice);
SndReal SND_fn_rGetVoiceStatus2Snd(SndToolVoice* voice);
void SND_fn_vReArbitrateSnd();
void SND_fn_vClearListSnd(SndList* list);
void SND_fn_vFreeListSnd(SndList* list);
}
