#include "Extern/Kelm/private/engine/common/src/toolarch/decoders/tdecoder.h"
#include "fuzz/sound/decoder_target.h"
#include "fuzz/sound/multitrack_target.h"

#include <gtest/gtest.h>

namespace decoderfuzz_test
{
// Every decoder's seeds, whole, cut at many bytes and with bytes flipped, through the fuzzing target.
TEST(SoundDecoderFuzzSeeds, EverySeedItsCutsAndItsDamageDecodeCleanly)
{
    for (int type : {SND_kDecoderPcm, SND_kDecoderAdpcm, SND_kDecoderImaAdpcm, SND_kDecoderOggVorbis})
    {
        SCOPED_TRACE(type);
        const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_SoundDecoderSeeds(type);
        ASSERT_EQ(seeds.size(), 2u);
        for (const std::vector<std::uint8_t>& seed : seeds)
        {
            for (std::size_t keep = 0; keep < seed.size(); keep += keep < 256 ? 11 : 509)
            {
                FUZZ_SoundDecoder(type, seed.data(), keep);
            }
            for (std::size_t at = 4; at < seed.size(); at += at < 128 ? 3 : 257)
            {
                std::vector<std::uint8_t> damaged = seed;
                damaged[at] ^= 0xA5;
                FUZZ_SoundDecoder(type, damaged.data(), damaged.size());
            }
            // Whole, the seed gives back its 3001 frames, twice; the ADPCM writer keeps whole groups of
            // eight samples of the last block, so up to 15 frames less there.
            const std::vector<std::uint64_t> passes = FUZZ_SoundDecodedFrames(type, seed.data(), seed.size());
            ASSERT_EQ(passes.size(), 2u);
            EXPECT_LE(passes[0], 3001u);
            EXPECT_GE(passes[0], type == SND_kDecoderAdpcm ? 3001u - 15u : 3001u);
            EXPECT_EQ(passes[1], passes[0]) << "the reset decoder gives the same again";
        }
    }
}

// The MultiTrack seeds, whole, cut at many bytes and with bytes flipped (header, preload sizes, chunk
// headers and data), through the fuzzing target.
TEST(SoundMultiTrackFuzzSeeds, EverySeedItsCutsAndItsDamageReadCleanly)
{
    const std::vector<std::vector<std::uint8_t>> seeds = FUZZ_SoundMultiTrackSeeds();
    ASSERT_EQ(seeds.size(), 3u);
    for (const std::vector<std::uint8_t>& seed : seeds)
    {
        for (std::size_t keep = 0; keep < seed.size(); keep += keep < 256 ? 7 : 401)
        {
            FUZZ_SoundMultiTrack(seed.data(), keep);
        }
        for (std::size_t at = 4; at < seed.size(); at += at < 200 ? 1 : 197)
        {
            std::vector<std::uint8_t> damaged = seed;
            damaged[at] ^= 0xA5;
            FUZZ_SoundMultiTrack(damaged.data(), damaged.size());
        }
        // Whole, each track gives back its frames.
        const std::vector<std::uint64_t> frames = FUZZ_SoundMultiTrackFrames(seed.data(), seed.size());
        ASSERT_EQ(frames.size(), seed[0] + 2u);
        for (std::size_t t = 0; t < frames.size(); ++t)
        {
            EXPECT_EQ(frames[t], 2000u + 300u * t) << "track " << t;
        }
    }
}

} // namespace decoderfuzz_test
