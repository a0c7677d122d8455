/*
 * Checks opening, reading, seeking and closing of sound files, which come either from the main
 * archive or from loose files in the test folder. The archive-only flag chooses between them:
 * while it is set only archive entries are seen, and while it is clear a loose file wins and the
 * archive is the fallback. Both kinds share one handle type and must behave alike. Archives are
 * opened on first use, so a test has to save them before its first open.
 */
#include "Extern/Kelm/private/engine/common/src/files/sndfile.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "engine/loading/snddisk.h"
#include "tests/kelm/files/sndfiles_fixture.h"

#include <string>

namespace sndfile_test
{
// Reads the whole file from where it stands.
std::string ReadAll(SndFileHandle* handle, std::uint32_t count)
{
    // The count is an upper limit: the string is made that long, then cut to the number of bytes
    // the read returned. Asking for 1000000 therefore gives just the rest of a shorter file.
    std::string bytes(count, '\0');
    bytes.resize(SND_fn_ulReadFileSnd(handle, count, bytes.data()));
    return bytes;
}

using SndFileTest = SndFilesTest;

TEST_F(SndFileTest, TheArchiveOnlyFlagDecidesBetweenLooseFileAndEntry)
{
    SaveArchives();
    // The loose file has the name of an archive entry but other contents, so the bytes read show
    // which one was opened. The theme has no loose file and must come from the archive even with
    // the flag clear.
    dir.Write("fx/shot.wav", "loose");
    struct Case
    {
        std::int32_t archiveOnly;
        const char* name;
        std::string expected;
    };
    for (const Case& c :
         {Case{1, "fx/shot.wav", Shot()}, Case{0, "fx/shot.wav", "loose"}, Case{0, "music/theme.ogg", Theme()}})
    {
        SCOPED_TRACE(testing::Message() << c.archiveOnly << " " << c.name);
        SetArchiveOnly(c.archiveOnly);
        // Opening rewrites the name in place, so it needs a writable copy and not the literal.
        char name[64];
        std::snprintf(name, sizeof name, "%s", c.name);
        SndFileHandle* handle = SND_fn_hOpenFileReadSnd(name);
        ASSERT_NE(handle, SND_kInvalidFileHandle);
        EXPECT_TRUE(ReadAll(handle, 1000000) == c.expected);
        SND_fn_vCloseFileSnd(handle);
    }
}

TEST_F(SndFileTest, ArchiveNamesAreFoundInLowerCaseInTheMainArchiveOnly)
{
    SaveArchives();
    char upper[] = "FX/Shot.WAV";
    SndFileHandle* handle = SND_fn_hOpenFileReadSnd(upper);
    ASSERT_NE(handle, SND_kInvalidFileHandle);
    EXPECT_STREQ(upper, "fx/shot.wav");
    SND_fn_vCloseFileSnd(handle);

    // This name belongs to the local archive, which neither opening nor the existence test
    // searches.
    char local[] = "voice/hello.wav";
    EXPECT_EQ(SND_fn_hOpenFileReadSnd(local), SND_kInvalidFileHandle);
    char missing[] = "none.wav";
    EXPECT_EQ(SND_fn_hOpenFileReadSnd(missing), SND_kInvalidFileHandle);

    // The existence test turns backslashes into slashes as well as lowering the case, and the
    // caller's buffer keeps the result.
    char slashed[] = "FX\\SHOT.wav";
    EXPECT_EQ(SND_fn_bTestFileExistSnd(slashed), 1);
    EXPECT_STREQ(slashed, "fx/shot.wav");
    char localExists[] = "voice/hello.wav";
    EXPECT_EQ(SND_fn_bTestFileExistSnd(localExists), 0);
}

TEST_F(SndFileTest, LooseFilesExistOnlyWhileTheFlagIsClear)
{
    SaveArchives();
    dir.Write("loose/only.wav", "x");
    char name[] = "Loose\\Only.wav";
    EXPECT_EQ(SND_fn_bTestFileExistSnd(name), 0);
    SetArchiveOnly(0);
    // A fresh copy is used because the first call may have changed the other buffer.
    char again[] = "Loose\\Only.wav";
    EXPECT_EQ(SND_fn_bTestFileExistSnd(again), 1);
}

TEST_F(SndFileTest, AFailureToOpenTheArchivesIsRemembered)
{
    char name[] = "fx/shot.wav";
    // No archives are saved yet, so this first open fails. The failure is kept, and saving them
    // afterwards does not bring a second try.
    EXPECT_EQ(SND_fn_hOpenFileReadSnd(name), SND_kInvalidFileHandle);
    SaveArchives();
    EXPECT_EQ(SND_fn_hOpenFileReadSnd(name), SND_kInvalidFileHandle);
    EXPECT_EQ(SND_fn_bTestFileExistSnd(name), 0);
    EXPECT_EQ(SND_GetMainSoundArchive(), nullptr);
}

TEST_F(SndFileTest, ANameLongerThanTheBufferIsNotCutIntoAnother)
{
    SetArchiveOnly(0);
    // The name asked for has 256 characters. Cut to 255 it would match this existing file, and the
    // wrong contents would be opened.
    const std::string stem(255, 'a');
    dir.Write(stem, "cut");
    std::string name = stem + "b";
    EXPECT_EQ(SND_fn_hOpenFileReadSnd(name.data()), SND_kInvalidFileHandle);
}

TEST_F(SndFileTest, ReadsStopAtTheEndAndSeeksAreCutToTheSize)
{
    SaveArchives();
    dir.Write("fx/shot.wav", Shot());
    for (const std::int32_t archiveOnly : {1, 0})
    {
        SCOPED_TRACE(archiveOnly);
        SetArchiveOnly(archiveOnly);
        char name[] = "fx/shot.wav";
        SndFileHandle* handle = SND_fn_hOpenFileReadSnd(name);
        ASSERT_NE(handle, SND_kInvalidFileHandle);
        // An archive file carries its index entry in the handle, and a loose file has none there.
        EXPECT_EQ(handle->entry != nullptr, archiveOnly == 1);

        struct Seek
        {
            std::int32_t offset;
            std::int32_t origin;
            std::uint32_t position;
        };
        // The file is 3000 bytes long and the steps build on each other: 50 on from 100 gives 150,
        // and 50 back gives 100. Origin 2 counts backwards from the end, so 1000 gives 2000, and
        // 5000 is cut to 0. From the start, 5000 is cut to 3000. Origin 3 is not valid and must
        // leave the position as it was.
        for (const Seek& s : {Seek{100, 0, 100}, Seek{50, 1, 150}, Seek{-50, 1, 100}, Seek{1000, 2, 2000},
                              Seek{5000, 2, 0}, Seek{3000, 2, 0}, Seek{5000, 0, 3000}, Seek{10, 3, 0xFFFFFFFF}})
        {
            SCOPED_TRACE(testing::Message() << s.offset << " from " << s.origin);
            const std::uint32_t before = handle->position;
            EXPECT_EQ(SND_fn_ulSeekFileSnd(handle, s.offset, s.origin), s.position);
            if (s.position != 0xFFFFFFFF)
            {
                EXPECT_EQ(handle->position, s.position);
            }
            else
            {
                EXPECT_EQ(handle->position, before);
            }
        }

        SND_fn_ulSeekFileSnd(handle, 2900, 0);
        // Only 100 bytes are left after 2900, so a request for 500 returns those and stops at
        // 3000.
        EXPECT_TRUE(ReadAll(handle, 500) == Shot().substr(2900));
        EXPECT_EQ(handle->position, 3000u);
        char byte;
        EXPECT_EQ(SND_fn_ulReadFileSnd(handle, 1, &byte), 0u);
        // Reaching the end is not final: after a seek back, reading works again.
        SND_fn_ulSeekFileSnd(handle, 10, 0);
        EXPECT_TRUE(ReadAll(handle, 20) == Shot().substr(10, 20));
        SND_fn_vCloseFileSnd(handle);
    }
}

TEST_F(SndFileTest, InvalidHandlesDoNothing)
{
    char buffer[4];
    // Both the null handle and the value that a failed open returns must be accepted by each call,
    // closing included.
    for (SndFileHandle* handle : {static_cast<SndFileHandle*>(nullptr), SND_kInvalidFileHandle})
    {
        EXPECT_EQ(SND_fn_ulReadFileSnd(handle, 4, buffer), 0u);
        EXPECT_EQ(SND_fn_ulSeekFileSnd(handle, 0, 0), 0xFFFFFFFFu);
        SND_fn_vCloseFileSnd(handle);
    }
    EXPECT_EQ(SND_fn_cGetDirectorySeparator(), '/');
}

TEST_F(SndFileTest, AnEntryShorterThanItsIndexSaysReturnsWhatArrived)
{
    SaveArchive("Sound/Sound", {{"a.wav", Pattern(0, 1000)}, {"b.wav", Pattern(1, 600000)}});
    SaveArchive("Sound/SoundLocal", {});
    ASSERT_TRUE(SND_OpenSoundArchives());
    // The offset comes from the index, so the archives are opened for a moment and closed again
    // before the file is cut. The next open then reads the shortened file.
    const std::uint32_t start = SND_GetMainSoundArchive()->files.at("b.wav").offset;
    SND_CloseSoundArchives();
    // Half of the 600000 bytes remain while the index still gives the full size. The read must
    // return the 300000 that arrived and not the size it was promised.
    CutMainArchive(start + 300000);
    char name[] = "b.wav";
    SndFileHandle* handle = SND_fn_hOpenFileReadSnd(name);
    ASSERT_NE(handle, SND_kInvalidFileHandle);
    const std::string bytes = ReadAll(handle, 600000);
    EXPECT_EQ(bytes.size(), 300000u);
    EXPECT_TRUE(bytes == Pattern(1, 300000));
    SND_fn_vCloseFileSnd(handle);
}

} // namespace sndfile_test
