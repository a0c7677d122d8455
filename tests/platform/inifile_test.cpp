/*
 * Checks the private-profile calls against real files on disk: string and integer lookups, their
 * defaults, and writes that change one key and leave the other text alone. A test makes its own
 * TempDir, puts INI text in it where it needs some, turns the directory into a Windows-style path
 * with WindowsPath and passes that path to the calls. Results are judged by the return value, by
 * GetLastError and by the whole text that dir.Read gives back. The two lookup tests share one INI
 * text, so a change to it moves the expectations of both.
 */
#include "platform/files.h"
#include "platform/inifile.h"

#include "tests/support/temp_dir.h"
#include "tests/support/winpath.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace inifile_test
{
// The odd details carry the lookup tests: the blank after Resolutions, the matched and unmatched
// quotes, the tabs around an equals sign, the key repeated in another case and the second CAPS
// section. The last section switches to LF and its final line has no line end, so no newline may
// be added there.
const char* const kHardwareIni = "; written by the launcher\r\n"
                                 "[VIDEO]\r\n"
                                 "Resolutions = 800,600,32,1024,768,16 \r\n"
                                 "AdapterFormats=D3DFMT_X8R8G8B8\r\n"
                                 "Quoted=\"  spaced  \"\r\n"
                                 "Single='x'\r\n"
                                 "Half=\"open\r\n"
                                 ";Commented=1\r\n"
                                 "  ; Indented=1\r\n"
                                 "Empty=\r\n"
                                 "Inline=5 ; kept\r\n"
                                 "NoEquals\r\n"
                                 "\r\n"
                                 "[caps]\r\n"
                                 "PixelShaders11=1\r\n"
                                 "StreamsCount=4 streams\r\n"
                                 "Negative=-3\r\n"
                                 "Plus=+8\r\n"
                                 "Letters=abc\r\n"
                                 "pixelshaders11=0\r\n"
                                 "[ Sound ]\r\n"
                                 "Legacy\t=\t1\r\n"
                                 "[CAPS]\r\n"
                                 "ZBias=1\r\n"
                                 "[PERFORMANCE]\n"
                                 "Rating=2";

// Returns the value cut at the length the call reports. size is what the call is told about its
// buffer, terminator included, so a small size forces truncation.
std::string Get(const char* section, const char* key, const char* fallback, const std::string& file, DWORD size = 2048)
{
    // No byte of the filling is zero, so a terminator found inside the buffer must have been
    // written by the call.
    std::string buffer(size, '\x7F');
    const DWORD length = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file.c_str());
    EXPECT_EQ(buffer[length], '\0');
    return buffer.substr(0, length);
}

TEST(IniFiles, StringLookupsFollowTheWindowsRules)
{
    TempDir dir;
    dir.Write("Hardware.INI", kHardwareIni);
    // The file is stored as Hardware.INI and asked for as hardware.ini, so on a case-sensitive
    // file system the lookups depend on the path being matched without regard to case.
    const std::string file = WindowsPath(dir.Path(), LetterCase::Lower) + "\\hardware.ini";

    struct Case
    {
        const char* section;
        const char* key;
        // May be null, which is expected to act like an empty default.
        const char* fallback;
        std::string expected;
    };
    // A key with nothing after its equals sign gives an empty string, not the fallback, while
    // commented lines and a line without an equals sign do not count as keys. Quotes go when they
    // match at both ends: Quoted keeps its inner blanks and Half keeps its lone quote. A semicolon
    // after a value belongs to the value.
    const Case cases[] = {
        {"VIDEO", "Resolutions", "", "800,600,32,1024,768,16"},
        {"video", "RESOLUTIONS", "", "800,600,32,1024,768,16"},
        {"VIDEO", "Quoted", "", "  spaced  "},
        {"VIDEO", "Single", "", "x"},
        {"VIDEO", "Half", "", "\"open"},
        {"VIDEO", "Commented", "none", "none"},
        {"VIDEO", "Indented", "none", "none"},
        {"VIDEO", "Empty", "none", ""},
        {"VIDEO", "Inline", "", "5 ; kept"},
        {"VIDEO", "NoEquals", "none", "none"},
        {"CAPS", "pixelshaders11", "", "1"}, // the first key of a name wins
        {"CAPS", "ZBias", "none", "none"},   // only the first section of a name is searched
        {"sound", "LEGACY", "", "1"},
        {"PERFORMANCE", "Rating", "", "2"},      // LF line ends and no end on the last line
        {"VIDEO", "Missing", "None   ", "None"}, // trailing blanks of the default go
        {"VIDEO", "Missing", nullptr, ""},
        {"Missing", "Resolutions", "d", "d"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Get(c.section, c.key, c.fallback, file), c.expected) << c.section << "/" << c.key;
    }

    // Values are cut to the buffer.
    EXPECT_EQ(Get("VIDEO", "Resolutions", "", file, 5), "800,");
    // A buffer of 1 has room for the terminator alone.
    EXPECT_EQ(Get("VIDEO", "Resolutions", "", file, 1), "");
    // The default is cut like a value: 4 bytes hold three characters and the terminator.
    EXPECT_EQ(Get("VIDEO", "Missing", "default", file, 4), "def");
}

