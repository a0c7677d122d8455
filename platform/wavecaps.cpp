/*
 * Describes one software mixer, reachable only as WAVE_MAPPER, and writes nothing to caps when it
 * returns an error.
 */
#include "platform/mmsystem.h"

#include <cstring>

MMRESULT waveOutGetDevCapsA(UINT_PTR device, WAVEOUTCAPSA* caps, UINT size)
{
    if (device != WAVE_MAPPER)
    {
        return MMSYSERR_BADDEVICEID;
    }
    if (!caps || size < sizeof(WAVEOUTCAPSA))
    {
        return MMSYSERR_INVALPARAM;
    }
    *caps = WAVEOUTCAPSA{};
    // The zeroed structure supplies the terminator, since strncpy writes at most MAXPNAMELEN - 1
    // characters here.
    std::strncpy(caps->szPname, "Software mixer", MAXPNAMELEN - 1);
    caps->vDriverVersion = 0x0100;
    caps->dwFormats = 0x0FFF; // all twelve standard bits: 11/22/44 kHz, mono/stereo, 8/16 bits
    caps->wChannels = 2;
    caps->dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME;
    return MMSYSERR_NOERROR;
}
