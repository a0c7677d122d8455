/*
 * Checks how a stored resource descriptor is read into words and how its sub-block kind is chosen.
 * Stored builds the bytes from a sparse map of words, SND_ReadDescriptor takes them in, and
 * SND_DescriptorSubBlockKind picks a kind from the type and a few words or reports an error.
 */
#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace snddescriptor_test
{
// A stored descriptor with the given words (byte offset -> value), every other word 0.
std::vector<std::uint8_t> Stored(const std::map<std::size_t, std::uint32_t>& words)
{
    std::vector<std::uint8_t> bytes(SND_C_DESCRIPTOR_SIZE, 0);
    for (const auto& [offset, value] : words)
    {
        for (int b = 0; b < 4; ++b)
        {
            // Lowest byte first, whatever the host's order: 0x00030007 becomes 07 00 03 00. The
            // offset must leave room for four bytes inside the descriptor.
            bytes[offset + b] = static_cast<std::uint8_t>(value >> (8 * b));
        }
    }
    return bytes;
}

TEST(SndDescriptor, ReadsTheWordsLittleEndian)
{
    // The id holds the group in its upper 16 bits and the number in its lower 16, so 0x00030007 is
    // resource 7 of group 3. The volume offset is signed: 0xFFFA0000 reads as -0x60000.
    const std::vector<std::uint8_t> bytes =
        Stored({{0, 0x00030007}, {4, SND_C_RES_THEME}, {12, 0x40}, {20, 0xFFFA0000}, {128, 0xA1B2C3D4}});
    SndResDescriptor d;
    ASSERT_TRUE(SND_ReadDescriptor(bytes.data(), bytes.size(), &d));
    EXPECT_EQ(SND_ResourceNumber(d.Id()), 7u);
    EXPECT_EQ(SND_ResourceGroup(d.Id()), 3u);
    EXPECT_EQ(d.Type(), SND_C_RES_THEME);
    EXPECT_EQ(d.ArrayOffset(), 0x40u);
    EXPECT_EQ(d.VolumeOffset(), -0x60000);
    EXPECT_EQ(d.Word(128), 0xA1B2C3D4u);
    // One byte short of a full descriptor is refused.
    EXPECT_FALSE(SND_ReadDescriptor(bytes.data(), bytes.size() - 1, &d));
}

TEST(SndDescriptor, SubBlockKinds)
{
    const struct
    {
        const char* name;
        std::map<std::size_t, std::uint32_t> words;
        std::int32_t kind;
        // An empty text is not the same as null: the sequence case still expects one report, with
        // no words in it.
        const char* error; // null: no report
    } cases[] = {
        {"sample in kind 1", {{4, SND_C_RES_SAMPLE}, {44, 1}}, 1, nullptr},
        {"sample words 124 and 128 equal", {{4, SND_C_RES_SAMPLE}, {124, 5}, {128, 5}}, 2, nullptr},
        {"sample word 128 one", {{4, SND_C_RES_SAMPLE}, {124, 3}, {128, 1}}, 2, nullptr},
        {"sample otherwise", {{4, SND_C_RES_SAMPLE}, {124, 3}, {128, 4}}, 0, nullptr},
        {"streamed sample", {{4, SND_C_RES_SAMPLE}, {36, 1}, {44, 1}}, -2, "\nResource must not be streamed!\n"},
        {"MultiTrack in memory", {{4, SND_C_RES_MULTITRACK}}, 1, nullptr},
        {"streamed MultiTrack", {{4, SND_C_RES_MULTITRACK}, {44, 1}}, -2, "\nResource must not be streamed!\n"},
        {"sequence", {{4, SND_C_RES_SEQUENCE}}, -2, ""},
    };
    for (const auto& c : cases)
    {
        SND_ClearErrorReports();
        const std::vector<std::uint8_t> bytes = Stored(c.words);
        SndResDescriptor d;
        ASSERT_TRUE(SND_ReadDescriptor(bytes.data(), bytes.size(), &d));
        EXPECT_EQ(SND_DescriptorSubBlockKind(d), c.kind) << c.name;
        ASSERT_EQ(SND_ErrorReportCount(), c.error ? 1u : 0u) << c.name;
        if (c.error)
        {
            EXPECT_EQ(SND_ErrorReport(0).code, 24) << c.name;
            EXPECT_EQ(SND_ErrorReport(0).text, c.error) << c.name;
        }
    }
}

} // namespace snddescriptor_test
