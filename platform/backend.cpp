/*
 * Keeps the list of backends and makes the process's single choice among them. Entries are added
 * under a lock; the first call of PLAT_CheckBackend or PLAT_Backend reads TVM_BACKEND, asks the
 * entry whether it can start and activates it, and later calls return that stored result. A
 * backend registered after that moment can be parsed by name but no longer selected.
 */
#include "platform/backend.h"

#include "platform/fatal.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
bool Always(std::string*)
{
    return true;
}

void Nothing() {}

struct Registry
{
    std::mutex lock;
    // FindEntry takes the first match, so a later entry called "headless" never replaces this one.
    std::vector<PLAT_BackendEntry> entries{{"headless", PLAT_BackendKind::Headless, Always, Nothing}};
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// Hands out a copy, so the entry's callbacks run after the lock is released.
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

// Only translates a name: it neither checks availability nor activates, and leaves kind untouched
// on failure.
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

namespace
{
// The choice, made once per process: a kind, or what stands in its way.
struct Selection
{
    PLAT_BackendKind kind = PLAT_BackendKind::Headless;
    std::string problem;
};

// The initialiser of the static runs once, even with several threads asking. The available and
// activate callbacks run inside it, so they must not ask for the selected backend themselves.
const Selection& Selected()
{
    static const Selection selection = []
    {
        Selection chosen;
        const char* value = std::getenv("TVM_BACKEND");
        const char* name = value && *value ? value : "headless";
        PLAT_BackendEntry entry{};
        std::string why;
        if (!FindEntry(name, &entry))
        {
            chosen.problem =
                std::string("TVM_BACKEND=\"") + name + "\" is not a backend (available: " + Choices() + ")";
        }
        else if (!entry.available(&why))
        {
            chosen.problem = std::string("TVM_BACKEND=\"") + name + "\" cannot start: " + why;
        }
        else
        {
            entry.activate();
            chosen.kind = entry.kind;
        }
        return chosen;
    }();
    return selection;
}
} // namespace

bool PLAT_CheckBackend(std::string* problem)
{
    const Selection& selection = Selected();
    *problem = selection.problem;
    return selection.problem.empty();
}

PLAT_BackendKind PLAT_Backend()
{
    const Selection& selection = Selected();
    // An empty problem is the sign of success; after a failure, kind still holds its default and
    // must not be used.
    if (!selection.problem.empty())
    {
        PLAT_Fatal("%s", selection.problem.c_str());
    }
    return selection.kind;
}
