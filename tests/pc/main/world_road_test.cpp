// Black-box runs of the start road: the universe asks for the start list, its worlds load and merge, and
// the game runs frames until it is told to end.
#include "tests/engine/world/demovolumeboxes.h"
#include "tests/engine/world/modifierdump.h"
#include "tests/engine/world/motiondump.h"
#include "tests/engine/world/printedlines.h"
#include "tests/engine/world/propdump.h"
#include "tests/pc/main/demo_textures_drawn.h"
#include "tests/pc/main/dump_follower.h"
#include "tests/pc/main/game_folder.h"
#include "tests/pc/main/life_gauge.h"
#include "tests/pc/main/object_lines.h"
#include "tests/support/draw_journal_reader.h"
#include "tests/support/line_follower.h"

#include "scripts/camera/camera_model.h"
#include "scripts/demo/democinematicdriver_model.h"
#include "scripts/demo/demofxcube_model.h"
#include "scripts/demo/demointerface_model.h"
#include "scripts/demo/demolifedrop_model.h"
#include "tools/archive/bigwriter.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demobrute.h"
#include "tools/demo/democamera.h"
#include "tools/demo/democinematic.h"
#include "tools/demo/democlock.h"
#include "tools/demo/democollision.h"
#include "tools/demo/demodancer.h"
#include "tools/demo/demodata.h"
#include "tools/demo/demodirector.h"
#include "tools/demo/demodisciple.h"
#include "tools/demo/demoecho.h"
#include "tools/demo/demoeffects.h"
#include "tools/demo/demofountain.h"
#include "tools/demo/demogameinterface.h"
#include "tools/demo/demograss.h"
#include "tools/demo/demohorde.h"
#include "tools/demo/demointerface.h"
#include "tools/demo/demolevel.h"
#include "tools/demo/demomanagers.h"
#include "tools/demo/demomodifiers.h"
#include "tools/demo/demomotion.h"
#include "tools/demo/demoprobes.h"
#include "tools/demo/demoprojectile.h"
#include "tools/demo/demospikes.h"
#include "tools/demo/demostagehand.h"
#include "tools/demo/demostrands.h"
#include "tools/demo/demotracks.h"
#include "tools/demo/demovolumes.h"
#include "tools/demo/demowater.h"
#include "tools/demo/demowaypoints.h"
#include "tools/demo/demozones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace tvm_tools;

namespace
{
// The room's crate and ball (the main world's collision objects 4 and 5).
constexpr std::uint32_t kDemoCrate = 0x0E000204;
constexpr std::uint32_t kDemoBall = 0x0E000205;
// The player's start-up holds his input for its first four seconds.
constexpr long long kInputHoldMs = 4000;

const std::string kListLine = "===========================Loading WOL: 0XB015CEA===========================\n";

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Whether the actor's line shows him where the line before did.
bool StandsStill(const DumpedObject& line, const DumpedObject& before)
{
    return std::fabs(line.x - before.x) <= 1e-4f && std::fabs(line.y - before.y) <= 1e-4f;
}

// Whether the actor's lines show him in the same place on each of the `frames` frames before `frame` as on it.
bool StoodStill(const std::map<long long, DumpedObject>& actor, long long frame, long long frames)
{
    const auto now = actor.find(frame);
    for (long long f = frame - frames; f < frame; ++f)
    {
        const auto then = actor.find(f);
        if (now == actor.end() || then == actor.end() || !StandsStill(now->second, then->second))
        {
            return false;
        }
    }
    return true;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++n;
    }
    return n;
}

std::vector<std::string> LoadedWorlds(const std::string& err)
{
    std::vector<std::string> worlds;
    const std::regex line("Loading world: 0x([0-9A-F]{8})");
    for (std::sregex_iterator it(err.begin(), err.end(), line), end; it != end; ++it)
    {
        worlds.push_back((*it)[1].str());
    }
    return worlds;
}

// Runs the game until the log holds the list line and the watchdog beat once more, then ends it.
ProgramRun RunUntilLoaded(GameFolder& game)
{
    RunningProgram launcher(game.Path(), game.Launch(true, {}, {{"TVM_DEBUG_OUTPUT", "1"}}));
    EXPECT_TRUE(game.WaitUntilRunning(launcher));
    bool listed = false;
    for (int i = 0; i < 3000 && launcher.Running() && !listed; ++i)
    {
        listed = game.Read("TVM.LOG").find("Loading WOL") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(listed);
    game.ResetBeat();
    EXPECT_TRUE(game.WaitForBeat(launcher));
    launcher.Signal(SIGTERM);
    return launcher.Finish();
}

// The room's archive with the first world's bin's first block overwritten by garbage of the same length.
std::string DamagedArchive()
{
    const BigArchive archive = DemoEngineArchive(DemoRoomWorlds());
    BigLayout layout = LayOutBig(archive);
    for (std::size_t b = 0; b < archive.bins.size(); ++b)
    {
        const std::vector<StreamedFile>& files = archive.bins[b].files;
        if (files.empty() || files.front().key != kDemoFirstWorld || layout.bins[b].blocks.empty())
        {
            continue;
        }
        const BinLayout& bin = layout.bins[b];
        const std::uint32_t start = bin.blocks[0].offset;
        const std::uint32_t end = bin.blocks.size() > 1 ? bin.blocks[1].offset : bin.endWord;
        for (std::uint32_t at = start; at < end; ++at)
        {
            layout.bytes[at] = static_cast<std::uint8_t>(0xA5 ^ (at * 31));
        }
        return Text(layout.bytes);
    }
    ADD_FAILURE() << "no bin of the first world";
    return {};
}

// The lines of an object trace, split at tabs.
std::vector<std::vector<std::string>> ReadTrace(const std::filesystem::path& path)
{
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(DumpFields(line));
    }
    return lines;
}

