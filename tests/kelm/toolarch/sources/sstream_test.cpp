/*
 * Checks the source that streams a byte range of a sound file kept in an archive. A test saves
 * archives, opens a stream from a data block and reads it in pieces until it answers an end or an
 * error. A stream takes a slot of a global count when it opens and gives it back at its end, so
 * the active count is checked around these steps. The stream limit must be set before opening,
 * because it is 0 in fresh project settings.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sstream.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/files/sndarchives.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "engine/loading/snddisk.h"
#include "tests/kelm/files/sndfiles_fixture.h"
#include "tests/support/gated_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace sstream_test
{
class SStreamTest : public SndFilesTest
{
protected:
    void SetUp() override
    {
        // The settings are built once the base fixture is ready and are taken down before it in
        // TearDown. Reports are cleared last, so a search for a report text sees what this test
        // caused.
        SndFilesTest::SetUp();
        SND_fn_bInitProjectSettings();
        SND_ClearErrorReports();
    }
    void TearDown() override
    {
        SND_fn_vDesInitProjectSettings();
        SndFilesTest::TearDown();
    }
    static void Limit(std::uint32_t streams) { SND_fn_vSetProjectSetting(SND_kSettingMaxStreams, streams); }

    static SndDataBlock Block(const char* name, std::uint32_t offset, std::uint32_t length)
    {
        SndDataBlock block{};
        block.streamed = 1;
        // The copy stops one byte short of the field, and block{} has zeroed that byte, so a long
        // name is cut but still ends in a zero.
        std::strncpy(block.fileName, name, sizeof block.fileName - 1);
        block.fileOffset = offset;
        block.sizeBytes = length;
        block.bufferSize = 4096;
        return block;
    }
    static std::unique_ptr<SStream> Open(const SndDataBlock& block)
    {
        SSource* node = nullptr;
        if (SND_CreateByteSource(&node, block, nullptr) != 0)
        {
            return nullptr;
        }
        // The cast is unchecked: it relies on creation giving an SStream for a block whose
        // streamed flag is set.
        return std::unique_ptr<SStream>(static_cast<SStream*>(node));
    }
    // Reads pieces until the source answers an end (4) or an error; the bytes are appended.
    static std::vector<int> ReadAll(SStream& stream, std::uint32_t piece, std::string& taken)
    {
        std::vector<int> statuses;
        // The guard keeps a stream that stays "not ready" from hanging the test.
        for (int guard = 0; guard < 100000; ++guard)
        {
            std::string buffer(piece, '\0');
            std::uint32_t produced = 0;
            SndReadRequest request{piece, buffer.data()};
            const int status = stream.ReadBytes(request, produced, nullptr);
            taken.append(buffer.data(), produced);
            // "Not ready" answers are left out, because their number depends on how fast the data
            // loads.
            if (status != SND_kReadNotReady)
            {
                statuses.push_back(status);
            }
            if (status == SND_kReadEndNow || status == SND_kReadError)
            {
                break;
            }
        }
        return statuses;
    }
};

TEST_F(SStreamTest, StreamsItsRangeGivesBackItsSlotAndRestartsItsCount)
{
    SaveArchives();
    SetArchiveOnly(1);
    Limit(1);
    auto stream = Open(Block("music/theme.ogg", 1000, 50000));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(SND_GetActiveStreamCount(), 1);
    // The slot is taken: no second stream while the first still loads.
    EXPECT_EQ(Open(Block("music/theme.ogg", 0, 100)), nullptr);
    ASSERT_GE(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(SND_ErrorReportCount() - 1).text, "Too Many Streaming ::SStream");
    EXPECT_EQ(SND_ErrorReport(SND_ErrorReportCount() - 1).code, 8);

    std::string taken;
    // 50000 bytes in pieces of 3000 take at least 17 reads: 16 full ones give 48000, and 2000
    // remain.
    const std::vector<int> statuses = ReadAll(*stream, 3000, taken);
    EXPECT_TRUE(taken == Theme().substr(1000, 50000));
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), SND_kReadNearEnd), 1);
    EXPECT_EQ(statuses.back(), SND_kReadEndNow);
    // The slot is back at the end of the data, while the stream object still exists.
    EXPECT_EQ(SND_GetActiveStreamCount(), 0);
    // The position counts the bytes handed out from the start of the range, so it is 50000 and not
    // the file offset 51000.
    EXPECT_EQ(stream->GetPosByte(), 50000);
    // After its end: nothing, status 4, and the count starts again.
    std::string rest(100, '\0');
    // Starting at 9 shows that the 0 checked below was written by the call.
    std::uint32_t produced = 9;
    SndReadRequest request{100, rest.data()};
    EXPECT_EQ(stream->ReadBytes(request, produced, nullptr), SND_kReadEndNow);
    EXPECT_EQ(produced, 0u);
    EXPECT_EQ(stream->GetPosByte(), 0);
    // With the slot back a new stream can be made.
    EXPECT_NE(Open(Block("music/theme.ogg", 0, 100)), nullptr);
}

TEST_F(SStreamTest, WithoutAProjectNoStreamCanBeMade)
{
    SaveArchives();
    SetArchiveOnly(1);
    // Building the settings anew drops what was set, and leaves them in place for TearDown to take
    // down.
    SND_fn_vDesInitProjectSettings();
    SND_fn_bInitProjectSettings();
    EXPECT_EQ(SND_fn_lGetMaxStreamCount(), 0);
    EXPECT_EQ(Open(Block("music/theme.ogg", 0, 100)), nullptr);
    EXPECT_EQ(SND_GetActiveStreamCount(), 0);
}

TEST_F(SStreamTest, NamesThatClimbOutOrDoNotExistOpenNothing)
{
    SaveArchives();
    SetArchiveOnly(1);
    // Four slots are free, so a refusal here comes from the name and not from the limit.
    Limit(4);
    for (const char* name : {"../music/theme.ogg", "/music/theme.ogg", "none.ogg"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Open(Block(name, 0, 100)), nullptr);
        EXPECT_EQ(SND_GetActiveStreamCount(), 0);
    }
    // A name that fills its whole field without a terminator is read bounded.
    SndDataBlock block = Block("", 0, 100);
    // This also overwrites the closing zero that Block left in the field.
    std::memset(block.fileName, 'a', sizeof block.fileName);
    EXPECT_EQ(Open(block), nullptr);
}

TEST_F(SStreamTest, ACutFileEndsTooSoonWithItsReport)
{
    SaveArchive("Sound/Sound", {{"cut.wav", Pattern(2, 100000)}});
    SaveArchive("Sound/SoundLocal", {});
    ASSERT_TRUE(SND_OpenSoundArchives());
    // The entry's place in the archive is looked up first, so that the cut leaves exactly 30000 of
    // its 100000 bytes.
    const std::uint32_t start = SND_GetMainSoundArchive()->files.at("cut.wav").offset;
    SND_CloseSoundArchives();
    CutMainArchive(start + 30000);
    SetArchiveOnly(1);
    Limit(1);
    auto stream = Open(Block("cut.wav", 0, 100000));
    ASSERT_NE(stream, nullptr);
    std::string taken;
    const std::vector<int> statuses = ReadAll(*stream, 4096, taken);
    // Missing bytes give the normal end status, not an error; the report is what tells a cut file
    // from a whole one.
    EXPECT_EQ(statuses.back(), SND_kReadEndNow);
    EXPECT_EQ(taken.size(), 30000u);
    EXPECT_EQ(SND_GetActiveStreamCount(), 0);
    bool reported = false;
    for (std::size_t i = 0; i < SND_ErrorReportCount(); ++i)
    {
        reported |= SND_ErrorReport(i).text == "End of file cut.wav occured too soon (file is probably corrupted).";
    }
    EXPECT_TRUE(reported);
}

TEST_F(SStreamTest, OverASlowDeviceEveryReadAnswersAtOnce)
{
    SaveArchives();
    SetArchiveOnly(1);
    Limit(1);
    ASSERT_TRUE(SND_OpenSoundArchives());
    // The gate goes on the open archive before the stream is made, so the reads below find nothing
    // loaded.
    GatedFile* gate = GateMainArchive();
    auto stream = Open(Block("music/theme.ogg", 0, 20000));
    ASSERT_NE(stream, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        std::string buffer(4096, '\0');
        std::uint32_t produced = 0;
        SndReadRequest request{4096, buffer.data()};
        EXPECT_EQ(stream->ReadBytes(request, produced, nullptr), SND_kReadNotReady);
        EXPECT_EQ(produced, 0u);
    }
    // Opening the next part while this one still loads keeps the loading stream.
    EXPECT_EQ(stream->OpenStream(Block("music/theme.ogg", 0, 100)), 0);
    gate->OpenGate();
    // Getting 20000 bytes instead of 100 shows that the second OpenStream did not replace the
    // range being loaded.
    std::string taken;
    ReadAll(*stream, 4096, taken);
    EXPECT_TRUE(taken == Theme().substr(0, 20000));
}

} // namespace sstream_test
