/*
 * Prepares a folder with the game's data, describes how to start the program in it, and lets a
 * test watch the run from outside. The link to the live game is two named events that exist before
 * it starts: pause begins set and beat unset, and the waits poll them while checking that the
 * program still runs. After a run, the log, the error file and the draw journal are read back from
 * the same folder; the process helpers read /proc.
 */
#include "tests/pc/main/game_folder.h"

#include "platform/sync.h"
#include "tests/engine/world/demo_data_copy.h"
#include "tools/archive/bigwriter.h"
#include "tools/demo/demodata.h"
#include "tools/demo/demoroute.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

namespace
{
constexpr auto kDeadline = std::chrono::seconds(60);

template <class Condition> bool WaitFor(RunningProgram& program, Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (condition())
        {
            return true;
        }
        // The condition may have come true between the check above and the program's end, so it is
        // looked at once more.
        if (!program.Running())
        {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool Signalled(HANDLE event)
{
    return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}
} // namespace

GameFolder::GameFolder(const std::string& installFolder, GameStart start)
    : m_install(installFolder), m_path(m_folder.Path() / installFolder)
{
    std::filesystem::create_directories(m_path);
    if (start == GameStart::Menu)
    {
        TEST_CopyGameDataSet(Path());
    }
    else
    {
        TEST_CopyDemoDataSet(Path());
    }
    if (start == GameStart::Level)
    {
        const std::vector<std::uint8_t> bytes =
            tvm_tools::LayOutBig(tvm_tools::DemoEngineArchive({tvm_tools::kDemoLevelWorld})).bytes;
        Write("Talvan.bf", std::string(bytes.begin(), bytes.end()));
    }
    // TRUE as the second argument makes both manual-reset, so looking at them does not clear them.
    // Pause starts set; finding it unset later tells WaitUntilRunning that the game runs.
    m_beat = CreateEventA(nullptr, TRUE, FALSE, "TVM_Watchdog");
    m_pause = CreateEventA(nullptr, TRUE, TRUE, "TVM_Watchdog_PAUSE");
}

GameFolder::~GameFolder()
{
    CloseHandle(m_beat);
    CloseHandle(m_pause);
}

bool GameFolder::Exists(const std::string& relative) const
{
    return std::filesystem::exists(Path() / relative);
}

void GameFolder::Remove(const std::string& relative) const
{
    std::filesystem::remove_all(Path() / relative);
}

ProgramLaunch GameFolder::Launch(bool throughLauncher, const std::vector<std::string>& arguments,
                                 const std::vector<std::pair<std::string, std::string>>& environment) const
{
    ProgramLaunch launch{.executable = throughLauncher ? TVM_LAUNCHER_PROGRAM : TVM_GAME_PROGRAM,
                         .arguments = arguments,
                         .environment = environment};
    if (throughLauncher)
    {
        launch.companions.push_back(TVM_GAME_PROGRAM);
    }
    return launch;
}

bool GameFolder::WaitUntilRunning(RunningProgram& program) const
{
    return WaitFor(program, [this] { return !Signalled(m_pause); });
}

bool GameFolder::PauseIsSet() const
{
    return Signalled(m_pause);
}

bool GameFolder::BeatIsSet() const
{
    return Signalled(m_beat);
}

void GameFolder::SetPause() const
{
    SetEvent(m_pause);
}

void GameFolder::ResetBeat() const
{
    ResetEvent(m_beat);
}

// An earlier beat still counts, since the event stays set; call ResetBeat first to wait for a new
// one.
bool GameFolder::WaitForBeat(RunningProgram& program) const
{
    return WaitFor(program, [this] { return Signalled(m_beat); });
}

std::optional<std::string> GameFolder::LogAfterBanners() const
{
    static const std::regex banners(
        "\\*{73}\nEngine v1-38  Start - [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n\n"
        "-{71}\n- Talvan Of Meravo : The Veils of Ash started on \\d{4}-\\d\\d-\\d\\d at "
        "\\d{1,2}:\\d\\d:\\d\\d\n"
        "-{71}\n\n");
    // The banners must open the log, which match_continuous enforces; a log without them gives no
    // value rather than an empty text. Their times are matched by pattern so that the rest can be
    // compared exactly.
    const std::string log = Read("TVM.LOG");
    std::smatch match;
    if (!std::regex_search(log, match, banners, std::regex_constants::match_continuous))
    {
        return std::nullopt;
    }
    // Whether the first frame came before the end is a matter of timing; the world-road rows check it.
    static const std::regex worldList("=+Loading WOL: 0X[0-9A-F]+=+\n");
    return std::regex_replace(log.substr(match.length(0)), worldList, "");
}

std::optional<std::uint32_t> GameFolder::ErrorFileCode() const
{
    if (!Exists("TVMError.DAT"))
    {
        return std::nullopt;
    }
    const std::string bytes = Read("TVMError.DAT");
    if (bytes.size() != 4)
    {
        return std::nullopt;
    }
    // The lowest byte comes first in the file, so the loop runs from the last to the first: E8 03
    // 00 00 gives 0, 0, 3, then 0x3E8 = 1000. The unsigned cast keeps E8 from being sign-extended
    // over the higher bits.
    std::uint32_t code = 0;
    for (int i = 3; i >= 0; --i)
    {
        code = (code << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return code;
}

// No "[Error]" line in the log but the two of a first run without a profile.
void ExpectNoErrorButTheFirstRunOnes(const GameFolder& game)
{
    std::istringstream log(game.Read("TVM.LOG"));
    for (std::string line; std::getline(log, line);)
    {
        const bool noProfileYet = line == "[Error] PCHD_LoadProfileFile() - Unable to open the profile file" ||
                                  line == "[Error] Error while loading the default profile";
        EXPECT_TRUE(line.find("[Error]") == std::string::npos || noProfileYet) << line;
    }
}

bool NamedMutexHeld(const char* name)
{
    // Creating a mutex whose name exists opens it and sets ERROR_ALREADY_EXISTS, so existence is
    // what is tested. The error is read before CloseHandle can change it.
    HANDLE probe = CreateMutexA(nullptr, FALSE, name);
    const bool held = probe && GetLastError() == ERROR_ALREADY_EXISTS;
    if (probe)
    {
        CloseHandle(probe);
    }
    return held;
}

pid_t ChildOf(pid_t parent)
{
    // Lists the children of the process's main thread; the first is taken, and -1 stands for none
    // or a process already gone.
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = -1;
    return in >> child ? child : -1;
}

std::vector<std::string> CommandLineOf(pid_t process)
{
    std::ifstream in("/proc/" + std::to_string(process) + "/cmdline", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    // Arguments here end with a NUL, so an empty one is kept as an empty string and text after the
    // last NUL is left out.
    for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start))
    {
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

std::vector<JournalDraw> JournalledDraws(const GameFolder& game, unsigned lastFrame)
{
    const std::filesystem::path journal = game.Path() / "draws.txt";
    RunningProgram launcher(game.Path(),
                            game.Launch(true, {}, {{"TVM_DRAW_JOURNAL", journal.string()}, {"TVM_FIXED_FRAME", "1"}}));
    if (game.WaitUntilRunning(launcher))
    {
        JournalFollower follower(journal);
        // Goes on until the journal is past lastFrame, for 5 until it shows 6 or more, so the
        // result can hold later frames too. The 15000 steps of 20 ms cap the wait at about 300
        // seconds.
        for (int i = 0; i < 15000 && launcher.Running() && follower.LastFrame() <= lastFrame; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    launcher.Signal(SIGTERM);
    const ProgramRun run = launcher.Finish();
    EXPECT_TRUE(run.exited && run.status == 0) << run.err;
    return ReadDrawJournal(journal);
}
