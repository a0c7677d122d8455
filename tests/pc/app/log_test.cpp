/*
 * Opens, writes and closes the log in various orders and compares the bytes left in TVM.LOG. The
 * log goes to the current folder and its open state belongs to the process, so these cases run in
 * a child inside a temporary folder, and the parent reads the file after the child has ended. A
 * redirected stderr, a file-size limit or an abrupt exit thus ends with the child. Where the whole
 * file is compared, a fake clock fixes the time in the banner.
 */
#include "pc/app/log.h"
#include "tests/support/dialog_script.h"
#include "tests/support/fake_clock.h"
#include "tests/support/folder_child.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace log_test
{
// The banner's first row is exactly 73 stars, and whole-file comparisons depend on that count.
const std::string kStars(73, '*');

// The time text already ends with a newline, so the one added here leaves an empty row between the
// banner and the first logged line.
std::string Banner(const std::string& ascTime)
{
    return kStars + "\nEngine v1-38  Start - " + ascTime + "\n";
}

// The third SYSTEMTIME field is the weekday, counted from Sunday as 0, and the fourth is the day.
// The day is padded with a blank ("Jun  5") but the time with zeros ("09:05:03"), and the result
// includes its newline.
TEST(Log, AscTimePadsTheDayWithABlank)
{
    EXPECT_EQ(APP_AscTime(SYSTEMTIME{2005, 6, 0, 5, 9, 5, 3, 0}), "Sun Jun  5 09:05:03 2005\n");
    EXPECT_EQ(APP_AscTime(SYSTEMTIME{2024, 12, 3, 25, 23, 59, 59, 0}), "Wed Dec 25 23:59:59 2024\n");
}

TEST(Log, OpenWritesTheEngineBannerAndDeletesTheAssertionLog)
{
    TempDir folder;
    folder.Write("ERRasser.log", "old");
    // Old content that must vanish: opening starts the file anew and does not append to the
    // previous run.
    folder.Write("TVM.LOG", "previous run\n");
    const ChildResult child = RunInFolder(folder.Path(),
                                          []
                                          {
                                              // The clock has to be fixed before the log is
                                              // opened, because opening writes the time into the
                                              // banner.
                                              FakeClockScope clock(MakeLocalTime(2005, 6, 5, 9, 5, 3));
                                              APP_LogOpen();
                                              APP_LogClose();
                                              return 0;
                                          });
    EXPECT_TRUE(child.exited && child.status == 0);
    EXPECT_EQ(folder.Read("TVM.LOG"), Banner("Sun Jun  5 09:05:03 2005\n"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "ERRasser.log"));
}

TEST(Log, LinesAreCutAt2047CharactersAndWrittenAsFormatted)
{
    TempDir folder;
    const ChildResult child = RunInFolder(folder.Path(),
                                          []
                                          {
                                              FakeClockScope clock(MakeLocalTime(2005, 6, 15, 12));
                                              APP_LogOpen();
                                              // The formatted text is 5001 characters long, and
                                              // its newline lies beyond the cut at 2047. It is
                                              // lost with the rest, so "next 2" continues on the
                                              // same row in the file.
                                              APP_LogPrintf("%s\n", std::string(5000, 'x').c_str());
                                              APP_LogPrintf("next %d\n", 2);
                                              // The log adds no newline of its own, so a caller
                                              // can build one row from several calls.
                                              APP_LogPrintf("no end, ");
                                              // An argument that contains "%s" must come out
                                              // unchanged, which shows that the finished text is
                                              // not used as a format a second time.
                                              APP_LogPrintf("%s\n", "%s stays text");
                                              APP_LogClose();
                                              return 0;
                                          });
    EXPECT_TRUE(child.exited && child.status == 0);
    EXPECT_EQ(folder.Read("TVM.LOG"),
              Banner("Wed Jun 15 12:00:00 2005\n") + std::string(2047, 'x') + "next 2\nno end, %s stays text\n");
}

// Output counts between open and close alone. Closing a log that was not opened, or closing it
// twice, must neither crash the child nor disturb a later open.
TEST(Log, OutputBeforeOpenAndAfterCloseIsDropped)
{
    TempDir folder;
    const ChildResult child = RunInFolder(folder.Path(),
                                          []
                                          {
                                              APP_LogPrintf("before\n");
                                              APP_LogClose();
                                              APP_LogOpen();
                                              APP_LogPrintf("inside\n");
                                              APP_LogClose();
                                              APP_LogClose();
                                              APP_LogPrintf("after\n");
                                              return 0;
                                          });
    EXPECT_TRUE(child.exited && child.status == 0);
    const std::string log = folder.Read("TVM.LOG");
    EXPECT_EQ(log.find("before"), std::string::npos);
    EXPECT_EQ(log.find("after"), std::string::npos);
    // The two newlines are the end of the banner, so "inside" is the first line after it and the
    // dropped output left no trace between them.
    EXPECT_NE(log.find("\n\ninside\n"), std::string::npos);
}

TEST(Log, ALineIsOnDiskEvenWhenTheProcessEndsWithoutClosing)
{
    TempDir folder;
    const ChildResult child = RunInFolder(folder.Path(),
                                          []
                                          {
                                              APP_LogOpen();
                                              APP_LogPrintf("last words\n");
                                              // _exit runs no exit handlers and flushes no stdio
                                              // buffers, so the line can be in the file only if
                                              // APP_LogPrintf had already handed it to the system.
                                              _exit(7);
                                              return 0;
                                          });
    EXPECT_TRUE(child.exited && child.status == 7);
    const std::string log = folder.Read("TVM.LOG");
    // "last words" and its newline are 11 characters, and they must be the very end of the file.
    EXPECT_EQ(log.substr(log.size() - 11), "last words\n");
}

TEST(Log, DebugOutputNeverReachesTheLog)
{
    TempDir folder;
    const ChildResult child =
        RunInFolder(folder.Path(),
                    []
                    {
                        // Collects the debug output of the child, so the test can show that the
                        // text was formatted and sent there, with %u filled in as 5.
                        DialogScript capture;
                        APP_LogOpen();
                        APP_DebugPrintf("[Error] InputManagerPC::Init() - code %u\n", 5u);
                        APP_LogClose();
                        EXPECT_EQ(capture.DebugOutput(), "[Error] InputManagerPC::Init() - code 5\n");
                        return 0;
                    });
    EXPECT_TRUE(child.exited && child.status == 0);
    // Searching for the name inside the message is enough, as the banner does not contain it.
    EXPECT_EQ(folder.Read("TVM.LOG").find("InputManagerPC"), std::string::npos);
}

// Runs the body in a child in the folder with its stderr going to "stderr.txt" there.
std::string StderrOfChild(const TempDir& folder, const std::function<void()>& body)
{
    const std::string errors = (folder.Path() / "stderr.txt").string();
    const ChildResult child = RunInFolder(folder.Path(),
                                          [&]
                                          {
                                              // The file is created by the child, before the body
                                              // runs, so even a silent body leaves an empty file
                                              // for the parent to read.
                                              const int fd = open(errors.c_str(), O_WRONLY | O_CREAT, 0600);
                                              // Descriptor 2 itself is replaced, so output written
                                              // through stdio and output written directly both
                                              // land in the file. It is not restored, since the
                                              // child ends after the body.
                                              dup2(fd, 2);
                                              body();
                                              return 0;
                                          });
    EXPECT_TRUE(child.exited && child.status == 0);
    return folder.Read("stderr.txt");
}

// Opening the log must replace a link of that name with a regular file. Following the link would
// overwrite the target's "keep" with the banner.
TEST(Log, ALinkPlantedUnderTheLogsNameIsNeverWrittenThrough)
{
    TempDir folder;
    folder.Write("victim.txt", "keep");
    std::filesystem::create_symlink(folder.Path() / "victim.txt", folder.Path() / "TVM.LOG");
    const std::string errors = StderrOfChild(folder,
                                             []
                                             {
                                                 APP_LogOpen();
                                                 APP_LogPrintf("line\n");
                                                 APP_LogPrintf("line\n");
                                                 APP_LogClose();
                                             });
    EXPECT_EQ(folder.Read("victim.txt"), "keep");
    // Replacing the link counts as a normal open, so no message may appear on stderr.
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(std::filesystem::is_symlink(folder.Path() / "TVM.LOG"));
    const std::string log = folder.Read("TVM.LOG");
    // The two lines make 10 characters, which shows that the output went to the new file and was
    // not simply dropped.
    EXPECT_EQ(log.substr(log.size() - 10), "line\nline\n");
}

// Several writes fail here, yet the user is to be told a single time and the program must run on
// to a normal exit.
TEST(Log, ALogThatCannotBeWrittenIsSaidOnceOnStderr)
{
    TempDir folder;
    const std::string errors = StderrOfChild(folder,
                                             []
                                             {
                                                 // The file may grow to 200 bytes: the banner fits, the
                                                 // lines after it do not.
                                                 signal(SIGXFSZ, SIG_IGN);
                                                 // With SIGXFSZ ignored, a write past the limit
                                                 // returns an error, where the signal's default
                                                 // action would end the process. The limit holds for
                                                 // stderr.txt as well, so the message has to fit into
                                                 // 200 bytes.
                                                 const rlimit limit{200, 200};
                                                 setrlimit(RLIMIT_FSIZE, &limit);
                                                 APP_LogOpen();
                                                 for (int i = 0; i < 5; ++i)
                                                 {
                                                     APP_LogPrintf("%s\n", std::string(60, 'x').c_str());
                                                 }
                                                 APP_LogClose();
                                             });
    // One newline means one message, however many lines failed; the captured text is printed if
    // the count differs.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // The file-size limit is the system's "file too large": a full disk to the log's reader.
    EXPECT_NE(errors.find("TVM.LOG could not be written (error 39)"), std::string::npos) << errors;
    // The log may end with part of a line, so its size is checked against the limit and its text
    // is not compared.
    EXPECT_LE(folder.Read("TVM.LOG").size(), 200u);
}

} // namespace log_test
