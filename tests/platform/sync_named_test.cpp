/*
 * Checks named mutexes and events as two sides see them: this process through the Win32-style
 * calls, and a second process run by OtherProcess or MutexHeldElsewhere. A name is backed by a
 * record in a runtime folder, which the fixture moves to a fresh temporary place per test through
 * TVM_RUNTIME_DIR. The tests follow a name from its creation, through sharing and closing or a
 * crash, to its end, and then check how names become file names and which folders are refused.
 */
#include "platform/named_object.h"
#include "platform/sync.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace sync_named_test
{
// Each test has its own runtime folder, so names of tests that run in parallel never meet.
class NamedObjects : public ::testing::Test
{
protected:
    // The run folder itself is not made here, so the first named object has to make it. The
    // variable is process-wide, hence the unsetenv in TearDown.
    void SetUp() override { setenv("TVM_RUNTIME_DIR", (m_temp.Path() / "run").c_str(), 1); }
    void TearDown() override { unsetenv("TVM_RUNTIME_DIR"); }

    const std::filesystem::path& Temp() const { return m_temp.Path(); }

private:
    TempDir m_temp;
};

// Creates the mutex and closes it at once; true when the name existed before.
bool MutexNameExists(const char* name)
{
    HANDLE probe = CreateMutexA(nullptr, TRUE, name);
    EXPECT_NE(probe, nullptr) << name;
    // A successful create reports through the last error whether the name was there, so it is read
    // before CloseHandle can change it.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    CloseHandle(probe);
    return existed;
}

// Returns 0 when the event was signalled in time and 1 when it was not or could not be opened, so
// a process can hand the result on as its exit status. A wait on an auto-reset event also takes
// its signal.
int WaitSignalled(const char* name, DWORD milliseconds)
{
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, name);
    return event && WaitForSingleObject(event, milliseconds) == WAIT_OBJECT_0 ? 0 : 1;
}

TEST_F(NamedObjects, MutexHeldByAnotherProcessExistsUntilItEndsOrCrashes)
{
    enum class End
    {
        Exit,
        Crash,
    };
    // Both endings must free the name: a crash runs no cleanup in the holder, so the name cannot
    // depend on the holder removing it.
    for (End end : {End::Exit, End::Crash})
    {
        MutexHeldElsewhere other("TVM_Game");
        HANDLE mine = CreateMutexA(nullptr, TRUE, "TVM_Game");
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
        // The other process owns its mutex under the same name, yet this wait succeeds at once:
        // the name is shared between processes, the ownership is not.
        EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_OBJECT_0) << "ownership is the process's own";
        EXPECT_TRUE(ReleaseMutex(mine));
        CloseHandle(mine);
        EXPECT_TRUE(MutexNameExists("TVM_Game"));
        if (end == End::Exit)
        {
            EXPECT_EQ(other.Join(), 0);
        }
        else
        {
            other.Kill();
        }
        EXPECT_FALSE(MutexNameExists("TVM_Game"));
    }
}

TEST_F(NamedObjects, SecondCreateInTheProcessReachesTheSameMutex)
{
    HANDLE first = CreateMutexA(nullptr, TRUE, "TVM_Game");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Ownership is asked for again, but an existing mutex is just opened: the count stays at one,
    // so one release frees it and the next one fails.
    HANDLE second = CreateMutexA(nullptr, TRUE, "TVM_Game");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(ReleaseMutex(second)) << "owned through either handle";
    EXPECT_FALSE(ReleaseMutex(first)) << "the second create did not take it again";
    CloseHandle(first);
    CloseHandle(second);
}

TEST_F(NamedObjects, NameLivesWhileAnyHandleOfTheHolderIsOpen)
{
    OtherProcess holder(
        []
        {
            HANDLE first = CreateMutexA(nullptr, TRUE, "TVM_Game");
            // This handle is dropped without closing, so the holder still has one open after
            // closing the first.
            CreateMutexA(nullptr, TRUE, "TVM_Game");
            CloseHandle(first);
        });
    EXPECT_TRUE(MutexNameExists("TVM_Game"));
}

TEST_F(NamedObjects, LauncherProbeSeesTheNameOnlyWhileTheLauncherRuns)
{
    EXPECT_FALSE(MutexNameExists("TVM5Launcher"));
    EXPECT_FALSE(MutexNameExists("TVM5Launcher")) << "probing does not leave the name behind";
    MutexHeldElsewhere launcher("TVM5Launcher");
    EXPECT_TRUE(MutexNameExists("TVM5Launcher"));
}

