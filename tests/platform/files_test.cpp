/*
 * Tests the Win32-style file calls against real files in a temporary folder: opening, reading,
 * writing, positions, sizes, attributes, deleting and renaming. Most tests prepare the folder
 * through TempDir or std::filesystem, act through a Windows path that is often spelled in another
 * case, then check the result, GetLastError and what is left on disk. Tables of cases carry the
 * variations, and the last error is often preset so that an untouched value shows.
 * PLAT_ReadFileStart, a whole-file read for loaders, is held to the same answers as CreateFileA.
 */
#include "platform/crtfile.h"
#include "platform/files.h"
#include "platform/find.h"

#include "tests/support/temp_dir.h"
#include "tests/support/winpath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace files_test
{
// Shares both reading and writing, so a handle from here does not keep others from writing; tests
// that need other sharing call CreateFileA themselves.
HANDLE Open(const std::string& path, DWORD access, DWORD disposition)
{
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// The seven-byte chunk makes most files take several calls. Twelve remaining bytes arrive as 7, 5
// and 0, and the successful read of 0 bytes marks the end. A failing read ends the loop too, with
// whatever came before it.
std::string ReadAll(HANDLE file)
{
    std::string bytes;
    char chunk[7];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
    {
        bytes.append(chunk, got);
    }
    return bytes;
}

// A short write counts as a failure, even when the call itself reports success.
bool Write(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Goes through the creation dispositions with the file present and absent, checking the handle,
// the last error and the content together. A successful open may still report
// ERROR_ALREADY_EXISTS: CREATE_ALWAYS and OPEN_ALWAYS do so when the file was there, which is how
// a caller learns it.
TEST(Files, DispositionsAreExact)
{
    constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE;
    struct Case
    {
        DWORD disposition;
        DWORD access;
        bool existing;
        bool opens;
        DWORD lastError;
        const char* contentAfter; // nullptr: no file
    };
    // CREATE_ALWAYS empties an existing file even with read access, while TRUNCATE_EXISTING
    // insists on write access and otherwise leaves the content alone. The valid dispositions run
    // from 1 to 5, so 0 and 6 stand just outside on either side.
    const Case cases[] = {
        {CREATE_NEW, W, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, W, true, false, ERROR_FILE_EXISTS, "hello"},
        {CREATE_ALWAYS, W, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, W, true, true, ERROR_ALREADY_EXISTS, ""},
        {CREATE_ALWAYS, R, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, R, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, R | W, true, true, ERROR_SUCCESS, "hello"},
        {OPEN_ALWAYS, R, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, R | W, true, true, ERROR_ALREADY_EXISTS, "hello"},
        {TRUNCATE_EXISTING, W, true, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, W, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, R, true, false, ERROR_INVALID_PARAMETER, "hello"},
        {0, R, true, false, ERROR_INVALID_PARAMETER, "hello"},
        {6, R, true, false, ERROR_INVALID_PARAMETER, "hello"},
    };
    TempDir dir;
    int index = 0;
    for (const Case& c : cases)
    {
        // A name of its own for each case, so no case sees a file left by another.
        const std::string name = "Case" + std::to_string(index++) + ".Bin";
        if (c.existing)
        {
            dir.Write(name, "hello");
        }
        // Preset to a value no case expects: a successful open has to reset it to ERROR_SUCCESS,
        // not just leave it alone.
        SetLastError(0xDEAD);
        const HANDLE file = Open(WindowsPath(dir.Path(), LetterCase::Upper) + "\\" + name, c.access, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << name;
        EXPECT_EQ(GetLastError(), c.lastError) << name;
        if (file != INVALID_HANDLE_VALUE)
        {
            EXPECT_TRUE(CloseHandle(file));
        }
        EXPECT_EQ(fs::exists(dir.Path() / name), c.contentAfter != nullptr) << name;
        if (c.contentAfter)
        {
            EXPECT_EQ(dir.Read(name), c.contentAfter) << name;
        }
    }
}

// Opening an existing file to read takes the name as written first and searches the folder only on a miss:
// every spelling, every kind of thing at the name and every missing piece answers as the path model says.
TEST(Files, OpeningToReadFindsAnySpellingAndNamesWhatIsMissing)
{
    TempDir dir;
    dir.Write("Data/Profile.DAT", "profile");
    // Two entries that differ only in case. An exact spelling must win over the other one, so
    // a.txt gives "lower" and A.TXT gives "upper"; a.TXT matches neither exactly and is expected
    // to give A.TXT.
    dir.Write("Data/a.txt", "lower");
    dir.Write("Data/A.TXT", "upper");
    fs::create_directory(dir.Path() / "Data/Folder");
    ASSERT_EQ(mkfifo((dir.Path() / "Data/Pipe").c_str(), 0600), 0);
    fs::create_symlink(dir.Path() / "Data/Profile.DAT", dir.Path() / "Data/Link");
    fs::create_symlink(dir.Path() / "Data/nothing", dir.Path() / "Data/Dangling");
    const std::string base = WindowsPath(dir.Path());
    struct Case
    {
        std::string path;
        const char* content; // nullptr: refused
        DWORD error;
        // Asked of PLAT_NameExists, which looks at the entry and not at what it leads to. The
        // dangling link is therefore listed although opening it reports a missing file, and the
        // folder and the pipe are listed although they are refused.
        bool listed; // an entry of that name is in the folder
    };
    const Case cases[] = {
        {base + "\\Data\\Profile.DAT", "profile", ERROR_SUCCESS, true},
        {base + "\\Data\\profile.dat", "profile", ERROR_SUCCESS, true},
        {base + "\\DATA\\Profile.DAT", "profile", ERROR_SUCCESS, true},
        {base + "\\Data\\a.txt", "lower", ERROR_SUCCESS, true},
        {base + "\\Data\\A.TXT", "upper", ERROR_SUCCESS, true},
        {base + "\\Data\\a.TXT", "upper", ERROR_SUCCESS, true},
        {base + "\\Data\\link", "profile", ERROR_SUCCESS, true},
        {base + "\\Data\\Profile.DA1", nullptr, ERROR_FILE_NOT_FOUND, false},
        {base + "\\data\\Profile.DA1", nullptr, ERROR_FILE_NOT_FOUND, false},
        {base + "\\Data\\Dangling", nullptr, ERROR_FILE_NOT_FOUND, true},
        {base + "\\Gone\\Profile.DAT", nullptr, ERROR_PATH_NOT_FOUND, false},
        {base + "\\Data\\Profile.DAT\\x", nullptr, ERROR_PATH_NOT_FOUND, false},
        {base + "\\Data\\Folder", nullptr, ERROR_ACCESS_DENIED, true},
        {base + "\\Data\\Pipe", nullptr, ERROR_ACCESS_DENIED, true},
        {base + "\\Data\\Profile.DAT\\\\", nullptr, ERROR_PATH_NOT_FOUND, false},
    };
    for (const Case& c : cases)
    {
        SetLastError(0xDEAD);
        const HANDLE file = Open(c.path, GENERIC_READ, OPEN_EXISTING);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.content != nullptr) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        if (file != INVALID_HANDLE_VALUE)
        {
            EXPECT_EQ(ReadAll(file), c.content) << c.path;
            EXPECT_TRUE(CloseHandle(file));
        }
        EXPECT_EQ(PLAT_NameExists(c.path.c_str()), c.listed) << c.path;
        // A loader's whole-file read opens what CreateFileA opens, whether its first read meets the end or
        // fills its buffer.
        for (const std::uint64_t expected : {4, 64})
        {
            // An expected size of 4 is smaller than both contents of 5 and 7 bytes, so the first
            // read fills up; 64 is larger, so it meets the end. Both must give the same bytes.
            PLAT_FileStart start;
            SetLastError(0xDEAD);
            const PLAT_ReadStartResult result = PLAT_ReadFileStart(c.path.c_str(), expected, 64, 64, start);
            // Refused paths end here, since the checks below build a string from the content and a
            // null pointer would not do.
            if (!c.content)
            {
                EXPECT_EQ(result, PLAT_ReadStartResult::NotOpened) << c.path;
                EXPECT_EQ(GetLastError(), c.error) << c.path;
                continue;
            }
            ASSERT_EQ(result, PLAT_ReadStartResult::Read) << c.path;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(start.bytes.get()), start.length), c.content)
                << c.path << " " << expected;
            EXPECT_EQ(start.size, std::string(c.content).size()) << c.path;
        }
    }
    // The folder's kept listing follows what others make and remove there.
    const std::string newer = base + "\\Data\\Profile.DA1";
    // The lookups above have already found this name missing, so a listing kept from then would
    // still say so. The new entry is spelled differently from the path asked for, which means the
    // exact name cannot find it and the listing has to be read again.
    dir.Write("Data/PROFILE.da1", "newer");
    EXPECT_TRUE(PLAT_NameExists(newer.c_str()));
    fs::remove(dir.Path() / "Data/PROFILE.da1");
    EXPECT_FALSE(PLAT_NameExists(newer.c_str()));
    // A failure asked for by a test comes first, once.
    PLAT_FailNextCreate(ERROR_TOO_MANY_OPEN_FILES);
    EXPECT_EQ(Open(base + "\\Data\\Profile.DAT", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_OPEN_FILES);
    const HANDLE again = Open(base + "\\Data\\Profile.DAT", GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

// The bytes and size of a whole-file read, whichever way the first read ends: short of its buffer (the end
// of the file), filling it (the size is asked and the rest read), or nothing; a file larger than the limit
// gives only its head.
TEST(Files, AWholeFileReadTakesTheFileOrItsHead)
{
    struct Case
    {
        // The row's file size, the size the caller expects, the largest size read whole, the bytes
        // given of a larger file, and the length that must come back.
        std::size_t fileSize;
        std::uint64_t expected;
        std::uint64_t limit;
        std::uint64_t head;
        std::size_t length;
    };
    // The limit is inclusive: 100 bytes come back whole, 101 only as the 26-byte head. The row 101
    // with 200 expected could have the whole file after one read, yet still gives 26. The row 5000
    // with 1 expected shows that a guess far too small costs no data.
    const Case cases[] = {
        {10, 64, 100, 26, 10},   {64, 64, 100, 26, 64},  {65, 64, 100, 26, 65},
        {100, 64, 100, 26, 100}, {101, 64, 100, 26, 26}, {200, 64, 100, 26, 26},
        {101, 200, 100, 26, 26}, {0, 64, 100, 26, 0},    {5000, 1, 8000, 26, 5000},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        std::string content(c.fileSize, '\0');
        for (std::size_t i = 0; i < content.size(); ++i)
        {
            // The pattern repeats after 23 bytes, which divides none of the sizes used for
            // reading, so a rest placed at the wrong offset would show up in the comparison.
            content[i] = static_cast<char>('a' + i % 23);
        }
        dir.Write("File.BIN", content);
        PLAT_FileStart start;
        ASSERT_EQ(
            PLAT_ReadFileStart((WindowsPath(dir.Path()) + "\\file.bin").c_str(), c.expected, c.limit, c.head, start),
            PLAT_ReadStartResult::Read)
            << c.fileSize;
        // The full size is reported even when only the head is returned; a caller can tell a cut
        // file by a length below the size.
        EXPECT_EQ(start.size, c.fileSize);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(start.bytes.get()), start.length),
                  content.substr(0, c.length))
            << c.fileSize << " " << c.expected;
    }
}

// Things that are no file are refused as CreateFileA refuses them, also when a positioned read of them fills
// the buffer or gives nothing.
TEST(Files, AWholeFileReadRefusesWhatIsNoFile)
{
    // /dev/zero would fill any buffer and /dev/null would look like an empty file, so the amount
    // read cannot tell them from real files. The refusal has to come from the kind of thing that
    // was opened, here reached through a link.
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.Path() / "Pipe").c_str(), 0600), 0);
    fs::create_directory(dir.Path() / "Folder");
    fs::create_symlink("/dev/zero", dir.Path() / "Zeros");
    fs::create_symlink("/dev/null", dir.Path() / "Nothing");
    for (const char* name : {"Pipe", "Folder", "Zeros", "Nothing"})
    {
        PLAT_FileStart start;
        SetLastError(0xDEAD);
        EXPECT_EQ(PLAT_ReadFileStart((WindowsPath(dir.Path()) + "\\" + name).c_str(), 64, 100, 26, start),
                  PLAT_ReadStartResult::NotOpened)
            << name;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << name;
    }
}

