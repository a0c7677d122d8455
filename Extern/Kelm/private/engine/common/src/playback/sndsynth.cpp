// stand-in: see sndsynth.h.
#include "Extern/Kelm/private/engine/common/src/playback/sndsynth.h"

extern "C" void SND_fn_vStopSynthsOfResourceSnd(SndResource*) {}

extern "C" void SND_fn_vDesInitSynthSnd() {}
