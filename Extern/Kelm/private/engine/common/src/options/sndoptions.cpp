/*
 * Finds the options file in the data folder, reads and writes its keys, and loads a debugging
 * library when an option asks for it. SND_fn_vLoadOptionsSnd has to run first, because it builds
 * the path that the other calls share through g_options. While that path is empty, reads answer
 * "None" and writes fail with a report.
 */
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/options/sndsystem.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"
#include "platform/inifile.h"
#include "platform/library.h"

#include <cstdio>
#include <string>

namespace
{
constexpr std::size_t kPathSize = 256;

struct OptionsState
{
    char dataFolder[kPathSize] = {};
    char path[kPathSize] = {};
    bool debugging = false;
    HMODULE debugModule = nullptr;
};

OptionsState g_options;

// Data folder + separator + name, or empty when it would not fit: a cut path would name another file.
void JoinPath(char (&out)[kPathSize], const char* folder, const char* name)
{
    const std::string joined = std::string(folder) + "\\" + name;
    // The length must leave room for the terminator: 255 characters fit, 256 give an empty path.
    std::snprintf(out, sizeof out, "%s", joined.size() < kPathSize ? joined.c_str() : "");
}
}

const char* SND_OptionsPath()
{
    return g_options.path;
}

extern "C" void SND_fn_vLoadOptionsSnd()
{
    std::snprintf(g_options.dataFolder, sizeof g_options.dataFolder, "%s", SND_fn_szGetSoftDirectory());
    JoinPath(g_options.path, g_options.dataFolder, "KELM.INI");
    if (!SND_fn_bTestSnd_Win32())
    {
        SND_fn_vDisplayErrorEx(4, "Windows needed", 3);
    }
    char value[kPathSize];
    // Needs the path set above. The buffer is always filled, with "None" when the key is missing,
    // so the comparison below has text to read.
    SND_fn_bGetOptions("Options", "SUPERVISATER_ON_OFF", value, sizeof value);
    if (SND_fn_lStriCmp(value, "ON") == 0)
    {
        g_options.debugging = true;
    }
    if (!g_options.debugging)
    {
        return;
    }
    char library[kPathSize];
    JoinPath(library, g_options.dataFolder, "SNDdbgV.DLL");
    // An empty path skips the load and ends in the same report as a library that cannot be loaded.
    g_options.debugModule = library[0] ? LoadLibraryA(library) : nullptr;
    if (!g_options.debugModule)
    {
        SND_fn_vDisplayError(17, library);
    }
}

extern "C" std::int32_t SND_fn_bGetOptions(const char* section, const char* key, char* buffer, std::uint32_t size)
{
    if (!buffer || size == 0)
    {
        return 0;
    }
    if (g_options.path[0])
    {
        GetPrivateProfileStringA(section, key, "None", buffer, size, g_options.path);
    }
    else
    {
        SND_fn_vStrncpy(buffer, "None", size);
    }
    // A key whose stored text is "None" cannot be told from a missing one.
    return SND_fn_lStriCmp(buffer, "None") != 0;
}

extern "C" std::int32_t SND_fn_vSetOptions(const char* section, const char* key, const char* text)
{
    const BOOL written = g_options.path[0] && WritePrivateProfileStringA(section, key, text, g_options.path);
    if (!written)
    {
        SND_fn_vDisplayError(8, "Cannot change options in KELM.INI (check if file has write access).");
    }
    return written ? 1 : 0;
}

extern "C" void* SND_fn_vGetHModuleDbg()
{
    return g_options.debugModule;
}

extern "C" void SND_fn_vUnLoadDebugLibSnd()
{
    if (g_options.debugModule)
    {
        FreeLibrary(g_options.debugModule);
        // Cleared so that a second call does not free the module twice.
        g_options.debugModule = nullptr;
    }
}