TEST(IniFiles, IntegerLookupsTakeTheLeadingDigits)
{
    TempDir dir;
    dir.Write("Hardware.INI", kHardwareIni);
    const std::string file = WindowsPath(dir.Path()) + "\\Hardware.INI";

    struct Case
    {
        const char* section;
        const char* key;
        int fallback;
        // The result is unsigned, so negative numbers wrap: -3 is expected as 4294967293 and a
        // fallback of -1 as 4294967295.
        UINT expected;
    };
    // Reading stops at the first character that is not part of the number, so "4 streams" gives 4.
    // Text without leading digits gives 0 and not the fallback, but an empty value does give the
    // fallback, as the two cases with a fallback of 7 in VIDEO show.
    const Case cases[] = {
        {"CAPS", "PixelShaders11", 9, 1},
        {"CAPS", "StreamsCount", 1, 4},
        {"CAPS", "Negative", 0, static_cast<UINT>(-3)},
        {"CAPS", "Plus", 0, 8},
        {"CAPS", "Letters", 7, 0},
        {"VIDEO", "Empty", 7, 7},
        {"VIDEO", "Quoted", 7, 0},
        {"VIDEO", "Missing", 4, 4},
        {"VIDEO", "Missing", -1, static_cast<UINT>(-1)},
        {"PERFORMANCE", "rating", 4, 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, c.fallback, file.c_str()), c.expected)
            << c.section << "/" << c.key;
    }
}

TEST(IniFiles, AMissingFileGivesTheDefaults)
{
    TempDir dir;
    // Nothing is written to the directory first, so both the Sound folder and the file are
    // missing; the lookups must answer as if just the key were absent.
    const std::string file = WindowsPath(dir.Path()) + "\\Sound\\KELM.INI";
    EXPECT_EQ(Get("Options", "SUPERVISATER_ON_OFF", "None", file), "None");
    EXPECT_EQ(GetPrivateProfileIntA("CAPS", "StreamsCount", 1, file.c_str()), 1u);
}

TEST(IniFiles, WritingKeepsEveryOtherLine)
{
    TempDir dir;
    // The last section header has no line end, so a key added under it needs that line to be ended
    // first.
    dir.Write("Sound/KELM.INI", "; sound options\r\n"
                                "[Options]\r\n"
                                "SUPERVISATER_ON_OFF=OFF\r\n"
                                "\r\n"
                                "[Sound Manager Options]\r\n"
                                "Other = 1\r\n"
                                "\r\n"
                                "[Renderer DS3D Options]");
    // The lower case and the doubled backslash before kelm.ini both have to resolve to
    // Sound/KELM.INI.
    const std::string file = WindowsPath(dir.Path(), LetterCase::Lower) + "\\sound\\\\kelm.ini";

    struct Write
    {
        const char* section;
        const char* key;
        const char* value;
    };
    // The order matters: a new key in an existing section, a replaced value, a key under the
    // unfinished last header, a new section, and then a second write to the key that the first one
    // added. That key goes from 20 to 24 in place, without a duplicate line.
    const Write writes[] = {
        {"Sound Manager Options", "NB_AUDIBLE_VOICES", "20"},    {"options", "supervisater_on_off", "ON"},
        {"Renderer DS3D Options", "DS3D_CACHE_SIZE", "2097152"}, {"Renderer options", "Output frequency", "44100"},
        {"Sound Manager Options", "NB_AUDIBLE_VOICES", "24"},
    };
    for (const Write& w : writes)
    {
        EXPECT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, file.c_str())) << w.key;
    }
    // The added key goes after the last key of its section and ahead of the blank line that
    // follows. A replaced line takes the spelling of the key from the call, while the untouched
    // "Other = 1" keeps its blanks.
    EXPECT_EQ(dir.Read("Sound/KELM.INI"), "; sound options\r\n"
                                          "[Options]\r\n"
                                          "supervisater_on_off=ON\r\n"
                                          "\r\n"
                                          "[Sound Manager Options]\r\n"
                                          "Other = 1\r\n"
                                          "NB_AUDIBLE_VOICES=24\r\n"
                                          "\r\n"
                                          "[Renderer DS3D Options]\r\n"
                                          "DS3D_CACHE_SIZE=2097152\r\n"
                                          "[Renderer options]\r\n"
                                          "Output frequency=44100\r\n");
    EXPECT_EQ(Get("Options", "SUPERVISATER_ON_OFF", "None", file), "ON");
    EXPECT_EQ(GetPrivateProfileIntA("Sound Manager Options", "NB_AUDIBLE_VOICES", 20, file.c_str()), 24u);
    EXPECT_EQ(Get("Renderer options", "Output frequency", "", file), "44100");
}

