#include "platform/handle.h"

#include <mutex>
#include <unordered_set>

namespace
{
struct LiveHandles
{
    std::mutex lock;
    std::unordered_set<const KernelObject*> objects;
};

// Never destroyed: handles may still be closed by destructors that run at exit.
LiveHandles& Live()
{
    static LiveHandles* live = new LiveHandles;
    return *live;
}
} // namespace

KernelObject::KernelObject()
{
    LiveHandles& live = Live();
    std::lock_guard guard(live.lock);
    live.objects.insert(this);
}

KernelObject::~KernelObject()
{
    LiveHandles& live = Live();
    std::lock_guard guard(live.lock);
    live.objects.erase(this);
}

bool PLAT_IsLiveHandle(HANDLE handle)
{
    LiveHandles& live = Live();
    std::lock_guard guard(live.lock);
    return live.objects.count(handle) != 0;
}

std::size_t PLAT_LiveHandleCount()
{
    LiveHandles& live = Live();
    std::lock_guard guard(live.lock);
    return live.objects.size();
}

BOOL CloseHandle(HANDLE handle)
{
    if (handle == PLAT_CURRENT_THREAD_HANDLE)
    {
        return TRUE;
    }
    {
        // Taken off the list before the delete, so two closes of one handle cannot both delete it.
        LiveHandles& live = Live();
        std::lock_guard guard(live.lock);
        if (live.objects.erase(handle) == 0)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    delete handle;
    return TRUE;
}
