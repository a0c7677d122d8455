/*
 * Checks the Win32 process calls: exit codes, module path, command line, message boxes, version,
 * debug breaks and environment variables. Calls that end the process or change its command line
 * run in a child made by RunInChild, or in the probe program, which RunProbe starts in a temporary
 * folder with a list of commands. The parent then compares the exit status, the output and the
 * recorded dialogs. The remaining tests call the functions directly in the test process, so they
 * reset the last error or compare with an earlier count where old state could mislead them.
 */
#include "platform/module.h"
#include "platform/process.h"

#include "tests/support/child_process.h"
#include "tests/support/dialog_script.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace process_test
{
// Builds the expected form of a host path by putting C: in front and turning each slash round:
// /tmp/a becomes C:\tmp\a.
std::string WindowsPath(const std::filesystem::path& path)
{
    std::string text = "C:" + path.string();
    for (char& c : text)
    {
        c = c == '/' ? '\\' : c;
    }
    return text;
}

// The arguments are commands the probe carries out in order, so one run can print and then exit.
// The environment pairs are passed along with that run.
ProgramRun RunProbe(const TempDir& folder, std::vector<std::string> arguments,
                    std::vector<std::pair<std::string, std::string>> environment = {})
{
    return RunProgramInFolder(folder.Path(), {TVM_PLATFORM_PROBE, std::move(arguments), std::move(environment)});
}

TEST(Process, ExitProcessKeepsTheLowEightBits)
{
    struct Case
    {
        UINT code;
        int status;
    };
    // The expected status is the code modulo 256: 300 - 256 = 44, 1000 - 3 * 256 = 232, and
    // 0xC0000005 leaves 5.
    const Case cases[] = {{0, 0},    {3, 3},      {255, 255},         {256, 0},
                          {300, 44}, {1000, 232}, {0xFFFFFFFFu, 255}, {0xC0000005u, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        const ChildResult result = RunInChild([&c]() -> int { ExitProcess(c.code); });
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, c.status);
    }
}

TEST(Process, ModuleFileNameIsTheCopiedProgramOnDriveC)
{
    const TempDir folder;
    const ProgramRun run = RunProbe(folder, {"path"});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 0);
    // The folder is made canonical first, because a temporary directory may be reached through a
    // symbolic link while the probe reports the resolved path.
    const std::filesystem::path real = std::filesystem::canonical(folder.Path()) / "platform_probe";
    EXPECT_EQ(run.out, WindowsPath(real) + "\n");
}

TEST(Process, ModuleFileNameIsCutToTheBuffer)
{
    char full[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, full, MAX_PATH);
    ASSERT_GT(length, 3u);
    // A result equal to the buffer size would mean a cut path, and full has to be whole to serve
    // as the reference below.
    ASSERT_LT(length, MAX_PATH);
    EXPECT_EQ(std::strncmp(full, "C:\\", 3), 0);
    EXPECT_EQ(std::strchr(full, '/'), nullptr);
    struct Case
    {
        DWORD size;
        DWORD result;
        DWORD error;
    };
    // A cut path returns the buffer size, a whole one its length without the terminator. A buffer
    // of exactly length bytes is therefore still too small, and both give the same result there:
    // only the last error tells them apart.
    const Case cases[] = {{0, 0, ERROR_INSUFFICIENT_BUFFER},
                          {1, 1, ERROR_INSUFFICIENT_BUFFER},
                          {4, 4, ERROR_INSUFFICIENT_BUFFER},
                          {length, length, ERROR_INSUFFICIENT_BUFFER},
                          {length + 1, length, ERROR_SUCCESS}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        char buffer[MAX_PATH];
        std::memset(buffer, 'x', sizeof buffer);
        // Cleared so that the error of the previous case cannot pass for this one's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, c.size), c.result);
        EXPECT_EQ(GetLastError(), c.error);
        if (c.size > 0)
        {
            const std::size_t kept = std::min<std::size_t>(c.size - 1, length);
            EXPECT_EQ(std::string(buffer), std::string(full, kept));
        }
        else
        {
            // With size 0 there is no room even for a terminator, so the first byte must keep its
            // fill.
            EXPECT_EQ(buffer[0], 'x');
        }
    }
}

TEST(Process, CommandLineIsTheArgumentsJoinedBySpaces)
{
    const TempDir folder;
    // The argument with a space shows that the joining adds no quotes, so its bounds cannot be
    // recovered from the line.
    const ProgramRun run = RunProbe(folder, {"cmdline", "-safe", "two words"});
    ASSERT_TRUE(run.exited) << run.err;
    const std::string program = (folder.Path() / "platform_probe").string();
    EXPECT_EQ(run.out, program + " cmdline -safe two words\n");
}

