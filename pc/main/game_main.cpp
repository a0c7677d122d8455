#include "pc/app/winmain.h"
#include "platform/process.h"

int main(int argc, char** argv)
{
    PLAT_SetCommandLine(argc, argv);
    return static_cast<int>(APP_RunWinMain());
}
