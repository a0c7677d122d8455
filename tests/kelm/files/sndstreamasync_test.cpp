/*
 * Drives the asynchronous streams from create and start through repeated synch calls to destroy,
 * over an archive entry or a loose file, either waiting for a full piece or taking what has
 * arrived. Two helpers turn the polling into a plain read: one repeats a synch call until it
 * brings bytes or a closing answer, the other repeats that until the range ends. The bytes taken
 * are compared with the fixture's pattern, so a wrong offset or a lost piece shows.
 */
#include "Extern/Kelm/private/engine/common/src/files/sndstreamasync.h"

#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "engine/loading/snddisk.h"
#include "tests/kelm/files/sndfiles_fixture.h"
#include "tests/support/gated_file.h"

#include <string>

namespace sndstreamasync_test
{
using SndStreamAsyncTest = SndFilesTest;

SndStreamAsync* Create(const std::string& name, std::int32_t bufferSize)
{
    // The open call writes into the name it is given, so it gets a copy and the caller's string
    // stays as it was.
    std::string text = name;
    return SND_fn_hCreateStreamAsyncSnd(text.data(), bufferSize);
}

// Synch calls of count bytes until the stream answers something other than "not yet" (or delivers
// nothing more); the bytes taken are appended.
std::int32_t SynchUntilAnswer(SndStreamAsync* handle, std::uint32_t count, std::string& taken)
{
    for (;;)
    {
        std::string buffer(count, '\0');
        std::uint32_t got = 0;
        const std::int32_t code = SND_fn_eSynchStreamAsyncSnd(handle, count, buffer.data(), &got);
        taken.append(buffer.data(), got);
        // An answer of more or partial counts only when it brought bytes; with got at 0 the call
        // is repeated, as for not ready. Done or ended short leaves at once, even without bytes.
        if (code != SND_kStreamNotReady && !(code == SND_kStreamMore && got == 0) &&
            !(code == SND_kStreamPartial && got == 0))
        {
            return code;
        }
    }
}

// Reads the range in pieces of count bytes until an answer other than 0 or 2; returns it.
std::int32_t ReadRange(SndStreamAsync* handle, std::uint32_t count, std::string& taken)
{
    for (;;)
    {
        const std::int32_t code = SynchUntilAnswer(handle, count, taken);
        if (code != SND_kStreamMore && code != SND_kStreamPartial)
        {
            return code;
        }
    }
}

TEST_F(SndStreamAsyncTest, BothPathsDeliverTheRangeInBothModes)
{
    SaveArchives();
    // The loose copy holds the same bytes as the archive entry, so one expected range serves both
    // settings of the flag.
    dir.Write("music/theme.ogg", Theme());
    struct Case
    {
        std::int32_t archiveOnly;
        std::int32_t bufferSize;
        std::uint32_t piece;
    };
    for (const Case& c : {Case{1, 65536, 4096}, Case{1, SND_kStreamTakeWhatIsThere, 50000}, Case{0, 65536, 4096},
                          Case{0, SND_kStreamTakeWhatIsThere, 50000}})
    {
        SCOPED_TRACE(testing::Message() << c.archiveOnly << " " << c.bufferSize);
        SetArchiveOnly(c.archiveOnly);
        SndStreamAsync* handle = Create("music/theme.ogg", c.bufferSize);
        ASSERT_NE(handle, SND_kInvalidStreamAsync);
        EXPECT_EQ(handle->entry != nullptr, c.archiveOnly == 1);
        EXPECT_EQ(handle->waitForAll, c.bufferSize == SND_kStreamTakeWhatIsThere ? 0 : 1);
        // 100000 bytes from 1000: the last piece of a waiting read is exact (100000 = 24 x 4096 + 1696).
        SND_fn_vStartStreamAsyncSnd(handle, 1000, 100000);
        std::string taken;
        std::int32_t code;
        do
        {
            // The request is cut to what remains, because a partial answer may have taken less
            // than a piece: with 80000 bytes taken, the next request is 20000 and not 50000.
            const std::uint32_t piece = std::min<std::uint32_t>(c.piece, 100000 - taken.size());
            code = SynchUntilAnswer(handle, piece, taken);
        } while (code == SND_kStreamMore || code == SND_kStreamPartial);
        EXPECT_EQ(code, SND_kStreamDone);
        EXPECT_TRUE(taken == Theme().substr(1000, 100000));
        EXPECT_EQ(SND_fn_bIsLastStreamAsyncDoneSnd(handle), 1);
        // Starts at 7 so that the 0 below proves the call wrote it; a finished stream keeps
        // answering done.
        std::uint32_t got = 7;
        EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(handle, 0, nullptr, &got), SND_kStreamDone);
        EXPECT_EQ(got, 0u);
        SND_fn_vDestroyStreamAsyncSnd(handle);
    }
}

TEST_F(SndStreamAsyncTest, ArchiveNamesAreRewrittenAndTheLocalisedArchiveIsAsked)
{
    SaveArchives();
    // A writable array, because the name is changed in place: the backslash becomes a slash and
    // the capitals become small letters.
    char slashed[] = "FX\\Shot.WAV";
    SndStreamAsync* handle = SND_fn_hCreateStreamAsyncSnd(slashed, 4096);
    ASSERT_NE(handle, SND_kInvalidStreamAsync);
    EXPECT_STREQ(slashed, "fx/shot.wav");
    SND_fn_vDestroyStreamAsyncSnd(handle);

    handle = Create("voice/hello.wav", 4096);
    ASSERT_NE(handle, SND_kInvalidStreamAsync);
    SND_fn_vStartStreamAsyncSnd(handle, 0, 1000);
    std::string taken;
    EXPECT_EQ(ReadRange(handle, 1000, taken), SND_kStreamDone);
    EXPECT_TRUE(taken == Hello());
    SND_fn_vDestroyStreamAsyncSnd(handle);

    EXPECT_EQ(Create("none.wav", 4096), SND_kInvalidStreamAsync);
}

