/*
 * Checks the PCM decoder through its factory, Create_TDecoder: an unknown type or an 8-bit format
 * gives -1, and a 16-bit format gives a node that returns its input's bytes unchanged as samples.
 * ByteFeed supplies the bytes and DecodeAll drains the decoder. The position then has to map to
 * and from the feed's byte offset.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tpcmdecoder.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tests/kelm/toolarch/decoders/byte_feed.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace tpcmdecoder_test
{
TEST(Create_TDecoder, UnknownTypesAreReported)
{
    for (int type : {0, 5, -1})
    {
        SCOPED_TRACE(type);
        SND_ClearErrorReports();
        // Starts non-null so that the check below proves the failed call cleared it.
        SSource* node = reinterpret_cast<SSource*>(1);
        EXPECT_EQ(Create_TDecoder(&node, {1, 16, 2, 44100}, type, nullptr), -1);
        EXPECT_EQ(node, nullptr);
        ASSERT_EQ(SND_ErrorReportCount(), 1u);
        EXPECT_EQ(SND_ErrorReport(0).text, "Create_TDecoder : Invalid decoder type");
        EXPECT_EQ(SND_ErrorReport(0).code, 24);
    }
    SSource* node = nullptr;
    EXPECT_EQ(Create_TDecoder(&node, {1, 8, 2, 44100}, SND_kDecoderPcm, nullptr), -1);
}

TEST(TPcmDecoder, FramesInAnyRequestSizesAreTheBytes)
{
    for (std::uint32_t channels : {1u, 2u})
    {
        SCOPED_TRACE(channels);
        std::vector<std::int16_t> samples(3001 * channels);
        // Rises from -1500 without repeating, up to 4501 in stereo, so a lost or swapped sample
        // shows.
        std::iota(samples.begin(), samples.end(), std::int16_t{-1500});
        std::vector<std::uint8_t> bytes(samples.size() * 2);
        std::memcpy(bytes.data(), samples.data(), bytes.size());
        ByteFeed feed(bytes, 1000, true);
        SSource* node = nullptr;
        ASSERT_EQ(Create_TDecoder(&node, {1, 16, channels, 22050}, SND_kDecoderPcm, nullptr), 0);
        std::unique_ptr<TPcmDecoder> pcm(static_cast<TPcmDecoder*>(node));
        ASSERT_EQ(pcm->AddInput(&feed), 0);
        EXPECT_EQ(pcm->AddInput(&feed), -1);
        int status = 0;
        EXPECT_EQ(DecodeAll(*pcm, channels, 300, 9, &status), samples);
        EXPECT_EQ(status, SND_kReadEndNow);
        // Its position is the source's, in seconds of its rate.
        feed.SetPosByte(22050 * 2 * channels / 10);
        EXPECT_EQ(pcm->GetPosition(), SND_C_ONE / 10);
        pcm->SetPosition(SND_C_ONE / 20);
        // A twentieth of 22050 is 1102.5, cut to 1102 whole frames: byte 2204 in mono, 4408 in
        // stereo.
        EXPECT_EQ(feed.GetPosByte(), static_cast<std::int32_t>(1102 * 2 * channels));
    }
}

} // namespace tpcmdecoder_test
