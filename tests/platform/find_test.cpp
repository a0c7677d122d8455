/*
 * Runs the Windows file-search calls on real temporary folders and checks which names a pattern
 * finds, what attributes, sizes and order the entries carry, and which error a failed search
 * leaves. The fixture fills one folder with names of mixed case, and its tests ask for them
 * through a folder path spelled in another case. Search drains a whole search into a multiset, so
 * tests built on it ignore order; those that need the order or the entry data walk the handle
 * themselves.
 */
#include "platform/files.h"
#include "platform/find.h"

#include "tests/support/temp_dir.h"
#include "tests/support/winpath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace find_test
{
using Names = std::multiset<std::string>;

// Every entry of a search, or the error of the first call.
Names Search(const std::string& pattern, DWORD* error = nullptr)
{
    // A multiset keeps repeats, so an entry reported twice fails the comparison, while the order
    // of arrival is lost.
    Names names;
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
    {
        // Written only on failure, so a caller that compares the error must give it a starting
        // value.
        if (error)
        {
            *error = GetLastError();
        }
        return names;
    }
    // The first call has already filled in an entry, so it is stored before the next one is asked
    // for.
    do
    {
        names.insert(data.cFileName);
    } while (FindNextFileA(search, &data));
    // FindNextFileA returns false at the end and on failure alike; only the error tells them
    // apart, and it is read before FindClose can replace it.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
}

class FindTest : public ::testing::Test
{
protected:
    FindTest()
    {
        // Save2.SAVX has an extension that merely begins with SAV, and NoDot has none: both catch
        // a matcher that is too loose or too strict. The five bytes written are the size checked
        // later.
        for (const char* name : {"Save0.SAV", "save1.sav", "Save2.SAVX", "Profile.DAT", "Profile.DA1", "NoDot"})
        {
            m_dir.Write(std::string("Player/") + name, "12345");
        }
        fs::create_directories(m_dir.Path() / "Player/Sub");
    }

    // The disk holds "Player" but the path says "player", so the folders on the way must be
    // matched without regard to case too.
    std::string Folder() const { return WindowsPath(m_dir.Path(), LetterCase::Lower) + "\\player\\"; }

    TempDir m_dir;
};

TEST_F(FindTest, WildcardsMatchWithoutRegardToCase)
{
    const Names all = {".", "..", "NoDot", "Profile.DA1", "Profile.DAT", "Save0.SAV", "save1.sav", "Save2.SAVX", "Sub"};
    // A final ".*" also accepts a name without a dot, so "*.*" lists NoDot and "nodot.*" finds it.
    // "Save*.SAV" leaves out Save2.SAVX because the pattern must reach the end of the name.
    // "*o*o*" needs two o's, which only NoDot has.
    const std::pair<const char*, Names> cases[] = {
        {"*.*", all},
        {"*", all},
        {"Save*.SAV", {"Save0.SAV", "save1.sav"}},
        {"SAVE?.sav", {"Save0.SAV", "save1.sav"}},
        {"Profile.*", {"Profile.DA1", "Profile.DAT"}},
        {"nodot.*", {"NoDot"}},
        {"*.dat", {"Profile.DAT"}},
        {"profile.da?", {"Profile.DA1", "Profile.DAT"}},
        {"s*", {"Save0.SAV", "save1.sav", "Save2.SAVX", "Sub"}},
        {"*o*o*", {"NoDot"}},
        {"PROFILE.DAT", {"Profile.DAT"}},
        {"sub", {"Sub"}},
    };
    for (const auto& [pattern, expected] : cases)
    {
        EXPECT_EQ(Search(Folder() + pattern), expected) << pattern;
    }
}

TEST_F(FindTest, EntriesCarryAttributesSizesAndNames)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((Folder() + "save0.sav").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "Save0.SAV");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    // A pattern without wildcards names one entry, so the second call already meets the end.
    EXPECT_FALSE(FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));

    search = FindFirstFileA((Folder() + "SUB").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(FindClose(search));

    // Only the read-only bit is passed, yet the search reports the archive bit beside it.
    ASSERT_TRUE(SetFileAttributesA((Folder() + "NoDot").c_str(), FILE_ATTRIBUTE_READONLY));
    search = FindFirstFileA((Folder() + "nodot").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(FindClose(search));
}

TEST_F(FindTest, EntriesComeInCaseFoldedOrder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA((Folder() + "*.*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do
    {
        names.push_back(data.cFileName);
    } while (FindNextFileA(search, &data));
    EXPECT_TRUE(FindClose(search));
    // Plain byte order would put "save1.sav" after "Sub", as small letters follow capitals;
    // folded, it stands between Save0 and Save2.
    const std::vector<std::string> expected = {".",         "..",        "NoDot",      "Profile.DA1", "Profile.DAT",
                                               "Save0.SAV", "save1.sav", "Save2.SAVX", "Sub"};
    EXPECT_EQ(names, expected);
}

TEST_F(FindTest, FailuresTellAMissingEntryFromAMissingFolder)
{
    struct Case
    {
        std::string pattern;
        DWORD error;
    };
    // The error depends on where the lookup stops: a folder that exists but holds no match gives
    // "file not found", while a missing folder, a file used as a folder or an absent drive gives
    // "path not found".
    const Case cases[] = {
        {Folder() + "*.xyz", ERROR_FILE_NOT_FOUND},
        {Folder() + "Gone.SAV", ERROR_FILE_NOT_FOUND},
        {Folder(), ERROR_FILE_NOT_FOUND}, // a trailing separator names no entry
        {Folder() + "Gone\\*.*", ERROR_PATH_NOT_FOUND},
        {Folder() + "NoDot\\*.*", ERROR_PATH_NOT_FOUND},
        {"Q:\\*.*", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases)
    {
        // Starting from success makes a search that wrongly finds something fail the error
        // comparison too.
        DWORD error = ERROR_SUCCESS;
        EXPECT_TRUE(Search(c.pattern, &error).empty()) << c.pattern;
        EXPECT_EQ(error, c.error) << c.pattern;
    }
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FindTest, PathsThroughDotFoldersAndTheRoot)
{
    // Probing "root\.\Profile.DAT" finds the file; the drive root lists no "." or "..".
    EXPECT_EQ(Search(Folder() + ".\\profile.dat"), Names{"Profile.DAT"});
    // Steps into Sub and back out, so the ".." has to be resolved before the last name is matched.
    EXPECT_EQ(Search(Folder() + "sub\\..\\Profile.DAT"), Names{"Profile.DAT"});
    const Names root = Search("C:\\*.*");
    EXPECT_FALSE(root.empty());
    EXPECT_EQ(root.count("."), 0u);
    EXPECT_EQ(root.count(".."), 0u);
    // The C: root lists the host's own root directory, so the expected count follows whether /tmp
    // exists there.
    EXPECT_EQ(root.count("tmp"), fs::exists("/tmp") ? 1u : 0u);
}

// The way an install folder such as "Øyvind" is found from its folded virtual path.
TEST(Find, LatinCapitalsMatchTheirSmallLetters)
{
    // The names on disk start with accented capitals and the first two patterns with their small
    // letters, so folding ASCII alone would miss them. The last search turns this round, with a
    // capital pattern for the small "x" and the folder above it in capitals.
    TempDir dir;
    dir.Write("Øyvind/x", "");
    dir.Write("ÉCOLE.txt", "");
    const std::string folder = WindowsPath(dir.Path()) + "\\";
    EXPECT_EQ(Search(folder + "øyvind"), Names{"Øyvind"});
    EXPECT_EQ(Search(folder + "école.*"), Names{"ÉCOLE.txt"});
    EXPECT_EQ(Search(folder + "ØYVIND\\X"), Names{"x"});
}

} // namespace find_test
