#include "pc/app/loadingvideoplayer.h"

#include "pc/app/streamingloader.h"
#include "pc/app/textlanguage.h"
#include "pc/app/video.h"
#include "platform/clock.h"
#include "platform/handle.h"
#include "platform/sync.h"

#include <cstdio>

namespace
{
constexpr SIZE_T kThreadStack = 0x10000; // the layer gives at least the default stack whatever is asked

LoadingVideoPlayer* g_player = nullptr;

// The video layer keeps the name it is given: one buffer per name.
void Request(const char* format, char (&name)[24], bool loop, bool fadeAfter)
{
    std::snprintf(name, sizeof name, format, TXT_GetEditionLanguage());
    VIDEO_SetBink(nullptr);
    VIDEO_SkipNextClear();
    VIDEO_PlayerRequest(name, loop, fadeAfter);
}

char g_openingName[24];
char g_loopName[24];
char g_closingName[24];
} // namespace

LoadingVideoPlayer& LoadingVideoPlayer::GetInstance()
{
    if (!g_player)
        g_player = new LoadingVideoPlayer();
    return *g_player;
}

void LoadingVideoPlayer::Destroy()
{
    if (g_player)
    {
        g_player->Stop();
        delete g_player;
        g_player = nullptr;
    }
}

void LoadingVideoPlayer::Start()
{
    if (m_thread)
        return; // one loading screen at a time
    m_active = true;
    VIDEO_SetPlayerOwns(true);
    Request("LoadIn%i.bik", g_openingName, false, false);
    m_loopPending = true;
    m_stopRequested = false;
    m_thread = CreateThread(nullptr, kThreadStack, &LoadingVideoPlayer::ThreadMain, this, 0, nullptr);
    if (!m_thread)
    {
        VIDEO_SetPlayerOwns(false);
        m_active = false;
    }
}

void LoadingVideoPlayer::SetInterstitial(int kind, int number)
{
    m_interstitial = true;
}

void LoadingVideoPlayer::Stop()
{
    if (!m_active || !m_thread)
        return;
    m_stopRequested = true;
    // The player's thread may wait for the streaming loader to go idle, and the loader runs only in the
    // turns this thread gives it: it gets them while the thread is waited for.
    while (WaitForSingleObject(m_thread, 1) == WAIT_TIMEOUT)
    {
        StreamingLoader* loader = APP_StreamingLoader();
        if (m_awaitingLoader && loader)
            loader->Resume();
    }
    CloseHandle(m_thread);
    m_thread = nullptr;
    m_active = false;
    VIDEO_SetPlayerOwns(false);
}

DWORD LoadingVideoPlayer::ThreadMain(LPVOID player)
{
    static_cast<LoadingVideoPlayer*>(player)->Run();
    return 0;
}

void LoadingVideoPlayer::RunUntilInactive()
{
    while (VIDEO_Playing)
    {
        VIDEO_Update();
        Sleep(1);
    }
}

void LoadingVideoPlayer::Run()
{
    while (!m_stopRequested)
    {
        if (m_active)
            VIDEO_Update();
        if (m_loopPending && !VIDEO_Playing)
        {
            m_loopPending = false;
            m_looping = true;
            Request("LoadLop%i.bik", g_loopName, true, true);
        }
        Sleep(1);
    }
    if (StreamingLoader* loader = APP_StreamingLoader(); loader && m_interstitial)
    {
        loader->SetLoadAllowed(false);
        m_awaitingLoader = true;
        while (!loader->IsIdle())
            Sleep(1);
        m_awaitingLoader = false;
    }
    VIDEO_SetLoop(0);
    RunUntilInactive();
    m_looping = false;
    m_loopPending = false;
    Request("LoadOut%i.bik", g_closingName, false, false);
    RunUntilInactive();
    m_active = false;
}
