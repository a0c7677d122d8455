// The player's moves in the demo level, played through the real launcher, headless over fixed frames, by
// scripted pad input: his turn-round, the lever taken from each side of its arm, and his feet on the slope.
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/level_route_steps.h"
#include "tests/pc/main/menu_closer.h"
#include "tests/pc/main/object_lines.h"

#include "tools/demo/demoactor.h"
#include "tools/demo/demoplayerbody.h"
#include "tools/demo/demoroute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace tvm_tools;

namespace level_moves_test
{
const std::string kActor = KeyText(kDemoActor);
const std::string kLever = KeyText(kDemoRouteLever);

// The player's actions at the lever: holding it, pushing, pulling.
constexpr int kLeverHold = 293, kLeverPush = 294, kLeverPull = 295;

// What a step of a run looks at: the player's line, the lever's, and the run's time since the player's first
// line.
struct Seen
{
    const DumpedObject& actor;
    const DumpedObject& lever;
    long long ms;
};

// A gate of a run's input script: the file the script waits for, opened once the frame shows what it waits for.
struct Step
{
    const char* gate;
    std::function<bool(const Seen&)> reached;
};

// Where he faces: the sight, (X.y, -X.x) of the matrix's X-axis row.
float SightX(const DumpedObject& a)
{
    return a.ay;
}
float SightY(const DumpedObject& a)
{
    return -a.ax;
}

// The lever's arm points west at rest and south at its limit: its sight is (X.y, -X.x) as his.
float LeverSouth(const DumpedObject& lever)
{
    return lever.ax;
}

// A run in the level with the script under tests/pc/main/input/, its steps' gates opened in turn as the dump
// shows them, until `more` frames after the last one opened (the dump's lines of the player and the lever
// kept). The run ends with status 0 and no error in its log.
struct MovesRun
{
    MenuRunFrames frames;
    std::vector<long> opened; // the frame each step's gate opened in
    std::string trace;
};

MovesRun Play(const std::string& script, const std::vector<Step>& steps, long more)
{
    GameFolder game(GameStart::Level);
    MenuCloser closer(game, script, {});
    MovesRun run;
    long long start = -1;
    std::optional<DumpedObject> lever;
    run.frames = RunThroughTheMenus(
        game, closer,
        [&](const MenuRunFrames& seen)
        {
            const std::optional<DumpedObject> actor = LineOf(seen, seen.last, kActor);
            lever = LineOf(seen, seen.last, kLever).value_or(lever.value_or(DumpedObject{}));
            if (!actor)
            {
                return false;
            }
            start = start < 0 ? actor->milliseconds : start;
            if (run.opened.size() < steps.size() &&
                steps[run.opened.size()].reached(Seen{*actor, *lever, actor->milliseconds - start}))
            {
                std::ofstream{game.Path() / steps[run.opened.size()].gate};
                run.trace += std::string(" ") + steps[run.opened.size()].gate + "@" + std::to_string(seen.last);
                run.opened.push_back(seen.last);
            }
            return (run.opened.size() == steps.size() && seen.last >= run.opened.back() + more) ||
                   actor->milliseconds - start > 60000;
        },
        {kActor, kLever});
    return run;
}

// The lines of the key from the frame on, as far as the run went.
std::vector<DumpedObject> LinesFrom(const MenuRunFrames& frames, const std::string& key, long from)
{
    std::vector<DumpedObject> lines;
    for (auto at = frames.lines.lower_bound(from); at != frames.lines.end(); ++at)
    {
        if (const std::optional<DumpedObject> a = LineOf(frames, at->first, key))
        {
            lines.push_back(*a);
        }
    }
    return lines;
}

std::vector<DumpedObject> ActorFrom(const MenuRunFrames& frames, long from)
{
    return LinesFrom(frames, kActor, from);
}

std::string Trace(const std::vector<DumpedObject>& lines)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < lines.size(); i += 5)
    {
        const DumpedObject& a = lines[i];
        out << a.frame << ": " << a.x << " " << a.y << " sight " << SightX(a) << " " << SightY(a) << " action "
            << a.action << "\n";
    }
    return out.str();
}

// Whether he stands still: his line moved less than a millimetre since the last frame's.
bool Still(const Seen& s, std::optional<DumpedObject>& last)
{
    const bool still = last && std::hypot(s.actor.x - last->x, s.actor.y - last->y) < 1e-3f;
    last = s.actor;
    return still;
}

