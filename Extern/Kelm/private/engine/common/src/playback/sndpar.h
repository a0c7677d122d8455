// The sound parameter blocks: the public SndPar that the event layer fills for every playing sound, and
// the compact private block that voices and tools apply. The microphones are the listeners that the 3-D
// conversion measures against.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"

#include <cstddef>
#include <cstdint>

struct SndMicrophone;

// SndPar flags.
inline constexpr std::uint32_t SND_C_PAR_2D = 1;
inline constexpr std::uint32_t SND_C_PAR_NO_DOPPLER = 2;
inline constexpr std::uint32_t SND_C_PAR_OWN_ROLLOFF = 4;

inline constexpr int SND_C_SWITCH_VALUES = 7;
// Where the environment part (the occlusion data the renderer reads) begins in the event layer's fields.
inline constexpr std::size_t SND_C_PAR_ENVIRONMENT = 4;

struct SndParMicrophone
{
    SndMicrophone* microphone;
    std::int32_t enabled;
};

struct SndPar
{
    SndReal pitch; // 1.0 unchanged
    SndReal volume; // dB
    std::uint8_t pan; // 2-D sounds: 0 left, 64 centre, 127 right
    SndVector position;
    SndVector velocity;
    std::uint32_t flags;
    std::int32_t microphoneCount;
    // The event layer's fields, carried along unchanged: its priority mask, then the environment part.
    std::uint8_t eventFields[100];
    // Room for one entry: the 3-D interface allows one microphone.
    SndParMicrophone microphones[1];
    SndRollOff rollOff; // with SND_C_PAR_OWN_ROLLOFF
    std::int32_t switchFilled;
    std::int32_t switchValues[SND_C_SWITCH_VALUES];
    std::uint8_t eventTail[4];
};

// PrivSndPar modes.
inline constexpr std::int32_t SND_C_MODE_PAN = 0;
inline constexpr std::int32_t SND_C_MODE_SURROUND = 1;
inline constexpr std::int32_t SND_C_MODE_ANGLE = 2;

struct PrivSndPar
{
    SndReal pitch;
    SndReal volume; // dB, at least -96.0
    std::int32_t mode;
    // Mode 0: pan; mode 1: pan and surround; mode 2: the angle in degrees.
    std::uint8_t pan;
    std::uint8_t surround;
    std::int32_t angle;
};

struct SndMicrophone
{
    SndMicrophonePosition at;
    SndVector velocity;
    SndVector front;
    SndVector top;
    std::int32_t unset;
    SndMicrophone* next;
    SndMicrophone* prev;
    void* owner;
};

// The four vectors of a microphone's initial or updated data.
struct SndMicrophoneData
{
    SndVector position;
    SndVector velocity;
    SndVector front;
    SndVector top;
};

// Appends a microphone; without data it stays unset until its first update.
SndMicrophone* SND_CreateMicrophone(const SndMicrophoneData* data);
// Nothing for a microphone that is not in the list.
void SND_UpdateMicrophone(SndMicrophone* microphone, const SndMicrophoneData& data);
void SND_RemoveMicrophone(SndMicrophone* microphone);
// Forgets every microphone without freeing (the playback layer's start).
void SND_ResetMicrophones();
SndMicrophone* SND_FirstMicrophone();
std::int32_t SND_MicrophoneCount();
