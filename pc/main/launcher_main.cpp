/*
 * Stores the command line, then runs the launcher without the program name.
 */
#include "pc/launcher/launcher.h"
#include "platform/process.h"

int main(int argc, char** argv)
{
    PLAT_SetCommandLine(argc, argv);
    return LCH_Run(std::vector<std::string>(argv + 1, argv + argc));
}