// Runs the game with the object trace until it shows the frame (waiting 90 s at most: a loaded machine
// runs the sanitized game slowly), then ends it.
ProgramRun RunTracing(GameFolder& game, const std::filesystem::path& trace, unsigned long frame)
{
    RunningProgram launcher(game.Path(),
                            game.Launch(true, {}, {{"TVM_OBJECT_TRACE", trace.string()}, {"TVM_FIXED_FRAME", "1"}}));
    EXPECT_TRUE(game.WaitUntilRunning(launcher));
    LineFollower follower(trace);
    unsigned long last = 0;
    for (int i = 0; i < 4500 && launcher.Running() && last < frame; ++i)
    {
        for (const std::string& line : follower.NewLines())
        {
            last = line.empty() ? last : std::stoul(line);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(last, frame);
    launcher.Signal(SIGTERM);
    return launcher.Finish();
}

// The lines of the objects of the keys in a dump split at tabs, in file order.
std::vector<DumpedObject> DumpOf(const std::vector<std::vector<std::string>>& dump,
                                 const std::vector<std::uint32_t>& keys)
{
    const std::vector<std::string> names = KeyTexts(keys);
    std::vector<DumpedObject> lines;
    for (const auto& f : dump)
    {
        if (std::optional<DumpedObject> object = DumpedObjectOf(f, names))
        {
            lines.push_back(std::move(*object));
        }
    }
    return lines;
}

// The dump's lines of the objects of the keys, in file order.
std::vector<DumpedObject> ReadDumpOf(const std::filesystem::path& dump, const std::vector<std::uint32_t>& keys)
{
    return DumpOf(ReadTrace(dump), keys);
}

// The main actor's dumped lines and those of the run-time copies of a template (named after it), by frame.
struct ActorAndCopies
{
    std::map<long long, DumpedObject> actor;
    std::map<long long, DumpedObject> copies;
};
ActorAndCopies ReadActorAndCopies(const std::filesystem::path& dump, std::uint32_t templateKey)
{
    ActorAndCopies read;
    for (const DumpedObject& line : ReadDumpOf(dump, {kDemoActor, 0xFFFFFFFFu}))
    {
        if (line.key == KeyText(kDemoActor))
        {
            read.actor[line.frame] = line;
        }
        else if (line.name == KeyText(templateKey))
        {
            read.copies[line.frame] = line;
        }
    }
    return read;
}

// Whether one of the enemy's strikes lands on the actor: his answer to a blow (IsBlowReaction) begins within
// half a second of one of the enemy's lines in an attack that stands within reach of him.
bool AStrikeLands(const std::map<long long, DumpedObject>& actor, const std::vector<DumpedObject>& enemy,
                  const std::function<bool(int)>& attacking, float reach)
{
    for (const DumpedObject& e : enemy)
    {
        const auto at = actor.find(e.frame);
        if (!attacking(e.action) || at == actor.end() || std::hypot(e.x - at->second.x, e.y - at->second.y) > reach)
        {
            continue;
        }
        for (auto a = at; a != actor.end() && a->first <= e.frame + 30; ++a)
        {
            const auto before = a == actor.begin() ? actor.end() : std::prev(a);
            if (IsBlowReaction(a->second.action) && (before == actor.end() || !IsBlowReaction(before->second.action)))
            {
                return true;
            }
        }
    }
    return false;
}

// Runs the game with the object dump, the debug output and the scripted input given until the dump's lines
// of the keys reach the game time (waiting 300 s at most, for the long runs of the slow builds), then ends
// it; checks the exit and the log.
ProgramRun RunDumping(GameFolder& game, const std::filesystem::path& dump, const std::vector<std::uint32_t>& keys,
                      long long milliseconds, bool fixedFrames = false, const std::string& input = {},
                      const std::vector<std::uint32_t>& alsoDumped = {})
{
    // Objects the dump leaves out by what they carry, asked for by key.
    std::string listed;
    for (const std::uint32_t key : alsoDumped)
    {
        listed += (listed.empty() ? "" : ",") + KeyText(key);
    }
    std::vector<std::pair<std::string, std::string>> environment = {
        {"TVM_OBJECT_DUMP", dump.string()}, {"TVM_OBJECT_DUMP_KEYS", listed}, {"TVM_DEBUG_OUTPUT", "1"}};
    if (!input.empty())
    {
        environment.emplace_back("TVM_INPUT", input);
    }
    if (fixedFrames)
    {
        environment.emplace_back("TVM_FIXED_FRAME", "1");
    }
    RunningProgram launcher(game.Path(), game.Launch(true, {}, environment));
    EXPECT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::string> names = KeyTexts(keys);
    LineFollower follower(dump);
    long long reached = -1;
    for (int i = 0; i < 15000 && launcher.Running() && reached < milliseconds; ++i)
    {
        for (const std::string& line : follower.NewLines())
        {
            if (const std::optional<DumpedObject> object = DumpedObjectOf(DumpFields(line), names))
            {
                reached = object->milliseconds;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    return run;
}

// A run of the game in a folder of its own (RunDumping) until the keys' lines reach the game time; their
// lines.
std::vector<DumpedObject> DumpedLinesOf(const std::vector<std::uint32_t>& keys, long long milliseconds)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, keys, milliseconds);
    std::vector<DumpedObject> lines = ReadDumpOf(dump, keys);
    EXPECT_FALSE(lines.empty());
    EXPECT_GE(lines.empty() ? 0 : lines.back().milliseconds, milliseconds);
    return lines;
}

// Runs the game in the folder with the object dump over fixed frames and the scripted input, whose waits ask
// for their files (dump_follower.h), handing each of the actor's dump lines to goOn (which makes the files)
// until it answers false (waiting 300 s at most); then ends the game and checks the exit and the log. The
// lines handed over.
std::vector<DumpedObject> FollowActor(GameFolder& game, const std::string& input,
                                      const std::function<bool(const DumpedObject&)>& goOn)
{
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunningProgram launcher(game.Path(), game.Launch(true, {},
                                                     {{"TVM_OBJECT_DUMP", dump.string()},
                                                      {"TVM_FIXED_FRAME", "1"},
                                                      {"TVM_INPUT", AskStatement(game) + "; " + input}}));
    EXPECT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::string> names = KeyTexts({kDemoActor});
    std::vector<DumpedObject> lines;
    const auto take = [&](const DumpFrame& frame)
    {
        bool more = true;
        for (const std::vector<std::string>& f : frame.lines)
        {
            const std::optional<DumpedObject> line = DumpedObjectOf(f, names);
            if (line && more)
            {
                lines.push_back(*line);
                more = goOn(*line);
            }
        }
        return more;
    };
    const ProgramRun ended = FollowTheDump(launcher, game, dump, take);
    EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    return lines;
}

// One run of the game that the checks of several demo objects share: its folder, how it ended and its object
// dump, split at tabs once for all of them.
struct DemoRun
{
    const GameFolder& game;
    const ProgramRun& run;
    std::vector<std::vector<std::string>> dump;
};

// When Stagehand's timeline grabs the rope, in ms of game time.
long long StagehandGrabsTheRopeAt()
{
    namespace hand = scripts::DemoStagehand;
    for (const hand::Step& step : hand::kTimeline)
    {
        if (step.op == hand::StepOp::GrabRope)
        {
            return std::llround(step.seconds * 1000.0f);
        }
    }
    return std::numeric_limits<long long>::max();
}
} // namespace

TEST(WorldRoad, D1_TheStartListLoadsEveryDemoWorldOnce)
{
    GameFolder game;
    const ProgramRun run = RunUntilLoaded(game);
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_EQ(Count(game.Read("TVM.LOG"), kListLine), 1u) << game.Read("TVM.LOG");
    EXPECT_EQ(LoadedWorlds(run.err), (std::vector<std::string>{"0E000001", "0E000002"})) << run.err;
    EXPECT_FALSE(game.Exists("TVMError.DAT"));
}

TEST(WorldRoad, D2_AWorldWithADamagedBlockIsSkippedAndTheGameGoesOn)
{
    GameFolder game;
    const std::string damaged = DamagedArchive();
    ASSERT_FALSE(damaged.empty());
    game.Write("Talvan.bf", damaged);
    const ProgramRun run = RunUntilLoaded(game);
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_EQ(Count(game.Read("TVM.LOG"), kListLine), 1u) << game.Read("TVM.LOG");
    EXPECT_NE(run.err.find("Loading world: 0x0E000002"), std::string::npos) << run.err;
}

TEST(WorldRoad, D3_AKeyMissingFromTheArchiveIsSkipped)
{
    GameFolder game;
    game.Write("Talvan.bf", Text(LayOutBig(DemoEngineArchive({0x0E0000EE, kDemoMainWorld})).bytes));
    const ProgramRun run = RunUntilLoaded(game);
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_EQ(Count(game.Read("TVM.LOG"), kListLine), 1u) << game.Read("TVM.LOG");
    EXPECT_EQ(LoadedWorlds(run.err), (std::vector<std::string>{"0E000002"})) << run.err;
    EXPECT_FALSE(game.Exists("TVMError.DAT"));
}

// The demo prop's event tracks play in the running game's super world: the object dump follows the
// interpolation of its track over 5 s of game time.
TEST(WorldRoad, D4_TheDemoPropCirclesInTheRunningGame)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunningProgram launcher(game.Path(), game.Launch(true, {}, {{"TVM_OBJECT_DUMP", dump.string()}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    LineFollower follower(dump);
    std::optional<long long> first;
    long long last = 0;
    for (int i = 0; i < 3000 && launcher.Running() && (!first || last - *first < 5000); ++i)
    {
        for (const std::string& text : follower.NewLines())
        {
            if (const std::optional<PropDumpLine> line = PropDumpLineOf(text))
            {
                first = first.value_or(line->milliseconds);
                last = line->milliseconds;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    const std::vector<PropDumpLine> lines = ReadPropDump(dump);
    ASSERT_FALSE(lines.empty());
    EXPECT_GE(lines.back().milliseconds - lines.front().milliseconds, 5000);
    CheckPropDump(lines);
}

// The object trace lists the demo room's objects and, after start-up, the room's navigation grid as the
// one active grid: origin (-10, -10), height 0, 20 x 20 cells.
TEST(WorldRoad, D5_TheDemoGridIsActiveAfterStartUp)
{
    GameFolder game;
    const std::filesystem::path trace = game.Path() / "trace.tsv";
    const ProgramRun run = RunTracing(game, trace, 60);
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    const auto lines = ReadTrace(trace);
    const std::vector<std::string>* grids = nullptr;
    bool crate = false;
    for (const auto& fields : lines)
    {
        if (fields.size() > 1 && fields[1] == "grids")
        {
            grids = &fields;
        }
        else if (fields.size() == 8 && fields[1] == "0e000204")
        {
            crate = std::stof(fields[3]) == -5.0f && std::stof(fields[4]) == 5.0f;
        }
    }
    EXPECT_TRUE(crate);
    ASSERT_NE(grids, nullptr);
    ASSERT_GE(std::stoul((*grids)[0]), 60u);
    const std::vector<std::string> expected{"1", "-10.000000", "-10.000000", "0.000000", "20", "20"};
    EXPECT_EQ(std::vector<std::string>(grids->begin() + 2, grids->end()), expected);
}

// The room's crate and ball run as bodies in the running game, made so by their own AI: the crate falls
// from z = 5 and rests on the floor at 0.5 with the on-ground flag; the ball slides to the west wall and
// stays 0.005 into it (x = -9.5). No "[Error]" line is logged but the two of a first run without a profile.
TEST(WorldRoad, D6_TheCrateFallsAndTheBallSlidesInTheRunningGame)
{
    GameFolder game;
    const std::filesystem::path trace = game.Path() / "trace.tsv";
    const ProgramRun run = RunTracing(game, trace, 240);
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    struct Sample
    {
        float x, y, z;
        unsigned long flags;
    };
    std::vector<Sample> crate, ball;
    const std::string crateKey = KeyText(kDemoCrate);
    const std::string ballKey = KeyText(kDemoBall);
    for (const auto& fields : ReadTrace(trace))
    {
        if (fields.size() != 8 || (fields[1] != crateKey && fields[1] != ballKey))
        {
            continue;
        }
        const Sample s{std::stof(fields[3]), std::stof(fields[4]), std::stof(fields[5]),
                       std::stoul(fields[6], nullptr, 16)};
        (fields[1] == crateKey ? crate : ball).push_back(s);
    }
    ASSERT_GE(crate.size(), 4u);
    ASSERT_GE(ball.size(), 4u);
    EXPECT_LT(crate.front().z, 5.0f) << "it fell from its loaded height";
    for (std::size_t i = crate.size() - 3; i < crate.size(); ++i)
    {
        EXPECT_NEAR(crate[i].z, 0.5f, 0.01f) << i;
        EXPECT_EQ(crate[i].x, -5.0f) << i;
        EXPECT_EQ(crate[i].y, 5.0f) << i;
        EXPECT_TRUE(crate[i].flags & 0x400000) << i << ": on ground";
    }
    const float last = ball.back().x;
    for (std::size_t i = ball.size() - 3; i < ball.size(); ++i)
    {
        EXPECT_NEAR(ball[i].x, -9.5f, 0.01f) << i;
        EXPECT_NEAR(ball[i].x, last, 0.001f) << i;
    }
}

namespace
{
// "Echo" in the running game: on its first AI frame a generated object appears at its placement, and
// from one second of game time on both stand out of the update (second flags 0x200000) and the copy
// stays where it was made. The scripts' diagnostic hook stays silent.
void CheckEchoCopiesItsTemplateAndStopsBothAfterOneSecond(const DemoRun& demo)
{
    const std::string echoKey = KeyText(kDemoEcho);
    const std::vector<std::uint32_t> keys{kDemoEcho, 0xFFFFFFFFu};
    for (const char* text : {"index outside its array", "message loop"})
    {
        EXPECT_EQ(demo.run.err.find(text), std::string::npos) << text;
        EXPECT_EQ(demo.game.Read("TVM.LOG").find(text), std::string::npos) << text;
    }

    std::vector<DumpedObject> lines = DumpOf(demo.dump, keys);
    // Other objects made at run time (the Director's copy of Spinner, the animated objects' channel copies)
    // stand elsewhere: the copy is the one at Echo's place.
    const auto firstEcho =
        std::find_if(lines.begin(), lines.end(), [&](const DumpedObject& line) { return line.key == echoKey; });
    ASSERT_NE(firstEcho, lines.end());
    const float echoX = firstEcho->x, echoY = firstEcho->y;
    std::erase_if(
        lines, [&](const DumpedObject& line)
        { return line.key != echoKey && (std::fabs(line.x - echoX) > 1e-3f || std::fabs(line.y - echoY) > 1e-3f); });
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.front().key, echoKey) << "Echo is listed from the first frame";
    const long long first = lines.front().frame;
    const long long start = lines.front().milliseconds;
    ASSERT_GE(lines.back().milliseconds - start, 2000);
    const DumpedObject* echo = nullptr;
    const DumpedObject* made = nullptr;
    for (const DumpedObject& line : lines)
    {
        if (line.key == echoKey && !echo)
        {
            echo = &line;
        }
        if (line.key == "ffffffff" && !made)
        {
            made = &line;
        }
    }
    ASSERT_NE(made, nullptr) << "no generated object";
    EXPECT_LE(made->frame, first + 1) << "the copy is made on Echo's first AI frame";
    for (auto [got, want] : {std::pair{made->x, echo->x},
                             {made->y, echo->y},
                             {made->z, echo->z},
                             {made->ax, echo->ax},
                             {made->ay, echo->ay},
                             {made->az, echo->az}})
    {
        EXPECT_NEAR(got, want, 1e-3f);
    }
    EXPECT_NEAR(echo->ax, std::cos(kDemoEchoTurn), 1e-3f);

    // Per object: the first stopped line is the first at or after 1.0 s of game time, give or take one
    // frame, and every later line is stopped too; the copy never moves. The timer counts from the world's
    // start: Echo's first AI frame already takes off that frame's time.
    for (const std::string& key : {echoKey, std::string("ffffffff")})
    {
        std::vector<const DumpedObject*> own;
        for (const DumpedObject& line : lines)
        {
            if (line.key == key)
            {
                own.push_back(&line);
            }
        }
        std::size_t second = own.size(), stop = own.size();
        for (std::size_t i = 0; i < own.size(); ++i)
        {
            second = second == own.size() && own[i]->milliseconds >= 1000 ? i : second;
            stop = stop == own.size() && (own[i]->flags & 0x200000) ? i : stop;
            EXPECT_TRUE(stop == own.size() || (own[i]->flags & 0x200000)) << key << " frame " << own[i]->frame;
            EXPECT_TRUE(key != "ffffffff" || (own[i]->x == made->x && own[i]->y == made->y && own[i]->z == made->z))
                << "the copy moved at frame " << own[i]->frame;
        }
        ASSERT_LT(second + 1, own.size()) << key;
        EXPECT_GE(stop + 1, second) << key << " stopped before 1 s";
        EXPECT_LE(stop, second + 1) << key << " stopped late";
    }
}

// The waypoint walk and the camera probe in the running game: Walker finds the three-node path W0, W1,
// W4 (cheaper than the direct link of cost 3) and stands on each in turn; the navigation cells at W0 and
// under the inner wall read 0 and 32; CamProbe parses CamWall and its sweep stops at the last free step
// before it.
void CheckWalkerTakesTheCheaperRouteAndCamProbeStopsBeforeTheWall(const DemoRun& demo)
{
    const std::string probeKey = KeyText(kDemoCamProbe);
    const std::string& err = demo.run.err;
    EXPECT_EQ(PrintedUnder(err, kDemoWalkerWorldIndex), (std::vector<std::string>{"int 3", "int 0", "int 32"}));
    const std::vector<std::string> probe = PrintedUnder(err, kDemoCamProbeWorldIndex);
    ASSERT_EQ(probe.size(), 2u) << err;
    EXPECT_GE(std::stoi(probe[0].substr(4)), 1) << "parsed objects";
    EXPECT_EQ(probe[1], "int 1") << "the sweep touched CamWall";

    const std::vector<DumpedObject> lines = DumpOf(demo.dump, {kDemoWalker, kDemoCamProbe});
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.back().milliseconds, 3000);
    struct Stop
    {
        long long from, to; // game time in ms, the first line after `from` on
        float x, y;
    };
    const Stop stops[] = {{0, 1000, -8, -8}, {1000, 2000, -6, -8}, {2000, 1 << 30, -4, -8}};
    bool afterFirst = false;
    for (const DumpedObject& line : lines)
    {
        if (line.key == probeKey)
        {
            if (afterFirst)
            {
                EXPECT_NEAR(line.x, 8.0f, 1e-3f);
                EXPECT_NEAR(line.y, 8.4f, 1e-3f);
                EXPECT_NEAR(line.z, 1.5f, 1e-3f);
            }
            continue;
        }
        afterFirst = true;
        for (const Stop& stop : stops)
        {
            // The walker's clock sums its frames' times, as the game time does; a frame of slack at each
            // change (a frame of the sanitized game can take a long step).
            const bool settled = line.milliseconds > stop.from + 70 && line.milliseconds < stop.to - 70;
            if (settled)
            {
                EXPECT_NEAR(line.x, stop.x, 1e-3f) << line.milliseconds << " ms";
                EXPECT_NEAR(line.y, stop.y, 1e-3f) << line.milliseconds << " ms";
            }
        }
    }
}

// Probe and Trigger in the running game: Probe stands on the inner wall's face from its first frame on;
// Trigger sets its user flag once the falling crate is inside its zone, keeps it, and prints that once.
void CheckProbeStandsOnTheWallAndTriggerSeesTheCrateOnce(const DemoRun& demo)
{
    constexpr std::uint32_t kUserFlag = 0x0100;
    EXPECT_EQ(PrintedUnder(demo.run.err, kDemoTriggerWorldIndex), (std::vector<std::string>{"int 1"})) << demo.run.err;

    const std::string probeKey = KeyText(kDemoProbe);
    const std::string triggerKey = KeyText(kDemoTrigger);
    const std::string crateKey = KeyText(kDemoCrate);
    const std::vector<DumpedObject> lines = DumpOf(demo.dump, {kDemoProbe, kDemoTrigger, kDemoCrate});
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.back().milliseconds, 3000);
    // The crate's height on each frame, then the Trigger's flag against it: clear while the crate is above
    // the zone, set from the frame after the first one that finds it inside (the Trigger reads the crate
    // before the frame's dynamics move it).
    std::map<long long, float> crateZ;
    for (const DumpedObject& line : lines)
    {
        if (line.key == crateKey)
        {
            crateZ[line.frame] = line.z;
        }
    }
    long long firstInside = -1;
    int probes = 0, triggers = 0, flagged = 0;
    for (const DumpedObject& line : lines)
    {
        SCOPED_TRACE(testing::Message() << "frame " << line.frame << ", " << line.milliseconds << " ms");
        if (line.key == probeKey && ++probes > 1)
        {
            EXPECT_NEAR(line.x, 0.0f, 1e-3f);
            EXPECT_NEAR(line.y, -0.5f, 1e-3f);
            EXPECT_NEAR(line.z, 1.0f, 1e-3f);
        }
        if (line.key != triggerKey)
        {
            continue;
        }
        ++triggers;
        const auto crate = crateZ.find(line.frame);
        ASSERT_NE(crate, crateZ.end()) << "the crate is dumped on every frame";
        const bool on = line.flags & kUserFlag;
        if (crate->second > 2.05f)
        {
            EXPECT_FALSE(on) << "crate at " << crate->second;
        }
        if (firstInside >= 0 && line.frame > firstInside)
        {
            EXPECT_TRUE(on) << "crate at " << crate->second;
        }
        if (firstInside < 0 && crate->second < 1.95f)
        {
            firstInside = line.frame;
        }
        flagged += on;
    }
    EXPECT_GT(probes, 1);
    EXPECT_GT(triggers, 0);
    EXPECT_GE(firstInside, 0) << "the crate fell into the zone within 3 s";
    EXPECT_GT(flagged, 0);
}

// z as a Spinner's track has moved it from its base: up a unit a second in event 0, down in event 1.
void ExpectRiseAndSink(const DumpedObject& line, float baseZ)
{
    const float rise = line.event == 0 ? line.time : 1.0f - line.time;
    EXPECT_NEAR(line.z, baseZ + rise, 1e-3f) << "event " << line.event << " at " << line.milliseconds << " ms";
}

float AngleBetween(float a, float b)
{
    return std::remainder(a - b, 2.0f * static_cast<float>(M_PI));
}

// The Spinner scene in the running game: Spinner rises and sinks a unit a second and turns 90 degrees a
// second whatever the frame times, and stands still while the Director has its tracks paused (5 s to
// 6 s); Moon circles it at a horizontal distance of 1 once hung under it at 0.5 s; the copy made at 1 s
// at (6, -2) follows its own track, carries the user flag from 2 s and is gone at 3 s. The Director
// prints the rewind fraction one second into the recording it asks for (none: the player's start-up
// keeps the recorder off for its first four seconds), that the copy was destroyed, and after the
// recolour at 4 s Spinner's new colour, the cube's own and Spinner's material flags (a copy: 0x100).
void CheckSpinnerMoonAndTheDirectorsCopy(const DemoRun& demo)
{
    const std::vector<std::uint32_t> keys{kDemoSpinner, kDemoMoon, 0xFFFFFFFFu};
    const std::vector<std::string> printed = PrintedUnder(demo.run.err, kDemoDirectorWorldIndex);
    ASSERT_EQ(printed.size(), 5u) << demo.run.err;
    ASSERT_EQ(printed[0].substr(0, 6), "float ");
    // The player's start-up keeps the recorder off until his input delay ends at 4 s, so the recording
    // the Director starts at 1 s holds nothing at 2 s.
    EXPECT_EQ(std::stof(printed[0].substr(6)), 0.0f) << "the recorder is off during the player's start-up";
    EXPECT_EQ(printed[1], "int 1") << "destroyed in this update";
    EXPECT_EQ(printed[2], "int " + std::to_string(static_cast<std::int32_t>(0xFF0000FFu)));
    EXPECT_EQ(printed[3], "int " + std::to_string(static_cast<std::int32_t>(kDemoCubeColour)));
    ASSERT_EQ(printed[4].substr(0, 4), "int ");
    EXPECT_TRUE(std::stoul(printed[4].substr(4)) & 0x100) << printed[4];

    const std::string spinnerKey = KeyText(kDemoSpinner), moonKey = KeyText(kDemoMoon);
    std::vector<DumpedObject> spinner, moon, copy;
    for (const DumpedObject& line : DumpOf(demo.dump, keys))
    {
        if (line.key == spinnerKey || line.key == moonKey)
        {
            (line.key == spinnerKey ? spinner : moon).push_back(line);
        }
        else if (std::fabs(line.x - 6.0f) < 1e-3f && std::fabs(line.y + 2.0f) < 1e-3f)
        {
            copy.push_back(line);
        }
    }
    ASSERT_GE(spinner.size(), 2u);
    ASSERT_GE(spinner.back().milliseconds, 7200);
    // Moon is listed once it is attached, from the first frame at or after 0.5 s.
    std::map<long long, const DumpedObject*> moonAt;
    for (const DumpedObject& line : moon)
    {
        moonAt[line.frame] = &line;
    }
    bool paused = false, movedAfter = false;
    for (std::size_t i = 0; i < spinner.size(); ++i)
    {
        const DumpedObject& s = spinner[i];
        SCOPED_TRACE(testing::Message() << "frame " << s.frame << " at " << s.milliseconds << " ms");
        ExpectRiseAndSink(s, 1.0f);
        const float heading = std::atan2(s.ay, s.ax);
        EXPECT_EQ(moonAt.count(s.frame) != 0, s.milliseconds >= 500) << "Moon listed once attached";
        if (i > 0 && spinner[i - 1].milliseconds >= 500 && moonAt.count(s.frame) && moonAt.count(spinner[i - 1].frame))
        {
            const DumpedObject& m = *moonAt[s.frame];
            const DumpedObject& m0 = *moonAt[spinner[i - 1].frame];
            const DumpedObject& s0 = spinner[i - 1];
            const float dx = m.x - s.x, dy = m.y - s.y;
            EXPECT_NEAR(std::hypot(dx, dy), 1.0f, 1e-3f) << "Moon circles Spinner";
            const float before = AngleBetween(std::atan2(m0.y - s0.y, m0.x - s0.x), std::atan2(s0.ay, s0.ax));
            EXPECT_NEAR(AngleBetween(AngleBetween(std::atan2(dy, dx), heading), before), 0.0f, 1e-3f);
        }
        if (i == 0)
        {
            continue;
        }
        const DumpedObject& previous = spinner[i - 1];
        const float advance = std::remainder((s.event + s.time) - (previous.event + previous.time), 2.0f);
        EXPECT_NEAR(AngleBetween(heading, std::atan2(previous.ay, previous.ax)), 1.5707964f * advance, 1e-3f);
        if (previous.milliseconds >= 5000 && previous.milliseconds < 6000)
        {
            paused = true;
            EXPECT_EQ(advance, 0.0f) << "paused";
            EXPECT_EQ(s.z, previous.z);
        }
        else if (previous.milliseconds >= 6000)
        {
            movedAfter |= advance > 0.0f;
        }
    }
    EXPECT_TRUE(paused);
    EXPECT_TRUE(movedAfter) << "resumed at 6 s";

    ASSERT_FALSE(copy.empty()) << "no copy at (6, -2)";
    EXPECT_GE(copy.front().milliseconds, 1000);
    for (const DumpedObject& s : spinner)
    {
        EXPECT_TRUE(s.milliseconds < 1000 || s.frame >= copy.front().frame) << "made late";
    }
    for (const DumpedObject& c : copy)
    {
        SCOPED_TRACE(testing::Message() << "copy at " << c.milliseconds << " ms");
        ExpectRiseAndSink(c, 1.0f);
        EXPECT_NEAR(c.x, 6.0f, 1e-3f);
        EXPECT_LT(c.milliseconds, 3000) << "gone from the frame at 3 s on";
        EXPECT_EQ((c.flags & 0x0100) != 0, c.milliseconds >= 2000) << "user byte 0x01";
    }
    EXPECT_GE(copy.back().milliseconds, 2900) << "kept until 3 s";
}
} // namespace

// The core modifiers in the running game over 8 s of game time: the objects list the records the world
// writer put into the main world's bin, in order, with their flag words; the actor's last bone keeps its
// lengths within its reach; Gust, shown by the display pass, blows with its jittered wave; the circling
// prop's music zone follows the listener's position one frame late. Over fixed frames, so that the frames are
// the same whatever the machine's load.
TEST(WorldRoad, D11_TheDemoObjectsListTheirCoreModifiers)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, {kDemoGust}, 8000, true);
    const auto objects = ReadModifierDump(dump);
    const auto gust = objects.find(KeyText(kDemoGust));
    ASSERT_NE(gust, objects.end());
    EXPECT_GE(gust->second.back().milliseconds, 8000);
    CheckDemoModifierLists(objects);
    CheckDemoBoneReach(objects);
    CheckDemoGustWave(objects);
    CheckDemoPropZone(objects, ReadListenerDump(dump));
}

// The dump's camera lines by frame.
std::map<long long, DumpedCamera> ReadCameraDump(const std::filesystem::path& dump)
{
    std::map<long long, DumpedCamera> cameras;
    for (const auto& f : ReadTrace(dump))
    {
        if (std::optional<DumpedCamera> camera = DumpedCameraOf(f))
        {
            cameras[camera->frame] = *camera;
        }
    }
    return cameras;
}

// The point lies in the box, bounds included.
bool InBox(const float* p, const Vec3& min, const Vec3& max)
{
    return p[0] >= min.x && p[0] <= max.x && p[1] >= min.y && p[1] <= max.y && p[2] >= min.z && p[2] <= max.z;
}

// The weight of the prop's proximity blend for the two dumped positions, and the parameter 0 of option 8
// it leaves after the zone's 0.5; nullopt beyond the outer distance, where it leaves the parameter alone.
std::optional<float> ProximityOption8(const float* prop, const float* actor)
{
    const float d =
        std::sqrt((prop[0] - actor[0]) * (prop[0] - actor[0]) + (prop[1] - actor[1]) * (prop[1] - actor[1]) +
                  (prop[2] - actor[2]) * (prop[2] - actor[2]));
    if (d >= kDemoProximityOuter)
    {
        return std::nullopt;
    }
    const float w =
        d <= kDemoProximityInner ? 1.0f : (kDemoProximityOuter - d) / (kDemoProximityOuter - kDemoProximityInner);
    return w * kDemoProximityOption8 + (1.0f - w) * 0.5f;
}

// The effects modifiers the demo adds, in every line of their objects: the prop's ribbon never holds more
// than its 16 points and holds them all (its first draw puts the attach point in every slot); its effect
// sequence, once the prop's track has started it, runs to the end, its emitters live in its first lines
// only; the lamp travels from one end of its path to the other, behind the effects cube; the glower, the
// effects cube's emitter and the last channel's trail are listed to the end; option 8's parameter follows
// the prop's distance from the actor in every frame.
void CheckDemoEffects(const ModifierDump& objects, const std::map<long long, DumpedCamera>& cameras)
{
    struct Listed
    {
        std::uint32_t key;
        std::uint32_t type;
        std::size_t index;
    };
    const Listed listed[] = {
        {kDemoProp, 46, 1}, {kDemoProp, 44, 2}, {kDemoProp, 47, 3},   {kDemoProp, 41, 4},
        {kDemoLamp, 32, 0}, {kDemoLamp, 28, 1}, {kDemoGlower, 28, 0}, {scripts::DemoFxCube::kObjectKey, 30, 0},
    };
    for (const Listed& l : listed)
    {
        SCOPED_TRACE(testing::Message() << KeyText(l.key) << " type " << l.type);
        const auto found = objects.find(KeyText(l.key));
        ASSERT_NE(found, objects.end());
        EXPECT_GE(found->second.back().milliseconds, 12000);
        for (const ModifierDumpLine& line : found->second)
        {
            ASSERT_GT(line.modifiers.size(), l.index);
            EXPECT_EQ(line.modifiers[l.index].type, l.type);
        }
    }

    const std::vector<ModifierDumpLine>& prop = objects.at(KeyText(kDemoProp));
    constexpr std::uint32_t kLive = 0x1, kRunning = 0x8;
    float most = 0.0f;
    int started = 0, live = 0;
    for (const ModifierDumpLine& line : prop)
    {
        SCOPED_TRACE(testing::Message() << "prop at " << line.milliseconds << " ms");
        ASSERT_EQ(line.modifiers[1].values.size(), 1u);
        EXPECT_LE(line.modifiers[1].values[0], static_cast<float>(kDemoRibbonCapacity));
        most = std::max(most, line.modifiers[1].values[0]);
        ASSERT_EQ(line.modifiers[3].values.size(), 2u) << "one sequence";
        const auto flags = static_cast<std::uint32_t>(line.modifiers[3].values[1]);
        if (flags == 0)
        {
            EXPECT_EQ(started, 0) << "the sequence runs on once started";
            continue;
        }
        // Running for its 21.5 s, its emitters live for their first 1.5 s.
        EXPECT_EQ(flags & ~kLive, kRunning);
        ++started;
        live += (flags & kLive) != 0;
        EXPECT_TRUE((flags & kLive) || live > 0) << "the emitters start with the sequence";
        EXPECT_TRUE(!(flags & kLive) || started == live) << "the emitters end once";
    }
    EXPECT_EQ(most, static_cast<float>(kDemoRibbonCapacity));
    EXPECT_GT(started, 0);
    EXPECT_GT(live, 0);
    EXPECT_LT(live, started);

    float leftmost = 0.0f, rightmost = -1e9f;
    for (const ModifierDumpLine& line : objects.at(KeyText(kDemoLamp)))
    {
        leftmost = std::min(leftmost, line.translation[0]);
        rightmost = std::max(rightmost, line.translation[0]);
    }
    EXPECT_NEAR(leftmost, kDemoLampFromX, 0.1f);
    EXPECT_NEAR(rightmost, kDemoLampToX, 0.1f);

    const auto channels = objects.find("ffffffff");
    ASSERT_NE(channels, objects.end());
    long long trailed = 0;
    for (const ModifierDumpLine& line : channels->second)
    {
        if (line.modifiers.size() == 2 && line.modifiers[1].type == 9)
        {
            trailed = std::max(trailed, line.milliseconds);
        }
    }
    EXPECT_GE(trailed, 12000) << "the trail's channel is listed to the end";

    std::map<long long, const float*> propAt, actorAt;
    for (const ModifierDumpLine& line : prop)
    {
        propAt[line.frame] = line.translation;
    }
    for (const ModifierDumpLine& line : objects.at(KeyText(kDemoActor)))
    {
        actorAt[line.frame] = line.translation;
    }
    int blended = 0;
    std::set<float> seen;
    for (const auto& [frame, camera] : cameras)
    {
        // The blend runs after the objects have moved: the positions dumped in the same frame.
        const auto p = propAt.find(frame);
        const auto a = actorAt.find(frame);
        if (p == propAt.end() || a == actorAt.end())
        {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const std::optional<float> expected = ProximityOption8(p->second, a->second);
        const float dumped = camera.options.at(8).second.at(0);
        EXPECT_NEAR(dumped, expected.value_or(0.5f), 1e-3f);
        blended += expected.has_value();
        seen.insert(dumped);
    }
    EXPECT_GT(blended, 0);
    EXPECT_GT(seen.size(), 10u) << "the parameter follows the distance";
}

// What the effects draw, in every line of their objects:
// - the lamp's halo is measured by the halo pass, its visible fraction between 0 and 1 (the headless device
//   counts no samples, so the fraction shows no occlusion);
// - Glower's kind-6 effect has its owner drawn by the glow pass, the lamp's glare (kind 2) does not;
// - the glow pass runs once a frame, and the actor's channel trail is drawn with its smooth strip of 64
//   points frame after frame while the actor is in view (the Dancer's, behind the camera, only in the first);
// - the prop's burst adds a new entry to Sparks at least once every 1.5 s period: every new key comes with
//   the cycle's fired flag, is never refused, and its entry is in Sparks' list.
void CheckDemoEffectDraws(const ModifierDump& objects)
{
    for (const ModifierDumpLine& line : objects.at(KeyText(kDemoLamp)))
    {
        SCOPED_TRACE(testing::Message() << "lamp at " << line.milliseconds << " ms");
        ASSERT_EQ(line.modifiers[0].values.size(), 1u);
        EXPECT_GE(line.modifiers[0].values[0], 0.0f) << "measured";
        EXPECT_LE(line.modifiers[0].values[0], 1.0f);
        EXPECT_EQ(line.modifiers[1].values, (std::vector<float>{2.0f, 0.0f}));
    }
    for (const ModifierDumpLine& line : objects.at(KeyText(kDemoGlower)))
    {
        SCOPED_TRACE(testing::Message() << "glower at " << line.milliseconds << " ms");
        EXPECT_EQ(line.modifiers[0].values, (std::vector<float>{6.0f, 1.0f}));
    }

    constexpr float kSmoothStrip = 64.0f;
    bool drawn = false;
    std::set<float> drawnIn;
    const ModifierDumpLine* previous = nullptr;
    for (const ModifierDumpLine& line : objects.at("ffffffff"))
    {
        if (line.modifiers.size() != 2 || line.modifiers[1].type != 9)
        {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "trail at frame " << line.frame);
        const std::vector<float>& v = line.modifiers[1].values;
        ASSERT_EQ(v.size(), 3u);
        if (previous)
        {
            EXPECT_EQ(v[1] - previous->modifiers[1].values[1], static_cast<float>(line.frame - previous->frame))
                << "one glow pass a frame";
        }
        previous = &line;
        drawnIn.insert(v[0]);
        if (v[0] > 0.0f)
        {
            drawn = true;
            EXPECT_LE(v[0], v[1]);
            EXPECT_EQ(v[2], kSmoothStrip);
        }
    }
    EXPECT_TRUE(drawn);
    // The actor walks in and out of view: its trail is drawn in many frames, not only the first.
    EXPECT_GT(drawnIn.size(), 10u) << "frames the trail was drawn in";

    constexpr float kPeriod = 1.5f, kFrameMargin = 0.2f;
    // A new entry shows as a new key, or as the fired flag rising (a first entry may take the record's
    // initial key 0).
    float key = 0.0f, fired = 0.0f;
    std::vector<long long> added;
    for (const ModifierDumpLine& line : objects.at(KeyText(kDemoProp)))
    {
        SCOPED_TRACE(testing::Message() << "burst at " << line.milliseconds << " ms");
        const std::vector<float>& v = line.modifiers[2].values;
        ASSERT_EQ(v.size(), 3u);
        const bool entry = v[1] != key || (v[0] > fired);
        fired = v[0];
        key = v[1];
        if (!entry)
        {
            continue;
        }
        added.push_back(line.milliseconds);
        EXPECT_EQ(fired, 1.0f);
        EXPECT_NE(key, -1.0f) << "refused";
        EXPECT_GE(v[2], 1.0f) << "in Sparks";
    }
    ASSERT_FALSE(added.empty());
    EXPECT_LE(added.front(), static_cast<long long>(1000 * (kPeriod + kFrameMargin)));
    for (std::size_t i = 1; i < added.size(); ++i)
    {
        EXPECT_LE(added[i] - added[i - 1], static_cast<long long>(1000 * (kPeriod + kFrameMargin))) << i;
    }
    EXPECT_GE(added.size(), 8u) << "12 s of 1.5 s periods";
}

// The gate and the tint zone over 12 s of game time. The gate travels along x through the camera's place:
// each time the camera passes its middle inside its box, coming from its -x side, it prints "Activation A",
// from its +x side "Activation B"; the printed lines are exactly the crossings the dumped positions show, A
// first, alternating. The tint zone's box holds the camera: in every frame whose zone pass saw the camera
// (the camera of the frame before) in that box the channel levels are on with the zone's tint bytes, and in
// every other they are off. The grass field keeps its 400 cards, and the other effects modifiers run
// (CheckDemoEffects) and draw (CheckDemoEffectDraws).
TEST(WorldRoad, MDF51_TheGateTheTintZoneTheGrassTheRibbonAndTheProximityBlendRunInTheGame)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const ProgramRun run = RunDumping(game, dump, {kDemoGate}, 12000);
    const std::map<long long, DumpedCamera> cameras = ReadCameraDump(dump);
    const std::vector<DumpedObject> gate = ReadDumpOf(dump, {kDemoGate});
    ASSERT_FALSE(cameras.empty());
    ASSERT_FALSE(gate.empty());
    EXPECT_GE(gate.back().milliseconds, 12000);

    std::string crossings;
    int side = 0; // the side of the gate's middle the camera last stood on: -1 its -x side, 1 its +x side
    bool inside = false;
    for (const DumpedObject& line : gate)
    {
        const auto camera = cameras.find(line.frame - 1);
        if (camera == cameras.end())
        {
            continue;
        }
        const float d[3] = {camera->second.at[0] - line.x, camera->second.at[1] - line.y,
                            camera->second.at[2] - line.z};
        const bool in = InBox(d, kDemoGateMin, kDemoGateMax);
        if (in && !inside)
        {
            side = d[0] < 0.0f ? -1 : d[0] > 0.0f ? 1 : 0;
        }
        else if (in && side == -1 && d[0] > 0.0f)
        {
            crossings += 'A';
            side = 0;
        }
        else if (in && side == 1 && d[0] < 0.0f)
        {
            crossings += 'B';
            side = 0;
        }
        inside = in;
    }
    std::string printed;
    const std::regex activation("Activation ([AB])\n");
    for (std::sregex_iterator it(run.err.begin(), run.err.end(), activation), end; it != end; ++it)
    {
        printed += (*it)[1].str();
    }
    EXPECT_GE(crossings.size(), 4u) << "the gate passes the camera twice a cycle of 4 s";
    EXPECT_EQ(printed, crossings);
    EXPECT_EQ(crossings.substr(0, 2), "AB");
    for (std::size_t i = 1; i < crossings.size(); ++i)
    {
        EXPECT_NE(crossings[i], crossings[i - 1]) << "alternating";
    }

    const ZoneBlock zone = DemoTintZone();
    int held = 0;
    for (const auto& [frame, camera] : cameras)
    {
        const auto seen = cameras.find(frame - 1);
        if (seen == cameras.end())
        {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const bool in = InBox(seen->second.at, kDemoTintZoneMin, kDemoTintZoneMax);
        const auto& [on, values] = camera.options.at(25);
        EXPECT_EQ(on, in);
        if (in)
        {
            ++held;
            ASSERT_EQ(values.size(), 3u);
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(values[i], static_cast<float>(zone.values.tint >> (8 * i) & 0xFF)) << "parameter " << i;
            }
        }
    }
    EXPECT_GT(held, 0) << "the camera starts in the zone";

    // The grass field holds its 20 x 20 cards in every line.
    const ModifierDump objects = ReadModifierDump(dump);
    const auto grass = objects.find(KeyText(kDemoGrass));
    ASSERT_NE(grass, objects.end());
    for (const ModifierDumpLine& line : grass->second)
    {
        SCOPED_TRACE(testing::Message() << "grass at " << line.milliseconds << " ms");
        ASSERT_EQ(line.modifiers.size(), 1u);
        ASSERT_EQ(line.modifiers[0].values.size(), 1u);
        EXPECT_EQ(line.modifiers[0].values[0], static_cast<float>(kDemoGrassRows * kDemoGrassColumns));
    }
    CheckDemoEffects(objects, cameras);
    CheckDemoEffectDraws(objects);
}

// The simulated modifiers in the running game over 10 s of game time: the curtain strand, the hanging
// rope, the rainy pond and the box floating on the calm pool (CheckDemoSimulation); the ball rolls through
// the curtain; the rope hangs free until Stagehand grabs it. The frames are fixed at 1/60 s: the curtain's
// link relaxation damps its swing more the longer the frames are, so on a loaded machine real frames would
// change how far the ball swings the tip.
TEST(WorldRoad, MDF50_TheStrandRopeWaterAndFloatingBoxRunInTheGame)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, {kDemoCurtain}, 10000, true);
    const auto objects = ReadModifierDump(dump);
    const auto curtain = objects.find(KeyText(kDemoCurtain));
    ASSERT_NE(curtain, objects.end());
    EXPECT_GE(curtain->second.back().milliseconds, 10000);
    CheckDemoSimulation(objects, true, StagehandGrabsTheRopeAt());
}

