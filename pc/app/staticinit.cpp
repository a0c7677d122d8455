// The shell's steps of the start-up order (platform/staticorder.h): the objects of the other libraries
// carry their steps where they are defined. The CRC-32 table, the loader's lock and its handle table
// (steps 5 to 7) are constant-initialised where they are defined, so they are in place before any step
// runs.
#include "pc/app/staticinit.h"

#include "pc/app/crashreporter.h"
#include "pc/app/inputmanager.h"
#include "pc/app/profiles.h"
#include "pc/app/shell.h"
#include "platform/staticorder.h"

namespace
{
// 1: first of all, so that a fault anywhere after it is reported.
const PLAT_StaticMark g_crashReporterInstalled PLAT_STATIC_STEP(PLAT_kStepCrashReporter){
    (CrashReporter::Install(APP_TITLE, "Crash.log"), PLAT_kStepCrashReporter)};
} // namespace

WatchdogEvents APP_Watchdog PLAT_STATIC_STEP(PLAT_kStepWatchdog)(APP_WATCHDOG_NAME);
PCHD_ProfileList g_ProfileList PLAT_STATIC_STEP(PLAT_kStepProfileList);
InputManagerPC g_InputManager PLAT_STATIC_STEP(PLAT_kStepInputManager);

namespace
{
PLAT_STATIC_MARK(g_watchdogMark, PLAT_kStepWatchdog);
PLAT_STATIC_MARK(g_profileListMark, PLAT_kStepProfileList);
PLAT_STATIC_MARK(g_inputManagerMark, PLAT_kStepInputManager);
} // namespace
