/*
 * Feeds lines, files and direct Set calls to the settings store, compares what its lookups return,
 * and then checks the numbering of the text languages. A lookup that finds nothing yields a single
 * blank, neither null nor an empty string, which is why so many expectations are " ". Cases that
 * need a log or a data file run in a child process inside a temporary folder, and the parent
 * judges them by the exit status and the log left there. The other settings cases build their own
 * objects in the test process, while the text language is shared state that the last test sets to
 * 0 when it is done.
 */
#include "pc/app/localsettings.h"
#include "pc/app/log.h"
#include "pc/app/textlanguage.h"
#include "platform/widetext.h"
#include "tests/support/folder_child.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace localsettings_test
{
// One lookup and its result. A value of " " covers both a key that was not stored and a key stored
// with nothing after its equals sign.
struct LookupExpectation
{
    const char* section;
    const char* key;
    const char* value;
};

// Lines go to one settings object in the given order, because the section opened by a header
// applies to the lines after it.
struct ParserCase
{
    // Printed by SCOPED_TRACE, so a failed lookup names the rule it belongs to.
    const char* rule;
    std::vector<std::string> lines;
    std::vector<LookupExpectation> expected;
};

TEST(PCLocalSettings, ParserRules)
{
    // A header is recognised by its brackets anywhere in the line and takes the text up to the
    // last one: "key=[x]" opens section x and stores no key, and "[a]b]" opens "a]b". Empty
    // brackets leave the current section open, so k=v after "[A]", "[]" still lands in A. A line
    // with nothing but blanks before its first equals sign stores nothing, nor does a key that
    // precedes the first header.
    const ParserCase cases[] = {
        {"comment",
         {"[General]", ";Language=French", "Region=NA ; not a comment"},
         {{"General", ";Language", " "}, {"General", "Language", " "}, {"General", "Region", "NA ; not a comment"}}},
        {"blank-trimmed header", {"[ Messages ]", "SafeMode=Ask"}, {{"Messages", "SafeMode", "Ask"}}},
        {"empty brackets are no header", {"[A]", "[]", "k=v"}, {{"A", "k", "v"}}},
        {"a bracketed value is a header", {"[A]", "key=[x]", "k=v"}, {{"x", "k", "v"}, {"A", "key", " "}}},
        {"the last bracket counts", {"[a]b]", "k=v"}, {{"a]b", "k", "v"}}},
        {"key before any header", {"k=v", "[A]"}, {{"A", "k", " "}}},
        {"equals first", {"[A]", "=v", " =w"}, {{"A", "", " "}}},
        {"empty value", {"[A]", "SafeMode="}, {{"A", "SafeMode", " "}}},
        {"blanks trimmed", {"[A]", "  SafeMode =  Text  "}, {{"A", "SafeMode", "Text"}}},
        {"tabs are not blanks", {"[A]", "k=\tv"}, {{"A", "k", "\tv"}}},
        {"first equals splits", {"[A]", "k=a=b"}, {{"A", "k", "a=b"}}},
        {"reopened section continues",
         {"[A]", "one=1", "[B]", "x=y", "[A]", "two=2"},
         {{"A", "one", "1"}, {"A", "two", "2"}, {"B", "x", "y"}}},
        {"names are case-sensitive",
         {"[General]", "language=French"},
         {{"General", "Language", " "}, {"general", "language", " "}, {"General", "language", "French"}}},
    };
    for (const ParserCase& row : cases)
    {
        SCOPED_TRACE(row.rule);
        // A fresh object for each row, since an open section or a stored key would otherwise carry
        // over into the next rule.
        PCLocalSettings settings;
        for (const std::string& line : row.lines)
        {
            settings.ProcessLine(line.c_str());
        }
        for (const LookupExpectation& lookup : row.expected)
        {
            EXPECT_STREQ(settings.Get(lookup.section, lookup.key), lookup.value) << lookup.section << "/" << lookup.key;
        }
    }
}

// A repeat is judged within its section, and a section that is reopened still knows its earlier
// keys.
TEST(PCLocalSettings, RepeatedKeysWarnEachTimeAndTheLastValueWins)
{
    TempDir folder;
    const ChildResult child = RunInFolder(folder.Path(),
                                          []
                                          {
                                              APP_LogOpen();
                                              PCLocalSettings settings;
                                              // k=2 repeats k=1 in A and warns; k=x is new in B
                                              // and does not; k=3 returns to A and warns again.
                                              // That makes the two warnings expected below.
                                              for (const char* line : {"[A]", "k=1", "k=2", "[B]", "k=x", "[A]", "k=3"})
                                              {
                                                  settings.ProcessLine(line);
                                              }
                                              // Set overwrites an existing key without a warning,
                                              // unlike ProcessLine, so this call must add no third
                                              // line to the log.
                                              settings.Set("A", "k", "set quietly");
                                              EXPECT_STREQ(settings.Get("A", "k"), "set quietly");
                                              APP_LogClose();
                                              return 0;
                                          });
    EXPECT_TRUE(child.exited && child.status == 0);
    EXPECT_EQ(AfterBanners(folder.Read("TVM.LOG")),
              "[Warning] PCLocalSettings::ProcessLine() - Key 'k' is already defined\n"
              "[Warning] PCLocalSettings::ProcessLine() - Key 'k' is already defined\n");
}

TEST(PCLocalSettings, LoadsTheLooseFileWithoutAnArchive)
{
    TempDir folder;
    // "long=" takes 5 characters of a line that is cut at 2047, which leaves 2047 - 5 = 2042 of
    // the 3000 v's. The "=tail" falls beyond the cut, and the line after it must still be read
    // normally.
    const std::string longLine = "[L]\nlong=" + std::string(3000, 'v') + "=tail\nafter=ok\n";
    // Mixes CR LF, a lone LF and a lone CR as line ends. If the CR after the version did not end
    // its line, the "[L]" behind it would turn the whole line into a header and the version would
    // be lost. The explicit length of 17 keeps the text after the embedded NUL, where a plain C
    // string would stop.
    folder.Write("TVM4PCLOCAL.DAT", "[General]\r\nLanguage=german\r\n[P_MainMenu]\nVersion=1.00.999\r" + longLine +
                                        std::string("[Z]\nz=1\0hidden=1\n", 17));
    const ChildResult child =
        RunInFolder(folder.Path(),
                    []
                    {
                        APP_LogOpen();
                        PCLocalSettings settings;
                        EXPECT_TRUE(settings.Load());
                        EXPECT_EQ(settings.GetLanguage(), 2);
                        EXPECT_STREQ(settings.Get("P_MainMenu", "Version"), "1.00.999");
                        EXPECT_EQ(std::string(settings.Get("L", "long")), std::string(2047 - 5, 'v'));
                        EXPECT_STREQ(settings.Get("L", "after"), "ok");
                        EXPECT_STREQ(settings.Get("Z", "z"), "1");
                        // The NUL ends the text of its line: z keeps the value 1, and the key
                        // behind the NUL is not stored.
                        EXPECT_STREQ(settings.Get("Z", "hidden"), " ");
                        APP_LogClose();
                        return 0;
                    });
    EXPECT_TRUE(child.exited && child.status == 0);
    // Loading reports the version from the P_MainMenu section, and nothing else may follow the
    // banner.
    EXPECT_EQ(AfterBanners(folder.Read("TVM.LOG")), "Version: 1.00.999\n");
}

TEST(PCLocalSettings, LoadFailsWithoutTheFile)
{
    TempDir folder;
    const ChildResult child = RunInFolder(folder.Path(),
                                          []
                                          {
                                              PCLocalSettings settings;
                                              // The exit status carries the result to the parent:
                                              // 0 means that Load returned false in the empty
                                              // folder.
                                              return settings.Load() ? 1 : 0;
                                          });
    EXPECT_TRUE(child.exited && child.status == 0);
}

TEST(PCLocalSettings, LanguageAndRegionNamesIgnoreCase)
{
    // Unknown and empty names fall back to 0, the same number as English, so a caller can't tell
    // them apart from the result.
    const struct
    {
        const char* value;
        int language;
    } languages[] = {{"English", 0}, {"FRENCH", 1}, {"german", 2},  {"Spanish", 3},
                     {"italian", 4}, {"DuTcH", 5},  {"Klingon", 0}, {"", 0}};
    for (const auto& row : languages)
    {
        PCLocalSettings settings;
        settings.Set("General", "Language", row.value);
        EXPECT_EQ(settings.GetLanguage(), row.language) << row.value;
    }
    PCLocalSettings missing;
    EXPECT_EQ(missing.GetLanguage(), 0);
    EXPECT_EQ(missing.GetRegion(), 0);
    // NA in either case gives 1, while another name such as "US" gives 0, as does a missing entry.
    const struct
    {
        const char* value;
        int region;
    } regions[] = {{"EMEA", 0}, {"na", 1}, {"NA", 1}, {"US", 0}};
    for (const auto& row : regions)
    {
        PCLocalSettings settings;
        settings.Set("General", "Region", row.value);
        EXPECT_EQ(settings.GetRegion(), row.region) << row.value;
    }
}

// The first two arguments build the key, so 2 and 7 read IOD_2_7. The third picks the section: 1
// reads Keys and 0 reads KeysLong.
TEST(PCLocalSettings, KeyNames)
{
    PCLocalSettings settings;
    settings.Set("Keys", "IOD_2_7", "A");
    settings.Set("KeysLong", "IOD_2_7", "Button A");
    settings.Set("KeysLong", "IOD_0_54", "Right Shift Key");
    settings.Set("Keys", "IOD_0_54", "RShift");
    settings.Set("KeysLong", "IOD_0_1", "Exactly 13 ch");
    // A first argument of 255 gives a bare blank, without the brackets that a failed lookup gets
    // further down.
    EXPECT_STREQ(settings.GetKeyName(255, 7, 1), " ");
    EXPECT_STREQ(settings.GetKeyName(2, 7, 1), "[A]");
    // 5 reads the entries stored for 2, so both share one set of names.
    EXPECT_STREQ(settings.GetKeyName(5, 7, 1), "[A]");
    EXPECT_STREQ(settings.GetKeyName(5, 7, 0), "[Button A]");
    // A long name may have 13 characters. "Right Shift Key" has 15, so its first 11 are kept and
    // two dots fill it up to 13; "Exactly 13 ch" just fits and stays whole.
    EXPECT_STREQ(settings.GetKeyName(0, 54, 0), "[Right Shift..]");
    EXPECT_STREQ(settings.GetKeyName(0, 54, 1), "[RShift]");
    EXPECT_STREQ(settings.GetKeyName(0, 1, 0), "[Exactly 13 ch]");
    EXPECT_STREQ(settings.GetKeyName(1, 9, 0), "[ ]");
    EXPECT_EQ(PLAT_WideCompare(settings.GetKeyNameWide(0, 54, 0), u"[Right Shift..]"), 0);
}

TEST(PCLocalSettings, WideTextUsesWindows1252AndIsCut)
{
    PCLocalSettings settings;
    // Bytes 0x80 and 0x9F tell Windows-1252 from Latin-1, which has control codes there instead of
    // the euro sign and the Y with diaeresis.
    settings.Set("T", "euro", "\x80 and \x9F");
    settings.Set("T", "long", std::string(600, 'a').c_str());
    EXPECT_EQ(PLAT_WideCompare(settings.GetWide("T", "euro"), u"\u20AC and \u0178"), 0);
    // 511 characters of the 600 remain, and the cut applies to the wide copy that is returned.
    EXPECT_EQ(PLAT_WideLength(settings.GetWide("T", "long")), 511u);
    EXPECT_EQ(PLAT_WideCompare(settings.GetWide("T", "none"), u" "), 0);
}

TEST(TextLanguage, Editions)
{
    // Three editions share one global numbering: edition 1 holds 0 to 5, edition 0 holds 6 to 8
    // and edition 2 holds 9 alone.
    EXPECT_EQ(TXT_GetLanguageCountOf(0), 3);
    EXPECT_EQ(TXT_GetLanguageCountOf(1), 6);
    EXPECT_EQ(TXT_GetLanguageCountOf(2), 1);
    EXPECT_EQ(TXT_GetEditionFirstLanguageOf(0), 6);
    EXPECT_EQ(TXT_GetEditionFirstLanguageOf(1), 0);
    EXPECT_EQ(TXT_GetEditionFirstLanguageOf(2), 9);
    // Six languages match edition 1, whose first language is 0, so local and global numbers
    // coincide here and 4 stays 4.
    EXPECT_EQ(TXT_GetLanguageCount(), 6);
    EXPECT_EQ(TXT_ToGlobalLanguage(4), 4);
    TXT_SetLanguage(4);
    EXPECT_EQ(TXT_GetLanguage(), 4);
    EXPECT_EQ(TXT_GetEditionLanguage(), 4);
    // German is 4 in this numbering but 2 in PCLocalSettings::GetLanguage, so the two numbers must
    // not be mixed.
    EXPECT_STREQ(TXT_GetLanguageName(), "GERMAN");
    // A number beyond the known languages is named ENGLISH.
    TXT_SetLanguage(40);
    EXPECT_STREQ(TXT_GetLanguageName(), "ENGLISH");
    // The language outlives this test, so it is set to 0 for whatever runs next in the process.
    TXT_SetLanguage(0);
}

} // namespace localsettings_test
