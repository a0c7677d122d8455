/*
 * Prints one formatted message, cut to 511 characters by the fixed buffer, and ends the process.
 */
#include "platform/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

void PLAT_Fatal(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "fatal: %s\n", line);
    PLAT_EndAfterFatalError();
}

void PLAT_EndAfterFatalError()
{
    // _exit skips the C library's own flushing, so output still buffered would be lost without
    // this.
    std::fflush(nullptr);
#if defined(TVM_FUZZ)
    std::abort();
#else
    _exit(255);
#endif
}
