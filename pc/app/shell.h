// The shell's process-wide values and the small accessors through which other parts read them.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

class PCLocalSettings;
class GameSettingsMgr;
struct NFA_Archive;

inline constexpr const char* APP_TITLE = "Talvan of Meravo";
inline constexpr const char* APP_WINDOW_CLASS = "TvMTVoA";
inline constexpr const char* APP_CRASH_MARKER = "TalvanSM";
inline constexpr const char* APP_DATA_ARCHIVE = "TVMData";
inline constexpr const char* APP_ENGINE_ARCHIVE = "Talvan.bf";
inline constexpr std::uintptr_t APP_WATCHDOG_TIMER_ID = 77;
inline constexpr UINT APP_WATCHDOG_PERIOD_MS = 1000;
inline constexpr WORD APP_ICON_RESOURCE = 101;

// 1 when this run uses the safe-mode profile.
BYTE APP_IsSafeMode();
void APP_ClearSafeMode();
HWND APP_GetMainWindow();
HINSTANCE APP_GetInstance();
PCLocalSettings* APP_GetLocalSettings();
GameSettingsMgr* APP_GetSettingsManager();
// The named-file archive over "TVMData.BF", null before start-up opened it.
NFA_Archive* APP_GetNamedArchive();
// "Video\" once start-up has run; the video layer puts it before video file names.
const char* APP_GetVideoFolder();
// 1 while all four sound archive files exist: the sound library then reads only its archives.
std::int32_t APP_GetArchiveOnlyFlag();

// True when the crash marker "TalvanSM" can be opened for reading: the previous run did not end normally.
bool APP_CrashMarkerExists();
// Checks that "TVMData.BF" exists (else error code 300), notes missing sound archive files and opens the
// named-file archive over "TVMData".
void APP_OpenDataArchives();
// Reads length bytes at the offset of the engine archive; false when there is no open archive or the
// read comes short.
bool APP_ReadEngineArchive(std::uint32_t offset, void* buffer, std::uint32_t length);

// The current folder at the first call, in the Windows form without a trailing backslash ("C:" for the
// root); cached.
const char* APP_GetCurrentDir();
// The folder under which the profile folders live: the registry value "Profiles_Path" when it names an
// existing folder, else the current folder; cached. The process's current folder is never changed.
const char* APP_GetProfileBaseFolder();
