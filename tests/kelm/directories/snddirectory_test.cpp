/*
 * Checks how the library stores its master, partial, language and soft directories, and what it
 * reports when one is refused. The directories are state shared by the whole library, so each test
 * starts from the fixture's master "sound/" and changes it through the setters. The master has to
 * be set before partial directories can be added, and the language folder is looked for below the
 * master and the partials alike.
 */
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"

#include "Extern/Kelm/private/engine/common/src/directories/sndfilename.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndtoc.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tests/kelm/directories/snddirectory_fixture.h"

#include <string>

namespace snddirectory_test
{
using SndDirectoryTest = SndDirectoryFixture;

TEST_F(SndDirectoryTest, MasterDirectoryIsNormalisedAndNeedsItsFinalSeparator)
{
    struct Case
    {
        const char* given;
        const char* stored;
        const char* error;
    };
    const Case cases[] = {
        {"sound\\", "sound/", nullptr},
        {"data\\Sound/", "data/Sound/", nullptr},
        {"sound", "", "Error in SND_fn_vSetMasterDirectory : path string must include final \\ or /."},
        {nullptr, "", "Error in SND_fn_vSetMasterDirectory : Game send us a NULL pointer string"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // Purging drops the master of the case before, so a refused path reads back as empty and
        // not as the earlier value.
        SND_fn_vPurgeAllDirectories();
        SND_ClearErrorReports();
        SND_fn_vSetMasterDirectory(c.given);
        // The "x" shows that the getter really writes an empty string when no master is stored.
        char master[256] = "x";
        EXPECT_TRUE(SND_fn_bGetMasterDirectory(master, sizeof master));
        EXPECT_STREQ(master, c.stored);
        if (c.error != nullptr)
        {
            ASSERT_EQ(SND_ErrorReportCount(), 1u);
            EXPECT_EQ(SND_ErrorReport(0).code, 47);
            EXPECT_EQ(SND_ErrorReport(0).text, c.error);
        }
        else
        {
            EXPECT_EQ(SND_ErrorReportCount(), 0u);
        }
    }
    EXPECT_FALSE(SND_fn_bGetMasterDirectory(nullptr, 4));
}

TEST_F(SndDirectoryTest, PartialDirectoriesAreKeptInOrderAndCountWithTheMaster)
{
    EXPECT_EQ(SND_fn_ulGetNumberOfPartialDirectory(), 1u);
    char buffer[256];
    // The count of 1 is the master, but the index covers partial directories only, so index 0 is
    // already out of range here.
    EXPECT_FALSE(SND_fn_bGetOnePartialDirectory(0, buffer, sizeof buffer));
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 8);
    EXPECT_EQ(SND_ErrorReport(0).text,
              "Partial directory element number is bigger than current number of PArtial directories.");

    SND_fn_vAddPartialDirectory("patch\\");
    SND_fn_vAddPartialDirectory("extra/");
    ASSERT_EQ(SND_fn_ulGetNumberOfPartialDirectory(), 3u);
    ASSERT_TRUE(SND_fn_bGetOnePartialDirectory(1, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "extra/");

    // Removal ignores case and the kind of separator: "PATCH/" matches what was added as "patch\".
    // The entry behind it then moves down, so "extra/" goes from index 1 to 0.
    SND_fn_vRemovePartialDirectory("PATCH/");
    ASSERT_EQ(SND_fn_ulGetNumberOfPartialDirectory(), 2u);
    ASSERT_TRUE(SND_fn_bGetOnePartialDirectory(0, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "extra/");
    SND_fn_vRemovePartialDirectory("none/");
    EXPECT_EQ(SND_fn_ulGetNumberOfPartialDirectory(), 2u);

    SND_fn_vPurgeAllDirectories();
    // The count is the partials plus one even when the purge has removed the master too.
    EXPECT_EQ(SND_fn_ulGetNumberOfPartialDirectory(), 1u);
    SND_ClearErrorReports();
    SND_fn_vAddPartialDirectory("late/");
    EXPECT_EQ(SND_fn_ulGetNumberOfPartialDirectory(), 1u);
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).text,
              "Error in SndFile:SND_fn_vAddPartialDirectory : Game has not set the Master Directory.");
}

TEST_F(SndDirectoryTest, DataDirectoriesAreNotAddedTwice)
{
    SND_fn_vSetCurrentLangDirectory("French");
    // These are spellings of the master and of its language folder, which are searched already, so
    // the count stays at 1.
    for (const char* path : {"sound/", "SOUND\\", "sound/french/", "Sound/French\\"})
    {
        SCOPED_TRACE(path);
        SND_fn_vAddPartialDirectory(path);
        EXPECT_EQ(SND_fn_ulGetNumberOfPartialDirectory(), 1u);
    }
    SND_fn_vAddPartialDirectory("patch/");
    // With French current, this folder is already covered by "patch/", so only the first of the
    // two calls adds an entry.
    SND_fn_vAddPartialDirectory("patch/french/");
    EXPECT_EQ(SND_fn_ulGetNumberOfPartialDirectory(), 2u);
    EXPECT_TRUE(SND_fn_bIsDataDirectory("PATCH/FRENCH/"));
    EXPECT_FALSE(SND_fn_bIsDataDirectory("patch/german/"));
}

TEST_F(SndDirectoryTest, AMasterTooLongForALanguageFolderIsReported)
{
    // 243 letters and the slash make 244 characters, and "english/" would bring the path to 252,
    // which is refused with a report.
    const std::string master(244, 'm');
    std::string folder = master.substr(0, 243);
    folder += '/';
    SND_fn_vSetMasterDirectory(folder.c_str());
    SND_fn_vSetCurrentLangDirectory("english");
    SND_ClearErrorReports();
    EXPECT_FALSE(SND_fn_bIsDataDirectory("other/"));
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 10);
    EXPECT_EQ(SND_ErrorReport(0).text, "Invalid size of path.");
}

TEST_F(SndDirectoryTest, TheLanguageDirectoryKeepsEightCharacters)
{
    SND_fn_vSetCurrentLangDirectory("portuguese");
    EXPECT_STREQ(SND_fn_szGetCurrentLangDirectory(), "portugue");
    // A language that differs from the current one only in case leaves the stored spelling alone.
    SND_fn_vSetCurrentLanguage("PORTUGUE");
    EXPECT_STREQ(SND_fn_szGetCurrentLangDirectory(), "portugue");
    SND_fn_vSetCurrentLanguage("german");
    EXPECT_STREQ(SND_fn_szGetCurrentLangDirectory(), "german");
}

TEST_F(SndDirectoryTest, TheSoftDirectoryIsKeptAsGiven)
{
    // Unlike the master, this path keeps its backslashes and needs no final separator.
    SND_fn_vSetSoftDirectory("C:\\Game\\Sound");
    EXPECT_STREQ(SND_fn_szGetSoftDirectory(), "C:\\Game\\Sound");
}

} // namespace snddirectory_test
