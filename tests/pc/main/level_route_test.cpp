// The demo level played through the real launcher, headless over fixed frames, by scripted input.
#include "tests/engine/world/modifierdump.h"
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/gl_captures.h"
#include "tests/pc/main/level_route_steps.h"
#include "tests/pc/main/level_sounds.h"
#include "tests/pc/main/life_gauge.h"
#include "tests/pc/main/menu_closer.h"
#include "tests/pc/main/object_lines.h"
#include "tests/support/audio_analysis.h"
#include "tests/support/draw_journal_reader.h"
#include "tests/support/png_golden.h"
#include "tests/support/png_image.h"

#include "scripts/camera/mainmenu_model.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demodisciple.h"
#include "tools/demo/demohorde.h"
#include "tools/demo/demolevelsounds.h"
#include "tools/demo/demomenuworld.h"
#include "tools/demo/demoroute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace tvm_tools;

namespace level_route_test
{
// The player's action pushing the lever; his reaction to a hurt.
constexpr int kLeverPush = 294;
constexpr int kHurtReaction = 419;

// What a run of the game gave: the dump's lines of the watched objects (the copies made at run time under
// their templates' keys), the page on top and the camera line in each frame, how the game ended, its draws
// and the sound it played.
struct LevelRun
{
    std::map<std::string, std::vector<DumpedObject>> lines;
    std::map<long long, std::string> pages;
    std::map<long long, DumpedCamera> cameras;
    ProgramRun run;
    std::vector<JournalDraw> draws;
    AudioWav sound;
};

// Runs the game with the object dump, the draw journal and the sound dump over fixed frames and the closer's
// input script, whose page gates open as the pages come up; each frame's game time and lines of the watched
// objects go to step, which answers the gates to open (files in the game's folder that the script waits for)
// and false once the run has shown enough (300 s at most). The run ends with status 0 and no error in its log
// but a first run's.
LevelRun PlayThrough(GameFolder& game, MenuCloser& closer, const std::vector<std::uint32_t>& watched,
                     const std::function<bool(long long milliseconds, const std::map<std::string, DumpedObject>&,
                                              std::vector<std::string>&)>& step)
{
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const std::filesystem::path sound = game.Path() / "sound.wav";
    RunningProgram launcher(game.Path(), game.Launch(true, {},
                                                     {{"TVM_OBJECT_DUMP", dump.string()},
                                                      {"TVM_DRAW_JOURNAL", journal.string()},
                                                      {"TVM_AUDIO_DUMP", sound.string()},
                                                      {"TVM_DEBUG_OUTPUT", "1"},
                                                      {"TVM_FIXED_FRAME", "1"},
                                                      {"TVM_INPUT_SCRIPT", closer.Script().string()}}));
    EXPECT_TRUE(game.WaitUntilRunning(launcher));
    std::vector<std::string> names = KeyTexts(watched);
    LevelRun result;
    // Every frame goes to step, those without a watched object too (before the level came and after it went).
    const auto take = [&](const DumpFrame& whole)
    {
        closer.Advance(static_cast<unsigned long>(whole.number), PageOf(whole));
        std::map<std::string, DumpedObject> frame;
        for (std::vector<std::string> f : whole.lines)
        {
            if (f[2] == "menu" && f.size() > 3)
            {
                result.pages[whole.number] = f[3];
            }
            if (std::optional<DumpedCamera> camera = DumpedCameraOf(f))
            {
                result.cameras[whole.number] = *camera;
                continue;
            }
            // A copy made at run time is watched under its template's key.
            const bool copy = f[2] == "ffffffff" && f.size() > 3;
            if (copy)
            {
                f[2] = f[3];
            }
            std::optional<DumpedObject> line = DumpedObjectOf(f, names);
            if (!line)
            {
                continue;
            }
            if (copy)
            {
                line->key = CopyOf(line->name);
            }
            frame[line->key] = *line;
            result.lines[line->key].push_back(*line);
        }
        std::vector<std::string> gates;
        const bool more = step(std::stoll(whole.lines.front()[1]), frame, gates);
        for (const std::string& gate : gates)
        {
            std::ofstream{game.Path() / gate};
        }
        return more;
    };
    result.run = FollowTheDump(launcher, game, dump, take);
    EXPECT_TRUE(result.run.exited && result.run.status == 0) << result.run.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    result.draws = ReadDrawJournal(journal);
    EXPECT_TRUE(AudioReadWav(sound.string(), &result.sound)) << sound;
    return result;
}

bool Inside(const DumpedObject& line, const DemoRouteBox& box)
{
    return std::fabs(line.x - box.at.x) < box.half.x && std::fabs(line.y - box.at.y) < box.half.y;
}

// The first of the player's lines from `from` on that a re-initialisation of the level put back at his start
// or at a checkpoint: farther from his line before than any frame's step takes him. `end` when none did.
std::vector<DumpedObject>::const_iterator PutBack(std::vector<DumpedObject>::const_iterator from,
                                                  std::vector<DumpedObject>::const_iterator end)
{
    for (auto a = from; a != end && std::next(a) != end; ++a)
    {
        if (FlatDistance(*a, *std::next(a)) > 2.0f)
        {
            return std::next(a);
        }
    }
    return end;
}

// Where the level's re-initialisation puts him back: the first of his lines from `from` on that it moved
// (it must have), and from there on he stands at his start, where the start-up holds him.
void ExpectPutBackAtHisStart(const std::vector<DumpedObject>& actor, std::vector<DumpedObject>::const_iterator from)
{
    const auto back = PutBack(from, actor.end());
    ASSERT_NE(back, actor.end()) << "the level was never re-initialised";
    for (auto a = back; a != actor.end(); ++a)
    {
        EXPECT_LT(std::hypot(a->x - kDemoActorStart.x, a->y - kDemoActorStart.y), 0.05f)
            << "not at his start, " << a->milliseconds << " ms: " << a->x << " " << a->y;
    }
}

// How far an enemy's steps took it toward the player: of each step from one of its lines to the next, the
// part along the way to where he stood in that frame, steps away from him counting nothing. Not the distance
// from where it was made: how late its entry lets it go depends on the run, and once he stands at the exit it
// stops short of him, so an enemy made near the exit has little ground to cover.
float GroundCoveredTowardHim(const std::vector<DumpedObject>& enemy, const std::vector<DumpedObject>& actor)
{
    std::map<long long, const DumpedObject*> him;
    for (const DumpedObject& a : actor)
    {
        him[a.frame] = &a;
    }
    float covered = 0.0f;
    for (std::size_t i = 1; i < enemy.size(); ++i)
    {
        const DumpedObject &from = enemy[i - 1], &to = enemy[i];
        const auto seen = him.find(to.frame);
        if (seen == him.end() || FlatDistance(from, *seen->second) < 1e-3f)
        {
            continue;
        }
        const DumpedObject& a = *seen->second;
        const float along = (to.x - from.x) * (a.x - from.x) + (to.y - from.y) * (a.y - from.y);
        covered += std::max(0.0f, along / FlatDistance(from, a));
    }
    return covered;
}

// The route's pad input played through the level, each gate opened once the dump shows the player there; with
// the menus first (a new profile, "New game", "Normal"), until five seconds after the main menu is back from
// the exit (its theme fades in and plays both its parts), else until four seconds after he reached the exit.
// At the save point he declines the save. The game's folder starts in the menus or in the level, as the run
// asks. The route's steps and their gates in the run's traces.
LevelRun PlayTheRoute(GameFolder& game, bool throughTheMenus, LevelRouteSteps& steps)
{
    const std::string actorKey = KeyText(kDemoActor);
    const std::string menuKey = KeyText(scripts::MainMenu::kObjectKey);
    const std::vector<std::uint32_t> watched = {kDemoActor,
                                                kDemoRouteDoor,
                                                kDemoRouteLever,
                                                kDemoRoutePickup,
                                                kDemoDiscipleTemplate,
                                                kDemoHordeTemplate,
                                                scripts::MainMenu::kObjectKey};
    std::vector<std::string> parts = {"../level_route.input", "the_fight.txt", "save_decline.txt"};
    std::vector<MenuGate> gates = {{"P_MessageBox", 63}, {nullptr, 3}};
    if (throughTheMenus)
    {
        parts.insert(parts.begin(), "new_game.txt");
        gates.insert(gates.begin(), kNewGameGates.begin(), kNewGameGates.end());
    }
    MenuCloser closer(game, parts, gates);
    long long exitAt = -1, backAt = -1;
    LevelRun run = PlayThrough(
        game, closer, watched,
        [&](long long now, const std::map<std::string, DumpedObject>& frame, std::vector<std::string>& open)
        {
            const auto actor = frame.find(actorKey);
            if (actor == frame.end())
            {
                // Before the level, or after it.
                backAt = exitAt >= 0 && backAt < 0 && frame.count(menuKey) != 0 ? now : backAt;
                return throughTheMenus ? backAt < 0 || now < backAt + 5000 : exitAt < 0 || now < exitAt + 4000;
            }
            const DumpedObject& a = actor->second;
            const auto seen = [&](std::uint32_t key)
            {
                const auto line = frame.find(KeyText(key));
                return line == frame.end() ? nullptr : &line->second;
            };
            const auto disciple = frame.find(CopyOf(KeyText(kDemoDiscipleTemplate)));
            if (const char* gate = steps.Next(a, seen(kDemoRouteLever), seen(kDemoRouteDoor),
                                              disciple == frame.end() ? nullptr : &disciple->second))
            {
                open.push_back(gate);
            }
            exitAt = exitAt < 0 && Inside(a, kDemoRouteExitBox) ? a.milliseconds : exitAt;
            // Through the menus the level should long have gone twenty seconds after he reached the exit.
            return exitAt < 0 || now < exitAt + (throughTheMenus ? 20000 : 4000);
        });
    EXPECT_TRUE(closer.Done()) << "the menus or the save question never came\n" << closer.Gates();
    EXPECT_TRUE(steps.Done()) << "the route stopped before its last step\n" << steps.Opened();
    return run;
}

// The lines the run kept of the key, none when it kept none.
std::vector<DumpedObject> LinesOf(const LevelRun& run, const std::string& key)
{
    const auto found = run.lines.find(key);
    return found == run.lines.end() ? std::vector<DumpedObject>{} : found->second;
}

// Whether the box stands between the camera and the point (the segment's slab test).
bool Between(const float* camera, const Vec3& point, const Vec3& min, const Vec3& max)
{
    const float from[3] = {camera[0], camera[1], camera[2]};
    const float to[3] = {point.x, point.y, point.z};
    const float low[3] = {min.x, min.y, min.z}, high[3] = {max.x, max.y, max.z};
    float enter = 0.0f, leave = 1.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float d = to[i] - from[i];
        if (std::fabs(d) < 1e-6f)
        {
            if (from[i] < low[i] || from[i] > high[i])
            {
                return false;
            }
            continue;
        }
        const float a = (low[i] - from[i]) / d, b = (high[i] - from[i]) / d;
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    return enter <= leave;
}

// The height of a figure's chest above its feet.
constexpr float kChest = 1.2f;

// Whether his figure (a column of his body's radius from his feet to his head) stands between the camera and
// the point: the sight line, sampled, passes through it short of the point.
bool Hides(const DumpedObject& him, const float* camera, const Vec3& point)
{
    constexpr float kHead = 1.8f;
    constexpr int kSamples = 200;
    for (int i = 1; i < kSamples; ++i)
    {
        const float t = static_cast<float>(i) / kSamples;
        const float x = camera[0] + (point.x - camera[0]) * t, y = camera[1] + (point.y - camera[1]) * t;
        const float z = camera[2] + (point.z - camera[2]) * t;
        if (z >= him.z && z <= him.z + kHead && std::hypot(x - him.x, y - him.y) < kDemoActorBodyRadius)
        {
            return true;
        }
    }
    return false;
}

// The actions of the lines as they change, each with the time it began, for failure messages.
std::string ActionChanges(const std::vector<DumpedObject>& lines)
{
    std::ostringstream changes;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (i == 0 || lines[i - 1].action != lines[i].action)
        {
            changes << lines[i].milliseconds << ":" << lines[i].action << " ";
        }
    }
    return changes.str();
}

