// The save at the level's checkpoint and "Load game" from the main menu, played through the real launcher,
// headless over fixed frames, by scripted input: a first run makes the profile, starts a new game, walks the
// level's route to the save point and answers the save pages; a second run in the same folder picks the
// profile, loads the saved game and shows the level as it was at the save.
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/level_route_steps.h"
#include "tests/pc/main/menu_closer.h"
#include "tests/pc/main/object_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/profile_bytes.h"

#include "scripts/camera/universe_model.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demodisciple.h"
#include "tools/demo/demohorde.h"
#include "tools/demo/demoroute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace tvm_tools;

namespace
{
constexpr std::size_t kHeaderBytes = 40;
constexpr std::size_t kBlockBytes = 51740;
// The block's two record tables, each a byte size and its slots: short records, and the extended ones that
// also hold vectors (a lever's angles).
struct RecordTable
{
    std::size_t sizeAt, slotsAt, slot;
};
constexpr RecordTable kShortRecords{132, 140, 12}, kExtendedRecords{136, 48140, 36};
constexpr std::uint8_t kCommitted = 0x02, kIntSet = 0x20, kShortSet = 0x40;

// The save point's answers after the new game's, each once its page has faded in: UP to the question's
// "Yes" and RETURN, RETURN on the save page's new-save row, RETURN on the result's box.
std::vector<MenuGate> SaveGates()
{
    std::vector<MenuGate> gates = kNewGameGates;
    const std::vector<MenuGate> answers = {{"P_MessageBox", 63}, {nullptr, 3}, {nullptr, 10},        {nullptr, 3},
                                           {"P_SaveGame", 63},   {nullptr, 3}, {"P_MessageBox", 63}, {nullptr, 3}};
    gates.insert(gates.end(), answers.begin(), answers.end());
    return gates;
}

// The second run: RETURN on the profile list's one profile; RETURN on the main menu's "Load game", where a
// profile with saves starts; RETURN on the load page's one save.
const std::vector<MenuGate> kLoadGates = {{"P_ProfileMenu", 63},   {nullptr, 3}, {"P_MainMenu", 63}, {nullptr, 3},
                                          {"P_LoadSavedGame", 63}, {nullptr, 3}};

// The objects the rows follow.
const std::string kActor = KeyText(kDemoActor);
const std::string kDoor = KeyText(kDemoRouteDoor);
const std::string kLever = KeyText(kDemoRouteLever);

// The two enemies: the spawner whose record holds their counts, and the name their copies are kept under.
struct Enemy
{
    const char* name;
    std::uint32_t spawner;
    std::string copy;
};
const Enemy kEnemies[] = {{"the Disciple", kDemoRouteDiscipleSpawner, CopyOf(KeyText(kDemoDiscipleTemplate))},
                          {"the Horde", kDemoRouteHordeSpawner, CopyOf(KeyText(kDemoHordeTemplate))}};

// The first frame of the level's save question: the first message box after the level came.
long SaveQuestionFrame(const MenuRunFrames& frames)
{
    const auto level = std::find_if(frames.lines.begin(), frames.lines.end(),
                                    [](const auto& frame) { return frame.second.count(kDoor) != 0; });
    if (level == frames.lines.end())
    {
        return -1;
    }
    for (auto at = frames.page.lower_bound(level->first); at != frames.page.end(); ++at)
    {
        if (at->second == "P_MessageBox")
        {
            return at->first;
        }
    }
    return -1;
}

// Whether the enemy lived in the last frame before the given one that lists the player (the frames of the
// pause before a question may list neither): listed there, and not as the Disciple's dead body, which stays
// listed where it fell.
bool LivingBefore(const MenuRunFrames& frames, long frame, const std::string& key)
{
    for (auto at = std::make_reverse_iterator(frames.lines.lower_bound(frame)); at != frames.lines.rend(); ++at)
    {
        if (at->second.count(kActor) != 0)
        {
            const std::optional<DumpedObject> line = LineOf(frames, at->first, key);
            return line && !IsDiscipleDeadBody(line->action);
        }
    }
    return false;
}

// The profile's folder under the profiles' folder, in whatever letter case the typed name reached it.
std::optional<std::filesystem::path> ProfileFolder(const GameFolder& game, const std::string& name)
{
    for (const auto& entry : std::filesystem::directory_iterator(game.Path() / "TVMSBProfiles"))
    {
        std::string folder = entry.path().filename().string();
        std::transform(folder.begin(), folder.end(), folder.begin(), [](unsigned char c) { return std::tolower(c); });
        if (folder == name)
        {
            return entry.path();
        }
    }
    return std::nullopt;
}

std::uint32_t WordAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

// A stored record of the saved game's block: its flags, byte, 16-bit and integer values.
struct StoredRecord
{
    std::uint8_t flags = 0, byte = 0;
    std::uint16_t shortValue = 0;
    std::uint32_t value = 0;
};

std::optional<StoredRecord> RecordOf(const std::string& block, std::uint32_t key)
{
    for (const RecordTable& table : {kShortRecords, kExtendedRecords})
    {
        const std::size_t count = WordAt(block, table.sizeAt) / table.slot;
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::size_t at = table.slotsAt + i * table.slot;
            if (WordAt(block, at) == key)
            {
                StoredRecord record;
                record.flags = static_cast<std::uint8_t>(block[at + 4]);
                record.byte = static_cast<std::uint8_t>(block[at + 5]);
                std::memcpy(&record.shortValue, block.data() + at + 6, 2);
                record.value = WordAt(block, at + 8);
                return record;
            }
        }
    }
    return std::nullopt;
}
} // namespace

