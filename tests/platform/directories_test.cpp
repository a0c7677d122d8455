/*
 * Checks the folder and drive calls against a real temporary folder: paths go in as Windows
 * strings, and std::filesystem then looks at what stands on disk. Names are matched without regard
 * to case, and failures are told apart by the last error, which has to be read before another call
 * can change it. The current folder belongs to the whole process, so the test that changes it runs
 * in a child.
 */
#include "platform/directories.h"
#include "platform/files.h"

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/winpath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

TEST(Directories, CreateAndRemoveFolders)
{
    TempDir dir;
    dir.Write("TVMSBProfiles/Keep.txt", "x");
    // Lower case here against TVMSBProfiles on disk: the calls below succeed just when names are
    // looked up without regard to case.
    const std::string root = WindowsPath(dir.Path(), LetterCase::Lower) + "\\tvmsbprofiles";

    EXPECT_TRUE(CreateDirectoryA((root + "\\Player").c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "TVMSBProfiles/Player"));
    // PLAYER must find the existing Player folder rather than make a second one, and the closing
    // backslash must not count as an empty name.
    EXPECT_TRUE(CreateDirectoryA((root + "\\PLAYER\\Deeper\\").c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "TVMSBProfiles/Player/Deeper"));

    EXPECT_FALSE(RemoveDirectoryA(root.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    EXPECT_TRUE(fs::exists(dir.Path() / "TVMSBProfiles/Keep.txt"));

    EXPECT_TRUE(RemoveDirectoryA((root + "\\player\\deeper").c_str()));
    EXPECT_TRUE(RemoveDirectoryA((root + "\\player\\").c_str()));
    EXPECT_FALSE(fs::exists(dir.Path() / "TVMSBProfiles/Player"));
    // The code tells which part is missing: the last name gives ERROR_FILE_NOT_FOUND, a folder
    // above it (Gone) gives ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(RemoveDirectoryA((root + "\\player").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(RemoveDirectoryA((root + "\\Gone\\Player").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(Directories, DeviceNamesAreRefusedAsFolders)
{
    struct Case
    {
        const char* name;
        bool device;
    };
    // The part before the first dot decides: NUL.profile.dat is NUL, while .con has nothing before
    // its dot. COM and LPT need one digit from 1 to 9, so COM0 and LPT10 are plain names.
    const Case cases[] = {
        {"CON", true},
        {"con", true},
        {"Prn", true},
        {"AUX", true},
        {"nul", true},
        {"COM1", true},
        {"com9", true},
        {"LPT1", true},
        {"lpt9", true},
        {"con.txt", true},
        {"NUL.profile.dat", true},
        {"CON\\", true},
        {"COM0", false},
        {"LPT10", false},
        {"COM", false},
        {"CONSOLE", false},
        {"xcon", false},
        {"ConBob", false},
        {".con", false},
        {"AUXILIARY", false},
    };
    TempDir dir;
    const std::string root = WindowsPath(dir.Path()) + "\\";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared in each round because a successful create must leave the last error alone; the
        // code of the round before would otherwise still stand.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CreateDirectoryA((root + c.name).c_str(), nullptr), c.device ? FALSE : TRUE);
        EXPECT_EQ(GetLastError(), c.device ? ERROR_INVALID_NAME : ERROR_SUCCESS);
        std::string made = c.name;
        // "CON\" is looked for on disk as CON; without a backslash find gives npos and the name
        // stays whole.
        made = made.substr(0, made.find('\\'));
        EXPECT_EQ(fs::is_directory(dir.Path() / made), !c.device);
    }
    // No folder stands under a device name: the path above is missing.
    EXPECT_FALSE(CreateDirectoryA((root + "CON\\Player").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(Directories, TheCurrentFolderReadsBackInWindowsForm)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "Game/Data");
    const ChildResult result = RunInChild(
        [&]
        {
            const std::string game = WindowsPath(dir.Path()) + "\\Game";
            EXPECT_TRUE(SetCurrentDirectoryA((WindowsPath(dir.Path(), LetterCase::Upper) + "\\GAME").c_str()));
            char buffer[512];
            // Success returns the length without the terminator, and the path reads back as
            // spelled on disk although it was set in upper case.
            EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), game.size());
            EXPECT_EQ(buffer, game);

            // Too small a buffer: the size needed, terminator included, and nothing written.
            char small[4] = {'x', 'x', 'x', 'x'};
            EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), game.size() + 1);
            EXPECT_EQ(std::memcmp(small, "xxxx", 4), 0);
            EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), game.size() + 1);
            // One byte short: the characters would fit, their terminator would not.
            EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(game.size()), buffer), game.size() + 1);

            EXPECT_TRUE(SetCurrentDirectoryA("data"));
            EXPECT_GT(GetCurrentDirectoryA(sizeof buffer, buffer), 0u);
            EXPECT_EQ(buffer, game + "\\Data");
            EXPECT_TRUE(SetCurrentDirectoryA(".."));
            EXPECT_GT(GetCurrentDirectoryA(sizeof buffer, buffer), 0u);
            EXPECT_EQ(buffer, game);

            EXPECT_FALSE(SetCurrentDirectoryA("Gone"));
            EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
            EXPECT_FALSE(SetCurrentDirectoryA("Gone\\Deeper"));
            EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

            EXPECT_TRUE(SetCurrentDirectoryA("c:\\"));
            EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 3u);
            EXPECT_STREQ(buffer, "C:\\");
            return 0;
        });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

TEST(Directories, DriveCIsTheOnlyDrive)
{
    // Bit 0 stands for drive A, so bit 2 is C.
    EXPECT_EQ(GetLogicalDrives(), 1u << 2);
    const std::pair<const char*, UINT> cases[] = {
        {"C:\\", DRIVE_FIXED},
        {"c:/", DRIVE_FIXED},
        {"C:", DRIVE_FIXED},
        {nullptr, DRIVE_FIXED},
        {"D:\\", DRIVE_NO_ROOT_DIR},
        {"a:/", DRIVE_NO_ROOT_DIR},
        {"C:\\Windows\\", DRIVE_NO_ROOT_DIR},
    };
    for (const auto& [root, type] : cases)
    {
        EXPECT_EQ(GetDriveTypeA(root), type) << (root ? root : "NULL");
    }
}
