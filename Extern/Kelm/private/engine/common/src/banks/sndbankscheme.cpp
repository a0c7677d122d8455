// stand-in: see sndbankscheme.h.
#include "Extern/Kelm/private/engine/common/src/banks/sndbankscheme.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

namespace
{
bool g_initialised = false;
}

extern "C" std::int32_t SND_fn_bInitBankSchemeSnd()
{
    g_initialised = true;
    return 1;
}

extern "C" std::int32_t SND_fn_bUnLoadBankSchemeSnd()
{
    if (!g_initialised)
    {
        SND_fn_vDisplayError(8, "ERROR: Cannot unload project, project has not been initialized yet.");
        return 0;
    }
    g_initialised = false;
    return 1;
}
