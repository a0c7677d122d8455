/*
 * Adds a container's volume to its child's in 64 bits, so the sum cannot wrap before the floor:
 * -60 dB plus -50 dB gives -96 dB.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndchildpar.h"

#include <algorithm>

SndReal SND_AddVolume(SndReal level, SndReal volume)
{
    return static_cast<SndReal>(std::max<std::int64_t>(std::int64_t{level} + volume, SND_C_SILENCE_DB));
}

SndPar SND_ChildPar(const SndPar& par, SndReal volume)
{
    SndPar child = par;
    child.volume = SND_AddVolume(par.volume, volume);
    return child;
}