// The first of the lines from which he faces the way (within 20 degrees), or none.
std::optional<DumpedObject> FacingFrom(const std::vector<DumpedObject>& lines, float x, float y, long withinFrames)
{
    for (const DumpedObject& a : lines)
    {
        if (a.frame > lines.front().frame + withinFrames)
        {
            break;
        }
        if (SightX(a) * x + SightY(a) * y > 0.94f)
        {
            return a;
        }
    }
    return std::nullopt;
}

// Once the start-up has held him (facing south) its four seconds, the stick walks him south, straight on,
// up to the ledge's north face, a wall 2.8 high across the middle of the hall. Standing against it, the stick
// asks straight back, north: he turns round there and runs north. In the open the stick asks straight back
// again, south: he turns round on the run. Each turn-round faces him the other way within half a second of
// the stick's turn, and from there on he goes the new way; on the run he goes on his old way less than a unit.
TEST(LevelMoves, ATurnRoundAgainstAWallAndOnTheRunTurnsHimTheOtherWay)
{
    std::optional<DumpedObject> last;
    const std::vector<Step> steps = {
        {"go", [](const Seen& s) { return s.ms >= 4100; }},
        // Against the ledge's face (his feet's sphere half a unit round).
        {"wall", [&](const Seen& s) { return s.actor.y < kDemoRouteLedgeFront + 0.6f && Still(s, last); }},
        {"open", [](const Seen& s) { return s.actor.y > -3.5f; }},
    };
    const MovesRun run = Play("turn_round_at_the_wall.txt", steps, 120);
    SCOPED_TRACE(run.trace);
    ASSERT_GE(run.opened.size(), 2u) << "he never reached the ledge\n" << Trace(ActorFrom(run.frames, 0));
    struct Turn
    {
        const char* where;
        std::size_t step;
        float y;
    };
    const Turn turns[] = {{"at the wall", 1, 1.0f}, {"on the run", 2, -1.0f}};
    for (const Turn& turn : turns)
    {
        SCOPED_TRACE(turn.where);
        ASSERT_LT(turn.step, run.opened.size()) << "he never went north\n" << Trace(ActorFrom(run.frames, 0));
        const std::vector<DumpedObject> lines = ActorFrom(run.frames, run.opened[turn.step]);
        ASSERT_FALSE(lines.empty());
        const std::optional<DumpedObject> facing = FacingFrom(lines, 0.0f, turn.y, 30);
        ASSERT_TRUE(facing.has_value()) << "he never turned round\n" << Trace(lines);
        // His old way after the stick turned: at most a unit (the stick's turn shows a frame later).
        float farthest = 0.0f;
        for (const DumpedObject& a : lines)
        {
            farthest = std::max(farthest, (lines.front().y - a.y) * turn.y);
        }
        EXPECT_LT(farthest, 1.0f) << Trace(lines);
        // Half a second after he faced the new way he has gone that way.
        const std::vector<DumpedObject> after = ActorFrom(run.frames, facing->frame + 30);
        ASSERT_FALSE(after.empty());
        EXPECT_GT((after.front().y - facing->y) * turn.y, 0.2f) << Trace(lines);
    }
}

// The lever, taken from each side of its arm: from where he stands beside the arm's end, facing it, the
// stick forward pushes the arm and back pulls it. From the north the push turns it (his push action) to its
// limit, a quarter turn; from the south the push would turn it past the limit it rests at, so it does not
// turn (he holds it), and the pull turns it to its limit. Letting the grab button go ends the hold, and the
// stick walks him away from the lever.
struct Side
{
    const char* name;
    const char* script;
    float towardX, towardY; // where he faces as he takes it
    bool pushTurns;
};

void PrintTo(const Side& side, std::ostream* out)
{
    *out << side.name;
}

class LevelLever : public testing::TestWithParam<Side>
{
};

