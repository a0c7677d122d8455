// The game-over page after an enemy has killed the player in the demo level, played through the real
// launcher, headless over fixed frames, by scripted input: its "Retry" re-initialises the level.
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/level_route_steps.h"
#include "tests/pc/main/menu_closer.h"
#include "tests/pc/main/object_lines.h"

#include "tools/demo/demoactor.h"
#include "tools/demo/demodisciple.h"
#include "tools/demo/demoroute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace level_gameover_test
{
using namespace tvm_tools;

const std::string kActor = KeyText(kDemoActor);
const std::string kDoor = KeyText(kDemoRouteDoor);
const std::string kLever = KeyText(kDemoRouteLever);
const std::string kDisciple = CopyOf(KeyText(kDemoDiscipleTemplate));

bool Inside(const DumpedObject& line, const DemoRouteBox& box)
{
    return std::fabs(line.x - box.at.x) < box.half.x && std::fabs(line.y - box.at.y) < box.half.y;
}

// A wait of the input between the route's and the page's, opened once `due` holds (after the route's last
// step and the gates before), seeing him and the Disciple when it has been made.
struct DeathGate
{
    const char* gate;
    bool (*due)(const DumpedObject& actor, const std::optional<DumpedObject>& disciple);
};

// Where, after the route's input, he waits for the Disciple; and where "Retry" puts him back.
struct EnemyDeath
{
    const char* part; // the input between the route's and the page's
    std::vector<DeathGate> gates;
    float backX, backY;
    long heldFrames; // how long after the retry he must stand there (later the Disciple made again may push him)
    float within;
};

// The gallery's south-west corner, off the doorway in its south wall: standing there with the walls at his
// back, the Disciple's blows knock him into the corner rather than north into the hazard or south through the
// doorway.
bool InTheGallerysCorner(const DumpedObject& a)
{
    return a.x < -kDemoRouteHalfWidth + 1.1f && a.y < kDemoRouteGalleryEnd + 1.1f;
}

// In the gallery he goes on into its corner. The level is the start list and no checkpoint was taken: the
// re-initialisation puts him at his start, where the start-up holds him.
const EnemyDeath kInTheGallery{
    "stand_in_the_gallery.txt",
    {{"ingallery", [](const DumpedObject& a, const std::optional<DumpedObject>&)
      { return a.y < kDemoRouteDiscipleBox.at.y - 3.0f; }},
     {"incorner", [](const DumpedObject& a, const std::optional<DumpedObject>&) { return InTheGallerysCorner(a); }}},
    kDemoActorStart.x,
    kDemoActorStart.y,
    180,
    0.05f};
// The court's north-west corner, west of the doorway in its north wall, well north of the save point.
bool InTheCourtsCorner(const DumpedObject& a)
{
    return a.x < -kDemoRouteHalfWidth + 1.1f && a.y > kDemoRouteGalleryEnd - kDemoRouteWallDepth - 1.1f;
}

// From the checkpoint he goes west along the court's north wall into its corner, where the Disciple, coming
// after him through the doorway, kills him: the retry puts him at the checkpoint's place.
const EnemyDeath kAfterTheCheckpoint{
    "west_from_the_checkpoint.txt",
    {{"checkpoint",
      [](const DumpedObject& a, const std::optional<DumpedObject>&) { return Inside(a, kDemoRouteCheckpointBox); }},
     {"incorner", [](const DumpedObject& a, const std::optional<DumpedObject>&) { return InTheCourtsCorner(a); }}},
    kDemoRouteCheckpointBox.at.x,
    kDemoRouteCheckpointBox.at.y,
    60,
    0.5f};

// The route's pad input through the door and on south; then the case's input, until the Disciple, made at the
// gallery's far end, has come and killed him (out of the hazard, the Disciple at his side); RETURN on the
// game-over page takes its "Retry": the page goes and he is put back where the case says, the page does not
// come again, and the level goes on: Escape pauses it. The game ends with status 0 and no error in its log.
void ExpectRetryPutsTheLevelBack(const EnemyDeath& death)
{
    // Escape after the retry: once the start-up has held him its four seconds and the in-game menu has let the
    // pause through (2.5 s after its start, with his control on); its page has that long to come.
    constexpr long kPauseAfter = 280, kPauseFrames = 120;
    GameFolder game(GameStart::Level);
    MenuCloser closer(game,
                      std::vector<std::string>{"../level_route.input", death.part, "retry_on_the_game_over_page.txt"},
                      {{"P_GameOver", 63}, {nullptr, 3}});
    LevelRouteSteps steps;
    std::size_t opened = 0; // the case's gates opened
    long pageAt = -1, pageSince = -1, backAt = -1;
    const MenuRunFrames frames = RunThroughTheMenus(
        game, closer,
        [&](const MenuRunFrames& seen)
        {
            const auto page = seen.page.find(seen.last);
            const bool gameOver = page != seen.page.end() && page->second == "P_GameOver";
            pageAt = pageAt < 0 && gameOver ? seen.last : pageAt;
            pageSince = !gameOver ? -1 : pageSince < 0 ? seen.last : pageSince;
            // Ten seconds of the page after its "Retry" was due: it is not taken; twenty seconds after it came
            // without a retry: none comes.
            if ((pageSince >= 0 && seen.last > pageSince + 600) || (pageAt >= 0 && seen.last > pageAt + 1200))
            {
                return true;
            }
            const std::optional<DumpedObject> actor = LineOf(seen, seen.last, kActor);
            if (!actor)
            {
                return false;
            }
            const DumpedObject& a = *actor;
            const std::optional<DumpedObject> lever = LineOf(seen, seen.last, kLever);
            const std::optional<DumpedObject> door = LineOf(seen, seen.last, kDoor);
            if (const char* gate = steps.Next(a, lever ? &*lever : nullptr, door ? &*door : nullptr))
            {
                std::ofstream{game.Path() / gate};
            }
            if (steps.Done() && opened < death.gates.size() &&
                death.gates[opened].due(a, LineOf(seen, seen.last, kDisciple)))
            {
                std::ofstream{game.Path() / death.gates[opened++].gate};
            }
            // The retry puts him back: the first frame after the page has gone that shows him where the case
            // says. (How far that is from where he lay is no sign: the Disciple's body drives him back as its
            // blows come, and he may lie near the place.)
            if (pageAt >= 0 && !gameOver && backAt < 0 &&
                std::hypot(a.x - death.backX, a.y - death.backY) < death.within)
            {
                backAt = seen.last;
            }
            if (backAt >= 0 && seen.last == backAt + kPauseAfter)
            {
                std::ofstream{game.Path() / "backagain"};
            }
            return backAt >= 0 && seen.last >= backAt + kPauseAfter + kPauseFrames;
        },
        {kActor, kDoor, kLever, kDisciple});
    SCOPED_TRACE(steps.Opened());
    SCOPED_TRACE(closer.Gates());
    const std::optional<DumpedObject> last = LineOf(frames, frames.last, kActor);
    const std::optional<DumpedObject> lastDisciple = LineOf(frames, frames.last, kDisciple);
    SCOPED_TRACE(
        "at frame " + std::to_string(frames.last) + " he at " +
        (last ? std::to_string(last->x) + " " + std::to_string(last->y) + " in action " + std::to_string(last->action)
              : std::string("?")) +
        ", the Disciple at " +
        (lastDisciple ? std::to_string(lastDisciple->x) + " " + std::to_string(lastDisciple->y) : "?"));
    ASSERT_EQ(opened, death.gates.size()) << "the route never took him there (" << opened << " of its gates opened)";
    ASSERT_GE(pageAt, 0) << "the game-over page never came";

    // Killed by the Disciple: lying out of the hazard with the Disciple by him when the page came.
    const std::optional<DumpedObject> dead = LineOf(frames, pageAt, kActor);
    const std::optional<DumpedObject> disciple = LineOf(frames, pageAt, kDisciple);
    ASSERT_TRUE(dead.has_value() && disciple.has_value()) << "frame " << pageAt;
    EXPECT_FALSE(Inside(*dead, kDemoRouteHazardBox)) << "died in the hazard, at " << dead->x << " " << dead->y;
    EXPECT_LT(FlatDistance(*dead, *disciple), 2.5f)
        << "the Disciple at " << disciple->x << " " << disciple->y << ", he at " << dead->x << " " << dead->y;

    ASSERT_TRUE(closer.Done()) << "the page's gates never opened";
    // A script that stands at a wait before the page's never presses RETURN, whatever gates the row opens.
    ASSERT_EQ(frames.waitingFor, "") << "the input script stopped at that wait";
    ASSERT_LT(pageSince, 0) << "the game-over page still stands ten seconds after \"Retry\", frame " << frames.last;
    ASSERT_GE(backAt, 0) << "he was never put back";
    for (long frame = backAt; frame <= backAt + death.heldFrames; ++frame)
    {
        if (const std::optional<DumpedObject> a = LineOf(frames, frame, kActor))
        {
            EXPECT_LT(std::hypot(a->x - death.backX, a->y - death.backY), death.within)
                << "frame " << frame << ": " << a->x << " " << a->y;
        }
    }
    // The level goes on: the game-over page does not come again, and the pause brings the in-game page.
    bool paused = false;
    for (long frame = backAt; frame <= frames.last; ++frame)
    {
        const auto page = frames.page.find(frame);
        EXPECT_TRUE(page == frames.page.end() || page->second != "P_GameOver") << "the page again, frame " << frame;
        paused = paused || (page != frames.page.end() && page->second == "P_InGameMenu");
    }
    EXPECT_TRUE(paused) << "Escape after the retry brought no in-game page";
}

TEST(LevelGameOver, RetryAfterTheDisciplesKillInTheGalleryPutsHimBackAtHisStart)
{
    ExpectRetryPutsTheLevelBack(kInTheGallery);
}

TEST(LevelGameOver, RetryAfterTheDisciplesKillAfterTheCheckpointPutsHimBackThere)
{
    ExpectRetryPutsTheLevelBack(kAfterTheCheckpoint);
}

} // namespace level_gameover_test