// The first run goes from the profile page into a new game and along the level's route (the pad input the
// level's own row plays) to the save point past the checkpoint, where the game pauses under the save question;
// "Yes", the new-save row and the result's box write the profile's first save, and the game goes on. The file
// is "Save0.SAV" in the profile's folder: the header's magic, place (the save point's location 1), size and
// check, and a block whose records hold what the door, the lever and the spawners saved at the checkpoint. The
// second run, in the same folder, picks the profile, takes "Load game" and the save: the level comes back with
// the player at the checkpoint, the door open, the lever at its limit, and each enemy living at the save made
// again while one dead at the save, or not yet made, is not. Both end with status 0 and no error in the log.
TEST(SaveRoad, TheCheckpointSaveLoadsFromTheMainMenuWithTheLevelAsItWas)
{
    GameFolder game(GameStart::Menu);
    float shutDoor = 0.0f;
    // Which enemies the dump listed living as the save question came up (the game pauses under it).
    std::vector<bool> livingAtTheSave;
    // The first run: the route's gates open as the dump shows the player there, once the level is in.
    {
        MenuCloser closer(
            game, std::vector<std::string>{"new_game.txt", "../level_route.input", "the_fight.txt", "save_answers.txt"},
            SaveGates());
        LevelRouteSteps steps(LevelRouteSteps::Fight::Fought);
        long answered = -1;
        const MenuRunFrames frames = RunThroughTheMenus(
            game, closer,
            [&](const MenuRunFrames& seen)
            {
                const std::optional<DumpedObject> door = LineOf(seen, seen.last, kDoor);
                const std::optional<DumpedObject> actor = LineOf(seen, seen.last, kActor);
                if (door && actor)
                {
                    const std::optional<DumpedObject> lever = LineOf(seen, seen.last, kLever);
                    const std::optional<DumpedObject> disciple = LineOf(seen, seen.last, kEnemies[0].copy);
                    if (const char* gate =
                            steps.Next(*actor, lever ? &*lever : nullptr, &*door, disciple ? &*disciple : nullptr))
                    {
                        std::ofstream{game.Path() / gate};
                    }
                }
                answered = answered < 0 && closer.Done() ? seen.last : answered;
                // Three seconds after the last answer the game has gone on.
                return answered >= 0 && seen.last > answered + 180;
            },
            {kActor, kDoor, kLever, kEnemies[0].copy, kEnemies[1].copy});
        SCOPED_TRACE(closer.Gates());
        SCOPED_TRACE(steps.Opened());
        const long asked = SaveQuestionFrame(frames);
        ASSERT_GE(asked, 0) << "the save question never came up";
        for (const Enemy& enemy : kEnemies)
        {
            livingAtTheSave.push_back(LivingBefore(frames, asked, enemy.copy));
        }
        for (const auto& [frame, lines] : frames.lines)
        {
            if (lines.count(kDoor) != 0)
            {
                shutDoor = LineOf(frames, frame, kDoor)->z;
                break;
            }
        }
        ASSERT_TRUE(steps.Done()) << "the route stopped before the save point";
        ASSERT_TRUE(closer.Done()) << "the save pages never came up";
        // After the answers no page stays open and the game runs again: the player goes on south.
        EXPECT_EQ(frames.page.count(frames.last), 0u);
        const std::optional<DumpedObject> after = LineOf(frames, frames.last, kActor);
        ASSERT_TRUE(after.has_value());
        EXPECT_LT(after->y, kDemoRouteSaveBox.at.y - kDemoRouteSaveBox.half.y) << "he never went on after the save";
    }

    const std::optional<std::filesystem::path> profile = ProfileFolder(game, "ann");
    ASSERT_TRUE(profile.has_value()) << "no profile made";
    ASSERT_TRUE(std::filesystem::exists(*profile / "Save0.SAV")) << "no save in " << *profile;
    const std::string bytes = TEST_ReadFile(*profile / "Save0.SAV");
    ASSERT_EQ(bytes.size(), kHeaderBytes + kBlockBytes);
    EXPECT_EQ(bytes.substr(0, 4), "SAV4");
    EXPECT_EQ(WordAt(bytes, 4), 1u) << "the place: the save point's location";
    EXPECT_EQ(WordAt(bytes, 36), kBlockBytes);
    const std::string block = bytes.substr(kHeaderBytes);
    EXPECT_EQ(WordAt(bytes, 32), ProfileCheck(block));
    EXPECT_EQ(WordAt(block, 0) & 63, 1u) << "the save kind: the location";
    EXPECT_EQ(WordAt(block, 12), 0x00080064u);
    // The universe's first saved word is the last checkpoint taken, which the load goes back to.
    EXPECT_EQ(WordAt(block, 32), kDemoRouteCheckpointWorld);
    // The checkpoint's world, which the world-list key table names, is the world it made current; nothing
    // made a checkpoint object, which says none.
    EXPECT_EQ(WordAt(block, 36), kDemoRouteCheckpointWorld) << "the checkpoint world";
    EXPECT_EQ(WordAt(block, 56), 0xFFFFFFFFu) << "the checkpoint object";
    for (const RecordTable& table : {kShortRecords, kExtendedRecords})
    {
        EXPECT_EQ(WordAt(block, table.sizeAt) % table.slot, 0u);
    }
    // The records, committed with their values: the door's and the lever's states.
    for (const std::uint32_t key : {kDemoRouteDoor, kDemoRouteLever})
    {
        const std::optional<StoredRecord> record = RecordOf(block, key);
        ASSERT_TRUE(record.has_value()) << std::hex << key;
        EXPECT_EQ(record->flags & (kCommitted | kIntSet), kCommitted | kIntSet) << std::hex << key;
    }
    // Each spawner's counts as it saved them: its dead (bits 0 to 7) and living (bits 8 to 11) children.
    struct Counts
    {
        int dead = 0, living = 0;
    };
    std::vector<Counts> counts;
    for (const Enemy& enemy : kEnemies)
    {
        const std::optional<StoredRecord> record = RecordOf(block, enemy.spawner);
        Counts c;
        if (record && (record->flags & kShortSet))
        {
            c = {record->shortValue & 0xFF, record->shortValue >> 8 & 0xF};
        }
        counts.push_back(c);
    }

    // The second run: the level as the save left it, watched for five seconds after it came.
    MenuCloser closer(game, "load_game.txt", kLoadGates);
    long levelAt = -1;
    const MenuRunFrames frames =
        RunThroughTheMenus(game, closer,
                           [&](const MenuRunFrames& seen)
                           {
                               levelAt = levelAt < 0 && LineOf(seen, seen.last, kDoor) ? seen.last : levelAt;
                               return levelAt >= 0 && seen.last > levelAt + 300;
                           },
                           {kActor, kDoor, kLever, kEnemies[0].copy, kEnemies[1].copy});
    SCOPED_TRACE(closer.Gates());
    ASSERT_TRUE(closer.Done()) << "the load pages never came up";
    ASSERT_GE(levelAt, 0) << "the level never loaded";
    const std::optional<DumpedObject> door = LineOf(frames, frames.last, kDoor);
    const std::optional<DumpedObject> lever = LineOf(frames, frames.last, kLever);
    ASSERT_TRUE(door && lever);
    // From his first frames in the level the player stands at the checkpoint's place.
    for (long frame = levelAt + 10; frame <= levelAt + 60; ++frame)
    {
        const std::optional<DumpedObject> a = LineOf(frames, frame, kActor);
        ASSERT_TRUE(a.has_value()) << "frame " << frame;
        EXPECT_LT(std::hypot(a->x - kDemoRouteCheckpointBox.at.x, a->y - kDemoRouteCheckpointBox.at.y), 0.5f)
            << "frame " << frame << ": " << a->x << " " << a->y;
    }
    EXPECT_NEAR(door->z, shutDoor + kDemoRouteDoorRise, 0.05f) << "the door open";
    EXPECT_GT(lever->ax, 0.7f) << "the lever at its limit";
    // An enemy the dump showed living at the save is made again, and its spawner saved it living; one dead at
    // the save, or not yet made, is not.
    for (std::size_t e = 0; e < std::size(kEnemies); ++e)
    {
        SCOPED_TRACE(kEnemies[e].name);
        bool made = false;
        for (const auto& [frame, lines] : frames.lines)
        {
            made = made || lines.count(kEnemies[e].copy) != 0;
        }
        EXPECT_EQ(counts[e].living > 0, livingAtTheSave[e])
            << counts[e].living << " living, " << counts[e].dead << " dead in the spawner's record";
        EXPECT_EQ(made, livingAtTheSave[e]) << (livingAtTheSave[e] ? "living" : "not living") << " at the save";
    }
    // The route kills the Disciple before the checkpoint, and its spawner saved it dead; the Horde, made past
    // the save point, was not made yet.
    EXPECT_FALSE(livingAtTheSave[0]);
    EXPECT_EQ(counts[0].dead, 1);
    EXPECT_FALSE(livingAtTheSave[1]);
}

