// The loading screen: an opening video, a loop for as long as the world loads and a closing video, played
// by the video layer on a thread of the player's own while the main thread loads.
#pragma once

#include "platform/bink.h"

#include "platform/wintypes.h"

#include <atomic>

class LoadingVideoPlayer
{
public:
    static LoadingVideoPlayer& GetInstance();
    // Stops the player, waiting for its thread, and deletes the instance.
    static void Destroy();

    void Start();
    // Announces an interstitial; the kind and number are not used further.
    void SetInterstitial(int kind, int number);
    // Lets the playing video end, plays the closing video whole, then returns; at once when not active.
    void Stop();
    // The player's kept video handle: always none.
    HBINK TakeHandle() { return nullptr; }

    bool IsActive() const { return m_active; }
    bool IsLooping() const { return m_looping; }
    // While set, closing a video leaves the world streaming loader's permission alone; closing an open
    // video clears it.
    bool HasInterstitial() const { return m_interstitial; }
    void ClearInterstitial() { m_interstitial = false; }

private:
    LoadingVideoPlayer() = default;
    static DWORD ThreadMain(LPVOID player);
    void Run();
    void RunUntilInactive();

    HANDLE m_thread = nullptr;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_active{false};
    std::atomic<bool> m_loopPending{false};
    std::atomic<bool> m_looping{false};
    std::atomic<bool> m_interstitial{false};
    // The thread waits for the streaming loader, which the thread in Stop has to run meanwhile.
    std::atomic<bool> m_awaitingLoader{false};
};