TEST_P(LevelLever, TakenFromEachSideItTurnsAsThatSideGivesAndLettingGoEndsTheHold)
{
    const Side& side = GetParam();
    std::optional<DumpedObject> last;
    long long heldAt = -1;
    std::vector<Step> steps;
    if (side.pushTurns)
    {
        // South-east round the ledge's east end, then south down to the arm, stopping short of it.
        steps = {{"go", [](const Seen& s) { return s.ms >= 4100; }},
                 {"south", [](const Seen& s) { return s.actor.x >= 2.5f; }},
                 {"stop", [](const Seen& s) { return s.actor.y <= -12.9f; }}};
    }
    else
    {
        // South-west round the ledge's west end, south to beyond the arm's end, east below it, then north
        // toward it, stopping short of it.
        steps = {{"go", [](const Seen& s) { return s.ms >= 4100; }},
                 {"south", [](const Seen& s) { return s.actor.x <= -2.9f; }},
                 {"east", [](const Seen& s) { return s.actor.y <= -14.5f; }},
                 {"north", [](const Seen& s) { return s.actor.x >= 2.0f; }},
                 {"stop", [](const Seen& s) { return s.actor.y >= -14.9f; }}};
    }
    const std::vector<Step> atTheLever = {
        {"take", [&](const Seen& s) { return Still(s, last) && s.actor.action == kDemoWaitAction; }},
        {"held",
         [&](const Seen& s)
         {
             heldAt = heldAt < 0 && s.actor.action == kLeverHold ? s.ms : heldAt;
             return heldAt >= 0 && s.ms >= heldAt + 500;
         }},
        // A second of the forward push; then the stick back (from the south) or on forward (from the north),
        // steered round with him as he goes round the pivot: diagonally from the sixth of a turn, across from
        // 70 degrees.
        {"second", [&](const Seen& s) { return s.ms >= heldAt + 1500; }},
        {"round", [](const Seen& s) { return LeverSouth(s.lever) > 0.5f; }},
        {"square", [](const Seen& s) { return LeverSouth(s.lever) > 0.94f; }},
        {"turned", [](const Seen& s) { return LeverAtItsLimit(s.lever); }},
        {"letgo", [](const Seen& s)
         { return s.actor.action != kLeverHold && s.actor.action != kLeverPush && s.actor.action != kLeverPull; }},
    };
    steps.insert(steps.end(), atTheLever.begin(), atTheLever.end());
    const MovesRun run = Play(side.script, steps, 120);
    SCOPED_TRACE(run.trace);
    const std::vector<DumpedObject> all = ActorFrom(run.frames, 0);
    ASSERT_EQ(run.opened.size(), steps.size()) << "the hold stopped short\n" << Trace(all);
    const auto at = [&](const char* gate)
    {
        for (std::size_t i = 0; i < steps.size(); ++i)
        {
            if (std::string(steps[i].gate) == gate)
            {
                return run.opened[i];
            }
        }
        return -1L;
    };
    // Held: beside the arm's end, half a unit and more from the arm, facing it.
    const DumpedObject held = ActorFrom(run.frames, at("held")).front();
    const DumpedObject rest = LinesFrom(run.frames, kLever, at("held")).front();
    EXPECT_NEAR(rest.ax, 0.0f, 1e-3f) << "the lever turned before he pushed or pulled it";
    const float handX = kDemoRouteLeverAt.x - 1.2f, handY = kDemoRouteLeverAt.y;
    EXPECT_NEAR(held.x, handX, 0.1f);
    EXPECT_NEAR(std::fabs(held.y - handY), 0.6f, 0.1f) << held.y;
    EXPECT_GT(SightX(held) * side.towardX + SightY(held) * side.towardY, 0.99f) << Trace(all);
    // The second of the forward push: from the north it turns the lever, pushing; from the south it holds.
    bool pushed = false;
    for (const DumpedObject& a : ActorFrom(run.frames, at("held") + 5))
    {
        if (a.frame >= at("second"))
        {
            break;
        }
        pushed = pushed || a.action == kLeverPush;
        EXPECT_TRUE(a.action == kLeverHold || a.action == kLeverPush) << a.frame << ": " << a.action;
    }
    EXPECT_EQ(pushed, side.pushTurns);
    const DumpedObject afterThePush = LinesFrom(run.frames, kLever, at("second")).front();
    if (side.pushTurns)
    {
        EXPECT_GT(LeverSouth(afterThePush), 0.2f) << "the push did not turn it";
    }
    else
    {
        EXPECT_NEAR(afterThePush.ax, 0.0f, 1e-3f) << "the push turned it past its limit";
    }
    // The turn to the limit: the action of the stick's way, the lever turning toward its limit, never back.
    const int turning = side.pushTurns ? kLeverPush : kLeverPull;
    bool turned = false;
    for (const DumpedObject& a : ActorFrom(run.frames, at("second") + 5))
    {
        if (a.frame >= at("turned"))
        {
            break;
        }
        turned = turned || a.action == turning;
    }
    EXPECT_TRUE(turned) << Trace(all);
    const std::vector<DumpedObject> lever = LinesFrom(run.frames, kLever, at("held"));
    for (std::size_t i = 1; i < lever.size(); ++i)
    {
        EXPECT_GE(LeverSouth(lever[i]), LeverSouth(lever[i - 1]) - 1e-4f) << "frame " << lever[i].frame;
    }
    EXPECT_TRUE(LeverAtItsLimit(lever.back())) << "the lever left its limit";
    // Let go: a few frames after the button, no lever action; then the stick walks him north, away from it.
    EXPECT_LE(at("letgo"), at("turned") + 10);
    const std::vector<DumpedObject> after = ActorFrom(run.frames, at("letgo"));
    EXPECT_GT(after.back().y - after.front().y, 1.0f) << Trace(after);
    for (const DumpedObject& a : after)
    {
        EXPECT_TRUE(a.action != kLeverHold && a.action != kLeverPush && a.action != kLeverPull) << a.frame;
    }
}