// What the level's route shows in the dump and the draws: the start-up holds the player four seconds; he
// runs south, jumps to the ledge, hangs from it and pulls himself up onto it, goes off its far side and up the
// wall, takes the lever's handle and pushes it to its limit, a quarter turn, which opens the door; through the
// door his way south crosses the hazard (it hurts him, and the life gauge shows), the pickup's sector (the
// pickup is collected), the Disciple's sector (the Disciple is made at the gallery's far end and comes for
// him; he strikes at it until it is down), the checkpoint, the save point, the Horde's sector (the Horde is
// made beyond it) and ends at the exit, whose map change takes the input away.
void ExpectTheRoute(const LevelRun& run)
{
    const std::string actorKey = KeyText(kDemoActor);
    const auto lines = [&](const std::string& key) { return LinesOf(run, key); };
    const std::vector<DumpedObject> actor = lines(actorKey);
    ASSERT_FALSE(actor.empty());
    const auto first = [&](const std::function<bool(const DumpedObject&)>& what)
    { return std::find_if(actor.begin(), actor.end(), what); };

    // The start: held where he starts for four seconds.
    for (const DumpedObject& a : actor)
    {
        if (a.milliseconds < actor.front().milliseconds + 4000)
        {
            EXPECT_NEAR(a.y, kDemoActorStart.y, 1e-3f) << "frame " << a.frame;
        }
    }
    // The ledge: hanging with his hands on its edge (the low hang's 1.4 below them) for the second and a half
    // the pad leaves him.
    const auto hang = first([](const DumpedObject& a) { return a.action == kDemoLowHangAction; });
    ASSERT_NE(hang, actor.end()) << "he never hung from the ledge";
    EXPECT_NEAR(hang->y, kDemoRouteLedgeFront, 0.8f);
    int hanging = 0;
    for (auto a = hang; a != actor.end() && a->action == kDemoLowHangAction; ++a)
    {
        hanging += std::fabs(a->z - (kDemoRouteLedgeHeight - 1.4f)) < 0.05f ? 1 : 0;
    }
    EXPECT_GE(hanging, 80) << "about a second and a half of frames with the hands on the edge";
    // The pull-up: from the hang he rises to the top's height without falling back, goes over its edge and
    // stands on the top.
    const auto pull = std::find_if(hang, actor.end(),
                                   [](const DumpedObject& a)
                                   {
                                       return std::find(std::begin(kDemoPullUpActions), std::end(kDemoPullUpActions),
                                                        a.action) != std::end(kDemoPullUpActions);
                                   });
    ASSERT_NE(pull, actor.end()) << "he never pulled himself up";
    const auto onTop = std::find_if(pull, actor.end(), OnTheLedge);
    ASSERT_NE(onTop, actor.end()) << "he never stood on the ledge";
    for (auto a = std::next(pull); a != onTop; ++a)
    {
        EXPECT_TRUE(a->z >= std::prev(a)->z - 1e-3f || a->z >= kDemoRouteLedgeHeight - 0.01f)
            << "he sinks during the pull-up, frame " << a->frame;
    }
    // The wall: run up its face by at least half a metre.
    const auto wallRun =
        first([](const DumpedObject& a) { return a.action == kDemoWallRunAction && kDemoRouteRunWallX - a.x < 1.3f; });
    ASSERT_NE(wallRun, actor.end()) << "he never ran up the wall";
    float top = 0.0f;
    for (auto a = wallRun;
         a != actor.end() && (a->action == kDemoWallRunAction || a->action == kDemoWallRunEntryAction); ++a)
    {
        top = std::max(top, a->z);
    }
    EXPECT_GE(top - wallRun->z, 0.5f);
    // The lever: pushed (his push action) round its pivot to its limit, a quarter turn, where it locks and
    // opens the door: it rises by its lift after the lever reached it, and not before.
    const auto push = first([](const DumpedObject& a) { return a.action == kLeverPush; });
    ASSERT_NE(push, actor.end()) << "he never pushed the lever";
    const std::vector<DumpedObject> leverLines = lines(KeyText(kDemoRouteLever));
    const auto limit = std::find_if(leverLines.begin(), leverLines.end(), LeverAtItsLimit);
    ASSERT_NE(limit, leverLines.end()) << "the lever never reached its limit";
    // Locked there: it never turns back.
    for (auto l = limit; l != leverLines.end(); ++l)
    {
        EXPECT_NEAR(l->ay, 0.0f, 1e-3f) << l->milliseconds << " ms";
    }
    const std::vector<DumpedObject> doorLines = lines(KeyText(kDemoRouteDoor));
    ASSERT_FALSE(doorLines.empty());
    const float shut = doorLines.front().z;
    for (const DumpedObject& d : doorLines)
    {
        if (d.milliseconds < limit->milliseconds)
        {
            EXPECT_NEAR(d.z, shut, 1e-3f) << "the door waits for the lever, " << d.milliseconds << " ms";
        }
    }
    EXPECT_NEAR(doorLines.back().z, shut + kDemoRouteDoorRise, 1e-2f) << "the door open";
    const auto through = first([](const DumpedObject& a) { return a.y < kDemoRouteHallEnd - 1.0f; });
    ASSERT_NE(through, actor.end()) << "he never went through the doorway";
    // The pickup: it hovers about its place before he comes; he walks into its sector and collects it: its
    // collection plays its 2.5 s, then it is out of the update, and so off the display, while the level lasts.
    constexpr std::uint32_t kOutOfUpdate = 0x200000;
    const std::vector<DumpedObject> pickup = lines(KeyText(kDemoRoutePickup));
    ASSERT_FALSE(pickup.empty());
    const auto atPickup = first([](const DumpedObject& a) { return Inside(a, kDemoRoutePickupBox); });
    ASSERT_NE(atPickup, actor.end()) << "he never walked into the pickup";
    const auto gone =
        std::find_if(pickup.begin(), pickup.end(), [](const DumpedObject& p) { return (p.flags & kOutOfUpdate) != 0; });
    ASSERT_NE(gone, pickup.end()) << "the pickup was never collected";
    EXPECT_NEAR(static_cast<double>(gone->milliseconds - atPickup->milliseconds), 2500.0, 100.0)
        << "its collection lasts 2.5 s from his entry";
    const auto hovering = std::find_if(pickup.begin(), gone,
                                       [&](const DumpedObject& p)
                                       {
                                           return p.milliseconds < atPickup->milliseconds &&
                                                  std::hypot(p.x - pickup.front().x, p.y - pickup.front().y,
                                                             p.z - pickup.front().z) > 0.01f;
                                       });
    EXPECT_NE(hovering, gone) << "it rested unmoved until he came";
    const auto atExit = first([](const DumpedObject& a) { return Inside(a, kDemoRouteExitBox); });
    for (auto p = gone; p != pickup.end() && atExit != actor.end() && p->milliseconds < atExit->milliseconds; ++p)
    {
        EXPECT_NE(p->flags & kOutOfUpdate, 0u) << "the pickup back at " << p->milliseconds << " ms";
    }
    // The enemies: each made at its location once he entered its sector, not before, and coming at him.
    struct Enemy
    {
        const char* name;
        std::uint32_t templateKey;
        Vec3 at;
        DemoRouteBox sector;
    };
    const Enemy enemies[] = {{"the Disciple", kDemoDiscipleTemplate, kDemoRouteDiscipleAt, kDemoRouteDiscipleBox},
                             {"the Horde", kDemoHordeTemplate, kDemoRouteHordeAt, kDemoRouteHordeBox}};
    for (const Enemy& enemy : enemies)
    {
        SCOPED_TRACE(enemy.name);
        const std::vector<DumpedObject> copy = lines(CopyOf(KeyText(enemy.templateKey)));
        ASSERT_FALSE(copy.empty()) << "never made";
        const auto entered = first([&](const DumpedObject& a) { return Inside(a, enemy.sector); });
        ASSERT_NE(entered, actor.end());
        EXPECT_GE(copy.front().milliseconds, entered->milliseconds) << "made before he entered its sector";
        EXPECT_LT(std::hypot(copy.front().x - enemy.at.x, copy.front().y - enemy.at.y), 1.5f)
            << "made at " << copy.front().x << " " << copy.front().y;
        EXPECT_GT(GroundCoveredTowardHim(copy, actor), 0.5f) << "it never came at him";
    }
    // Their bodies hold him off: in no frame while one of them is up (the Disciple until its death begins, which
    // switches its body off; the Horde all along, not fought here) does he stand nearer to it than their two
    // bodies' radii, give or take a twentieth. On his way south to the exit the Horde, coming at him, meets him
    // body to body: it stops him there rather than letting him run through it.
    struct Body
    {
        std::uint32_t templateKey;
        float radius;
        bool (*down)(int action);
    };
    const Body bodies[] = {{kDemoDiscipleTemplate, kDemoDiscipleBodyRadius,
                            [](int action) { return IsDiscipleDeadBody(action) || (action >= 107 && action <= 120); }},
                           {kDemoHordeTemplate, kDemoHordeBodyRadius, [](int) { return false; }}};
    std::map<long long, const DumpedObject*> him;
    for (const DumpedObject& a : actor)
    {
        him[a.frame] = &a;
    }
    float nearestHorde = std::numeric_limits<float>::max();
    for (const Body& body : bodies)
    {
        const float apart = kDemoActorBodyRadius + body.radius;
        for (const DumpedObject& e : lines(CopyOf(KeyText(body.templateKey))))
        {
            const auto a = him.find(e.frame);
            if (body.down(e.action))
            {
                break;
            }
            if (a == him.end())
            {
                continue;
            }
            const float d = FlatDistance(*a->second, e);
            EXPECT_GE(d, apart - 0.05f) << KeyText(body.templateKey) << " in his body at " << e.milliseconds
                                        << " ms: " << e.x << " " << e.y << ", he at " << a->second->x << " "
                                        << a->second->y;
            nearestHorde = body.templateKey == kDemoHordeTemplate ? std::min(nearestHorde, d) : nearestHorde;
        }
    }
    EXPECT_LT(nearestHorde, kDemoActorBodyRadius + kDemoHordeBodyRadius + 0.1f) << "he never met the Horde's body";
    // Their strikes: each blow of theirs that lands (his knock-back or hurt reaction with one of them within
    // reach) takes life, which the life gauge shows: its trail flashes within a second of the blow. (Whether one
    // lands while he runs past them depends on where they meet him.)
    std::map<long long, std::vector<DumpedObject>> enemiesAt;
    for (const Enemy& enemy : enemies)
    {
        for (const DumpedObject& e : lines(CopyOf(KeyText(enemy.templateKey))))
        {
            enemiesAt[e.frame].push_back(e);
        }
    }
    for (std::size_t i = 1; i < actor.size(); ++i)
    {
        const DumpedObject& a = actor[i];
        const auto near = enemiesAt.find(a.frame);
        if (!IsBlowReaction(a.action) || IsBlowReaction(actor[i - 1].action) || near == enemiesAt.end() ||
            std::none_of(near->second.begin(), near->second.end(),
                         [&](const DumpedObject& e) { return std::hypot(e.x - a.x, e.y - a.y) < 3.0f; }))
        {
            continue;
        }
        long long flashed = 0;
        for (long long f = a.frame; f <= a.frame + 60; ++f)
        {
            flashed += FrameDraws(run.draws, f, {kGaugeTrail}).empty() ? 0 : 1;
        }
        EXPECT_GT(flashed, 0) << "the gauge shows no loss after the blow of frame " << a.frame;
    }
    // The fight: once the Disciple has come up to him he strikes at it, first the strike that draws his sword,
    // then those of his stance, and it goes down under them before he reaches the checkpoint: its dead body
    // comes within two seconds of the start of one of his strikes. The Horde is made past the save point, so the
    // save finds it not made (the save row loads it so).
    const std::vector<DumpedObject> disciple = lines(CopyOf(KeyText(kDemoDiscipleTemplate)));
    const auto isStrike = [](int action)
    {
        return action == kDemoDrawAttackAction ||
               std::find(std::begin(kDemoAttackActions), std::end(kDemoAttackActions), action) !=
                   std::end(kDemoAttackActions);
    };
    std::vector<DumpedObject> strikes;
    for (auto a = actor.begin(); a != actor.end(); ++a)
    {
        if (isStrike(a->action) && (a == actor.begin() || std::prev(a)->action != a->action))
        {
            strikes.push_back(*a);
        }
    }
    ASSERT_GE(strikes.size(), 2u) << "he never struck twice";
    EXPECT_EQ(strikes.front().action, kDemoDrawAttackAction) << "the first strike draws the sword";
    const auto dead = std::find_if(disciple.begin(), disciple.end(),
                                   [](const DumpedObject& d) { return IsDiscipleDeadBody(d.action); });
    ASSERT_NE(dead, disciple.end()) << "the Disciple never went down; its actions " << ActionChanges(disciple)
                                    << "; his " << ActionChanges(actor);
    const auto struck = std::find_if(strikes.rbegin(), strikes.rend(),
                                     [&](const DumpedObject& a) { return a.milliseconds <= dead->milliseconds; });
    ASSERT_NE(struck, strikes.rend()) << "it went down before he struck";
    EXPECT_LE(dead->milliseconds - struck->milliseconds, 2000) << "down long after his last strike";
    // His blows land: the Disciple reels (its hurt reactions, 14 to 25) or falls (its deaths, 107 to 120) in
    // the frames of his strikes only, at least twice before its dead body lies.
    std::map<long long, int> hisAction;
    for (const DumpedObject& a : actor)
    {
        hisAction[a.frame] = a.action;
    }
    int landed = 0;
    for (auto d = disciple.begin(); d != dead; ++d)
    {
        const bool struckDown = (d->action >= 14 && d->action <= 25) || (d->action >= 107 && d->action <= 120);
        if (struckDown && (d == disciple.begin() || std::prev(d)->action != d->action))
        {
            const auto his = hisAction.find(d->frame);
            EXPECT_TRUE(his != hisAction.end() && isStrike(his->second))
                << "it reeled at " << d->milliseconds << " ms with no strike of his";
            ++landed;
        }
    }
    EXPECT_GE(landed, 2) << "its actions " << ActionChanges(disciple) << "; his " << ActionChanges(actor);
    const auto atCheckpoint = first([](const DumpedObject& a) { return Inside(a, kDemoRouteCheckpointBox); });
    ASSERT_NE(atCheckpoint, actor.end()) << "he never reached the checkpoint";
    EXPECT_LT(dead->milliseconds, atCheckpoint->milliseconds) << "the Disciple still up at the checkpoint";
    const auto pastSave =
        first([](const DumpedObject& a) { return a.y < kDemoRouteSaveBox.at.y - kDemoRouteSaveBox.half.y; });
    const std::vector<DumpedObject> horde = lines(CopyOf(KeyText(kDemoHordeTemplate)));
    ASSERT_NE(pastSave, actor.end());
    ASSERT_FALSE(horde.empty());
    EXPECT_GE(horde.front().milliseconds, pastSave->milliseconds) << "the Horde made before the save";
    // The hazard: crossing it hurts him (his hurt reaction) while he is in it.
    const auto hurt = first([](const DumpedObject& a) { return a.action == kHurtReaction; });
    ASSERT_NE(hurt, actor.end()) << "the hazard never hurt him";
    EXPECT_LT(std::fabs(hurt->y - kDemoRouteHazardBox.at.y), kDemoRouteHazardBox.half.y + 1.0f);
    // The life gauge: the interface shows it once his life changes, from the frames after the hazard's hurt
    // on, over what the frames before it drew (other pictures of the level may share a size with the
    // gauge's).
    const std::size_t before = LifeGaugeDraws(run.draws, hurt->frame - 30);
    for (long long frame = hurt->frame + 10; frame <= hurt->frame + 60; ++frame)
    {
        EXPECT_GE(LifeGaugeDraws(run.draws, frame), before + 2) << "frame " << frame;
    }
    // The hurt's tint: the feedback manager darkens the picture, red the least, for a tenth of a second from
    // the hazard's hurt, and no tint is left on.
    std::vector<std::pair<long long, long long>> tints;
    bool darkened = false;
    for (const auto& [frame, camera] : run.cameras)
    {
        const auto tint = camera.options.find(29);
        if (tint == camera.options.end() || !tint->second.first)
        {
            continue;
        }
        if (tints.empty() || tints.back().second != frame - 1)
        {
            tints.push_back({frame, frame});
        }
        tints.back().second = frame;
        const std::vector<float>& colour = tint->second.second;
        darkened = darkened || (colour.size() == 3 && colour[1] < colour[0] && colour[0] < 128.0f);
    }
    ASSERT_FALSE(tints.empty()) << "the hurt never tinted the picture";
    EXPECT_TRUE(darkened);
    EXPECT_NEAR(static_cast<double>(tints.front().first), static_cast<double>(hurt->frame), 3.0);
    EXPECT_LE(tints.front().second - tints.front().first, 8) << "the tint from frame " << tints.front().first;
    EXPECT_LT(tints.back().second, run.cameras.rbegin()->first) << "a tint is left on";
    // The camera shows him in the hall: the ledge and the run wall never stand between it and him for more
    // than a few frames (he steps down behind the ledge's far edge), by the east wall neither, up the run
    // wall, at the lever and back from it.
    const Vec3 ledge[2] = {{-kDemoRouteLedgeHalfWidth, kDemoRouteLedgeBack, 0.0f},
                           {kDemoRouteLedgeHalfWidth, kDemoRouteLedgeFront, kDemoRouteLedgeHeight}};
    const Vec3 runWall[2] = {{kDemoRouteRunWallX, kDemoRouteRunWallSouth, 0.0f},
                             {kDemoRouteHalfWidth, kDemoRouteRunWallNorth, kDemoRouteWallHeight}};
    long long hiddenFrom = -1, longest = 0, longestFrom = -1;
    for (const DumpedObject& a : actor)
    {
        const auto camera = run.cameras.find(a.frame);
        bool seen = a.y < kDemoRouteHallEnd || camera == run.cameras.end();
        for (const float height : {0.4f, 0.9f, 1.4f})
        {
            const Vec3 on{a.x, a.y, a.z + height};
            seen = seen || !(Between(camera->second.at, on, ledge[0], ledge[1]) ||
                             Between(camera->second.at, on, runWall[0], runWall[1]));
        }
        hiddenFrom = seen ? -1 : hiddenFrom < 0 ? a.frame : hiddenFrom;
        if (hiddenFrom >= 0 && a.frame - hiddenFrom + 1 > longest)
        {
            longest = a.frame - hiddenFrom + 1;
            longestFrom = hiddenFrom;
        }
    }
    EXPECT_LE(longest, 5) << "hidden from the camera from frame " << longestFrom;
    // South of the ledge, on the floor in the band where its top would stand between him and a camera behind
    // him, the camera sees his chest over it in every frame.
    long long inBand = 0;
    std::vector<long long> hiddenInBand;
    for (const DumpedObject& a : actor)
    {
        const auto camera = run.cameras.find(a.frame);
        if (camera == run.cameras.end() || a.z > 0.5f || a.y > kDemoRouteLedgeBack || a.y < kDemoRouteLedgeBack - 2.0f)
        {
            continue;
        }
        ++inBand;
        if (Between(camera->second.at, {a.x, a.y, a.z + kChest}, ledge[0], ledge[1]))
        {
            hiddenInBand.push_back(a.frame);
        }
    }
    EXPECT_GT(inBand, 0) << "he never stood south of the ledge";
    EXPECT_TRUE(hiddenInBand.empty()) << "the ledge hides him in " << hiddenInBand.size() << " of " << inBand
                                      << " frames south of it, from frame "
                                      << (hiddenInBand.empty() ? -1 : hiddenInBand.front());
    // In both fights the camera shows the enemy: while one is up and within 4 of him, the line from the camera
    // to its chest passes beside or over his figure, not through it.
    for (const Body& body : bodies)
    {
        SCOPED_TRACE(KeyText(body.templateKey));
        long long near = 0;
        std::vector<long long> behindHim;
        for (const DumpedObject& e : lines(CopyOf(KeyText(body.templateKey))))
        {
            if (body.down(e.action))
            {
                break;
            }
            const auto a = him.find(e.frame);
            const auto camera = run.cameras.find(e.frame);
            if (a == him.end() || camera == run.cameras.end() || FlatDistance(*a->second, e) > 4.0f)
            {
                continue;
            }
            ++near;
            if (Hides(*a->second, camera->second.at, {e.x, e.y, e.z + kChest}))
            {
                behindHim.push_back(e.frame);
            }
        }
        EXPECT_GT(near, 0) << "it never came near him";
        EXPECT_TRUE(behindHim.empty()) << "behind him from the camera in " << behindHim.size() << " of " << near
                                       << " frames, from frame " << (behindHim.empty() ? -1 : behindHim.front());
    }
    // The camera follows him through the doorway under the raised door, never into it: from inside, the door's
    // faces fill the view and hide him. The door's box (the doorway's width, the wall's height, half a unit
    // thick) about its dumped place, grown by the near plane's distance.
    constexpr float kNearPlane = 0.1f;
    const Vec3 doorHalf{kDemoRouteDoorwayHalf + kNearPlane, 0.25f + kNearPlane, kDemoRouteWallHeight / 2 + kNearPlane};
    std::map<long long, const DumpedObject*> doorAt;
    for (const DumpedObject& d : doorLines)
    {
        doorAt[d.frame] = &d;
    }
    for (const auto& [frame, camera] : run.cameras)
    {
        const auto door = doorAt.find(frame);
        if (door == doorAt.end())
        {
            continue;
        }
        const DumpedObject& d = *door->second;
        EXPECT_FALSE(std::fabs(camera.at[0] - d.x) < doorHalf.x && std::fabs(camera.at[1] - d.y) < doorHalf.y &&
                     std::fabs(camera.at[2] - d.z) < doorHalf.z)
            << "the camera inside the door, frame " << frame << ": " << camera.at[0] << " " << camera.at[1] << " "
            << camera.at[2];
    }
    // The exit: reached, and the level ends there: its map change takes the input away, so that he stops
    // there with the stick still held forward (in his wait, or his armed one with the sword still drawn from
    // the fight) and stands still until the level goes (or, where the level is the start list, until its
    // re-initialisation puts him back).
    const auto reached = first([](const DumpedObject& a) { return Inside(a, kDemoRouteExitBox); });
    ASSERT_NE(reached, actor.end()) << "he never reached the exit";
    const auto stopped = std::find_if(reached, actor.end(),
                                      [](const DumpedObject& a)
                                      { return a.action == kDemoWaitAction || a.action == kDemoArmedWaitAction; });
    ASSERT_NE(stopped, actor.end()) << "he never stopped at the exit: "
                                    << ActionChanges(std::vector<DumpedObject>(reached, actor.end()));
    EXPECT_LE(stopped->milliseconds, reached->milliseconds + 1500);
    for (auto a = stopped; a != PutBack(stopped, actor.end()); ++a)
    {
        EXPECT_LT(FlatDistance(*a, *stopped), 1e-2f) << "he moves on after the exit, " << a->milliseconds << " ms";
    }
}

