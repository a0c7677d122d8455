// One list in one translation unit: C++ fixes the construction order of the objects of one translation
// unit (the order below) but not across units. Each object's destructor is registered for the exit right
// after the object is built, so the objects are destroyed in the reverse order. The CRC-32 table, the
// loader's lock and its handle table (steps 5 to 7) are constant-initialised where they are defined, so
// they are in place before any of the steps below.
#include "pc/app/staticinit.h"

#include "pc/app/crashreporter.h"
#include "pc/app/inputmanager.h"
#include "pc/app/profiles.h"
#include "pc/app/shell.h"

namespace
{
// 1: first of all, so that a fault anywhere after it is reported.
const bool g_crashReporterInstalled = (CrashReporter::Install(APP_TITLE, "Crash.log"), true);
} // namespace

// 2
WatchdogEvents APP_Watchdog(APP_WATCHDOG_NAME);
// 3
PCHD_ProfileList g_ProfileList;
// 4
InputManagerPC g_InputManager;
