/*
 * Checks how a bare sound name becomes a path in one of the data directories, and how bytes are
 * read from such a path. The table of contents decides first: a listed name gets its path from its
 * localised or common mark, while an unlisted one is looked for in the directories. A miss gives
 * the name back with an error report, but a name that would leave the directories gives an empty
 * string. Each test sets the directories, language and table it needs, since resolving depends on
 * all three.
 */
#include "Extern/Kelm/private/engine/common/src/directories/sndfilename.h"

#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tests/kelm/directories/snddirectory_fixture.h"

#include <cstring>
#include <string>

namespace sndfilename_test
{
// Saves archives in which the same name can lie under the master, a partial directory or a
// language folder, so the resolved path tells which one was chosen.
class SndFileNameTest : public SndDirectoryFixture
{
protected:
    void SetUp() override
    {
        SndDirectoryFixture::SetUp();
        SaveArchive("Sound/Sound", {{"sound/loose.sb0", "L"},
                                    {"sound/english/speech.sb0", "S"},
                                    {"sound/english/voice.sb0", "V"},
                                    {"patch/music.sb0", "P"},
                                    {"patch/english/voice.sb0", "PV"},
                                    {"sound/data.bin", "0123456789"}});
        SaveArchive("Sound/SoundLocal", {});
    }

    static std::string Resolve(const char* name, std::uint32_t size = 256)
    {
        char output[256];
        // The filler and the bounded strnlen make a missing terminator show up as trailing x
        // characters instead of a read past the buffer. The size must not exceed the 256 bytes of
        // output.
        std::memset(output, 'x', sizeof output);
        SND_fn_vResolveFileName(name, output, size);
        return std::string(output, strnlen(output, size));
    }

    static std::string NotFoundText(const std::string& name)
    {
        return "File " + name + " cannot be found in any DataDirectory";
    }
};

TEST_F(SndFileNameTest, NamesResolveAcrossTheDataDirectories)
{
    // Here absent.sb0 and common.sb0 are listed but in no archive. They still resolve to a path
    // under the master without a report, because a listed name that no partial directory holds
    // falls back to the master unchecked. The names loose.sb0 and speech.sb0 are the reverse,
    // stored but not listed, and must be found by looking.
    LoadToc({{"voice.sb0", true}, {"music.sb0", false}, {"absent.sb0", true}, {"common.sb0", false}});
    struct Case
    {
        const char* name;
        bool partial;
        const char* language;
        std::string expected;
    };
    const Case cases[] = {
        {"voice.sb0", false, "english", "sound/english/voice.sb0"},
        {"voice.sb0", true, "english", "patch/english/voice.sb0"},
        {"absent.sb0", true, "english", "sound/english/absent.sb0"},
        {"common.sb0", false, "english", "sound/common.sb0"},
        {"music.sb0", true, "", "patch/music.sb0"},
        {"music.sb0", false, "", "sound/music.sb0"},
        {"loose.sb0", true, "english", "sound/loose.sb0"},
        {"speech.sb0", false, "english", "sound/english/speech.sb0"},
        {"speech.sb0", false, "", "speech.sb0"},
        {"nowhere.sb0", true, "english", "nowhere.sb0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.partial ? " with patch/ in " : " in ") + c.language);
        // The purge takes away "patch/" from an earlier case and the master with it, so the master
        // has to be set again before a partial directory is added. The loaded table outlives the
        // purge.
        SND_fn_vPurgeAllDirectories();
        SND_fn_vSetMasterDirectory("sound/");
        SND_fn_vSetCurrentLangDirectory(c.language);
        if (c.partial)
        {
            SND_fn_vAddPartialDirectory("patch/");
        }
        SND_ClearErrorReports();
        EXPECT_EQ(Resolve(c.name), c.expected);
        // Getting the name back unchanged is the sign of a miss, and it comes with exactly one
        // report.
        if (c.expected == c.name)
        {
            ASSERT_EQ(SND_ErrorReportCount(), 1u);
            EXPECT_EQ(SND_ErrorReport(0).code, 12);
            EXPECT_EQ(SND_ErrorReport(0).level, 3);
            EXPECT_EQ(SND_ErrorReport(0).text, NotFoundText(c.name));
        }
        else
        {
            EXPECT_EQ(SND_ErrorReportCount(), 0u);
        }
    }
}

TEST_F(SndFileNameTest, WithoutATableNothingIsFound)
{
    // The archive does hold sound/loose.sb0, but with no table loaded the search is not made at
    // all.
    EXPECT_EQ(Resolve("loose.sb0"), "loose.sb0");
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).text, NotFoundText("loose.sb0"));
}