// The level from its start to its exit on the pad, started in the level (the data set's start list), through
// the real launcher over fixed frames, the input from the script under tests/. The game ends with status 0
// and no error in its log.
TEST(LevelRoute, ThePlayerGoesFromTheStartToTheExitOnThePad)
{
    GameFolder game(GameStart::Level);
    LevelRouteSteps steps(LevelRouteSteps::Fight::Fought);
    const LevelRun run = PlayTheRoute(game, false, steps);
    SCOPED_TRACE(steps.Opened());
    ExpectTheRoute(run);
    // The level is the start list here, so the exit's map change, to the list already loaded, only
    // re-initialises it, once: that puts him back at his start, away from the exit (the checkpoint he passed
    // is forgotten: the map change enters the list at no world, and the entry world is the last checkpoint's
    // word).
    const std::vector<DumpedObject> actor = LinesOf(run, KeyText(kDemoActor));
    ExpectPutBackAtHisStart(actor, std::find_if(actor.begin(), actor.end(),
                                                [](const DumpedObject& a) { return Inside(a, kDemoRouteExitBox); }));
}

// A death before the checkpoint: past the door he stops in the hazard, which hurts him until he dies; the
// game-over page's "Retry" re-initialises the level, which puts him back at his start, once, where the
// start-up holds him again.
TEST(LevelRoute, ADeathBeforeTheCheckpointTakesThePlayerBackToHisStart)
{
    GameFolder game(GameStart::Level);
    LevelRouteSteps steps;
    MenuCloser closer(game, std::vector<std::string>{"../level_route.input", "retry_in_the_hazard.txt"},
                      {{"P_GameOver", 63}, {nullptr, 3}});
    const std::string actorKey = KeyText(kDemoActor);
    const std::vector<std::uint32_t> watched = {kDemoActor, kDemoRouteDoor, kDemoRouteLever};
    bool standing = false;
    long long backAt = -1;
    std::optional<DumpedObject> before;
    const LevelRun run =
        PlayThrough(game, closer, watched,
                    [&](long long now, const std::map<std::string, DumpedObject>& frame, std::vector<std::string>& open)
                    {
                        const auto actor = frame.find(actorKey);
                        if (actor == frame.end())
                        {
                            return now < 240000;
                        }
                        const DumpedObject& a = actor->second;
                        const auto seen = [&](std::uint32_t key)
                        {
                            const auto line = frame.find(KeyText(key));
                            return line == frame.end() ? nullptr : &line->second;
                        };
                        if (const char* gate = steps.Next(a, seen(kDemoRouteLever), seen(kDemoRouteDoor)))
                        {
                            open.push_back(gate);
                        }
                        if (steps.Passed("doorway") && !standing && a.y < kDemoRouteHazardBox.at.y + 0.5f)
                        {
                            standing = true;
                            open.push_back("inhazard");
                        }
                        if (before && backAt < 0 && FlatDistance(*before, a) > 2.0f)
                        {
                            backAt = now;
                        }
                        before = a;
                        return now < 240000 && (backAt < 0 || now < backAt + 3000);
                    });
    SCOPED_TRACE(steps.Opened());
    EXPECT_TRUE(closer.Done()) << "the game-over page never came\n" << closer.Gates();
    const std::vector<DumpedObject> actor = LinesOf(run, KeyText(kDemoActor));
    const auto back = PutBack(actor.begin(), actor.end());
    ASSERT_NE(back, actor.end()) << "he was never put back";
    EXPECT_TRUE(Inside(*std::prev(back), kDemoRouteHazardBox))
        << "died at " << std::prev(back)->x << " " << std::prev(back)->y;
    ExpectPutBackAtHisStart(actor, actor.begin());
}

