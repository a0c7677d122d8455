/*
 * Checks the queries that classify a sound resource: whether it is streamed, which sub-block kind
 * it belongs to and how many voices it costs. Descriptors are written to bytes and read back, so
 * the queries see what SND_ReadDescriptor produces.
 */
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "tools/sound/sounddescriptor.h"

#include <gtest/gtest.h>

namespace sndresquery_test
{
SndResDescriptor Descriptor(std::int32_t type, const std::vector<std::pair<std::size_t, std::uint32_t>>& words)
{
    const std::vector<uint8_t> bytes = tvm_tools::WriteSoundDescriptor(1, type, 0, 0, words);
    SndResDescriptor descriptor;
    EXPECT_TRUE(SND_ReadDescriptor(bytes.data(), bytes.size(), &descriptor));
    return descriptor;
}

TEST(SndResourceQueries, StreamedWordsByType)
{
    struct Case
    {
        std::int32_t type;
        std::vector<std::pair<std::size_t, std::uint32_t>> words;
        std::int32_t streamed;
    };
    // The word that marks streaming depends on the type: offset 36 for a sample, 44 for a
    // multitrack. Setting the other type's word must give 0, and a stored 7 still gives 1.
    const Case cases[] = {
        {SND_C_RES_SAMPLE, {{36, 1}}, 1},         {SND_C_RES_SAMPLE, {{44, 1}}, 0},
        {SND_C_RES_MULTITRACK, {{44, 7}}, 1},     {SND_C_RES_MULTITRACK, {{36, 1}}, 0},
        {SND_C_RES_THEME, {{36, 1}, {44, 1}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const SndResDescriptor descriptor = Descriptor(c.type, c.words);
        EXPECT_EQ(SND_fn_bIsStreamedSnd(&descriptor), c.streamed);
    }
    const SndResDescriptor kind2 = Descriptor(SND_C_RES_SAMPLE, {{124, 5}, {128, 5}});
    EXPECT_EQ(SND_fn_lGetSubBlockKindSnd(&kind2), 2);
}

TEST(SndResourceQueries, OneVoiceForSamplesMultiTracksAndSynths)
{
    // The sweep from 0 to 10 also holds the types around the three costly ones to 0 voices.
    for (std::int32_t type = 0; type <= 10; ++type)
    {
        const SndResource resource{1, type, 0, 1};
        const bool costs = type == SND_C_RES_SAMPLE || type == SND_C_RES_MULTITRACK || type == SND_C_RES_SYNTH;
        EXPECT_EQ(SND_fn_lGetVoiceCostSnd(&resource), costs ? 1 : 0) << type;
    }
    EXPECT_EQ(SND_fn_lGetVoiceCostSnd(nullptr), 0);
}

} // namespace sndresquery_test
