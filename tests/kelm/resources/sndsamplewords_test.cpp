/*
 * Checks the layout of a stored sample descriptor and the range checks on its words. The same
 * sample exists twice, as bytes written by hand and as named fields, so the writer is compared
 * with the bytes and the reader with the values. The refusal cases then patch single words of
 * those bytes, read them back and compare the verdict and the error report. Because they share one
 * base sample, a change to it shifts the limits used in the cases.
 */
#include "Extern/Kelm/private/engine/common/src/resources/sndsamplewords.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "tools/archive/patch.h"
#include "tools/sound/sounddescriptor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace tvm_tools;

// A looping mono 3-D sample, resource 7 of group 3, written out by hand word by word.
const std::vector<uint8_t> kLoopingSample = {
    0x07, 0x00, 0x03, 0x00, // 0 id
    0x01, 0x00, 0x00, 0x00, // 4 type: sample
    0x10, 0x27, 0x00, 0x00, // 8 attack bytes 10000
    0x00, 0x00, 0x00, 0x00, // 12 array offset
    0x88, 0x13, 0x00, 0x00, // 16 attack frames 5000
    0x00, 0x00, 0xFA, 0xFF, // 20 volume -6.0 dB
    0x20, 0x4E, 0x01, 0x00, // 24 total bytes 85536
    0x10, 0xA7, 0x00, 0x00, // 28 total frames 42768
    0x44, 0xAC, 0x00, 0x00, // 32 frequency 44100
    0x00, 0x00, 0x00, 0x00, // 36 not streamed
    0x00, 0x01, 0x00, 0x00, // 40 data offset 256
    0x00, 0x00, 0x00, 0x00, // 44 not in kind 1
    'a',  'm',  'b',  '.',  // 48 file name
    'w',  'a',  'v',  0x00, //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x00, 0x00,                                                 // 80
    0x00, 0x00, 0x00, 0x00,                                                 // 84
    0x10, 0x00, 0x00, 0x00,                                                 // 88 bits 16
    0x01, 0x00, 0x00, 0x00,                                                 // 92 channels 1
    0x03, 0x00, 0x00, 0x00,                                                 // 96 looping, 3-D
    0x20, 0x00, 0x00, 0x00,                                                 // 100 pan 32
    0x02, 0x00, 0x00, 0x00,                                                 // 104 reverb 2
    0x02, 0x00, 0x00, 0x00,                                                 // 108 two pairs
    0x04, 0x00, 0x00, 0x00,                                                 // 112 voice limit 4
    0x00, 0x00, 0x00, 0x00,                                                 // 116 decoder 0
    0x01, 0x00, 0x00, 0x00,                                                 // 120 sample shift 1
    0x05, 0x00, 0x00, 0x00,                                                 // 124
    0x05, 0x00, 0x00, 0x00,                                                 // 128
};

// The fields that must write out as kLoopingSample byte for byte. Words not set here, such as
// those at offsets 36, 44 and 116, rely on the struct's defaults being written as zero.
SoundSampleDescriptor LoopingSample()
{
    SoundSampleDescriptor s;
    // The group sits in the high 16 bits and the number in the low 16, so 0x00030007 is resource 7
    // of group 3.
    s.id = 0x00030007;
    // Volume is signed 16.16 decibels: 0xFFFA0000 is -393216, and -393216 / 65536 = -6.0.
    s.volume = static_cast<std::int32_t>(0xFFFA0000);
    s.attackBytes = 10000;
    s.attackFrames = 5000;
    s.totalBytes = 85536;
    s.totalFrames = 42768;
    s.frequency = 44100;
    s.dataOffset = 256;
    s.fileName = "amb.wav";
    s.bits = 16;
    s.channels = 1;
    s.looping = true;
    s.is3D = true;
    s.pan = 32;
    s.reverb = 2;
    s.pairs = 2;
    s.voiceLimit = 4;
    s.sampleShift = 1;
    s.kind2Left = 5;
    s.kind2Right = 5;
    return s;
}

SndResDescriptor Read(const std::vector<uint8_t>& bytes)
{
    SndResDescriptor descriptor;
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns
    // a value. After a failed read the test is marked failed but goes on with whatever the
    // descriptor holds.
    EXPECT_TRUE(SND_ReadDescriptor(bytes.data(), bytes.size(), &descriptor));
    return descriptor;
}