// The steps of the level that sound, in the order they came: the lever turning from his hands and reaching
// its limit, the door starting, moving and stopping, his first blow that lands on the Disciple (when the
// route fights it), and the save question's answer.
std::vector<SoundedStep> TheLevelsSoundedSteps(const LevelRun& run)
{
    std::vector<SoundedStep> steps;
    const std::vector<DumpedObject> lever = LinesOf(run, KeyText(kDemoRouteLever));
    const std::vector<DumpedObject> door = LinesOf(run, KeyText(kDemoRouteDoor));
    if (lever.empty() || door.empty())
    {
        return steps;
    }
    const auto turned = std::find_if(lever.begin(), lever.end(),
                                     [&](const DumpedObject& l) {
                                         return std::fabs(l.ax - lever.front().ax) > 1e-3f ||
                                                std::fabs(l.ay - lever.front().ay) > 1e-3f;
                                     });
    const auto limit = std::find_if(lever.begin(), lever.end(), LeverAtItsLimit);
    const float shut = door.front().z;
    const auto rising =
        std::find_if(door.begin(), door.end(), [&](const DumpedObject& d) { return d.z > shut + 1e-3f; });
    const auto open = std::find_if(door.begin(), door.end(),
                                   [&](const DumpedObject& d) { return d.z > shut + kDemoRouteDoorRise - 1e-2f; });
    const auto add = [&](const char* what, std::uint32_t sound, std::vector<DumpedObject>::const_iterator at,
                         const std::vector<DumpedObject>& lines)
    {
        if (at != lines.end())
        {
            steps.push_back({what, sound & 0x0FFFFFFFu, at->frame});
        }
    };
    add("the lever turns", kDemoLeverStartSound, turned, lever);
    add("the lever at its limit", kDemoLeverLimitSound, limit, lever);
    add("the door starts", kDemoDoorOpenStartSound, rising, door);
    add("the door moves", kDemoDoorMoveSound, rising, door);
    add("the door open", kDemoDoorOpenEndSound, open, door);
    // His blow lands when the Disciple reels under it (its hurt reactions): a route with the fight.
    const std::vector<DumpedObject> disciple = LinesOf(run, CopyOf(KeyText(kDemoDiscipleTemplate)));
    const auto reels = std::find_if(disciple.begin(), disciple.end(),
                                    [](const DumpedObject& d) { return d.action >= 14 && d.action <= 25; });
    add("his blow lands", kDemoBlowLandsSound, reels, disciple);
    const auto question = std::find_if(run.pages.begin(), run.pages.end(),
                                       [](const auto& page) { return page.second == "P_MessageBox"; });
    if (question != run.pages.end())
    {
        steps.push_back({"the save question answered", kDemoMenuChoiceSound & 0x0FFFFFFFu, question->first});
    }
    return steps;
}

