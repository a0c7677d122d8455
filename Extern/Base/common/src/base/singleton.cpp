#include "Extern/Base/common/src/base/singleton.h"

#include "Extern/Base/common/src/base/messagebox.h"
#include "Extern/Base/common/src/base/text.h"

namespace
{
// Cleared when the lock is deleted at exit; the lock object itself is never touched after that.
constinit std::atomic<CRITICAL_SECTION*> g_instanceLock{nullptr};

struct InstanceLock
{
    CRITICAL_SECTION section;

    InstanceLock()
    {
        InitializeCriticalSection(&section);
        g_instanceLock.store(&section, std::memory_order_release);
    }
    ~InstanceLock()
    {
        g_instanceLock.store(nullptr, std::memory_order_release);
        DeleteCriticalSection(&section);
    }
};
} // namespace

CRITICAL_SECTION* InstanceManager::GetInstance()
{
    // A function-local static: the first call may come from any thread during static initialisation.
    static InstanceLock lock;
    CRITICAL_SECTION* section = g_instanceLock.load(std::memory_order_acquire);
    if (!section)
    {
        BASE_ShowDeadSingleton("InstanceManager");
    }
    return section;
}

void BASE_ShowDeadSingleton(const char* className)
{
    char text[512];
    cvn::FormatText(
        text, sizeof text,
        "The program is trying to get the singleton instance for class %s but the instance is NULL. "
        "Probably that you are trying to access it after it has been deinitialized!!!\nThe program "
        "will crash shortly!",
        className);
    cvn::ShowMessageBox(cvn::kButtonsOk, "FATAL SINGLETON ERROR", text);
}
