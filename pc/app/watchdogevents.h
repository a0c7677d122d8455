// The named events through which the game tells a watching process that it is alive (the main event, set
// once a second while the game runs) and when it is paused (starting or stopping), so that the silence is
// not taken for a hang.
#pragma once

#include "platform/wintypes.h"

inline constexpr const char* APP_WATCHDOG_NAME = "TVM_Watchdog";

class WatchdogEvents
{
public:
    // Opens or creates the manual-reset events "<name>" (created signalled) and "<name>_PAUSE" (created
    // not signalled); an existing event keeps its state. The pause name is built in 64 bytes, so a name of
    // more than 57 characters is cut. An event that cannot be created stays null and calls on it do nothing.
    explicit WatchdogEvents(const char* name);
    virtual ~WatchdogEvents();
    WatchdogEvents(const WatchdogEvents&) = delete;
    WatchdogEvents& operator=(const WatchdogEvents&) = delete;

    virtual void Beat();
    // True when the pause event is signalled (a wait of 5 milliseconds).
    virtual bool IsPaused();
    virtual void SetPaused();
    virtual void ClearPaused();

private:
    HANDLE m_main = nullptr;
    HANDLE m_pause = nullptr;
};
