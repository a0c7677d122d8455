// A named mutex that tells whether another process already holds the same name: one game at a time, and
// the test that the launcher runs.
#pragma once

#include "platform/wintypes.h"

inline constexpr const char* APP_GAME_MUTEX_NAME = "TVM_Game";
inline constexpr const char* APP_LAUNCHER_MUTEX_NAME = "TVM5Launcher";

class SingleAppMutex
{
public:
    // Creates the mutex, initially owned. When it cannot be created at all, the log receives the line
    // "SingleApp Mutex Creation Failed : 0x%08X", with the runtime folder and its fault when that is the
    // cause, and the name counts as new.
    explicit SingleAppMutex(const char* name);
    virtual ~SingleAppMutex();
    SingleAppMutex(const SingleAppMutex&) = delete;
    SingleAppMutex& operator=(const SingleAppMutex&) = delete;

    // 1 when the name existed before this object created it.
    virtual BYTE AlreadyExisted() const { return m_alreadyExisted; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    BYTE m_alreadyExisted = 0;
};
