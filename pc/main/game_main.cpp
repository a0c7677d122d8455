#include "pc/app/startup.h"
#include "platform/dinput_script.h"
#include "platform/module.h"
#include "platform/process.h"
#include "platform/window.h"
#include "scripts/all/tables.h"

#include <string>

int main(int argc, char** argv)
{
    // A malformed input script ends the run before start-up writes anything.
    PLAT_LoadInputScript();
    PLAT_SetCommandLine(argc, argv);
    // The compiled scripts are in the registry before the AI globals start.
    scripts::InstallAllTables();
    std::string commandLine = GetCommandLineA();
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOW);
}
