/*
 * Readies the engine loader through a static initialiser, which C++ runs once even when several
 * threads make the first call at the same time.
 */
#include "fuzz/loader/loaderstart.h"

#include "engine/loading/bigfile.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"

void FUZZ_StartLoader()
{
    LOA_SpeedModeEnabled = 1;
    static const bool started = []
    {
        LOA_ResetMaps();
        LOA_InitAsyncReader();
        BIG_InitBinSizes(0);
        return true;
    }();
    (void)started;
}
