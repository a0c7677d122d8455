// stand-in: see snddirectory.h.
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"

#include <cstdio>

namespace
{
char g_softDirectory[256];
}

extern "C" void SND_fn_vSetSoftDirectory(const char* path)
{
    std::snprintf(g_softDirectory, sizeof g_softDirectory, "%s", path ? path : "");
}

extern "C" const char* SND_fn_szGetSoftDirectory()
{
    return g_softDirectory;
}
