/*
 * Keeps one global pair of archives and the shell's hook. The pair is opened by the first caller
 * that needs it, and the getters lend pointers that stay valid until the archives are closed.
 */
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"

#include "Extern/Base/common/src/base/exception.h"
#include "engine/loading/snddisk.h"

#include <cstdio>
#include <memory>

namespace
{
constexpr const char* kMainArchive = "sound/sound";

struct ArchiveSet
{
    SndFileHooks hooks{};
    std::unique_ptr<SND_Disk> main;
    std::unique_ptr<SND_Disk> local;
    bool failed = false;
};

ArchiveSet g_archives;
}

void SND_SetFileHooks(const SndFileHooks& hooks)
{
    g_archives.hooks = hooks;
}

bool SND_IsArchiveOnly()
{
    return !g_archives.hooks.archiveOnly || g_archives.hooks.archiveOnly() != 0;
}

bool SND_OpenSoundArchives()
{
    // Both pointers are set together, so testing one is enough.
    if (g_archives.main)
    {
        return true;
    }
    if (g_archives.failed)
    {
        return false;
    }
    char localName[64];
    std::snprintf(localName, sizeof localName, "%s%s", kMainArchive, "local");
    // Opened into locals: if the second open throws, the first object is released and the globals
    // still hold no half-open pair.
    auto main = std::make_unique<SND_Disk>();
    auto local = std::make_unique<SND_Disk>();
    try
    {
        SND_Disk_Open(main.get(), kMainArchive);
        SND_Disk_Open(local.get(), localName);
    }
    catch (const cvn::FileException&)
    {
        // Later calls return false at once until SND_CloseSoundArchives clears this.
        g_archives.failed = true;
        return false;
    }
    g_archives.main = std::move(main);
    g_archives.local = std::move(local);
    return true;
}

SND_Disk* SND_GetMainSoundArchive()
{
    return g_archives.main.get();
}

SND_Disk* SND_GetLocalSoundArchive()
{
    return g_archives.local.get();
}

void SND_CloseSoundArchives()
{
    g_archives.main.reset();
    g_archives.local.reset();
    g_archives.failed = false;
}
