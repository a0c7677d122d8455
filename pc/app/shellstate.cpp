/*
 * Keeps one process-wide ShellState and answers the shell's accessors from it, so start-up, the
 * window and shutdown work on the same values.
 */
#include "pc/app/shellstate.h"

#include "pc/app/singleappmutex.h"
#include "platform/folder_lock.h"

ShellState& APP_Shell()
{
    // Built at the first call, so code that runs before WinMain can already use it.
    static ShellState state;
    return state;
}

BYTE APP_IsSafeMode()
{
    return APP_Shell().safeMode;
}

void APP_ClearSafeMode()
{
    APP_Shell().safeMode = 0;
}

HWND APP_GetMainWindow()
{
    return APP_Shell().window;
}

HINSTANCE APP_GetInstance()
{
    return APP_Shell().instance;
}

PCLocalSettings* APP_GetLocalSettings()
{
    return APP_Shell().localSettings;
}

GameSettingsMgr* APP_GetSettingsManager()
{
    return APP_Shell().settings;
}

NFA_Archive* APP_GetNamedArchive()
{
    return APP_Shell().namedArchive;
}

const char* APP_GetVideoFolder()
{
    return APP_Shell().videoFolder.c_str();
}

std::int32_t APP_GetArchiveOnlyFlag()
{
    return APP_Shell().archiveOnly;
}