TEST_F(SndStreamAsyncTest, WithoutArchivesOrFileNothingOpens)
{
    SetArchiveOnly(0);
    EXPECT_EQ(Create("fx/shot.wav", 4096), SND_kInvalidStreamAsync);
    EXPECT_EQ(SND_fn_bInitStreamAsyncSnd(4, 0.5f), 1);
}

TEST_F(SndStreamAsyncTest, TheInvalidHandleAnswersNotReadyAndDoesNothing)
{
    // The invalid handle and null must behave alike; got starts at 5 so that its reset to 0 can be
    // seen.
    for (SndStreamAsync* handle : {SND_kInvalidStreamAsync, static_cast<SndStreamAsync*>(nullptr)})
    {
        char buffer[8];
        std::uint32_t got = 5;
        EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(handle, 8, buffer, &got), SND_kStreamNotReady);
        EXPECT_EQ(got, 0u);
        EXPECT_EQ(SND_fn_bIsLastStreamAsyncDoneSnd(handle), 0);
        SND_fn_vStartStreamAsyncSnd(handle, 0, 8);
        SND_fn_vAbortLastStreamAsyncSnd(handle);
        SND_fn_vDestroyStreamAsyncSnd(handle);
    }
}

TEST_F(SndStreamAsyncTest, TakingWhatIsThereHandsOutPartialData)
{
    SaveArchives();
    // The archives are opened first so that there is a disk to gate, and the stream is created
    // afterwards so that it reads through the gated file.
    ASSERT_TRUE(SND_OpenSoundArchives());
    GatedFile* gate = GateMainArchive();
    SndStreamAsync* handle = Create("music/theme.ogg", SND_kStreamTakeWhatIsThere);
    ASSERT_NE(handle, SND_kInvalidStreamAsync);
    std::string buffer(600000, '\0');
    std::uint32_t got = 0;
    EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(handle, 0, nullptr, &got), SND_kStreamDone); // nothing asked yet
    SND_fn_vStartStreamAsyncSnd(handle, 0, 600000);
    EXPECT_EQ(SND_fn_eSynchStreamAsyncSnd(handle, 0, nullptr, &got), SND_kStreamMore);
    // One block is let through and waited for, which holds back the rest of the 600000 bytes; the
    // loop then repeats until the stream hands out the part that came.
    gate->Allow(1);
    gate->WaitUntilDone(1);
    std::int32_t code;
    do
    {
        code = SND_fn_eSynchStreamAsyncSnd(handle, 600000, buffer.data(), &got);
    } while (got == 0);
    EXPECT_EQ(code, SND_kStreamPartial);
    EXPECT_LT(got, 600000u);
    EXPECT_TRUE(buffer.substr(0, got) == Theme().substr(0, got));
    EXPECT_EQ(SND_fn_bIsLastStreamAsyncDoneSnd(handle), 0);
    // The gate opens before the abort so that no read is still held at it when the stream goes
    // away.
    gate->OpenGate();
    SND_fn_vAbortLastStreamAsyncSnd(handle);
    SND_fn_vDestroyStreamAsyncSnd(handle);
}

// A range that the data cannot fill ends short (3) instead of asking again for ever.
TEST_F(SndStreamAsyncTest, ARangeLongerThanTheDataEndsShort)
{
    SaveArchive("Sound/Sound", {{"cut.wav", Pattern(2, 600000)}});
    SaveArchive("Sound/SoundLocal", {});
    ASSERT_TRUE(SND_OpenSoundArchives());
    // The entry's place in the data file is looked up while the archive is open, and the archive
    // is closed before the cut. The cut leaves the first 300000 of the entry's 600000 bytes, while
    // the index still states the full length.
    const std::uint32_t start = SND_GetMainSoundArchive()->files.at("cut.wav").offset;
    SND_CloseSoundArchives();
    CutMainArchive(start + 300000);
    dir.Write("loose.wav", Pattern(2, 300000));
    struct Case
    {
        std::int32_t archiveOnly;
        const char* name;
        std::int32_t bufferSize;
    };
    for (const Case& c : {Case{1, "cut.wav", 65536}, Case{1, "cut.wav", SND_kStreamTakeWhatIsThere},
                          Case{0, "loose.wav", 65536}, Case{0, "loose.wav", SND_kStreamTakeWhatIsThere}})
    {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.bufferSize);
        SetArchiveOnly(c.archiveOnly);
        SndStreamAsync* handle = Create(c.name, c.bufferSize);
        ASSERT_NE(handle, SND_kInvalidStreamAsync);
        SND_fn_vStartStreamAsyncSnd(handle, 0, 600000);
        // A waiting read asks no more than the stream's buffer holds.
        const std::uint32_t piece = c.bufferSize == SND_kStreamTakeWhatIsThere ? 600000 : 4096;
        std::string taken;
        EXPECT_EQ(ReadRange(handle, piece, taken), SND_kStreamEndedShort);
        EXPECT_EQ(taken.size(), 300000u);
        EXPECT_TRUE(taken == Pattern(2, 300000));
        SND_fn_vDestroyStreamAsyncSnd(handle);
    }
}

} // namespace sndstreamasync_test