TEST(Process, CommandLineBeforeMainHandsItOverComesFromTheKernel)
{
    // PLAT_SetCommandLine replaces the line for the whole process, so it is called in a child to
    // leave the other tests alone.
    const ChildResult result = RunInChild(
        []
        {
            const std::string line = GetCommandLineA();
            EXPECT_NE(line.find("platform_tests"), std::string::npos) << line;
            char program[] = "game.exe";
            char safe[] = "-safe";
            char* argv[] = {program, safe};
            PLAT_SetCommandLine(2, argv);
            EXPECT_STREQ(GetCommandLineA(), "game.exe -safe");
            return 0;
        });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

TEST(Process, ExitProcessFlushesBufferedOutputAndGivesTheLowBits)
{
    const TempDir folder;
    // The printed words have no newline and reach the pipe only if the exit flushes them. The
    // status is 300 - 256 = 44.
    const ProgramRun run = RunProbe(folder, {"print", "last words", "exit", "300"});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 44);
    EXPECT_EQ(run.out, "last words");
}

TEST(Process, TerminateProcessEndsAtOnceWithoutFlushing)
{
    const TempDir folder;
    // The same buffered print as with exit, but here the words must be lost. The low byte of
    // 0xC0000005 is the status 5.
    const ProgramRun run = RunProbe(folder, {"print", "lost words", "terminate", "0xC0000005"});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "");
    // The game ends no other process.
    EXPECT_FALSE(TerminateProcess(nullptr, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Process, ProgramBoxesFollowTheScriptedAnswersAndAreRecorded)
{
    const TempDir folder;
    // Type 4 is a yes/no box and 5 a retry/cancel box. Two answers are scripted for three boxes,
    // so the third falls back to cancel.
    const ProgramRun run = RunProbe(folder, {"box", "4", "Safe mode?", "box", "5", "Driver\nbusy", "box", "5", "again"},
                                    {{"TVM_DIALOG_ANSWERS", DialogAnswerList({IDNO, IDRETRY})}});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.out, "no\nretry\ncancel\n");
    ASSERT_EQ(run.dialogs.size(), 3u);
    EXPECT_EQ(run.dialogs[1].caption, "Probe");
    EXPECT_EQ(run.dialogs[1].text, "Driver\nbusy");
    EXPECT_EQ(run.dialogs[1].type, 5u);
    EXPECT_EQ(run.dialogs[2].answer, IDCANCEL);
    // The log keeps each box on one line by writing the newline in the text as a backslash and an
    // n.
    EXPECT_NE(run.err.find("message box [Probe] Driver\\nbusy -> retry\n"), std::string::npos);
}

TEST(Process, VersionIsNtFiveOrLater)
{
    OSVERSIONINFOA info{};
    // The caller must state the structure's size before the call. The 12 bytes given further down
    // are too few and are refused.
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_GE(info.dwMajorVersion, 5u);

    OSVERSIONINFOA wrong{};
    wrong.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(GetVersionExA(&wrong));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(Process, DebugBreakWithoutADebuggerIsOnlyCounted)
{
    ASSERT_FALSE(PLAT_IsDebuggerPresent());
    // The counter belongs to the process and may already have moved, so only the increase is
    // compared.
    const int before = PLAT_IgnoredDebugBreaks();
    testing::internal::CaptureStderr();
    DebugBreak();
    DebugBreak();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(PLAT_IgnoredDebugBreaks(), before + 2);
}

TEST(ModuleHandle, TheExecutableHasOneAndNamedModulesDoNot)
{
    HMODULE self = GetModuleHandleA(nullptr);
    EXPECT_NE(self, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), self);
    EXPECT_EQ(GetModuleHandleA("IMAGEHLP.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(Process, EnvironmentVariablesAsTheGameAsksForThem)
{
    setenv("TVM_TEST_VARIABLE", "value", 1);
    // Eight bytes hold the five letters and the terminator. Success returns 5, without the
    // terminator, while a buffer that is too small returns 6, with it.
    char buffer[8];
    EXPECT_EQ(GetEnvironmentVariableA("TVM_TEST_VARIABLE", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "value");
    // Too small: nothing written, the size needed with its terminator.
    char small[3] = {'x', 'x', 'x'};
    EXPECT_EQ(GetEnvironmentVariableA("TVM_TEST_VARIABLE", small, sizeof small), 6u);
    EXPECT_EQ(small[0], 'x');
    unsetenv("TVM_TEST_VARIABLE");
    // A return of 0 could also mean an empty value, so the error is cleared first and must then be
    // set by the failed lookup.
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariableA("TVM_TEST_VARIABLE", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

} // namespace process_test
