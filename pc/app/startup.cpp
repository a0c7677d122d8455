#include "pc/app/startup.h"

#include "Extern/Base/common/src/base/exception.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/nfa.h"
#include "engine/loading/speedmode.h"
#include "engine/sound/soundglue.h"
#include "engine/world/engine.h"
#include "pc/app/enginehooks.h"
#include "pc/app/errorcode.h"
#include "pc/app/gamesettings.h"
#include "pc/app/localsettings.h"
#include "pc/app/log.h"
#include "pc/app/mainwindow.h"
#include "pc/app/profiles.h"
#include "pc/app/rendererhooks.h"
#include "pc/app/shellstate.h"
#include "pc/app/singleappmutex.h"
#include "pc/app/staticinit.h"
#include "pc/app/video.h"
#include "pc/render/vertexshadermgr.h"
#include "platform/audio_sink.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/close_signals.h"
#include "platform/dialog.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/process.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// The executable's folder, whatever the length of its path; empty when it cannot be found.
std::string ExecutableFolder()
{
    const std::string path = PLAT_ModuleFileName();
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 2 ? 3 : slash);
}

void WriteStartBanner()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    APP_LogPrintf("-----------------------------------------------------------------------\n"
                  "- Talvan Of Meravo : The Veils of Ash started on %hu-%02hu-%02hu at %hu:%02hu:%02hu\n"
                  "-----------------------------------------------------------------------\n",
                  now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    APP_LogPrintf("\n");
}

void DecideSafeMode()
{
    ShellState& shell = APP_Shell();
    if (std::strstr(GetCommandLineA(), "-safe"))
    {
        APP_LogPrintf("Running with the -safe command line\n");
        shell.safeMode = 1;
        return;
    }
    if (!APP_CrashMarkerExists())
    {
        return;
    }
    APP_LogPrintf("Last execution crashed: ");
    const int answer = MessageBoxA(nullptr, shell.localSettings->Get("Messages", "SafeMode"), APP_TITLE,
                                   MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL);
    if (answer == IDYES)
    {
        APP_LogPrintf("User choosed to load the safe mode profile\n");
        shell.safeMode = 1;
    }
    else
    {
        APP_LogPrintf("User choosed not to load the safe mode profile\n");
    }
}

void CreateCrashMarker()
{
    HANDLE marker = CreateFileA(APP_CRASH_MARKER, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (marker != INVALID_HANDLE_VALUE)
    {
        CloseHandle(marker);
    }
    APP_Shell().markerCreated = true;
}

// A missing engine archive would leave the engine without any data: start-up stops with 300.
bool OpenEngineArchive()
{
    const char* name = APP_Shell().engineArchiveName;
    try
    {
        BIG_Open(name);
    }
    catch (const cvn::Exception&)
    {
    }
    if (BIG_IsOpen())
    {
        return true;
    }
    APP_LogPrintf("[Fatal] APP_Init() - Unable to open the engine archive '%s'\n", name);
    APP_SetErrorCode(APP_ERROR_ARCHIVE_OPEN);
    return false;
}

// The sound library's box names no cause: the user reads it on stderr, and the log keeps it.
void SaySoundOutputFailure(const char* cause)
{
    std::fprintf(stderr, "%s: no sound output: %s\n", APP_TITLE, cause);
    APP_LogPrintf("[Error] DirectSoundCreate8() - No sound output: %s\n", cause);
}

// A backend or sound output that cannot be had stops the start before the crash marker exists: the next
// start must not take a mistyped setting for a crash.
bool CheckPlatformChoices()
{
    std::string problem;
    if (PLAT_CheckBackend(&problem) && PLAT_CheckAudioChoice(&problem))
    {
        return true;
    }
    std::fprintf(stderr, "%s: %s\n", APP_TITLE, problem.c_str());
    APP_LogPrintf("[Fatal] APP_Init() - %s\n", problem.c_str());
    APP_SetErrorCode(APP_ERROR_START_UP);
    return false;
}

// The first frame loads the universe, from its bin or else from its own item: from an archive cut short (an
// interrupted copy) the game would start showing nothing and doing nothing.
bool UniverseReadable()
{
    const std::uint32_t universe = BIG_GetHeader()->universeKey;
    const LOA_BinPlace bin = LOA_PlaceOfBin(universe);
    std::uint32_t size;
    const std::uint32_t position = BIG_GetFilePos(universe);
    if (universe == 0xFFFFFFFFu || bin == LOA_BinPlace::Whole ||
        (bin == LOA_BinPlace::Absent && position != 0xFFFFFFFFu && BIG_ReadSizeWord(position, &size)))
    {
        return true;
    }
    APP_LogPrintf("[Fatal] APP_Init() - Unable to read the universe 0x%08X from the engine archive '%s'\n", universe,
                  APP_Shell().engineArchiveName);
    APP_SetErrorCode(APP_ERROR_ARCHIVE_READ);
    return false;
}

void LoadProfiles()
{
    PCHD_LoadDefaultProfile();
    if (APP_Shell().safeMode)
    {
        PCHD_LoadSafeProfile();
    }
}
} // namespace

