// The real game over scripted input: start-up failures of the input devices, a malformed script, and a
// run with keys, mouse, a pad and a focus change.
#include "tests/pc/main/game_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace input_runs_test
{
// What one launch leaves for the checks: the finished process's result, and whether start-up was
// seen to complete.
struct InputRun
{
    ProgramRun run;
    // Stays false when RunGame is called without endWithTerm, since only that path waits for
    // start-up.
    bool started = false;
};

// Through the launcher; with endWithTerm the game gets SIGTERM once start-up completed.
InputRun RunGame(GameFolder& game, const std::vector<std::pair<std::string, std::string>>& environment,
                 bool endWithTerm)
{
    // The steps keep this order: launch, optionally wait and signal, then Finish, which both paths
    // reach. Without endWithTerm nothing here stops the game, so those callers pass input that
    // makes it end by itself.
    InputRun result;
    // The error lines the game sends to the debugger output are read from stderr.
    std::vector<std::pair<std::string, std::string>> settings = environment;
    // Added to a copy of the caller's settings, so each test lists only its own input variables.
    settings.emplace_back("TVM_DEBUG_OUTPUT", "1");
    RunningProgram program(game.Path(), game.Launch(true, {}, settings));
    EXPECT_TRUE(program.Started());
    if (endWithTerm)
    {
        result.started = game.WaitUntilRunning(program);
        EXPECT_TRUE(result.started) << "start-up did not complete";
        // Frames run meanwhile, so that the scripted events reach the devices.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // No child (the game has ended) must send nothing: a pid of -1 would signal every process.
        const pid_t gamePid = ChildOf(program.Pid());
        // EXPECT rather than ASSERT: gtest's fatal checks return without a value, which a function
        // returning InputRun cannot do, and Finish must still run after a failure.
        EXPECT_GT(gamePid, 0);
        if (gamePid > 0)
        {
            // The signal goes to the launcher's child, not to program.Pid(), which is the launcher
            // itself.
            kill(gamePid, SIGTERM);
        }
    }
    result.run = program.Finish();
    return result;
}

TEST(GameInput, DeviceFailuresStopStartUpWithError1000)
{
    struct Row
    {
        const char* script;
        // Searched for as one string, so a row with two messages needs them adjacent and in this
        // order: the device's own, then the manager's.
        std::string lines;
    };
    // The scripts give the failure code in hex and the log prints it as unsigned decimal:
    // 0x80004005 is 2147500037.
    const Row rows[] = {
        {"fail keyboard CreateDevice 0x80004005",
         "[Error] PCDeviceKeyboard::Init() - CreateDevice() failed [2147500037]\n"
         "[Error] InputManagerPC::Init() - Keyboard initialization failed\n"},
        {"fail mouse CreateDevice 0x80004005", "[Error] PCDeviceMouse::Init() - CreateDevice() failed [2147500037]\n"
                                               "[Error] InputManagerPC::Init() - Mouse initialization failed\n"},
        {"fail DirectInput8Create 0x80004005",
         "[Error] InputManagerPC::Init() - DirectInput8Create() failed (2147500037)\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.script);
        // A new folder for each row, so an error file from one row cannot satisfy the next.
        GameFolder game;
        const InputRun result = RunGame(game, {{"TVM_INPUT", row.script}}, false);
        EXPECT_TRUE(result.run.exited) << result.run.err;
        // An exit status keeps only the low eight bits: 1000 - 3 * 256 = 232. The full code is
        // checked through the error file below.
        EXPECT_EQ(result.run.status, 232) << result.run.err;
        EXPECT_NE(result.run.err.find(row.lines), std::string::npos) << result.run.err;
        EXPECT_EQ(game.ErrorFileCode(), 1000u);
    }
}

TEST(GameInput, APadThatFailsIsDropped)
{
    GameFolder game;
    // The same failure code that stops start-up for the keyboard and mouse; here the run must
    // start, log the error and still end with status 0.
    const InputRun result =
        RunGame(game, {{"TVM_INPUT", "pad attach vid=0x45e pid=0x28e; fail pad0 SetDataFormat 0x80004005"}}, true);
    EXPECT_TRUE(result.run.exited) << result.run.err;
    EXPECT_EQ(result.run.status, 0) << result.run.err;
    EXPECT_NE(result.run.err.find("[Error] PCDeviceJoystick::Init() - SetDataFormat() failed [2147500037]\n"),
              std::string::npos)
        << result.run.err;
    EXPECT_FALSE(game.ErrorFileCode().has_value());
}

TEST(GameInput, AMalformedScriptEndsTheRunBeforeStartUpWritesAnything)
{
    struct Row
    {
        const char* name;
        bool file;
        // Matched as a substring, so the file row can begin at the file's name and leave out the
        // folder, which the test does not fix.
        std::string line;
    };
    const Row rows[] = {
        {"variable", false, "fatal: TVM_INPUT line 2: unknown key 'SPACEBAR'\n"},
        {"file", true, "input.txt line 2: unknown key 'SPACEBAR'\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GameFolder game;
        const std::string script =
            row.file ? "key down SPACE\nkey down SPACEBAR\n" : "key down SPACE;key down SPACEBAR";
        std::vector<std::pair<std::string, std::string>> environment;
        if (row.file)
        {
            game.Write("input.txt", script);
            environment.emplace_back("TVM_INPUT_SCRIPT", (game.Path() / "input.txt").string());
        }
        else
        {
            environment.emplace_back("TVM_INPUT", script);
        }
        // No SIGTERM: the run must end by itself, and waiting for start-up would fail.
        const InputRun result = RunGame(game, environment, false);
        EXPECT_TRUE(result.run.exited) << result.run.err;
        EXPECT_EQ(result.run.status, 255) << result.run.err;
        EXPECT_NE(result.run.err.find(row.line), std::string::npos) << result.run.err;
        // These absences show that the script is rejected before the log, the error file or
        // TalvanSM is created.
        EXPECT_FALSE(game.Exists("TVM.LOG"));
        EXPECT_FALSE(game.Exists("TVMError.DAT"));
        EXPECT_FALSE(game.Exists("TalvanSM"));
    }
}

TEST(GameInput, AScriptedRunEndsCleanly)
{
    GameFolder game;
    // W goes down at 10 and up at 90, while the focus is away from 70 to 120, so a key is held
    // across the loss and released during it. The axis value -32768 is the lowest a signed 16-bit
    // number holds.
    const InputRun result =
        RunGame(game,
                {{"TVM_INPUT", "pad attach vid=0x45e pid=0x28e id=0 axes=6; @10 key down W; @20 mouse move 30 -4;"
                               "@30 mouse down 0; @40 mouse up 0; @50 pad0 axis x -32768; @60 pad0 down 2;"
                               "@70 focus lost; @90 key up W; @120 focus gained; @130 type Hi; @300 pad0 pov 0 9000"}},
                true);
    EXPECT_TRUE(result.run.exited) << result.run.err;
    EXPECT_EQ(result.run.status, 0) << result.run.err;
    EXPECT_FALSE(game.ErrorFileCode().has_value());
}

} // namespace input_runs_test