// One play-through of the demo as a player new to the game goes: from the profile page through "New game"
// into the level, along its route to its exit, whose map change takes the game back to its start list and so
// to the main menu. The menu theme sounds under the menus and again after the exit.
TEST(LevelRoute, OnePlayThroughFromTheProfilePageToTheLevelsExitAndBackToTheMainMenu)
{
    GameFolder game(GameStart::Menu);
    LevelRouteSteps steps(LevelRouteSteps::Fight::Fought);
    const LevelRun run = PlayTheRoute(game, true, steps);
    SCOPED_TRACE(steps.Opened());
    ExpectTheRoute(run);
    const std::vector<DumpedObject> actor = LinesOf(run, KeyText(kDemoActor));
    ASSERT_FALSE(actor.empty());
    // Then the game goes back to its start list, whose start brings the main menu's list up again: the level's
    // objects go and the title's main menu comes back under its first page.
    const std::vector<std::uint32_t> worlds = LoadedWorlds(run.run.err);
    ASSERT_GE(worlds.size(), 2u);
    EXPECT_EQ(std::vector<std::uint32_t>(worlds.end() - 2, worlds.end()),
              (std::vector<std::uint32_t>{kDemoMenuStartWorld, kDemoTitleWorld}))
        << "the start list's and the main menu's worlds after the level's";
    EXPECT_EQ(std::count(worlds.begin(), worlds.end(), kDemoLevelWorld), 1);
    const std::vector<DumpedObject> menu = LinesOf(run, KeyText(scripts::MainMenu::kObjectKey));
    const auto back =
        std::find_if(menu.begin(), menu.end(), [&](const DumpedObject& m) { return m.frame > actor.back().frame; });
    ASSERT_NE(back, menu.end()) << "the main menu never came back";
    EXPECT_FALSE(run.pages.empty() || run.pages.rbegin()->first < back->frame) << "no page after the level";

    // The sound: the menu theme plays under the menus, stops while the level runs and plays again once the
    // main menu is back; in the level each step that sounds is heard, in the order the steps came.
    const std::vector<SoundedStep> sounded = TheLevelsSoundedSteps(run);
    ASSERT_GE(sounded.size(), 6u) << "a step missing";
    const std::vector<std::size_t> heard = HeardInTheirOrder(run.sound, sounded);
    ASSERT_EQ(heard.size(), sounded.size());
    EXPECT_EQ(ThemeTonesHeard(run.sound, 0, heard.front()), 2) << "under the menus";
    EXPECT_EQ(ThemeTonesHeard(run.sound, heard.back(), kAllTheDump), 2) << "back at the main menu";
    EXPECT_EQ(ThemeTonesHeard(run.sound, heard.front(), heard[4]), 0) << "the theme went on in the level";
}

