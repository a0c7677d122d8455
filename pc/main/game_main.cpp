#include "pc/app/startup.h"
#include "platform/module.h"
#include "platform/process.h"
#include "platform/window.h"

#include <string>

int main(int argc, char** argv)
{
    PLAT_SetCommandLine(argc, argv);
    std::string commandLine = GetCommandLineA();
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOW);
}
