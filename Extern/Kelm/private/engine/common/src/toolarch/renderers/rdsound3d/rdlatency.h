// stand-in: the DirectSound renderer is not built yet; until it is, the output latency that its
// GetLatency slot gives (output latency / bytes per second, in seconds) reads 0.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"

SndReal SND_GetRendererLatency();