namespace
{
// The animated objects in the running game, loaded with the start list and merged into the super world.
// The Mannequin idles for two seconds (its counter 2, then 1) and walks for two, over and over; the Dancer
// plays action 0 until 3 s, action 1 for a second, then action 2 forced from its frame 30, and prints
// that frame and action.
void CheckTheMannequinAndTheDancerAnimate(const DemoRun& demo)
{
    const std::vector<std::uint32_t> keys{kDemoMannequin, kDemoDancer};
    const std::vector<std::string> printed = PrintedUnder(demo.run.err, kDemoDancerWorldIndex);
    ASSERT_EQ(printed.size(), 2u) << demo.run.err;
    ASSERT_EQ(printed[0].substr(0, 6), "float ");
    EXPECT_NEAR(std::stof(printed[0].substr(6)), static_cast<float>(scripts::DemoDancer::kForcedFrame), 0.01f);
    EXPECT_EQ(printed[1], "int " + std::to_string(scripts::DemoDancer::kForced));

    const std::string actorKey = KeyText(kDemoMannequin);
    // Away from an item's end by this much the frame times of the running game cannot blur the item.
    constexpr float kMargin = 0.1f;
    bool walked = false, forced = false;
    long long forcedAt = -1, last = 0;
    for (const DumpedObject& line : DumpOf(demo.dump, keys))
    {
        last = line.milliseconds;
        SCOPED_TRACE(testing::Message() << line.key << " at " << line.milliseconds << " ms");
        const float t = static_cast<float>(line.milliseconds) / 1000.0f;
        if (line.key == actorKey)
        {
            ASSERT_EQ(line.action, 0);
            const float phase = std::fmod(t, 4.0f);
            if (phase > kMargin && phase < 1.0f - kMargin)
            {
                EXPECT_EQ(line.item, 0);
                EXPECT_EQ(line.repeat, 2);
            }
            else if (phase > 1.0f + kMargin && phase < 2.0f - kMargin)
            {
                EXPECT_EQ(line.item, 0);
                EXPECT_EQ(line.repeat, 1);
            }
            else if (phase > 2.0f + kMargin && phase < 4.0f - kMargin)
            {
                EXPECT_EQ(line.item, 1);
                walked = true;
            }
            continue;
        }
        if (t < scripts::DemoDancer::kOnceAt)
        {
            EXPECT_EQ(line.action, 0);
            continue;
        }
        if (!forced && line.action == scripts::DemoDancer::kForced)
        {
            forced = true;
            forcedAt = line.milliseconds;
        }
        EXPECT_EQ(line.action, forced ? scripts::DemoDancer::kForced : scripts::DemoDancer::kOnce);
    }
    EXPECT_TRUE(walked);
    ASSERT_TRUE(forced);
    EXPECT_GE(forcedAt, 4000) << "action 1 plays its second";
    EXPECT_GE(last, forcedAt + 1000) << "action 2 lasts a second";
}

// The Clock's string 0 holds the game time in seconds with one decimal on every line of the dump.
void CheckTheClockShowsTheGameTime(const DemoRun& demo)
{
    const std::vector<DumpedObject> lines = DumpOf(demo.dump, {kDemoClock});
    ASSERT_FALSE(lines.empty());
    const std::regex oneDecimal("[0-9]+\\.[0-9]");
    for (const DumpedObject& line : lines)
    {
        SCOPED_TRACE(testing::Message() << "frame " << line.frame << " at " << line.milliseconds << " ms");
        ASSERT_TRUE(line.hasText);
        ASSERT_TRUE(std::regex_match(line.text, oneDecimal)) << line.text;
        EXPECT_NEAR(std::stod(line.text), static_cast<double>(line.milliseconds) / 1000.0, 0.1 + 1e-6);
    }
}

// The Fountain in the running game: by 3.5 s its track has added its three emitter entries (at 1, 2 and
// 3 s) and printed the three keys they were given, each above the one before. Entry keys count across the
// generators, and the prop's burst and sequence add entries to Sparks between the Fountain's, so the keys
// need not follow on.
void CheckTheFountainPrintsThreeIncreasingEntryKeys(const DemoRun& demo)
{
    const std::vector<std::string> printed = PrintedUnder(demo.run.err, kDemoFountainWorldIndex);
    ASSERT_EQ(printed.size(), std::size(scripts::DemoFountain::kEntries)) << demo.run.err;
    std::vector<int> keys;
    for (const std::string& value : printed)
    {
        ASSERT_EQ(value.substr(0, 4), "int ") << value;
        keys.push_back(std::stoi(value.substr(4)));
    }
    EXPECT_GT(keys[0], 1) << "the generator's own entry holds key 1";
    EXPECT_GT(keys[1], keys[0]);
    EXPECT_GT(keys[2], keys[1]);
}

// The combat manager's ring round the actor, from the actor's centre C (its position + (0, 0, 1)): a slot's
// raised point lies this far out, this high above the actor; a probe walk ends this near and far from C.
constexpr float kRingRaisedOut = 2.25f;
constexpr float kRingRaisedAbove = 4.0f;
constexpr float kRingWalkNearest = 1.25f;
constexpr float kRingWalkFarthest = 3.915f;

// The probe lies at a slot's raised point or at the end of a probe walk round the actor.
bool OnTheRing(const DumpedObject& probe, const DumpedObject& actor)
{
    constexpr float kTolerance = 1e-3f;
    const float dx = probe.x - actor.x, dy = probe.y - actor.y;
    const float out = std::hypot(dx, dy);
    if (std::fabs(out - kRingRaisedOut) <= kTolerance &&
        std::fabs(probe.z - (actor.z + kRingRaisedAbove)) <= kTolerance)
    {
        return true;
    }
    const float fromC = std::hypot(out, probe.z - (actor.z + 1.0f));
    return fromC >= kRingWalkNearest - kTolerance && fromC <= kRingWalkFarthest + kTolerance;
}

// The combat manager's four probes (the unnamed copies of the probe template, at its scale) follow the actor
// once it has joined: from the first frame in which all four lie on its ring (within the first second) to
// the end, every frame's four lie there, about the actor's place in that frame or the one before (the
// ring is built before the actor's animation moves it), while the actor walks on by more than a unit.
void CheckTheProbesFollowTheActorOnTheRing(const DemoRun& demo)
{
    const std::string actorKey = KeyText(kDemoActor);
    std::map<long long, std::vector<DumpedObject>> probes;
    std::map<long long, DumpedObject> actor;
    for (const DumpedObject& line : DumpOf(demo.dump, {kDemoActor, 0xFFFFFFFFu}))
    {
        if (line.key == actorKey)
        {
            actor[line.frame] = line;
        }
        else if (line.hasScale && std::fabs(line.scale[0] - kDemoProbeScale) < 1e-4f)
        {
            probes[line.frame].push_back(line);
        }
    }
    ASSERT_FALSE(actor.empty());
    const auto onTheRing = [&](long long frame)
    {
        const auto now = actor.find(frame);
        const auto before = actor.find(frame - 1);
        const std::vector<DumpedObject>& set = probes[frame];
        return now != actor.end() && set.size() == 4 &&
               std::all_of(set.begin(), set.end(),
                           [&](const DumpedObject& p) {
                               return OnTheRing(p, now->second) ||
                                      (before != actor.end() && OnTheRing(p, before->second));
                           });
    };
    const auto joined = std::find_if(actor.begin(), actor.end(), [&](const auto& a) { return onTheRing(a.first); });
    ASSERT_NE(joined, actor.end()) << "the probes never lie on the ring";
    EXPECT_LE(joined->second.milliseconds, 1000);
    float walked = 0.0f;
    for (auto it = std::next(joined); it != actor.end(); ++it)
    {
        SCOPED_TRACE(testing::Message() << "frame " << it->first << " at " << it->second.milliseconds << " ms");
        EXPECT_TRUE(onTheRing(it->first)) << probes[it->first].size() << " probes";
        walked = std::max(walked, std::hypot(it->second.x - joined->second.x, it->second.y - joined->second.y));
    }
    EXPECT_GT(walked, 1.0f) << "the actor walks while the probes follow";
}

// A check of one demo object (or a few that play together) on the shared run: the objects it reads and the
// game time their lines must reach.
struct DemoCheck
{
    const char* name;
    std::vector<std::uint32_t> keys;
    long long milliseconds;
    void (*check)(const DemoRun&);
};

const std::string kWalkEast = "pad attach; pad0 axis x -18000";

const DemoCheck kDemoChecks[] = {
    // Two seconds after the first frame's (a frame or two of game time).
    {"Echo", {kDemoEcho, 0xFFFFFFFFu}, 2200, CheckEchoCopiesItsTemplateAndStopsBothAfterOneSecond},
    {"Walker and CamProbe",
     {kDemoWalker, kDemoCamProbe},
     3000,
     CheckWalkerTakesTheCheaperRouteAndCamProbeStopsBeforeTheWall},
    {"Probe and Trigger",
     {kDemoProbe, kDemoTrigger, kDemoCrate},
     3000,
     CheckProbeStandsOnTheWallAndTriggerSeesTheCrateOnce},
    {"Spinner, Moon and the Director",
     {kDemoSpinner, kDemoMoon, 0xFFFFFFFFu},
     7200,
     CheckSpinnerMoonAndTheDirectorsCopy},
    {"Mannequin and Dancer", {kDemoMannequin, kDemoDancer}, 6000, CheckTheMannequinAndTheDancerAnimate},
    {"Clock", {kDemoClock}, 4000, CheckTheClockShowsTheGameTime},
    {"Fountain", {kDemoFountain}, 3500, CheckTheFountainPrintsThreeIncreasingEntryKeys},
    {"the combat manager's probes", {kDemoActor, 0xFFFFFFFFu}, 5000, CheckTheProbesFollowTheActorOnTheRing},
};
} // namespace

// The demo objects of the first seven seconds in one run of the game, with the object dump and the debug
// output, ended once the dump covers the longest time a check needs; each object's checks then read that
// run (its exit status and log are RunDumping's). A stick pushed half way walks the actor east (the
// player's ground behaviour) until the room's east wall. The frames are fixed: on a loaded machine a slow
// frame would let the actor walk further than the probes' ring follows in one frame.
TEST(WorldRoad, ANIM45_OneRunChecksEchoWalkerProbesSpinnerMannequinDancerClockFountainAndTheRing)
{
    std::vector<std::uint32_t> keys;
    long long milliseconds = 0;
    for (const DemoCheck& c : kDemoChecks)
    {
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        milliseconds = std::max(milliseconds, c.milliseconds);
    }
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    // The pad walks the actor east from its start, for the probes to follow.
    const ProgramRun run = RunDumping(game, dump, keys, milliseconds, true, kWalkEast);
    const DemoRun demo{game, run, ReadTrace(dump)};
    for (const DemoCheck& c : kDemoChecks)
    {
        SCOPED_TRACE(c.name);
        const std::vector<DumpedObject> lines = DumpOf(demo.dump, c.keys);
        EXPECT_FALSE(lines.empty());
        EXPECT_GE(lines.empty() ? 0 : lines.back().milliseconds, c.milliseconds);
        c.check(demo);
    }
}

namespace
{
// The pad's stick as the player's input reading turns it into a sight: each axis maps to two actions
// through the built-in pad's bindings, the right one and the other, each raw / 32768 clamped to [0, 1]; the
// move stick is (right - left, forward - back), forward along the camera's flat sight and right to its right,
// and the sight is its flattened direction.
struct PadStick
{
    int x = 0, y = 0;
};

// A direction in the ground plane.
struct Flat
{
    float x = 0, y = 0;
};

Flat SightOfStick(const PadStick& stick, const Flat& camera)
{
    const auto action = [](float value) { return std::clamp(value / 32768.0f, 0.0f, 1.0f); };
    const float x = static_cast<float>(stick.x), y = static_cast<float>(stick.y);
    const float right = action(x) - action(-x);
    const float forward = action(-y) - action(y);
    const Flat sight{right * camera.y + forward * camera.x, -right * camera.x + forward * camera.y};
    const float length = std::hypot(sight.x, sight.y);
    return {sight.x / length, sight.y / length};
}

// The sight of a dumped line: the matrix's Y axis negated. An upright matrix's X axis is Y x Z with Z up, so
// the sight is (X.y, -X.x, 0).
Flat SightOf(const DumpedObject& line)
{
    return {line.ay, -line.ax};
}

bool Near(const Flat& a, const Flat& b)
{
    constexpr float kTolerance = 1e-3f;
    return std::fabs(a.x - b.x) <= kTolerance && std::fabs(a.y - b.y) <= kTolerance;
}

// Within 3 degrees of the sight.
bool Toward(const Flat& a, const Flat& b)
{
    return a.x * b.x + a.y * b.y >= std::cos(3.0f * static_cast<float>(M_PI) / 180.0f);
}
} // namespace

