/*
 * Assigns a registry position to each script row and hands the finished list to the registry in
 * one call. PlaceRows walks the tables twice, fixed positions first, so that a row without a
 * position cannot take one that a later table asks for. The taken array carries what the registry
 * and the first pass occupy into the second.
 */
#include "scripts/kit/registration.h"

#include "platform/fatal.h"

namespace scripts
{

std::vector<AI_ScriptRow> PlaceRows(std::span<const Table> tables)
{
    // By slot: the game's positions first, then the extra ones, which rows without a position take once
    // the game's are full.
    bool taken[AI_kScriptSlots] = {};
    for (int slot = 0; slot < AI_kScriptSlots; ++slot)
    {
        taken[slot] = AI_Registry[AI_ScriptSlotPosition(slot)].fn.script != nullptr;
    }
    std::vector<AI_ScriptRow> placed;
    for (const Table& table : tables)
    {
        for (const Row& row : table)
        {
            if (row.position == kAnyPosition)
            {
                continue;
            }
            if (row.position >= AI_kScriptPositions)
            {
                PLAT_Fatal("script tables: position %u outside 0-1036 (key 0x%08x)", row.position, row.key);
            }
            if (taken[row.position])
            {
                PLAT_Fatal("script tables: position %u given twice (key 0x%08x)", row.position, row.key);
            }
            // A position indexes taken directly, so the game's positions must be the first slots,
            // under the same numbers.
            taken[row.position] = true;
            placed.push_back({row.position, row.key, row.function});
        }
    }
    // Never goes back, not even between tables: with slots 0 and 2 taken, the free rows get 1, 3,
    // 4.
    std::uint32_t next = 0;
    for (const Table& table : tables)
    {
        for (const Row& row : table)
        {
            if (row.position != kAnyPosition)
            {
                continue;
            }
            while (next < AI_kScriptSlots && taken[next])
            {
                ++next;
            }
            if (next == AI_kScriptSlots)
            {
                PLAT_Fatal("script tables: more rows than %d positions (key 0x%08x)", AI_kScriptSlots, row.key);
            }
            taken[next] = true;
            // next counts slots, so it is turned into the registry's position before it is stored.
            placed.push_back(
                {static_cast<std::uint32_t>(AI_ScriptSlotPosition(static_cast<int>(next))), row.key, row.function});
        }
    }
    return placed;
}

void InstallTables(std::span<const Table> tables)
{
    const std::vector<AI_ScriptRow> rows = PlaceRows(tables);
    AI_InstallScripts(rows.data(), rows.size());
}

} // namespace scripts