// His feet stand on the floor under them (the start-up's foot placement, run by his body upkeep): standing on
// the level floor at the start, both ankles (his channels 5 and 6) stand at the same height, a little above the
// sole; walked north beside the slope, east up onto it and standing there facing north, across it, the ankle on
// the slope's higher side (east) stands higher, each ankle as far above the slope under it as on the level
// floor, so that they differ by the slope's rise between them. Laid each frame from where his walk puts them,
// they stay there: laid from where they were laid the frame before, the higher would climb on.
TEST(LevelMoves, HisFeetStandOnTheSlopeUnderThem)
{
    std::optional<DumpedObject> last;
    const std::vector<Step> steps = {
        {"go", [](const Seen& s) { return s.ms >= 4100; }},
        {"east", [](const Seen& s) { return s.actor.y >= kDemoRouteSlopeSouth + 0.25f; }},
        {"north", [](const Seen& s) { return s.actor.x >= kDemoRouteSlopeWest + 1.5f; }},
        {"stop", [](const Seen& s) { return SightY(s.actor) > 0.9f; }},
        {"stood", [&](const Seen& s) { return Still(s, last) && s.actor.action == kDemoWaitAction; }},
    };
    const MovesRun run = Play("onto_the_slope.txt", steps, 60);
    SCOPED_TRACE(run.trace);
    const std::vector<DumpedObject> all = ActorFrom(run.frames, 0);
    ASSERT_EQ(run.opened.size(), steps.size()) << "he never stood on the slope\n" << Trace(all);
    // On the level floor, before the stick moves him.
    const DumpedObject flat = ActorFrom(run.frames, run.opened[0] - 10).front();
    const float ankle = flat.channel5[2] - flat.z;
    EXPECT_NEAR(flat.channel5[2], flat.channel6[2], 1e-3f) << "on the level floor both ankles stand alike";
    EXPECT_GT(ankle, 0.0f);
    EXPECT_LT(ankle, 0.2f);
    // A second after he stood on the slope, facing north.
    const DumpedObject stood = ActorFrom(run.frames, run.opened.back() + 55).front();
    ASSERT_GT(stood.x, kDemoRouteSlopeWest + 0.5f) << "he stood off the slope";
    ASSERT_GT(stood.y, kDemoRouteSlopeSouth + 0.3f) << "he stood by the slope's south edge";
    ASSERT_LT(stood.y, kDemoRouteSlopeNorth - 0.3f) << "he stood by the slope's north edge";
    EXPECT_GT(SightY(stood), 0.9f) << "he faces north";
    const float* foot1 = stood.channel5;
    const float* foot2 = stood.channel6;
    const float rise = DemoRouteSlopeHeight(foot1[0]) - DemoRouteSlopeHeight(foot2[0]);
    EXPECT_GT(std::fabs(rise), 0.05f) << "the ankles stand apart across the slope";
    EXPECT_NEAR(foot1[2] - foot2[2], rise, 0.01f) << "the ankles follow the slope under them";
    for (const float* foot : {foot1, foot2})
    {
        EXPECT_NEAR(foot[2] - DemoRouteSlopeHeight(foot[0]), ankle, 0.02f) << "an ankle above the slope under it";
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, LevelLever,
                         testing::Values(Side{"North", "lever_from_the_north.txt", 0.0f, -1.0f, true},
                                         Side{"South", "lever_from_the_south.txt", 0.0f, 1.0f, false}),
                         [](const testing::TestParamInfo<Side>& info) { return info.param.name; });

} // namespace level_moves_test
