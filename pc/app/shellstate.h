// The shell's process-wide values, shared by start-up, the window and shutdown.
#pragma once

#include "pc/app/shell.h"

#include <memory>
#include <string>

class PLAT_FolderLock;
class SingleAppMutex;
struct DISP_DisplayContext;

struct ShellState
{
    BYTE safeMode = 0;
    BYTE windowCreated = 0;
    HWND window = nullptr;
    HINSTANCE instance = nullptr;
    PCLocalSettings* localSettings = nullptr;
    GameSettingsMgr* settings = nullptr;
    NFA_Archive* namedArchive = nullptr;
    char engineArchiveName[10] = "";
    std::string videoFolder;
    std::int32_t archiveOnly = 1;
    std::unique_ptr<SingleAppMutex> gameMutex;
    // Held with the single-instance mutex, on the game folder: see start-up.
    std::unique_ptr<PLAT_FolderLock> folderLock;
    // Whether the watchdog's pause event was already set when start-up began, so that a start refused
    // because another game runs can leave that game's pause state as it found it.
    bool pauseWasSet = false;
    // Whether this run created the crash marker: only then does its shutdown delete it.
    bool markerCreated = false;
};

ShellState& APP_Shell();
