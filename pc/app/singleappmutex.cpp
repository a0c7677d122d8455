#include "pc/app/singleappmutex.h"

#include "pc/app/log.h"
#include "platform/sync.h"

SingleAppMutex::SingleAppMutex(const char* name)
{
    HANDLE handle = CreateMutexA(nullptr, TRUE, name);
    if (handle && handle != INVALID_HANDLE_VALUE)
    {
        m_handle = handle;
        m_alreadyExisted = GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
        return;
    }
    APP_LogPrintf("SingleApp Mutex Creation Failed : 0x%08X", GetLastError());
}

SingleAppMutex::~SingleAppMutex()
{
    if (m_handle != INVALID_HANDLE_VALUE)
    {
        CloseHandle(m_handle);
    }
}
