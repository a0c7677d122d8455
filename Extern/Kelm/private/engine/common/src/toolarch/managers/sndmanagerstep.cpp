// stand-in: see sndmanagerstep.h.
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanagerstep.h"

#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

extern "C" void SND_fn_vManagerStepSnd()
{
    SND_M_LOCK_SOUND();
    // A tick that waited here while the library shut down finds the renderer stopped and leaves.
    if (!SND_IsRendererRunning())
    {
        return;
    }
}
