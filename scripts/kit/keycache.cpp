/*
 * Resolves archive keys through the engine, counting each attempt, failed ones included.
 */
#include "scripts/kit/keycache.h"

#include "engine/ai/airesolve.h"
#include "engine/world/engglobals.h"

namespace scripts
{
namespace
{
std::uint64_t g_fills = 0;
} // namespace

std::uint32_t ResolveChecked(const KeySpec& spec)
{
    ++g_fills;
    const std::uint32_t value = AI_ResolveKey(spec.type, spec.key);
    if (spec.type != 39 && spec.type != 40 && spec.type != 42)
    {
        return value;
    }
    const bool special = spec.key == kMainActor || spec.key == kSecondSlot ||
                         (ENG_UniverseInstance && value == ADDR32_FromPtr(ENG_UniverseInstance));
    // An answer equal to its key is no address: type 40 with key 500 answered by 500 gives 0,
    // while key 2 answered by 2 stays 2.
    if (!special && (value == kNotLoaded || value == spec.key))
    {
        return 0;
    }
    return value;
}

std::uint64_t KeyFillCount()
{
    return g_fills;
}

} // namespace scripts