TEST(SndSampleWords, TheWriterReproducesTheHandWrittenDescriptorAndTheReaderReadsIt)
{
    ASSERT_EQ(kLoopingSample.size(), SND_C_DESCRIPTOR_SIZE);
    EXPECT_EQ(WriteSampleDescriptor(LoopingSample()), kLoopingSample);

    const SndResDescriptor descriptor = Read(kLoopingSample);
    EXPECT_EQ(SND_ResourceNumber(descriptor.Id()), 7u);
    EXPECT_EQ(SND_ResourceGroup(descriptor.Id()), 3u);
    EXPECT_EQ(descriptor.VolumeOffset(), static_cast<std::int32_t>(0xFFFA0000));
    // The words at 124 and 128 are both 5 here, and the descriptor is then taken as kind 2.
    EXPECT_EQ(SND_DescriptorSubBlockKind(descriptor), 2);
    const SndSampleWords w = SND_GetSampleWords(descriptor);
    EXPECT_EQ(w.attackBytes, 10000u);
    EXPECT_EQ(w.attackFrames, 5000u);
    EXPECT_EQ(w.totalBytes, 85536u);
    EXPECT_EQ(w.totalFrames, 42768u);
    EXPECT_EQ(w.frequency, 44100u);
    EXPECT_FALSE(w.streamed);
    EXPECT_EQ(w.dataOffset, 256u);
    EXPECT_FALSE(w.inKind1);
    EXPECT_STREQ(w.fileName, "amb.wav");
    EXPECT_EQ(w.bits, 16u);
    EXPECT_EQ(w.channels, 1u);
    EXPECT_TRUE(w.looping);
    EXPECT_TRUE(w.is3D);
    EXPECT_FALSE(w.software);
    EXPECT_EQ(w.pan, 32u);
    EXPECT_EQ(w.reverb, 2u);
    EXPECT_EQ(w.pairs, 2u);
    EXPECT_EQ(w.voiceLimit, 4);
    EXPECT_EQ(w.decoder, 0u);
    EXPECT_EQ(w.sampleShift, 1u);
    // The block is exactly as long as needed: 256 bytes of data offset plus 85536 bytes of data.
    EXPECT_TRUE(SND_CheckSampleWords(descriptor, w, 256 + 85536));
}

TEST(SndSampleWords, ALongFileNameIsCutAtItsLimit)
{
    SoundSampleDescriptor s = LoopingSample();
    // Forty characters do not fit the name field, which spans the 32 bytes from offset 48 to 80.
    // The length measured below also proves that the cut name still ends in a zero.
    s.fileName = std::string(40, 'x');
    const SndSampleWords w = SND_GetSampleWords(Read(WriteSampleDescriptor(s)));
    EXPECT_EQ(std::strlen(w.fileName), SND_C_SAMPLE_FILE_NAME_LIMIT);
}

// A word out of range leaves the sample unusable with a report, before anything reads its data.
TEST(SndSampleWords, WordsOutOfRangeAreRefused)
{
    namespace sw = sample_word;
    // One variation of the base sample: the words to overwrite, the size of the block said to hold
    // the data, and whether the check must accept the result.
    struct Case
    {
        const char* what;
        std::vector<Patch> patches;
        std::uint64_t block;
        bool accepted;
    };
    // The smallest block that holds the sample, 85792 bytes. With one byte less the sample is
    // refused.
    const std::uint64_t fits = 256 + 85536;
    // Limits are tested from both sides: frequency 100 and 200000 pass while 99 and 200001 fail,
    // and 64 pairs pass while 65 fail. The attack cases exceed the totals 85536 and 42768 by one.
    // Data offset 0xFFFFFFF0 plus 85536 would wrap to 85520 in 32 bits and seem to fit, so the sum
    // must be made wider. A streamed sample passes with a block of 0 bytes, as its data is not
    // expected there.
    const Case cases[] = {
        {"as written", {}, fits, true},
        {"lowest frequency", {U32Patch(sw::kFrequency, 100)}, fits, true},
        {"highest frequency", {U32Patch(sw::kFrequency, 200000)}, fits, true},
        {"frequency 0", {U32Patch(sw::kFrequency, 0)}, fits, false},
        {"frequency 99", {U32Patch(sw::kFrequency, 99)}, fits, false},
        {"frequency 200001", {U32Patch(sw::kFrequency, 200001)}, fits, false},
        {"8 bits", {U32Patch(sw::kBits, 8)}, fits, true},
        {"12 bits", {U32Patch(sw::kBits, 12)}, fits, false},
        {"no channel", {U32Patch(sw::kChannels, 0)}, fits, false},
        {"3 channels", {U32Patch(sw::kChannels, 3)}, fits, false},
        {"attack bytes over the total", {U32Patch(sw::kAttackBytes, 85537)}, fits, false},
        {"attack frames over the total", {U32Patch(sw::kAttackFrames, 42769)}, fits, false},
        {"64 pairs", {U32Patch(sw::kPairs, 64)}, fits, true},
        {"65 pairs", {U32Patch(sw::kPairs, 65)}, fits, false},
        {"one byte past the block", {}, fits - 1, false},
        {"offset past 32 bits", {U32Patch(sw::kDataOffset, 0xFFFFFFF0)}, fits, false},
        {"streamed: no block", {U32Patch(sw::kStreamed, 1)}, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so patches do not pile up.
        std::vector<uint8_t> bytes = kLoopingSample;
        ApplyPatches(bytes, c.patches);
        const SndResDescriptor descriptor = Read(bytes);
        // Cleared after the read and before the check, so the count below belongs to the check
        // alone.
        SND_ClearErrorReports();
        EXPECT_EQ(SND_CheckSampleWords(descriptor, SND_GetSampleWords(descriptor), c.block), c.accepted);
        // An accepted sample must stay silent and a refused one must report exactly once. ASSERT
        // stops here on a wrong count, before report 0 is looked at.
        ASSERT_EQ(SND_ErrorReportCount(), c.accepted ? 0u : 1u);
        if (!c.accepted)
        {
            EXPECT_EQ(SND_ErrorReport(0).code, 24);
            // Only the start of the text is compared; rfind with position 0 matches nothing but a
            // prefix. The number and group come from the id word.
            EXPECT_EQ(SND_ErrorReport(0).text.rfind("Resource 7 from the group 3: ", 0), 0u);
        }
    }
}
} // namespace
