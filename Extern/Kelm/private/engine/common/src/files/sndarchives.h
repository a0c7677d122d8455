// The two sound archives, "sound/sound" and its localised companion "sound/soundlocal", opened together on
// first need; a failure to open them is remembered and never retried. Whether loose files are looked for
// at all is the shell's archive-only flag, which it hands down through a hook.
#pragma once

#include <cstdint>

struct SND_Disk;

struct SndFileHooks
{
    // The shell's archive-only flag; left NULL it reads 1 (the flag's value before the shell's start-up
    // checks its archives).
    std::int32_t (*archiveOnly)();
};

void SND_SetFileHooks(const SndFileHooks& hooks);
bool SND_IsArchiveOnly();

// True when both archives are open (opening them now if neither is and no earlier attempt failed).
bool SND_OpenSoundArchives();
// NULL while the archives are not open.
SND_Disk* SND_GetMainSoundArchive();
SND_Disk* SND_GetLocalSoundArchive();
// Closes the archives and forgets an earlier failure; every file of them must be closed first.
void SND_CloseSoundArchives();