TEST_F(SndFileNameTest, NamesThatClimbOutOfTheDataDirectoriesAreNeverFound)
{
    // The first entry lies outside "sound/" and is listed in the table as well, so neither its
    // presence nor its listing may let a climbing name reach it. For example, "sound/" with
    // "sub/../../secret.sb0" would lead to "secret.sb0".
    SaveArchive("Sound/Sound", {{"secret.sb0", "!"}, {"sound/sub/ok.sb0", "k"}});
    LoadToc({{"secret.sb0", false}});
    for (const char* name : {"../secret.sb0", "sub/../../secret.sb0", "..\\secret.sb0", "/secret.sb0", "\\secret.sb0",
                             "c:secret.sb0", "C:\\secret.sb0"})
    {
        SCOPED_TRACE(name);
        SND_ClearErrorReports();
        EXPECT_EQ(Resolve(name), "");
        ASSERT_EQ(SND_ErrorReportCount(), 1u);
        EXPECT_EQ(SND_ErrorReport(0).text, NotFoundText(name));
        char output[256];
        SND_fn_vResolveInMasterDirectory(name, output, sizeof output);
        EXPECT_STREQ(output, "");
        EXPECT_FALSE(SND_fn_bFileNameExist(name));
    }
    EXPECT_EQ(Resolve("sub/ok.sb0"), "sound/sub/ok.sb0");
    // A folder that merely begins with two dots is no climb, so this is an ordinary miss and the
    // name comes back.
    EXPECT_EQ(Resolve("sub/..x/ok.sb0"), "sub/..x/ok.sb0");
}

TEST_F(SndFileNameTest, TheResultIsCutToTheOutputLessTwo)
{
    LoadToc({{"loose.sb0", false}});
    // A size of 10 leaves 8 characters, "sound/lo", and a size of 6 leaves 4. The cut applies to
    // found and missing names alike and is not reported as an error by the result.
    EXPECT_EQ(Resolve("loose.sb0", 10), "sound/lo");
    EXPECT_EQ(Resolve("nowhere.sb0", 6), "nowh");
}

TEST_F(SndFileNameTest, ThePathMustFitIn255Characters)
{
    char output[256];
    // "sound/" takes 6 characters, so 249 more reach 255 and 250 are one too many. With "english/"
    // the prefix is 14, which moves the limit for the name to 241.
    const std::string name(250, 'n');
    EXPECT_TRUE(SND_fn_bBuildDataPath("sound/", "x.sb0", 0, output));
    EXPECT_STREQ(output, "sound/x.sb0");
    SND_fn_vSetCurrentLangDirectory("english");
    EXPECT_TRUE(SND_fn_bBuildDataPath("sound/", "x.sb0", 1, output));
    EXPECT_STREQ(output, "sound/english/x.sb0");
    EXPECT_TRUE(SND_fn_bBuildDataPath("sound/", name.substr(0, 249).c_str(), 0, output));
    EXPECT_TRUE(SND_fn_bBuildDataPath("sound/", name.substr(0, 241).c_str(), 1, output));
    EXPECT_FALSE(SND_fn_bBuildDataPath("sound/", name.c_str(), 0, output));
    EXPECT_FALSE(SND_fn_bBuildDataPath("sound/", name.substr(0, 242).c_str(), 1, output));
}

TEST_F(SndFileNameTest, TheMasterDirectoryAloneAnswersForTheProject)
{
    char output[256];
    // No table is loaded here, so this lookup does not depend on one, unlike the general one.
    SND_fn_vResolveInMasterDirectory("loose.sb0", output, sizeof output);
    EXPECT_STREQ(output, "sound/loose.sb0");
    SND_fn_vResolveInMasterDirectory("music.sb0", output, sizeof output);
    EXPECT_STREQ(output, "music.sb0");
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).text, NotFoundText("music.sb0"));
}

TEST_F(SndFileNameTest, ExistenceLooksInTheMasterAndPartialsButNoLanguageFolder)
{
    SND_fn_vSetCurrentLangDirectory("english");
    SND_fn_vAddPartialDirectory("patch/");
    EXPECT_TRUE(SND_fn_bFileNameExist("loose.sb0"));
    EXPECT_TRUE(SND_fn_bFileNameExist("music.sb0"));
    // The file is stored under sound/english/ and English is current, yet this check leaves
    // language folders out.
    EXPECT_FALSE(SND_fn_bFileNameExist("speech.sb0"));
    EXPECT_FALSE(SND_fn_bFileNameExist(nullptr));
}

TEST_F(SndFileNameTest, DataIsLoadedWholeOrNotAtAll)
{
    struct Case
    {
        std::uint32_t count;
        std::uint32_t offset;
        bool whole;
        std::string bytes;
    };
    // The file has 10 bytes. Reading 4 at 3 ends at 7, and 10 at 0 ends exactly at the end.
    // Reading 5 at 7 would need 12 bytes, and offset 11 lies past the end, so both fail.
    const Case cases[] = {{4, 3, true, "3456"}, {10, 0, true, "0123456789"}, {5, 7, false, ""}, {1, 11, false, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " at " << c.offset);
        char buffer[16] = {};
        EXPECT_EQ(SND_fn_bLoadDataInMem(buffer, c.count, "sound/data.bin", c.offset) != 0, c.whole);
        if (c.whole)
        {
            EXPECT_EQ(std::string(buffer, c.count), c.bytes);
        }
    }
    char buffer[4];
    // The path is taken as given and not searched for in the data directories, so the name without
    // "sound/" fails.
    EXPECT_FALSE(SND_fn_bLoadDataInMem(buffer, 1, "data.bin", 0));
}

} // namespace sndfilename_test