TEST_F(NamedObjects, RuntimeFoldersKeepNamesApart)
{
    MutexHeldElsewhere other("TVM_Game");
    // The other process was started with the first folder; from here on this process looks names
    // up in another one, so the same name is free.
    setenv("TVM_RUNTIME_DIR", (Temp() / "elsewhere").c_str(), 1);
    EXPECT_FALSE(MutexNameExists("TVM_Game"));
}

TEST_F(NamedObjects, EventStateIsSharedBetweenProcesses)
{
    // The other process creates the pause event clear and waits for it; this one sets it.
    OtherProcess watcher([] { CreateEventA(nullptr, TRUE, FALSE, "TVM_Watchdog_PAUSE"); },
                         [] { return WaitSignalled("TVM_Watchdog_PAUSE", 60000); });
    HANDLE pause = OpenEventA(EVENT_ALL_ACCESS, FALSE, "TVM_Watchdog_PAUSE");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(WaitForSingleObject(pause, 5), WAIT_TIMEOUT);
    watcher.Continue();
    // Most likely the other process waits already, so its wait must notice the change; the outcome does
    // not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(SetEvent(pause));
    EXPECT_EQ(watcher.Join(), 0) << "the other process saw the event set";
    CloseHandle(pause);
}

TEST_F(NamedObjects, OpeningAnExistingEventKeepsItsStateAndKind)
{
    // The second step turns WaitSignalled round: it returns 0 when the event is found clear, which
    // is what Join expects after the ResetEvent here.
    OtherProcess owner([] { CreateEventA(nullptr, TRUE, TRUE, "TVM_Watchdog"); },
                       [] { return WaitSignalled("TVM_Watchdog", 0) == 0 ? 1 : 0; });
    // Asks for auto-reset and clear, the opposite of what the owner made. An existing event
    // ignores both, so two waits in a row succeed.
    HANDLE beat = CreateEventA(nullptr, FALSE, FALSE, "TVM_Watchdog");
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(beat, 0), WAIT_OBJECT_0) << "created signalled by the owner";
    EXPECT_EQ(WaitForSingleObject(beat, 0), WAIT_OBJECT_0) << "still manual-reset, as the owner made it";
    EXPECT_TRUE(ResetEvent(beat));
    EXPECT_EQ(owner.Join(), 0) << "the owner sees it reset";
    CloseHandle(beat);
}

TEST_F(NamedObjects, AutoResetEventLetsOneProcessThrough)
{
    OtherProcess owner([] { CreateEventA(nullptr, FALSE, TRUE, "Turn"); },
                       [] { return WaitSignalled("Turn", 0) == 0 ? 1 : 0; });
    HANDLE turn = OpenEventA(SYNCHRONIZE, FALSE, "Turn");
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(WaitForSingleObject(turn, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(turn, 0), WAIT_TIMEOUT);
    EXPECT_EQ(owner.Join(), 0) << "taken here, so not there";
    CloseHandle(turn);
}

TEST_F(NamedObjects, EventNameEndsWithItsLastHolderAndComesBackFresh)
{
    {
        OtherProcess owner([] { CreateEventA(nullptr, TRUE, TRUE, "TVM_Watchdog"); });
        HANDLE seen = OpenEventA(SYNCHRONIZE, FALSE, "TVM_Watchdog");
        ASSERT_NE(seen, nullptr);
        CloseHandle(seen);
        owner.Kill();
    }
    SetLastError(0);
    EXPECT_EQ(OpenEventA(SYNCHRONIZE, FALSE, "TVM_Watchdog"), nullptr) << "the record is left, but nobody holds it";
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenEventA(SYNCHRONIZE, FALSE, "NeverMade"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    HANDLE fresh = CreateEventA(nullptr, TRUE, FALSE, "TVM_Watchdog");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT) << "the crashed owner's state is not inherited";
    HANDLE opened = OpenEventA(SYNCHRONIZE, FALSE, "TVM_Watchdog");
    ASSERT_NE(opened, nullptr);
    SetEvent(fresh);
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0) << "two handles, one event";
    CloseHandle(fresh);
    CloseHandle(opened);
}

