#include "platform/backend.h"

#include "platform/fatal.h"

#include <cstdlib>
#include <cstring>

namespace
{
struct BackendName
{
    const char* name;
    PLAT_BackendKind kind;
};
constexpr BackendName kBackends[] = {{"headless", PLAT_BackendKind::Headless}};
} // namespace

bool PLAT_ParseBackend(const char* name, PLAT_BackendKind* kind)
{
    if (!name || !*name)
    {
        *kind = PLAT_BackendKind::Headless;
        return true;
    }
    for (const BackendName& entry : kBackends)
    {
        if (std::strcmp(entry.name, name) == 0)
        {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

PLAT_BackendKind PLAT_Backend()
{
    static const PLAT_BackendKind selected = []
    {
        const char* name = std::getenv("TVM_BACKEND");
        PLAT_BackendKind kind{};
        if (!PLAT_ParseBackend(name, &kind))
        {
            PLAT_Fatal("TVM_BACKEND=\"%s\" is not a backend (available: headless)", name);
        }
        return kind;
    }();
    return selected;
}
