/*
 * Checks the CRT-style streams against real files in a temporary folder, comparing what crt_fread
 * returns with the bytes put there and what crt_fwrite leaves with the bytes on disk. Paths are
 * given in Windows form and often in another letter case than the file's own, so the opens also
 * exercise the path lookup. Text and binary reads, mode letters, permissions and failed writes are
 * covered in turn. Where an open fails, the tests read GetLastError before the next stream call
 * can change it.
 */
#include "platform/crtfile.h"
#include "platform/files.h"

#include "tests/support/temp_dir.h"
#include "tests/support/winpath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace crtfile_test
{
// The chunk of five is smaller than the test data, so the stream must keep its place across calls.
// In text mode the first sample comes back as "AB\nCD", then "\rE\r\nF", then nothing.
std::string ReadRest(CRT_FILE* stream)
{
    std::string bytes;
    char chunk[5];
    std::size_t got = 0;
    while ((got = crt_fread(chunk, 1, sizeof chunk, stream)) > 0)
    {
        bytes.append(chunk, got);
    }
    return bytes;
}

TEST(CrtFiles, TextModeReadsAsWindowsDoes)
{
    TempDir dir;
    // The length is the full 17 bytes. The end mark 0x1A is at offset 12 and the G at 13, the two
    // positions used below.
    const std::string raw("AB\r\nCD\rE\r\r\nF\x1AGH\r\n", 17);
    dir.Write("Text.dat", raw);
    const std::string path = WindowsPath(dir.Path(), LetterCase::Lower) + "\\text.DAT";

    const std::pair<const char*, std::string> cases[] = {
        {"r", "AB\nCD\rE\r\nF"},
        {"rt", "AB\nCD\rE\r\nF"},
        {"r+t", "AB\nCD\rE\r\nF"},
        {"rb", raw},
        {"rbS", raw},
        {"r+b", raw},
    };
    for (const auto& [mode, expected] : cases)
    {
        CRT_FILE* stream = crt_fopen(path.c_str(), mode);
        ASSERT_NE(stream, nullptr) << mode;
        EXPECT_EQ(ReadRest(stream), expected) << mode;
        EXPECT_EQ(crt_fclose(stream), 0);
    }

    // The end mark stops text reads until the next seek; positions count the bytes of the file.
    CRT_FILE* stream = crt_fopen(path.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadRest(stream), "AB\nCD\rE\r\nF");
    EXPECT_EQ(crt_ftell(stream), 12);
    EXPECT_EQ(crt_fseek(stream, 13, SEEK_SET), 0);
    EXPECT_EQ(ReadRest(stream), "GH\n");
    EXPECT_EQ(crt_fclose(stream), 0);
}

TEST(CrtFiles, RecordReadsInTextModeComeBackShortOnLineEnds)
{
    // Two 32-byte game pad records; the second holds the bytes 0x0D 0x0A, which text mode turns into one.
    std::string records(64, '\x07');
    // Offsets 35 and 36. In text mode the pair shrinks to one byte, so the second record has only
    // 31 bytes, crt_fread counts no full item and the loop stops at 1.
    records[32 + 3] = '\r';
    records[32 + 4] = '\n';
    TempDir dir;
    dir.Write("gamepads.dat", records);
    const std::string path = WindowsPath(dir.Path()) + "\\GAMEPADS.DAT";

    const std::pair<const char*, int> cases[] = {{"r", 1}, {"rb", 2}};
    for (const auto& [mode, fullRecords] : cases)
    {
        CRT_FILE* stream = crt_fopen(path.c_str(), mode);
        ASSERT_NE(stream, nullptr);
        unsigned char record[32];
        int read = 0;
        while (crt_fread(record, sizeof record, 1, stream) == 1)
        {
            ++read;
        }
        EXPECT_EQ(read, fullRecords) << mode;
        EXPECT_EQ(crt_fclose(stream), 0);
    }
}

TEST(CrtFiles, ModeLetters)
{
    TempDir dir;
    dir.Write("File.txt", "abc");
    const std::string path = WindowsPath(dir.Path()) + "\\file.txt";
    const std::pair<const char*, bool> cases[] = {
        {"r", true},   {"rb", true},  {"rbS", true}, {"rt", true},  {"r+b", true},
        {"rb+", true}, {"a", true},   {"ab", true},  {"a+", true},  {"", false},
        {"x", false},  {"rx", false}, {"rw", false}, {"Sr", false}, {nullptr, false},
    };
    for (const auto& [mode, opens] : cases)
    {
        CRT_FILE* stream = crt_fopen(path.c_str(), mode);
        EXPECT_EQ(stream != nullptr, opens) << (mode ? mode : "NULL");
        if (stream)
        {
            EXPECT_EQ(crt_fclose(stream), 0);
        }
        else
        {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        }
    }
    // The append modes opened the file without writing, and the refused modes must leave it alone
    // too.
    EXPECT_EQ(dir.Read("File.txt"), "abc");
    EXPECT_EQ(crt_fopen((WindowsPath(dir.Path()) + "\\Gone.txt").c_str(), "rb"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(CrtFiles, WritingTruncatesAppendsOrUpdatesInPlace)
{
    TempDir dir;
    dir.Write("TVM.LOG", "old log\n");
    const std::string path = WindowsPath(dir.Path(), LetterCase::Upper) + "\\TVM.LOG";

    CRT_FILE* log = crt_fopen(path.c_str(), "w");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(crt_fwrite("line 1\n", 1, 7, log), 7u);
    EXPECT_EQ(crt_fflush(log), 0);
    EXPECT_EQ(dir.Read("TVM.LOG"), "line 1\n"); // flushed lines are on disk, "\n" as written
    EXPECT_EQ(crt_fclose(log), 0);

    CRT_FILE* append = crt_fopen(path.c_str(), "ab");
    ASSERT_NE(append, nullptr);
    EXPECT_EQ(crt_fseek(append, 0, SEEK_SET), 0);
    EXPECT_EQ(crt_fwrite("line 2\n", 7, 1, append), 1u);
    EXPECT_EQ(crt_fclose(append), 0);
    EXPECT_EQ(dir.Read("TVM.LOG"), "line 1\nline 2\n");

    CRT_FILE* update = crt_fopen(path.c_str(), "r+b");
    ASSERT_NE(update, nullptr);
    // The file has 14 bytes, so two before the end is offset 12, the digit 2 that the X replaces.
    EXPECT_EQ(crt_fseek(update, -2, SEEK_END), 0);
    EXPECT_EQ(crt_ftell(update), 12);
    EXPECT_EQ(crt_fwrite("X", 1, 1, update), 1u);
    // C requires a seek or a flush between writing and reading on one update stream.
    EXPECT_EQ(crt_fseek(update, 0, SEEK_SET), 0);
    EXPECT_EQ(ReadRest(update), "line 1\nline X\n");
    EXPECT_EQ(crt_fclose(update), 0);
}

TEST(CrtFiles, AReadOnlyArchiveOpensForUpdateOnlyAfterChmod)
{
    TempDir dir;
    const fs::path archive = dir.Write("Talvan.bf", "archive");
    fs::permissions(archive, fs::perms::owner_read);
    const std::string path = WindowsPath(dir.Path(), LetterCase::Lower) + "\\talvan.bf";

    EXPECT_EQ(crt_fopen(path.c_str(), "r+b"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CRT_FILE* reader = crt_fopen(path.c_str(), "rbS");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(crt_fclose(reader), 0);

    // Gives the write permission back; the same open that failed above must now succeed.
    EXPECT_EQ(crt_chmod(path.c_str(), CRT_S_IREAD | CRT_S_IWRITE), 0);
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    CRT_FILE* update = crt_fopen(path.c_str(), "r+b");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(crt_fclose(update), 0);

    EXPECT_EQ(crt_chmod(path.c_str(), CRT_S_IREAD), 0);
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(crt_chmod((WindowsPath(dir.Path()) + "\\Gone.bf").c_str(), CRT_S_IWRITE), -1);
}

TEST(CrtFiles, AnInjectedFailureStopsTheNextOpen)
{
    TempDir dir;
    // Serves one open only: the second one below uses the same name and succeeds.
    PLAT_FailNextCreate(ERROR_TOO_MANY_OPEN_FILES);
    EXPECT_EQ(crt_fopen((WindowsPath(dir.Path()) + "\\New.txt").c_str(), "w"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_OPEN_FILES);
    EXPECT_FALSE(fs::exists(dir.Path() / "New.txt"));
    CRT_FILE* stream = crt_fopen((WindowsPath(dir.Path()) + "\\New.txt").c_str(), "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(crt_fclose(stream), 0);
}

// A write the disk cannot take tells why, as the other file calls do: the log's reader says "error 39".
TEST(CrtFiles, AFullDiskSetsTheLastErrorOnWriteFlushAndClose)
{
    if (!fs::exists("/dev/full"))
    {
        GTEST_SKIP() << "no /dev/full";
    }
    // Resolves to /dev/full in spite of the letter case; writes to that device fail with no space
    // left.
    CRT_FILE* stream = crt_fopen("C:\\dev\\FULL", "wb");
    ASSERT_NE(stream, nullptr);
    const std::string line(100, 'x');
    // Cleared first, so that a code left by an earlier call cannot pass for this one.
    SetLastError(0);
    // Buffered: the write may take the bytes and the flush meet the full disk.
    const bool written = crt_fwrite(line.data(), 1, line.size(), stream) == line.size();
    EXPECT_TRUE(!written || crt_fflush(stream) != 0);
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_DISK_FULL);
    SetLastError(0);
    crt_fwrite(line.data(), 1, line.size(), stream);
    // No flush comes before the close, so the close itself has to report bytes it could not write.
    // The error was cleared again above, so the code comes from this second round.
    EXPECT_NE(crt_fclose(stream), 0);
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_DISK_FULL);
}

} // namespace crtfile_test