TEST_F(NamedObjects, NamesCannotSteerTheFilePath)
{
    // The expected file name is without extension; an empty one means the name is refused.
    struct Case
    {
        std::string name;
        std::string file;
    };
    // Each byte outside the plain characters becomes %XX, three characters, and % itself is
    // escaped too, so a%2Fb cannot meet the name a/b: it gives a%252Fb. The limit of 240 applies
    // to the result: 240 letters fit, 241 do not, and 81 dots are refused because they would take
    // 243.
    const Case cases[] = {
        {"TVM_Game", "TVM_Game"},
        {"../escape", "%2E%2E%2Fescape"},
        {"/etc/passwd", "%2Fetc%2Fpasswd"},
        {"Local\\a.b", "Local%5Ca%2Eb"},
        {"..", "%2E%2E"},
        {"a%2Fb", "a%252Fb"},
        {"caf\xE9 x", "caf%E9%20x"},
        {std::string(240, 'n'), std::string(240, 'n')},
        {std::string(241, 'n'), ""},
        {std::string(81, '.'), ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PLAT_SafeObjectFileName(c.name), c.file) << c.name;
    }

    // These names would leave the runtime folder if joined to it as they are; they must still work
    // as plain names.
    for (const char* name : {"../escape", "/escape", "sub/../../escape"})
    {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
        ASSERT_NE(mutex, nullptr) << name;
        CloseHandle(mutex);
    }
    EXPECT_FALSE(std::filesystem::exists(Temp() / "escape.mutex"));
    EXPECT_FALSE(std::filesystem::exists("/escape.mutex"));
    for (const auto& entry : std::filesystem::directory_iterator(Temp()))
    {
        EXPECT_EQ(entry.path().filename(), "run") << "only the runtime folder was made";
    }

    SetLastError(0);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, std::string(300, 'n').c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, std::string(300, 'n').c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(NamedObjects, DefaultFolderMustBeAPrivateFolderOfOurOwn)
{
    unsetenv("TVM_RUNTIME_DIR");
    const std::filesystem::path runtime = Temp() / "xdg";
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(Temp() / "target");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    struct Case
    {
        const char* what;
        void (*prepare)(const std::filesystem::path& folder, const std::filesystem::path& temp);
        DWORD error;
    };
    const Case cases[] = {
        {"made when missing", [](const auto&, const auto&) {}, ERROR_SUCCESS},
        {"open to others",
         [](const auto& folder, const auto&)
         {
             std::filesystem::create_directory(folder);
             // create_directory is subject to the umask, which could strip the write bits, so the
             // mode is set explicitly.
             chmod(folder.c_str(), 0777);
         },
         ERROR_ACCESS_DENIED},
        {"a link elsewhere",
         [](const auto& folder, const auto& temp)
         { std::filesystem::create_directory_symlink(temp / "target", folder); },
         ERROR_ACCESS_DENIED},
        {"a file", [](const auto& folder, const auto&) { std::ofstream(folder).put('x'); }, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases)
    {
        const std::filesystem::path folder = runtime / "tvm";
        // remove_all deletes a link itself and not its target, so the folder behind the link case
        // survives for the check at the end.
        std::filesystem::remove_all(folder);
        c.prepare(folder, Temp());
        SetLastError(0);
        HANDLE mutex = CreateMutexA(nullptr, FALSE, "TVM_Game");
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_EQ(mutex != nullptr, c.error == ERROR_SUCCESS) << c.what;
        CloseHandle(mutex);
    }
    // A lookup that followed the link would have left its file here.
    EXPECT_TRUE(std::filesystem::is_empty(Temp() / "target"));
    unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(NamedObjects, ChosenFolderMustNotBeWritableByOthers)
{
    const std::filesystem::path chosen = Temp() / "chosen";
    setenv("TVM_RUNTIME_DIR", chosen.c_str(), 1);
    const struct
    {
        mode_t mode;
        DWORD error;
    } cases[] = {
        {0700, ERROR_SUCCESS}, {0755, ERROR_SUCCESS}, {0775, ERROR_ACCESS_DENIED}, {0777, ERROR_ACCESS_DENIED}};
    // What counts is write permission for group or others: 0755 & 022 is 0 and passes, 0775 & 022
    // is 020 and is refused.
    for (const auto& c : cases)
    {
        std::filesystem::remove_all(chosen);
        std::filesystem::create_directory(chosen);
        chmod(chosen.c_str(), c.mode);
        SetLastError(0);
        HANDLE mutex = CreateMutexA(nullptr, FALSE, "TVM_Game");
        EXPECT_EQ(GetLastError(), c.error) << std::oct << c.mode;
        EXPECT_EQ(mutex != nullptr, c.error == ERROR_SUCCESS) << std::oct << c.mode;
        CloseHandle(mutex);
    }
}

} // namespace sync_named_test
