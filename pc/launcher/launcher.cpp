#include "pc/launcher/launcher.h"

#include "pc/app/singleappmutex.h"
#include "pc/launcher/hardwareini.h"
#include "platform/files.h"
#include "platform/pathmodel.h"
#include "platform/process.h"
#include "platform/spawn.h"
#include "platform/sync.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// The launcher's own folder in the Windows form ("C:\...\folder"), without cutting a long path.
std::string OwnFolder()
{
    std::string path(MAX_PATH, '\0');
    for (;;)
    {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
        {
            return {};
        }
        if (length < path.size())
        {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
} // namespace

int LCH_Run(const std::vector<std::string>& arguments)
{
    HANDLE mutex = CreateMutexA(nullptr, TRUE, APP_LAUNCHER_MUTEX_NAME);
    const std::string folder = OwnFolder();
    std::string nativeFolder;
    std::string nativeGame;
    const std::string game = folder + '\\' + LCH_GAME_PROGRAM;
    if (folder.empty() || !PLAT_ToNativePath(folder.c_str(), nativeFolder) ||
        !PLAT_ToNativePath(game.c_str(), nativeGame) ||
        GetFileAttributesA(game.c_str()) == INVALID_FILE_ATTRIBUTES)
    {
        std::fprintf(stderr, "TalvanOfMeravo: the game program %s is missing\n", game.c_str());
        if (mutex)
        {
            CloseHandle(mutex);
        }
        return 1;
    }
    const std::string hardwareIni = folder + '\\' + LCH_HARDWARE_INI;
    if (GetFileAttributesA(hardwareIni.c_str()) == INVALID_FILE_ATTRIBUTES)
    {
        LCH_WriteDefaultHardwareIni(hardwareIni.c_str());
    }
    const int status = PLAT_RunProgram(nativeGame, arguments, nativeFolder);
    if (status < 0)
    {
        std::fprintf(stderr, "TalvanOfMeravo: cannot start %s: %s\n", nativeGame.c_str(),
                     std::strerror(errno));
    }
    if (mutex)
    {
        CloseHandle(mutex);
    }
    return status < 0 ? 1 : status;
}
