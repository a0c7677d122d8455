/*
 * Reports life and pauses to other processes through two named manual-reset events. Beat only sets
 * the main event and nothing here resets it, so a missed beat shows only when the watching side
 * resets the event itself.
 */
#include "pc/app/watchdogevents.h"

#include "platform/sync.h"

#include <cstdio>

WatchdogEvents::WatchdogEvents(const char* name)
{
    char pauseName[64];
    std::snprintf(pauseName, sizeof pauseName, "%s_PAUSE", name);
    m_main = CreateEventA(nullptr, TRUE, TRUE, name);
    m_pause = CreateEventA(nullptr, TRUE, FALSE, pauseName);
}

// Both handles are closed: the pause event's name must not outlive this object in this process.
WatchdogEvents::~WatchdogEvents()
{
    if (m_main)
    {
        CloseHandle(m_main);
    }
    if (m_pause)
    {
        CloseHandle(m_pause);
    }
}

void WatchdogEvents::Beat()
{
    if (m_main)
    {
        SetEvent(m_main);
    }
}

bool WatchdogEvents::IsPaused()
{
    // The wait leaves a manual-reset event signalled, so asking does not end the pause.
    return m_pause && WaitForSingleObject(m_pause, 5) == WAIT_OBJECT_0;
}

void WatchdogEvents::SetPaused()
{
    if (m_pause)
    {
        SetEvent(m_pause);
    }
}

void WatchdogEvents::ClearPaused()
{
    if (m_pause)
    {
        ResetEvent(m_pause);
    }
}
