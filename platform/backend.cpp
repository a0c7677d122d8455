#include "platform/backend.h"

#include "platform/fatal.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
bool Always()
{
    return true;
}

void Nothing() {}

struct Registry
{
    std::mutex lock;
    std::vector<PLAT_BackendEntry> entries{{"headless", PLAT_BackendKind::Headless, Always, Nothing}};
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

bool FindEntry(const char* name, PLAT_BackendEntry* found)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    for (const PLAT_BackendEntry& entry : registry.entries)
    {
        if (std::strcmp(entry.name, name) == 0)
        {
            *found = entry;
            return true;
        }
    }
    return false;
}

std::string Choices()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    std::string names;
    for (const PLAT_BackendEntry& entry : registry.entries)
    {
        names += names.empty() ? "" : ", ";
        names += entry.name;
    }
    return names;
}
} // namespace

void PLAT_RegisterBackend(const PLAT_BackendEntry& entry)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.entries.push_back(entry);
}

bool PLAT_ParseBackend(const char* name, PLAT_BackendKind* kind)
{
    PLAT_BackendEntry entry{};
    if (!FindEntry(name && *name ? name : "headless", &entry))
    {
        return false;
    }
    *kind = entry.kind;
    return true;
}

PLAT_BackendKind PLAT_Backend()
{
    static const PLAT_BackendKind selected = []
    {
        const char* name = std::getenv("TVM_BACKEND");
        PLAT_BackendEntry entry{};
        if (!FindEntry(name && *name ? name : "headless", &entry) || !entry.available())
        {
            PLAT_Fatal("TVM_BACKEND=\"%s\" is not a backend (available: %s)", name, Choices().c_str());
        }
        entry.activate();
        return entry.kind;
    }();
    return selected;
}
