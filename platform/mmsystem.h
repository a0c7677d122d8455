// The multimedia services the sound library uses: the PCM wave format record, one-shot multimedia timers
// and the wave-out mapper's capabilities.
//
// Timers: callbacks run one at a time, in due order, on the layer's timer thread, measured on the layer's
// media clock (so the fake clock drives them in tests, and under fixed frames the frames do). A callback
// may arm the next one-shot. The service stops when the process exits, before static destruction: no
// callback runs after that, and timeSetEvent then answers 0.
#pragma once

#include "platform/wintypes.h"

using MMRESULT = UINT;
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

inline constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

// Timers ---------------------------------------------------------------------------------------------------
using LPTIMECALLBACK = void (*)(UINT id, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);

inline constexpr UINT TIME_ONESHOT = 0x0000;
inline constexpr UINT TIME_PERIODIC = 0x0001;
inline constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;

// Arms a one-shot timer of delay milliseconds (1 to 1000000); answers its non-zero id, or 0 for a periodic
// request, a missing callback, a delay out of range or a stopped service. The resolution is not used.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);

// Test control: wakes the timer thread and waits until every callback due by the layer's clock has run
// (including those armed by callbacks and already due).
void PLAT_WaitForDueTimers();
// The earliest pending timer's due time on the media clock; false when none is pending.
bool PLAT_NextTimerDue(ULONGLONG* due);
// Stops the service as the process's exit does (used by the exit path and by tests of it).
void PLAT_StopTimerService();

// Wave-out capabilities ------------------------------------------------------------------------------------
inline constexpr UINT_PTR WAVE_MAPPER = static_cast<UINT_PTR>(-1);

// The standard format bits: rate class (11, 22, 44 kHz), mono/stereo, 8/16 bits.
inline constexpr DWORD WAVE_FORMAT_1M08 = 0x00000001;
inline constexpr DWORD WAVE_FORMAT_1S08 = 0x00000002;
inline constexpr DWORD WAVE_FORMAT_1M16 = 0x00000004;
inline constexpr DWORD WAVE_FORMAT_1S16 = 0x00000008;
inline constexpr DWORD WAVE_FORMAT_2M08 = 0x00000010;
inline constexpr DWORD WAVE_FORMAT_2S08 = 0x00000020;
inline constexpr DWORD WAVE_FORMAT_2M16 = 0x00000040;
inline constexpr DWORD WAVE_FORMAT_2S16 = 0x00000080;
inline constexpr DWORD WAVE_FORMAT_4M08 = 0x00000100;
inline constexpr DWORD WAVE_FORMAT_4S08 = 0x00000200;
inline constexpr DWORD WAVE_FORMAT_4M16 = 0x00000400;
inline constexpr DWORD WAVE_FORMAT_4S16 = 0x00000800;

inline constexpr DWORD WAVECAPS_VOLUME = 0x0001;
inline constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;

inline constexpr int MAXPNAMELEN = 32;

struct WAVEOUTCAPSA
{
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};

// Only the mapper exists: it answers every standard format bit; any other id is MMSYSERR_BADDEVICEID.
MMRESULT waveOutGetDevCapsA(UINT_PTR device, WAVEOUTCAPSA* caps, UINT size);
