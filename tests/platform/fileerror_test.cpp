/*
 * Tests that failing file and folder calls leave the Windows error number that their callers
 * compare against. The first test feeds errno values straight to PLAT_FileErrorFromErrno, and the
 * second provokes real failures through the Win32-style calls and reads GetLastError after each.
 * Errors that are hard to provoke, such as running out of descriptors, are injected with
 * PLAT_FailNextCreate, while /dev/full supplies a real full disk for the last test.
 */
#include "platform/directories.h"
#include "platform/fileerror.h"
#include "platform/files.h"

#include "tests/support/temp_dir.h"
#include "tests/support/winpath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

// An errno alone is not enough: ENOENT covers both a missing file and a missing folder, which
// Windows tells apart. The path decides, so a name missing below Present gives
// ERROR_FILE_NOT_FOUND, while the same name below Absent gives ERROR_PATH_NOT_FOUND. A trailing
// slash does not turn the missing name into a missing folder.
TEST(FileErrors, ErrnoValuesBecomeTheWindowsNumbersCallersTest)
{
    TempDir dir;
    dir.Write("Present/file.txt", "x");
    const std::string present = (dir.Path() / "Present").string();
    const std::string absent = (dir.Path() / "Absent").string();

    struct Case
    {
        int error;
        std::string path;
        // The number to give for EEXIST, chosen by the caller because creating a file and creating
        // a folder report an existing name differently. The rows with other errno values show that
        // it does not affect them.
        DWORD existsError;
        DWORD expected;
    };
    const Case cases[] = {
        {ENOENT, present + "/missing.txt", ERROR_FILE_EXISTS, ERROR_FILE_NOT_FOUND},
        {ENOENT, present + "/missing/", ERROR_FILE_EXISTS, ERROR_FILE_NOT_FOUND},
        {ENOENT, absent + "/missing.txt", ERROR_FILE_EXISTS, ERROR_PATH_NOT_FOUND},
        {ENOENT, present + "/file.txt/x", ERROR_FILE_EXISTS, ERROR_PATH_NOT_FOUND},
        {ENOTDIR, present + "/file.txt/x", ERROR_FILE_EXISTS, ERROR_PATH_NOT_FOUND},
        {EEXIST, present + "/file.txt", ERROR_FILE_EXISTS, ERROR_FILE_EXISTS},
        {EEXIST, present, ERROR_ALREADY_EXISTS, ERROR_ALREADY_EXISTS},
        {EACCES, {}, ERROR_FILE_EXISTS, ERROR_ACCESS_DENIED},
        {EPERM, {}, ERROR_FILE_EXISTS, ERROR_ACCESS_DENIED},
        {EROFS, {}, ERROR_FILE_EXISTS, ERROR_ACCESS_DENIED},
        {ENOSPC, {}, ERROR_FILE_EXISTS, ERROR_HANDLE_DISK_FULL},
        {EMFILE, {}, ERROR_FILE_EXISTS, ERROR_TOO_MANY_OPEN_FILES},
        {EIO, {}, ERROR_FILE_EXISTS, ERROR_NOT_READY},
        {ENOTEMPTY, {}, ERROR_FILE_EXISTS, ERROR_DIR_NOT_EMPTY},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PLAT_FileErrorFromErrno(c.error, c.path, c.existsError), c.expected)
            << "errno " << c.error << " on " << c.path;
    }
}

