/*
 * Holds one non-recursive mutex for each lock object's lifetime, so a thread must not nest two.
 */
#include "Extern/Kelm/private/engine/common/src/directories/snddirlock.h"

#include <mutex>

namespace
{
std::mutex g_directoryMutex;
}

SndDirectoryLock::SndDirectoryLock()
{
    g_directoryMutex.lock();
}

SndDirectoryLock::~SndDirectoryLock()
{
    g_directoryMutex.unlock();
}
