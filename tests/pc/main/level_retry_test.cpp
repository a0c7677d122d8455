// Retries in the demo level, played through the real launcher, headless over fixed frames, by scripted input:
// a death after the checkpoint and the game-over page's "Retry" put the level back as it was at the checkpoint,
// each time.
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/level_route_steps.h"
#include "tests/pc/main/menu_closer.h"
#include "tests/pc/main/object_lines.h"

#include "tools/demo/demoactor.h"
#include "tools/demo/demodisciple.h"
#include "tools/demo/demohorde.h"
#include "tools/demo/demoroute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace tvm_tools;

namespace level_retry_test
{
const std::string kActor = KeyText(kDemoActor);
const std::string kDoor = KeyText(kDemoRouteDoor);
const std::string kLever = KeyText(kDemoRouteLever);
const std::string kPickup = KeyText(kDemoRoutePickup);

struct Enemy
{
    const char* name;
    std::string copy;
};
const Enemy kEnemies[] = {{"the Disciple", CopyOf(KeyText(kDemoDiscipleTemplate))},
                          {"the Horde", CopyOf(KeyText(kDemoHordeTemplate))}};

// The new game's gates and each game-over page's (RETURN on its "Retry"), each once its page has faded in;
// between the two game-over pages, one that opens once no page has stood on top for a second (the first page
// gone).
std::vector<MenuGate> RetryGates()
{
    std::vector<MenuGate> gates = kNewGameGates;
    const std::vector<MenuGate> more = {{"P_GameOver", 63}, {nullptr, 3}, {"", 60}, {"P_GameOver", 63}, {nullptr, 3}};
    gates.insert(gates.end(), more.begin(), more.end());
    return gates;
}

bool Inside(const DumpedObject& line, const DemoRouteBox& box)
{
    return std::fabs(line.x - box.at.x) < box.half.x && std::fabs(line.y - box.at.y) < box.half.y;
}

// The level's objects in one frame, when the dump listed them all; an enemy lives when the frame lists it and
// not as the Disciple's dead body, which stays listed where it fell.
struct Level
{
    DumpedObject actor, door, lever, pickup;
    bool living[std::size(kEnemies)] = {};
};

std::optional<Level> LevelAt(const MenuRunFrames& frames, long frame)
{
    const std::optional<DumpedObject> actor = LineOf(frames, frame, kActor);
    const std::optional<DumpedObject> door = LineOf(frames, frame, kDoor);
    const std::optional<DumpedObject> lever = LineOf(frames, frame, kLever);
    const std::optional<DumpedObject> pickup = LineOf(frames, frame, kPickup);
    if (!actor || !door || !lever || !pickup)
    {
        return std::nullopt;
    }
    Level level{*actor, *door, *lever, *pickup};
    for (std::size_t e = 0; e < std::size(kEnemies); ++e)
    {
        const std::optional<DumpedObject> enemy = LineOf(frames, frame, kEnemies[e].copy);
        level.living[e] = enemy && !IsDiscipleDeadBody(enemy->action);
    }
    return level;
}

// The route's pad input to the doorway, the fight that kills the Disciple in the gallery and on south to the
// checkpoint; as he takes it, short of the save point, he turns back north and stands in the hazard until he
// dies; "Retry"; half a second after he is put back at the checkpoint he walks north into the hazard again,
// dies, and takes "Retry" again. Each retry puts him back at the checkpoint with the level as it was there:
// the door open and still, the lever at its limit, the pickup hovering or collected as it was, each enemy
// living there made again and one not living there (the Horde, whose sector lies beyond) not made; the second
// as the first. The checkpoint selects its world's variants, and the retries leave them selected. The game
// ends with status 0 and no error in its log.
TEST(LevelRetry, AfterTheCheckpointEachDeathAndRetryPutTheLevelBackAsItWasThere)
{
    GameFolder game(GameStart::Menu);
    MenuCloser closer(game,
                      std::vector<std::string>{"new_game.txt", "../level_route.input", "the_fight.txt",
                                               "retry_after_the_checkpoint.txt"},
                      RetryGates());
    LevelRouteSteps steps(LevelRouteSteps::Fight::Fought);
    long checkpointAt = -1, gameOverAt = -1, gameOverSince = -1;
    bool asked = false, standing = false;
    std::vector<long> backAt; // the frames a retry put him back in
    std::optional<DumpedObject> before;
    std::vector<std::string> opened;
    const auto open = [&](const char* gate)
    {
        std::ofstream{game.Path() / gate};
        opened.push_back(gate);
    };
    const auto isOpen = [&](const std::string& gate)
    { return std::find(opened.begin(), opened.end(), gate) != opened.end(); };
    // Frames watched after each retry; he goes north again four and a half seconds after the first, once his
    // start-up, which holds the input back four seconds, lets the stick move him.
    constexpr long kWatched = 240, kOnward = 270;
    const MenuRunFrames frames = RunThroughTheMenus(
        game, closer,
        [&](const MenuRunFrames& seen)
        {
            const auto page = seen.page.find(seen.last);
            const std::string onTop = page == seen.page.end() ? "" : page->second;
            gameOverAt = onTop == "P_GameOver" ? seen.last : gameOverAt;
            gameOverSince = onTop != "P_GameOver" ? -1 : gameOverSince < 0 ? seen.last : gameOverSince;
            standing = gameOverSince >= 0 && seen.last > gameOverSince + 600;
            if (standing)
            {
                return true;
            }
            // The save question would hold the game: the script does not answer it.
            asked = onTop == "P_MessageBox";
            if (asked)
            {
                return true;
            }
            const std::optional<DumpedObject> actor = LineOf(seen, seen.last, kActor);
            const std::optional<DumpedObject> door = LineOf(seen, seen.last, kDoor);
            if (!actor || !door)
            {
                return false;
            }
            const DumpedObject& a = *actor;
            const std::optional<DumpedObject> lever = LineOf(seen, seen.last, kLever);
            const std::optional<DumpedObject> disciple = LineOf(seen, seen.last, kEnemies[0].copy);
            if (const char* gate = steps.Next(a, lever ? &*lever : nullptr, &*door, disciple ? &*disciple : nullptr))
            {
                open(gate);
            }
            checkpointAt = checkpointAt < 0 && Inside(a, kDemoRouteCheckpointBox) ? seen.last : checkpointAt;
            // A retry moves him at once, farther than a frame's step: once a game-over page has come.
            if (before && gameOverAt > (backAt.empty() ? 0 : backAt.back()) && FlatDistance(*before, a) > 0.5f)
            {
                backAt.push_back(seen.last);
            }
            before = a;
            const bool inHazard = a.y >= kDemoRouteHazardBox.at.y - 0.5f;
            // Past the fight he runs on south; some way short of the checkpoint he slows to a walk, and as he
            // takes it he turns back north, short of the save point (which lies just past it).
            const float checkpointNorth = kDemoRouteCheckpointBox.at.y + kDemoRouteCheckpointBox.half.y;
            if (steps.Done() && !isOpen("slow") && a.y < checkpointNorth + 3.0f)
            {
                open("slow");
            }
            if (checkpointAt >= 0 && isOpen("slow") && !isOpen("northward"))
            {
                open("northward");
            }
            if (isOpen("northward") && backAt.empty() && !isOpen("stand") && inHazard)
            {
                open("stand");
            }
            if (backAt.size() == 1 && !isOpen("again") && seen.last >= backAt[0] + kOnward)
            {
                open("again");
            }
            if (isOpen("again") && backAt.size() == 1 && !isOpen("standagain") && inHazard)
            {
                open("standagain");
            }
            return backAt.size() >= 2 && seen.last >= backAt[1] + kWatched;
        },
        {kActor, kDoor, kLever, kPickup, kEnemies[0].copy, kEnemies[1].copy});
    SCOPED_TRACE(closer.Gates());
    SCOPED_TRACE(steps.Opened());
    ASSERT_GE(checkpointAt, 0) << "he never reached the checkpoint";
    ASSERT_FALSE(asked) << "he came into the save point, frame " << frames.last;
    ASSERT_FALSE(standing) << "the game-over page still stands ten seconds after \"Retry\", frame " << frames.last;
    ASSERT_TRUE(closer.Done()) << "the game-over pages never came";
    ASSERT_EQ(backAt.size(), 2u) << "a retry never put him back";

    // The level as the checkpoint found it: the door open, the lever at its limit, the pickup hovering or
    // collected (still over the second before), the Horde not yet made.
    const std::optional<Level> there = LevelAt(frames, checkpointAt);
    ASSERT_TRUE(there.has_value());
    const std::optional<Level> second = LevelAt(frames, checkpointAt - 60);
    ASSERT_TRUE(second.has_value());
    const auto still = [](const DumpedObject& a, const DumpedObject& b)
    { return FlatDistance(a, b) + std::fabs(a.z - b.z) < 1e-4f; };
    const bool collected = still(there->pickup, second->pickup);
    EXPECT_TRUE(LeverAtItsLimit(there->lever)) << "the lever not at its limit";
    EXPECT_FALSE(there->living[0]) << "the Disciple still up at the checkpoint";
    EXPECT_FALSE(there->living[1]) << "the Horde made before the checkpoint";

    // The world settings: none selected on the way, the checkpoint selects its world's variants (groups 100,
    // 200 and 400, each variant 1), and they stay selected through both retries' restores.
    const std::vector<std::string> checkpointVariants = {"100", "1", "200", "1", "400", "1"};
    const auto variantsAt = [&](long frame)
    {
        const auto found = frames.variants.find(frame);
        return found == frames.variants.end() ? std::vector<std::string>{} : found->second;
    };
    EXPECT_TRUE(variantsAt(checkpointAt - 60).empty()) << "variants selected before the checkpoint";
    long selectedAt = -1;
    for (long frame = checkpointAt; frame <= checkpointAt + 30 && selectedAt < 0; ++frame)
    {
        selectedAt = variantsAt(frame) == checkpointVariants ? frame : -1;
    }
    ASSERT_GE(selectedAt, 0) << "the checkpoint selected none of its world's variants";
    for (auto frame = frames.lines.lower_bound(selectedAt); frame != frames.lines.end(); ++frame)
    {
        EXPECT_EQ(variantsAt(frame->first), checkpointVariants) << "frame " << frame->first;
    }

    for (std::size_t retry = 0; retry < backAt.size(); ++retry)
    {
        SCOPED_TRACE("retry " + std::to_string(retry + 1));
        const long back = backAt[retry];
        // He died away from the checkpoint, north of it, where he went into the hazard.
        const std::optional<DumpedObject> died = LineOf(frames, back - 1, kActor);
        ASSERT_TRUE(died.has_value());
        EXPECT_GT(died->y, kDemoRouteCheckpointBox.at.y + kDemoRouteCheckpointBox.half.y + 2.0f)
            << "died at " << died->x << " " << died->y;
        bool made[std::size(kEnemies)] = {};
        for (long frame = back; frame < back + kWatched; ++frame)
        {
            const std::optional<Level> now = LevelAt(frames, frame);
            if (!now)
            {
                continue;
            }
            for (std::size_t e = 0; e < std::size(kEnemies); ++e)
            {
                made[e] = made[e] || now->living[e];
            }
            if (frame < back + 10)
            {
                continue;
            }
            // At the checkpoint's place from his first frames (later the Disciple may come and push him).
            if (frame <= back + 60)
            {
                EXPECT_LT(std::hypot(now->actor.x - kDemoRouteCheckpointBox.at.x,
                                     now->actor.y - kDemoRouteCheckpointBox.at.y),
                          0.5f)
                    << "frame " << frame << ": " << now->actor.x << " " << now->actor.y;
            }
            EXPECT_NEAR(now->door.z, there->door.z, 0.02f) << "the door not open as at the checkpoint, frame " << frame;
            EXPECT_NEAR(now->lever.ax, there->lever.ax, 1e-3f) << "frame " << frame;
            EXPECT_NEAR(now->lever.ay, there->lever.ay, 1e-3f) << "frame " << frame;
            if (const std::optional<DumpedObject> pickup = LineOf(frames, frame - 1, kPickup))
            {
                EXPECT_EQ(still(now->pickup, *pickup), collected)
                    << (collected ? "the pickup hovers again" : "the pickup no longer hovers") << ", frame " << frame;
            }
        }
        for (std::size_t e = 0; e < std::size(kEnemies); ++e)
        {
            EXPECT_EQ(made[e], there->living[e]) << kEnemies[e].name;
        }
    }
}

} // namespace level_retry_test
