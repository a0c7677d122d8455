#include "engine/display/texturesettings.h"

#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/speedmode.h"

void TEX_InitTextureSettings(TEX_TextureSettings* settings)
{
    *settings = {};
    settings->flags = TEX_SETTINGS_INITIAL_FLAGS;
    settings->values[0] = 1024;
    settings->values[1] = 0x1000000;
    settings->values[2] = 0x80000;
}

void TEX_SkipStreamedTextures()
{
    if (!LOA_IsSpeedMode())
    {
        return;
    }
    LOA_SetAnyKeyFetch(1);
    for (;;)
    {
        std::uint32_t size = 0;
        const std::uint8_t* file = BIG_ReadFile(0, &size, 0);
        if (!file)
        {
            // The bin ended before the marker: stop rather than wait for it.
            DISP_LogPrintf("TEX_SkipStreamedTextures: the stream ended before the end of the textures\n");
            break;
        }
        if (size >= 4 && LOA_Field32(file) == TEX_STREAM_END_MARKER)
        {
            break;
        }
    }
    LOA_SetAnyKeyFetch(0);
}
