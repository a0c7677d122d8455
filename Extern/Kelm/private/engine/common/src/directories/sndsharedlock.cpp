/*
 * Scoped lock: construction blocks on one process-wide, non-recursive mutex, destruction releases
 * it.
 */
#include "Extern/Kelm/private/engine/common/src/directories/sndsharedlock.h"

#include <mutex>

namespace
{
std::mutex g_sharedStateMutex;
}

SndSharedStateLock::SndSharedStateLock()
{
    g_sharedStateMutex.lock();
}

SndSharedStateLock::~SndSharedStateLock()
{
    g_sharedStateMutex.unlock();
}