bool APP_CrashMarkerExists()
{
    HANDLE marker = CreateFileA(APP_CRASH_MARKER, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (marker == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    CloseHandle(marker);
    return true;
}

void APP_Init()
{
    ShellState& shell = APP_Shell();
    shell.pauseWasSet = APP_Watchdog.IsPaused();
    if (!shell.pauseWasSet)
    {
        APP_Watchdog.SetPaused();
    }
    // The instance is tested before the log and the error file are replaced: when another game runs, they
    // may be its own (in this folder), which it still writes and reads at its end.
    shell.gameMutex = std::make_unique<SingleAppMutex>(APP_GAME_MUTEX_NAME);
    // The mutex lives in the runtime folder, the files it protects (the log, the crash marker, the
    // profiles) in the game folder: a game started with another runtime folder meets this lock instead.
    shell.folderLock = std::make_unique<PLAT_FolderLock>();
    if (shell.gameMutex->AlreadyExisted() || shell.folderLock->HeldElsewhere())
    {
        MessageBoxA(nullptr, "The game is already running", APP_TITLE, MB_ICONERROR);
        APP_KeepErrorCode(APP_ERROR_ALREADY_RUNNING);
        return;
    }
    DeleteFileA("TVM.LOG");
    DeleteFileA("TVMError.DAT");
    shell.videoFolder = "Video\\";
    APP_LogOpen();
    WriteStartBanner();

    APP_OpenDataArchives();
    if (APP_GetErrorCode() != 0)
    {
        return;
    }
    if (!SingleAppMutex(APP_LAUNCHER_MUTEX_NAME).AlreadyExisted())
    {
        MessageBoxA(nullptr, "You must start the game with TalvanOfMeravo.exe", APP_TITLE, MB_ICONERROR);
        APP_SetErrorCode(APP_ERROR_NO_LAUNCHER);
        return;
    }
    if (!CheckPlatformChoices())
    {
        return;
    }
    PLAT_SetSoundOutputFailureHook(SaySoundOutputFailure);

    SNDG_SilentMode = 0;
    LOA_SpeedModeEnabled = 1;
    if (shell.engineArchiveName[0] == '\0')
    {
        std::snprintf(shell.engineArchiveName, sizeof shell.engineArchiveName, "%s", APP_ENGINE_ARCHIVE);
    }

    shell.localSettings = new PCLocalSettings;
    if (!shell.localSettings->Load())
    {
        APP_LogPrintf("Unable to initialize the local settings manager\n");
        APP_SetErrorCode(APP_ERROR_START_UP);
        return;
    }

    APP_InstallEngineHooks();
    ENG_InitBase();
    if (APP_GetErrorCode() != 0)
    {
        return;
    }
    shell.settings = new GameSettingsMgr;
    shell.settings->ReadHardwareIni();
    DecideSafeMode();
    CreateCrashMarker();

    BIG_SetLanguage(4);
    if (!OpenEngineArchive() || !UniverseReadable())
    {
        return;
    }
    LoadProfiles();

    APP_CreateMainWindow(shell.instance);
    if (APP_GetErrorCode() != 0)
    {
        return;
    }
    ENG_Start();
    if (APP_GetErrorCode() != 0)
    {
        return;
    }
    LoadProfiles();
    APP_PublishRenderSettings();
    g_VertexShaderMgr.CreateWaterShader();
    SetTimer(shell.window, APP_WATCHDOG_TIMER_ID, APP_WATCHDOG_PERIOD_MS, APP_WatchdogTimerProc);
    APP_Watchdog.ClearPaused();
}

void APP_Shutdown()
{
    ShellState& shell = APP_Shell();
    // A start refused because another game runs leaves that game's pause state as it was.
    if (APP_GetErrorCode() == APP_ERROR_ALREADY_RUNNING && !shell.pauseWasSet)
    {
        APP_Watchdog.ClearPaused();
    }
    else
    {
        APP_Watchdog.SetPaused();
    }
    if (shell.window)
    {
        KillTimer(shell.window, APP_WATCHDOG_TIMER_ID);
    }
    if (APP_GetErrorCode() == 0)
    {
        PCHD_SaveDefaultProfile();
    }
    LoadingVideoPlayer::Destroy();
    ENG_Close();
    ENG_CloseInterface();
    if (shell.namedArchive)
    {
        NFA_Close(shell.namedArchive);
        shell.namedArchive = nullptr;
    }
    BIG_Close();
    if (shell.window)
    {
        DestroyWindow(shell.window);
        shell.window = nullptr;
    }
    if (shell.markerCreated)
    {
        // A marker left behind makes the next start ask for safe mode: the user must know why.
        const DWORD error = DeleteFileA(APP_CRASH_MARKER) ? ERROR_SUCCESS : GetLastError();
        if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND)
        {
            APP_LogPrintf("Unable to remove the crash marker %s (error %u): the next start will ask for "
                          "the safe mode\n",
                          APP_CRASH_MARKER, static_cast<unsigned>(error));
            std::fprintf(stderr,
                         "%s: the crash marker %s could not be removed; the next start will ask for the safe "
                         "mode\n",
                         APP_TITLE, APP_CRASH_MARKER);
        }
        shell.markerCreated = false;
    }
    delete shell.settings;
    shell.settings = nullptr;
    delete shell.localSettings;
    shell.localSettings = nullptr;
    shell.gameMutex.reset();
    shell.folderLock.reset();
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int show)
{
    PLAT_InstallCloseSignals();
    const std::string folder = ExecutableFolder();
    if (folder.empty() || !SetCurrentDirectoryA(folder.c_str()))
    {
        const bool tooLong = folder.empty() && GetLastError() == ERROR_FILENAME_EXCED_RANGE;
        std::fprintf(stderr, "%s: cannot make the program's folder the current folder%s\n", APP_TITLE,
                     tooLong ? ": its path is longer than the system allows (4095 bytes)" : "");
        return static_cast<int>(APP_ERROR_START_UP);
    }
    APP_Shell().instance = instance;
    APP_Init();
    if (APP_GetErrorCode() == 0)
    {
        ENG_MainLoop();
    }
    APP_Shutdown();
    return static_cast<int>(APP_GetErrorCode());
}
