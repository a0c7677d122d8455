/*
 * Asks the system for a named mutex at construction, notes whether the name existed, and keeps the
 * handle open until destruction.
 */
#include "pc/app/singleappmutex.h"

#include "pc/app/log.h"
#include "platform/named_object.h"
#include "platform/sync.h"

SingleAppMutex::SingleAppMutex(const char* name)
{
    HANDLE handle = CreateMutexA(nullptr, TRUE, name);
    if (handle && handle != INVALID_HANDLE_VALUE)
    {
        m_handle = handle;
        // A successful create still sets the last error when the name existed; another system call
        // could overwrite it.
        m_alreadyExisted = GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
        return;
    }
    // Saved before the folder check, which may change it.
    const DWORD error = GetLastError();
    // The usual cause is the runtime folder: the line names it and why, and ends.
    const PLAT_RuntimeFolderCheck runtime = PLAT_CheckRuntimeDirectory();
    APP_LogPrintf("SingleApp Mutex Creation Failed : 0x%08X", error);
    if (!runtime.problem.empty())
    {
        APP_LogPrintf(" (runtime folder %s: %s)", runtime.folder.c_str(), runtime.problem.c_str());
    }
    APP_LogPrintf("\n");
}

SingleAppMutex::~SingleAppMutex()
{
    if (m_handle != INVALID_HANDLE_VALUE)
    {
        CloseHandle(m_handle);
    }
}