TEST(FileErrors, FailedCallsReportTheWindowsError)
{
    TempDir dir;
    dir.Write("Data/TVMData.BF", "archive");
    const fs::path readOnly = dir.Write("Profile/Save0.SAV", "save");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The lower-case spelling matches neither Data nor Profile on disk, so the cases below also
    // depend on the search that ignores case.
    const std::string base = WindowsPath(dir.Path(), LetterCase::Lower);

    const auto opens = [](const std::string& path, DWORD access, DWORD disposition) {
        return CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    // True when the open was refused. A handle that was opened after all is closed here, so that a
    // failing case does not hold the file open during the following ones.
    const auto fails = [&](const std::string& path, DWORD access, DWORD disposition)
    {
        const HANDLE file = opens(path, access, disposition);
        if (file != INVALID_HANDLE_VALUE)
        {
            CloseHandle(file);
            return false;
        }
        return true;
    };

    struct Case
    {
        const char* what;
        std::function<bool()> failingCall;
        DWORD expected;
    };
    const Case cases[] = {
        {"open a missing file", [&] { return fails(base + "\\data\\missing.bf", GENERIC_READ, OPEN_EXISTING); },
         ERROR_FILE_NOT_FOUND},
        {"open in a missing folder",
         [&] { return fails(base + "\\NoFolder\\TVMData.BF", GENERIC_READ, OPEN_EXISTING); }, ERROR_PATH_NOT_FOUND},
        {"create in a missing folder", [&] { return fails(base + "\\NoFolder\\New.BF", GENERIC_WRITE, CREATE_ALWAYS); },
         ERROR_PATH_NOT_FOUND},
        {"open below a file", [&] { return fails(base + "\\data\\tvmdata.bf\\x", GENERIC_READ, OPEN_EXISTING); },
         ERROR_PATH_NOT_FOUND},
        {"create new over a file", [&] { return fails(base + "\\DATA\\TVMDATA.BF", GENERIC_WRITE, CREATE_NEW); },
         ERROR_FILE_EXISTS},
        {"create an existing folder", [&] { return !CreateDirectoryA((base + "\\data").c_str(), nullptr); },
         ERROR_ALREADY_EXISTS},
        {"create a folder over a file",
         [&] { return !CreateDirectoryA((base + "\\data\\TVMData.BF").c_str(), nullptr); }, ERROR_ALREADY_EXISTS},
        {"create a folder in a missing folder",
         [&] { return !CreateDirectoryA((base + "\\NoFolder\\Sub").c_str(), nullptr); }, ERROR_PATH_NOT_FOUND},
        {"write a read-only file", [&] { return fails(base + "\\profile\\save0.sav", GENERIC_WRITE, OPEN_EXISTING); },
         ERROR_ACCESS_DENIED},
        {"replace a read-only file",
         [&] { return fails(base + "\\profile\\save0.sav", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS); },
         ERROR_ACCESS_DENIED},
        {"delete a read-only file", [&] { return !DeleteFileA((base + "\\profile\\save0.sav").c_str()); },
         ERROR_ACCESS_DENIED},
        {"open a folder as a file", [&] { return fails(base + "\\data", GENERIC_READ, OPEN_EXISTING); },
         ERROR_ACCESS_DENIED},
        {"remove a folder that is not empty", [&] { return !RemoveDirectoryA((base + "\\Data").c_str()); },
         ERROR_DIR_NOT_EMPTY},
        {"open on another drive", [&] { return fails("Q:\\TVMData.BF", GENERIC_READ, OPEN_EXISTING); },
         ERROR_PATH_NOT_FOUND},
        {"injected full disk",
         [&]
         {
             // Armed directly before the call that is to use it up. Set any earlier, it would hit
             // another case; the next one uses the same injection for creating a folder.
             PLAT_FailNextCreate(ERROR_HANDLE_DISK_FULL);
             return fails(base + "\\data\\New.BF", GENERIC_WRITE, CREATE_ALWAYS);
         },
         ERROR_HANDLE_DISK_FULL},
        {"injected too many open files",
         [&]
         {
             PLAT_FailNextCreate(ERROR_TOO_MANY_OPEN_FILES);
             return !CreateDirectoryA((base + "\\NewFolder").c_str(), nullptr);
         },
         ERROR_TOO_MANY_OPEN_FILES},
    };
    for (const Case& c : cases)
    {
        // Clears the number left by the case before, so a call that fails without setting an error
        // cannot pass on the old one.
        SetLastError(ERROR_SUCCESS);
        EXPECT_TRUE(c.failingCall()) << c.what;
        EXPECT_EQ(GetLastError(), c.expected) << c.what;
    }
    // The refused write, replacement and deletion must have left the content alone, and the
    // injected failures must come before anything is created on disk.
    EXPECT_EQ(dir.Read("Profile/Save0.SAV"), "save");
    EXPECT_FALSE(fs::exists(dir.Path() / "Data/New.BF"));
    EXPECT_FALSE(fs::exists(dir.Path() / "NewFolder"));
}

TEST(FileErrors, AFullDiskIsReportedByTheWrite)
{
    if (!fs::exists("/dev/full"))
    {
        GTEST_SKIP() << "no /dev/full";
    }
    // Drive C: stands for the root folder, and the name is found in spite of its capitals, so this
    // opens /dev/full. Opening succeeds; only writing to the device fails for lack of space.
    const HANDLE file = CreateFileA("C:\\dev\\FULL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const char bytes[16] = {};
    // Starts at 99 so that the check for 0 proves the failing write sets the count.
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(file, bytes, sizeof bytes, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_DISK_FULL);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(CloseHandle(file));
}