// FILE_FLAG_OPEN_REPARSE_POINT asks for the name itself and not for what it leads to. With a link
// at the name the open must fail under each disposition, so that neither emptying nor creating
// reaches the target.
TEST(Files, OpeningWithoutLinksRefusesALinkAtTheName)
{
    struct Case
    {
        DWORD disposition;
        DWORD access;
        bool dangling;
    };
    const Case cases[] = {
        {CREATE_ALWAYS, GENERIC_WRITE, false}, {CREATE_ALWAYS, GENERIC_WRITE, true},
        {OPEN_ALWAYS, GENERIC_WRITE, false},   {OPEN_ALWAYS, GENERIC_WRITE, true},
        {CREATE_NEW, GENERIC_WRITE, false},    {TRUNCATE_EXISTING, GENERIC_WRITE, false},
        {OPEN_EXISTING, GENERIC_READ, false},
    };
    TempDir dir;
    dir.Write("victim.txt", "keep");
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string name = "Link" + std::to_string(index++);
        // A dangling link matters for the creating dispositions: followed, it would make a new
        // file at the place it points to. The checks after the open look for exactly that, and for
        // a changed victim.txt.
        fs::create_symlink(c.dangling ? dir.Path() / "nothing-here" : dir.Path() / "victim.txt", dir.Path() / name);
        const HANDLE file = CreateFileA((WindowsPath(dir.Path()) + "\\" + name).c_str(), c.access, 0, nullptr,
                                        c.disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE) << name;
        if (file != INVALID_HANDLE_VALUE)
        {
            CloseHandle(file);
        }
        EXPECT_EQ(dir.Read("victim.txt"), "keep") << name;
        EXPECT_FALSE(fs::exists(dir.Path() / "nothing-here")) << name;
    }
    // A plain file opens as before.
    const HANDLE plain = CreateFileA((WindowsPath(dir.Path()) + "\\plain.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Write(plain, "new"));
    EXPECT_TRUE(CloseHandle(plain));
    EXPECT_EQ(dir.Read("plain.txt"), "new");
}

TEST(Files, ReadsComeBackShortAtTheEnd)
{
    TempDir dir;
    dir.Write("Data.bin", "0123456789");
    const HANDLE file = Open(WindowsPath(dir.Path()) + "\\data.BIN", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "0123");
    // Three back from the end of 10 bytes is position 7, so the following read asks for 8 bytes
    // and gets 3. The read after that stands at the end: it succeeds with a count of 0, which is
    // not an error.
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 7u);
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "789");
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(CloseHandle(file));
}

