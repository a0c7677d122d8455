// The sound library's lower layers as the library's start leaves them: the options of a folder and the
// thread layer, both mutexes released by the starting thread; and their stop, which holds the sound mutex
// while it ends the thread layer.
#pragma once

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/options/sndoptions.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"

#include <filesystem>

inline void SndStartLayers(const std::filesystem::path& folder)
{
    SND_fn_vSetSoftDirectory(folder.string().c_str());
    SND_fn_vLoadOptionsSnd();
    SND_fn_vInitThreadSnd();
    QuitCriticalSectionTool();
    SND_fn_vQuitCriticalSectionThreadSnd();
}

inline void SndStopLayers()
{
    SND_fn_vEnterCriticalSectionThreadSnd_();
    SND_fn_vDesInitThreadSnd();
}
