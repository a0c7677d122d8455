// stand-in: see rdlatency.h.
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdlatency.h"

// Reports a fixed output latency of zero, whatever the renderer is doing.
SndReal SND_GetRendererLatency()
{
    return 0;
}