namespace
{
// The word of an extended record of the saved game's block (its words follow the key, the flags and the value),
// or none when the block has no extended record of the key.
std::optional<std::uint32_t> ExtendedWordOf(const std::string& block, std::uint32_t key, std::size_t word)
{
    const std::size_t count = WordAt(block, kExtendedRecords.sizeAt) / kExtendedRecords.slot;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::size_t at = kExtendedRecords.slotsAt + i * kExtendedRecords.slot;
        if (WordAt(block, at) == key)
        {
            return WordAt(block, at + 12 + 4 * word);
        }
    }
    return std::nullopt;
}

} // namespace

// The blows' answers that begin in his lines (a blow reaction, new or started over).
int BlowsIn(const std::vector<DumpedObject>& lines)
{
    int blows = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        blows += ABlowsAnswerBegins(lines[i - 1], lines[i]) ? 1 : 0;
    }
    return blows;
}

// His lines in the frames, in order.
std::vector<DumpedObject> ActorLines(const MenuRunFrames& frames, long from = 0)
{
    std::vector<DumpedObject> lines;
    for (auto at = frames.lines.lower_bound(from); at != frames.lines.end(); ++at)
    {
        if (const std::optional<DumpedObject> a = LineOf(frames, at->first, kActor))
        {
            lines.push_back(*a);
        }
    }
    return lines;
}

