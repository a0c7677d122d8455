// The 3-D conversion of a public parameter block into the private one that voices apply: distance
// attenuation, pan, surround or angle, and Doppler pitch against the first microphone.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

struct SndResource;

extern "C"
{
// Mode 0, 1 or 2 is stored in the private block; any other value keeps the block's mode.
void SND_fn_vSndParToPrivSndPar(const SndPar* par, PrivSndPar* priv, std::int32_t mode);
// Converts in the mode that suits the resource (null: the wanted one): multichannel samples and 2-D blocks
// take no angle; a multichannel resource whose pan word is clear stays centred.
void SND_fn_vBestConvertionForSndParToPrivSndPar(const SndPar* par, PrivSndPar* priv, std::int32_t wanted,
                                                 const SndResource* resource);
// The loudest level at which any microphone hears the sound.
SndReal SND_fn_rGetNormeSxd(const SndPar* par);
}

// The direction of the offset as a fraction of a turn: 0 in front, a quarter toward the top vector.
double SND_DirectionFraction(const SndVector& offset, const SndVector& front, const SndVector& top);