TEST(IniFiles, WritingCreatesTheFileWithItsLineEnds)
{
    TempDir dir;
    dir.Write("Unix.INI", "[A]\nx=1\n");
    // Added lines follow the line ends already in the file, here LF; the new file below gets CR
    // LF.
    EXPECT_TRUE(WritePrivateProfileStringA("B", "y", "2", (WindowsPath(dir.Path()) + "\\unix.ini").c_str()));
    EXPECT_EQ(dir.Read("Unix.INI"), "[A]\nx=1\n[B]\ny=2\n");

    EXPECT_TRUE(WritePrivateProfileStringA("Options", "Key", "Value", (WindowsPath(dir.Path()) + "\\New.INI").c_str()));
    EXPECT_EQ(dir.Read("New.INI"), "[Options]\r\nKey=Value\r\n");

    // A write can create the file but not its folder, so a missing Gone directory is a failure.
    EXPECT_FALSE(
        WritePrivateProfileStringA("Options", "Key", "Value", (WindowsPath(dir.Path()) + "\\Gone\\x.INI").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(IniFiles, AFailedWriteReportsFalseAndLeavesTheFile)
{
    TempDir dir;
    const std::string original = "[Options]\r\nKey=Old\r\n";
    const fs::path ini = dir.Write("KELM.INI", original);
    const std::string file = WindowsPath(dir.Path()) + "\\KELM.INI";

    // Arms one failure with the given error. The write must pass that error on and leave the old
    // text whole.
    PLAT_FailNextCreate(ERROR_HANDLE_DISK_FULL);
    EXPECT_FALSE(WritePrivateProfileStringA("Options", "Key", "New", file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_DISK_FULL);
    EXPECT_EQ(dir.Read("KELM.INI"), original);

    // The directory itself still allows new files, as the successful write further down shows, so
    // this refusal has to come from the mode of the INI file.
    fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(WritePrivateProfileStringA("Options", "Key", "New", file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(dir.Read("KELM.INI"), original);

    // A write that succeeds keeps the file's mode.
    fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(WritePrivateProfileStringA("Options", "Key", "New", file.c_str()));
    EXPECT_EQ(fs::status(ini).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A single entry means that neither the failed writes nor the successful one left a temporary
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// A line break in any of the three texts would add lines and so change other keys.
TEST(IniFiles, ALinkPlantedUnderTheTemporaryNameIsNotWrittenThrough)
{
    TempDir dir;
    dir.Write("victim.txt", "keep");
    // The link takes the temporary name, the INI name plus .new. Following it would replace the
    // text of victim.txt, which is why that file is read back.
    fs::create_symlink(dir.Path() / "victim.txt", dir.Path() / "Hardware.INI.new");
    const std::string file = WindowsPath(dir.Path()) + "\\Hardware.INI";
    EXPECT_TRUE(WritePrivateProfileStringA("Options", "Key", "Value", file.c_str()));
    EXPECT_EQ(dir.Read("victim.txt"), "keep");
    EXPECT_EQ(dir.Read("Hardware.INI"), "[Options]\r\nKey=Value\r\n");
    // This holds whether the name is gone or is a plain file, since is_symlink gives false for a
    // missing path.
    EXPECT_FALSE(fs::is_symlink(dir.Path() / "Hardware.INI.new"));
}

TEST(IniFiles, TextsWithLineBreaksAreRefused)
{
    TempDir dir;
    const std::string original = "[Options]\r\nKey=Old\r\nOther=1\r\n";
    dir.Write("KELM.INI", original);
    const std::string file = WindowsPath(dir.Path()) + "\\KELM.INI";
    // If the first value were written as it stands, Other=2 would come before Other=1, and as the
    // first key of a name wins, Other would then read as 2. A lone LF and a lone CR have to be
    // refused as well as the pair.
    const std::array<const char*, 3> cases[] = {
        {"Options", "Key", "New\r\nOther=2"},
        {"Options", "Key", "New\nOther=2"},
        {"Options", "Key\r", "New"},
        {"Options]\n[X", "Key", "New"},
    };
    for (const auto& [section, key, value] : cases)
    {
        EXPECT_FALSE(WritePrivateProfileStringA(section, key, value, file.c_str())) << value;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(dir.Read("KELM.INI"), original);
    }
}

} // namespace inifile_test
