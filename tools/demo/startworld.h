// The demo data's worlds: the world-list key table under both keys, the world table's lists (the start
// list, the main menu's, the level's and the route's), the menu's two worlds (demomenuworld.h), two worlds (the main
// one last) with their bins, objects in a hierarchy, a dynamic object with a pair list, a hidden object, two objects
// linked in a network, the collision side of a small room with its navigation grid, a prop with an AI instance of its
// own, and the main world's and the common text lists with an English block. Written with the world writers.
#pragma once

#include "scripts/camera/universe_model.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

// The start list is the one the universe loads at its first turn; the main menu's list is the one the start
// asks for; the level's the one the main menu's "New game" goes to, whose one world sends the game on to the
// route's list, entered in the world below. The game forces the player's fights on the New-game list, which
// the demo's player cannot take (his draws are placeholders that never draw the sword), so the route has a
// list of its own.
inline constexpr uint32_t kDemoStartList = static_cast<uint32_t>(scripts::Universe::kStartWorldList);
inline constexpr uint32_t kDemoMainMenuList = static_cast<uint32_t>(scripts::Universe::kMainMenuWorldList);
inline constexpr uint32_t kDemoLevelList = 0x4D07964B;
inline constexpr uint32_t kDemoNewGameWorld = 0x0E004D10;
inline constexpr uint32_t kDemoRouteList = 0x0E004D00;
inline constexpr uint32_t kDemoLevelEntryWorld = 0x2B08277A;
// A second world list after it, which nothing loads: the progress gate's windows end there.
inline constexpr uint32_t kDemoLaterList = 0x0E000003;
inline constexpr uint32_t kDemoFirstWorld = 0x0E000001;
inline constexpr uint32_t kDemoMainWorld = 0x0E000002;
// The common text list's key (the engine's fixed key).
inline constexpr uint32_t kDemoCommonTextList = 0x3E000001;

// The demo room's worlds: the first world and the main one, last.
std::vector<uint32_t> DemoRoomWorlds();
// The worlds of the route's list.
std::vector<uint32_t> DemoLevelWorlds();
// The game's start: the menu's start world, which asks for the main menu.
std::vector<uint32_t> DemoMenuStart();

// The start list names the given worlds (by default the game's start).
WorldArchive DemoStartWorld(const std::vector<uint32_t>& startWorlds = DemoMenuStart());

} // namespace tvm_tools
