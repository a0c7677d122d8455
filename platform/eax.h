// EAX 3 on the sound device: the listener and buffer property sets, their records, and the runtime's
// device creation entry. Objects made by EAXDirectSoundCreate8 offer the property sets through every 3-D
// buffer (IID_IKsPropertySet); objects made by DirectSoundCreate8 do not. Values outside the published
// EAX 3.0 ranges (and NaN) are refused with DSERR_INVALIDPARAM and change nothing.
//
// A reverb of the layer's own makes the properties audible: one stereo reverb per object, fed by the
// object's hardware 3-D buffers. Send level = buffer room + occlusion x room ratio + listener room
// (hundredths of a dB); direct path gain = obstruction + occlusion x direct ratio (low-frequency ratios
// kept, not filtered). The listener
// block drives reflections level and delay, late reverb level and delay, decay time with the HF ratio (a
// one-pole damping in each delay loop), room HF as a high-shelf cut on the send, environment diffusion as
// the input all-pass gains and environment size as the scale of the delay lengths. TVM_AUDIO_REVERB=0
// turns the reverb off; the properties are still kept.
#pragma once

#include "platform/dsound.h"

// The device creation entry of the EAX runtime, called like DirectSoundCreate8.
HRESULT EAXDirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* object, LPUNKNOWN outer);

extern const GUID DSPROPSETID_EAX_ListenerProperties;
extern const GUID DSPROPSETID_EAX_BufferProperties;

inline constexpr ULONG DSPROPERTY_EAXLISTENER_ALLPARAMETERS = 1;
inline constexpr ULONG DSPROPERTY_EAXLISTENER_IMMEDIATE = 0x00000000;
inline constexpr ULONG DSPROPERTY_EAXLISTENER_DEFERRED = 0x80000000;
inline constexpr ULONG DSPROPERTY_EAXBUFFER_OBSTRUCTIONPARAMETERS = 2;
inline constexpr ULONG DSPROPERTY_EAXBUFFER_OCCLUSIONPARAMETERS = 3;
inline constexpr ULONG DSPROPERTY_EAXBUFFER_ROOM = 7;
inline constexpr ULONG DSPROPERTY_EAXBUFFER_IMMEDIATE = 0x00000000;
inline constexpr ULONG DSPROPERTY_EAXBUFFER_DEFERRED = 0x80000000;

struct EAXVECTOR
{
    float x;
    float y;
    float z;
};

struct EAXLISTENERPROPERTIES
{
    ULONG ulEnvironment;
    float flEnvironmentSize;
    float flEnvironmentDiffusion;
    LONG lRoom;
    LONG lRoomHF;
    LONG lRoomLF;
    float flDecayTime;
    float flDecayHFRatio;
    float flDecayLFRatio;
    LONG lReflections;
    float flReflectionsDelay;
    EAXVECTOR vReflectionsPan;
    LONG lReverb;
    float flReverbDelay;
    EAXVECTOR vReverbPan;
    float flEchoTime;
    float flEchoDepth;
    float flModulationTime;
    float flModulationDepth;
    float flAirAbsorptionHF;
    float flHFReference;
    float flLFReference;
    float flRoomRolloffFactor;
    ULONG ulFlags;
};
static_assert(sizeof(EAXLISTENERPROPERTIES) == 112);

struct EAXOBSTRUCTIONPROPERTIES
{
    LONG lObstruction;
    float flObstructionLFRatio;
};
static_assert(sizeof(EAXOBSTRUCTIONPROPERTIES) == 8);

struct EAXOCCLUSIONPROPERTIES
{
    LONG lOcclusion;
    float flOcclusionLFRatio;
    float flOcclusionRoomRatio;
    float flOcclusionDirectRatio;
};
static_assert(sizeof(EAXOCCLUSIONPROPERTIES) == 16);

// Whether each record lies within the published EAX 3.0 ranges (NaN never does).
bool EAX_IsValidListener(const EAXLISTENERPROPERTIES& properties);
bool EAX_IsValidObstruction(const EAXOBSTRUCTIONPROPERTIES& properties);
bool EAX_IsValidOcclusion(const EAXOCCLUSIONPROPERTIES& properties);
bool EAX_IsValidRoom(LONG room);