// The player's ground behaviour in the running game with a scripted pad: the stick pushed from the start is
// held off for the start-up's first four seconds, in which the actor keeps its sight; afterwards each push turns the
// actor, over some frames, toward the sight the input reading derives from the axes in the frame of the game's camera,
// which follows the actor (the turn eases in), and the release leaves the last sight. Each push holds until the dump
// shows the actor within 3 degrees of its sight.
TEST(WorldRoad, P3_TheGroundBehaviourTurnsTheActorToThePadsStick)
{
    const PadStick pushes[] = {{32767, 0}, {0, 32767}, {-32768, -32768}};
    const Flat start{0.0f, -1.0f};
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path turned[] = {game.Path() / "turned1", game.Path() / "turned2", game.Path() / "turned3"};
    std::string input = AskStatement(game) + "; pad attach";
    for (std::size_t i = 0; i < std::size(pushes); ++i)
    {
        input += "; pad0 axis x " + std::to_string(pushes[i].x) + "; pad0 axis y " + std::to_string(pushes[i].y) +
                 "; wait " + turned[i].string();
    }
    input += "; pad0 axis x 0; pad0 axis y 0";
    // Over fixed frames, each gate made from the frame that shows its sight: the same run whatever the load.
    RunningProgram launcher(game.Path(), game.Launch(true, {},
                                                     {{"TVM_OBJECT_DUMP", dump.string()},
                                                      {"TVM_DEBUG_OUTPUT", "1"},
                                                      {"TVM_FIXED_FRAME", "1"},
                                                      {"TVM_INPUT", input}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::string> names = KeyTexts({kDemoActor, scripts::Camera::kObjectKey});
    // The sight wanted at a step of the walk: the start's, then each push's under the camera of the frame.
    const auto wanted = [&](std::size_t step, const Flat& camera)
    { return step == 0 ? start : SightOfStick(pushes[step - 1], camera); };
    Flat camera = start;
    std::size_t reached = 0;
    long long releasedAt = -1;
    int between = 0;
    std::vector<Flat> afterRelease;
    // After the release, a second of frames, or those before an enemy's blow lands on him (it turns him; the
    // room's enemies are at him by then).
    bool blown = false;
    const auto take = [&](const DumpFrame& frame)
    {
        for (const std::vector<std::string>& f : frame.lines)
        {
            const std::optional<DumpedObject> line = DumpedObjectOf(f, names);
            if (line && line->key == names[1])
            {
                camera = SightOf(*line);
                continue;
            }
            if (!line)
            {
                continue;
            }
            const Flat sight = SightOf(*line);
            SCOPED_TRACE(testing::Message() << "frame " << line->frame << " at " << line->milliseconds << " ms, sight "
                                            << sight.x << " " << sight.y);
            if (line->milliseconds < kInputHoldMs)
            {
                EXPECT_TRUE(Near(sight, start)) << "held for the start-up's four seconds";
            }
            else if (releasedAt >= 0)
            {
                blown = blown || IsBlowReaction(line->action);
                if (!blown)
                {
                    afterRelease.push_back(sight);
                }
            }
            else if (Toward(sight, wanted(reached + 1, camera)))
            {
                std::ofstream{turned[reached]};
                releasedAt = ++reached == std::size(pushes) ? line->milliseconds : -1;
            }
            else if (!Toward(sight, wanted(reached, camera)))
            {
                ++between;
            }
        }
        return releasedAt < 0 || (!blown && afterRelease.size() < 60u);
    };
    const ProgramRun run = FollowTheDump(launcher, game, dump, take);
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    EXPECT_EQ(reached, std::size(pushes));
    EXPECT_GT(between, 0) << "the actor turns through the sights in between";
    // The release reaches the game a little after the dump showed the last sight: its last half second
    // keeps one sight.
    ASSERT_GE(afterRelease.size(), 30u);
    for (std::size_t i = afterRelease.size() - 30; i < afterRelease.size(); ++i)
    {
        EXPECT_TRUE(Near(afterRelease[i], afterRelease.back())) << "the release leaves the last sight, line " << i;
    }
}

// The player's behaviours in the running game, with the pad and the fixed frame: held for its first four seconds,
// the actor waits where it starts; forward runs it along its sight toward the ledge, its action going from
// the wait to the walk or the run; the jump button within reach of the ledge takes off and catches it: the
// actor rises, then hangs with its hands on the edge (z the ledge's height less 1.4, within 0.05) on the
// low set's hang action for the two seconds the pad is left alone; the let-go button drops it to the floor.
// Input time runs ahead of game time by the loading, so the test releases each part of the input once the
// dump shows the game there: forward after the hold, the jump within 1.5 m of the ledge, the let-go two
// seconds after the catch.
TEST(WorldRoad, P3_TheActorRunsJumpsToTheLedgeHangsAndLetsGo)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path run = game.Path() / "run", jump = game.Path() / "jump", letGo = game.Path() / "letgo";
    const std::string input = "pad attach; wait " + run.string() + "; pad0 axis y -32768; wait " + jump.string() +
                              "; pad0 down 0; @100 pad0 up 0; pad0 axis y 0; wait " + letGo.string() +
                              "; pad0 down 1; @100 pad0 up 1";
    RunningProgram launcher(
        game.Path(),
        game.Launch(true, {}, {{"TVM_OBJECT_DUMP", dump.string()}, {"TVM_FIXED_FRAME", "1"}, {"TVM_INPUT", input}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    constexpr float kHangZ = kDemoLedgeHeight - 1.4f;
    const std::vector<std::string> names = KeyTexts({kDemoActor});
    LineFollower follower(dump);
    std::vector<DumpedObject> lines;
    long long jumpAt = -1, hangAt = -1, letGoAt = -1;
    const auto touch = [](const std::filesystem::path& path) { std::ofstream{path}; };
    for (int i = 0; i < 15000 && launcher.Running() && (letGoAt < 0 || lines.back().milliseconds < letGoAt + 1500); ++i)
    {
        for (const std::string& text : follower.NewLines())
        {
            const std::optional<DumpedObject> line = DumpedObjectOf(DumpFields(text), names);
            if (!line)
            {
                continue;
            }
            lines.push_back(*line);
            const long long t = line->milliseconds;
            if (t >= kInputHoldMs + 100 && !std::filesystem::exists(run))
            {
                touch(run);
            }
            if (jumpAt < 0 && std::filesystem::exists(run) && line->y <= kDemoLedgeFront + 1.5f)
            {
                touch(jump);
                jumpAt = t;
            }
            if (hangAt < 0 && jumpAt >= 0 && line->action == kDemoLowHangAction)
            {
                hangAt = t;
            }
            if (letGoAt < 0 && hangAt >= 0 && t >= hangAt + 2000)
            {
                touch(letGo);
                letGoAt = t;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    launcher.Signal(SIGTERM);
    const ProgramRun ended = launcher.Finish();
    EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    ASSERT_GE(jumpAt, 0) << "the actor never came within reach of the ledge";
    ASSERT_GE(hangAt, 0) << "the actor never hung from the ledge";
    ASSERT_GE(letGoAt, 0);

    bool ran = false;
    float highest = 0.0f, lastY = kDemoActorStart.y;
    int hanging = 0;
    for (const DumpedObject& line : lines)
    {
        SCOPED_TRACE(testing::Message() << "frame " << line.frame << " at " << line.milliseconds << " ms: " << line.y
                                        << " " << line.z << " action " << line.action);
        // The demo's camera shake of 4 s turns the stick's frame by a few thousandths while he runs.
        EXPECT_NEAR(line.x, kDemoActorStart.x, 1e-2f) << "straight toward the ledge";
        if (line.milliseconds < kInputHoldMs)
        {
            EXPECT_NEAR(line.y, kDemoActorStart.y, 1e-3f) << "held for the start-up's four seconds";
            // The room's Disciple and Brute stand within 12 m of his start: he reaches for his sword and
            // waits in the armed stance.
            EXPECT_TRUE(line.action == 0 || line.action == kDemoWaitAction || line.action == kDemoArmedWaitAction);
            continue;
        }
        if (line.milliseconds <= jumpAt)
        {
            EXPECT_LE(line.y, lastY + 1e-4f) << "forward along the sight";
            EXPECT_NEAR(line.z, 0.0f, 0.01f) << "on the floor";
            ran = ran || line.action == kDemoWalkAction || line.action == kDemoRunAction ||
                  line.action == kDemoRunAction + 1;
            lastY = line.y;
            continue;
        }
        highest = std::max(highest, line.z);
        if (line.milliseconds >= hangAt && line.milliseconds <= letGoAt)
        {
            EXPECT_EQ(line.action, kDemoLowHangAction);
            EXPECT_NEAR(line.z, kHangZ, 0.05f) << "the hands on the edge";
            ++hanging;
        }
    }
    EXPECT_TRUE(ran) << "the stick walks or runs the actor";
    EXPECT_LT(lastY, kDemoActorStart.y - 1.0f);
    EXPECT_GE(highest, kHangZ - 0.05f);
    EXPECT_GE(hanging, 110) << "about two seconds of frames";
    EXPECT_NEAR(lines.back().z, 0.0f, 0.01f) << "back on the floor after the let-go";
    EXPECT_NE(lines.back().action, kDemoLowHangAction);
}

// The player's start-up in the running game, over fixed frames: the stick is pushed forward from half a
// second on, but the start-up holds the input for four seconds of its clock, so the actor stands where he
// starts on every line before 4.0 s; within 0.2 s after it he walks off along the stick.
TEST(WorldRoad, P9_TheStartUpHoldsTheInputForFourSecondsThenTheStickMovesTheActor)
{
    GameFolder game;
    const std::filesystem::path push = game.Path() / "push";
    const std::vector<DumpedObject> lines =
        FollowActor(game, "pad attach; wait " + push.string() + "; pad0 axis y -32768",
                    [&](const DumpedObject& line)
                    {
                        if (line.milliseconds >= 500 && !std::filesystem::exists(push))
                        {
                            std::ofstream{push};
                        }
                        return line.milliseconds < kInputHoldMs + 1000;
                    });
    ASSERT_FALSE(lines.empty());
    long long movedAt = -1;
    for (const DumpedObject& line : lines)
    {
        const bool moved =
            std::fabs(line.x - kDemoActorStart.x) > 1e-3f || std::fabs(line.y - kDemoActorStart.y) > 1e-3f;
        if (line.milliseconds < kInputHoldMs)
        {
            EXPECT_FALSE(moved) << "frame " << line.frame << " at " << line.milliseconds << " ms: " << line.x << " "
                                << line.y;
        }
        else if (moved && movedAt < 0)
        {
            movedAt = line.milliseconds;
        }
    }
    ASSERT_GE(movedAt, 0) << "the stick never moved the actor";
    EXPECT_LE(movedAt, kInputHoldMs + 200);
}

// The keyboard's default bindings reach the player, over fixed frames: once the start-up lets the input
// through, W (the first slot of "Move Forward") walks the actor south as the pad's stick pushed up does, the
// right arrow (the second slot of "Move Right") walks him along x, and the space bar makes him jump. Each
// walking key is held for a second of game time, each move measured over the second half of its hold.
TEST(WorldRoad, KEYS_TheDefaultKeysWalkTheActorAndTheSpaceBarMakesHimJump)
{
    GameFolder game;
    struct Step
    {
        long long at; // ms of game time
        const char* statement;
    };
    const Step steps[] = {{kInputHoldMs + 200, "key down W"},
                          {kInputHoldMs + 1200, "key up W"},
                          {kInputHoldMs + 1700, "key down RIGHT"},
                          {kInputHoldMs + 2700, "key up RIGHT"},
                          {kInputHoldMs + 3200, "key down SPACE; @100 key up SPACE"}};
    std::string input;
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        input += (i ? "; wait " : "wait ") + (game.Path() / ("key " + std::to_string(i))).string() + "; " +
                 steps[i].statement;
    }
    const std::vector<DumpedObject> lines =
        FollowActor(game, input,
                    [&](const DumpedObject& line)
                    {
                        for (std::size_t i = 0; i < std::size(steps); ++i)
                        {
                            const std::filesystem::path gate = game.Path() / ("key " + std::to_string(i));
                            if (line.milliseconds >= steps[i].at && !std::filesystem::exists(gate))
                            {
                                std::ofstream{gate};
                            }
                        }
                        return line.milliseconds < kInputHoldMs + 4500;
                    });
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.back().milliseconds, kInputHoldMs + 4500) << "the run ended early";
    // The actor's place at a game time (the first line at or after it).
    const auto at = [&](long long ms)
    { return *std::find_if(lines.begin(), lines.end(), [&](const DumpedObject& l) { return l.milliseconds >= ms; }); };
    const DumpedObject forwardFrom = at(kInputHoldMs + 700), forwardTo = at(kInputHoldMs + 1200);
    const float forwardX = forwardTo.x - forwardFrom.x, forwardY = forwardTo.y - forwardFrom.y;
    EXPECT_LT(forwardY, -0.3f) << "W did not walk the actor south";
    EXPECT_GT(std::fabs(forwardY), std::fabs(forwardX));
    // The room's Disciple comes up and strikes him about then: the right arrow's walk is measured up to the
    // first blow that lands, as a speed, over at least a quarter of a second.
    const DumpedObject rightFrom = at(kInputHoldMs + 1900);
    DumpedObject rightTo = at(kInputHoldMs + 2700);
    for (const DumpedObject& line : lines)
    {
        if (line.milliseconds > rightFrom.milliseconds && line.milliseconds < rightTo.milliseconds &&
            IsBlowReaction(line.action))
        {
            rightTo = line;
            break;
        }
    }
    const float rightSeconds = static_cast<float>(rightTo.milliseconds - rightFrom.milliseconds) / 1000.0f;
    ASSERT_GE(rightSeconds, 0.25f) << "a blow stopped him as the right arrow went down";
    const float rightX = rightTo.x - rightFrom.x, rightY = rightTo.y - rightFrom.y;
    EXPECT_GT(std::fabs(rightX) / rightSeconds, 0.6f) << "the right arrow did not walk the actor along x";
    EXPECT_GT(std::fabs(rightX), std::fabs(rightY));
    // The demo kit's jump is a still pose: standing, the jump button starts the standing jump (action 33)
    // and its landing (the crouch, 434) follows.
    constexpr std::int32_t kStandingJump = 33, kLanding = 434;
    std::vector<std::int32_t> actions;
    for (const DumpedObject& line : lines)
    {
        if (line.milliseconds >= kInputHoldMs + 3200 && (actions.empty() || actions.back() != line.action))
        {
            actions.push_back(line.action);
        }
    }
    const auto jumped = std::find(actions.begin(), actions.end(), kStandingJump);
    ASSERT_NE(jumped, actions.end()) << "the space bar did not make the actor jump";
    EXPECT_NE(std::find(jumped, actions.end(), kLanding), actions.end()) << "no landing after the jump";
}

// The run up a wall in the running game, over fixed frames: once the start-up lets the input through, the
// stick walks the actor south until he is level with RunWall, then east toward it, 2 m away; once he faces it
// the stick lets go, and once he stands the walling button (the pad's button 7) goes down with the stick
// pushing him at the wall again, both in one input step, so that his first step shows the button held
// however late the step came. Within ten frames of coming within 1.3 of the wall with the button held he
// takes its entry action; facing it, he then climbs it by at least half a metre, his X axis along the wall
// all the way up.
TEST(WorldRoad, P7_TheActorRunsUpTheWallWithTheWallingButtonHeld)
{
    GameFolder game;
    const std::filesystem::path south = game.Path() / "south", east = game.Path() / "east",
                                turned = game.Path() / "turned", walling = game.Path() / "walling";
    long long wallingAt = -1;
    std::optional<DumpedObject> before;
    const auto touch = [](const std::filesystem::path& path) { std::ofstream{path}; };
    const std::vector<DumpedObject> lines =
        FollowActor(game,
                    "pad attach; wait " + south.string() + "; pad0 axis y -32768; wait " + east.string() +
                        "; pad0 axis y 0; pad0 axis x -32768; wait " + turned.string() + "; pad0 axis x 0; wait " +
                        walling.string() + "; pad0 down 7; pad0 axis x -32768",
                    [&](const DumpedObject& line)
                    {
                        if (line.milliseconds >= kInputHoldMs + 100 && !std::filesystem::exists(south))
                        {
                            touch(south);
                        }
                        if (line.y <= kDemoRunWallNorth - 0.2f && !std::filesystem::exists(east))
                        {
                            touch(east);
                        }
                        // Facing east: the sight (X.y, -X.x) along +x.
                        if (std::filesystem::exists(east) && line.ay >= 0.99f && !std::filesystem::exists(turned))
                        {
                            touch(turned);
                        }
                        if (wallingAt < 0 && std::filesystem::exists(turned) && before && StandsStill(line, *before))
                        {
                            touch(walling);
                            wallingAt = line.milliseconds;
                        }
                        before = line;
                        return wallingAt < 0 || line.milliseconds < wallingAt + 4000;
                    });
    ASSERT_GE(wallingAt, 0) << "the actor never turned to the wall and stood";
    // The button is down from his first step after the walling gate.
    const auto stood = std::find_if(lines.begin(), lines.end(),
                                    [&](const DumpedObject& line) { return line.milliseconds >= wallingAt; });
    const auto pressed = std::adjacent_find(
        stood, lines.end(), [](const DumpedObject& a, const DumpedObject& b) { return !StandsStill(b, a); });
    ASSERT_NE(pressed, lines.end()) << "he never stepped at the wall";
    const auto near =
        std::find_if(pressed, lines.end(), [](const DumpedObject& line) { return kDemoRunWallX - line.x <= 1.3f; });
    ASSERT_NE(near, lines.end()) << "the actor never came within 1.3 of the wall";
    const auto entry = std::find_if(near, std::min(near + 11, lines.end()),
                                    [](const DumpedObject& line) { return line.action == kDemoWallRunEntryAction; });
    ASSERT_NE(entry, std::min(near + 11, lines.end())) << "no entry action within ten frames, frame " << near->frame;
    // The entry turns him to face the wall; from there on he climbs.
    const auto facing =
        std::find_if(entry, lines.end(), [](const DumpedObject& line) { return std::fabs(line.ax) <= 1e-2f; });
    ASSERT_NE(facing, lines.end()) << "he never faced the wall";
    const auto top =
        std::max_element(facing, lines.end(), [](const DumpedObject& a, const DumpedObject& b) { return a.z < b.z; });
    EXPECT_GE(top->z - facing->z, 0.5f) << "he climbs the wall";
    for (auto line = facing; line != top + 1; ++line)
    {
        EXPECT_NEAR(line->ax, 0.0f, 1e-2f) << "the X axis along the wall, frame " << line->frame;
    }
}

// The Mannequin over 9 s of the running game: idle for two seconds (its counter 2, then 1) with the root
// still, walking for two with the root moving along x at 1 unit a second, carried from cycle to cycle;
// its last channel at the bone's length from the one before on every line, turning as the bones turn.
TEST(WorldRoad, ANIM44_TheMannequinsRootAndChannelsInTheRunningGame)
{
    const std::vector<DumpedObject> lines = DumpedLinesOf({kDemoMannequin}, 9000);
    ASSERT_FALSE(lines.empty());
    // Away from an item's end by this much the frame times of the running game cannot blur the item.
    constexpr float kMargin = 0.1f;
    const float x0 = lines.front().x;
    bool idled = false, walked = false, turned = false;
    for (const DumpedObject& line : lines)
    {
        SCOPED_TRACE(testing::Message() << "frame " << line.frame << " at " << line.milliseconds << " ms");
        ASSERT_EQ(line.action, 0);
        const float t = static_cast<float>(line.milliseconds) / 1000.0f;
        const float phase = std::fmod(t, 4.0f);
        const float cycles = std::floor(t / 4.0f);
        if (phase > kMargin && phase < 2.0f - kMargin && std::fabs(phase - 1.0f) > kMargin)
        {
            EXPECT_EQ(line.item, 0);
            EXPECT_EQ(line.repeat, phase < 1.0f ? 2 : 1);
            EXPECT_NEAR(line.x, x0 + 2.0f * cycles, 0.02f);
            idled = true;
        }
        else if (phase > 2.0f + kMargin && phase < 4.0f - kMargin)
        {
            EXPECT_EQ(line.item, 1);
            EXPECT_NEAR(line.x, x0 + 2.0f * cycles + (phase - 2.0f), 0.02f);
            walked = true;
        }
        const float d[3] = {line.channel3[0] - line.channel2[0], line.channel3[1] - line.channel2[1],
                            line.channel3[2] - line.channel2[2]};
        EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), kDemoBoneLength, 1e-3f);
        turned = turned || std::fabs(d[0]) > 0.1f || std::fabs(d[1]) > 0.1f;
    }
    EXPECT_TRUE(idled);
    EXPECT_TRUE(walked);
    EXPECT_TRUE(turned) << "the last channel's direction changes as the bones turn";
}

// The Totem and the Obelisk are stored with empty bounding volumes, and Stagehand resets both in its first
// frame: the reset gives the Totem the union of its channel objects' boxes, each moved by its place from the
// Totem (the union starts from the Totem's origin), and the Obelisk the box of its selector's first child, the
// demo cube, turned with the Obelisk's matrix. Both show them from the first dumped frame on; the Totem's
// dumped channels stand where their steps put them.
TEST(WorldRoad, COL81_TheTotemAndTheObeliskGetTheirVolumesFromTheirChannelsAndTheirDetailVisual)
{
    const std::map<std::string, std::array<float, 6>> expected = {{KeyText(kDemoTotem), DemoTotemVolume()},
                                                                  {KeyText(kDemoObelisk), DemoObeliskVolume()}};
    const std::vector<DumpedObject> lines = DumpedLinesOf({kDemoTotem, kDemoObelisk}, 500);
    std::set<std::string> seen;
    for (const DumpedObject& line : lines)
    {
        SCOPED_TRACE(testing::Message() << line.key << " frame " << line.frame);
        seen.insert(line.key);
        ASSERT_TRUE(line.hasVolume);
        const std::array<float, 6>& box = expected.at(line.key);
        for (int c = 0; c < 6; ++c)
        {
            EXPECT_NEAR(line.volume[c], box[c], 1e-4f) << "word " << c;
        }
        if (line.key == KeyText(kDemoTotem))
        {
            // Channels 2 and 3 are the second and third channel objects.
            const Vec3& second = kDemoTotemSteps[1];
            const Vec3 third{second.x + kDemoTotemSteps[2].x, second.y + kDemoTotemSteps[2].y,
                             second.z + kDemoTotemSteps[2].z};
            EXPECT_NEAR(line.channel2[0] - line.x, second.x, 1e-4f);
            EXPECT_NEAR(line.channel2[1] - line.y, second.y, 1e-4f);
            EXPECT_NEAR(line.channel2[2] - line.z, second.z, 1e-4f);
            EXPECT_NEAR(line.channel3[0] - line.x, third.x, 1e-4f);
            EXPECT_NEAR(line.channel3[1] - line.y, third.y, 1e-4f);
            EXPECT_NEAR(line.channel3[2] - line.z, third.z, 1e-4f);
        }
    }
    EXPECT_EQ(seen.size(), 2u);
}

// The transform and motion modifiers in the running game with fixed 1/60 s frames, over 12 s of game time
// (six swings of the lantern; the pad walks the actor east until the room's wall): the lantern's rod keeps its length
// and swings with the period of its length under the constant force; the chain keeps its links' rest lengths while its
// head walks with the actor; the fan's angle is its ramp of the accumulated frame times; the bauble stays in its
// spring's box, hanging on the actor's last channel as the bones turn; every other motion record moves its object (the
// flag's phase while its cloth is drawn), but the card, which faces a camera that stands still, and the chimes, far
// from the camera and the main actor.
TEST(WorldRoad, MDF49_ThePendulumTheChainTheFanAndTheSpringFollowTheirDefinitions)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, {kDemoFan}, 12000, true, kWalkEast);
    const auto objects = ReadModifierDump(dump);
    const auto fan = objects.find(KeyText(kDemoFan));
    ASSERT_NE(fan, objects.end());
    ASSERT_GE(fan->second.back().milliseconds, 12000) << "the game ended before 12 s of game time";
    CheckDemoLantern(objects);
    CheckDemoChain(objects);
    CheckDemoFan(objects);
    CheckDemoBauble(objects);
    CheckDemoMotionRecords(objects);
}

// Stagehand in the running game: Cue's sequence plays for its second after each of the triggers at 1 s
// and 4 s and not after the one at 7 s, when Cue's effect sequence modifiers are disabled; the rope, grabbed
// through its third knot at 2 s, takes the grab distance 1.0 and keeps its length. The game is ended once
// stderr holds the print of 7.5 s.
TEST(WorldRoad, STAGE52_TheStagehandPlaysCuesSequenceAndGrabsTheRope)
{
    GameFolder game;
    RunningProgram launcher(game.Path(), game.Launch(true, {}, {{"TVM_DEBUG_OUTPUT", "1"}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const std::string under = "AI 8005: world " + std::to_string(kDemoStagehandWorldIndex) + ",";
    const bool printed = launcher.WaitForErrorText(under, static_cast<int>(StagehandPrints().size()), 180);
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(printed) << run.err;
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    EXPECT_EQ(PrintedUnder(run.err, kDemoStagehandWorldIndex), StagehandPrints()) << run.err;
}

// Whether the game time falls in one of the cinematic driver's camera shakes (0.3 s from each multiple of
// 4 s, the frame of the request and the camera's answer included).
namespace
{
bool DuringDemoShake(long long milliseconds)
{
    const long long every = static_cast<long long>(scripts::DemoCinematicDriver::kShakeEvery * 1000.0f);
    return milliseconds >= every && milliseconds % every < 400;
}

// The frames the camera's smoothed target takes to settle on an actor who stopped.
constexpr long long kCatchUpFrames = 10;
} // namespace

// The game's camera over fixed frames while the pad walks the actor from zone A into zone B: from the second
// frame on, while the actor is in A, the camera stands where A puts it, the actor's position plus A's offset
// kept within A's reach along x, at A's own height, within the lag of its smoothed target (larger while the
// actor runs and for the few frames after he stops); the pad holds
// still for the first four seconds, then runs the actor south short of the ledge and west into B, and leaves it
// there; from a second after the actor stops in B (the first frame the dump shows him still) the camera stands
// where B puts it, the actor's position plus B's offset at B's own height, on each frame on which he has stood
// still as long as the smoothed target takes to catch him (the enemies' blows knock him on now and then). Its
// X-axis row stays horizontal but in the demo's camera shakes.
TEST(WorldRoad, CAM96_TheCameraFollowsTheActorFromTheSecondFrame)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path south = game.Path() / "south", west = game.Path() / "west", stop = game.Path() / "stop";
    const std::string input = AskStatement(game) + "; pad attach; wait " + south.string() +
                              "; pad0 axis y -32768; wait " + west.string() +
                              "; pad0 axis y 0; pad0 axis x 18000; wait " + stop.string() + "; pad0 axis x 0";
    RunningProgram launcher(
        game.Path(),
        game.Launch(true, {}, {{"TVM_OBJECT_DUMP", dump.string()}, {"TVM_FIXED_FRAME", "1"}, {"TVM_INPUT", input}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::uint32_t> keys = {kDemoActor, scripts::Camera::kObjectKey};
    const std::vector<std::string> names = KeyTexts(keys);
    // The zone tests the actor's volume, which reaches B a little before its position does.
    constexpr float kApproach = 0.5f;
    const auto inB = [](const DumpedObject& a, float widened = 0.0f)
    {
        return std::fabs(a.x - kDemoCamZoneBPlace.x) < kDemoCamZoneBHalf.x + widened &&
               std::fabs(a.y - kDemoCamZoneBPlace.y) < kDemoCamZoneBHalf.y + widened;
    };
    const auto touch = [](const std::filesystem::path& path) { std::ofstream{path}; };
    std::map<long long, DumpedObject> actor;
    std::map<long long, DumpedObject> camera;
    long long stopFrame = -1, stoppedFrame = -1, stoppedAt = -1, last = 0;
    // The room's enemies come up to him in B and their blows knock him a step now and then; the camera follows
    // a flight a little behind him, so B's place is checked on the frames after he has stood still as long as
    // the smoothed target takes to catch him, and the run goes on until a second's worth of them.
    constexpr int kSettledFrames = 60;
    int still = 0;
    const auto settled = [&](long long frame, long long milliseconds)
    { return stoppedAt >= 0 && milliseconds >= stoppedAt + 1000 && StoodStill(actor, frame, kCatchUpFrames); };
    // Each gate made from the frame that calls for it (the game holds the next frame until then): the same
    // run whatever the load and the build's speed.
    const auto take = [&](const DumpFrame& frame)
    {
        for (const DumpedObject& line : DumpedObjectsOf(frame, names))
        {
            last = line.milliseconds;
            if (line.key != KeyText(kDemoActor))
            {
                camera[line.frame] = line;
                continue;
            }
            actor[line.frame] = line;
            if (last >= kInputHoldMs + 100 && !std::filesystem::exists(south))
            {
                touch(south);
            }
            if (std::filesystem::exists(south) && !std::filesystem::exists(west) && line.y <= -6.0f)
            {
                touch(west);
            }
            if (stopFrame < 0 && std::filesystem::exists(west) && line.x <= kDemoCamZoneBPlace.x)
            {
                touch(stop);
                stopFrame = line.frame;
            }
            const auto before = actor.find(line.frame - 1);
            if (stopFrame >= 0 && stoppedAt < 0 && before != actor.end() && StandsStill(line, before->second))
            {
                stoppedFrame = line.frame;
                stoppedAt = last;
            }
            still += settled(line.frame, last) ? 1 : 0;
        }
        return still < kSettledFrames && (stoppedAt < 0 || last < stoppedAt + 10000);
    };
    const ProgramRun ended = FollowTheDump(launcher, game, dump, take);
    EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    ASSERT_GE(stoppedAt, 0) << "the actor never stopped";
    ASSERT_TRUE(inB(actor[stoppedFrame])) << "the actor stopped in zone B";

    int inA = 0, settledInB = 0;
    for (const auto& [frame, at] : camera)
    {
        const auto followed = actor.find(frame);
        if (frame < 2 || followed == actor.end())
        {
            continue;
        }
        const DumpedObject& a = followed->second;
        SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << at.milliseconds << " ms, the actor at " << a.x
                                        << " " << a.y);
        if (!DuringDemoShake(at.milliseconds))
        {
            EXPECT_NEAR(at.az, 0.0f, 1e-4f) << "the X-axis row is horizontal";
        }
        // The smoothed target catches up with an actor who stops dead (against the ledge, say) within a
        // few frames.
        bool moving = false;
        bool restarted = false;
        for (long long f = frame; f > frame - kCatchUpFrames; --f)
        {
            const auto now = actor.find(f), before = actor.find(f - 1);
            moving =
                moving || (now != actor.end() && before != actor.end() && !StandsStill(now->second, before->second));
            restarted = restarted ||
                        (now != actor.end() && before != actor.end() && now->second.action != before->second.action);
        }
        // The room's enemies stand within 12 m of his start, so he reaches for his sword every fifth frame
        // (the demo's draw never puts it in his hand): his run starts plain and again armed, each start a
        // step of its first frame, which the smoothed target takes a few frames to catch.
        const float lag = restarted && moving ? 0.5f : moving ? 0.3f : 0.05f;
        if (!inB(a, kApproach) && (stoppedAt < 0 || at.milliseconds < stoppedAt))
        {
            EXPECT_NEAR(at.x, std::clamp(a.x + kDemoCamOffsetA.x, -kDemoCamReachA, kDemoCamReachA), lag);
            EXPECT_NEAR(at.y, a.y + kDemoCamOffsetA.y, lag);
            EXPECT_NEAR(at.z, kDemoCamZoneAPlace.z, 0.05f) << "zone A's own height";
            ++inA;
        }
        else if (settled(frame, at.milliseconds))
        {
            ASSERT_TRUE(inB(a)) << "the actor stays in zone B";
            EXPECT_NEAR(at.x, a.x + kDemoCamOffsetB.x, 0.05f);
            EXPECT_NEAR(at.y, a.y + kDemoCamOffsetB.y, 0.05f);
            EXPECT_NEAR(at.z, kDemoCamZoneBPlace.z, 0.05f) << "zone B's own height";
            ++settledInB;
        }
    }
    EXPECT_GE(inA, 100);
    EXPECT_GE(settledInB, kSettledFrames);
}

// The Spikes in the running game: after the start's hold the stick walks the actor toward the tile north-west
// of his start and is let go once the dump shows him within 1.0 of it. Within two frames of that line his
// action is the hurt reaction (419, or 423 from behind); once its 0.1 s orient step has ended he faces the
// tile (his sight (X.y, -X.x) within 1e-2 of the flat direction to it); standing there he is hurt again, never
// sooner than a second of game time after the hit before.
TEST(WorldRoad, P6_TheSpikesHurtTheActorStandingOnThemOnceASecond)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path go = game.Path() / "go", stop = game.Path() / "stop";
    // The stick toward the tile (3.2 west, 1.1 north of his start), more than 125 degrees from his sight: he
    // turns round from facing south, then walks on there.
    const std::string input = "pad attach; wait " + go.string() + "; pad0 axis x 28000; pad0 axis y 15000; wait " +
                              stop.string() + "; pad0 axis x 0; pad0 axis y 0";
    RunningProgram launcher(
        game.Path(),
        game.Launch(true, {}, {{"TVM_OBJECT_DUMP", dump.string()}, {"TVM_FIXED_FRAME", "1"}, {"TVM_INPUT", input}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::string> names = KeyTexts({kDemoActor});
    LineFollower follower(dump);
    std::vector<DumpedObject> lines;
    const auto touch = [](const std::filesystem::path& path) { std::ofstream{path}; };
    const auto distance = [](const DumpedObject& line)
    { return std::hypot(line.x - kDemoSpikesAt.x, line.y - kDemoSpikesAt.y); };
    long long insideAt = -1;
    // The walk takes about two seconds; ten are plenty.
    const auto done = [&]
    {
        return !lines.empty() &&
               (insideAt < 0 ? lines.back().milliseconds > 10000 : lines.back().milliseconds > insideAt + 3500);
    };
    for (int i = 0; i < 15000 && launcher.Running() && !done(); ++i)
    {
        for (const std::string& text : follower.NewLines())
        {
            const std::optional<DumpedObject> line = DumpedObjectOf(DumpFields(text), names);
            if (!line)
            {
                continue;
            }
            lines.push_back(*line);
            if (line->milliseconds >= kInputHoldMs + 100 && !std::filesystem::exists(go))
            {
                touch(go);
            }
            if (insideAt < 0 && distance(*line) <= 1.0f)
            {
                touch(stop);
                insideAt = line->milliseconds;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    launcher.Signal(SIGTERM);
    const ProgramRun ended = launcher.Finish();
    EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    std::ostringstream path;
    for (std::size_t i = 0; i < lines.size(); i += 30)
    {
        path << lines[i].milliseconds << ":(" << lines[i].x << "," << lines[i].y << ") ";
    }
    ASSERT_GE(insideAt, 0) << "the actor never reached the tile: " << path.str();

    const auto isReaction = [](int action) { return action == 419 || action == 423; };
    std::vector<long long> reactions;
    int sinceInside = -1;
    bool reactedInTime = false;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const DumpedObject& line = lines[i];
        if (line.milliseconds >= insideAt && sinceInside < 2)
        {
            ++sinceInside;
            reactedInTime = reactedInTime || isReaction(line.action);
        }
        if (!isReaction(line.action) || (i > 0 && isReaction(lines[i - 1].action)))
        {
            continue;
        }
        reactions.push_back(line.milliseconds);
        // The orient step's 0.1 s over: facing the tile.
        const auto after =
            std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end(),
                         [&](const DumpedObject& l) { return l.milliseconds >= line.milliseconds + 200; });
        if (after == lines.end())
        {
            continue;
        }
        const float dx = kDemoSpikesAt.x - after->x, dy = kDemoSpikesAt.y - after->y;
        const float length = std::hypot(dx, dy);
        ASSERT_GT(length, 0.0f);
        SCOPED_TRACE(testing::Message() << "the reaction at " << line.milliseconds << " ms");
        // Within a degree or so: the idle he waits in before the walk draws its actions and blends from the
        // shared random sequence, which every model drawing at load moves on, and the turn lands as near.
        EXPECT_NEAR(after->ay, dx / length, 2e-2f);
        EXPECT_NEAR(-after->ax, dy / length, 2e-2f);
    }
    std::ostringstream seen;
    for (const DumpedObject& line : lines)
    {
        if (line.milliseconds >= insideAt && line.milliseconds < insideAt + 3000)
        {
            seen << line.milliseconds << ":" << line.action << " ";
        }
    }
    EXPECT_TRUE(reactedInTime) << "the hurt reaction within two frames of reaching the tile: " << seen.str();
    ASSERT_GE(reactions.size(), 2u) << "standing on the tile hurts again";
    for (std::size_t i = 1; i < reactions.size(); ++i)
    {
        EXPECT_GE(reactions[i] - reactions[i - 1], 1000) << "at most once a second";
    }
}

// The fight in the running game, with the enemies' blows landing and one parried: the actor standing after
// the start's hold attacks on the attack button (the strike that draws his sheathed sword); the demo's
// Disciple and Horde, come to fight him, strike at him, and a blow of theirs lands (a knock-back or a hurt
// reaction). Once he is free of the strike and of the blow, the block button held puts him in his block
// (523), which shows on every line until the game sees its release but where a blow meets it: his parry
// (517 to 521, by the blow's side) shows instead, and the life gauge shows no loss after it (a loss flashes
// its trail). The button is let go a little after the parry has given way to the block again; within 1.2 s
// of game time after his guard's last line he takes his fight stance (522) and keeps the fight while they
// are at him (their blows may land again: no movement). (Leaving the fight for movement when no one is left
// is the fight scene's case among the player's tests.)
TEST(WorldRoad, P8_TheActorAttacksParriesABlowOnHisBlockAndKeepsHisFightStanceWithTheDemosEnemiesAtHim)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const std::filesystem::path attack = game.Path() / "attack", block = game.Path() / "block",
                                release = game.Path() / "release";
    // The pad's buttons 3 and 7 are the game's attack and block buttons (2 and 5): each goes down as the dump
    // shows what came before, whatever the machine's speed.
    const std::string input = "pad attach; wait " + attack.string() + "; pad0 down 3; wait " + block.string() +
                              "; pad0 up 3; pad0 down 7; wait " + release.string() + "; pad0 up 7";
    RunningProgram launcher(game.Path(), game.Launch(true, {},
                                                     {{"TVM_OBJECT_DUMP", dump.string()},
                                                      {"TVM_DRAW_JOURNAL", journal.string()},
                                                      {"TVM_FIXED_FRAME", "1"},
                                                      {"TVM_INPUT", input}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::string> names = KeyTexts({kDemoActor});
    LineFollower follower(dump);
    std::vector<DumpedObject> lines;
    const auto touch = [](const std::filesystem::path& path) { std::ofstream{path}; };
    const auto blown = IsBlowReaction;
    const auto parried = [](int action) { return action >= 517 && action <= 521; };
    constexpr int kBlock = 523;
    const auto guarding = [&](int action) { return action == kBlock || parried(action); };
    long long attackAt = -1, struckAt = -1, blockAt = -1, parryAt = -1, blockAgainAt = -1, releaseAt = -1;
    // Their blows come every second or so: nine seconds of the block are plenty for one.
    const auto done = [&]
    {
        return !lines.empty() && (releaseAt < 0 ? lines.back().milliseconds > kInputHoldMs + 12000
                                                : lines.back().milliseconds > releaseAt + 2500);
    };
    for (int i = 0; i < 15000 && launcher.Running() && !done(); ++i)
    {
        for (const std::string& text : follower.NewLines())
        {
            const std::optional<DumpedObject> line = DumpedObjectOf(DumpFields(text), names);
            if (!line)
            {
                continue;
            }
            lines.push_back(*line);
            const long long t = line->milliseconds;
            const int action = line->action;
            if (attackAt < 0 && t >= kInputHoldMs + 100)
            {
                touch(attack);
                attackAt = t;
            }
            if (attackAt >= 0 && struckAt < 0 && action == kDemoDrawAttackAction)
            {
                struckAt = t;
            }
            if (struckAt >= 0 && action != kDemoDrawAttackAction && !blown(action) && !std::filesystem::exists(block))
            {
                touch(block);
            }
            if (blockAt < 0 && std::filesystem::exists(block) && action == kBlock)
            {
                blockAt = t;
            }
            if (blockAt >= 0 && parryAt < 0 && parried(action))
            {
                parryAt = t;
            }
            if (parryAt >= 0 && blockAgainAt < 0 && action == kBlock)
            {
                blockAgainAt = t;
            }
            if (releaseAt < 0 && blockAt >= 0 &&
                ((blockAgainAt >= 0 && t >= blockAgainAt + 300) || t >= blockAt + 9000))
            {
                touch(release);
                releaseAt = t;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    launcher.Signal(SIGTERM);
    const ProgramRun ended = launcher.Finish();
    EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    std::ostringstream seen;
    for (const DumpedObject& line : lines)
    {
        if (line.milliseconds >= attackAt)
        {
            seen << line.milliseconds << ":" << line.action << " ";
        }
    }
    ASSERT_GE(attackAt, 0);
    ASSERT_GE(struckAt, 0) << "the actor never attacked: " << seen.str();
    ASSERT_GE(blockAt, 0) << "the actor never blocked: " << seen.str();
    ASSERT_GE(releaseAt, 0);
    ASSERT_GE(parryAt, 0) << "no blow met his block: " << seen.str();
    EXPECT_GE(blockAgainAt, 0) << "the parry never gave way to the block: " << seen.str();

    // With the room's enemies within 12 m he waits in the armed stance before his first attack.
    const auto moving = [](int action)
    {
        return action == 0 || action == kDemoWaitAction || action == kDemoArmedWaitAction ||
               action == kDemoWalkAction || action == kDemoRunAction || action == kDemoRunAction + 1;
    };
    constexpr int kFightStance = 522;
    int attackAction = -1;
    bool hurt = false;
    long long lastGuard = -1, inStance = -1, parryFrame = -1;
    for (const DumpedObject& line : lines)
    {
        if (line.milliseconds < attackAt)
        {
            continue;
        }
        if (attackAction < 0 && !moving(line.action))
        {
            attackAction = line.action;
            EXPECT_EQ(attackAction, kDemoDrawAttackAction) << "the attack comes first: " << seen.str();
        }
        hurt = hurt || blown(line.action);
        if (line.milliseconds >= blockAt && line.milliseconds <= releaseAt)
        {
            EXPECT_TRUE(guarding(line.action))
                << "blocking while the button is held, at " << line.milliseconds << " ms: " << line.action;
        }
        parryFrame = parryFrame < 0 && line.milliseconds == parryAt ? line.frame : parryFrame;
        if (guarding(line.action))
        {
            lastGuard = line.milliseconds;
        }
        if (inStance < 0 && lastGuard >= releaseAt && line.milliseconds > lastGuard && line.action == kFightStance)
        {
            inStance = line.milliseconds;
        }
        if (inStance >= 0)
        {
            EXPECT_FALSE(moving(line.action)) << "left the fight with enemies at him, at " << line.milliseconds;
        }
    }
    EXPECT_TRUE(hurt) << "no blow of theirs landed: " << seen.str();
    ASSERT_GE(inStance, 0) << "the actor never took his fight stance after the block: " << seen.str();
    EXPECT_LE(inStance - lastGuard, 1200) << seen.str();
    // The parried blow took no life: the gauge's trail, which flashes for a second or two after each loss,
    // does not start in the second after it (other pictures of the room share its size: the frames' count of
    // them does not rise over the one of the frame before the blow).
    const std::vector<JournalDraw> draws = ReadDrawJournal(journal);
    ASSERT_GT(parryFrame, 1);
    const std::size_t before = FrameDraws(draws, parryFrame - 1, {kGaugeTrail}).size();
    for (long long frame = parryFrame; frame <= parryFrame + 60; ++frame)
    {
        EXPECT_LE(FrameDraws(draws, frame, {kGaugeTrail}).size(), before)
            << "the trail flashes at frame " << frame << " after the parry of frame " << parryFrame;
    }
}

// The level hub in the demo: the main actor, handed to the sector manager by the demo's starter, walks north-east
// into the sector south-west of the doorway; the sector, switched on by its gate, sends the door its open event:
// the door slides up from its closed pose and, after its wait, down again. Its entry also drops the falling box
// onto its resting copy. (By the time he walks the room's enemies are at him: their blows knock him west of his
// start and into his fight stance, whose moves carry him on; north-east from there he meets the inner wall a
// quarter unit north of the sector, so he turns east-south-east along it.)
TEST(WorldRoad, L1_TheDoorOpensWhenTheActorEntersItsSectorAndClosesAfterItsWait)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path go = game.Path() / "go", turn = game.Path() / "turn", stop = game.Path() / "stop";
    // North-east: the stick's x runs against the world's x and its y with the world's y in the view along -y.
    // Then east-south-east once he is at the inner wall (north of the sector, east of x = -0.5).
    const std::string input = AskStatement(game) + "; pad attach; wait " + go.string() +
                              "; pad0 axis x -25000; pad0 axis y 25000; wait " + turn.string() +
                              "; pad0 axis x -30000; pad0 axis y -12000; wait " + stop.string() +
                              "; pad0 axis x 0; pad0 axis y 0";
    RunningProgram launcher(game.Path(), game.Launch(true, {},
                                                     {{"TVM_OBJECT_DUMP", dump.string()},
                                                      {"TVM_OBJECT_DUMP_KEYS", KeyText(kDemoBoxRest)},
                                                      {"TVM_FIXED_FRAME", "1"},
                                                      {"TVM_INPUT", input}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::string> actor = KeyTexts({kDemoActor});
    const std::vector<std::string> door = KeyTexts({kDemoDoor});
    const std::vector<std::string> box = KeyTexts({kDemoFallingBox});
    const std::vector<std::string> rest = KeyTexts({kDemoBoxRest});
    std::vector<DumpedObject> doorLines, boxLines, restLines;
    const auto touch = [](const std::filesystem::path& path) { std::ofstream{path}; };
    const auto inside = [](const DumpedObject& line)
    {
        return std::abs(line.x - kDemoDoorSectorAt.x) < kDemoDoorSectorHalf.x &&
               std::abs(line.y - kDemoDoorSectorAt.y) < kDemoDoorSectorHalf.y;
    };
    long long insideAt = -1, lastAt = 0, goAt = -1;
    // The driver's lever opens the door too while the player's start-up still holds the input: the walk
    // starts once that cycle is over (the door up, then closed again).
    bool leverOpened = false, leverCycleOver = false;
    std::ostringstream path;
    // The walk takes some four seconds (ten at most, the enemies' blows holding him up); the door's cycle after
    // it its opening, wait and closing, and a margin.
    const long long cycle = static_cast<long long>(1000.0f * (kDemoDoorOpenTime + kDemoDoorWait + kDemoDoorOpenTime));
    const auto done = [&]
    { return insideAt < 0 ? lastAt > std::max(20000LL, goAt + 10000) : lastAt > insideAt + cycle + 3000; };
    // Each gate made from the frame that calls for it (the game holds the next frame until then): the same
    // run whatever the load.
    const auto take = [&](const DumpFrame& frame)
    {
        for (const std::vector<std::string>& fields : frame.lines)
        {
            if (const std::optional<DumpedObject> line = DumpedObjectOf(fields, door))
            {
                leverOpened = leverOpened || line->z > kDemoDoorAt.z + kDemoDoorRise - 1e-3f;
                leverCycleOver = leverCycleOver || (leverOpened && line->z < kDemoDoorAt.z + 1e-3f);
                doorLines.push_back(*line);
                continue;
            }
            if (const std::optional<DumpedObject> line = DumpedObjectOf(fields, box))
            {
                boxLines.push_back(*line);
                continue;
            }
            if (const std::optional<DumpedObject> line = DumpedObjectOf(fields, rest))
            {
                restLines.push_back(*line);
                continue;
            }
            const std::optional<DumpedObject> line = DumpedObjectOf(fields, actor);
            if (!line)
            {
                continue;
            }
            lastAt = line->milliseconds;
            if (line->frame % 30 == 0)
            {
                path << line->milliseconds << ":(" << line->x << "," << line->y << ") ";
            }
            if (line->milliseconds >= kInputHoldMs + 100 && leverCycleOver && goAt < 0)
            {
                touch(go);
                goAt = line->milliseconds;
            }
            if (goAt >= 0 && !std::filesystem::exists(turn) && line->x > -0.5f &&
                line->y > kDemoDoorSectorAt.y + kDemoDoorSectorHalf.y + 0.15f)
            {
                touch(turn);
            }
            if (insideAt < 0 && goAt >= 0 && inside(*line))
            {
                touch(turn);
                touch(stop);
                insideAt = line->milliseconds;
            }
        }
        return !done();
    };
    const ProgramRun ended = FollowTheDump(launcher, game, dump, take);
    EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    ASSERT_GE(insideAt, 0) << "the actor never reached the sector: " << path.str();
    ASSERT_FALSE(doorLines.empty());

    const float closed = kDemoDoorAt.z, open = kDemoDoorAt.z + kDemoDoorRise;
    long long openedAt = -1, closedAgainAt = -1;
    for (const DumpedObject& line : doorLines)
    {
        EXPECT_NEAR(line.x, kDemoDoorAt.x, 1e-4f);
        EXPECT_NEAR(line.y, kDemoDoorAt.y, 1e-4f);
        if (line.milliseconds < goAt)
        {
            continue;
        }
        if (line.milliseconds < insideAt)
        {
            EXPECT_NEAR(line.z, closed, 1e-4f) << "closed until the actor enters, at " << line.milliseconds;
        }
        else if (openedAt < 0 && std::abs(line.z - open) < 1e-3f)
        {
            openedAt = line.milliseconds;
        }
        else if (openedAt >= 0 && closedAgainAt < 0 && std::abs(line.z - closed) < 1e-3f)
        {
            closedAgainAt = line.milliseconds;
        }
    }
    ASSERT_GE(openedAt, 0) << "the door never reached its open pose";
    EXPECT_LE(openedAt - insideAt, 1500) << "open within 1.5 s of the entry";
    ASSERT_GE(closedAgainAt, 0) << "the door never closed again";
    // Its wait and its closing time, give or take a frame's steps.
    EXPECT_NEAR(static_cast<double>(closedAgainAt - openedAt), 1000.0 * (kDemoDoorWait + kDemoDoorOpenTime), 100.0);

    // The sector's entry also drops the falling box: down at 2 a second from the frame after the entry, out
    // of the update on the first frame at or past its drop, its rest copy in the update from that frame.
    ASSERT_FALSE(boxLines.empty());
    ASSERT_FALSE(restLines.empty());
    constexpr std::uint32_t kOutOfUpdate = 0x200000;
    const float top = kDemoFallingBoxAt.z;
    long long fellAt = -1, landedAt = -1, restShownAt = -1;
    for (const DumpedObject& line : boxLines)
    {
        if (line.milliseconds <= insideAt)
        {
            EXPECT_NEAR(line.z, top, 1e-4f) << "hanging until the entry, at " << line.milliseconds;
            continue;
        }
        if (fellAt < 0 && line.z < top - 1e-4f)
        {
            fellAt = line.milliseconds;
        }
        if (fellAt >= 0 && landedAt < 0)
        {
            EXPECT_NEAR(top - line.z, kDemoFallingBoxSpeed * ((line.milliseconds - fellAt) / 1000.0f + 1.0f / 60.0f),
                        0.05f)
                << "at 2 a second, at " << line.milliseconds;
        }
        if (landedAt < 0 && (line.flags & kOutOfUpdate))
        {
            landedAt = line.milliseconds;
        }
    }
    for (const DumpedObject& line : restLines)
    {
        if (restShownAt < 0 && line.milliseconds > 100 && !(line.flags & kOutOfUpdate))
        {
            restShownAt = line.milliseconds;
        }
    }
    ASSERT_GE(fellAt, 0) << "the box never fell";
    EXPECT_LE(fellAt - insideAt, 2 * 1000 / 60 + 1) << "from the frame after the entry";
    ASSERT_GE(landedAt, 0) << "the box never left the update";
    EXPECT_NEAR(static_cast<double>(landedAt - fellAt), 1000.0 * kDemoFallingBoxDrop / kDemoFallingBoxSpeed, 50.0);
    EXPECT_EQ(restShownAt, landedAt) << "the rest copy takes its place in the same frame";
}

// The level driver grabs the lever at 2 s and turns it as the player would: its sight turns a quarter turn
// about the vertical and stays there; its upper limit sends the door its open event 0.2 s later, and the
// door slides up to its open pose.
TEST(WorldRoad, L2_TheDriversLeverTurnStopsAtItsLimitAndOpensTheDoor)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, {kDemoLever, kDemoDoor}, 7000, true);
    const std::vector<DumpedObject> lever = ReadDumpOf(dump, {kDemoLever});
    const std::vector<DumpedObject> door = ReadDumpOf(dump, {kDemoDoor});
    ASSERT_FALSE(lever.empty());
    ASSERT_FALSE(door.empty());
    // The turn about (0, 0, 1) by -angle: the rest sight's X row (1, 0, 0) goes to (cos, -sin, 0).
    const auto turned = [](const DumpedObject& line) { return std::atan2(-line.ay, line.ax); };
    const float quarter = 1.5707963f;
    long long limitAt = -1;
    for (const DumpedObject& line : lever)
    {
        EXPECT_NEAR(line.az, 0.0f, 1e-5f);
        if (line.milliseconds < 2000)
        {
            EXPECT_NEAR(turned(line), 0.0f, 1e-5f) << "at rest before the grab, at " << line.milliseconds;
        }
        else if (limitAt < 0 && std::abs(turned(line) - quarter) < 1e-3f)
        {
            limitAt = line.milliseconds;
        }
        if (limitAt >= 0)
        {
            EXPECT_NEAR(turned(line), quarter, 1e-3f) << "it stays at its limit, at " << line.milliseconds;
        }
        EXPECT_LE(turned(line), quarter + 1e-3f) << "never past its limit";
    }
    ASSERT_GE(limitAt, 0) << "the lever never reached its limit";
    EXPECT_GT(limitAt, 3500) << "turned at the lever's own speed";
    EXPECT_LT(limitAt, 4500);
    const float closed = kDemoDoorAt.z, open = kDemoDoorAt.z + kDemoDoorRise;
    long long leftAt = -1, openAt = -1;
    for (const DumpedObject& line : door)
    {
        if (leftAt < 0 && std::abs(line.z - closed) > 1e-4f)
        {
            leftAt = line.milliseconds;
        }
        if (openAt < 0 && std::abs(line.z - open) < 1e-3f)
        {
            openAt = line.milliseconds;
        }
    }
    ASSERT_GE(leftAt, 0) << "the door never moved";
    EXPECT_GE(leftAt, limitAt + 1000 * kDemoDoorDelay - 20) << "after the event's delay";
    EXPECT_LE(leftAt, limitAt + 500) << "within 0.5 s of the limit";
    EXPECT_GE(openAt, 0) << "the door reaches its open pose";
}

// The pickup hovers and pulses between 0.8 and 1.2 of its size each second from its wake-up; the driver's
// collection at 5 s runs its 2.5 s collection and takes it out of the update. The lever's upper limit also
// starts the mover, whose slab rises 3 within 2.1 s of it.
TEST(WorldRoad, L3_ThePickupPulsesUntilCollectedAndTheLeversLimitRaisesTheSlab)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, {kDemoPickup, kDemoSlab, kDemoLever}, 8500, true, {}, {kDemoSlab});
    const std::vector<DumpedObject> pickup = ReadDumpOf(dump, {kDemoPickup});
    const std::vector<DumpedObject> slab = ReadDumpOf(dump, {kDemoSlab});
    const std::vector<DumpedObject> lever = ReadDumpOf(dump, {kDemoLever});
    ASSERT_FALSE(pickup.empty());
    ASSERT_FALSE(slab.empty());
    constexpr std::uint32_t kOutOfUpdate = 0x200000;
    float least = 2.0f, most = 0.0f;
    long long goneAt = -1;
    for (const DumpedObject& line : pickup)
    {
        if (line.milliseconds > 100 && line.milliseconds < 5000)
        {
            // A scale of exactly 1 leaves the matrix without axis scales.
            const float scale = line.hasScale ? line.scale[0] : 1.0f;
            least = std::min(least, scale);
            most = std::max(most, scale);
            EXPECT_EQ(line.flags & kOutOfUpdate, 0u) << "in the update until collected";
        }
        if (goneAt < 0 && (line.flags & kOutOfUpdate))
        {
            goneAt = line.milliseconds;
        }
    }
    EXPECT_NEAR(least, 0.8f, 0.01f);
    EXPECT_NEAR(most, 1.2f, 0.01f);
    ASSERT_GE(goneAt, 0) << "the collected pickup stays in the update";
    EXPECT_NEAR(static_cast<double>(goneAt), 5000.0 + 2500.0, 100.0) << "its collection lasts 2.5 s";

    const auto limit = std::find_if(lever.begin(), lever.end(),
                                    [](const DumpedObject& line)
                                    { return std::abs(std::atan2(-line.ay, line.ax) - 1.5707963f) < 1e-3f; });
    ASSERT_NE(limit, lever.end());
    const float low = kDemoSlabAt.z, high = kDemoSlabAt.z + kDemoSlabRise;
    long long raisedAt = -1;
    for (const DumpedObject& line : slab)
    {
        EXPECT_NEAR(line.x, kDemoSlabAt.x, 1e-4f);
        if (line.milliseconds < limit->milliseconds)
        {
            EXPECT_NEAR(line.z, low, 1e-4f) << "down until the lever's limit";
        }
        if (raisedAt < 0 && std::abs(line.z - high) < 1e-3f)
        {
            raisedAt = line.milliseconds;
        }
    }
    ASSERT_GE(raisedAt, 0) << "the slab never reached its top";
    EXPECT_LE(raisedAt - limit->milliseconds, 2100);
    EXPECT_NEAR(slab.back().z, high, 1e-3f) << "it stays up";
}

// The lever's upper limit also sends the rising platform its Event 206: from the limit's frame (within one
// frame) it rises at 1 a second and stops between 2 and 2 + 1/60 above where it stood.
TEST(WorldRoad, L5_TheLeversLimitRaisesThePlatformTwoUnitsAtOneASecond)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, {kDemoPlatform, kDemoLever}, 8000, true, {}, {kDemoPlatform});
    const std::vector<DumpedObject> platform = ReadDumpOf(dump, {kDemoPlatform});
    const std::vector<DumpedObject> lever = ReadDumpOf(dump, {kDemoLever});
    ASSERT_FALSE(platform.empty());
    const auto limit = std::find_if(lever.begin(), lever.end(),
                                    [](const DumpedObject& line)
                                    { return std::abs(std::atan2(-line.ay, line.ax) - 1.5707963f) < 1e-3f; });
    ASSERT_NE(limit, lever.end());
    const float low = kDemoPlatformAt.z;
    long long leftAt = -1;
    for (const DumpedObject& line : platform)
    {
        EXPECT_NEAR(line.x, kDemoPlatformAt.x, 1e-4f);
        if (leftAt < 0 && line.z > low + 1e-4f)
        {
            leftAt = line.milliseconds;
        }
        if (leftAt >= 0 && line.milliseconds - leftAt < 1500)
        {
            EXPECT_NEAR(line.z - low, (line.milliseconds - leftAt) / 1000.0f + 1.0f / 60.0f, 0.02f)
                << "linear at 1 a second, at " << line.milliseconds;
        }
    }
    ASSERT_GE(leftAt, 0) << "the platform never rose";
    EXPECT_GE(leftAt, limit->milliseconds) << "not before the lever's limit";
    EXPECT_LE(leftAt - limit->milliseconds, 1000 / 60 + 1) << "within a frame of it";
    const float risen = platform.back().z - low;
    EXPECT_GE(risen, kDemoPlatformRise - 1e-4f);
    EXPECT_LE(risen, kDemoPlatformRise + 1.0f / 60.0f + 1e-4f) << "at most one step past its height";
}

// The cinematic in the running game: the stick walks the actor south-east from his start onto the
// flyover's mark. From the frame after its track starts the camera object stands where the cinematic does, and the
// cinematic runs through its keys a second apart (the line between them, within 0.05); after the track has
// ended the camera is back at zone A's placement within a second (on each frame after he has stood still for a
// quarter of a second). The first shake asked for after that (one every 4 s) turns the camera's X-axis row from
// frame to frame while its translation stays within 0.05 of that placement. The run goes on long enough for a
// track that starts late: when the actor reaches the mark depends on when the stick's step came.
TEST(WorldRoad, C4_TheCameraRidesTheCinematicAndShakesInItsZone)
{
    namespace driver = scripts::DemoCinematicDriver;
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path go = game.Path() / "go", stop = game.Path() / "stop";
    // The stick points from the start at the mark.
    const std::string input = "pad attach; wait " + go.string() + "; pad0 axis x -18000; pad0 axis y -30000; wait " +
                              stop.string() + "; pad0 axis x 0; pad0 axis y 0";
    RunningProgram launcher(
        game.Path(),
        game.Launch(true, {}, {{"TVM_OBJECT_DUMP", dump.string()}, {"TVM_FIXED_FRAME", "1"}, {"TVM_INPUT", input}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::uint32_t> keys = {kDemoActor, scripts::Camera::kObjectKey, kDemoCinematic};
    const std::vector<std::string> names = KeyTexts(keys);
    const auto touch = [](const std::filesystem::path& path) { std::ofstream{path}; };
    std::map<std::string, std::map<long long, DumpedObject>> lines;
    LineFollower follower(dump);
    long long last = 0;
    constexpr long long kEnd = 13000;
    for (int i = 0; i < 15000 && launcher.Running() && last < kEnd; ++i)
    {
        for (const std::string& text : follower.NewLines())
        {
            const std::optional<DumpedObject> line = DumpedObjectOf(DumpFields(text), names);
            if (!line)
            {
                continue;
            }
            last = line->milliseconds;
            lines[line->key][line->frame] = *line;
            if (line->key != KeyText(kDemoActor))
            {
                continue;
            }
            if (last >= kInputHoldMs + 100 && !std::filesystem::exists(go))
            {
                touch(go);
            }
            if (std::filesystem::exists(go) &&
                std::hypot(line->x - driver::kMark.x, line->y - driver::kMark.y) < driver::kMarkRadius)
            {
                touch(stop);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    launcher.Signal(SIGTERM);
    const ProgramRun ended = launcher.Finish();
    EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    ASSERT_GE(last, kEnd);
    const std::map<long long, DumpedObject>& actor = lines[KeyText(kDemoActor)];
    const std::map<long long, DumpedObject>& camera = lines[KeyText(scripts::Camera::kObjectKey)];
    const std::map<long long, DumpedObject>& cinematic = lines[KeyText(kDemoCinematic)];

    // The track's start: the frame before the cinematic first leaves its first key.
    const Vec3 first = kDemoFlyover[0];
    const auto moved = std::find_if(cinematic.begin(), cinematic.end(),
                                    [&](const auto& entry)
                                    {
                                        return std::fabs(entry.second.x - first.x) +
                                                   std::fabs(entry.second.y - first.y) +
                                                   std::fabs(entry.second.z - first.z) >
                                               1e-4f;
                                    });
    ASSERT_NE(moved, cinematic.end()) << "the cinematic never played";
    ASSERT_NE(moved, cinematic.begin());
    const long long startFrame = std::prev(moved)->first;
    const long long startTime = std::prev(moved)->second.milliseconds;
    const long long trackEnd = startTime + 2000;
    int ridden = 0, back = 0;
    for (const auto& [frame, at] : cinematic)
    {
        if (frame <= startFrame || at.milliseconds > trackEnd)
        {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << at.milliseconds << " ms");
        const float t = static_cast<float>(at.milliseconds - startTime) / 1000.0f;
        const int leg = std::min(static_cast<int>(t), 1);
        const Vec3 a = kDemoFlyover[leg], b = kDemoFlyover[leg + 1];
        const float u = t - static_cast<float>(leg);
        EXPECT_NEAR(at.x, a.x + (b.x - a.x) * u, 0.05f);
        EXPECT_NEAR(at.y, a.y + (b.y - a.y) * u, 0.05f);
        EXPECT_NEAR(at.z, a.z + (b.z - a.z) * u, 0.05f);
        const auto seen = camera.find(frame);
        ASSERT_NE(seen, camera.end());
        EXPECT_NEAR(seen->second.x, at.x, 0.05f);
        EXPECT_NEAR(seen->second.y, at.y, 0.05f);
        EXPECT_NEAR(seen->second.z, at.z, 0.05f);
        ++ridden;
    }
    EXPECT_GE(ridden, 110) << "about two seconds of frames";

    // Zone A's placement for the actor of the frame.
    const auto zoneMiss = [&](long long frame, const DumpedObject& at)
    {
        const auto followed = actor.find(frame);
        if (followed == actor.end())
        {
            return 1.0f;
        }
        const DumpedObject& a = followed->second;
        const float x = std::clamp(a.x + kDemoCamOffsetA.x, -kDemoCamReachA, kDemoCamReachA);
        return std::max(
            {std::fabs(at.x - x), std::fabs(at.y - (a.y + kDemoCamOffsetA.y)), std::fabs(at.z - kDemoCamZoneAPlace.z)});
    };
    const long long every = static_cast<long long>(driver::kShakeEvery * 1000.0f);
    const long long shake = (trackEnd + 1000 + every - 1) / every * every;
    ASSERT_LE(shake + 300, kEnd) << "the track started too late to see a shake after it";
    int shaken = 0;
    const DumpedObject* before = nullptr;
    // The room's enemies reach him on the mark and their blows knock him a step at a time; the camera follows a
    // flight a little behind him, so its place is checked once he has stood still for a quarter of a second.
    constexpr long long kSettleFrames = 15;
    for (const auto& [frame, at] : camera)
    {
        SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << at.milliseconds << " ms");
        if (at.milliseconds >= trackEnd + 1000 && at.milliseconds < kEnd)
        {
            if (StoodStill(actor, frame, kSettleFrames))
            {
                EXPECT_LT(zoneMiss(frame, at), 0.05f) << "back in zone A";
                ++back;
            }
            if (before && at.milliseconds >= shake && at.milliseconds < shake + 300 &&
                std::fabs(at.ax - before->ax) + std::fabs(at.ay - before->ay) + std::fabs(at.az - before->az) > 1e-4f)
            {
                ++shaken;
            }
        }
        before = &at;
    }
    EXPECT_GE(back, 60);
    EXPECT_GE(shaken, 5) << "the shake of " << shake << " ms turns the camera";
}

// The free-camera zone in the running game: the stick walks the actor east, past the room's Disciple that
// comes to meet him (its body turns him aside), then south-east into zone C (the room's walls lead him into its
// south-east corner, whichever way the Disciple turns him), north along the east wall out of it into zone A and
// back south into C; a walk ends half a unit inside the zone, and he stands after each. Settled in C (from
// 1.5 s after he stops, the first frame the dump shows him still once the stick was let go) the camera stands
// 8 + the zone's preferred distance off him horizontally and, above him, at the zone's height curve for that
// distance (within 0.1 each); settled in A it stands where A puts it. The room's enemies follow him and their
// blows knock him a step now and then, which the camera follows a little behind: it is checked on the frames
// after he has stood still as long as its smoothed target takes to catch him, and each stand lasts until a
// second's worth of them.
TEST(WorldRoad, C3_TheFreeCameraZoneHoldsItsDistanceAndHeightAndGivesWayToZoneA)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path dir = game.Path();
    // The stick goes by the camera: out of C, whose camera stands north-west of him, north is back and left.
    const std::string input = AskStatement(game) + "; pad attach; wait " + (dir / "in").string() +
                              "; pad0 axis x -30000; wait " + (dir / "turn").string() +
                              "; pad0 axis x -20000; pad0 axis y -30000; wait " + (dir / "stop1").string() +
                              "; pad0 axis x 0; pad0 axis y 0; wait " + (dir / "out").string() +
                              "; pad0 axis x -21000; pad0 axis y 21000; wait " + (dir / "stop2").string() +
                              "; pad0 axis x 0; pad0 axis y 0; wait " + (dir / "back").string() +
                              "; pad0 axis y -30000; wait " + (dir / "stop3").string() + "; pad0 axis y 0";
    RunningProgram launcher(
        game.Path(),
        game.Launch(true, {}, {{"TVM_OBJECT_DUMP", dump.string()}, {"TVM_FIXED_FRAME", "1"}, {"TVM_INPUT", input}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::uint32_t> keys = {kDemoActor, scripts::Camera::kObjectKey};
    const std::vector<std::string> names = KeyTexts(keys);
    const auto touch = [&](const char* name) { std::ofstream{dir / name}; };
    // Each walk ends where its test says; the next starts once the stand after it has been checked.
    struct Walk
    {
        const char* start;
        const char* stop;
        bool (*done)(const DumpedObject&);
    };
    const auto inC = [](const DumpedObject& a) { return a.x > 5.5f && a.y < -5.5f; };
    const Walk walks[] = {{"in", "stop1", inC},
                          {"out", "stop2", [](const DumpedObject& a) { return a.y > -4.5f; }},
                          {"back", "stop3", inC}};
    constexpr long long kSettle = 1500;
    constexpr int kSettledFrames = 60;
    long long stoppedAt[3] = {-1, -1, -1};
    int still[3] = {};
    int walk = 0;
    bool stopping = false;
    long long last = 0;
    std::map<long long, DumpedObject> actor, camera;
    // The frames checked, by the walk whose stand they are in.
    std::map<long long, int> checked;
    // Each gate made from the frame that calls for it (the game holds the next frame until then): the same
    // run whatever the load and the build's speed.
    const auto take = [&](const DumpFrame& frame)
    {
        for (const DumpedObject& line : DumpedObjectsOf(frame, names))
        {
            last = line.milliseconds;
            if (line.key != KeyText(kDemoActor))
            {
                camera[line.frame] = line;
                continue;
            }
            actor[line.frame] = line;
            const int standing = walk - 1;
            if (standing >= 0 && still[standing] < kSettledFrames && last >= stoppedAt[standing] + kSettle &&
                StoodStill(actor, line.frame, kCatchUpFrames))
            {
                checked[line.frame] = standing;
                ++still[standing];
            }
            const bool due = walk == 0 ? last >= kInputHoldMs + 100 : still[standing] >= kSettledFrames;
            if (walk < 3 && due && !std::filesystem::exists(dir / walks[walk].start))
            {
                touch(walks[walk].start);
            }
            if (walk == 0 && line.x > 3.0f && !std::filesystem::exists(dir / "turn"))
            {
                touch("turn"); // past the Disciple: on toward the zone
            }
            if (walk < 3 && !stopping && std::filesystem::exists(dir / walks[walk].start) && walks[walk].done(line))
            {
                touch(walks[walk].stop);
                stopping = true;
            }
            const auto before = actor.find(line.frame - 1);
            if (stopping && before != actor.end() && StandsStill(line, before->second))
            {
                stopping = false;
                stoppedAt[walk] = last;
                ++walk;
            }
        }
        return last < 60000 && still[2] < kSettledFrames;
    };
    const ProgramRun ended = FollowTheDump(launcher, game, dump, take);
    EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    ASSERT_EQ(walk, 3) << "a walk never reached its end";

    const float distance = 8.0f + kDemoFreeCamPreferredDistance;
    const float share =
        (kDemoFreeCamPreferredDistance - kDemoFreeCamMinDistance) / (kDemoFreeCamMaxDistance - kDemoFreeCamMinDistance);
    const float height = kDemoFreeCamHeightAtMin + (kDemoFreeCamHeightAtMax - kDemoFreeCamHeightAtMin) * share;
    int settled[3] = {};
    for (const auto& [frame, w] : checked)
    {
        const auto seen = camera.find(frame);
        ASSERT_NE(seen, camera.end()) << "frame " << frame;
        const DumpedObject& at = seen->second;
        const DumpedObject& a = actor.at(frame);
        SCOPED_TRACE(testing::Message() << "walk " << w << ", frame " << frame << ", the actor at " << a.x << " "
                                        << a.y);
        if (w == 1)
        {
            EXPECT_NEAR(at.x, std::clamp(a.x + kDemoCamOffsetA.x, -kDemoCamReachA, kDemoCamReachA), 0.05f);
            EXPECT_NEAR(at.y, a.y + kDemoCamOffsetA.y, 0.05f);
            EXPECT_NEAR(at.z, kDemoCamZoneAPlace.z, 0.05f) << "zone A's placement";
        }
        else
        {
            EXPECT_NEAR(std::hypot(at.x - a.x, at.y - a.y), distance, 0.1f);
            EXPECT_NEAR(at.z - a.z, height, 0.1f) << "the height curve at the distance";
        }
        ++settled[w];
    }
    for (const int frames : settled)
    {
        EXPECT_EQ(frames, kSettledFrames);
    }
}

// The Brute's seven parts, copies of its templates, appear together on its first frame and stay seven; each
// foot keeps within 1 of the bone it follows (the bone's place from the Brute's matrix, upright).
void CheckTheBrutesPartsFollowIt(const std::vector<DumpedObject>& brute, const std::vector<DumpedObject>& made)
{
    const std::map<std::string, std::size_t> counts = {{KeyText(kDemoBruteFootTemplate), 2},
                                                       {KeyText(kDemoBruteKneeTemplate), 2},
                                                       {KeyText(kDemoBruteBodyTemplate), 1},
                                                       {KeyText(kDemoBruteForeArmTemplate), 2}};
    std::map<long long, std::vector<const DumpedObject*>> parts;
    for (const DumpedObject& line : made)
    {
        if (counts.count(line.name))
        {
            parts[line.frame].push_back(&line);
        }
    }
    ASSERT_FALSE(parts.empty()) << "no part was made";
    EXPECT_LE(parts.begin()->first, brute.front().frame + 1) << "the parts come with the Brute's first frames";
    const auto boneAt = [](const DumpedObject& b, const Vec3& bone) {
        return Vec3{b.x + b.ax * bone.x, b.y + b.ay * bone.x, b.z + b.az * bone.x + bone.z};
    };
    const auto distance = [](const DumpedObject& a, const Vec3& p)
    { return std::sqrt((a.x - p.x) * (a.x - p.x) + (a.y - p.y) * (a.y - p.y) + (a.z - p.z) * (a.z - p.z)); };
    std::size_t checked = 0;
    for (const DumpedObject& b : brute)
    {
        const auto lines = parts.find(b.frame);
        if (lines == parts.end())
        {
            continue;
        }
        std::map<std::string, std::size_t> seen;
        std::vector<const DumpedObject*> feet;
        for (const DumpedObject* part : lines->second)
        {
            ++seen[part->name];
            if (part->name == KeyText(kDemoBruteFootTemplate))
            {
                feet.push_back(part);
            }
        }
        ASSERT_EQ(seen, counts) << "frame " << b.frame;
        const Vec3 left = boneAt(b, kDemoBruteLeftFootBone);
        const Vec3 right = boneAt(b, kDemoBruteRightFootBone);
        // One foot by each bone, whichever the table lists first.
        const bool firstLeft = distance(*feet[0], left) < distance(*feet[0], right);
        EXPECT_LT(distance(*feet[firstLeft ? 0 : 1], left), 1.0f) << "left foot, frame " << b.frame;
        EXPECT_LT(distance(*feet[firstLeft ? 1 : 0], right), 1.0f) << "right foot, frame " << b.frame;
        ++checked;
    }
    EXPECT_EQ(checked, parts.size()) << "every frame with parts has the Brute's line";
    EXPECT_GT(checked, 600u) << "the parts stay through the run";
}

// The Brute's attacks (101 to 131) within its farthest reach of the actor, and those whose blow lands on him:
// his answer to a new blow begins (ABlowsAnswerBegins: also where it cuts into or restarts his answer to
// another's, as the Horde's and the Disciple's blows come between its own) while the attack is at the frames
// its blow lands (counted from its first line) or the frame after. Whether one of those answers is a
// push-back (484 or 487), which only its swipes give in the room.
struct BruteBlows
{
    int withinReach = 0, landed = 0;
    bool pushedBack = false;
};

BruteBlows TheBrutesBlows(const std::vector<DumpedObject>& brute, const std::vector<DumpedObject>& actor, float reach)
{
    std::map<long long, const DumpedObject*> acts;
    for (const DumpedObject& a : actor)
    {
        acts[a.frame] = &a;
    }
    const auto attacking = [](int action) { return action >= 101 && action <= 131; };
    BruteBlows blows;
    for (std::size_t i = 0; i < brute.size(); ++i)
    {
        const DumpedObject& b = brute[i];
        const auto at =
            std::find_if(actor.begin(), actor.end(), [&](const DumpedObject& a) { return a.frame == b.frame; });
        if (!attacking(b.action) || (i > 0 && brute[i - 1].action == b.action) || at == actor.end() ||
            std::hypot(b.x - at->x, b.y - at->y) > reach)
        {
            continue;
        }
        ++blows.withinReach;
        bool landed = false;
        for (long long f = b.frame + kDemoBruteBlowFrom; f <= b.frame + kDemoBruteBlowTo + 1; ++f)
        {
            const auto now = acts.find(f);
            const auto before = acts.find(f - 1);
            if (now == acts.end() || before == acts.end() || !ABlowsAnswerBegins(*before->second, *now->second))
            {
                continue;
            }
            landed = true;
            blows.pushedBack = blows.pushedBack || now->second->action == 484 || now->second->action == 487;
        }
        blows.landed += landed ? 1 : 0;
    }
    return blows;
}

// The Brute in the running game: it comes online with the main actor as its target, builds its parts on its
// first behaviour frame, walks through the doorway of the inner wall to within reach of the actor, and
// strikes at him (an action of 101 to 131). Its farthest attacks reach 4.25; with the Disciple and the
// Horde marking their cells beside the actor it passes them aside and fights from just inside that reach.
// Its blows land: at least half of its attacks within reach meet him at their blow's frames, and one of them
// is a swipe's, which pushes him back. The Disciple's and the Horde's blows knock him west of his start; from
// 7 s on he walks back east each time they have taken him half a unit away, so that the Brute, coming through
// the doorway, finds him near his start (left where they knocked him, it fights him from close in with its
// knock-down strikes and never swipes).
TEST(WorldRoad, B1_TheBruteWalksToTheActorAndStrikes)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    // Each gate made from the frame that calls for it: from 7 s on, whenever he stands more than half a unit
    // west of his start, he walks back east until he is within a quarter of it, however far the blows took him.
    constexpr int kWalks = 8;
    constexpr long long kHoldFrom = 7000;
    const auto gate = [&](const char* name, int walk) { return game.Path() / (name + std::to_string(walk)); };
    std::string input = AskStatement(game) + "; pad attach";
    for (int walk = 0; walk < kWalks; ++walk)
    {
        input += "; wait " + gate("east", walk).string() + "; pad0 axis x -18000; wait " + gate("stop", walk).string() +
                 "; pad0 axis x 0";
    }
    RunningProgram launcher(game.Path(), game.Launch(true, {},
                                                     {{"TVM_OBJECT_DUMP", dump.string()},
                                                      {"TVM_OBJECT_DUMP_KEYS", KeyText(kDemoBrute)},
                                                      {"TVM_FIXED_FRAME", "1"},
                                                      {"TVM_INPUT", input}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const std::vector<std::string> names = KeyTexts({kDemoActor});
    std::optional<float> startX;
    long long last = 0;
    int walk = 0;
    bool walking = false;
    const auto take = [&](const DumpFrame& frame)
    {
        for (const DumpedObject& line : DumpedObjectsOf(frame, names))
        {
            last = line.milliseconds;
            startX = startX.value_or(line.x);
            if (!walking && walk < kWalks && last >= kHoldFrom && line.x < *startX - 0.5f)
            {
                std::ofstream{gate("east", walk)};
                walking = true;
            }
            else if (walking && line.x >= *startX - 0.25f)
            {
                std::ofstream{gate("stop", walk++)};
                walking = false;
            }
        }
        return last < 25000;
    };
    const ProgramRun ended = FollowTheDump(launcher, game, dump, take);
    EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    const std::vector<DumpedObject> brute = ReadDumpOf(dump, {kDemoBrute});
    const std::vector<DumpedObject> actor = ReadDumpOf(dump, {kDemoActor});
    ASSERT_FALSE(brute.empty());
    ASSERT_FALSE(actor.empty());
    long long reachedAt = -1;
    long long struckAt = -1;
    for (const DumpedObject& line : brute)
    {
        const auto same =
            std::find_if(actor.begin(), actor.end(), [&](const DumpedObject& a) { return a.frame == line.frame; });
        if (same != actor.end() && reachedAt < 0 && std::hypot(line.x - same->x, line.y - same->y) <= 4.25f)
        {
            reachedAt = line.milliseconds;
        }
        EXPECT_NEAR(line.z, 0.0f, 0.05f) << "on the floor at " << line.milliseconds;
        if (struckAt < 0 && line.action >= 101 && line.action <= 131)
        {
            struckAt = line.milliseconds;
        }
    }
    ASSERT_GE(reachedAt, 0) << "the Brute never came within reach of the actor";
    EXPECT_LE(reachedAt, 20000);
    EXPECT_GT(struckAt, 0) << "no attack played";
    const BruteBlows blows = TheBrutesBlows(brute, actor, 4.5f);
    EXPECT_GE(blows.landed, 1) << "none of its blows landed";
    EXPECT_GE(2 * blows.landed, blows.withinReach) << blows.landed << " of its " << blows.withinReach << " landed";
    EXPECT_TRUE(blows.pushedBack) << "no swipe of its pushed him back";
    CheckTheBrutesPartsFollowIt(brute, ReadDumpOf(dump, {0xFFFFFFFFu}));
}

// The homing projectile in the running game: launched at load west of the actor, it closes in on him over
// its first two seconds with its visual copy (the small cube's copy) on it; when its life runs out the impact
// copy appears half a unit above it, and 10.6 s later the projectile is switched off. Its life has a random
// part, so the row reads the impact's time and measures from there.
TEST(WorldRoad, B2_TheHomingProjectileClosesInDropsItsImpactAndGoes)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, {kDemoProjectile, kDemoActor}, 22000, true);
    const std::string projectileKey = KeyText(kDemoProjectile);
    const std::string actorKey = KeyText(kDemoActor);
    std::map<long long, DumpedObject> projectile, actor;
    std::map<long long, std::vector<DumpedObject>> copies;
    for (const DumpedObject& line : ReadDumpOf(dump, {kDemoProjectile, kDemoActor, 0xFFFFFFFFu}))
    {
        if (line.key == projectileKey)
        {
            projectile[line.frame] = line;
        }
        else if (line.key == actorKey)
        {
            actor[line.frame] = line;
        }
        else if (line.hasScale)
        {
            copies[line.frame].push_back(line);
        }
    }
    ASSERT_FALSE(projectile.empty());
    const auto distance = [&](long long frame)
    {
        const DumpedObject& p = projectile.at(frame);
        const DumpedObject& a = actor.at(frame);
        return std::hypot(p.x - a.x, p.y - a.y);
    };
    // A copy of the template of the scale standing dz above where the projectile was at the end of the frame
    // before: the copy is placed before the projectile's move.
    const auto copyOn = [&](long long frame, float scale, float dz)
    {
        if (!projectile.count(frame - 1))
        {
            return false;
        }
        const DumpedObject& p = projectile.at(frame - 1);
        return std::any_of(copies[frame].begin(), copies[frame].end(),
                           [&](const DumpedObject& c)
                           {
                               return std::fabs(c.scale[0] - scale) < 1e-4f && std::fabs(c.x - p.x) < 0.01f &&
                                      std::fabs(c.y - p.y) < 0.01f && std::fabs(c.z - p.z - dz) < 0.01f;
                           });
    };
    long long previous = -1;
    int followed = 0;
    long long impactAt = -1;
    long long offAt = -1;
    for (const auto& [frame, p] : projectile)
    {
        if (!actor.count(frame))
        {
            continue;
        }
        if (p.milliseconds <= 2000 && previous >= 0)
        {
            EXPECT_LT(distance(frame), distance(previous)) << "closing in at " << p.milliseconds;
        }
        previous = frame;
        followed += impactAt < 0 && copyOn(frame, kDemoProjectileSize, 0.0f) ? 1 : 0;
        if (impactAt < 0 && copyOn(frame, kDemoImpactSize, 0.5f))
        {
            impactAt = p.milliseconds;
        }
        if (offAt < 0 && (p.flags & 0x400000u))
        {
            offAt = p.milliseconds;
        }
    }
    EXPECT_GT(followed, 100) << "the visual copy rides on the projectile";
    ASSERT_GE(impactAt, 4000) << "no impact dropped (its life is at least 4 s)";
    ASSERT_GT(offAt, 0) << "never switched off";
    EXPECT_NEAR(static_cast<double>(offAt - impactAt), 10600.0, 100.0);
}

// The Disciple's spawner in the running game: armed on load, it makes the Disciple (a copy of its template,
// which has no key of its own) at its location within the first second, and the copy plays its actions.
TEST(WorldRoad, DIS3_TheSpawnerArmedOnLoadMakesTheDiscipleAtItsLocation)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, {kDemoActor}, 15000, true);
    const std::vector<DumpedObject> copies = ReadDumpOf(dump, {0xFFFFFFFFu});
    const auto made = std::find_if(copies.begin(), copies.end(),
                                   [](const DumpedObject& line) {
                                       return line.action >= 0 &&
                                              std::hypot(line.x - kDemoDiscipleAt.x, line.y - kDemoDiscipleAt.y) < 1.0f;
                                   });
    ASSERT_NE(made, copies.end()) << "no Disciple at its location";
    EXPECT_LE(made->milliseconds, 1000);
    EXPECT_NEAR(made->z, kDemoDiscipleAt.z, 0.05f) << "on the floor";
}

// The demo's Disciple, made at its location in the first second, is called to the main actor by its
// spawner's used word: within 5 s it has walked at least two units closer to him.
TEST(WorldRoad, DIS4_TheSpawnersCallSendsTheDiscipleTowardTheMainActor)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, {kDemoActor}, 5000, true);
    const auto [actor, disciple] = ReadActorAndCopies(dump, kDemoDiscipleTemplate);
    ASSERT_FALSE(disciple.empty()) << "no copy of the Disciple's template";
    const auto distance = [&actor = actor](const DumpedObject& d)
    {
        const auto a = actor.find(d.frame);
        return a == actor.end() ? -1.0f : std::hypot(d.x - a->second.x, d.y - a->second.y);
    };
    const float start = distance(disciple.begin()->second);
    ASSERT_GT(start, 0.0f);
    const auto closer =
        std::find_if(disciple.begin(), disciple.end(),
                     [&](const auto& d) { return distance(d.second) >= 0.0f && distance(d.second) < start - 2.0f; });
    ASSERT_NE(closer, disciple.end()) << "the Disciple stays " << start << " away";
    EXPECT_LE(closer->second.milliseconds, 5000);
}

// The demo's Disciple, made at its location in the first second, pursues the main actor: it turns to face
// him (its sight, minus the Y axis, follows his direction) and comes within 3 units of him within 12 s, then
// plays one of its attacks (37 to 47).
TEST(WorldRoad, DIS4_TheDemoDiscipleComesUpToTheMainActorAndAttacksHim)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, {kDemoActor}, 15000, true);
    const auto [actor, disciple] = ReadActorAndCopies(dump, kDemoDiscipleTemplate);
    ASSERT_FALSE(disciple.empty()) << "no copy of the Disciple's template";
    const DumpedObject& first = disciple.begin()->second;
    EXPECT_LE(first.milliseconds, 1000);
    EXPECT_LT(std::hypot(first.x - kDemoDiscipleAt.x, first.y - kDemoDiscipleAt.y), 1.0f) << "at its location";
    long long closeAt = -1;
    for (const auto& [frame, d] : disciple)
    {
        const auto a = actor.find(frame);
        if (a != actor.end() && std::hypot(d.x - a->second.x, d.y - a->second.y) < 3.0f)
        {
            closeAt = frame;
            EXPECT_LE(d.milliseconds, 12000) << "within 12 s";
            const float toX = a->second.x - d.x, toY = a->second.y - d.y;
            EXPECT_GT((d.ay * toX - d.ax * toY) / std::hypot(toX, toY), 0.9f) << "facing the main actor";
            break;
        }
    }
    ASSERT_GE(closeAt, 0) << "the Disciple never comes within 3 units";
    EXPECT_TRUE(std::any_of(disciple.lower_bound(closeAt), disciple.end(),
                            [](const auto& d) { return d.second.action >= 37 && d.second.action <= 47; }))
        << "no attack once it is near";
    // Its blade takes him: a strike lands and hurts him.
    std::vector<DumpedObject> lines;
    for (const auto& [frame, d] : disciple)
    {
        lines.push_back(d);
    }
    EXPECT_TRUE(AStrikeLands(
        actor, lines, [](int action) { return action >= 37 && action <= 47; }, 3.0f))
        << "none of its strikes landed";
}

// The demo's Disciple's blows knock the main actor back: each knock-back (449, 451, 453, 455) carries him, from
// his place before it to its landing, away from the Disciple; the farthest by most of its recoil's reach (its
// weak blows land at once after the recoil; the Disciple's body or a wall may stop one short).
TEST(WorldRoad, DIS5_TheDisciplesBlowsKnockTheMainActorBackAwayFromIt)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    RunDumping(game, dump, {kDemoActor}, 15000, true);
    const auto [actor, disciple] = ReadActorAndCopies(dump, kDemoDiscipleTemplate);
    ASSERT_FALSE(disciple.empty()) << "no copy of the Disciple's template";
    const auto isFlight = [](int action) { return action == 449 || action == 451 || action == 453 || action == 455; };
    int flights = 0;
    float farthest = 0.0f;
    for (auto a = actor.begin(); a != actor.end(); ++a)
    {
        if (a == actor.begin() || !isFlight(a->second.action) || isFlight(std::prev(a)->second.action))
        {
            continue;
        }
        const DumpedObject& before = std::prev(a)->second;
        auto end = a;
        while (std::next(end) != actor.end() && isFlight(std::next(end)->second.action))
        {
            ++end;
        }
        const auto by = disciple.find(before.frame);
        if (by == disciple.end() || std::next(end) == actor.end())
        {
            continue;
        }
        ++flights;
        const DumpedObject& landed = std::next(end)->second;
        const float moved = std::hypot(landed.x - before.x, landed.y - before.y);
        farthest = std::max(farthest, moved);
        EXPECT_GT(std::hypot(landed.x - by->second.x, landed.y - by->second.y),
                  std::hypot(before.x - by->second.x, before.y - by->second.y))
            << "the flight of frame " << a->first << " did not take him farther from the Disciple";
    }
    ASSERT_GT(flights, 0) << "no blow knocked him back";
    EXPECT_GT(farthest, 0.2f) << "over " << flights << " knock-backs";
}

// The demo's Horde in the running game: its spawner manager starts on its own and, once its attach delay
// is over, has its respawning spawner make the Horde (a copy of its template) at its spawn point within a
// second; its first action in the dump is the spawn point's second entry action (15: its first behaviour
// frame finds it in the start's action while the start's delay runs), then the entry from a wall (7) once
// the delay is over, before it moves; it walks and runs (96 to 99) round the inner wall to within 3 units of
// the main actor within 10 s of its coming and then attacks him (69, 79 or 80).
TEST(WorldRoad, H2_TheWavesMakeTheHordeAtItsSpawnPointWhereItEntersThenWalksToTheMainActorAndAttacks)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const long long wavesFrom = std::llround(kDemoHordeWavesFrom * 1000.0f);
    RunDumping(game, dump, {kDemoActor}, wavesFrom + 12000, true);
    std::map<long long, DumpedObject> actor;
    std::vector<DumpedObject> horde;
    for (const DumpedObject& line : ReadDumpOf(dump, {kDemoActor, 0xFFFFFFFFu}))
    {
        if (line.key == KeyText(kDemoActor))
        {
            actor[line.frame] = line;
        }
        else if (line.name == KeyText(kDemoHordeTemplate))
        {
            horde.push_back(line);
        }
    }
    ASSERT_FALSE(horde.empty()) << "no copy of the Horde's template";
    const long long cameAt = horde.front().milliseconds;
    EXPECT_GE(cameAt, wavesFrom);
    EXPECT_LE(cameAt, wavesFrom + 1000);
    EXPECT_LT(std::hypot(horde.front().x - kDemoHordeAt.x, horde.front().y - kDemoHordeAt.y), 0.1f)
        << "made at its spawn point";

    // The actions in the order played, each once.
    std::vector<int> played;
    for (const DumpedObject& line : horde)
    {
        if (played.empty() || played.back() != line.action)
        {
            played.push_back(line.action);
        }
    }
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[0], 15) << "the second entry action while the start's delay runs";
    EXPECT_EQ(played[1], 7) << "the spawn point's entry from a wall";

    const auto isMove = [](const DumpedObject& line) { return line.action >= 96 && line.action <= 99; };
    const auto isAttack = [](const DumpedObject& line)
    { return line.action == 69 || line.action == 79 || line.action == 80; };
    const auto moved = std::find_if(horde.begin(), horde.end(), isMove);
    ASSERT_NE(moved, horde.end()) << "no walk or run";
    const auto attacked = std::find_if(moved, horde.end(), isAttack);
    EXPECT_NE(attacked, horde.end()) << "no attack after the walk";
    const auto reached =
        std::find_if(horde.begin(), horde.end(),
                     [&](const DumpedObject& h)
                     {
                         const auto a = actor.find(h.frame);
                         return a != actor.end() && std::hypot(h.x - a->second.x, h.y - a->second.y) < 3.0f;
                     });
    ASSERT_NE(reached, horde.end()) << "the Horde never came within 3 units of the main actor";
    EXPECT_LE(reached->milliseconds - cameAt, 10000);
    // Its club takes him: a strike lands and hurts him.
    EXPECT_TRUE(AStrikeLands(
        actor, horde, [](int action) { return action == 69 || action == 79 || action == 80; }, 3.0f))
        << "none of its strikes landed";
    for (const DumpedObject& line : horde)
    {
        EXPECT_NEAR(line.z, 0.0f, 0.05f) << "on the floor at " << line.milliseconds;
    }
}

// The pause: once the run has gone a second, the escape key (the pause button) opens the in-game pages; while they are
// open no object of the play world moves; the second press (the menus' escape) closes them and the objects go on from
// where they stood.
namespace
{
// When the demo's life drop lowers the main actor's life, in ms of game time.
constexpr long long kLifeDropMs = static_cast<long long>(scripts::DemoLifeDrop::kDropTime * 1000.0f);

// Follows the object dump of a running game: each line's frame, game time and fields go to `line`; once a
// frame is whole (the next one has begun) `whole` is told it, which says whether to stop. Gives the last
// whole frame.
template <class Line, class Whole>
long long FollowDumpFrames(RunningProgram& launcher, const std::filesystem::path& dump, Line line, Whole whole)
{
    long long last = 0;
    bool done = false;
    LineFollower follower(dump);
    for (int i = 0; i < 15000 && launcher.Running() && !done; ++i)
    {
        for (const std::string& text : follower.NewLines())
        {
            const std::vector<std::string> f = DumpFields(text);
            if (f.size() < 4)
            {
                continue;
            }
            const long long frame = std::stoll(f[0]);
            if (frame != last && !done)
            {
                done = whole(last);
                last = frame;
            }
            line(frame, std::stoll(f[1]), f);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return last - 1;
}

} // namespace

TEST(WorldRoad, C5_ThePauseButtonStopsThePlayWorldUnderTheInGamePageAndTheSecondPressResumesIt)
{
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path journal = game.Path() / "draws.txt";
    const std::filesystem::path pause = game.Path() / "pause", resume = game.Path() / "resume";
    const std::string press = "; key down ESCAPE; @100 key up ESCAPE";
    RunningProgram launcher(game.Path(), game.Launch(true, {},
                                                     {{"TVM_OBJECT_DUMP", dump.string()},
                                                      {"TVM_DRAW_JOURNAL", journal.string()},
                                                      {"TVM_FIXED_FRAME", "1"},
                                                      {"TVM_INPUT", "wait " + pause.string() + press + "; wait " +
                                                                        resume.string() + press}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    const auto touch = [](const std::filesystem::path& path) { std::ofstream{path}; };
    // Per frame: the menu page on top (empty when none) and each loaded object's position, by key. The
    // pause waits for the life drop to have brought the in-game interface in.
    std::map<long long, std::string> pages;
    std::map<long long, std::map<std::string, std::array<float, 3>>> positions;
    long long firstClosed = -1, pausedAt = -1, resumedAt = -1, dropAt = -1;
    const long long last = FollowDumpFrames(
        launcher, dump,
        [&](long long frame, long long milliseconds, const std::vector<std::string>& f)
        {
            pages.try_emplace(frame);
            dropAt = dropAt < 0 && milliseconds >= kLifeDropMs ? frame : dropAt;
            if (f[2] == "menu")
            {
                pages[frame] = f[3];
            }
            else if (f.size() >= 7 && f[2] != "listener" && f[2] != "camera" && f[2] != "ffffffff")
            {
                positions[frame][f[2]] = {std::stof(f[4]), std::stof(f[5]), std::stof(f[6])};
            }
        },
        [&](long long whole)
        {
            // No page opens before the press: the run begins in the room.
            firstClosed = firstClosed < 0 && pages[whole].empty() ? whole : firstClosed;
            if (firstClosed >= 0 && whole >= firstClosed + 60 && dropAt >= 0 && whole >= dropAt + 30 && pausedAt < 0)
            {
                touch(pause);
                pausedAt = whole;
            }
            if (pausedAt >= 0 && whole >= pausedAt + 120 && resumedAt < 0)
            {
                touch(resume);
                resumedAt = whole;
            }
            return resumedAt >= 0 && whole >= resumedAt + 240;
        });
    launcher.Signal(SIGTERM);
    const ProgramRun ended = launcher.Finish();
    EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    ASSERT_GE(pausedAt, 0) << "the life drop never came";
    ASSERT_GE(resumedAt, 0) << "the run ended before the second press";
    ASSERT_GT(last, resumedAt);
    // The frames a page stood open after the first press: one stretch, the page before the in-game menu
    // first, then the in-game menu itself.
    std::vector<long long> open;
    for (const auto& [frame, page] : pages)
    {
        if (frame > pausedAt && !page.empty())
        {
            open.push_back(frame);
        }
    }
    ASSERT_GE(open.size(), 60u) << "the in-game page never stood open a second";
    EXPECT_EQ(open.back() - open.front() + 1, static_cast<long long>(open.size())) << "one stretch";
    EXPECT_EQ(pages[open.front()], "P_PreInGameMenu");
    EXPECT_EQ(pages[open.back()], "P_InGameMenu");
    EXPECT_GT(open.back(), resumedAt) << "the page closed before the second press";
    const long long closed = open.back() + 1;
    ASSERT_TRUE(pages.count(closed + 60)) << "the run went on after the close";
    for (long long frame = closed; frame <= closed + 60; ++frame)
    {
        EXPECT_TRUE(pages[frame].empty()) << "a page open again at frame " << frame;
    }
    // Nothing moves while the pages are open (from the frame after the first: the press's own frame ran),
    // but the box on the pool: floating runs in the display pass on the engine's frame time, which the
    // pause leaves running, and the pool's surface under it still settles.
    const std::map<std::string, std::array<float, 3>>& held = positions[open.front() + 1];
    ASSERT_FALSE(held.empty());
    const std::string floating = KeyText(kDemoFloatingBox);
    for (std::size_t i = 2; i < open.size(); ++i)
    {
        for (const auto& [key, at] : positions[open[i]])
        {
            const auto was = held.find(key);
            if (was != held.end() && key != floating)
            {
                EXPECT_EQ(at, was->second) << key << " moved at frame " << open[i];
            }
        }
    }
    // The circling prop goes on from where it stood.
    const std::string prop = KeyText(kDemoProp);
    const std::array<float, 3> stood = held.at(prop);
    const std::array<float, 3> next = positions[closed + 1].at(prop);
    const std::array<float, 3> later = positions[closed + 60].at(prop);
    EXPECT_LT(std::hypot(next[0] - stood[0], next[1] - stood[1], next[2] - stood[2]), 0.5f) << "no jump";
    EXPECT_GT(std::hypot(later[0] - stood[0], later[1] - stood[1], later[2] - stood[2]), 1e-3f) << "it moves on";
    // The in-game interface, brought in by the life drop before the press, is hidden while the page stands
    // open and drawn again once it has closed: half a second of its return after the activation, which
    // follows the page's last frame by a few frames; its show's timers are kept over the pause.
    const std::vector<JournalDraw> draws = ReadDrawJournal(journal);
    ASSERT_LT(firstClosed + 10, dropAt);
    const std::size_t without = LifeGaugeDraws(draws, dropAt - 10);
    ASSERT_GE(LifeGaugeDraws(draws, pausedAt), without + 2) << "the interface was not shown before the press";
    for (std::size_t i = 2; i < open.size(); ++i)
    {
        EXPECT_EQ(LifeGaugeDraws(draws, open[i]), without) << "frame " << open[i];
    }
    for (long long frame = closed + 40; frame <= closed + 60; ++frame)
    {
        EXPECT_GE(LifeGaugeDraws(draws, frame), without + 2) << "frame " << frame;
    }
}

TEST(WorldRoad, E3_TheInGameInterfaceShowsTheLifeGaugeOnceTheMainActorLosesLife)
{
    // The interface fades in when a value it shows changes: nothing changes until the life drop at 4 s (no
    // menu, which would deactivate it, opens in the room), so its life gauge is drawn only from then
    // on, textured with the demo's frames, for the 10 s after the last change. It stands in the view's top
    // left corner as its table places it, in fractions of the view; the view's place is read from the demo
    // cube's level gauge, which lies at (0.9, 0.1), 0.04 x 0.3 of the view.
    GameFolder game;
    const std::filesystem::path dump = game.Path() / "objects.tsv";
    const std::filesystem::path journal = game.Path() / "draws.txt";
    RunningProgram launcher(game.Path(), game.Launch(true, {},
                                                     {{"TVM_OBJECT_DUMP", dump.string()},
                                                      {"TVM_DRAW_JOURNAL", journal.string()},
                                                      {"TVM_FIXED_FRAME", "1"}}));
    ASSERT_TRUE(game.WaitUntilRunning(launcher));
    // Per frame: its game time and whether a menu page stood open.
    std::map<long long, long long> times;
    std::map<long long, bool> menus;
    const long long last = FollowDumpFrames(
        launcher, dump,
        [&](long long frame, long long milliseconds, const std::vector<std::string>& f)
        {
            times[frame] = milliseconds;
            menus[frame] = menus[frame] || f[2] == "menu";
        },
        [&](long long whole) { return times[whole] >= 2 * kLifeDropMs; });
    launcher.Signal(SIGTERM);
    const ProgramRun ended = launcher.Finish();
    EXPECT_TRUE(ended.exited && ended.status == 0) << ended.err;
    ExpectNoErrorButTheFirstRunOnes(game);
    ASSERT_GE(times[last], 2 * kLifeDropMs) << "the run ended early";
    const auto dropped =
        std::find_if(times.begin(), times.end(), [](const auto& t) { return t.second >= kLifeDropMs; });
    const long long drop = dropped->first;
    ASSERT_FALSE(menus[drop - 30]) << "a menu still open half a second before the drop";
    const std::vector<JournalDraw> draws = ReadDrawJournal(journal);
    // Other pictures of the world may share a size with the frames': the count before the drop is the base.
    const std::size_t before = LifeGaugeDraws(draws, drop - 30);
    for (long long frame = drop - 30; frame < drop; ++frame)
    {
        EXPECT_EQ(LifeGaugeDraws(draws, frame), before) << "frame " << frame;
    }
    for (long long frame = drop + 10; frame <= last; ++frame)
    {
        EXPECT_GE(LifeGaugeDraws(draws, frame), before + 2) << "frame " << frame;
    }

    // The view, from the level gauge's background (the first draw of the cube's bar material).
    const long long shown = drop + 10;
    const std::vector<tvm_tools::DemoTexture> atlas = tvm_tools::DemoInterfaceTextures();
    const std::vector<JournalDraw> ofShown = DrawsOfFrame(draws, static_cast<unsigned>(shown));
    const auto gauge =
        std::find_if(ofShown.begin(), ofShown.end(),
                     [&](const JournalDraw& d) { return TextureDrawn(d, atlas) == scripts::DemoInterface::kBar; });
    ASSERT_NE(gauge, ofShown.end());
    ASSERT_TRUE(gauge->hasBox);
    const float W = (gauge->box[2] - gauge->box[0]) / 0.04f, H = (gauge->box[3] - gauge->box[1]) / 0.3f;
    const float L = gauge->box[0] - 0.9f * W, T = gauge->box[1] - 0.1f * H;
    // The interface's origin, then each part's place: the frame's disc a quad from its corner, the gauge's
    // parts squares about their places (the trail at the life before the loss and the main part still
    // near it, their wipes past the square's last corner). The gauge's background shows only for a life
    // beyond the straight part's.
    constexpr float ox = 0.015625f, oy = 0.02083f;
    struct Part
    {
        int frame;
        float left, top, right, bottom; // fractions of the view
    };
    const auto square = [&](int frame, float x, float y, float w, float h) {
        return Part{frame, x + ox - w / 2, y + oy - h / 2, x + ox + w / 2, y + oy + h / 2};
    };
    const Part parts[] = {{kFrameDisc, ox, oy, 0.16f + ox, 0.2f + oy},
                          square(kGaugeTrail, 0.08f, 0.099f, 0.1536f, 0.192f),
                          square(kGaugeMain, 0.08f, 0.099f, 0.1536f, 0.192f)};
    // The draw of the part's picture whose window rectangle lies within a pixel of the part's place.
    const auto placed = [&](long long frame, const Part& part) -> std::optional<JournalDraw>
    {
        const float want[4] = {L + part.left * W, T + part.top * H, L + part.right * W, T + part.bottom * H};
        for (const JournalDraw& d : FrameDraws(draws, frame, {part.frame}))
        {
            if (d.hasBox && std::fabs(d.box[0] - want[0]) <= 1.0f && std::fabs(d.box[1] - want[1]) <= 1.0f &&
                std::fabs(d.box[2] - want[2]) <= 1.0f && std::fabs(d.box[3] - want[3]) <= 1.0f)
            {
                return d;
            }
        }
        return std::nullopt;
    };
    for (const Part& part : parts)
    {
        EXPECT_TRUE(placed(shown, part).has_value()) << "frame " << part.frame << " not in its place";
    }
    // The loss shows: the trail flashes from the drop and the main part's wipe falls back towards three
    // quarters of the gauge, so that it draws fewer triangles (one corner fewer) once it has settled.
    std::size_t trailFrames = 0;
    for (long long frame = drop; frame <= drop + 60; ++frame)
    {
        trailFrames += FrameDraws(draws, frame, {kGaugeTrail}).empty() ? 0 : 1;
    }
    EXPECT_GT(trailFrames, 0u) << "no trail after the loss";
    const std::optional<JournalDraw> full = placed(shown, parts[2]);
    const std::optional<JournalDraw> lowered = placed(drop + 180, parts[2]);
    ASSERT_TRUE(full && lowered);
    EXPECT_LT(lowered->vertexCount, full->vertexCount);
}
