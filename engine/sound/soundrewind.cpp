// stand-in: see soundrewind.h.
#include "engine/sound/soundrewind.h"

void SNDG_StopSoundsAfterNow() {}

void SNDG_FlushSoundRequests() {}