// The level's first ten seconds under the gl backend, offscreen, with frames captured at fixed times: the
// level fading in (180), the player at his start in the hall, the ledge ahead, the run wall on the left and
// the door beyond (240), his jump to the ledge (300), hanging from it (360), pulling himself up onto it (420)
// and going south over it and off its far side (480, 540, 600). Over fixed frames the script's times name
// frames, so every run shows the same pictures: each is compared with its own (tests/golden/level/,
// regenerated with -R 'GlCaptures' as docs/developing.md says; TVM_KEEP_CAPTURES=FOLDER keeps them all), and
// once the input lets him move, the camera following him keeps his figure in the middle of the view.
TEST(GlCaptures, TheLevelsFirstTenSecondsShowThePlayerOnHisRoute)
{
    GameFolder game(GameStart::Level);
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const std::filesystem::path shots = game.Path() / "shots";
    const std::set<unsigned> frames = {180, 240, 300, 360, 420, 480, 540, 600};
    // The start-up lets the input through at frame 247: the pad runs him south, jumps at the ledge, pulls
    // him up and sends him on south.
    constexpr unsigned kInputFrom = 247;
    const std::string input = "pad attach; @4100 pad0 axis y -32768; @4700 pad0 down 0; @4800 pad0 up 0; "
                              "pad0 axis y 0; @6650 pad0 down 0; @6750 pad0 up 0; @7984 pad0 axis y -32768";
    const std::unique_ptr<RunningProgram> started = StartGlCaptureRun(game, journal, shots, frames, input);
    if (!started)
    {
        return;
    }
    JournalFollower follower(journal);
    for (int i = 0; i < 30000 && started->Running() && follower.LastFrame() <= *frames.rbegin(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    started->Signal(SIGTERM);
    const ProgramRun run = started->Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    for (const unsigned frame : frames)
    {
        const std::string name = CapturedFrameName(frame);
        const std::optional<PngImage> picture = ReadPngImage(shots / name);
        ASSERT_TRUE(picture.has_value()) << name;
        EXPECT_EQ(picture->width, 800u);
        EXPECT_EQ(picture->height, 600u);
        if (const char* keep = std::getenv("TVM_KEEP_CAPTURES"))
        {
            std::filesystem::copy_file(shots / name, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        EXPECT_TRUE(MatchesGolden(*picture, "level/" + name)) << name;
        if (frame < kInputFrom)
        {
            continue;
        }
        const FigurePixels figure = PlayersFigure(*picture);
        EXPECT_GE(figure.count, 1000u) << name << ": the player's figure in view";
        EXPECT_NEAR(figure.x, picture->width / 2.0, picture->width / 4.0) << name;
        EXPECT_NEAR(figure.y, picture->height / 2.0, picture->height / 4.0) << name;
    }
}

} // namespace level_route_test
