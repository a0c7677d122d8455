// The "gl" backend: registered when this library is linked; available where SDL's video starts.
#include "platform/backend.h"
#include "platform/gl/sdl_window.h"
#include "platform/native_window.h"

#include <SDL2/SDL.h>

namespace
{
bool VideoStarts()
{
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void Activate()
{
    PLAT_SetNativeWindowHooks({PLAT_SdlWindow_Show, PLAT_SdlWindow_Destroy, PLAT_SdlWindow_Pump,
                               PLAT_SdlWindow_Present});
}

const bool g_registered = []
{
    PLAT_RegisterBackend({"gl", PLAT_BackendKind::Gl, VideoStarts, Activate});
    return true;
}();
} // namespace
