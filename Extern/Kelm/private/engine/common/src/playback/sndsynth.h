// stand-in: the synths are not built yet: nothing plays one, so there is nothing to stop or release.
#pragma once

struct SndResource;

extern "C"
{
// Stops the synth requests of the resource (before its data is unloaded).
void SND_fn_vStopSynthsOfResourceSnd(SndResource* resource);
void SND_fn_vDesInitSynthSnd();
}
