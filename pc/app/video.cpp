// stand-in: see video.h.
#include "pc/app/video.h"

#include "engine/world/dynamicloading.h"
#include "pc/app/textlanguage.h"

#include <cstdio>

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

namespace
{
std::vector<std::string> g_requests;
char g_interstitial[40] = "";

template <class... A> void Record(const char* format, A... arguments)
{
    char line[160];
    std::snprintf(line, sizeof line, format, arguments...);
    g_requests.emplace_back(line);
}
} // namespace

int VIDEO_RequestPlay(const char* name, int a, int b, int c, int d, int e, int language, int f, int g)
{
    Record("request %s %d %d %d %d %d %d %d %d", name ? name : "", a, b, c, d, e, language, f, g);
    return 1;
}

int VIDEO_PlayByType(int category, int number, int skippable, int value, int flag)
{
    if (category == 1)
    {
        Record("CINE%04d.bik skippable %d", number, skippable);
    }
    else if (category >= 4 && category <= 13)
    {
        Record("gallery %d %d skippable %d", category, number, skippable);
    }
    else if (category == 14)
    {
        Record("CREDITS.BIK skippable %d", skippable);
    }
    else
    {
        return 0;
    }
    return 1;
}

void VIDEO_SetSkipMark(float mark)
{
    Record("skip mark %g", mark > 0.0f ? mark : -1.0f);
}

std::vector<std::string> VIDEO_TakeRequests()
{
    std::vector<std::string> requests;
    requests.swap(g_requests);
    return requests;
}

void LoadingVideoPlayer::Start()
{
    Record("LoadIn%d.bik", TXT_GetLanguage());
}

void LoadingVideoPlayer::SetInterstitial(int kind, int number)
{
    const char* format = kind == 0 ? "Vis_%03d.int" : kind == 2 ? "Intersti\\Inter_%02d.int" : "Cine%04d.int";
    std::snprintf(g_interstitial, sizeof g_interstitial, format, number);
}

const char* LoadingVideoPlayer::Interstitial()
{
    return g_interstitial;
}
