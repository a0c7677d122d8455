#include "platform/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

void PLAT_Fatal(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "fatal: %s\n", line);
    std::fflush(nullptr);
    _exit(255);
}
