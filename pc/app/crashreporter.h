// The crash reporter: installed before anything else of the program runs, it writes "Crash.log" beside
// the executable when a fault or an uncaught exception escapes every handler, then the process ends with
// the exception code. Everything the report needs that is not safe to gather inside a fault handler (the
// report's path, the executable's size and time, the module list, the time zone) is gathered at Install.
#pragma once

#include "platform/crash.h"

class CrashReporter
{
public:
    // Copies the title (at most 127 characters) and the file name (at most 63), resolves a relative file
    // name against the executable's folder (never the current folder, which the game changes later),
    // deletes an older report there and installs the filter.
    static void Install(const char* title, const char* fileName);
    // Writes the report and ends the process with the exception code; never returns.
    static LONG Filter(EXCEPTION_POINTERS* exception);
};
