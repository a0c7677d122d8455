// The registry tables of the script subsystems. Each subsystem exposes one constant table of rows; a row
// carries a position only where the game's rules fix one. The installer places those rows first, then
// gives every other row, in table order, the lowest free position (the loader matches by key, so no
// other code depends on where a row lands).
#pragma once

#include "engine/ai/airegistry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace scripts
{

inline constexpr std::uint32_t kAnyPosition = 0xFFFFFFFFu;

struct Row
{
    std::uint32_t position;
    std::uint32_t key;
    AI_ScriptFn function;
};

using Table = std::span<const Row>;

// The rows with their positions, against the registry's filled positions as they are now. A fixed
// position taken twice (or already filled) and more rows than free positions are start-up faults.
std::vector<AI_ScriptRow> PlaceRows(std::span<const Table> tables);
// Places the rows and enters them in the registry.
void InstallTables(std::span<const Table> tables);

} // namespace scripts
