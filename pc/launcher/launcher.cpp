/*
 * Checks that the game can run from its folder, then runs it and passes on its exit status. The
 * path and runtime folder checks come before the mutex is created, so their early returns have
 * nothing to close. Paths are used in two forms: the Windows form for the file calls, the native
 * form for starting the program.
 */
#include "pc/launcher/launcher.h"

#include "pc/app/singleappmutex.h"
#include "pc/launcher/hardwareini.h"
#include "platform/files.h"
#include "platform/named_object.h"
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
    const std::string path = PLAT_ModuleFileName();
    const std::size_t slash = path.rfind('\\');
    // The folder carries no trailing separator: "C:\games\tvm\run.exe" gives "C:\games\tvm". An
    // empty result makes LCH_Run report the game as missing.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
} // namespace

int LCH_Run(const std::vector<std::string>& arguments)
{
    PLAT_InstallSignalForwarding();
    // Windows paths read a backslash as a separator: the game could not name its own files.
    const std::string native = PLAT_ModuleNativePath();
    // The error code is read at once, before another call can replace it. An empty path with a
    // different error goes on to the later checks.
    if (native.empty() && GetLastError() == ERROR_FILENAME_EXCED_RANGE)
    {
        std::fprintf(stderr, "TalvanOfMeravo: the game cannot run from its folder: the folder's path is longer "
                             "than the system allows (4095 bytes); move the game to a shorter path\n");
        return 1;
    }
    if (native.find('\\') != std::string::npos)
    {
        std::fprintf(stderr,
                     "TalvanOfMeravo: the game cannot run from %s: a folder name holds a backslash; rename "
                     "the folder\n",
                     native.substr(0, native.rfind('/')).c_str());
        return 1;
    }
    // Made absolute here, once, so that the game (started in another folder) reaches the same folder.
    PLAT_MakeRuntimeDirectoryAbsolute();
    const PLAT_RuntimeFolderCheck runtime = PLAT_CheckRuntimeDirectory();
    if (!runtime.problem.empty())
    {
        std::fprintf(stderr, "TalvanOfMeravo: the runtime folder %s cannot be used: %s\n", runtime.folder.c_str(),
                     runtime.problem.c_str());
        return 1;
    }
    // Created before the game starts, because the game looks for it, and kept open until the game
    // has ended. A null handle does not stop the start.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, APP_LAUNCHER_MUTEX_NAME);
    const std::string folder = OwnFolder();
    std::string nativeFolder;
    std::string nativeGame;
    const std::string game = folder + '\\' + LCH_GAME_PROGRAM;
    if (folder.empty() || !PLAT_ToNativePath(folder.c_str(), nativeFolder) ||
        !PLAT_ToNativePath(game.c_str(), nativeGame) || GetFileAttributesA(game.c_str()) == INVALID_FILE_ATTRIBUTES)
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
        // A failed write is not fatal: the game is started all the same.
        LCH_WriteDefaultHardwareIni(hardwareIni.c_str());
    }
    const int status = PLAT_RunProgram(nativeGame, arguments, nativeFolder, true);
    if (status < 0)
    {
        std::fprintf(stderr, "TalvanOfMeravo: cannot start %s: %s\n", nativeGame.c_str(), std::strerror(errno));
    }
    if (mutex)
    {
        CloseHandle(mutex);
    }
    return status < 0 ? 1 : status;
}