// Hurt on the route (the hazard, the Disciple), he takes the checkpoint, which asks him to save his record
// (his life among it), and the save point's save writes the saved game with it; then he goes back north (the
// save point asks again as he passes it: "No") through the hazard, which hurts him once more, and the game is
// quit. Loaded from the main menu in a second run, the level gives him back the life he had at the checkpoint:
// standing in the hazard, whose every hit takes 10 of it, he dies at the hit that takes the last of that life,
// not of a full one, nor of what the last hurt left.
TEST(SaveRoad, ALoadedGameGivesThePlayerTheLifeHeHadAtTheCheckpoint)
{
    constexpr float kHazardHit = 10.0f;
    GameFolder game(GameStart::Menu);
    {
        std::vector<MenuGate> gates = SaveGates();
        gates.insert(gates.end(), {{"P_MessageBox", 63}, {nullptr, 3}});
        MenuCloser closer(game,
                          std::vector<std::string>{"new_game.txt", "../level_route.input", "the_fight.txt",
                                                   "save_answers.txt", "back_through_the_hazard.txt"},
                          gates);
        LevelRouteSteps steps(LevelRouteSteps::Fight::Fought);
        long northwardAt = -1, pastAt = -1;
        const MenuRunFrames frames = RunThroughTheMenus(
            game, closer,
            [&](const MenuRunFrames& seen)
            {
                const std::optional<DumpedObject> door = LineOf(seen, seen.last, kDoor);
                const std::optional<DumpedObject> actor = LineOf(seen, seen.last, kActor);
                if (!door || !actor)
                {
                    return false;
                }
                const std::optional<DumpedObject> lever = LineOf(seen, seen.last, kLever);
                const std::optional<DumpedObject> disciple = LineOf(seen, seen.last, kEnemies[0].copy);
                if (const char* gate =
                        steps.Next(*actor, lever ? &*lever : nullptr, &*door, disciple ? &*disciple : nullptr))
                {
                    std::ofstream{game.Path() / gate};
                }
                // Half a unit on past the save point the save is made.
                if (northwardAt < 0 && actor->y < kDemoRouteSaveBox.at.y - kDemoRouteSaveBox.half.y - 0.5f)
                {
                    northwardAt = seen.last;
                    std::ofstream{game.Path() / "northward"};
                }
                if (northwardAt >= 0 && pastAt < 0 &&
                    actor->y > kDemoRouteHazardBox.at.y + kDemoRouteHazardBox.half.y + 0.5f)
                {
                    pastAt = seen.last;
                    std::ofstream{game.Path() / "past"};
                }
                return pastAt >= 0 && seen.last > pastAt + 60;
            },
            {kActor, kDoor, kLever, kEnemies[0].copy});
        SCOPED_TRACE(closer.Gates());
        SCOPED_TRACE(steps.Opened());
        ASSERT_TRUE(closer.Done()) << "the save pages never came up";
        ASSERT_GE(pastAt, 0) << "he never came back through the hazard";
        EXPECT_GE(BlowsIn(ActorLines(frames, northwardAt)), 1) << "the hazard never hurt him after the save";
    }
    const std::optional<std::filesystem::path> profile = ProfileFolder(game, "ann");
    ASSERT_TRUE(profile.has_value()) << "no profile made";
    ASSERT_TRUE(std::filesystem::exists(*profile / "Save0.SAV")) << "no save in " << *profile;
    const std::string bytes = TEST_ReadFile(*profile / "Save0.SAV");
    ASSERT_EQ(bytes.size(), kHeaderBytes + kBlockBytes);
    const std::optional<std::uint32_t> word = ExtendedWordOf(bytes.substr(kHeaderBytes), kDemoActor, 0);
    ASSERT_TRUE(word.has_value()) << "the save holds no record of him";
    const int life = static_cast<int>(*word & 0xFFFF), most = static_cast<int>(*word >> 16);
    EXPECT_GT(life, 0);
    EXPECT_LT(life, most) << "the route hurt him before the checkpoint";

    // The second run: loaded, he goes north from the checkpoint into the hazard and stands there until he dies.
    MenuCloser closer(game, std::vector<std::string>{"load_game.txt", "into_the_hazard.txt"}, kLoadGates);
    long long levelAt = -1;
    long standAt = -1, overAt = -1;
    const MenuRunFrames frames = RunThroughTheMenus(
        game, closer,
        [&](const MenuRunFrames& seen)
        {
            const auto page = seen.page.find(seen.last);
            overAt = overAt < 0 && page != seen.page.end() && page->second == "P_GameOver" ? seen.last : overAt;
            const std::optional<DumpedObject> actor = LineOf(seen, seen.last, kActor);
            if (actor && LineOf(seen, seen.last, kDoor))
            {
                levelAt = levelAt < 0 ? actor->milliseconds : levelAt;
                // His start-up holds him four seconds.
                if (actor->milliseconds >= levelAt + 4100 && !std::filesystem::exists(game.Path() / "north"))
                {
                    std::ofstream{game.Path() / "north"};
                }
                if (standAt < 0 && actor->y >= kDemoRouteHazardBox.at.y - 0.5f)
                {
                    standAt = seen.last;
                    std::ofstream{game.Path() / "stand"};
                }
            }
            return overAt >= 0 || (levelAt >= 0 && seen.last > 4000);
        },
        {kActor, kDoor});
    SCOPED_TRACE(closer.Gates());
    ASSERT_TRUE(closer.Done()) << "the load pages never came up";
    ASSERT_GE(standAt, 0) << "he never reached the hazard";
    ASSERT_GE(overAt, 0) << "he never died in the hazard";
    const int expected = (life + static_cast<int>(kHazardHit) - 1) / static_cast<int>(kHazardHit);
    EXPECT_EQ(BlowsIn(ActorLines(frames, standAt - 60)), expected)
        << "hits to his death from the " << life << " of " << most << " he had at the checkpoint";
}