// Works beyond 4 GB, where a position no longer fits the 32-bit result of SetFilePointer. Moving
// to 5 GiB and ending the file there gives the size without writing that much data.
TEST(Files, PositionsAndSizesAre64Bit)
{
    TempDir dir;
    const HANDLE file = Open(WindowsPath(dir.Path()) + "\\Big.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    constexpr LONGLONG kFiveGiB = 5LL << 30;

    LARGE_INTEGER to{}, at{};
    to.QuadPart = kFiveGiB;
    ASSERT_TRUE(SetFilePointerEx(file, to, &at, FILE_BEGIN));
    EXPECT_EQ(at.QuadPart, kFiveGiB);
    ASSERT_TRUE(SetEndOfFile(file));
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, kFiveGiB);
    DWORD high = 0;
    // 5 GiB splits into a high word of 1, worth 4 GiB, and a low word of 1 << 30, the remaining 1
    // GiB.
    EXPECT_EQ(GetFileSize(file, &high), 1u << 30);
    EXPECT_EQ(high, 1u);

    // Without the high word, positions past 4 GB cannot be told and the move is refused.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    LONG highMove = 1;
    // The high word goes in and comes out through the same variable: 1 and 16 mean 4 GiB + 16, and
    // the new position's high word is written back as 1.
    EXPECT_EQ(SetFilePointer(file, 16, &highMove, FILE_BEGIN), 16u);
    EXPECT_EQ(highMove, 1);
    highMove = 0;
    // With a high word given, the low word counts as unsigned, so -1 with 0 means position
    // 0xFFFFFFFF. That equals INVALID_SET_FILE_POINTER, and only the last error tells this success
    // from a failure, so the call has to clear it.
    EXPECT_EQ(SetFilePointer(file, -1, &highMove, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS); // position 0xFFFFFFFF is a success
    // Without a high word the same -1 is a signed distance, which would land before the start of
    // the file.
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // Setting a size: move there and end the file.
    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    EXPECT_TRUE(SetEndOfFile(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 4u);
    EXPECT_TRUE(CloseHandle(file));
}

// Another writer grows the file after the opening: every handle through which a write may be seen tells the
// new size (a reader that shares no writing keeps the size of its opening: nobody may write then).
TEST(Files, SizesFollowTheWritesAHandleMaySee)
{
    constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE;
    struct Case
    {
        const char* name;
        DWORD access;
        DWORD share;
        bool grows;
        LONGLONG size;
    };
    // The first row shares no writing and cannot write itself, so it may rely on the size seen at
    // opening. The third also refuses other writers but has write access of its own, and must
    // therefore ask again. The last repeats the second with another spelling, which takes the
    // folder search.
    const Case cases[] = {
        {"Data.bin", R, FILE_SHARE_READ, false, 4},
        {"Data.bin", R, FILE_SHARE_READ | FILE_SHARE_WRITE, true, 8},
        {"Data.bin", R | W, FILE_SHARE_READ, true, 8},
        {"data.BIN", R, FILE_SHARE_READ | FILE_SHARE_WRITE, true, 8},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        dir.Write("Data.bin", "abcd");
        const HANDLE file = CreateFileA((WindowsPath(dir.Path()) + "\\" + c.name).c_str(), c.access, c.share, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << c.name;
        if (c.grows)
        {
            dir.Write("Data.bin", "abcdefgh");
        }
        LARGE_INTEGER size{};
        EXPECT_TRUE(GetFileSizeEx(file, &size));
        EXPECT_EQ(size.QuadPart, c.size) << c.name << " " << c.share;
        // Moving to the end uses the current size as well; with an old one, appended data would
        // land inside what the other writer added.
        EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), static_cast<DWORD>(c.size)) << c.name;
        EXPECT_TRUE(CloseHandle(file));
    }
}

TEST(Files, HandlesKeepTheirAccessRights)
{
    TempDir dir;
    dir.Write("File.txt", "abc");
    const std::string path = WindowsPath(dir.Path()) + "\\File.txt";
    char buffer[4];
    DWORD count = 0;

    const HANDLE reader = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Ending the file changes it, so a handle opened only for reading is refused here just as for
    // writing.
    EXPECT_FALSE(SetEndOfFile(reader));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(reader));

    const HANDLE writer = Open(path, GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(Write(writer, "xy"));
    EXPECT_TRUE(CloseHandle(writer));
    // Opening an existing file for writing does not empty it: "xy" covers the first two bytes of
    // "abc" and the third stays.
    EXPECT_EQ(dir.Read("File.txt"), "xyc");

    // A search handle is valid, but for FindNextFile and FindClose. Passing it to ReadFile checks
    // that the kind of handle is looked at, not only whether it exists.
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(path.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    for (const HANDLE notAFile : {HANDLE{nullptr}, INVALID_HANDLE_VALUE, search})
    {
        EXPECT_FALSE(ReadFile(notAFile, buffer, sizeof buffer, &count, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    EXPECT_TRUE(FindClose(search));
}

// Root may write to a file without write permission, so leaving the check to the system would let
// a read-only save be overwritten when run as root. The layer has to refuse by the attribute
// itself.
TEST(Files, TheReadOnlyAttributeHoldsForRootToo)
{
    TempDir dir;
    dir.Write("Saves/Save0.SAV", "save");
    const std::string path = WindowsPath(dir.Path(), LetterCase::Lower) + "\\saves\\save0.sav";

    EXPECT_EQ(GetFileAttributesA(path.c_str()), FILE_ATTRIBUTE_ARCHIVE);
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA(path.c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    // The attribute is stored as the file's permissions: read-only removes the write bit of owner,
    // group and others alike.
    EXPECT_EQ(fs::status(dir.Path() / "Saves/Save0.SAV").permissions() &
                  (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);

    EXPECT_EQ(Open(path, GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    const HANDLE reader = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadAll(reader), "save");
    EXPECT_TRUE(CloseHandle(reader));
    // Unix decides deletion by the folder's permissions, not by those of the file, so this refusal
    // also has to come from the layer.
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // FILE_ATTRIBUTE_NORMAL takes read-only away again. The next open proves it by emptying the
    // file, not just by succeeding.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(path.c_str()), FILE_ATTRIBUTE_ARCHIVE);
    const HANDLE writer = Open(path, GENERIC_WRITE, TRUNCATE_EXISTING);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(writer));
    EXPECT_EQ(dir.Read("Saves/Save0.SAV"), "");

    // A new file asked to be read-only still gives a writable handle, as Windows does.
    const std::string fresh = WindowsPath(dir.Path()) + "\\Saves\\Fresh.SAV";
    const HANDLE created =
        CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Write(created, "data"));
    EXPECT_TRUE(CloseHandle(created));
    // The attribute was in force from the creation on, but bound only later opens; the handle that
    // created the file could still write.
    EXPECT_EQ(GetFileAttributesA(fresh.c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);

    EXPECT_EQ(GetFileAttributesA((WindowsPath(dir.Path()) + "\\SAVES").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA((WindowsPath(dir.Path()) + "\\Saves\\None.SAV").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The missing folder, not the missing file in it, decides the error, as with opening.
    EXPECT_FALSE(SetFileAttributesA((WindowsPath(dir.Path()) + "\\None\\x").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// The attributes, and the refusal to replace a read-only file, are those of what a link leads to.
TEST(Files, AttributesAndReplacingLookThroughLinks)
{
    TempDir dir;
    dir.Write("Saves/Locked.SAV", "locked");
    dir.Write("Saves/Open.SAV", "open");
    fs::permissions(dir.Path() / "Saves/Locked.SAV", fs::perms::owner_read | fs::perms::group_read);
    fs::create_symlink(dir.Path() / "Saves/Locked.SAV", dir.Path() / "Saves/ToLocked.SAV");
    fs::create_symlink(dir.Path() / "Saves/Open.SAV", dir.Path() / "Saves/ToOpen.SAV");
    fs::create_symlink(dir.Path() / "Saves/Nothing", dir.Path() / "Saves/Dangling.SAV");
    fs::create_directory_symlink(dir.Path() / "Saves", dir.Path() / "Saves/Folder.SAV");
    const std::string folder = WindowsPath(dir.Path()) + "\\Saves\\";

    struct Case
    {
        const char* name;
        DWORD attributes;
        DWORD error; // when the attributes are INVALID_FILE_ATTRIBUTES
        // Whether MoveFileExA may put a new file at the name. A dangling link and a missing name
        // have no attributes that could forbid it, so both are replaced although the attribute
        // query fails.
        bool replaced;
    };
    const Case cases[] = {
        {"Locked.SAV", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0, false},
        {"LOCKED.sav", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0, false},
        {"ToLocked.SAV", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0, false},
        {"ToOpen.SAV", FILE_ATTRIBUTE_ARCHIVE, 0, true},
        {"Folder.SAV", FILE_ATTRIBUTE_DIRECTORY, 0, false},
        {"Dangling.SAV", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND, true},
        {"None.SAV", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND, true},
    };
    for (const Case& c : cases)
    {
        const std::string path = folder + c.name;
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesA(path.c_str()), c.attributes) << c.name;
        if (c.attributes == INVALID_FILE_ATTRIBUTES)
        {
            EXPECT_EQ(GetLastError(), c.error) << c.name;
        }
        // Made afresh for each case, because a successful move takes it away. After a refusal it
        // is still there and is removed below.
        dir.Write("Saves/New.tmp", "new");
        EXPECT_EQ(
            MoveFileExA((folder + "New.tmp").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH),
            c.replaced ? TRUE : FALSE)
            << c.name;
        if (!c.replaced)
        {
            // Read-only files and folders give the same error, also when a link leads to them.
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << c.name;
            fs::remove(dir.Path() / "Saves/New.tmp");
        }
    }
    EXPECT_EQ(dir.Read("Saves/Locked.SAV"), "locked");
}

// A move with MOVEFILE_WRITE_THROUGH must also flush the folder, or the new name might not survive
// a crash. The test makes that last step fail and expects the call to say so, although the rename
// has already happened.
TEST(Files, ReplacingFailsWhenTheFolderCannotBeFlushed)
{
    TempDir dir;
    dir.Write("Saves/Slot.SAV", "old");
    dir.Write("Saves/Slot.TMP", "new");
    const std::string folder = WindowsPath(dir.Path()) + "\\Saves\\";
    // The folder's listing is read while descriptors are still free.
    ASSERT_NE(GetFileAttributesA((folder + "Slot.SAV").c_str()), INVALID_FILE_ATTRIBUTES);

    // With every descriptor taken, the folder cannot be opened for its flush once the rename is done.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // A small limit keeps the loop below short. Only the soft limit is lowered, so it can be
    // raised again to the saved value.
    low.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    // Opens /dev/null until no descriptor is left; the failing open ends the loop and is not
    // recorded.
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
    {
        taken.push_back(fd);
    }
    SetLastError(0);
    const BOOL moved = MoveFileExA((folder + "Slot.TMP").c_str(), (folder + "Slot.SAV").c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    // Saved at once, before closing descriptors and restoring the limit, which could change it.
    // The descriptors must be free again before the checks, since reading the file back needs one.
    const DWORD error = GetLastError();
    for (int fd : taken)
    {
        close(fd);
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    EXPECT_FALSE(moved);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES));
    // The rename itself took place: only its lasting is in doubt.
    EXPECT_EQ(dir.Read("Saves/Slot.SAV"), "new");
    EXPECT_FALSE(fs::exists(dir.Path() / "Saves/Slot.TMP"));
}

// A hint may speed up later reads but must not be noticeable otherwise. Four bytes are read first,
// so the position to keep is 4 and differs from both the start and the end.
TEST(Files, APrefetchHintLeavesThePositionAndTheReadsAlone)
{
    TempDir dir;
    dir.Write("Data/Stream.bin", "0123456789abcdef");
    const std::string path = WindowsPath(dir.Path()) + "\\Data\\Stream.bin";
    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char head[4];
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file, head, sizeof head, &got, nullptr));
    // Ranges whose start is in memory (the hint looks there first), past the end, empty, and the whole file.
    const struct
    {
        std::uint64_t offset;
        std::uint64_t length;
    } ranges[] = {{4, 8}, {100, 4096}, {0, 0}, {0, 1ull << 40}};
    for (const auto& range : ranges)
    {
        PLAT_PrefetchFile(file, range.offset, range.length);
        // A move by 0 from the current position changes nothing and only reports where the handle
        // stands.
        LARGE_INTEGER none{};
        LARGE_INTEGER at{};
        ASSERT_TRUE(SetFilePointerEx(file, none, &at, FILE_CURRENT));
        EXPECT_EQ(at.QuadPart, 4) << range.offset;
    }
    // The twelve bytes after the first four must arrive complete and in order, whatever ranges
    // were hinted before.
    EXPECT_EQ(ReadAll(file), "456789abcdef");
    CloseHandle(file);
    // A closed handle is ignored.
    PLAT_PrefetchFile(file, 0, 16);
}

TEST(Files, DeleteAndRename)
{
    TempDir dir;
    dir.Write("Profile/Profile.DAT", "old");
    dir.Write("Profile/Profile.DA1", "new");
    const std::string folder = WindowsPath(dir.Path(), LetterCase::Lower) + "\\profile\\";

    // Putting a newer profile copy in place: the target must be gone first.
    EXPECT_FALSE(MoveFileA((folder + "profile.da1").c_str(), (folder + "profile.dat").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(dir.Read("Profile/Profile.DAT"), "old");
    EXPECT_TRUE(DeleteFileA((folder + "PROFILE.DAT").c_str()));
    EXPECT_TRUE(MoveFileA((folder + "profile.da1").c_str(), (folder + "Profile.DAT").c_str()));
    EXPECT_EQ(dir.Read("Profile/Profile.DAT"), "new");
    EXPECT_FALSE(fs::exists(dir.Path() / "Profile/Profile.DA1"));

    struct Case
    {
        const char* what;
        std::function<BOOL()> call;
        DWORD error;
    };
    const Case cases[] = {
        {"delete a missing file", [&] { return DeleteFileA((folder + "Gone.DAT").c_str()); }, ERROR_FILE_NOT_FOUND},
        {"delete in a missing folder", [&] { return DeleteFileA((folder + "Gone\\x.DAT").c_str()); },
         ERROR_PATH_NOT_FOUND},
        {"delete a folder", [&] { return DeleteFileA(folder.c_str()); }, ERROR_ACCESS_DENIED},
        {"move a missing file", [&] { return MoveFileA((folder + "Gone.DAT").c_str(), (folder + "x").c_str()); },
         ERROR_FILE_NOT_FOUND},
        {"move into a missing folder",
         [&] { return MoveFileA((folder + "Profile.DAT").c_str(), (folder + "Gone\\x").c_str()); },
         ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases)
    {
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // The last case tried to move this file into a missing folder, so its content shows that a
    // failed move leaves the source in place.
    EXPECT_EQ(dir.Read("Profile/Profile.DAT"), "new");
}

// The folders in the path are matched without regard to case, so the file lands in the existing
// TVMSBProfiles/Player and no second tree appears. The new name itself has nothing to match and is
// written as the caller spelled it.
TEST(Files, NewFilesKeepTheCallersSpellingInsideExistingFolders)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "TVMSBProfiles/Player");
    const std::string path = WindowsPath(dir.Path(), LetterCase::Lower) + "\\tvmsbprofiles\\PLAYER\\Save0.SAV";
    const HANDLE file = Open(path, GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Write(file, "x"));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(dir.Read("TVMSBProfiles/Player/Save0.SAV"), "x");
}

// Reading and writing go through one transfer: the same checks and the same count on failure.
TEST(Files, ReadsAndWritesRefuseOverlappedCallsAndReportAFullDisk)
{
    TempDir dir;
    dir.Write("File.txt", "abc");
    const HANDLE file = Open(WindowsPath(dir.Path()) + "\\File.txt", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The layer never looks inside the record: any non-NULL pointer is refused.
    alignas(8) char record[32] = {};
    auto* overlapped = reinterpret_cast<LPOVERLAPPED>(record);
    char buffer[4] = {};
    // Preset to 99 before each refused call, so the checks for 0 prove that the count is cleared
    // on failure too.
    DWORD count = 99;
    EXPECT_FALSE(ReadFile(file, buffer, sizeof buffer, &count, overlapped));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(count, 0u);
    count = 99;
    EXPECT_FALSE(WriteFile(file, "x", 1, &count, overlapped));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(CloseHandle(file));
    // The overlapped write was refused before any byte reached the file.
    EXPECT_EQ(dir.Read("File.txt"), "abc");

    // A path with forward slashes and no drive letter is accepted as well. Devices may be opened
    // for writing, unlike the linked ones refused in the whole-file read, and this one fails each
    // write for lack of space.
    const HANDLE full = Open("/dev/full", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(full, INVALID_HANDLE_VALUE);
    count = 99;
    EXPECT_FALSE(WriteFile(full, "xyz", 3, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_DISK_FULL);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(CloseHandle(full));
}

// A named pipe or a socket in a file's place is refused at once: opening a pipe would wait for a writer.
TEST(Files, PipesAndSocketsAreNoFiles)
{
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.Path() / "Pipe.BF").c_str(), 0600), 0);
    const std::string path = WindowsPath(dir.Path()) + "\\pipe.bf";
    // Both directions are tried, as opening a pipe for writing would wait in the same way, for a
    // reader.
    for (const DWORD access : {GENERIC_READ, GENERIC_WRITE})
    {
        EXPECT_EQ(Open(path, access, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    // The C-style open goes through the same refusal, so it returns null instead of waiting.
    EXPECT_EQ(crt_fopen(path.c_str(), "rb"), nullptr);
}

} // namespace files_test
