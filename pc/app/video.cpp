// stand-in: see video.h.
#include "pc/app/video.h"

#include "engine/world/dynamicloading.h"

std::uint8_t VIDEO_Playing = 0;

void VIDEO_Hold() {}

void VIDEO_Unhold() {}

void VIDEO_Update() {}

void VIDEO_ReleaseDeviceObjects() {}

void VIDEO_OnDeviceReset() {}

void VIDEO_LoaderCreated()
{
    if (g_DynamicLoading)
    {
        g_DynamicLoading->SetLoadAllowed(true);
    }
}

void* VIDEO_SetCurrentVideo(void* video)
{
    return video;
}

void VIDEO_Stop() {}
