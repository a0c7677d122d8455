// A small program the platform tests start as a process of its own. Its arguments are steps, run in order:
//   path              prints the module path
//   cmdline           prints the command line
//   box TYPE TEXT     shows a box (TYPE in hex, caption "Probe") and prints the answer's name
//   print TEXT        prints TEXT with no line end (left in the stream's buffer)
//   rand COUNT        prints the first COUNT values of the C-library generator, unseeded
//   random COUNT      prints COUNT words of the system's random source, in hex
//   backend           prints "headless" when the environment's backend is headless (an unknown one ends
//                     the process as a fatal error does)
//   exit CODE         ExitProcess(CODE)
//   fatalend          ends as after a fatal error
//   terminate CODE    TerminateProcess(GetCurrentProcess(), CODE)
// Each printed value is on a line of its own.
#include "platform/backend.h"
#include "platform/crtrand.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/process.h"
#include "platform/random_source.h"
#include "platform/sync.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    PLAT_SetCommandLine(argc, argv);
    for (int i = 1; i < argc; ++i)
    {
        const char* step = argv[i];
        if (std::strcmp(step, "path") == 0)
        {
            char path[MAX_PATH];
            GetModuleFileNameA(nullptr, path, MAX_PATH);
            std::printf("%s\n", path);
        }
        else if (std::strcmp(step, "cmdline") == 0)
        {
            std::printf("%s\n", GetCommandLineA());
        }
        else if (std::strcmp(step, "box") == 0 && i + 2 < argc)
        {
            const UINT type = static_cast<UINT>(std::strtoul(argv[i + 1], nullptr, 16));
            std::printf("%s\n", PLAT_DialogAnswerName(MessageBoxA(nullptr, argv[i + 2], "Probe", type)));
            i += 2;
        }
        else if (std::strcmp(step, "print") == 0 && i + 1 < argc)
        {
            std::fputs(argv[++i], stdout);
        }
        else if (std::strcmp(step, "rand") == 0 && i + 1 < argc)
        {
            for (int count = std::atoi(argv[++i]); count > 0; --count)
            {
                std::printf("%d\n", crt_rand());
            }
        }
        else if (std::strcmp(step, "random") == 0 && i + 1 < argc)
        {
            for (int count = std::atoi(argv[++i]); count > 0; --count)
            {
                std::printf("%016llx\n", static_cast<unsigned long long>(PLAT_RandomWord()));
            }
        }
        else if (std::strcmp(step, "backend") == 0)
        {
            std::printf("%s\n", PLAT_Backend() == PLAT_BackendKind::Headless ? "headless" : "other");
        }
        else if (std::strcmp(step, "fatalend") == 0)
        {
            PLAT_EndAfterFatalError();
        }
        else if (std::strcmp(step, "exit") == 0 && i + 1 < argc)
        {
            ExitProcess(static_cast<UINT>(std::strtoul(argv[i + 1], nullptr, 0)));
        }
        else if (std::strcmp(step, "terminate") == 0 && i + 1 < argc)
        {
            TerminateProcess(GetCurrentProcess(), static_cast<UINT>(std::strtoul(argv[i + 1], nullptr, 0)));
        }
        else
        {
            std::fprintf(stderr, "unknown step %s\n", step);
            return 2;
        }
    }
    return 0;
}
