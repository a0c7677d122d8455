// The demo data set: the smallest set of data files with which the game starts, runs its loop and shuts
// down. Written by the project's own archive writers; nothing of it is kept in the repository.
#pragma once

#include "scripts/camera/universe_model.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "tools/ai/aiwriter.h"
#include "tools/archive/bigwriter.h"
#include "tools/archive/namedwriter.h"
#include "tools/demo/startworld.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

namespace tvm_tools
{

// "tvm4pclocal.dat": language, region, the version line and the safe-mode question.
std::string DemoLocalSettingsText();
// "TVMData.BF": the local settings.
NamedArchive DemoDataArchive();
// The universe: the compiled Universe model (scripts/camera/universe_model.h), its instance under the
// game-state key, which the scripts resolve to the universe.
inline constexpr uint32_t kDemoUniverseKey = 0xCC00008E;
// The ints the managers raise in the universe, in offset order: the fight manager ready, the actor
// manager ready, the combat manager present, the camera manager present and the interface object present.
struct DemoUniverseFlag
{
    const char* name;
    uint32_t offset;
};
inline constexpr DemoUniverseFlag kDemoUniverseFlags[] = {
    {"FightManagerReady", scripts::Enemies_FightManager::kUniverseReady.offset},
    {"ActorManagerReady", scripts::Actor_Manager::kUniverseReady.offset},
    {"CombatManagerPresent",
     scripts::CrossOf<std::int32_t>(scripts::Combat_Manager::kWrites, "CombatManagerPresent").offset},
    {"CamManagerPresent", scripts::Universe::kCamManagerPresent.offset},
    {"GlobalPresent", scripts::Universe::kGlobalPresent.offset}};
static_assert(std::is_sorted(std::begin(kDemoUniverseFlags), std::end(kDemoUniverseFlags),
                             [](const DemoUniverseFlag& a, const DemoUniverseFlag& b) { return a.offset < b.offset; }));
// "Talvan.bf": the description record, the worlds (startworld.h) with the start list's worlds given and the
// universe's AI files (instance, model, variables and its function without nodes, as direct items).
BigArchive DemoEngineArchive(const std::vector<uint32_t>& startWorlds = DemoMenuStart());

// Writes into the folder (made when missing): "TVMData.BF", "Talvan.bf", the four sound archive files
// "Sound/Sound.BIG", "Sound/Sound.FAT" (the demo's sound project, demosound.h), "Sound/SoundLocal.BIG" and
// "Sound/SoundLocal.FAT" (empty), "Hardware.INI", the three menu packages in "Menu" and the empty profile
// folder "TVMSBProfiles". The start list names the worlds given: the game's start, or the level's worlds
// for runs that begin in the level. Throws std::runtime_error when a file cannot be written.
void WriteDemoDataSet(const std::filesystem::path& folder, const std::vector<uint32_t>& startWorlds = DemoMenuStart());

} // namespace tvm_tools
